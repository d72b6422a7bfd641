#pragma once

#include "client/context/game_context_model.h"

namespace Tarnix::Game {

class AppUserItemList;

/// The player's stock of items. Nothing here tells the server.
class IUserItemManager : public virtual Object {
 public:
  virtual int GetItemCount(int itemId) const = 0;
  /// Whether the amount is at least 1, and the player has that many.
  virtual bool CanUnstore(int itemId, int unstoredAmount) const = 0;
  virtual bool Unstore(int itemId, int unstoredAmount) = 0;
  /// Refuses a negative amount, and any amount while the stock has no model to keep it in.
  virtual bool Store(int itemId, int storedAmount) = 0;
};

/// Holds the model "AppUserItemList", in which the power-ups are counted.
class AppUserItemManager final : public Core::Singleton<AppUserItemManager>,
                                 public virtual Core::IGameContextModel,
                                 public IUserItemManager {
 public:
  void OnDestroy() override;
  void InitGameContextModel(Core::IGameContextController& gcController) override;

  int GetItemCount(int itemId) const override;
  bool CanUnstore(int itemId, int unstoredAmount) const override;
  bool Unstore(int itemId, int unstoredAmount) override;
  bool Store(int itemId, int storedAmount) override;

 private:
  Ref<AppUserItemList> _userItemList;
};

}  // namespace Tarnix::Game
