/*
 * Shows on screen how often each relay on the lamp's animator layers passes on its state events,
 * and gives triggers to the lamp and to three other demonstrations. On start it registers
 * callbacks with the lamp's adapter; they only raise counters, and the next frame turns the
 * counters into text. The four public trigger methods share no state with the counting. The
 * adapter is looked up once, on start, and the callbacks and the lamp's switch both depend on it.
 */
#include "ui/animation/animator_relays_scene.h"

#include <string>

#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {
namespace {

using Event = AnimatorStateEventBitmask;

constexpr const char* kLayers[] = {"Enter", "Exit", "Update", "IK", "Move", "Any"};
// The first five relays have the same indexes as their events here, so this order, `kEventNames`
// and the `Relay` enum must change together.
constexpr Event kEvents[] = {Event::StateEnter, Event::StateExit, Event::StateUpdate,
                             Event::StateIK, Event::StateMove};
constexpr const char* kEventNames[] = {"entered", "exited", "updates", "IK", "moves"};

/// Which events each layer's relay passes on, by their place in `kEvents`.
bool Relays(int relay, int event) {
  // Relay 2 (`Update`) passes only event 2 (`StateUpdate`), while `Any` passes all five.
  return relay == AnimatorRelaysScene::Any || relay == event;
}

}  // namespace

REGISTER_TYPE(AnimatorRelaysScene);

void AnimatorRelaysScene::Describe(Fields<AnimatorRelaysScene>& fields) {
  fields.Required("lamp", &AnimatorRelaysScene::_lamp);
  fields.Required("counts", &AnimatorRelaysScene::_counts);
  fields.Required("row", &AnimatorRelaysScene::_row);
  fields.Required("sparkler", &AnimatorRelaysScene::_sparkler);
  fields.Required("fader", &AnimatorRelaysScene::_fader);
  fields.Required("badge", &AnimatorRelaysScene::_badge);
  fields.Required("badgeState", &AnimatorRelaysScene::_badgeState);
  fields.Method("Switch", &AnimatorRelaysScene::Switch);
  fields.Method("Again", &AnimatorRelaysScene::Again);
  fields.Method("Sparkle", &AnimatorRelaysScene::Sparkle);
  fields.Method("FadeOrShow", &AnimatorRelaysScene::FadeOrShow);
}

void AnimatorRelaysScene::OnStart() {
  _adapter = _lamp->GetComponent<AnimatorStateMachineAdapter>();
  // Known by the full path: the same two states stand on every layer.
  for (int relay = 0; relay < kRelayCount; ++relay) {
    for (int event = 0; event < 5; ++event) {
      if (!Relays(relay, event)) continue;
      // Both states feed one counter. Five relays with one event each and `Any` with five make ten
      // pairs, so twenty callbacks are added.
      for (const char* state : {"Off", "On"}) {
        _adapter->AddAnimatorStateCallback(
            Format("{0}.{1}", kLayers[relay], state), kEvents[event],
            Bind(this, [this, relay, event] { Count(static_cast<Relay>(relay), event); }),
            HashType::FullPath);
      }
    }
  }
  ShowCounts();
}

void AnimatorRelaysScene::OnDestroy() {
  // The adapter is empty if `OnStart` never ran. This clears every callback on it, including those
  // added by others.
  if (_adapter) _adapter->RemoveAllAnimatorStateEventCallbacks();
}

void AnimatorRelaysScene::OnFrame() {
  ShowCounts();
  _badgeState->SetText(_badge->IsActiveSelf() ? "Its group is shown" : "At 0 its group is hidden");
}

void AnimatorRelaysScene::Count(Relay relay, int event) {
  ++_heard[relay][event];
}

void AnimatorRelaysScene::ShowCounts() {
  std::string text;
  for (int relay = 0; relay < kRelayCount; ++relay) {
    std::string line = Format("{0} relay:", kLayers[relay]);
    for (int event = 0; event < 5; ++event) {
      if (!Relays(relay, event)) continue;
      // The relay of every kind runs to two lines: the once-a-state events, then the per-frame
      // ones.
      if (relay == Any && event == 2) line += "\n";
      // Each piece brings its own leading space, so the second line of `Any` starts with one.
      line += Format(" {0} {1}", kEventNames[event], _heard[relay][event]);
    }
    text += (text.empty() ? "" : "\n") + line;
  }
  _counts->SetText(text);
}

void AnimatorRelaysScene::Switch() {
  _adapter->SetTrigger("Switch");
}

void AnimatorRelaysScene::Again() {
  for (SceneObject* item : _row->Children()) {
    // All the items get the trigger in the same call; children without an animator are passed
    // over.
    if (const auto animator = item->GetComponent<Animator>()) animator->SetTrigger("Restart");
  }
}

void AnimatorRelaysScene::Sparkle() {
  _sparkler->SetTrigger("Sparkle");
}

void AnimatorRelaysScene::FadeOrShow() {
  // The flag holds which trigger was sent last, not what the animator shows: the first call sends
  // "Fade", the second "Show".
  _fader->SetTrigger(_badgeFading ? "Show" : "Fade");
  _badgeFading = !_badgeFading;
}

}  // namespace Tarnix::UI
