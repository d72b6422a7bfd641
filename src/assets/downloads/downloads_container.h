#pragma once

#include <deque>
#include <string>

#include "assets/forward.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {
class DownloadManager;
}  // namespace Tarnix::Core

namespace Tarnix::Core::AssetManagement {

/// One queue of the download manager: first in, first out, with a limit on how many run at once.
class DownloadsContainer final : public Object {
 public:
  /// Both are raised for every queue.
  static QzEvent<Download&>& DownloadStarted();
  static QzEvent<Download&>& DownloadFinished();

  DownloadsContainer(DownloadManager& manager, int maxActiveDownloads);

  /// Returns the download that is queued or running for that address, which may be an earlier one.
  Ref<Download> QueueDownload(const Ref<Download>& download);
  /// Returns whether it started any.
  bool StartNextDownload();
  void Cleanup();

 private:
  Routine Transfer(Ref<Download> download);

  static inline Static<QzEvent<Download&>> _downloadStarted;
  static inline Static<QzEvent<Download&>> _downloadFinished;

  Weak<DownloadManager> _manager;
  size_t _maxActiveDownloads;
  std::deque<Ref<Download>> _pendingDownloads;
  OrderedSet<Ref<Download>> _activeDownloads;
  OrderedMap<std::string, Ref<Download>> _downloads;
};

}  // namespace Tarnix::Core::AssetManagement
