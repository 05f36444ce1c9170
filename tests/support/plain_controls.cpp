/*
 * Turns the calls a job makes on its window into text entries of one shared EventLog, while each
 * control keeps its latest content in its own members. A test can thus check both the order of
 * calls across controls and the outcome. In PlainTextList, rows_ and reasons_ keep the same
 * length, and an index means the same row in both.
 */
#include "plain_controls.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/rows/row_chunks.h"

namespace testsupport {

void EventLog::Add(std::string entry) {
  CheckThread();
  entries_.push_back(std::move(entry));
}

void EventLog::CheckThread() {
  // Counts instead of throwing, so the job runs on and the test judges at the end. Compare the
  // count with zero: one call can count twice, as Row checks here itself and again through Count.
  if (std::this_thread::get_id() != uiThread_) ++offThreadCalls_;
}

std::vector<std::string> EventLog::Starting(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& entry : entries_) {
    if (entry.starts_with(prefix)) found.push_back(entry);
  }
  return found;
}

PlainTextList::PlainTextList(EventLog& log, std::string name, bool sorted)
    : log_(log), name_(std::move(name)), sorted_(sorted) {}

void PlainTextList::Clear() {
  log_.Add(name_ + " clear");
  rows_.clear();
  reasons_.clear();
}

void PlainTextList::Add(const std::string& row) { AddWithReason(row, std::string()); }

void PlainTextList::AddWithReason(const std::string& row, const std::string& reason) {
  log_.Add(name_ + " add " + row);
  // upper_bound puts a row after those equal to it, so equal rows keep their order of arrival. It
  // relies on rows_ being in FoldedLess order already, also when SetRows filled a sorted list.
  const auto place =
      sorted_ ? std::upper_bound(rows_.begin(), rows_.end(), row, engine::FoldedLess) : rows_.end();
  // The reason goes in first because inserting into rows_ invalidates place, from which the offset
  // is computed.
  reasons_.insert(reasons_.begin() + (place - rows_.begin()), reason);
  rows_.insert(place, row);
}

void PlainTextList::Delete(int index) {
  // Logged before the range check, so an attempt outside the rows still shows in the log.
  log_.Add(name_ + " delete " + std::to_string(index));
  if (index < 0 || index >= Count()) throw std::out_of_range("delete outside the rows");
  rows_.erase(rows_.begin() + index);
  reasons_.erase(reasons_.begin() + index);
}

int PlainTextList::Count() const {
  log_.CheckThread();
  return static_cast<int>(rows_.size());
}

const std::string& PlainTextList::Row(int index) const {
  log_.CheckThread();
  if (index < 0 || index >= Count()) throw std::out_of_range("row outside the rows");
  return rows_[index];
}

void PlainTextList::SetItemIndex(int index) {
  log_.CheckThread();
  itemIndexes_.push_back(index);
  if (logItemIndexes_) log_.Add(name_ + " index " + std::to_string(index));
}

void PlainTextList::SetColour(engine::ListColour colour) {
  log_.Add(name_ + (colour == engine::ListColour::Busy ? " busy" : " idle"));
  colour_ = colour;
}

void PlainTextList::RepaintNow() { log_.Add(name_ + " repaint"); }

void PlainTextList::SetRows(std::vector<std::string> rows) {
  rows_ = std::move(rows);
  // One empty reason for each row keeps the two vectors in step.
  reasons_.assign(rows_.size(), std::string());
}

void PlainStatusSink::SetPanel(int panel, const std::string& text) {
  log_.Add("panel" + std::to_string(panel) + " " + text);
  // panels_ has two entries, so panel must be 0 or 1.
  panels_[panel] = text;
}

void PlainStatusSink::SetProgress(const std::string& text) {
  log_.Add("progress " + text);
  progress_ = text;
}

void PlainStatusSink::Warn(const std::string& text) { log_.Add("warn " + text); }

PlainCounterLabel::PlainCounterLabel(EventLog& log, std::string name, std::string caption)
    : log_(log), name_(std::move(name)), caption_(std::move(caption)) {}

void PlainCounterLabel::SetCaption(const std::string& caption) {
  log_.Add(name_ + " " + caption);
  caption_ = caption;
}

}  // namespace testsupport
