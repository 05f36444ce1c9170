/*
 * Renders a run's lists as text and writes them as separate files into one directory, with a
 * common name prefix taken from the run's start time. All texts are built before the first file is
 * written, and a file that fails adds a message to the result without keeping the later ones from
 * being tried.
 */
#include "batch/run_lists.h"

#include <ctime>
#include <string_view>

#include "batch/list_file.h"
#include "export/deletion_script.h"
#include "export/list_text.h"
#include "platform/system/script_text.h"

namespace batch {

namespace {

// The returned reader holds list by reference, so the list must outlive it.
exporting::RowReader Reader(const engine::TextList& list) {
  return [&list](int index) { return std::string_view(list.Row(index)); };
}

}  // namespace

std::vector<std::string> WriteRunLists(const std::string& directory, std::time_t started,
                                       const RunLists& lists) {
  // Only the run's main thread turns the clock into local time here.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  const std::tm* parts = std::localtime(&started);
  // A time that cannot be converted gives zeroed parts, so the prefix becomes
  // "trovasco32-19000100-000000-" and the lists are still written.
  const std::tm local = parts != nullptr ? *parts : std::tm{};
  // The prefix takes 27 characters and its terminator for a four-digit year.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "trovasco32-%Y%m%d-%H%M%S-", &local);

  const std::string copied = exporting::BuildListText(lists.copied.Count(), Reader(lists.copied));
  const std::string script = platform::ScriptText(
      exporting::BuildDeletionScript(lists.orphans.Count(), Reader(lists.orphans)),
      exporting::kLeftOutLine);

  const auto rowsText = [](const std::vector<std::string>& rows) {
    return exporting::BuildListText(static_cast<int>(rows.size()),
                                    [&](int index) { return std::string_view(rows[index]); });
  };
  const std::string errors = rowsText(lists.errors);
  const std::string versioned = lists.versioned ? rowsText(*lists.versioned) : std::string();
  const std::string moved = lists.moved ? rowsText(*lists.moved) : std::string();

  std::vector<std::string> failures;
  // The entries point at the strings above, which must stay alive until the loop ends.
  std::vector<std::pair<const char*, const std::string*>> files = {
      {"copiati.txt", &copied}, {"errori.txt", &errors}, {"cancella-orfani.bat", &script}};
  // The pointer decides, not the row count: a list that is present but has no rows still gets its
  // file.
  if (lists.versioned) files.emplace_back("versioni.txt", &versioned);
  if (lists.moved) files.emplace_back("spostati.txt", &moved);
  for (const auto& [suffix, content] : files) {
    const std::string name = stamp + std::string(suffix);
    const std::string failure = WriteListFile(directory, name, *content);
    if (!failure.empty()) failures.push_back(directory + "/" + name + ": " + failure);
  }
  return failures;
}

}  // namespace batch
