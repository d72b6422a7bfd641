/*
 * Plays sounds at moments that content chooses. On waking, a trigger plays at once or hooks its
 * moment, such as a click, a view's showing, a named event or a renderer's visibility; others
 * expose a method that a message or a clip's event calls by name, or are state behaviours that the
 * animator calls. Most then go through the helpers at the top, which prefer an action to a file
 * and do nothing when both are empty. Music and clicks that duck it call the audio controller
 * themselves.
 */
#include "ui/audio/audio_triggers.h"

#include "core/scene/game_object_extensions.h"
#include "engine/graphics/renderer.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "input/audio/audio_controller.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Core {
namespace {

using namespace ComponentExtensions;

// The action wins when both are given. Callers that have only one kind of name pass an empty
// string for the other.
void PlaySound(const std::string& action, const std::string& file) {
  if (!action.empty()) return AudioController::Instance()->PlaySFXForAction(action);
  if (!file.empty()) AudioController::Instance()->PlaySFX(file);
}

// Chooses between action and file as `PlaySound` does, but lets the controller hold back repeats
// within `period` frames.
void PlayNoOverlap(const std::string& action, const std::string& file, int period) {
  if (!action.empty())
    return AudioController::Instance()->PlaySFXNoOverlapForAction(action, period);
  if (!file.empty()) AudioController::Instance()->PlaySFXNoOverlap(file, period);
}

void PlayForState(const std::string& action, const std::string& file, int period) {
  // Only 0 itself allows overlaps. Any other period, a negative one included, goes to the calls
  // that prevent them.
  if (period == 0) return PlaySound(action, file);
  PlayNoOverlap(action, file, period);
}

/// Picks a channel of the event bus.
class ChannelName final : public Events::IEvent {
 public:
  explicit ChannelName(std::string name) : _name(std::move(name)) {}

  // The name comes from content at run time, so a channel needs no event class of its own. A
  // broadcaster has to give the same identifier to be heard.
  std::string GetEventIdentifier() const override { return _name; }

 private:
  std::string _name;
};

}  // namespace

// `AudioTrigger` is not in this list: it serves only as a base for the others.
REGISTER_TYPE(AudioButtonClick);
REGISTER_TYPE(MusicButtonClick);
REGISTER_TYPE(AudioOnAwake);
REGISTER_TYPE(AudioOnAwakeNoOverlap);
REGISTER_TYPE(AudioOnShow);
REGISTER_TYPE(AudioCustomListener);
REGISTER_TYPE(AudioOnObjectTapEnded);
REGISTER_TYPE(AudioOnCollisionEnter);
REGISTER_TYPE(AudioOnCollisionEnter2D);
REGISTER_TYPE(AudioOnTriggerEnter);
REGISTER_TYPE(AudioOnTriggerEnter2D);
REGISTER_TYPE(AudioToggleClick);
REGISTER_TYPE(AudioOnVisibility);
REGISTER_TYPE(AudioOnAnimationEvent);
REGISTER_TYPE(AudioPlaySFXOnStateChange);
REGISTER_TYPE(AudioPlaySFXStateMachineBehavior);

void AudioTrigger::Describe(Fields<AudioTrigger>& fields) {
  // Both fields are optional, so a trigger that has neither loads and simply plays nothing.
  fields.Optional("file", &AudioTrigger::AudioFilename);
  fields.Optional("action", &AudioTrigger::ActionForAudio);
}

void AudioTrigger::Play() {
  PlaySound(ActionForAudio, AudioFilename);
}

void AudioButtonClick::Describe(Fields<AudioButtonClick>& fields) {
  fields.Optional("file", &AudioButtonClick::_audioFileName);
  fields.Optional("action", &AudioButtonClick::_actionForAudio);
  fields.Optional("duckMusicTo", &AudioButtonClick::_duckMusicTo);
}

void AudioButtonClick::OnWake() {
  // The button has to be on the same object, since it is asked for as a required component.
  _clicks = GetRequiredComponent<Button>(*this)->onClick.Subscribe(
      Bind(this, &AudioButtonClick::OnClick));
}

void AudioButtonClick::OnClick() {
  // At 1, the default, the music keeps its volume and the ordinary path will do. With 0.3 the
  // calls below are used instead, and they pass the 0.3 on as the level for the music.
  if (_duckMusicTo >= 1) return PlaySound(_actionForAudio, _audioFileName);
  const Ref<AudioController> audio = AudioController::Instance();
  if (!_actionForAudio.empty()) return audio->PlaySFXForAction(_actionForAudio, 1, _duckMusicTo);
  audio->PlaySFX(_audioFileName, 1, 0, false, _duckMusicTo);
}

