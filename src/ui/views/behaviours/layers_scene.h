#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/views/behaviours/view_stacking.h"

namespace Tarnix::UI {

/// Views over views, on show (`--scene layers`): a menu that a tap outside it closes; a slot that
/// holds one badge at a time, and destroys any other that it is given while it holds one; and a
/// coin on a sliding tray, lifted above the cover over the tray, where it goes on riding with the
/// tray, and put back in its place.
class LayersScene final : public Behaviour {
 public:
  static void Describe(Fields<LayersScene>& fields);

  void OnStart() override;

  void OpenMenu();
  void CloseMenu();
  void AddBadge();
  void TakeBadge();
  void Lift();
  void PutBack();

 private:
  void ShowBadges();

  Ref<SceneObject> _menu;
  Ref<SceneObject> _menuButton;
  Ref<TextBlock> _menuCaption;
  Ref<UniqueChildViewHolder> _holder;
  std::string _badgeTemplate;
  Ref<TextBlock> _badgeCaption;
  Ref<ViewReparentStackBehaviour> _coin;
  Ref<TextBlock> _liftCaption;
  int _offered = 0;
  bool _lifted = false;
};

}  // namespace Tarnix::UI
