/*
 * Keeps an animator graph in step with a cell's crafting record and lets that graph decide what a
 * tap does. Waking finds the cell, its record and three models, then builds the graph. After that
 * each action asks its model first and changes graph parameters only if the model agreed. Taps
 * travel the other way: the cell raises OnSelected, a subscribed tap state checks that it is still
 * current, then calls back into HarvestCraft or CollectCraft.
 */
#include "dormant/board/crafting/craft_cell_behaviour.h"

#include "core/scene/game_object_extensions.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/model/board.h"
#include "dormant/board/model/cell_message_extensions.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/animation/graph_placement.h"
#include "engine/content/resources.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"

namespace Tarnix::Crafting {

REGISTER_TYPE(CraftCellBehaviour);
REGISTER_STATE_BEHAVIOUR(CraftIdleState, "CraftStateMachine");
REGISTER_STATE_BEHAVIOUR(CraftCraftingState, "CraftStateMachine");
REGISTER_STATE_BEHAVIOUR(CraftReadyToHarvestState, "CraftStateMachine");
REGISTER_STATE_BEHAVIOUR(CraftReadyToCollectState, "CraftStateMachine");

void CraftCellBehaviour::Describe(Fields<CraftCellBehaviour>& fields) {
  fields.Method("OnObjectTapEnded", &CraftCellBehaviour::OnObjectTapEnded);
}

void CraftCellBehaviour::OnWake() {
  HandleOnAwake();
}

// The order matters: the record and the models are looked up by the cell's id, and
// SetupStateMachine comes last because it copies values out of CellMessage, which would read as 0
// and false if still empty.
void CraftCellBehaviour::HandleOnAwake() {
  Cell = Core::ComponentExtensions::GetRequiredComponent<CellBoard::Cell>(*this);
  CellMessage = CellBoard::SharedBoard::Instance()->GetCellById(Cell->CellId());
  CraftModel = LoadCraftModel(Cell->CellId());
  HarvestModel = LoadHarvestCraftModel(Cell->CellId());
  CollectModel = LoadCollectCraftModel(Cell->CellId());
  SetupStateMachine();
}

Ref<ICraftModel> CraftCellBehaviour::LoadCraftModel(uint64_t cellId) {
  // The word "class" is needed because the member CraftModel hides the type of the same name here.
  return New<class CraftModel>(cellId);
}

Ref<IHarvestCraftModel> CraftCellBehaviour::LoadHarvestCraftModel(uint64_t cellId) {
  return New<HarvestCraftModel>(cellId);
}

Ref<ICollectCraftModel> CraftCellBehaviour::LoadCollectCraftModel(uint64_t cellId) {
  return New<CollectCraftModel>(cellId);
}

// Reuses an animator already on the object and adds one otherwise. The states are reached through
// the loaded graph, so it is set first; a state without its link back to this cell would ignore
// taps and time.
void CraftCellBehaviour::SetupStateMachine() {
  _animator = Owner().GetComponent<Animator>();
  if (!_animator) _animator = Owner().AddComponent<Animator>();
  _animator->SetGraph(Resources::Load<AnimatorGraph>(AnimatorControllerName() + ".graph"));
  for (const auto& state : _animator->GetBehaviours<CraftStateMachineBehaviour>())
    state->CraftCellBehaviour = this;
  SetParametersFromTheRecord();
}

void CraftCellBehaviour::OnEnable() {
  SetParametersFromTheRecord();
}

void CraftCellBehaviour::SetParametersFromTheRecord() {
  // Enabling can find no animator, as after CleanupStateMachine; there is then nothing to set.
  if (!_animator) return;
  _animator->SetInteger(kCraftIdParameter, CraftId());
  _animator->SetInteger(kSecondaryItemIdParameter, SecondaryItemId());
  // Only a fertilized record sets the flag here. A craft that ripened by waiting gets it from
  // CraftCraftingState::OnStateUpdate.
  _animator->SetBool(
      kCraftMaturityReachedParameter,
      CellMessage && CellBoard::CellMessageExtensions::IsFertilized(CellMessage->BaseCell()));
}

void CraftCellBehaviour::OnDestroy() {
  HandleOnDestroy();
}

void CraftCellBehaviour::HandleOnDestroy() {
  CleanupStateMachine();
}

void CraftCellBehaviour::CleanupStateMachine() {
  // The member is emptied before the animator is destroyed, so a second call does nothing and
  // later actions skip their graph updates.
  if (const Ref<Animator> animator = std::exchange(_animator, nullptr)) Destroy(animator);
}

bool CraftCellBehaviour::IsCurrentState(int stateHash) const {
  if (!_animator) return false;
  return _animator->CurrentStateInfo(kCraftStateLayer).fullPathHash == stateHash;
}

// 0 stands for no craft, the same value HarvestCraft writes to the graph once a craft is over.
int CraftCellBehaviour::CraftId() const {
  return CellMessage ? CellMessage->BaseCell().craftId : 0;
}

int CraftCellBehaviour::SecondaryItemId() const {
  return CellMessage ? CellMessage->BaseCell().secondaryItemId : 0;
}

bool CraftCellBehaviour::StartCraft(int craftId) {
  if (!Cell || !CraftModel->StartCraft(craftId)) return false;
  // The graph takes the id from the argument, not from the record, and only after the model has
  // accepted the start.
  if (_animator) _animator->SetInteger(kCraftIdParameter, craftId);
  return true;
}

bool CraftCellBehaviour::Fertilize() {
  if (!CraftModel->Fertilize()) return false;
  if (_animator) _animator->SetBool(kCraftMaturityReachedParameter, true);
  return true;
}

bool CraftCellBehaviour::HarvestCraft() {
  if (!HarvestModel->HarvestCraft()) return false;
  if (_animator) {
    // Read after the model's harvest, so the graph gets the item id the record holds now rather
    // than the one from before.
    _animator->SetInteger(kSecondaryItemIdParameter, SecondaryItemId());
    _animator->SetInteger(kCraftIdParameter, 0);
    // The craft is over: the next one starts unripe, whether or not its product went to storage.
    _animator->SetBool(kCraftMaturityReachedParameter, false);
  }
  return true;
}

bool CraftCellBehaviour::CollectCraft() {
  // A refused collect leaves the graph as it was, so the cell stays ready and a later tap can try
  // again.
  if (!CollectModel->CollectCraft()) return false;
  if (_animator) {
    _animator->SetInteger(kSecondaryItemIdParameter, 0);
    _animator->SetBool(kCraftMaturityReachedParameter, false);
  }
  return true;
}

void CraftCellBehaviour::OnObjectTapEnded() {
  OnSelected();
}

Ref<CellBoard::Cell> CraftStateMachineBehaviour::Cell() const {
  const auto craft = CraftCellBehaviour.Lock();
  return craft ? craft->Cell : nullptr;
}

Ref<SceneObject> CraftStateMachineBehaviour::CellCenter() const {
  const auto cell = Cell();
  return cell ? cell->Pivot() : nullptr;
}

void CraftCraftingState::OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int) {
  const auto craft = CraftCellBehaviour.Lock();
  // The parameter's name is reached through the namespace because the inherited member
  // CraftCellBehaviour hides the class. The flag is set again on each update while the time left
  // is 0, which changes nothing.
  if (craft && craft->CraftModel && craft->CraftTimeRemaining() == 0)
    animator.SetBool(Crafting::CraftCellBehaviour::kCraftMaturityReachedParameter, true);
}

void CraftTapState::OnStateEnter(Animator&, const AnimatorStateInfo& state, int) {
  // Remembers which state was entered, so one handler serves each derived state without knowing
  // its name.
  _stateHash = state.fullPathHash;
  if (const auto craft = CraftCellBehaviour.Lock())
    _selected = craft->OnSelected.Subscribe(Bind(this, &CraftTapState::HandleSelected));
}

void CraftTapState::HandleSelected() {
  const auto craft = CraftCellBehaviour.Lock();
  if (craft && craft->IsCurrentState(_stateHash)) OnCraftCellSelected();
}

void CraftTapState::OnStateExit(Animator&, const AnimatorStateInfo&, int) {
  _selected.Reset();
}

// Destruction may come without an exit from the state, so the subscription is dropped here too.
void CraftTapState::OnDestroy() {
  _selected.Reset();
}

void CraftReadyToHarvestState::OnCraftCellSelected() {
  if (const auto craft = CraftCellBehaviour.Lock()) craft->HarvestCraft();
}

void CraftReadyToCollectState::OnCraftCellSelected() {
  if (const auto craft = CraftCellBehaviour.Lock()) craft->CollectCraft();
}

}  // namespace Tarnix::Crafting
