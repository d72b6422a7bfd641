#pragma once

#include <string>

#include "base/delegate.h"
#include "game/bingo/hud/game_hud_subview_controllers.h"

namespace Tarnix::UI {
class IViewEventSubscriber;
}
namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

/// The room's HUD, which stays up for a whole visit. The room's states drive it from phase to
/// phase, and it shows and hides the panels of each.
// TODO(hud): the root view "game_hud_root_view", its buttons and its phases. Until then it keeps
// what it is given, and shows and hides the card picker with card selection.
class GameHUDViewController final : public Object {
 public:
  static constexpr char kGameCardsDefaultContainerRegistryName[] = "DefaultGameCardsContainer";
  static constexpr char kGameCardsContainerRegistryPrefix[] = "GameCardsContainer_";

  explicit GameHUDViewController(Ref<UI::IViewEventSubscriber> viewEventSubscriber = nullptr);

  static void Present(const Ref<GameHUDViewController>& controller);
  void ShowView();
  void Dismiss();

  static std::string DefaultCardCollectionContainerRegistryName() {
    return kGameCardsDefaultContainerRegistryName;
  }
  static std::string GetCardCollectionContainerRegistryName(int cardsPerPage);

  void SetRoom(Ref<IRoom> room, bool inTournament);
  void AttachPreGameSubviewControllers(const GameHUDPreGameSubviewControllersConfig& config);
  void DisposePreGameSubviewControllers();
  void SetTournamentPregameCallback(Delegate<void()> callback);
  void AttachEnergyBetPayTableViewPresenter(Ref<IHUDSubviewPresenter> presenter);
  void AttachSubviewControllers(const GameHUDSubviewControllersConfig& config);
  void DisposeGameSubviewControllers();

  // Phases
  void GoToCardSelection();
  /// On to the options; also when the room is torn down.
  void LeaveCardSelection();
  void BackOutCardSelection();
  void GoToCountDown();
  void GoToInBingoGame();
  void GoToPostBingoGame();
  void GoToTournamentPregame();

  void CloseDialogs();
  bool AreHUDButtonsInteractable() const { return _areHUDButtonsInteractable; }
  void SetAreHUDButtonsInteractable(bool interactable) {
    _areHUDButtonsInteractable = interactable;
  }
  bool HasWinPattern() const;

 private:
  Ref<UI::IViewEventSubscriber> _externalEventSubscriber;
  Ref<IRoom> _room;
  bool _inTournament = false;
  GameHUDPreGameSubviewControllersConfig _preGame;
  GameHUDSubviewControllersConfig _inGame;
  Ref<IHUDSubviewPresenter> _energyBetPayTableViewPresenter;
  Delegate<void()> _enterTournamentPregameCallback;
  bool _areHUDButtonsInteractable = true;
  bool _shown = false;
};

}  // namespace Tarnix::Game::Bingo
