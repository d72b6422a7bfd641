#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/shell/sandbox/offline_services.h"
#include "ui/forward.h"

namespace Tarnix::Game {

/// The social screens on show, those that this game never opens among them, over a fixture of
/// friends, gifts and requests: glimmerhall --scene social_gallery. It starts the core services on
/// the bundled data as the sandbox does, and steps through the screens with Next and Back.
class SocialGallery final : public Behaviour {
 public:
  static void Describe(Fields<SocialGallery>& fields);

  void OnStart() override;
  void OnDestroy() override;
  void Next();
  void Previous();
  int Shown() const { return _shown; }
  static int ScreenCount();

 private:
  void Show(int index);

  Ref<UI::FontController> _caption;
  OfflineServices _services;
  Ref<UI::ViewPresenter> _current;
  int _shown = -1;
};

}  // namespace Tarnix::Game
