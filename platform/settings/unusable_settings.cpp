/*
 * Finds the settings lines that have no effect and words the reasons for the user. One walk over
 * the parsed lines tracks the current section and the names already seen, and notes each bad line
 * with its index. Key lines of [Drives] wait until the walk ends, because some of them depend on a
 * root line that may stand further down. A sort by index then restores file order, and the two
 * text functions word the result, either as one grouped message or line by line.
 */
#include "platform/settings/unusable_settings.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "platform/copying/copies_in_flight.h"
#include "platform/settings/cycle_settings.h"
#include "platform/settings/drives_settings.h"
#include "platform/settings/exclusion_settings.h"
#include "platform/settings/profile_values.h"

namespace platform {
namespace {

// On Windows the drives are the system's own: of [Drives] only ".parallel" is read there.
#ifdef _WIN32
constexpr bool kSettingsBindLetters = false;
#else
constexpr bool kSettingsBindLetters = true;
#endif

const char* const kKnownSections[] = {kSettingsSection, kDrivesSection, kExclusionSection};
// The keys of [Defaults] that the program reads, and those of them read as whole numbers (the
// flags take any text).
const char* const kDefaultsKeys[] = {
    "SrcPath",   "TrgDrive",   "ShowTips", "ShowAutoTRG", "ShowCancellaSeCopiati",
    "TopCorner", "LeftCorner", "Height",   "Width",       "VersioniGiorni"};
const char* const kNumberKeys[] = {"TopCorner", "LeftCorner", "Height", "Width", "VersioniGiorni"};

bool IsOneOf(const std::string& name, std::span<const char* const> names) {
  return std::any_of(names.begin(), names.end(),
                     [&name](const char* known) { return LowerName(name) == LowerName(known); });
}

// Edits (a character added, dropped, changed, or two swapped) from one name to the other.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the number of edits between the first i bytes of a and the first j bytes of b. The
  // borders cost i or j, since against an empty text each byte is dropped or added.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours in crossed order cost one edit instead of two changes: "heigth" against
      // "height" gives 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The known name that an unknown one most likely means, if one is that close.
const char* MisspeltName(const std::string& name, std::span<const char* const> names) {
  // Needed because a known name is at distance 0 from itself and would otherwise be reported as a
  // misspelling of itself.
  if (IsOneOf(name, names)) return nullptr;
  const std::string lower = LowerName(name);
  for (const char* known : names) {
    // The first name of the table within two edits is the answer, so the order of the table
    // decides between two that are both close.
    if (EditDistance(lower, LowerName(known)) <= 2) return known;
  }
  return nullptr;
}

// A first-seen key line of [Drives], kept for the checks after the walk. The pointer leads into
// the vector owned by the ProfileText, so it must not outlive that object.
struct DrivesLine {
  std::size_t index;  // of the line in the file
  const ProfileLine* line;
};

// Why a line of [Drives] cannot be used, or nothing; rootLetters are the letters that it binds.
std::optional<std::string> DrivesReason(const ProfileLine& line,
                                        const std::set<char>& rootLetters) {
  const std::optional<DrivesKey> key = ParseDrivesKey(line.name);
  if (!key) {
    return "la chiave non è una lettera, né una lettera con .label, .type, .network o "
           ".parallel";
  }
  // Decided before the platform test below, because this key counts on every system while the
  // others are refused where the settings bind no letters.
  if (key->part == DrivesKeyPart::Parallel) {
    if (CopiesInFlightValue(line.value)) return std::nullopt;
    return "non è un numero intero da 1 a " + std::to_string(kMostCopiesInFlight);
  }
  if (!kSettingsBindLetters)
    return "su Windows i dischi sono quelli del sistema: vale solo .parallel";
  switch (key->part) {
    case DrivesKeyPart::Root:
      if (IsUsableDriveRoot(line.value)) return std::nullopt;
      return "la cartella non è un percorso assoluto (comincia con /)";
    // A known type only passes this first test: it leaves the switch and must still belong to a
    // bound letter, as must the parts under default, whose values are not checked here. A root
    // line has returned by now either way.
    case DrivesKeyPart::Type:
      if (!DriveTypeNamed(line.value)) {
        return "tipo sconosciuto: removable, fixed, cdrom, ramdisk o network";
      }
      break;
    default:
      break;
  }
  // With "g=media/x" the path is not absolute, so g is not in rootLetters, and a "g.type=fixed"
  // line is reported as well as the root line.
  if (!rootLetters.contains(key->letter)) {
    return std::string("vale solo per una lettera che [Drives] lega a una cartella (") +
           key->letter + "=/...)";
  }
  return std::nullopt;
}

}  // namespace

// Each line yields at most one report: the cases of the walk exclude one another, and a [Drives]
// line reported during the walk is not put aside for the later checks.
std::vector<UnusableLine> UnusableSettingsLines(const ProfileText& settings) {
  const std::vector<ProfileLine>& lines = settings.Lines();
  // The index travels with each report because those for [Drives] keys are added after the walk,
  // out of file order.
  std::vector<std::pair<std::size_t, UnusableLine>> found;
  std::vector<DrivesLine> drives;
  std::set<std::string> sectionsSeen;
  std::set<std::string> keysSeen;  // of the section being read
  std::string section;             // its name, as the known one; empty outside the known ones
  // An empty section alone cannot tell a key above the first section line, which is reported, from
  // a key in a section the program does not know, which is left in peace.
  bool beforeAnySection = true;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const ProfileLine& line = lines[index];
    const auto report = [&](std::string in, std::string reason) {
      found.push_back({index, UnusableLine{std::move(in), line.text, std::move(reason)}});
    };
    switch (line.kind) {
      case ProfileLine::Kind::Blank:
      case ProfileLine::Kind::Comment:
        break;
      case ProfileLine::Kind::Section: {
        beforeAnySection = false;
        keysSeen.clear();
        section.clear();
        // Unknown names are recorded too, but a repeat is reported as such only for a known
        // section.
        const bool first = sectionsSeen.insert(LowerName(line.name)).second;
        for (const char* known : kKnownSections) {
          // Takes the spelling of the constant, not the file's, so that the plain comparisons with
          // the section constants further down hold whatever the case in the file.
          if (LowerName(line.name) == LowerName(known)) section = known;
        }
        if (!section.empty() && !first) {
          report("", "sezione ripetuta: vale la prima");
          // Emptied after the report so that the keys below a repeated section are passed over:
          // the one report on the section line speaks for them all.
          section.clear();
        } else if (const char* meant =
                       section.empty() ? MisspeltName(line.name, kKnownSections) : nullptr) {
          report("", std::string("sezione sconosciuta: forse [") + meant + "]?");
        }
        break;
      }
      case ProfileLine::Kind::Other:
        // front() needs a non-empty text, so a line of this kind must have one. An unclosed
        // section line opens nothing: section and keysSeen stay as they are, and the keys after it
        // still count towards the section before it.
        if (line.text.front() == '[') {
          report("", "manca la ] che chiude il nome della sezione");
        } else if (!section.empty()) {
          report(section, "non è una riga chiave=valore");
        }
        break;
      case ProfileLine::Kind::Key:
        if (beforeAnySection) {
          report("", "sta fuori da ogni sezione");
        } else if (section.empty()) {
          break;  // a section of the user's own
        } else if (!keysSeen.insert(LowerName(line.name)).second) {
          // The repeat ends here, so its value is not judged and a second "g=" line never reaches
          // drives: only the first can bind the letter.
          report(section, "chiave ripetuta: vale la prima");
        } else if (section == kSettingsSection) {
          // An empty value counts as no number and is reported too. A number key with a good value
          // goes on to the spelling test, which finds it known and says nothing.
          if (IsOneOf(line.name, kNumberKeys) && !ParseWholeNumber(line.value)) {
            report(section, "non è un numero intero");
          } else if (const char* meant = MisspeltName(line.name, kDefaultsKeys)) {
            report(section, std::string("chiave sconosciuta: forse ") + meant + "?");
          }
        } else if (section == kDrivesSection) {
          // Keys of the exclusion section match neither branch: here they are reported only when
          // repeated, and their values are not looked at.
          drives.push_back({index, &line});
        }
        break;
    }
  }

