#pragma once
// Plain stand-ins for the window's lists, status bar and labels, for engine tests. Each records
// what it receives into one shared log, in order, and counts every call made off the thread that
// created the log (which should be the user-interface thread). Used on that one thread.
#include <string>
#include <thread>
#include <vector>

#include "engine/host/job_window.h"

namespace testsupport {

class EventLog {
 public:
  EventLog() : uiThread_(std::this_thread::get_id()) {}
  void Add(std::string entry);
  void CheckThread();  // counts a call from another thread
  const std::vector<std::string>& Entries() const { return entries_; }
  // The entries that begin with prefix, in order.
  std::vector<std::string> Starting(const std::string& prefix) const;
  int OffThreadCalls() const { return offThreadCalls_; }

 private:
  std::thread::id uiThread_;
  std::vector<std::string> entries_;
  int offThreadCalls_ = 0;
};

// Logs "<name> clear", "<name> add <row>", "<name> delete <k>", "<name> busy", "<name> idle",
// "<name> repaint"; a row added with a reason logs as any other and keeps its reason in
// Reasons(). Item indexes go into ItemIndexes(), not into the log.
class PlainTextList final : public engine::TextList {
 public:
  PlainTextList(EventLog& log, std::string name, bool sorted);

  void Clear() override;
  void Add(const std::string& row) override;
  void AddWithReason(const std::string& row, const std::string& reason) override;
  void Delete(int index) override;  // throws std::out_of_range outside the rows
  int Count() const override;
  const std::string& Row(int index) const override;  // throws std::out_of_range likewise
  void SetItemIndex(int index) override;             // records; any index is accepted
  void SetColour(engine::ListColour colour) override;
  void RepaintNow() override;

  const std::vector<std::string>& Rows() const { return rows_; }
  const std::vector<std::string>& Reasons() const { return reasons_; }  // row by row, "" for none
  const std::vector<int>& ItemIndexes() const { return itemIndexes_; }
  engine::ListColour Colour() const { return colour_; }
  void SetRows(std::vector<std::string> rows);  // as they stand, unlogged: a list before a job
  // From now on item indexes are logged too, as "<name> index <k>".
  void LogItemIndexes() { logItemIndexes_ = true; }

 private:
  EventLog& log_;
  std::string name_;
  bool sorted_;
  std::vector<std::string> rows_;
  std::vector<std::string> reasons_;
  std::vector<int> itemIndexes_;
  engine::ListColour colour_ = engine::ListColour::Idle;
  bool logItemIndexes_ = false;
};

// Logs "panel<k> <text>" and "progress <text>".
class PlainStatusSink final : public engine::StatusSink {
 public:
  explicit PlainStatusSink(EventLog& log) : log_(log) {}
  void SetPanel(int panel, const std::string& text) override;
  void SetProgress(const std::string& text) override;
  void Warn(const std::string& text) override;
  const std::string& Panel(int panel) const { return panels_[panel]; }
  const std::string& Progress() const { return progress_; }

 private:
  EventLog& log_;
  std::string panels_[2];
  std::string progress_;
};

// Logs "<name> <caption>".
class PlainCounterLabel final : public engine::CounterLabel {
 public:
  PlainCounterLabel(EventLog& log, std::string name, std::string caption);
  void SetCaption(const std::string& caption) override;
  const std::string& Caption() const { return caption_; }

 private:
  EventLog& log_;
  std::string name_;
  std::string caption_;
};

}  // namespace testsupport
