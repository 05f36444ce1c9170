#pragma once
// What a job needs of the window. Every call on these runs on the user-interface thread only: a
// job reaches them through the actions it hands over, queued (TThread::Queue) for nearly all of
// its work and waited for (TThread::Synchronize) only where it needs an answer.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Between the parts of a progress text: "5274 / 19172 - 1,2 GB di 8,4 GB (14%)".
inline constexpr std::string_view kProgressPartBreak = " - ";

enum class ListColour { Idle, Busy };  // the window colour and yellow

// One list control. Rows are the exact bytes of full paths; only the view converts them.
class TextList {
 public:
  virtual ~TextList() = default;
  virtual void Clear() = 0;
  // At its sorted place in a sorted list, else at the end.
  virtual void Add(const std::string& row) = 0;
  // Adds a row as Add does, together with why it is there (a failure's text from the system).
  // The reason is shown to the user beside the row but never becomes part of the row's text,
  // so what the lists hand on (Row, the clipboard texts) stays the row alone.
  virtual void AddWithReason(const std::string& row, const std::string& reason) = 0;
  virtual void Delete(int index) = 0;
  virtual int Count() const = 0;
  virtual const std::string& Row(int index) const = 0;
  virtual void SetItemIndex(int index) = 0;  // any index; one outside the rows shows no selection
  virtual void SetColour(ListColour colour) = 0;
  virtual void RepaintNow() = 0;
};

// The two text panels of the status bar: 0 the state of the work, 1 the file being worked on.
class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void SetPanel(int panel, const std::string& text) = 0;
  // How far the running job has come ("1234 / 5000" rows, or the files read so far), shown in
  // the room that panel 0's text leaves; empty when no job runs. A text of several parts joins
  // them with kProgressPartBreak; the first is the rows.
  virtual void SetProgress(const std::string& text) = 0;
  // What the running job could not do that no row of its lists tells (a run folder of old
  // versions left in place): the window shows it in panel 1 at once, the batch mode writes it to
  // the error output and ends with failures.
  virtual void Warn(const std::string& text) = 0;
};

// A label that shows a count, such as the number of copied files.
class CounterLabel {
 public:
  virtual ~CounterLabel() = default;
  virtual void SetCaption(const std::string& caption) = 0;
};

// NextStep of the workflow: the first of a job's end actions.
using CompletionCall = std::function<void()>;

}  // namespace engine
