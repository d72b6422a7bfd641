#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// The developers' tools at work (`--scene debug_tools`): a box that turns in the middle of its
/// object, drawn edge by edge with the debug lines, and the scale that what is drawn immediately
/// takes for the design's size on this screen, which its label shows.
class DebugToolsScene final : public Behaviour {
 public:
  static void Describe(Fields<DebugToolsScene>& fields);

  void OnStart() override;
  void OnFrame() override;

 private:
  float _size = 2;
  float _degreesPerSecond = 30;
  Vector2 _referenceResolution{1280, 720};
  Ref<TextGraphic> _scaleLabel;
};

/// The assertion box on show (`--scene assert_box`): a failed assertion raises it over the scene at
/// the start, and `Fail` raises another once the last was tapped away.
class AssertBoxScene final : public Behaviour {
 public:
  static void Describe(Fields<AssertBoxScene>& fields);

  void OnStart() override { Fail(); }
  void Fail();

 private:
  std::string _message = "Assertion failed";
};

}  // namespace Tarnix::Core
