#include <fcntl.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <unordered_set>
#include <vector>

#include "platform/copying/temp_file.h"
#include "platform/system/unique_fd.h"
#include "platform/walking/directory_names.h"
#include "platform/walking/letter_case.h"
#include "platform/walking/path_walk_level_posix_p.h"

namespace platform {
namespace {

constexpr unsigned long kMsdosMagic = 0x4D44;  // vfat, msdos
constexpr unsigned long kExfatMagic = 0x2011BAB0;
// Local file systems that tell case apart, unless (ext4, f2fs, tmpfs) a directory carries the
// case-folding flag.
constexpr std::array<unsigned long, 5> kKeepingCase = {
    0xEF53,      // ext2, ext3, ext4
    0xF2F52010,  // f2fs
    0x01021994,  // tmpfs
    0x58465342,  // XFS
    0x9123683E,  // Btrfs
};
// FS_IOC_GETFLAGS and FS_CASEFOLD_FL of <linux/fs.h>.
constexpr unsigned long kGetFlags = _IOR('f', 1, long);
constexpr int kCaseFoldFlag = 0x40000000;

// The name with the case of its ASCII letters turned.
std::string Turned(const std::string& name) {
  std::string turned = name;
  for (char& c : turned) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return turned;
}

// What a look at name with its case turned tells, Unknown when the name has no letter to turn.
LetterCase ByTurnedName(int dirFd, const std::string& name) {
  const std::string turned = Turned(name);
  if (turned == name) return LetterCase::Unknown;
  struct stat info {};
  if (fstatat(dirFd, turned.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return LetterCase::Ignored;
  return errno == ENOENT ? LetterCase::Kept : LetterCase::Unknown;
}

// A name of the directory whose turned twin is not listed beside it tells by a look at that twin.
LetterCase ByListedName(const PathWalk::Level& level) {
  const std::optional<std::vector<std::string>> names = NativeNamesIn(level);
  if (!names) return LetterCase::Unknown;
  const std::unordered_set<std::string> all(names->begin(), names->end());
  for (const std::string& name : *names) {
    if (all.contains(Turned(name))) continue;
    const LetterCase answer = ByTurnedName(level.fd.Get(), name);
    if (answer != LetterCase::Unknown) return answer;
  }
  return LetterCase::Unknown;
}

LetterCase ByTemporaryFile(int dirFd) {
  std::string name;
  UniqueFd file = CreateTempFile(dirFd, 0600, name);
  if (!file.Valid()) return LetterCase::Unknown;
  file.Reset();
  const LetterCase answer = ByTurnedName(dirFd, name);
  unlinkat(dirFd, name.c_str(), 0);
  return answer;
}

// The system's own table of upper-case letters, or none (ASCII only) where it has no UTF-8 one.
locale_t Utf8Letters() {
  static const locale_t letters = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return letters;
}

// The code point of the UTF-8 sequence at text[at] and its length, or length 0 when none starts
// there.
char32_t Decoded(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    length = 0;
  }
  if (length == 0 || at + length > text.size()) {
    length = 0;
    return 0;
  }
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      length = 0;
      return 0;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Over-long forms and surrogates are no characters.
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < least || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) length = 0;
  return code;
}

void AppendEncoded(char32_t code, std::string& text) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

LetterCase LetterCaseIn(PathWalk& walk, std::string_view dir, bool mayWrite) {
  Presence why = Presence::Unknown;
  const PathWalk::Level* level = walk.Directory(dir, why);
  if (!level) return LetterCase::Unknown;
  const int dirFd = level->fd.Get();
  struct statfs info {};
  if (fstatfs(dirFd, &info) == 0) {
    const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
    if (type == kMsdosMagic || type == kExfatMagic) return LetterCase::Ignored;
    if (std::find(kKeepingCase.begin(), kKeepingCase.end(), type) != kKeepingCase.end()) {
      // The flags need the directory opened for reading, not only named.
      const UniqueFd opened(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      int flags = 0;
      const bool folding =
          opened.Valid() && ioctl(opened.Get(), kGetFlags, &flags) == 0 && (flags & kCaseFoldFlag);
      return folding ? LetterCase::Ignored : LetterCase::Kept;
    }
  }
  // Any other (FUSE drivers of FAT, exFAT and NTFS, network shares) answers by its lookups.
  const LetterCase listed = ByListedName(*level);
  if (listed != LetterCase::Unknown || !mayWrite) return listed;
  return ByTemporaryFile(dirFd);
}

std::string FoldedName(std::string_view name) {
  const locale_t letters = Utf8Letters();
  std::string folded;
  folded.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const char c = name[at];
    if (c >= 'a' && c <= 'z') {
      folded += static_cast<char>(c - 'a' + 'A');
      ++at;
      continue;
    }
    std::size_t length = 0;
    const char32_t code =
        static_cast<unsigned char>(c) >= 0x80 && letters ? Decoded(name, at, length) : 0;
    if (length == 0) {
      folded += c;
      ++at;
      continue;
    }
    AppendEncoded(static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), letters)), folded);
    at += length;
  }
  return folded;
}

}  // namespace platform
