#include "dormant/board/expansions/expansion_signs.h"

#include <limits>

#include "assets/templates/prefab_loader.h"
#include "base/log.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/grid/grid_contracts.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/progress/progress_bar_view.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/animation/graph_placement.h"
#include "engine/content/resources.h"
#include "game_data/items/item_instantiator.h"
#include "input/touch/selection_manager.h"
#include "protocol/messages/dormant/board/expansion_events.gen.h"

namespace Tarnix::Expansion {

using CellBoard::ExpansionMessageExtensions::GetExpansionKey;

void ExpansionBehaviour::Describe(Fields<ExpansionBehaviour>& fields) {
  fields.Optional("expansionSignWrapperPrefab", &ExpansionBehaviour::_expansionSignWrapperPrefab);
}

REGISTER_TYPE(ExpansionBehaviour);

void ExpansionBehaviour::Setup(int expansionId, Ref<CellBoard::BoardExpansionFeatureModel> model,
                               Ref<CellBoard::IExpansionFeatureListener> listener) {
  _expansionId = expansionId;
  _model = std::move(model);
  _listener = std::move(listener);
  _expansionAdded = CellBoard::BoardExpansionFeatureModel::OnExpansionAdded().Subscribe(
      Bind(this, &ExpansionBehaviour::HandleOnExpansionAdded));
  if (!_expansionSignWrapperPrefab) {
    Destroy(Owner());
    return;
  }
  Reload();
}

Ref<IExpansionMessage> ExpansionBehaviour::ExpansionMessage() const {
  return CellBoard::SharedExpansionList::Instance()->GetExpansionById(_expansionId);
}

void ExpansionBehaviour::Reload() {
  if (_expansionSignInstance) {
    Destroy(_expansionSignInstance->Owner());
    _expansionSignInstance = nullptr;
  }
  // Without a template the wrapper is on its way out, and still hears until the frame ends.
  if (!_expansionSignWrapperPrefab || !ShouldShowExpansionSign()) return;
  const Ref<SceneObject> sign = Tarnix::Instantiate(*_expansionSignWrapperPrefab, &Owner());
  sign->SetLocalPosition(GetExpansionSignPosition());
  // One from a template saved without its behaviour could be started by no tap, and no rebuild
  // would find it to take it down: it goes at once, and is said.
  Log::Guard("putting up an expansion's sign", [&] {
    _expansionSignInstance =
        Core::ComponentExtensions::TakeRequiredComponent<ExpansionSignBehaviour>(*sign);
  });
  if (_expansionSignInstance) _expansionSignInstance->Setup(_expansionId, _model, _listener);
}

bool ExpansionBehaviour::ShouldShowExpansionSign() const {
  if (!_model || !_model->IsAdjacentExpansion(ExpansionMessage().Get())) return false;
  const Ref<UserExpansionMessage> owned = _model->UserExpansion(_expansionId);
  return !owned || owned->ExpansionState() != UserExpansionMessage::UserExpansionState::Complete;
}

void ExpansionBehaviour::OnDestroy() {
  _expansionAdded.Reset();
}

ExpansionModel::ExpansionModel(Ref<IExpansionMessage> expansion,
                               Ref<CellBoard::IExpansionFeatureDatasource> datasource)
    : _expansionMessage(std::move(expansion)), _datasource(std::move(datasource)) {
  // Taken once: the sign is made again when the board changes.
  if (_expansionMessage && _datasource) {
    _userExpansion = _datasource->UserExpansion(ExpansionId());
  }
}

int ExpansionModel::ExpansionId() const {
  return _expansionMessage ? _expansionMessage->BaseExpansion().expansionId : 0;
}

int ExpansionModel::Maturity() const {
  return _expansionMessage ? _expansionMessage->BaseExpansion().maturity : 0;
}

int64_t ExpansionModel::MatureTime() const {
  return _userExpansion ? _userExpansion->matureTime : std::numeric_limits<int64_t>::max();
}

// The player's record sets the mature time anywhere in the range: the times stay at its ends.
int64_t ExpansionModel::TimeLeft() const {
  return SaturatingSubtract(MatureTime(), Core::TimeUtils::Now());
}

int64_t ExpansionModel::TimeElapsed() const {
  return SaturatingSubtract(Core::TimeUtils::Now(), ExpansionStartTime());
}

bool ExpansionModel::ExpansionUnlocked() const {
  return _expansionMessage && _userExpansion &&
         Core::UserInfo::Instance()->HasUnlockedItem(
             GetExpansionKey(_expansionMessage->BaseExpansion()));
}

bool ExpansionModel::IsExpansionTimerFinished() const {
  return _userExpansion && CellBoard::UserExpansionMessageExtensions::IsMature(*_userExpansion);
}

int ExpansionModel::NumUserExpansions() const {
  return _datasource ? _datasource->NumUserExpansions() : 0;
}

int ExpansionModel::FertilizeCurrencyMissing() const {
  return CellBoard::CellBoardHostLocator::Get()->FavorMissing(FertilizeCost());
}

bool ExpansionModel::IsAdjacentExpansion() const {
  return _datasource && _datasource->IsAdjacentExpansion(_expansionMessage.Get());
}

int ExpansionModel::FertilizeCost() const {
  if (!_expansionMessage) return 0;
  const int baseCost = _expansionMessage->BaseExpansion().fertilizeCost;
  if (baseCost < 1) return baseCost;
  // The time left stops at the ends of an int: cut to its low bits, a start far off (or none, the
  // largest time there is) would read as a time already past, or one that went round to near.
  return CellBoard::CellBoardHostLocator::Get()->ProratedFertilizeCost(
      Maturity(), baseCost, SaturateToInt(TimeLeft()), 1);
}

bool ExpansionModel::CanFertilizeExpansion() const {
  return _userExpansion &&
         CellBoard::UserExpansionMessageExtensions::CanFertilize(*_userExpansion) &&
         FertilizeCost() >= 1 &&
         CellBoard::CellBoardHostLocator::Get()->CanAffordFavor(FertilizeCost());
}

bool ExpansionModel::FertilizeExpansion() {
  if (!CanFertilizeExpansion()) return false;
  // The price moves with the time left, so it is read once: the server hears what was taken. Read
  // after the check, it may have grown past the favor: what can't be taken finishes nothing.
  const int cost = FertilizeCost();
  if (!CellBoard::CellBoardHostLocator::Get()->SpendFavor(cost)) return false;
  Core::QueueEvent(New<FertilizeExpansionChangeEventMessage>(ExpansionId(), cost));
  CellBoard::UserExpansionMessageExtensions::Fertilize(*_userExpansion);
  return true;
}

void ExpansionSignBehaviour::Describe(Fields<ExpansionSignBehaviour>& fields) {
  fields.Optional("expansionSignArtHolder", &ExpansionSignBehaviour::_expansionSignArtHolder);
}

REGISTER_TYPE(ExpansionSignBehaviour);
REGISTER_STATE_BEHAVIOUR(ExpansionStateMachineBehaviour, "ExpansionStateMachine");

void ExpansionSignBehaviour::Setup(int expansionId,
                                   Ref<CellBoard::IExpansionFeatureDatasource> datasource,
                                   Ref<CellBoard::IExpansionFeatureListener> listener) {
  _expansionId = expansionId;
  _listener = std::move(listener);
  _expansionModel = LoadExpansionModel(datasource);
  _expansionStarted = false;
  _timerFinished = false;
  _animator = GetComponent<Animator>();
  if (!_animator) _animator = Owner().AddComponent<Animator>();
  _animator->SetGraph(Resources::Load<AnimatorGraph>(AnimatorControllerName() + ".graph"));
  for (const auto& state : _animator->GetBehaviours<ExpansionStateMachineBehaviour>()) {
    state->ExpansionBehaviour = this;
  }
  RefreshAnimatorStates();
}

Ref<ExpansionModel> ExpansionSignBehaviour::LoadExpansionModel(
    const Ref<CellBoard::IExpansionFeatureDatasource>& datasource) {
  return New<Expansion::ExpansionModel>(ExpansionMessage(), datasource);
}

Ref<IExpansionMessage> ExpansionSignBehaviour::ExpansionMessage() const {
  return CellBoard::SharedExpansionList::Instance()->GetExpansionById(_expansionId);
}

void ExpansionSignBehaviour::RefreshAnimatorStates() {
  if (!_animator || !_expansionModel) return;
  _animator->SetBool(kAnimatorExpansionUnlockedStateName, _expansionModel->ExpansionUnlocked());
  _animator->SetBool(kAnimatorExpansionTimerFinishedStateName,
                     _expansionModel->IsExpansionTimerFinished());
}

void ExpansionSignBehaviour::OnEnable() {
  RefreshAnimatorStates();
  // Started or finished here, it is so before the server's answer brings the player's expansion.
  if (_expansionStarted) SetUpStartExpansionAnimationState();
  if (_timerFinished) FinishExpansionTimer();
}

// The player's expansion comes with the server's answer, so until the sign is made again the
// model still sees none: one started here is not started again, as a second press would.
bool ExpansionSignBehaviour::StartExpansion() {
  if (_expansionStarted || !_expansionModel || !_expansionModel->CanStartUserExpansion()) {
    Core::SelectionManager::Instance()->DeselectAllObjects();
    return false;
  }
  if (!_listener || !_listener->StartUserExpansion(_expansionId)) return false;
  _expansionStarted = true;
  _expansionModel->StartUserExpansion();
  SetUpStartExpansionAnimationState();
  return true;
}

void ExpansionSignBehaviour::SetUpStartExpansionAnimationState() {
  if (_animator) _animator->SetBool(kAnimatorExpansionUnlockedStateName, true);
}

void ExpansionSignBehaviour::FinishExpansionTimer() {
  _timerFinished = true;
  if (_animator) _animator->SetBool(kAnimatorExpansionTimerFinishedStateName, true);
}

bool ExpansionSignBehaviour::ExpansionFertilize() {
  const bool fertilized = _expansionModel && _expansionModel->FertilizeExpansion();
  if (fertilized) FinishExpansionTimer();
  return fertilized;
}

bool ExpansionSignBehaviour::IsInState(int fullPathHash) {
  return _animator && _animator->CurrentStateInfo(kExpandStateLayer).fullPathHash == fullPathHash;
}

bool ExpansionSignBehaviour::IsIdle() {
  return IsInState(kIdleState);
}

bool ExpansionSignBehaviour::IsExpanding() {
  return IsInState(kExpandingState);
}

bool ExpansionSignBehaviour::IsReadyToCleanup() {
  return IsInState(kReadyToCleanupState);
}

void ExpansionSignBehaviour::OnDestroy() {
  if (_expansionModel) _expansionModel->CleanUp();
  if (const Ref<Animator> animator = std::exchange(_animator, nullptr)) Destroy(*animator);
}

void ExpansionProgressDisplay::ShowExpansionBlock(const ExpansionModel& expansionModel,
                                                  bool showTimer) {
  // Shown again, as when its sign is set up anew: the earlier block and bar make way.
  HideBlock();
  SceneObject* parent = Owner().Parent() ? Owner().Parent()->Parent() : nullptr;
  _expansionBlock = SceneObject::Create("ExpansionBlock", parent);
  _expansionBlock->SetLocalPosition(Vector3(0));
  // The construction pieces load through the block's own instantiator, under the block.
  const Ref<Items::ItemInstantiator> instantiator =
      _expansionBlock->AddComponent<Items::ItemInstantiator>();
  if (!expansionModel.ExpansionMessage()) return;
  const Rect area = CellBoard::ExpansionMessageExtensions::GetBoundingRect(
      expansionModel.ExpansionMessage()->BaseExpansion());
  const int x0 = static_cast<int>(area.x);
  const int y0 = static_cast<int>(area.y);
  const int width = static_cast<int>(area.width);
  const int height = static_cast<int>(area.height);
  const auto placeAt = [](Vector3 position, float yaw) {
    return Closure([position, yaw](const Ref<SceneObject>& piece) {
      if (!piece) return;
      // What the loader gives for a piece whose template failed is no piece: it goes, rather than
      // stand on the plot until the block is taken down.
      if (Core::PrefabLoader::IsStandIn(*piece)) return Destroy(*piece);
      piece->SetLocalPosition(position);
      piece->SetLocalEulerAngles(Vector3(0, yaw, 0));
    });
  };
  // The plot's size is the server's: one larger than any grid holds gets no tiles, where laying
  // them would hold the frame for good.
  if (CellBoard::IGridExtensions::IsWithinReach(Core::IntRect(x0, y0, width, height))) {
    for (int i = 0; i < width; ++i) {
      for (int j = 0; j < height; ++j) {
        const Vector3 at(static_cast<float>(x0 + i), 0, static_cast<float>(y0 + j));
        instantiator->InstantiateItem(EXPANSION_GROUND_TILE_PREFAB_NAME, placeAt(at, 0), nullptr);
      }
    }
  } else {
    Log::Error("A plot of {0} x {1} is more than a grid holds; it is laid with no tiles", width,
               height);
  }
  if (x0 == 0 || y0 == 0) {
    // The piece of wall along the board's edge that the area touches.
    const bool alongZ = x0 != 0;
    const Vector3 at = alongZ ? Vector3(static_cast<float>(x0), 0, kWallOffset)
                              : Vector3(kWallOffset, 0, static_cast<float>(y0));
    instantiator->InstantiateItem(EXPANSION_WALL_TILE_PREFAB_NAME,
                                  placeAt(at, alongZ ? 0 : kYWallRotation), nullptr);
  }
  if (showTimer) {
    _progressBarViewController = New<CellBoard::ProgressBarViewController>(
        &Owner(), expansionModel.TimeLeft(), expansionModel.Maturity(), Vector3(0), nullptr);
    CellBoard::ProgressBarViewController::PresentWithViewInObject(_progressBarViewController);
  }
}

void ExpansionProgressDisplay::hideExpansionBlock(const ExpansionModel&) {
  HideBlock();
}

void ExpansionProgressDisplay::OnDestroy() {
  HideBlock();
}

void ExpansionProgressDisplay::HideBlock() {
  if (_expansionBlock) {
    Destroy(*_expansionBlock);
    _expansionBlock = nullptr;
  }
  if (_progressBarViewController) {
    _progressBarViewController->SetActive(false);
    _progressBarViewController = nullptr;
  }
}

}  // namespace Tarnix::Expansion
