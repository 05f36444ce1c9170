#include "engine/update/listed_absence.h"

#include <algorithm>
#include <utility>

#include "engine/paths/paths.h"
#include "platform/walking/directory_names.h"

namespace engine {
namespace {

// A file system may match names without regard to case (a share of a Windows server): a name
// is taken as listed when it matches so, letter case of plain ASCII aside.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Whose case such a file system may match in ways beyond plain ASCII: left to its own look.
bool BeyondAscii(std::string_view name) {
  return std::any_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::shared_ptr<ListedAbsence::Listing> ListedAbsence::ListingOf(const std::string& directory) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<Listing>& listing = listings_[directory];
  if (!listing) {
    listing = std::make_shared<Listing>();
    order_.push_back(directory);
    if (order_.size() > kKept) {
      listings_.erase(order_.front());
      order_.pop_front();
    }
  }
  return listing;
}

bool ListedAbsence::Lacks(platform::PathWalk& walk, std::string_view path) {
  std::string name;
  platform::Presence why = platform::Presence::Unknown;
  const platform::PathWalk::Level* level = walk.Parent(path, name, why);
  if (!level || BeyondAscii(name)) return false;
  const std::shared_ptr<Listing> listing = ListingOf(DirOfPath(path));
  std::call_once(listing->read, [&] {
    std::optional<std::vector<std::string>> names = platform::NativeNamesIn(*level);
    if (!names) return;
    std::unordered_set<std::string> folded;
    for (const std::string& listed : *names) folded.insert(Folded(listed));
    listing->names = std::move(folded);
  });
  return listing->names && !listing->names->contains(Folded(name));
}

}  // namespace engine
