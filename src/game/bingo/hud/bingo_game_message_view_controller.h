#pragma once

#include <string>

#include "base/multicast.h"
#include "ui/presentation/presentation_action.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {
class ReusableView;
class ViewLoadRequest;
}  // namespace Tarnix::UI

namespace Tarnix::Game::Bingo {

/// A short message over the round, such as "pre_bingo_game_message", which goes by itself.
class BingoGameMessageViewController final : public UI::IViewDismissSubscriber {
 public:
  /// Seconds that the message stays.
  static constexpr float kShowDuration = 2.2f;

  BingoGameMessageViewController(std::string text, std::string viewName)
      : _text(std::move(text)), _viewName(std::move(viewName)) {}

  /// Once the message has gone, by itself or dismissed.
  Multicast<void()>& Dismissed() { return _dismissed; }

  static void Present(const Ref<BingoGameMessageViewController>& controller,
                      UI::ViewPresentation type);
  void ShowView();
  void Dismiss();

  void OnViewDismiss(SceneObject& view) override;

  const std::string& Text() const { return _text; }
  const std::string& ViewName() const { return _viewName; }

 private:
  void OnViewCreated(UI::ReusableView& view);
  void RemoveAction();

  std::string _text;
  std::string _viewName;
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Ref<UI::ReusableView> _view;
  Multicast<void()> _dismissed;
};

}  // namespace Tarnix::Game::Bingo
