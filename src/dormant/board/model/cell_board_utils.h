#pragma once

#include <string>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "core/lifecycle/singleton.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"

namespace Tarnix::CellBoard {

/// Counts the player's board items for quests. Every call returns a new map that the caller owns.
class ICellBoardUtils : public virtual Object {
 public:
  /// Item id to count, on the board and in storage together.
  virtual OrderedMap<int, int> GetOnAndOffBoardItemCounts() const = 0;
  /// Finished items standing on the board.
  virtual OrderedMap<int, int> GetOnBoardItemCounts() const = 0;
  /// Items in board storage.
  virtual OrderedMap<int, int> GetOffBoardItemCounts() const = 0;
};

class CellBoardUtils : public ICellBoardUtils {
 public:
  OrderedMap<int, int> GetOnAndOffBoardItemCounts() const override;
  OrderedMap<int, int> GetOnBoardItemCounts() const override;
  OrderedMap<int, int> GetOffBoardItemCounts() const override;
};

/// Supplies the counting service that the scene names, or the default one.
class CellBoardUtilsFactory final : public Core::Singleton<CellBoardUtilsFactory> {
 public:
  static void Describe(Fields<CellBoardUtilsFactory>& fields);

  Ref<ICellBoardUtils> GetCellBoardUtils();
  Ref<ICellBoardUtils> GetDefaultCellBoardUtils();

 private:
  std::string _cellBoardUtilsType;
  Ref<ICellBoardUtils> _cellBoardUtils;
  Ref<ICellBoardUtils> _defaultCellBoardUtils;
};

/// The player's item counts.
class UserItemList final : public Core::GameContextModel<UserItemDictionaryMessage, UserItemList> {
 public:
  const Ref<UserItemDictionaryMessage>& UserItems() const { return Data(); }
};

}  // namespace Tarnix::CellBoard
