/*
 * Turns values into the lines of a record file, and a mirror volume into four of them.
 * AddMirrorKeys and ReadMirrorKey must agree on key names and prefix, or a written volume is not
 * read back.
 */
#include <algorithm>

#include "platform/runs/record_keys_p.h"

namespace platform {

std::string RecordText(const std::string& section, const RecordValues& values) {
  std::string content = "[" + section + "]\n";
  for (const auto& [key, value] : values) content += key + "=" + value + "\n";
  return content;
}

std::string OneLine(std::string text) {
  // A line break left in a value would end its line early, and the rest could pass for another
  // key.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

void AddMirrorKeys(const std::string& prefix, const MirrorVolume& mirror, RecordValues& values) {
  values.emplace_back(prefix + "Root", OneLine(mirror.root));
  values.emplace_back(prefix + "Mounted", mirror.volume.mounted ? "1" : "0");
  values.emplace_back(prefix + "Label", OneLine(mirror.volume.label));
  values.emplace_back(prefix + "Id", OneLine(mirror.volume.id));
}

void ReadMirrorKey(const std::string& prefix, const std::string& key, const std::string& value,
                   MirrorVolume& mirror) {
  if (!key.starts_with(prefix)) return;
  // With prefix LastSuccess, the key LastSuccessRoot gives Root; the bare LastSuccess gives an
  // empty name and matches nothing.
  const std::string name = key.substr(prefix.size());
  if (name == "Root") {
    mirror.root = value;
  } else if (name == "Mounted") {
    mirror.volume.mounted = value == "1";
  } else if (name == "Label") {
    mirror.volume.label = value;
  } else if (name == "Id") {
    mirror.volume.id = value;
  }
}

}  // namespace platform
