// A row whose looks could not be made for want of descriptors (the look-ahead's threads and the
// copies in flight share them) is looked at once more after the run has made room, and copied;
// it fails only when no room can be made, and then says so. A source that could not be looked at
// is never said to be gone. POSIX only (resource limits, links).
#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/update/row_copier.h"
#include "platform/copying/copy_failure_text.h"
#include "platform/system/unique_fd.h"
#include "support/lowered_open_file_limit.h"
#include "support/temp_tree.h"

namespace {

using engine::RowCopier;
using platform::Presence;

// Every descriptor the process may still open, held until released.
class HeldDescriptors {
 public:
  void TakeAll() {
    for (;;) {
      platform::UniqueFd fd(open("/dev/null", O_RDONLY | O_CLOEXEC));
      if (!fd.Valid()) break;
      held_.push_back(std::move(fd));
    }
  }
  void Release() { held_.clear(); }

 private:
  std::vector<platform::UniqueFd> held_;
};

struct RoomCase {
  const char* name;
  bool linkOnTheWay;  // the source's directory is a link: no look gets through it
  bool starved;       // no descriptor is free while the row is handled
  bool roomFrees;     // the run's room gives the held descriptors back (its waiting copies synced)
  bool stopped;       // a stop was asked: no second try
  RowCopier::Attempt attempt;
  std::string reason;
  bool asksRoom;
};

TEST(RowCopierRoom, ARowLookedAtWithoutDescriptorsIsCopiedOnceThereIsRoom) {
  using enum RowCopier::Attempt;
  const std::string lacking =
      platform::CopyFailureText(std::make_error_code(std::errc::too_many_files_open));
  const RoomCase cases[] = {
      {"room made", false, true, true, false, Copied, "", true},
      {"no room to be made", false, true, false, false, Failed, lacking, true},
      {"stopped before a second look", false, true, false, true, Failed,
       platform::kSourceUnreachableText, false},
      {"a link on the source's way", true, false, false, false, Failed,
       platform::kSourceUnreachableText, false}};
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempTree tree;
    tree.File(c.linkOnTheWay ? "src/real/a.txt" : "src/usr/a.txt", "data", 1'600'000'000);
    if (c.linkOnTheWay) tree.Symlink("src/usr", "real");
    tree.Dir("dst");
    const platform::DriveTable drives = tree.Drives({{'d', "src"}, {'g', "dst"}});
    platform::HandleBudget handles(16);
    platform::CopyRun copies({}, {}, &handles);
    const platform::DriveGuard guard(drives, 'g');
    std::atomic<bool> driveLost{false};
    const engine::PassShare pass{.drives = drives,
                                 .handles = handles,
                                 .copies = copies,
                                 .guard = guard,
                                 .driveLost = driveLost,
                                 .stopRequested = [&] { return c.stopped; }};
    HeldDescriptors held;
    int roomAsked = 0;
    RowCopier copier(pass, [&](platform::CopyRun::Room) {
      ++roomAsked;
      if (c.roomFrees) held.Release();
      return handles.Take();
    });
    // As the look-ahead reports a row it found no descriptor for.
    const engine::RowLook unknown{.presence = Presence::Unknown};
    RowCopier::Result result;
    {
      const testsupport::LoweredOpenFileLimit lowered(64);
      if (c.starved) held.TakeAll();
      result = copier.Handle("d:\\usr\\a.txt", "g:\\usr\\a.txt", unknown, unknown, {});
      held.Release();
    }
    EXPECT_EQ(result.attempt, c.attempt);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_EQ(roomAsked > 0, c.asksRoom);
    if (c.attempt == Copied) {
      copies.Add(std::move(result.made));
      copies.Flush();
      const std::string copy = "dst/usr/a.txt";
      EXPECT_EQ(tree.Exists(copy) ? tree.Read(copy) : "missing", "data");
    } else {
      EXPECT_FALSE(tree.Exists("dst/usr/a.txt"));
    }
  }
}

}  // namespace
