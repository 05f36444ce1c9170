/*
 * Turns the program's arguments into Options, or into the text of the first mistake, and holds the
 * help and version texts. ReadCommandLine wraps ParseCommandLine and catches its UsageError, so
 * callers get a CommandLine in either case. The parser works in two stages: a loop reads each
 * argument and remembers the first mistake, then the combinations of options are checked. The wish
 * for a notice travels outside Options, by reference, because it must survive a line that fails to
 * parse.
 */
#include "batch/command_line.h"

#include <algorithm>
#include <optional>

#include "batch/window_arguments.h"

namespace batch {

namespace {

// Compares whole arguments, so "--help=x" is not found here and ends up as an unknown option in
// the parsing loop.
bool Present(const std::vector<std::string>& arguments, const char* option) {
  return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
}

// Whether a long option or its short form is among the arguments.
bool Present(const std::vector<std::string>& arguments, const char* option, const char* shortForm) {
  return Present(arguments, option) || Present(arguments, shortForm);
}

// A whole number from 0 to most, digits only.
std::optional<int> Count(const std::string& text, int most) {
  // The empty text needs its own test because all_of accepts it and stoi would throw. Nine digits
  // at most keep the value below the limit of an int; leading zeros count too, so "0000000005" is
  // refused.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int value = std::stoi(text);
  if (value > most) return std::nullopt;
  return value;
}

// "50%" gives 50 as a percentage and "120" gives 120 files. "120%" is over the top, and a lone "%"
// leaves no digits, so both are refused.
DeletionLimit ParseDeletionLimit(const std::string& text) {
  const bool percent = text.ends_with('%');
  const std::optional<int> value =
      Count(percent ? text.substr(0, text.size() - 1) : text, percent ? 100 : 999999999);
  if (!value) {
    throw UsageError("--max-delete vuole un numero di file o una percentuale fino a 100%: " + text);
  }
  return DeletionLimit{*value, percent};
}

// Days as a whole number from 0 to most.
int DaysOf(const std::string& name, const std::string& text, int most) {
  const std::optional<int> days = Count(text, most);
  if (!days) {
    throw UsageError("l'opzione " + name + " vuole un numero di giorni, non \"" + text + "\"");
  }
  return *days;
}

}  // namespace

// Looks at the raw arguments, not at the parsed options, so a batch line with a mistake in it
// still has its end recorded by CommandLineMain.
bool AsksForBatchRun(const std::vector<std::string>& arguments) {
  return Present(arguments, "--batch");
}

bool IsCommandLineCall(const std::vector<std::string>& arguments) {
  return !AreWindowArguments(arguments);
}

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  try {
    // line.notify is filled while parsing goes on, so it keeps its value even when the call throws
    // and line.options stays as constructed.
    line.options = ParseCommandLine(arguments, line.notify);
  } catch (const UsageError& error) {
    line.mistake = error.what();
  }
  return line;
}

bool CommandLine::WantsNotice(bool outputIsTerminal) const {
  // An explicit --notify or --no-notify wins; without either, a notice is wanted when the output
  // is not a terminal.
  return notify.value_or(!outputIsTerminal);
}