  // All the bound letters are gathered before any line is judged, so "g.type=fixed" is accepted
  // even when it stands above "g=/media/x".
  std::set<char> rootLetters;
  for (const DrivesLine& entry : drives) {
    const std::optional<DrivesKey> key = ParseDrivesKey(entry.line->name);
    if (key && key->part == DrivesKeyPart::Root && IsUsableDriveRoot(entry.line->value)) {
      rootLetters.insert(key->letter);
    }
  }
  for (const DrivesLine& entry : drives) {
    if (std::optional<std::string> reason = DrivesReason(*entry.line, rootLetters)) {
      found.push_back({entry.index, UnusableLine{kDrivesSection, entry.line->text, *reason}});
    }
  }
  // Puts the [Drives] reports back among the others: indexes found as 3, 30, 12 come out as 3, 12,
  // 30.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UnusableLine> unusable;
  unusable.reserve(found.size());
  for (auto& [index, line] : found) unusable.push_back(std::move(line));
  return unusable;
}

// Builds one group per section name, the empty name included, in the order the names first come.
// Lines with the sections "", "Drives", "" give two groups, the first holding the first and third
// lines. Names are compared exactly, so one section must be spelt alike in all its lines. No lines
// give an empty message.
std::string UnusableLinesMessage(const std::vector<UnusableLine>& lines,
                                 const std::string& fileName) {
  std::vector<std::string> sections;  // in the order they first come
  for (const UnusableLine& line : lines) {
    if (std::find(sections.begin(), sections.end(), line.section) == sections.end()) {
      sections.push_back(line.section);
    }
  }
  std::string message;
  for (const std::string& section : sections) {
    if (!message.empty()) message += "\n\n";
    if (section == kExclusionSection) {
      message += "Regole di esclusione non usate (sezione [" + section + "] di " + fileName + "):";
    } else if (!section.empty()) {
      message += "Righe non usate (sezione [" + section + "] di " + fileName + "):";
    } else {
      message += "Righe non usate di " + fileName + ":";
    }
    for (const UnusableLine& line : lines) {
      if (line.section == section) message += "\n" + line.text + ": " + line.reason;
    }
  }
  return message;
}

// A line with an empty section gets no bracketed name, so the note does not show an empty pair of
// brackets.
std::string UnusableLineNote(const UnusableLine& line) {
  std::string note =
      line.section == kExclusionSection ? "regola di esclusione non usata, " : "riga non usata, ";
  if (!line.section.empty()) note += "[" + line.section + "] ";
  return note + line.text + ": " + line.reason;
}

}  // namespace platform
