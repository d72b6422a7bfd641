#pragma once

#include <string>

#include "base/multicast.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Game::Bingo {

class BingoGameMessageView;

/// A short message over the round, such as "pre_bingo_game_message". How long it stays is its
/// template's, or its caller's, who may dismiss it sooner.
class BingoGameMessageViewController final : public UI::DialogPresenter<UI::ReusableView> {
 public:
  BingoGameMessageViewController(std::string messageString, std::string prefabName)
      : DialogPresenter(std::move(prefabName), false), _messageString(std::move(messageString)) {}

  /// Closes it, or keeps it from coming.
  void Dismiss() { Close(); }

  const std::string& Text() const { return _messageString; }
  const std::string& ViewName() const { return PrefabName(); }

 private:
  void OnViewCreated(UI::ReusableView& view) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;

  // The reusable view while it exists and its template's name are the presenter's, which every
  // dialog and message of the game goes through.
  /// The message's text label, while its view is there.
  Ref<BingoGameMessageView> _view;
  std::string _messageString;

 public:
  /// Once the message has gone, by itself or dismissed.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(const Ref<BingoGameMessageViewController>&)> ViewControllerDismissed;
};

}  // namespace Tarnix::Game::Bingo