Options ParseCommandLine(const std::vector<std::string>& arguments, std::optional<bool>& notify) {
  Options options;
  // Help, then version, are looked for before anything is parsed, so "--batch --bogus -h" shows
  // the help instead of an error.
  if (Present(arguments, "--help", "-h")) {
    options.action = Options::Action::Help;
    return options;
  }
  if (Present(arguments, "--version", "-V")) {
    options.action = Options::Action::Version;
    return options;
  }
  bool batch = false;
  bool status = false;
  bool listDrives = false;
  // This flag and maxDelete record that the option was typed, which the stored number alone cannot
  // tell from its default.
  bool maxAge = false;
  bool maxDelete = false;
  // The first mistake is told of once the whole line is read: a --no-notify after it still
  // counts.
  std::optional<UsageError> mistake;
  // After "--" every argument is an operand, and the program takes none.
  bool operandsOnly = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    // The try sits inside the loop so that one bad argument does not keep the later ones from
    // being read.
    try {
      std::string name = arguments[at];
      if (operandsOnly) throw UsageError("argomento inatteso: " + name);
      if (name == "--") {
        operandsOnly = true;
        continue;
      }
      std::optional<std::string> value;
      // Only names with two dashes are split, and at the first equals sign: "--lists=a=b" gives
      // the name "--lists" and the value "a=b".
      if (const std::size_t equals = name.find('=');
          name.starts_with("--") && equals != std::string::npos) {
        value = name.substr(equals + 1);
        name.resize(equals);
      }
      const auto takeValue = [&]() -> std::string {
        // An empty value as in "--source=" is still a value, so the next argument is not taken in
        // its place.
        if (value) return *value;
        if (at + 1 >= arguments.size()) throw UsageError("l'opzione " + name + " vuole un valore");
        // Moving at forward keeps the loop from reading the value again as an option. The next
        // argument is taken whatever it looks like: "--lists --quiet" names a directory "--quiet".
        return arguments[++at];
      };
      const auto noValue = [&] {
        if (value) throw UsageError("l'opzione " + name + " non vuole un valore");
      };
      if (name == "--batch") {
        noValue();
        batch = true;
      } else if (name == "--batch-status") {
        noValue();
        status = true;
      } else if (name == "--list-drives") {
        noValue();
        listDrives = true;
      } else if (name == "--max-age") {
        options.maxAgeDays = DaysOf(name, takeValue(), 36500);  // a century
        maxAge = true;
      } else if (name == "--notify" || name == "--no-notify") {
        noValue();
        // When both forms are given, the later one counts.
        notify = name == "--notify";
      } else if (name == "--source") {
        options.source = takeValue();
      } else if (name == "--target") {
        options.target = takeValue();
      } else if (name == "--lists") {
        options.listsDir = takeValue();
      } else if (name == "--delete-orphans") {
        noValue();
        options.deleteOrphans = true;
      } else if (name == "--quiet") {
        noValue();
        options.quiet = true;
      } else if (name == "--exclude") {
        // Rules are only collected here; whether they can be used is tested when the batch run
        // adds them to the stored ones.
        options.excludes.push_back(takeValue());
      } else if (name == "--no-excludes") {
        noValue();
        options.noExcludes = true;
      } else if (name == "--versions") {
        options.versionDays = DaysOf(name, takeValue(), 999999);
      } else if (name == "--max-delete") {
        options.maxDelete = ParseDeletionLimit(takeValue());
        // Set after the value has been parsed; a bad value throws first and is reported as the
        // mistake.
        maxDelete = true;
      } else if (name.starts_with("-") && name != "-") {
        // A lone "-" is no option and falls through to the unexpected arguments.
        throw UsageError("opzione sconosciuta: " + name);
      } else {
        throw UsageError("argomento inatteso: " + name);
      }
    } catch (const UsageError& error) {
      if (!mistake) mistake = error;
    }
  }
  // Mistakes in single arguments come before the checks on combinations below, which can therefore
  // rely on a line that was read in full.
  if (mistake) throw *mistake;
  if (listDrives) {
    // Counts arguments, not options, so even a repeated --list-drives is refused.
    if (arguments.size() > 1) throw UsageError("--list-drives non vuole altre opzioni");
    options.action = Options::Action::ListDrives;
    return options;
  }
  if (batch && status) throw UsageError("--batch e --batch-status non vanno insieme");
  if (maxAge && !status) throw UsageError("--max-age vale solo con --batch-status");
  // Options that choose or change a cycle are refused instead of being silently ignored, since a
  // status call runs none. --max-delete needs its flag here because its field holds a value either
  // way.
  if (status && (options.source || options.target || options.listsDir || options.deleteOrphans ||
                 options.versionDays || maxDelete)) {
    throw UsageError("--batch-status non esegue un ciclo: le sue opzioni non valgono qui");
  }
  if (status) {
    options.action = Options::Action::BatchStatus;
    return options;
  }
  if (!batch) throw UsageError("manca --batch: senza finestra il ciclo parte solo con --batch");
  return options;
}

