#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// The drags scene's line of news: on an object that hears what the scene's carried and turned
/// houses report, it says the last of it, with the number of steps of the drag under way. It names
/// the house after the object that reports, unless it is given a name of its own.
class DragsSceneNotes final : public Component {
 public:
  static void Describe(Fields<DragsSceneNotes>& fields);

  void OnDragStarted(const Ref<Component>& dragged);
  void OnDragUpdated(const Ref<Component>& dragged);
  void OnDragEnded(const Ref<Component>& dragged);
  void OnObjectRotated(const Ref<Component>& rotated);

  /// The steps that the last drag reported.
  int Steps() const { return _steps; }

 private:
  void Say(const std::string& words);
  std::string NameOf(const Ref<Component>& reporter) const;

  Ref<TextGraphic> _line;
  std::string _name;
  int _steps = 0;
};

}  // namespace Tarnix::Core
