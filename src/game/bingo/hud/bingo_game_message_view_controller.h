#pragma once

#include <string>

#include "base/multicast.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Game::Bingo {

/// A short message over the round, such as "pre_bingo_game_message". How long it stays is its
/// template's, or its caller's, who may dismiss it sooner.
class BingoGameMessageViewController final : public UI::DialogPresenter<UI::ReusableView> {
 public:
  BingoGameMessageViewController(std::string text, std::string viewName)
      : DialogPresenter(viewName, false), _text(std::move(text)), _viewName(std::move(viewName)) {}

  /// Once the message has gone, by itself or dismissed.
  Multicast<void(const Ref<BingoGameMessageViewController>&)> ViewControllerDismissed;

  /// Closes it, or keeps it from coming.
  void Dismiss() { Close(); }

  const std::string& Text() const { return _text; }
  const std::string& ViewName() const { return _viewName; }

 private:
  void OnViewCreated(UI::ReusableView& view) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;

  std::string _text;
  std::string _viewName;
};

}  // namespace Tarnix::Game::Bingo
