#pragma once

#include "engine/input/input.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class FontController;

/// Lets the number on its object's label glide up to a score. A lower score shows at once.
class ScoreEffect final : public Behaviour {
 public:
  static void Describe(Fields<ScoreEffect>& fields);

  float Score() const { return _desiredScore; }
  void AddScore(float value) { _desiredScore += value; }
  void ForceSetScore(float value);

  void OnStart() override;
  void OnFrame() override;

 private:
  void SetScore(float value);

  Ref<FontController> _textCache;
  float _curScore = 0;
  float _desiredScore = 0;

 public:
  /// Adds a random score when pressed, in debug builds only: it is a tester's aid, and a player's
  /// keyboard must not change what the label shows.
  KeyCode DebugAddScore = KeyCode::A;
  float Speed = 1;
};

}  // namespace Tarnix::UI
