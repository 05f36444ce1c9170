// The desktop notice of a failed batch run, taken by a notification service of the test's own on
// a private session bus (dbus-daemon --session), and the run's outcome without any bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch_fixture.h"

namespace {

using batchtest::BatchFixture;
using testing::HasSubstr;

constexpr std::time_t kOld = 1600000000;

struct Notice {
  std::string appName;
  std::string summary;
  std::string body;
};

// org.freedesktop.Notifications on a bus of its own, served on a thread of its own; it keeps
// every notice it is given.
class NotificationService {
 public:
  explicit NotificationService(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return;
    bus_ = bus;
    if (sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0 ||
        sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications", kVtable, this) < 0 ||
        sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) < 0) {
      return;
    }
    ready_ = true;
    serving_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 20'000);
      }
    });
  }
  ~NotificationService() {
    stop_ = true;
    if (serving_.joinable()) serving_.join();
    sd_bus_flush_close_unref(bus_);
  }
  bool Ready() const { return ready_; }
  std::vector<Notice> Notices() {
    std::lock_guard<std::mutex> lock(mutex_);
    return notices_;
  }

 private:
  static int OnNotify(sd_bus_message* call, void* self, sd_bus_error*) {
    const char *appName, *icon, *summary, *body;
    std::uint32_t replaces = 0;
    const int read =
        sd_bus_message_read(call, "susss", &appName, &replaces, &icon, &summary, &body);
    if (read < 0) return read;
    auto* service = static_cast<NotificationService*>(self);
    {
      std::lock_guard<std::mutex> lock(service->mutex_);
      service->notices_.push_back({appName, summary, body});
    }
    return sd_bus_reply_method_return(call, "u", std::uint32_t{1});
  }
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", OnNotify, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::thread serving_;
  std::mutex mutex_;
  std::vector<Notice> notices_;
};

class BatchNoticeTest : public BatchFixture {
 protected:
  BatchNoticeTest() {
    tree.Dir("bus");
    busAddress = "unix:path=" + tree.Native("bus/socket");
  }

  // A session bus of the test's own; false when dbus-daemon cannot be started here.
  bool StartBus() {
    daemon_ = std::make_unique<testsupport::ChildProcess>(
        "/usr/bin/dbus-daemon",
        std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--print-address=1",
                                 "--address=" + busAddress},
        std::vector<std::string>{});
    // The daemon prints its address once it takes connections; its socket file is there a moment
    // earlier, when a connection is still refused.
    for (int wait = 0; wait < 5000 && daemon_->Output().empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !daemon_->Output().empty();
  }

  // A source whose one file cannot be copied over its read-only target: status 1.
  void FailingRun() {
    tree.File("d/usr/a.txt", "alpha", kOld);
    tree.File("d/usr/b.txt", "beta", kOld);
    tree.File("g/usr/a.txt", "older and read-only", kOld - 100);
    tree.SetReadOnly("g/usr/a.txt");
  }

  std::unique_ptr<testsupport::ChildProcess> daemon_;
};

TEST_F(BatchNoticeTest, AFailedRunTellsTheDesktopWhatFailedAndWhereTheListsAre) {
  ASSERT_TRUE(StartBus());
  NotificationService service(busAddress);
  ASSERT_TRUE(service.Ready());
  FailingRun();

  // Its output is no terminal, as under a scheduler: the notice is on by default.
  const auto failed = Run({"--batch", "--lists", tree.Native("lists")});
  EXPECT_EQ(failed.status, 1) << failed.errors;
  auto notices = service.Notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].appName, "Trovasco32");
  EXPECT_EQ(notices[0].summary, "Trovasco32: mirror su g: non riuscito");
  EXPECT_EQ(notices[0].body,
            "1 file non copiati o non cancellati (d:\\usr\\ su g:). Le liste sono in " +
                tree.Native("lists") + ".");

  const auto refused = Run({"--batch", "--target", "q"});
  EXPECT_EQ(refused.status, 2);
  notices = service.Notices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].summary, "Trovasco32: mirror su q: non avviato");
  EXPECT_THAT(notices[1].body, HasSubstr("la destinazione \"q\""));

  // Neither a good run nor a failed one told not to says anything.
  EXPECT_EQ(Run({"--batch", "--no-notify"}).status, 1);
  tree.SetReadOnly("g/usr/a.txt", false);
  EXPECT_EQ(Run({"--batch", "--notify"}).status, 0);
  EXPECT_EQ(service.Notices().size(), 2u);
}

TEST_F(BatchNoticeTest, AMistakenCommandLineIsToldOfUnlessTheLineSaysNotAnywhereInIt) {
  ASSERT_TRUE(StartBus());
  NotificationService service(busAddress);
  ASSERT_TRUE(service.Ready());
  tree.File("d/usr/a.txt", "alpha");
  struct Case {
    std::vector<std::string> arguments;
    std::size_t notices;  // the notices told of so far
  };
  const Case cases[] = {
      {{"--batch", "--bogus"}, 1},
      {{"--batch", "--bogus", "--no-notify"}, 1},
      {{"--batch", "--no-notify", "--max-delete", "many"}, 1},
      {{"--batch", "--versions", "x", "--no-notify", "--notify"}, 2},
  };
  for (const Case& c : cases) {
    const auto run = Run(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments.back();
    EXPECT_EQ(service.Notices().size(), c.notices) << c.arguments.back();
  }
  EXPECT_FALSE(tree.Exists("g/usr"));
}

TEST_F(BatchNoticeTest, WithoutABusOrWithoutAServiceTheRunEndsAsBefore) {
  FailingRun();
  // No bus at all: the address names a socket that is not there.
  const auto noBus = Run({"--batch", "--notify"});
  EXPECT_EQ(noBus.status, 1);
  EXPECT_THAT(noBus.errors, HasSubstr("NON Copiato: d:\\usr\\a.txt"));
  EXPECT_THAT(noBus.output, HasSubstr("1 errori"));

  // A bus, but no notification service on it.
  ASSERT_TRUE(StartBus());
  const auto noService = Run({"--batch", "--notify"});
  EXPECT_EQ(noService.status, 1);
  EXPECT_EQ(noService.errors, noBus.errors);
  EXPECT_EQ(tree.Read("g/usr/a.txt"), "older and read-only");
  EXPECT_EQ(tree.Read("g/usr/b.txt"), "beta");
}

}  // namespace
