#include "dormant/board/building/cell_building.h"

#include "base/numbers.h"
#include "client/change_events/change_event_controller.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/board.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/animation/graph_placement.h"
#include "engine/content/resources.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "ui/animation/animator_state_machine_adapter.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(CellBuildingBehaviour);
REGISTER_STATE_BEHAVIOUR(CellBuildingTimerStateMachineBehaviour, "CellBuildingStateMachine");

CellBuildingModel::CellBuildingModel(uint64_t cellId)
    : _cellMessage(SharedBoard::Instance()->GetCellById(cellId)) {
  if (!_cellMessage) _cellMessage = New<Tarnix::CellMessage>();
  const auto host = CellBoardHostLocator::Get();
  _cellboardItem = host->LoadItem(_cellMessage->BaseCell().itemId);
  _item = host->LoadGeneralItem(_cellMessage->BaseCell().itemId);
}

std::string CellBuildingModel::BuildingItemName() const {
  return _item->Name();
}

int64_t CellBuildingModel::MatureTime() const {
  return _cellMessage->BaseCell().startTime;
}

// The record's times may lie anywhere in the range: what is left and what has passed stay at its
// ends rather than wrap round to the other.
int64_t CellBuildingModel::TimeLeft() const {
  return SaturatingSubtract(MatureTime(), Core::TimeUtils::Now());
}

int64_t CellBuildingModel::TimeElapsed() const {
  return SaturatingAdd(SaturatingSubtract(Core::TimeUtils::Now(), MatureTime()), Maturity());
}

int CellBuildingModel::FertilizeCost() const {
  const int baseCost = _cellboardItem->BuildFertilizeCost();
  if (baseCost < 1) return baseCost;
  return CellBoardHostLocator::Get()->ProratedFertilizeCost(static_cast<int>(Maturity()), baseCost,
                                                            SaturateToInt(TimeLeft()), 1);
}

int CellBuildingModel::FertilizeCurrencyMissing() const {
  return CellBoardHostLocator::Get()->FavorMissing(FertilizeCost());
}

bool CellBuildingModel::CanFertilizeBuilding() const {
  return CellBoardHostLocator::Get()->CanAffordFavor(FertilizeCost());
}

bool CellBuildingModel::FertilizeBuilding() {
  // One built already, by a press before this one in the same frame, has nothing left to finish:
  // its price of no time left would be taken and reported again.
  if (!IsBuilding() || !CanFertilizeBuilding()) return false;
  // The price moves with the time left, so it is read once: the server hears what was taken. Read
  // after the check, it may have grown past the favor: what can't be taken finishes nothing.
  const int cost = FertilizeCost();
  if (!CellBoardHostLocator::Get()->SpendFavor(cost)) return false;
  SendFertilizeChangeEvent(cost);
  _cellMessage->BaseCell().startTime = Core::TimeUtils::Now();
  return true;
}

void CellBuildingModel::SendFertilizeChangeEvent() {
  SendFertilizeChangeEvent(FertilizeCost());
}

void CellBuildingModel::SendFertilizeChangeEvent(int cost) {
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(
      New<FertilizeBuildingChangeEventMessage>(_cellMessage->BaseCell().cellId, cost));
}

int CellBuildingBehaviour::ItemId() const {
  return _cell ? _cell->ItemId() : 0;
}

void CellBuildingBehaviour::OnWake() {
  _cell = Core::ComponentExtensions::GetRequiredComponent<Cell>(*this);
  _cellBuildingModel = LoadBuildingModel(_cell->CellId());
  _animator = Owner().GetComponent<Animator>();
  if (!_animator) _animator = Owner().AddComponent<Animator>();
  _animator->SetGraph(Resources::Load<AnimatorGraph>(AnimatorControllerName() + ".graph"));
  for (const auto& state : _animator->GetBehaviours<CellBuildingStateMachineBehaviour>())
    state->BuildingBehaviour = this;
  HandleAwake();
  const Ref<CellItem>& item = _cell->Item();
  if (!item || !item->IsLoadingItem()) {
    OnCellItemLoaded();
  } else {
    _cellItemLoaded =
        _cell->CellItemLoaded.Subscribe(Bind(this, [this](Cell&) { OnCellItemLoaded(); }));
    // The building's time is the record's, art or not: art that fails to come decides it too,
    // or the building would wait for good and never end.
    _cellItemLoadFailed =
        _cell->CellItemLoadFailed.Subscribe(Bind(this, [this](Cell&) { OnCellItemLoaded(); }));
  }
}

void CellBuildingBehaviour::OnCellItemLoaded() {
  _cellItemLoaded.Reset();
  _cellItemLoadFailed.Reset();
  if (_cellBuildingModel->IsBuilding()) {
    SetupBuildingState();
  } else {
    FinishBuildingTimer();
  }
  if (_animator) _animator->SetBool(kBuildingLoadDone, true);
}

Ref<ICellBuildingModel> CellBuildingBehaviour::LoadBuildingModel(uint64_t cellId) {
  return New<class CellBuildingModel>(cellId);
}

void CellBuildingBehaviour::SetupBuildingState() {
  if (_animator) _animator->SetBool(kBuildingTimerFinished, false);
}

void CellBuildingBehaviour::SetupFinishBuildingState() {
  if (_animator) _animator->SetBool(kBuildingTimerFinished, true);
}

void CellBuildingBehaviour::OnEnable() {
  if (!_animator || !_cellBuildingModel || _cellItemLoaded.Active()) return;  // still loading
  _animator->SetBool(kBuildingLoadDone, true);
  // One whose time ran out while it was away is finished by the building state, once.
  _animator->SetBool(kBuildingTimerFinished, _timerFinished);
}

void CellBuildingBehaviour::FinishBuildingTimer() {
  _timerFinished = true;
  SetupFinishBuildingState();
  FinalizeBuilding();
}

void CellBuildingBehaviour::FinalizeBuilding() {
  if (!_cell) return;
  _cell->RefreshCellItem(false);
  _cell->FinalizeBuilding();
}

bool CellBuildingBehaviour::FertilizeBuilding() {
  if (!_cellBuildingModel->FertilizeBuilding()) return false;
  FinishBuildingTimer();
  return true;
}

void CellBuildingBehaviour::CleanupStateMachine() {
  if (const auto adapter = Owner().GetComponent<UI::AnimatorStateMachineAdapter>())
    Destroy(adapter);
  if (const Ref<Animator> animator = std::exchange(_animator, nullptr)) Destroy(animator);
}

void CellBuildingBehaviour::OnDestroy() {
  _cellItemLoaded.Reset();
  _cellItemLoadFailed.Reset();
  HandleOnDestroy();
}

void CellBuildingTimerStateMachineBehaviour::OnStateUpdate(Animator& animator,
                                                           const AnimatorStateInfo&, int) {
  // A building finished early (fertilized) has told the graph so, which leaves this state only at
  // its next transition: the state runs once more with no time left, and must not finish it again.
  if (animator.GetBool(CellBuildingBehaviour::kBuildingTimerFinished)) return;
  const Ref<CellBuildingBehaviour> building = BuildingBehaviour.Lock();
  if (building && building->CellBuildingModel() && building->TimeLeft() <= 0)
    building->FinishBuildingTimer();
}

}  // namespace Tarnix::CellBoard
