#pragma once

#include <string>

#include "base/subscription.h"
#include "core/events/event_manager.h"
#include "engine/animation/state_behaviour.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

// Components and state behaviours with which content plays a sound at some moment, without code.

namespace Tarnix::Core {

/// Base of those that have one sound: the `action` if it is given, or else the `file`. The
/// triggers differ only in the moment that plays it, so each keeps its pair here.
class AudioTrigger : public Behaviour {
 public:
  static void Describe(Fields<AudioTrigger>& fields);

  std::string AudioFilename;
  std::string ActionForAudio;

 protected:
  void Play();
};

/// Plays when the button on its object is clicked. A `duckMusicTo` below 1 lowers the music to
/// that volume while the sound plays, for a fanfare that must be heard over it.
class AudioButtonClick final : public Behaviour {
 public:
  static void Describe(Fields<AudioButtonClick>& fields);

  void OnWake() override;

  /// The file that a click plays when no action is given.
  const std::string& AudioFileName() const { return _audioFileName; }
  void SetAudioFileName(std::string file) { _audioFileName = std::move(file); }
  /// The action whose sound a click plays, when it is given.
  const std::string& ActionForAudio() const { return _actionForAudio; }
  void SetActionForAudio(std::string action) { _actionForAudio = std::move(action); }

 private:
  void OnClick();

  std::string _audioFileName;
  std::string _actionForAudio;
  float _duckMusicTo = 1;
  Subscription _clicks;
};

/// Makes its file the music when the button on its object is clicked, fading over from what
/// played for `crossfade` seconds. The track that already plays goes on.
class MusicButtonClick final : public Behaviour {
 public:
  static void Describe(Fields<MusicButtonClick>& fields);

  void OnWake() override;

  std::string MusicFilename;
  float crossfade = 1;

 private:
  void OnClick();

  Subscription _clicks;
};

class AudioOnAwake final : public AudioTrigger {
 public:
  void OnWake() override { Play(); }
};

/// Of many that wake within `period` frames, only the first is heard.
class AudioOnAwakeNoOverlap final : public AudioTrigger {
 public:
  static void Describe(Fields<AudioOnAwakeNoOverlap>& fields);

  void OnWake() override;

  int period = 10;
};

/// Plays when the view on its object begins to show.
class AudioOnShow final : public AudioTrigger, public UI::IViewShowBeginSubscriber {
 public:
  void OnViewShowBegin(SceneObject&) override { Play(); }
  void OnWake() override;
  void OnDestroy() override;

 private:
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Subscription _viewEvents;
};

/// Plays when an event of that name is broadcast. Without a name it removes itself. Its name comes
/// before its sound, so it keeps its own pair rather than the other triggers' base.
class AudioCustomListener final : public Behaviour, public Events::IEventListener<> {
 public:
  static void Describe(Fields<AudioCustomListener>& fields);

  void AttachToEvents() override;
  void OnEventReceived(const Events::IEvent&) override;
  void OnWake() override;

  std::string EventName;
  std::string AudioFilename;
  std::string ActionForAudio;
};

// Each of these five plays when its object is sent the message that it is named after. The engine
// simulates no collisions, flat contacts or flat triggers: whatever moves the object reports them.
// It does find its triggers, and tells a trigger's behaviours itself, with no message.

class AudioOnObjectTapEnded final : public AudioTrigger {
 public:
  static void Describe(Fields<AudioOnObjectTapEnded>& fields);
};

class AudioOnCollisionEnter final : public AudioTrigger {
 public:
  static void Describe(Fields<AudioOnCollisionEnter>& fields);
};

class AudioOnCollisionEnter2D final : public AudioTrigger {
 public:
  static void Describe(Fields<AudioOnCollisionEnter2D>& fields);
};

class AudioOnTriggerEnter final : public AudioTrigger {
 public:
  static void Describe(Fields<AudioOnTriggerEnter>& fields);

  /// A moving body that the engine finds entering its object's trigger, or its own entering one.
  void OnTriggerEnter(Collider&) override { Play(); }
};

class AudioOnTriggerEnter2D final : public AudioTrigger {
 public:
  static void Describe(Fields<AudioOnTriggerEnter2D>& fields);
};

/// Plays when the player, rather than code, flips the toggle on its object.
class AudioToggleClick final : public Behaviour {
 public:
  static void Describe(Fields<AudioToggleClick>& fields);

  void OnWake() override;

  // The files that switching on and off play when no action is given.
  const std::string& ToggleOnSFX() const { return _toggleOnSFX; }
  void SetToggleOnSFX(std::string file) { _toggleOnSFX = std::move(file); }
  const std::string& ToggleOffSFX() const { return _toggleOffSFX; }
  void SetToggleOffSFX(std::string file) { _toggleOffSFX = std::move(file); }

 private:
  void OnValueChanged(bool isOn);

  std::string _toggleOnSFX;
  std::string _toggleOnAudioAction;
  Ref<Toggle> _toggle;
  std::string _toggleOffSFX;
  std::string _toggleOffAudioAction;
  Subscription _changes;
};

/// Plays when its object comes into the view of some camera, and when it has left them all.
class AudioOnVisibility final : public Behaviour {
 public:
  static void Describe(Fields<AudioOnVisibility>& fields);

  /// Hears its object's renderer from then on, also as the object is put away and brought back.
  void OnWake() override;

  std::string AudioFilenameWhenVisible;
  std::string AudioFilenameWhenInvisible;

 private:
  Subscriptions _visibility;
};

/// Lets a clip's events play sounds: `0.3: {call: PlaySFX, with: chime}`.
class AudioOnAnimationEvent final : public Behaviour {
 public:
  static void Describe(Fields<AudioOnAnimationEvent>& fields);

  void PlaySFX(const std::string& audioFileName);
  void PlaySFXForAction(const std::string& action);
};

/// Plays when its state is entered, and when it is left. A period of 0 allows overlaps.
class AudioPlaySFXOnStateChange final : public StateBehaviour {
 public:
  static void Describe(Fields<AudioPlaySFXOnStateChange>& fields);

  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override;
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override;

  // The file or the action heard as the state begins and as it ends; a period other than 0 keeps
  // a file from playing again within that many frames.
  std::string enterStateClipName;
  std::string exitStateClipName;
  std::string enterStateClipAction;
  std::string exitStateClipAction;
  int enterStateClipNoOverlapPeriod = 0;
  int exitStateClipNoOverlapPeriod = 0;
};

/// Plays the first time that its state is entered.
class AudioPlaySFXStateMachineBehavior final : public StateBehaviour {
 public:
  static void Describe(Fields<AudioPlaySFXStateMachineBehavior>& fields);

  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override;
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { clipName.clear(); }

  /// Heard at the state's first entry only: its end clears it.
  std::string clipName;
  /// Read from the template like the other triggers', though this one plays by file name only.
  std::string ActionForAudio;
};

}  // namespace Tarnix::Core
