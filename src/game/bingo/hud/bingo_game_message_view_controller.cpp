#include "game/bingo/hud/bingo_game_message_view_controller.h"

#include "core/scene/game_object_extensions.h"
#include "game/bingo/hud/bingo_transition_message.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/behaviours/timed_hiding.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {

void BingoGameMessageViewController::Present(const Ref<BingoGameMessageViewController>& controller,
                                             UI::ViewPresentation type) {
  UI::ViewPresentationManagerExtensions::Push(
      UI::ViewPresentationManager::Instance(),
      Bind(controller, &BingoGameMessageViewController::ShowView), type);
}

void BingoGameMessageViewController::ShowView() {
  _viewLoadRequest = UI::ViewManagerExtensions::ReuseOrCreate<UI::ReusableView>(
      UI::ViewManagerRegistry::MainViewManager(), _viewName,
      Bind(this, &BingoGameMessageViewController::OnViewCreated));
}

void BingoGameMessageViewController::OnViewCreated(UI::ReusableView& view) {
  _view = &view;
  if (const auto message = view.GetComponent<BingoGameMessageView>()) {
    message->Configure({.messageText = _text});
  }
  Core::ComponentExtensions::GetOrAddComponent<UI::DismissViewAfterDelay>(view)->SetDismissDelay(
      kShowDuration);
  view.SubscribeToViewEvents(this);
  view.Show();
}

void BingoGameMessageViewController::Dismiss() {
  if (const auto view = std::exchange(_view, nullptr)) return view->Hide();
  if (_viewLoadRequest && _viewLoadRequest->IsLoading()) _viewLoadRequest->Cancel();
  RemoveAction();
}

void BingoGameMessageViewController::OnViewDismiss(SceneObject&) {
  RemoveAction();
  if (const auto view = std::exchange(_view, nullptr)) view->UnsubscribeToViewEvents(this);
  _dismissed();
}

void BingoGameMessageViewController::RemoveAction() {
  if (!UI::ViewPresentationManager::IsInstantiated()) return;
  UI::ViewPresentationManagerExtensions::Remove(
      UI::ViewPresentationManager::Instance(),
      Bind(this, &BingoGameMessageViewController::ShowView));
}

}  // namespace Tarnix::Game::Bingo
