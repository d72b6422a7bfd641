/*
 * Keeps one entry for each image with all that its load was asked with, so that a stopped load can
 * start afresh from the entry alone.
 */
#include "assets/sprites/picture_loads.h"

#include <algorithm>
#include <utility>

namespace Tarnix::Core {

void PictureLoads::Load(const Ref<Image>& image, const std::string& name,
                        bool shouldAddLoadingSpinner, bool shouldCache,
                        SpriteBehaviourExtensions::Callback callback) {
  if (!image) return;
  auto entry = std::find_if(_entries.begin(), _entries.end(),
                            [&](const Entry& each) { return each.image == image; });
  if (entry == _entries.end()) {
    entry = _entries.insert(_entries.end(), Entry{.image = image});
  } else if (const auto running = std::exchange(entry->load, nullptr)) {
    running->Stop();
  }
  entry->name = name;
  entry->spinner = shouldAddLoadingSpinner;
  entry->cache = shouldCache;
  entry->callback = std::move(callback);
  Start(*entry);
}

void PictureLoads::PutAway() {
  for (Entry& entry : _entries) {
    // Emptying the handle makes a second call skip the entry, so `stopped` keeps what the first
    // one found.
    const auto load = std::exchange(entry.load, nullptr);
    if (!load) continue;
    // Asked before `Stop`, while it still tells whether the load was on its way.
    entry.stopped = load->IsRunning();
    load->Stop();
  }
}

void PictureLoads::BringBack() {
  for (Entry& entry : _entries)
    if (entry.stopped) Start(entry);
}

void PictureLoads::Stop() {
  // The list is emptied first, so a later `BringBack` starts nothing.
  for (const Entry& entry : std::exchange(_entries, {}))
    if (entry.load) entry.load->Stop();
}

void PictureLoads::Start(Entry& entry) {
  entry.stopped = false;
  // The callback is passed without a move, since the entry may start again.
  entry.load = SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      entry.image, entry.name, entry.callback, entry.spinner, entry.cache);
}

}  // namespace Tarnix::Core
