#include "export/deletion_script.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "export/utf8_text.h"
#include "export/windows_path_form.h"
#include "platform/walking/directory_part.h"

namespace exporting {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

bool FitsInScriptLine(std::string_view path) {
  return IsUtf8Text(path) && std::none_of(path.begin(), path.end(), [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return byte < 0x20 || byte == 0x7F || c == '"';
         });
}

// The text before the last backslash, when that backslash is past the drive's root ("g:\a" at
// least); a file in a drive's root has no directory and gives an empty view.
std::string_view DirectoryOf(std::string_view row) {
  const std::string_view directory = platform::DirectoryPart(row);
  constexpr std::size_t kShortest = 4;  // its backslash at position 5 counted from 1
  return directory.size() < kShortest ? std::string_view() : directory;
}

void AppendEscaped(std::string& script, std::string_view path) {
  for (std::size_t at; (at = path.find('%')) != std::string_view::npos;
       path.remove_prefix(at + 1)) {
    script.append(path.substr(0, at + 1));
    script += '%';
  }
  script.append(path);
}

void AppendQuotedCommand(std::string& script, std::string_view command, std::string_view path,
                         PathForm form) {
  script += kLineBreak;
  script += command;
  script += " \"";
  if (form == PathForm::Exact) script += kExactPrefix;
  AppendEscaped(script, path);
  script += '"';
}

// Characters, not bytes, as the rows are UTF-8: count every byte that starts a character.
std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

struct ClosedDirectory {
  std::string path;
  std::size_t length;
  PathForm form;
};

}  // namespace

std::string BuildDeletionScript(int count, const RowReader& row) {
  std::string script;
  std::string open_group;
  bool group_is_open = false;
  // Kept in closing order here and ordered once at the end: a stable sort by decreasing length
  // gives the same order as inserting each before the first shorter entry, at n log n.
  std::vector<ClosedDirectory> removals;

  const auto close_group = [&] {
    script += kLineBreak;
    script += "REM ****";
    AppendEscaped(script, open_group);
    if (open_group.back() == '^') script += ' ';
    script += kLineBreak;
    removals.push_back({open_group, CharacterCount(open_group), FormOf(open_group)});
  };

  for (int k = 0; k < count; ++k) {
    const std::string_view path = row(k);
    if (!FitsInScriptLine(path)) {
      script += kLineBreak;
      script += kLeftOutLine;
      continue;
    }
    const PathForm form = FormOf(path);
    if (form == PathForm::Untrusted || form == PathForm::TooLong) {
      script += kLineBreak;
      script += form == PathForm::TooLong ? kTooLongLine : kUnreachableLine;
      continue;
    }
    AppendQuotedCommand(script, "del", path, form);
    const std::string_view directory = DirectoryOf(path);
    if (directory.empty()) continue;
    if (group_is_open && directory == open_group) continue;
    if (group_is_open) close_group();
    open_group.assign(directory);
    group_is_open = true;
  }
  if (group_is_open) close_group();

  script += kLineBreak;
  script += "pause";
  std::stable_sort(
      removals.begin(), removals.end(),
      [](const ClosedDirectory& a, const ClosedDirectory& b) { return a.length > b.length; });
  for (const ClosedDirectory& directory : removals) {
    AppendQuotedCommand(script, "rd", directory.path, directory.form);
  }
  if (script.find('!') == std::string::npos) return script;
  return std::string(kLineBreak) + std::string(kNoDelayedExpansionLine) + script;
}

}  // namespace exporting
