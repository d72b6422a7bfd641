#include "platform/social/game_services.h"

#include "base/listeners.h"
#include "base/static.h"
#include "engine/runtime/engine.h"

namespace Tarnix::Core {
namespace {

const FrameStep kPollStep{FramePhase::Events, [] {
                            if (const auto standIn = StandInGameServices::Current())
                              standIn->Poll();
                          }};

}  // namespace

IGameServices& GameServicesLocator::Get() {
  if (!*_services) *_services = New<StandInGameServices>();
  return **_services;
}

void GameServicesLocator::Set(Ref<IGameServices> services) {
  *_services = std::move(services);
}

// Reads the slot without filling it, unlike `Get`, so polling creates no service. The result is
// null while another kind is set.
Ref<StandInGameServices> StandInGameServices::Current() {
  return As<StandInGameServices>(*GameServicesLocator::_services);
}

void StandInGameServices::Poll() {
  std::vector<std::function<void()>> due;
  // Emptying the queue first means an answer that asks again is queued for the next poll, not
  // added to the list being walked.
  due.swap(_answers);
  // One that fails keeps none of the others from being answered.
  TellEach(due, [](const std::function<void()>& answer) { answer(); });
}

void StandInGameServices::Authenticate(bool, std::function<void(bool)> completion) {
  ++_authenticateCount;
  Later([completion = std::move(completion)] {
    // Calling an empty `std::function` throws, so a caller may leave the completion out.
    if (completion) completion(false);
  });
}

void StandInGameServices::ReportScore(int64_t, const std::string&,
                                      std::function<void(bool)> completion) {
  Later([completion = std::move(completion)] {
    if (completion) completion(false);
  });
}

void StandInGameServices::ReportProgress(const std::string&, double,
                                         std::function<void(bool)> completion) {
  Later([completion = std::move(completion)] {
    if (completion) completion(false);
  });
}

}  // namespace Tarnix::Core
