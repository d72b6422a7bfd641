#include "platform/diagnostics/tracking_helper.h"

#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "core/text/string_utils.h"
#include "engine/net/http.h"

namespace Tarnix::Tracking {
namespace {

using Core::CoroutineHelper;

/// Cancels the request if the routine is stopped before the answer came, so that a disposed
/// helper leaves nothing under way.
struct AbortUnlessDone {
  Ref<HttpTransfer> request;
  ~AbortUnlessDone() { request->Abort(); }
};

Routine Ping(std::string url) {
  const AbortUnlessDone held{
      Http::Send({.url = std::move(url),
                  .method = HttpMethod::Post,
                  .headers = {{"Content-Type", "application/x-www-form-urlencoded"}}})};
  while (!held.request->IsDone()) co_await NextFrame();
}

Routine WaitFrames(int count) {
  for (int frame = 0; frame < count; ++frame) co_await NextFrame();
}

}  // namespace

void TrackingHelper::SendTracking(const std::string& url, Delegate<void()> postTrackingAction) {
  // Only what is still under way need be stopped at the disposal: the ended ones go.
  std::erase_if(_routines, [](const auto& routine) { return !routine || !routine->IsRunning(); });
  // The address comes from the server's data, and a ping is only ever a web request: one of another
  // kind (a file, a local service, an app's own scheme) is not sent, and the follow-up still runs.
  if (Core::StringExtensions::CheckValidURL(url)) {
    _routines.push_back(CoroutineHelper::StartCoroutine(Ping(url)));
  } else {
    Log::Warning("Not pinging \"{0}\": it is no web address.", url);
  }

  if (!postTrackingAction) return;
  const auto followUp = Closure([postTrackingAction](bool stopped) {
    if (!stopped) postTrackingAction();
  });
  _routines.push_back(
      CoroutineHelper::StartCoroutine(WaitFrames(kPostTrackingActionFrameDelay), followUp));
}

void TrackingHelper::Dispose() {
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_routines);
  ManagedSingleton::Dispose();
}

}  // namespace Tarnix::Tracking
