#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/text/text_block.h"
#include "ui/tweens/tween_base.h"

// Ways for a text to appear character by character.

namespace Tarnix::UI {

class FontController;

/// Types out the text that its object's label has when it starts. Tags are cut like any text.
class TypewriterText final : public Behaviour {
 public:
  using OnCompleteEvent = Delegate<void()>;
  using OnPlayingEvent = Delegate<void(int totalVisibleCharacter)>;

  static void Describe(Fields<TypewriterText>& fields);

  /// Stays true after the last character, until one of the three below is called.
  bool IsPlaying() const { return _isPlaying; }
  void Play();
  void Stop();
  void SkipToEnd();
  /// Takes what the label shows now as the text to type, and empties the label.
  void ResetEffect();

  bool IsPause() const { return _isPaused; }
  void SetIsPause(bool paused) { _isPaused = paused; }

  void OnStart() override;
  /// Putting the object away ends the typing: back again, it types on from where it stood.
  void OnEnable() override;

  // The fields in the order the type has always laid them out, settings among the state.
 private:
  bool _isPaused = false;
  bool _isPlaying = false;

 public:
  bool CanAutoPlay = false;

 private:
  std::string _cacheString;
  Ref<FontController> _text;

 public:
  OnCompleteEvent OnComplete;
  OnPlayingEvent OnPlaying;
  float DelayPerCharacter = 0.2f;  // seconds

 private:
  /// Steps by characters, not by the halves of one: a cut between a pair's two units would show a
  /// broken character for a step.
  Routine Co_UpdateText(int from);

  bool _typedOut = false;  // the play's last character and its completion are through
  int _shown = -1;         // characters that the play has shown and told; -1 before its first step
  RoutineHandle _typing;
};

/// Shows a percentage of a text's characters, rounded up.
class TextReveal final : public Behaviour {
 public:
  static void Describe(Fields<TextReveal>& fields);

  float RevealPercentage() const { return _revealPercentage; }
  void SetRevealPercentage(float percentage) { _revealPercentage = percentage; }
  void RefreshVisibleCharacters();

  /// Refreshes at once and, with `ShouldAutoUpdate`, every frame until disabled.
  void OnEnable() override;
  void OnDisable() override;

  bool ShouldAutoUpdate = true;

 private:
  /// The frame's refresh. A tween that takes the reveal over clears `ShouldAutoUpdate` after it was
  /// enabled, so each frame asks again rather than trusting the flag as it stood then.
  void HandleUpdate();

  Ref<TextBlock> _sdfText;
  float _revealPercentage = 0;
};

/// Drives the `TextReveal` on its object.
class TweenTextReveal final : public TweenBase {
 public:
  static void Describe(Fields<TweenTextReveal>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  AnimationCurve Curve = AnimationCurve::Linear();

 private:
  Ref<TextReveal> _textReveal;
};

/// Lets a text's characters grow out of its middle, one after another.
class TextScaleInByCharacter final : public Behaviour {
 public:
  static void Describe(Fields<TextScaleInByCharacter>& fields);

  void Play() { StartRoutine(PlayAnimation()); }

  void OnDisable() override;

 private:
  Routine PlayAnimation();
  /// Lays the first `charCount` characters of `textInfo` out as they stand at `time` into
  /// `copyOfVertices`, and shows them.
  void UpdateCharacters(int charCount, const TextInfo& textInfo, float time,
                        std::vector<Vector3>& copyOfVertices);
  /// Scales one character's quad in `copyOfVertices` about the middle of the whole text.
  void UpdateCharacterVerts(const TextInfo::Character& charInfo, const TextInfo& textInfo,
                            float charAnimationValue, std::vector<Vector3>& copyOfVertices);
  float StartOf(int character) const;
  /// Until the last character of the text as it is now has grown whole.
  float TotalTime();

  Ref<TextBlock> _text;
  AnimationCurve _scale = AnimationCurve::EaseInOut();
  float _charAnimationDuration = 0.2f;
  float _charAnimationOffset = -0.1f;  // from the end of one character's growth to the next's start
  std::vector<Vector3> _vertices;
};

}  // namespace Tarnix::UI
