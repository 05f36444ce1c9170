/*
 * Turns the source, target and lists folder a user names into checked values, or throws
 * RunRefusal. SourceText keeps a drive-letter path nearly as given and sends other text through
 * PathFormOfNative; like TargetText, it returns only what DirectoryExists confirms through the
 * drive table. MakeListsDirectory works on a native path and is the one function here that changes
 * the disk.
 */
#include "batch/cycle_inputs.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "batch/command_line.h"
#include "engine/paths/probes.h"

namespace batch {

namespace {

namespace fs = std::filesystem;

bool IsDriveLetterPath(const std::string& text) {
  return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

// Paths inside the program are UTF-8, on every system.
fs::path Utf8Path(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// Whether the directory text (ending in a backslash) names an existing directory, reached the
// way the jobs reach it.
bool DirectoryExists(const platform::DriveTable& drives, const std::string& directory) {
  // The "x" stands in for a file name, so that the directory itself is the parent part of the
  // path.
  return drives.ToNative(directory).has_value() && engine::DirOfPathExists(drives, directory + "x");
}

}  // namespace

std::optional<std::string> PathFormOfNative(const platform::DriveTable& drives,
                                            const std::string& native) {
  std::error_code error;
  // Links and ".." are resolved here and in each root below, because lexically_relative compares
  // names only and never looks at the disk.
  const fs::path wanted = fs::weakly_canonical(fs::absolute(Utf8Path(native), error), error);
  if (error) return std::nullopt;
  // The drive whose root holds the directory most closely: the one with the shortest way down.
  const platform::Drive* holder = nullptr;
  fs::path below;
  for (const platform::Drive& drive : drives.Drives()) {
    const fs::path root = fs::weakly_canonical(Utf8Path(drive.root), error);
    // A root that cannot be resolved rules out its own drive, not the search.
    if (error) continue;
    const fs::path relative = wanted.lexically_relative(root);
    // With root /media/dati, /media/dati/usr gives "usr" and is held; /media/altro gives
    // "../altro" and is not.
    if (relative.empty() || *relative.begin() == "..") continue;
    // With drives at / and /media/dati, /media/dati/usr lies three names below the first and one
    // below the second, so the second wins; on a tie the earlier drive stays.
    if (holder == nullptr || std::distance(relative.begin(), relative.end()) <
                                 std::distance(below.begin(), below.end())) {
      holder = &drive;
      below = relative;
    }
  }
  if (holder == nullptr) return std::nullopt;
  std::string text = std::string(1, holder->letter) + ":\\";
  for (const fs::path& name : below) {
    // The drive's root itself comes out as ".", which adds nothing: the text stays "d:\".
    if (name.empty() || name == ".") continue;
    const std::u8string utf8 = name.u8string();
    const std::string nativeName(utf8.begin(), utf8.end());
    if (!platform::NativeNameIsRepresentable(nativeName)) return std::nullopt;
    text += platform::NativeNameToPathForm(nativeName) + "\\";
  }
  return text;
}

std::string SourceText(const platform::DriveTable& drives, const std::string& given) {
  std::optional<std::string> text;
  if (IsDriveLetterPath(given)) {
    text = given;
    (*text)[0] = platform::LowerDriveLetter((*text)[0]);
    // DirectoryExists appends a name directly, so the closing backslash must be there before the
    // check.
    if (!text->ends_with('\\')) *text += '\\';
  } else if (!given.empty()) {
    text = PathFormOfNative(drives, given);
  }
  if (!text || !DirectoryExists(drives, *text)) {
    throw RunRefusal("la sorgente \"" + given + "\" non è una directory esistente");
  }
  return *text;
}

std::string TargetText(const platform::DriveTable& drives, const std::string& given) {
  // "g" and "g:" pass, "g:\" does not; empty text fails here too, before given[0] is read.
  const bool letterOnly = given.size() == 1 || (given.size() == 2 && given[1] == ':');
  const platform::Drive* drive = letterOnly && std::isalpha(static_cast<unsigned char>(given[0]))
                                     ? drives.Find(given[0])
                                     : nullptr;
  if (drive == nullptr) {
    throw RunRefusal("la destinazione \"" + given + "\" non è la lettera di un disco");
  }
  std::string text(1, drive->letter);
  if (!DirectoryExists(drives, text + ":\\")) {
    throw RunRefusal("il disco di destinazione " + text + ": non si può aprire");
  }
  return text;
}

void MakeListsDirectory(const std::string& directory) {
  const std::string named = "--lists: la cartella \"" + directory + "\" ";
  std::error_code error;
  fs::create_directories(Utf8Path(directory), error);
  if (error) throw RunRefusal(named + "non si può creare: " + error.message());
  if (!fs::is_directory(Utf8Path(directory), error)) throw RunRefusal(named + "non è una cartella");
  if (access(directory.c_str(), W_OK) != 0) {
    throw RunRefusal(named + "non si può scrivere: " + std::generic_category().message(errno));
  }
}

}  // namespace batch
