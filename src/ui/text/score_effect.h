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

  KeyCode DebugAddScore = KeyCode::A;  // in debug builds
  float Speed = 1;

 private:
  void SetScore(float value);

  Ref<FontController> _textCache;
  float _curScore = 0;
  float _desiredScore = 0;
};

}  // namespace Tarnix::UI
