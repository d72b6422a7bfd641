#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/shell/sandbox/offline_services.h"
#include "ui/forward.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game {

/// The standard dialogs on show (`--scene dialogs`), those that this game never opens among them,
/// over the game's bundled data, which their texts come from: a button for each presents it as a
/// feature would, and the line beneath the buttons says what the last one heard from the player.
class StandardDialogsGallery final : public Behaviour {
 public:
  static void Describe(Fields<StandardDialogsGallery>& fields);

  void OnStart() override;
  void OnDestroy() override;

  void ShowMessage();
  void ShowProcessing();
  void ShowConfirmation();
  void ShowNotificationsQuestion();
  void ShowSettingsFollowUp();
  void ShowCustomerService();
  /// A popup whose own button closes it; one is up at a time.
  void ShowPopup();

  /// What the line beneath the buttons says.
  const std::string& Heard() const { return _heard; }

 private:
  void Hear(std::string what);
  /// Kept so that what is up goes with the scene; those that have ended are let go.
  template <class T>
  Ref<T> Keep(Ref<T> presented);

  Ref<UI::FontController> _heardLabel;
  OfflineServices _services;
  float _processingSeconds = 3;
  std::string _heard;
  std::vector<Ref<UI::ViewPresenter>> _presented;
  Ref<UI::ViewLoadRequest> _popupLoad;
  Weak<UI::Popup> _popup;
};

}  // namespace Tarnix::Game
