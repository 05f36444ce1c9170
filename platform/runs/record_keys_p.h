#pragma once
// How the records of this folder write their values: one line each, and a mirror volume as four
// keys. Re-entrant.
#include <string>
#include <utility>
#include <vector>

#include "platform/runs/mirror_volume.h"

namespace platform {

using RecordValues = std::vector<std::pair<std::string, std::string>>;

// prefix + "Root", "Mounted", "Label", "Id".
void AddMirrorKeys(const std::string& prefix, const MirrorVolume& mirror, RecordValues& values);
// Takes the value when key is one of those keys.
void ReadMirrorKey(const std::string& prefix, const std::string& key, const std::string& value,
                   MirrorVolume& mirror);

// The text of a record file: the section, then one line per key, in order.
std::string RecordText(const std::string& section, const RecordValues& values);

// A value on one line of the file, whatever a path or a system's reason holds.
std::string OneLine(std::string text);

}  // namespace platform
