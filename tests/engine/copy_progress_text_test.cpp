// The update pass's progress in bytes: the texts of sizes, speeds and times left in Italian
// number forms, the whole text in its states (nothing due, speed not known yet, a stalled copy, a
// large file), and the meter's speed over its window of time.
#include "engine/update/copy_progress_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/update/copy_meter.h"

namespace {

using engine::CopyMeter;
using engine::CopyReading;

constexpr std::uint64_t kKB = 1024;
constexpr std::uint64_t kMB = kKB * 1024;
constexpr std::uint64_t kGB = kMB * 1024;

TEST(CopyProgressTextTest, SizesHaveOneDecimalWithACommaAboveBytes) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1,0 KB"},
      {1536, "1,5 KB"},
      {kMB - 1, "1,0 MB"},  // rounds up into the next unit, never "1024,0 KB"
      {kMB * 39 + kMB * 9 / 10, "39,9 MB"},
      {kGB * 12 / 10 + 1, "1,2 GB"},
      {kGB * 8 + kGB * 4 / 10 + 1, "8,4 GB"},
      {kGB * 1024 * 3, "3,0 TB"},
      {std::numeric_limits<std::uint64_t>::max(), "16,0 EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::BytesText(c.bytes), c.text) << c.bytes;
}

TEST(CopyProgressTextTest, SpeedsAreSizesASecond) {
  const struct {
    double bytesPerSecond;
    const char* text;
  } cases[] = {
      {0, "0 B/s"},
      {-5, "0 B/s"},  // never a negative speed
      {999.9, "999 B/s"},
      {39.9 * kMB, "39,9 MB/s"},
      {2.5 * kGB, "2,5 GB/s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::SpeedText(c.bytesPerSecond), c.text) << c.bytesPerSecond;
  }
}

TEST(CopyProgressTextTest, TimesLeftAreMinutesAndSecondsThenHours) {
  const struct {
    std::uint64_t seconds;
    const char* text;
  } cases[] = {
      {0, "0:00"},       {59, "0:59"},      {184, "3:04"},         {3599, "59:59"},
      {3600, "1:00:00"}, {3723, "1:02:03"}, {360000, "100:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::TimeLeftText(c.seconds), c.text) << c.seconds;
}

TEST(CopyProgressTextTest, TheTextTellsWhatIsKnown) {
  CopyReading example{.handled = 5274, .total = 19172, .due = kGB * 84 / 10, .done = kGB * 12 / 10};
  // 7,2 GB left at 39,9 MB/s: 184.8 s, told as the second begun.
  example.speed = 39.9 * kMB;
  struct Case {
    const char* name;
    CopyReading reading;
    std::string text;
  };
  CopyReading nothingDue{.handled = 3, .total = 3};
  CopyReading speedUnknown = example;
  speedUnknown.speed.reset();
  CopyReading stalled = example;
  stalled.speed = 0.0;
  CopyReading largeFile = example;
  largeFile.fileSize = 2 * kGB;
  largeFile.fileDone = 300 * kMB;
  CopyReading smallFile = example;
  smallFile.fileSize = engine::kFileShownFrom - 1;
  CopyReading allDone{.handled = 2, .total = 2, .due = 10 * kMB, .done = 10 * kMB, .speed = 1e6};
  CopyReading grown = allDone;  // a source grew after its look
  grown.done = 11 * kMB;
  CopyReading almost{.handled = 0, .total = 1, .due = kGB, .done = kGB - 1};
  const Case cases[] = {
      {"example", example, "5274 / 19172 - 1,2 GB di 8,4 GB (14%) - 39,9 MB/s - mancano 3:05"},
      {"nothing due", nothingDue, "3 / 3"},
      {"speed unknown", speedUnknown, "5274 / 19172 - 1,2 GB di 8,4 GB (14%)"},
      {"stalled", stalled, "5274 / 19172 - 1,2 GB di 8,4 GB (14%) - 0 B/s"},
      {"large file", largeFile,
       "5274 / 19172 - file 300,0 MB di 2,0 GB - 1,2 GB di 8,4 GB (14%) - 39,9 MB/s - mancano "
       "3:05"},
      {"small file", smallFile, "5274 / 19172 - 1,2 GB di 8,4 GB (14%) - 39,9 MB/s - mancano 3:05"},
      {"all done", allDone, "2 / 2 - 10,0 MB di 10,0 MB (100%) - 976,6 KB/s - mancano 0:00"},
      {"grown", grown, "2 / 2 - 11,0 MB di 10,0 MB (100%) - 976,6 KB/s - mancano 0:00"},
      {"one byte short", almost, "0 / 1 - 1,0 GB di 1,0 GB (99%)"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::CopyProgressText(c.reading), c.text) << c.name;
}

TEST(CopyMeterTest, TheSpeedIsWhatWasWrittenOverTheLastSeconds) {
  CopyMeter meter;
  meter.SetRows(1, 4);
  meter.AddDue(100 * kMB);
  meter.AddDue(28 * kMB);
  const CopyMeter::Clock::time_point start{};
  using std::chrono::milliseconds;
  // The first reading only starts the watch.
  CopyReading reading = meter.Read(start);
  EXPECT_FALSE(reading.speed);
  EXPECT_EQ(reading.due, 128 * kMB);
  EXPECT_EQ(reading.handled, 1);
  EXPECT_EQ(reading.total, 4);
  meter.Written() += 10 * kMB;
  EXPECT_FALSE(meter.Read(start + milliseconds(500)).speed);  // less than a second watched
  meter.Written() += 10 * kMB;
  reading = meter.Read(start + milliseconds(2000));
  ASSERT_TRUE(reading.speed);
  EXPECT_DOUBLE_EQ(*reading.speed, 10.0 * kMB);
  EXPECT_EQ(reading.done, 20 * kMB);
  // Nothing more written: once the window has passed the last bytes, the copy stands still.
  reading = meter.Read(start + milliseconds(4000));
  EXPECT_DOUBLE_EQ(*reading.speed, 5.0 * kMB);  // 20 MB over the 4 s watched
  reading = meter.Read(start + milliseconds(2000) + CopyMeter::kSpeedWindow);
  ASSERT_TRUE(reading.speed);
  EXPECT_DOUBLE_EQ(*reading.speed, 0.0);
  // A burst after the stall counts only over the window.
  meter.Written() += 50 * kMB;
  reading = meter.Read(start + milliseconds(3000) + CopyMeter::kSpeedWindow);
  ASSERT_TRUE(reading.speed);
  EXPECT_NEAR(*reading.speed, 50.0 * kMB / 6.0, 1.0);  // from the reading at 2 s on
}

TEST(CopyMeterTest, AFileShowsWhatWasWrittenSinceItsCopyBegan) {
  CopyMeter meter;
  meter.Written() += 5 * kMB;  // earlier files
  meter.BeginFile(40 * kMB);
  meter.Written() += 12 * kMB;
  CopyReading reading = meter.Read({});
  EXPECT_EQ(reading.fileSize, 40 * kMB);
  EXPECT_EQ(reading.fileDone, 12 * kMB);
  EXPECT_EQ(reading.done, 17 * kMB);
  meter.Written() += 30 * kMB;  // the file grew since its look
  EXPECT_EQ(meter.Read({}).fileDone, 40 * kMB);
  meter.EndFile();
  EXPECT_EQ(meter.Read({}).fileSize, 0u);
}

}  // namespace