// The age limit is built in from kStaleDays and follows that constant. The 50% limit, the exit
// statuses and the paths are plain text, so a change to any of them in the code must be repeated
// here.
std::string HelpText() {
  return "Uso: trovasco32 [--batch [opzioni] | --batch-status [--max-age GIORNI]]\n"
         "     trovasco32 --list-drives | -h | -V\n"
         "Senza argomenti apre la finestra. Con --batch esegue il ciclo completo senza finestra:\n"
         "legge la sorgente, aggiorna la destinazione, legge la destinazione, cerca gli orfani\n"
         "e, solo con --delete-orphans, li cancella.\n"
         "\n"
         "  --batch            esegue il ciclo completo senza finestra\n"
         "  --source PATH      directory sorgente, come d:\\usr\\ o come directory del sistema\n"
         "                     (predefinita: SrcPath del file di impostazioni)\n"
         "  --target LETTER    lettera del disco di destinazione (predefinita: TrgDrive)\n"
         "  --delete-orphans   cancella gli orfani la cui directory sorgente esiste ancora\n"
         "  --lists DIR        scrive in DIR la lista dei copiati, la lista degli errori e lo\n"
         "                     script di cancellazione degli orfani\n"
         "  --exclude RULE     lascia fuori ciò che la regola nomina, oltre alle regole della\n"
         "                     sezione [Escludi] (ripetibile; \\Temp\\, *.tmp, Thumbs.db)\n"
         "  --no-excludes      senza le regole di esclusione del file di impostazioni\n"
         "  --versions DAYS    tiene per DAYS giorni, in Trovasco32-versioni alla radice del\n"
         "                     disco di destinazione, i file sostituiti o cancellati\n"
         "                     (predefinito: VersioniGiorni; 0 non li tiene)\n"
         "  --max-delete N|P%  non cancella nessun orfano se ne andrebbero cancellati più di N,\n"
         "                     o più del P% delle righe della lista di destinazione\n"
         "                     (predefinito: 50%; 100% toglie il limite)\n"
         "  --quiet            scrive solo gli errori\n"
         "  --notify           se il ciclo non riesce lo dice con un avviso sul desktop\n"
         "  --no-notify        nessun avviso (predefinito: avviso se l'uscita non è un\n"
         "                     terminale, come sotto systemd o cron)\n"
         "\n"
         "  --batch-status     mostra l'esito dell'ultimo ciclo di ogni disco di destinazione;\n"
         "                     stato d'uscita 1 se un ciclo non è riuscito o se l'ultimo\n"
         "                     riuscito ha più di GIORNI giorni\n"
         "  --max-age GIORNI   con --batch-status: dopo quanti giorni l'ultimo ciclo riuscito\n"
         "                     è troppo vecchio (predefinito " +
         std::to_string(platform::kStaleDays) +
         ")\n"
         "  --list-drives      mostra le lettere dei dischi e le directory che rappresentano\n"
         "                     (sezione [Drives] del file di impostazioni, poi i volumi montati)\n"
         "  -h, --help         mostra questo aiuto\n"
         "  -V, --version      mostra la versione\n"
         "\n"
         "Il file di impostazioni TROVASCO32.INI ($XDG_CONFIG_HOME, altrimenti ~/.config) è solo\n"
         "letto. Stato d'uscita: 0 tutto eseguito senza errori, 1 alcuni file non copiati o non\n"
         "cancellati o cancellazione fermata dal limite, 2 errore d'uso o d'impostazione (nulla\n"
         "è stato toccato), 130 interrotto.\n"
         "L'esito di ogni ciclo resta in $XDG_STATE_HOME/trovasco32 (altrimenti\n"
         "~/.local/state/trovasco32).\n";
}

// The first literal is made a std::string so that + joins the parts; two plain C strings cannot be
// added.
std::string VersionText() { return std::string("trovasco32 ") + TROVASCO_VERSION + "\n"; }

}  // namespace batch
