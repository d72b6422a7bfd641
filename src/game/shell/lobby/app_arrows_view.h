#pragma once

#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/pointers/bouncing_arrow.h"

namespace Tarnix::Game {

/// A pointing arrow that has a picture of its own for each direction, instead of one picture
/// turned, so that its gloss stays on top whichever way it points.
class AppArrowsView final : public Behaviour,
                            public UI::IConfigurable<UI::HighlightArrowConfig>,
                            public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<AppArrowsView>& fields);

  void Configure(const UI::HighlightArrowConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  void OnWake() override;

 private:
  Ref<SceneObject> _upArrow;
  Ref<SceneObject> _downArrow;
  Ref<SceneObject> _leftArrow;
  Ref<SceneObject> _rightArrow;
  Ref<UI::ViewShowHideHelper> _showHideHelper;
  UI::HighlightArrowConfig _highlightArrowConfig;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game
