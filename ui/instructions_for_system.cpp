#include "ui/instructions_for_system.h"

#include <cctype>

#include "ui/controls/running_system.h"

namespace ui {
namespace {

constexpr char kMark[] = "{\\*\\trovascosys ";

// The index of the brace that closes the group whose content begins at from; -1 when it never
// closes. An escaped brace or backslash is text, not structure.
qsizetype ClosingBrace(const QByteArray& rtf, qsizetype from) {
  int depth = 1;
  for (qsizetype at = from; at < rtf.size(); ++at) {
    const char c = rtf[at];
    if (c == '\\') {
      ++at;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return at;
    }
  }
  return -1;
}

}  // namespace

QByteArray RunningSystemName() {
  return RunningOnWindows() ? QByteArrayLiteral("windows") : QByteArrayLiteral("posix");
}

QByteArray InstructionsForSystem(const QByteArray& rtf, const QByteArray& system) {
  const QByteArray mark(kMark);
  QByteArray kept;
  qsizetype done = 0;
  for (qsizetype at = rtf.indexOf(mark); at >= 0; at = rtf.indexOf(mark, done)) {
    const qsizetype nameStart = at + mark.size();
    qsizetype nameEnd = nameStart;
    while (nameEnd < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[nameEnd])))
      ++nameEnd;
    const qsizetype close = ClosingBrace(rtf, nameEnd);
    if (close < 0) break;
    kept += rtf.mid(done, at - done);
    if (rtf.mid(nameStart, nameEnd - nameStart) == system) {
      kept += rtf.mid(nameEnd, close - nameEnd);
    }
    done = close + 1;
  }
  return kept + rtf.mid(done);
}

}  // namespace ui
