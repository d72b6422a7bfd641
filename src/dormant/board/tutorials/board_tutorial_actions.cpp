// The tutorials' actions that work the room-building board itself: a cell's crafts, the
// selection of a cell, the tap outside that leaves a mode and the cells' bubbles. They register
// with the tutorials' factory like any other action; while no board exists they end at once.

#include <algorithm>
#include <limits>
#include <vector>

#include "base/static.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/crafting/craft_cell_behaviour.h"
#include "dormant/board/cta/cta_behaviour.h"
#include "dormant/board/modes/game_modes.h"
#include "features/tutorials/counted_hider_action.h"
#include "features/tutorials/held_switch.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"
#include "input/touch/selection_manager.h"
#include "protocol/messages/live_ops/tutorial.gen.h"

namespace Tarnix::Tutorials::Actions {
namespace {

Ref<CellBoard::Cell> CellOf(TutorialActionCellInfo& cellInfo) {
  const Ref<SceneObject> object = cellInfo.GetCell();
  return object ? object->GetComponent<CellBoard::Cell>() : nullptr;
}

Ref<Crafting::CraftCellBehaviour> CraftOf(TutorialActionCellInfo& cellInfo) {
  const Ref<SceneObject> object = cellInfo.GetCell();
  return object ? object->GetComponent<Crafting::CraftCellBehaviour>() : nullptr;
}

}  // namespace

class TutorialActionHarvestCraft final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _cellInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    if (const auto craft = CraftOf(_cellInfo)) craft->HarvestCraft();
  }
  void OnActionEnded() override {}

 private:
  TutorialActionCellInfo _cellInfo;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionHarvestCraft, "HarvestCraft");

/// Fertilizes when asked, even when the craft didn't start.
class TutorialActionStartCraft final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _cellInfo.LoadFromMessage(message);
    _craftId = message.craftInfo->craftId;
    _fertilize = message.craftInfo->fertilize;
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    const auto craft = CraftOf(_cellInfo);
    if (!craft) return;
    craft->StartCraft(_craftId);
    if (_fertilize) craft->Fertilize();
  }
  void OnActionEnded() override {}

 private:
  TutorialActionCellInfo _cellInfo;
  int _craftId = 0;
  bool _fertilize = false;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionStartCraft, "StartCraft");

namespace {

bool TapOutsideEnabled() {
  return CellBoard::TapOutsideObjectToExitGameMode::IsEnabled();
}
void SetTapOutsideEnabled(bool enabled) {
  CellBoard::TapOutsideObjectToExitGameMode::SetEnabled(enabled);
}
using HeldTapOutside = HeldSwitch<&TapOutsideEnabled, &SetTapOutsideEnabled>;

}  // namespace

class TutorialActionDisableTapOutsideToExitGameMode final : public TutorialAction {
 public:
  ~TutorialActionDisableTapOutsideToExitGameMode() override { HeldTapOutside::Forget(this); }
  void OnActionStarted() override { HeldTapOutside::Hold(this, RevertsOnEnded(), false); }
  /// Back as the first of those in force found it, once the last has ended.
  void OnActionEnded() override { HeldTapOutside::LetGo(this); }
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionDisableTapOutsideToExitGameMode,
                         "DisableTapOutsideToExitGameMode");

/// Holds until the player selects the board cell; a cell that isn't there lets the step go.
class TutorialActionWaitOnCellSelected final : public TutorialAction {
 public:
  ~TutorialActionWaitOnCellSelected() override {
    // Gone without ending: it counts no more, and nothing is put back.
    if (!_holds.Exists()) return;
    for (CellHold& hold : *_holds) std::erase(hold.waits, this);
    std::erase_if(*_holds, [](const CellHold& hold) { return hold.waits.empty(); });
  }
  void LoadFromMessage(const TutorialActionMessage& message) override {
    _cellInfo.LoadFromMessage(message);
    _positionInfo.LoadFromMessage(message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {
    const Ref<CellBoard::Cell> cell = CellOf(_cellInfo);
    if (!cell) return;
    CellHold* hold = HoldOn(*cell);
    const bool counted = hold && std::ranges::find(hold->waits, this) != hold->waits.end();
    if (!hold && RevertsOnEnded()) {
      hold = &_holds->emplace_back(CellHold{.cell = cell, .height = cell->GetItemColliderHeight()});
    }
    if (hold && !counted && RevertsOnEnded()) hold->waits.push_back(this);
    // Raised from the height found before any wait in force raised it.
    _originalColliderHeight = hold ? hold->height : cell->GetItemColliderHeight();
    if (_positionInfo.Distance > std::numeric_limits<float>::denorm_min()) {
      cell->SetItemColliderHeight(_originalColliderHeight + _positionInfo.Distance);
    }
    const auto selection = Core::SelectionManager::Instance();
    selection->Deselect();
    _objectWasWhitelisted = selection->WhiteListGameObject(cell->GetGameObject());
    if (hold && _objectWasWhitelisted) hold->listed = true;
  }
  bool IsExitConditionMet() override {
    const Ref<CellBoard::Cell> cell = CellOf(_cellInfo);
    return !cell || Core::SelectionManager::Instance()->IsSelected(cell->GetGameObject());
  }
  /// The last of the waits in force on a cell puts back the height that the first found, and
  /// takes the cell off the white list if one of them put it there. A wait that found no cell at
  /// its start puts back nothing.
  void OnActionEnded() override {
    const Ref<CellBoard::Cell> cell = CellOf(_cellInfo);
    if (!cell) return;
    const auto selection = Core::SelectionManager::Instance();
    if (CellHold* hold = HoldOn(*cell); hold && std::erase(hold->waits, this) > 0) {
      if (hold->waits.empty()) {
        cell->SetItemColliderHeight(hold->height);
        if (hold->listed) selection->RemoveGameObjectFromWhiteList(cell->GetGameObject());
        std::erase_if(*_holds, [](const CellHold& held) { return held.waits.empty(); });
      }
    }
    selection->Deselect();
  }

 private:
  /// What the first of the waits in force on a cell found there: two waits on one cell in a step,
  /// each putting back its own find, would leave the second's, the raised height, for good.
  struct CellHold {
    Weak<CellBoard::Cell> cell;
    std::vector<const TutorialActionWaitOnCellSelected*> waits;
    float height = 0;
    bool listed = false;
  };

  /// The hold on that cell; holds on cells that are gone are dropped.
  static CellHold* HoldOn(const CellBoard::Cell& cell) {
    auto& holds = *_holds;
    std::erase_if(holds, [](const CellHold& hold) { return !hold.cell; });
    const auto found = std::ranges::find_if(
        holds, [&](const CellHold& hold) { return hold.cell.Identity() == cell.Identity(); });
    return found == holds.end() ? nullptr : &*found;
  }

  static inline Static<std::vector<CellHold>> _holds;

  TutorialActionCellInfo _cellInfo;
  TutorialActionPositionInfo _positionInfo;
  bool _objectWasWhitelisted = false;
  float _originalColliderHeight = 0;
};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionWaitOnCellSelected, "WaitOnCellSelected");

class TutorialActionHideCTAs final
    : public CountedHiderAction<&CellBoard::CTABehaviour::DisableCTAs,
                                &CellBoard::CTABehaviour::EnableCTAs,
                                &CellBoard::CTABehaviour::CTAsDisabled> {};
REGISTER_TUTORIAL_ACTION(Shared, TutorialActionHideCTAs, "HideCTAs");

}  // namespace Tarnix::Tutorials::Actions
