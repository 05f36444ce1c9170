/*
 * Parses the text once into classified lines and an index of sections and keys, which the look-ups
 * then use without parsing again. The index holds positions in lines_, so the lines must keep
 * their order once it is built. Names are indexed in lower case, while the lines keep their
 * spelling.
 */
#include "platform/settings/profile_text.h"

#include "platform/settings/profile_syntax_p.h"

namespace platform {

namespace {

constexpr std::size_t kMaxValue = 1023;  // what the profile service's buffer holds

// Counts bytes, not letters.
std::string Cut(std::string_view value) { return std::string(value.substr(0, kMaxValue)); }

}  // namespace

ProfileText::ProfileText(std::string_view text, Source source) : source_(source) {
  ProfileLines split = SplitProfileLines(text);
  lines_.reserve(split.lines.size());
  // While it is null, lines are still stored but not indexed, so look-ups do not find keys above
  // the first header.
  SectionIndex* current = nullptr;  // nullptr also in a section named before
  for (const std::string& raw : split.lines) {
    ProfileLine line;
    line.text = std::string(TrimProfileText(raw));
    if (line.text.empty()) {
      line.kind = ProfileLine::Kind::Blank;
    } else if (line.text.front() == ';') {
      line.kind = ProfileLine::Kind::Comment;
    } else if (const auto section = SectionOfLine(raw)) {
      line.kind = ProfileLine::Kind::Section;
      line.name = std::string(*section);
      // The first section of a name wins; a repeated one adds nothing to it.
      const auto [at, added] = sections_.try_emplace(ProfileNameKey(line.name));
      current = added ? &at->second : nullptr;
      // The range starts empty, just after the header, which is itself stored at lines_.size()
      // below.
      if (current != nullptr) current->first = current->end = lines_.size() + 1;
    } else if (const auto key = KeyOfLine(raw)) {
      line.kind = ProfileLine::Kind::Key;
      line.name = std::string(key->key);
      line.value = Cut(UnquotedValue(key->value));
      // The first of two equal keys wins, as try_emplace leaves an existing entry alone.
      if (current != nullptr) current->keys.try_emplace(ProfileNameKey(key->key), lines_.size());
    }
    if (line.kind != ProfileLine::Kind::Section && current != nullptr) {
      // Grows the range by each line. "[A]", "x=1", "x=2" gives 1 to 3 with x at 1: Find returns
      // "1", while Section lists both.
      current->end = lines_.size() + 1;
    }
    lines_.push_back(std::move(line));
  }
}

const ProfileText::SectionIndex* ProfileText::FindSection(std::string_view section) const {
  const auto found = sections_.find(ProfileNameKey(section));
  return found == sections_.end() ? nullptr : &found->second;
}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
  const SectionIndex* index = FindSection(section);
  if (index == nullptr) return std::nullopt;
  const auto found = index->keys.find(ProfileNameKey(key));
  if (found == index->keys.end()) return std::nullopt;
  return lines_[found->second].value;
}

// The fallback is cut to the same length as a stored value.
std::string ProfileText::Value(std::string_view section, std::string_view key,
                               const std::string& fallback) const {
  return Find(section, key).value_or(Cut(fallback));
}

std::vector<std::pair<std::string, std::string>> ProfileText::Section(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  const SectionIndex* index = FindSection(section);
  if (index == nullptr) return entries;
  for (std::size_t i = index->first; i < index->end; ++i) {
    // Comments, blanks and other lines lie within the range too and are passed over.
    if (lines_[i].kind == ProfileLine::Kind::Key)
      entries.emplace_back(lines_[i].name, lines_[i].value);
  }
  return entries;
}

}  // namespace platform
