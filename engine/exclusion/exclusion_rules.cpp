/*
 * Compiles rule texts into lists of name patterns and answers single path queries. Add strips the
 * anchor and directory marks, then checks and compiles name by name; the set changes only once the
 * whole rule has passed. Excludes walks a fresh cursor down the path, so it judges as a scan does.
 */
#include "engine/exclusion/exclusion_rules.h"

#include "engine/exclusion/exclusion_cursor.h"

namespace engine {

namespace {

// Why a name of a rule can name nothing in a path, or "" when it can.
std::string NameFault(std::string_view name) {
  if (name.empty()) return "un nome vuoto (due \\ di seguito)";
  if (name == "." || name == "..") return "i nomi . e .. non nominano un file";
  for (const char c : name) {
    // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as control
    // characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return "un carattere di controllo non può stare in un percorso";
    }
    if (std::string_view(":\"<>|/").find(c) != std::string_view::npos) {
      return std::string("il carattere ") + c + " non può stare in un percorso";
    }
  }
  return std::string();
}

}  // namespace

bool ExclusionRules::Add(std::string_view rule, std::string& reason) {
  if (rule.empty()) {
    reason = "regola vuota";
    return false;
  }
  Rule compiled{{}, rule.front() == '\\', false};
  if (compiled.anchored) rule.remove_prefix(1);
  if (!rule.empty() && rule.back() == '\\') {
    compiled.directories = true;
    rule.remove_suffix(1);
  }
  if (rule.empty()) {
    reason = "nessun nome, solo \\";
    return false;
  }
  for (;;) {
    const std::size_t end = rule.find('\\');
    const std::string_view name = rule.substr(0, end);
    // An accepted name leaves reason empty, so success also clears the caller's old text.
    reason = NameFault(name);
    if (!reason.empty()) return false;
    compiled.names.emplace_back(name);
    if (end == std::string_view::npos) break;
    rule.remove_prefix(end + 1);
  }
  // May move the stored rules, to which a living cursor holds pointers.
  rules_.push_back(std::move(compiled));
  return true;
}

bool ExclusionRules::Excludes(std::string_view relativePath, bool directory) const {
  ExclusionCursor cursor(*this);
  for (std::size_t end = relativePath.find('\\'); end != std::string_view::npos;
       end = relativePath.find('\\')) {
    const std::string_view name = relativePath.substr(0, end);
    // Asked before Enter, since a name is judged from its parent. For a\Thumbs.db, a is tested as
    // a directory at the root, then Thumbs.db inside a.
    if (cursor.ExcludesDirectory(name)) return true;
    cursor.Enter(name);
    relativePath.remove_prefix(end + 1);
  }
  return directory ? cursor.ExcludesDirectory(relativePath) : cursor.ExcludesFile(relativePath);
}

}  // namespace engine
