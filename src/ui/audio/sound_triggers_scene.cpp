/*
 * Drives a gallery in which each card shows whether its trigger is heard. The button methods only
 * set something off: they make copies, start a timer, flip an object, broadcast or set an animator
 * trigger. Each frame then looks through the controller's audio nodes for every card and moves the
 * ball and the falling body. The look comes before the movement, so a sound that a movement causes
 * is counted in the next frame at the earliest.
 */
#include "ui/audio/sound_triggers_scene.h"

#include <algorithm>
#include <utility>

#include "base/format.h"
#include "base/strings.h"
#include "core/events/event_manager.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"
#include "input/audio/audio_controller.h"
#include "input/audio/audio_node.h"

namespace Tarnix::Core {
namespace {

constexpr float kRollSeconds = 0.5f;
constexpr float kRollBackSeconds = 0.4f;
constexpr float kDropSeconds = 0.8f;
constexpr float kRollLength = 1.05f;
constexpr float kDropLength = 0.8f;
/// The most copies that one press wakes.
constexpr int kMostSpawned = 10;

/// A channel of the event bus, by its name.
class Named final : public Events::IEvent {
 public:
  explicit Named(std::string name) : _name(std::move(name)) {}
  std::string GetEventIdentifier() const override { return _name; }

 private:
  std::string _name;
};

void SetCaption(const Ref<SceneObject>& card, const std::string& text) {
  // A card without a caption, or a caption without a text block, is passed over.
  const Ref<SceneObject> caption = card ? card->FindChild("Heard") : nullptr;
  if (const Ref<TextBlock> block = caption ? caption->GetComponent<TextBlock>() : nullptr)
    block->SetText(text);
}

}  // namespace

REGISTER_TYPE(SoundTriggersScene);

void SoundTriggersScene::Describe(Fields<SoundTriggersScene>& fields) {
  using Self = SoundTriggersScene;
  fields.Required("cards", &Self::_cards);
  fields.Required("files", &Self::_files);
  fields.Required("awakeTemplate", &Self::_awakeTemplate);
  fields.Required("noOverlapTemplate", &Self::_noOverlapTemplate);
  fields.Required("roller", &Self::_roller);
  fields.Required("wall", &Self::_wall);
  fields.Required("dropper", &Self::_dropper);
  fields.Required("lantern", &Self::_lantern);
  fields.Required("box", &Self::_box);
  fields.Optional("eventName", &Self::_eventName);
  fields.Method("WakeOne", &Self::WakeOne);
  fields.Method("WakeFive", &Self::WakeFive);
  fields.Method("Roll", &Self::Roll);
  fields.Method("Drop", &Self::Drop);
  fields.Method("ToggleLantern", &Self::ToggleLantern);
  fields.Method("Broadcast", &Self::Broadcast);
  fields.Method("OpenBox", &Self::OpenBox);
}

void SoundTriggersScene::OnFrame() {
  // Must come before the loop, which indexes `_heard` by card. While the number of cards stays the
  // same, the counts are kept.
  _heard.resize(_cards.size());
  for (int card = 0; card < std::ssize(_cards); ++card) Listen(card);

  const float delta = Time::Delta();
  if (_rolling >= 0) {
    // Kept to find the one frame that crosses the moment of contact: a step from 0.49 to 0.51
    // seconds tells the wall, and the next one, which starts at 0.51, does not.
    const float before = _rolling;
    _rolling += delta;
    const float out = std::min(_rolling / kRollSeconds, 1.0f);
    // Stays 0 until the ball has arrived, then grows to 1. At 0.7 seconds `out` is 1 and `back` is
    // 0.5, so the ball is 0.525 from its start, half of the way.
    const float back = std::clamp((_rolling - kRollSeconds) / kRollBackSeconds, 0.0f, 1.0f);
    _roller->SetPosition(_rollFrom + Vector3(kRollLength * (out - back), 0, 0));
    // The engine finds no collisions: what moves the ball tells the wall it was met.
    if (before < kRollSeconds && _rolling >= kRollSeconds) _wall->SendMessage("OnCollisionEnter");
    // By now `out` and `back` are both 1, so the ball was just put exactly where it started.
    if (back >= 1) _rolling = -1;
  }
  if (_dropping >= 0) {
    _dropping += delta;
    // The cap keeps a long frame from carrying the body below the end of its fall.
    const float done = std::min(_dropping / kDropSeconds, 1.0f);
    _dropper->SetPosition(_dropFrom - Vector3(0, kDropLength * done, 0));
    // Back above in one step, which passes through nothing.
    if (done >= 1) {
      _dropper->SetPosition(_dropFrom);
      _dropping = -1;
    }
  }
}

void SoundTriggersScene::Listen(int card) {
  // A card that has no entry in `_files` is left alone, its lamp and caption included.
  if (card >= std::ssize(_files)) return;
  const std::vector<std::string> files = Split(_files[card], ',');
  std::vector<Ref<Object>> playing;
  for (const Ref<AudioNode>& node :
       AudioController::Instance()->Owner().GetComponentsInChildren<AudioNode>()) {
    if (node->IsFinished() || std::ranges::find(files, node->FileName()) == files.end()) continue;
    playing.push_back(node);
  }
  Heard& heard = _heard[card];
  for (const Ref<Object>& node : playing) {
    // Only a node that was not there at the last look counts. If A was playing and now A and B
    // are, the count rises by one, however many frames A goes on.
    if (std::ranges::find(heard.playing, node) == heard.playing.end()) ++heard.times;
  }
  // Has to follow the count, which needs the old list. The local list is moved from here, so the
  // lamp below reads `heard.playing`.
  heard.playing = std::move(playing);

  const Ref<SceneObject> lamp = _cards[card] ? _cards[card]->FindChild("Lamp") : nullptr;
  if (lamp) lamp->SetActive(!heard.playing.empty());
  SetCaption(_cards[card], heard.times == 0   ? std::string("Not heard yet")
                           : heard.times == 1 ? std::string("Heard once")
                                              : Format("Heard {0} times", heard.times));
}

void SoundTriggersScene::Spawn(const Ref<SceneObject>& waker, int copies,
                               std::vector<Ref<SceneObject>>& made) {
  // Empties the list before the old copies go, so that it ends up holding the new ones only.
  for (const Ref<SceneObject>& old : std::exchange(made, {})) {
    if (old) Destroy(*old);
  }
  for (int i = 0; i < std::min(copies, kMostSpawned); ++i) {
    const Ref<SceneObject> copy = Tarnix::Instantiate(*waker, waker->Parent());
    // Spreads the copies evenly about the waker, 0.3 apart: five stand at -0.6, -0.3, 0, 0.3 and
    // 0.6, and a single one stands on the waker's own spot.
    copy->SetLocalPosition(waker->LocalPosition() +
                           Vector3(0.3f * (static_cast<float>(i) - (copies - 1) / 2.0f), 0, 0));
    // Comes after the placing, so the copy of an inactive waker wakes only once it is in position.
    copy->SetActive(true);
    made.push_back(copy);
  }
}

void SoundTriggersScene::WakeOne() {
  Spawn(_awakeTemplate, 1, _awoken);
}

void SoundTriggersScene::WakeFive() {
  Spawn(_noOverlapTemplate, 5, _quietlyAwoken);
}

void SoundTriggersScene::Roll() {
  // A press during a roll is ignored. Otherwise the start would be taken from the middle of the
  // way, and the ball would come to rest there.
  if (_rolling >= 0) return;
  _rollFrom = _roller->Position();
  _rolling = 0;
}

void SoundTriggersScene::Drop() {
  if (_dropping >= 0) return;
  _dropFrom = _dropper->Position();
  _dropping = 0;
}

void SoundTriggersScene::ToggleLantern() {
  _lantern->SetActive(!_lantern->IsActiveSelf());
}

void SoundTriggersScene::Broadcast() {
  // Reaches the listeners whose own event name equals this one, as the bus goes by the identifier.
  Events::EventManager::BroadcastEvent(Named(_eventName));
}

void SoundTriggersScene::OpenBox() {
  // Only moves the animator's graph on; a sound comes from behaviours on its states.
  _box->SetTrigger("Open");
}

}  // namespace Tarnix::Core
