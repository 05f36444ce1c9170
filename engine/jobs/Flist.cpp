#include "engine/jobs/Flist.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/host/job_end.h"
#include "engine/paths/paths.h"
#include "engine/paths/probes.h"
#include "platform/versions/version_names.h"
#include "platform/walking/directory_search.h"
#include "platform/walking/file_entry.h"

namespace engine {

TSearchThread::TSearchThread(std::string root, TextList& list, const JobFrame& frame)
    : FList(list),
      FMask("*.*"),
      FRoot(std::move(root)),
      frame_(frame),
      exclusions_(frame.exclusions != nullptr ? *frame.exclusions : ScanExclusions()),
      walk_(frame_.drives) {
  FList.SetColour(ListColour::Busy);
}

TSearchThread::~TSearchThread() {
  const JobEndActions idle{.nextStep = &frame_.nextStep,
                           .stoppedStep = &frame_.stoppedStep,
                           .lists = {&FList},
                           .statusBar = &frame_.statusBar};
  RunEnd(End{.unit =
                 [this, &idle] {
                   // Only a scan that ran tells what its rules left out.
                   JobEndActions end = idle;
                   end.interrupted = Interrupted();
                   if (!exclusions_.rules.Empty()) {
                     if (exclusions_.onExcluded) exclusions_.onExcluded(excluded_);
                     end.excluded = excluded_;
                   }
                   return RunJobEnd(end);
                 },
             .idleLook = [&idle] { RunIdleLook(idle); }});
}

void TSearchThread::Execute() {
  if (!Queue([this] { frame_.statusBar.SetPanel(0, "in elaborazione"); })) return;
  ListFiles(FRoot);
  ScanSubdirs(FRoot);
  HandOverRows(true);
}

bool TSearchThread::HandOverRows(bool showProgress) {
  if (foundRows_.empty() && !showProgress) return !Terminated();
  return Queue([this, rows = std::exchange(foundRows_, {}), found = found_, showProgress] {
    for (const std::string& row : rows) {
      FList.Add(row);
      frame_.statusBar.SetPanel(1, row);
    }
    if (showProgress) frame_.statusBar.SetProgress(CountToText(found));
  });
}

void TSearchThread::ListFiles(const std::string& dir) {
  platform::DirectorySearch search(walk_, dir + FMask, platform::kFilesMask,
                                   platform::DirectorySearch::Detail::NamesAndKinds);
  platform::FileEntry entry;
  // A stop ends the scan at the next file, also inside one large directory.
  while (!Terminated() && search.Next(entry)) {
    if (cursor_.ExcludesFile(entry.name)) {
      ++excluded_;
      continue;
    }
    ++found_;
    foundRows_.push_back(dir + entry.name);
    const bool due = pace_.Due();
    if ((due || foundRows_.size() >= kRowsPerHandOver) && !HandOverRows(due)) return;
  }
}

void TSearchThread::ScanSubdirs(const std::string& dir) {
  // The names are read and the search closed before descending, so the open searches never grow
  // with the depth of the tree; the order of descent stays the order of the search.
  std::vector<std::string> subdirs;
  {
    platform::DirectorySearch search(walk_, dir + FMask, platform::kDirectoryMask,
                                     platform::DirectorySearch::Detail::NamesAndKinds);
    platform::FileEntry entry;
    while (search.Next(entry)) {
      // The directory mask also yields plain files; a leading full stop covers "." and "..".
      if ((entry.attributes & platform::kDirectory) == 0) continue;
      if (entry.name.starts_with('.')) continue;
      // The versions folder at a drive's root is no part of a mirror, on either side.
      if (platform::IsInVersionsFolder(dir + entry.name)) continue;
      if (cursor_.ExcludesDirectory(entry.name)) {
        ++excluded_;  // and never entered: nothing below it is read
        continue;
      }
      subdirs.push_back(std::move(entry.name));
    }
  }
  for (const std::string& name : subdirs) {
    if (Terminated()) return;
    const std::string sub = dir + name + "\\";
    cursor_.Enter(name);
    ListFiles(sub);
    ScanSubdirs(sub);
    cursor_.Leave();
  }
}

void LeggiSRCClick(const JobControls& controls, const std::string& editSrc,
                   std::string& lastScanRoot) {
  controls.listBoxSRC.Clear();
  controls.listBoxTRG.Clear();
  controls.listBoxCopiati.Clear();
  controls.listBoxDaCancellare.Clear();
  controls.listBoxError.Clear();
  lastScanRoot = editSrc;
  controls.frame.host.Start(
      std::make_unique<TSearchThread>(lastScanRoot, controls.listBoxSRC, controls.frame));
}

void LeggiTRGClick(const JobControls& controls, const std::string& editSrc,
                   const std::string& editTrg, std::string& lastScanRoot) {
  // Without both texts there is no drive letter to take or replace: an empty root finds nothing.
  lastScanRoot = editSrc.empty() || editTrg.empty() ? std::string()
                                                    : PathOnDriveReplacingLetter(editSrc, editTrg);
  controls.listBoxTRG.Clear();
  controls.frame.host.Start(
      std::make_unique<TSearchThread>(lastScanRoot, controls.listBoxTRG, controls.frame));
}

}  // namespace engine
