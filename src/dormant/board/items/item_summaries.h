#pragma once

#include "base/subscription.h"
#include "client/context/game_context_controller.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/dormant/board/item_summary.gen.h"

namespace Tarnix::Items {

/// The server's item summaries per board. It only listens for updates of its key; nothing in the
/// game derives from it.
template <class S>
class ItemSummaries : public Core::GameContextModel<ItemSummariesMessage, S> {
 public:
  static constexpr char ITEM_SUMMARIES_GAME_CONTEXT_MODEL_KEY[] = "ItemSummaries";

  virtual void RefreshSummaries() {}

  void OnWake() override {
    _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
        Bind(this, &ItemSummaries::HandleGameContextUpdated));
  }
  /// Stops listening, and lets go of the game context as every model does: a model that went on
  /// observing it would still take the records of a context reloaded after it was gone.
  void OnDestroy() override {
    _gameContextUpdated.Reset();
    Core::GameContextModel<ItemSummariesMessage, S>::OnDestroy();
  }

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
    if (updatedKeys.Contains(ITEM_SUMMARIES_GAME_CONTEXT_MODEL_KEY)) RefreshSummaries();
  }

  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::Items