void MusicButtonClick::Describe(Fields<MusicButtonClick>& fields) {
  // Required, unlike the files of the other triggers, because there is no action that could take
  // its place.
  fields.Required("file", &MusicButtonClick::MusicFilename);
  fields.Optional("crossfade", &MusicButtonClick::crossfade);
}

void MusicButtonClick::OnWake() {
  _clicks = GetRequiredComponent<Button>(*this)->onClick.Subscribe(
      Bind(this, &MusicButtonClick::OnClick));
}

void MusicButtonClick::OnClick() {
  AudioController::Instance()->PlayBGMusic(MusicFilename, false, true, false, 0, crossfade);
}

void AudioOnAwakeNoOverlap::Describe(Fields<AudioOnAwakeNoOverlap>& fields) {
  // Brings in the base's `file` and `action`, so only the period has to be added here.
  fields.Inherit<AudioTrigger>();
  fields.Optional("period", &AudioOnAwakeNoOverlap::period);
}

void AudioOnAwakeNoOverlap::OnWake() {
  // Goes straight to the helper without overlaps, so a period of 0 has no special meaning here, as
  // it has for the state behaviours.
  PlayNoOverlap(ActionForAudio, AudioFilename, period);
}

// Its own object's helper, or, on a part of a view that has none, the view's, whose showing is the
// one it means: a helper added there would never show, and the sound would never play.
void AudioOnShow::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void AudioOnShow::OnDestroy() {
  // The helper may be that of a view further up, which can outlive this object, so the
  // subscription is given up here.
  _viewEvents.Reset();
}

void AudioCustomListener::Describe(Fields<AudioCustomListener>& fields) {
  fields.Optional("eventName", &AudioCustomListener::EventName);
  fields.Optional("file", &AudioCustomListener::AudioFilename);
  fields.Optional("action", &AudioCustomListener::ActionForAudio);
}

// The event itself is not looked at: whatever arrives on the channel plays the same sound.
void AudioCustomListener::OnEventReceived(const Events::IEvent&) {
  PlaySound(ActionForAudio, AudioFilename);
}

void AudioCustomListener::OnWake() {
  // Returns before attaching, so nothing ever listens on a channel without a name.
  if (EventName.empty()) return Destroy(*this);
  AttachToEvents();
}

void AudioCustomListener::AttachToEvents() {
  Listen(ChannelName(EventName), this);
}

void AudioOnObjectTapEnded::Describe(Fields<AudioOnObjectTapEnded>& fields) {
  fields.Inherit<AudioTrigger>();
  // Binds the message's name to the inherited `Play`. That method is protected, so it must be
  // named through the derived class; `&AudioTrigger::Play` would not compile here. The four
  // triggers below do the same.
  fields.Method("OnObjectTapEnded", &AudioOnObjectTapEnded::Play);
}

void AudioOnCollisionEnter::Describe(Fields<AudioOnCollisionEnter>& fields) {
  fields.Inherit<AudioTrigger>();
  fields.Method("OnCollisionEnter", &AudioOnCollisionEnter::Play);
}

void AudioOnCollisionEnter2D::Describe(Fields<AudioOnCollisionEnter2D>& fields) {
  fields.Inherit<AudioTrigger>();
  fields.Method("OnCollisionEnter2D", &AudioOnCollisionEnter2D::Play);
}

void AudioOnTriggerEnter::Describe(Fields<AudioOnTriggerEnter>& fields) {
  fields.Inherit<AudioTrigger>();
  // This entry answers a message sent by name. A body that the engine itself finds comes through
  // the virtual `OnTriggerEnter` instead, and both end in `Play`.
  fields.Method("OnTriggerEnter", &AudioOnTriggerEnter::Play);
}

void AudioOnTriggerEnter2D::Describe(Fields<AudioOnTriggerEnter2D>& fields) {
  fields.Inherit<AudioTrigger>();
  fields.Method("OnTriggerEnter2D", &AudioOnTriggerEnter2D::Play);
}

void AudioToggleClick::Describe(Fields<AudioToggleClick>& fields) {
  fields.Optional("onFile", &AudioToggleClick::_toggleOnSFX);
  fields.Optional("onAction", &AudioToggleClick::_toggleOnAudioAction);
  fields.Optional("offFile", &AudioToggleClick::_toggleOffSFX);
  fields.Optional("offAction", &AudioToggleClick::_toggleOffAudioAction);
}

