#include "batch/progress_report.h"

#include <utility>

#include "batch/output_text.h"
#include "batch/terminal.h"

namespace batch {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// The columns text takes: a UTF-8 sequence is one.
std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// The end of text that fits in width columns, with "..." before it when cut; never cuts a UTF-8
// sequence.
std::string Tail(const std::string& text, std::size_t width) {
  if (Columns(text) <= width) return text;
  if (width <= 3) return std::string(width, '.');
  std::size_t at = text.size();
  for (std::size_t kept = 0; at > 0 && kept < width - 3;) {
    --at;
    kept += (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
  }
  return "..." + text.substr(at);
}

// The start of text that fits in width columns; never cuts a UTF-8 sequence.
std::string Head(const std::string& text, std::size_t width) {
  std::size_t at = 0;
  for (std::size_t kept = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (kept++ == width) break;
  }
  return text.substr(0, at);
}

}  // namespace

ProgressReport::ProgressReport(Mode mode, std::FILE* out, std::FILE* errors)
    : mode_(mode), utf8_(WritesUtf8()), out_(out), errors_(errors) {}

ProgressReport::Mode ProgressReport::ModeFor(std::FILE* out, bool quiet) {
  if (quiet) return Mode::Quiet;
  return IsTerminal(out) ? Mode::Terminal : Mode::Lines;
}

void ProgressReport::BeginStep(std::string name) {
  step_ = std::move(name);
  progress_.clear();
  current_.clear();
  stepStart_ = Clock::now();
  lastDraw_ = Clock::time_point();
  Tick();
}

void ProgressReport::Tick() {
  if (mode_ != Mode::Terminal) return;
  const Clock::time_point now = Clock::now();
  if (now - lastDraw_ < kRedrawEvery) return;
  lastDraw_ = now;
  Draw();
}

void ProgressReport::Draw() {
  std::string line = step_ + "  " + Elapsed();
  if (!progress_.empty()) line += "  " + progress_;
  const std::size_t width = TerminalWidth(out_) - 1;  // the last column would wrap the line
  if (!current_.empty() && Columns(line) + 2 < width) {
    line += "  " + Tail(current_, width - Columns(line) - 2);
  }
  // The step and its clock come first, and stay when the progress is cut short.
  std::fprintf(out_, "\r\033[K%s", Head(OutputText(line, utf8_), width).c_str());
  std::fflush(out_);
  lineShown_ = true;
}

void ProgressReport::ClearLine() {
  if (!lineShown_) return;
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
  lineShown_ = false;
}

std::string ProgressReport::Elapsed() const {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - stepStart_).count();
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

void ProgressReport::EndStep(const std::string& outcome) {
  if (mode_ == Mode::Quiet) return;
  ClearLine();
  std::fputs(OutputText(step_ + ": " + outcome + " (" + Elapsed() + ")\n", utf8_).c_str(), out_);
  std::fflush(out_);
}

void ProgressReport::Error(const std::string& text) {
  ClearLine();
  std::fputs(OutputText(text + "\n", utf8_).c_str(), errors_);
  std::fflush(errors_);
}

void ProgressReport::Line(const std::string& text) {
  if (mode_ == Mode::Quiet) return;
  ClearLine();
  std::fputs(OutputText(text + "\n", utf8_).c_str(), out_);
  std::fflush(out_);
}

void ProgressReport::SetPanel(int panel, const std::string& text) {
  if (panel == 1) current_ = text;
  Tick();
}

void ProgressReport::SetProgress(const std::string& text) {
  // The end of a job empties it: the step's line keeps the last count until the step's end.
  if (!text.empty()) progress_ = text;
  Tick();
}

void ProgressReport::Warn(const std::string& text) {
  if (firstWarning_.empty()) firstWarning_ = text;
  Error(text);
}

}  // namespace batch