void AudioToggleClick::OnWake() {
  // Kept for the handler, which has to ask the toggle who flipped it.
  _toggle = GetRequiredComponent<Toggle>(*this);
  _changes = _toggle->onValueChanged.Subscribe(Bind(this, &AudioToggleClick::OnValueChanged));
}

void AudioToggleClick::OnValueChanged(bool isOn) {
  // A value set by code raises the same event, so without this test a screen that sets up its
  // toggles would sound.
  if (!UI::ToggleExtensions::WasTouched(*_toggle)) return;
  if (isOn) return PlaySound(_toggleOnAudioAction, _toggleOnSFX);
  PlaySound(_toggleOffAudioAction, _toggleOffSFX);
}

void AudioOnVisibility::Describe(Fields<AudioOnVisibility>& fields) {
  fields.Optional("whenVisible", &AudioOnVisibility::AudioFilenameWhenVisible);
  fields.Optional("whenInvisible", &AudioOnVisibility::AudioFilenameWhenInvisible);
}

// The renderer tells it, where a look of its own each frame stopped with its object: put away in
// view and brought back, the object went out of sight and came back unheard.
void AudioOnVisibility::OnWake() {
  const Ref<Renderer> renderer = GetComponent<Renderer>();
  // A renderer is optional here: without one the component stays silent.
  if (!renderer) return;
  // The file name is read when the sound is due, not now, so one that is set after waking still
  // counts.
  _visibility += renderer->OnBecameVisible().Subscribe(
      Bind(this, [this] { PlaySound({}, AudioFilenameWhenVisible); }));
  _visibility += renderer->OnBecameInvisible().Subscribe(
      Bind(this, [this] { PlaySound({}, AudioFilenameWhenInvisible); }));
}

void AudioOnAnimationEvent::Describe(Fields<AudioOnAnimationEvent>& fields) {
  // A clip's event finds these methods by name and supplies the string, so renaming a key breaks
  // the clips that use it.
  fields.Method("PlaySFX", &AudioOnAnimationEvent::PlaySFX);
  fields.Method("PlaySFXForAction", &AudioOnAnimationEvent::PlaySFXForAction);
}

void AudioOnAnimationEvent::PlaySFX(const std::string& audioFileName) {
  PlaySound({}, audioFileName);
}

void AudioOnAnimationEvent::PlaySFXForAction(const std::string& action) {
  PlaySound(action, {});
}

void AudioPlaySFXOnStateChange::Describe(Fields<AudioPlaySFXOnStateChange>& fields) {
  using Self = AudioPlaySFXOnStateChange;
  fields.Optional("enterStateClipName", &Self::enterStateClipName);
  fields.Optional("exitStateClipName", &Self::exitStateClipName);
  fields.Optional("enterStateClipAction", &Self::enterStateClipAction);
  fields.Optional("exitStateClipAction", &Self::exitStateClipAction);
  fields.Optional("enterStateClipNoOverlapPeriod", &Self::enterStateClipNoOverlapPeriod);
  fields.Optional("exitStateClipNoOverlapPeriod", &Self::exitStateClipNoOverlapPeriod);
}

void AudioPlaySFXOnStateChange::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
  // With no action, the file `chime` and a period of 12, this becomes `PlaySFXNoOverlap("chime",
  // 12)`; with a period of 0 it is a plain `PlaySFX("chime")`.
  PlayForState(enterStateClipAction, enterStateClipName, enterStateClipNoOverlapPeriod);
}

void AudioPlaySFXOnStateChange::OnStateExit(Animator&, const AnimatorStateInfo&, int) {
  PlayForState(exitStateClipAction, exitStateClipName, exitStateClipNoOverlapPeriod);
}

void AudioPlaySFXStateMachineBehavior::Describe(Fields<AudioPlaySFXStateMachineBehavior>& fields) {
  fields.Optional("clipName", &AudioPlaySFXStateMachineBehavior::clipName);
  fields.Optional("action", &AudioPlaySFXStateMachineBehavior::ActionForAudio);
}

void AudioPlaySFXStateMachineBehavior::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
  // After the first exit `clipName` is empty and `PlaySound` does nothing, which is what keeps
  // later entries silent without a flag.
  PlaySound({}, clipName);
}

}  // namespace Tarnix::Core
