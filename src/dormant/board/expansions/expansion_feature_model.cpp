/*
 * Decides which expansions of the board can be started or shown, and puts a wrapper object on each
 * plot that isn't complete yet. The feature is the scene side: it builds the wrappers and passes
 * the rules to a model, which reads the shared board and the shared expansion list. Gaining an
 * expansion takes three calls in order: start, which tells the quests and the listeners; add,
 * which records it; and finish, which refreshes the outline and announces it. The static functions
 * reach the feature through a weak instance and answer null or false when there is none.
 */
#include "dormant/board/expansions/expansion_feature_model.h"

#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "client/context/user_info.h"
#include "core/scene/game_object_extensions.h"
#include "dormant/board/expansions/expansion_signs.h"
#include "dormant/board/model/expansion_list.h"
#include "engine/authoring/type_info.h"

namespace Tarnix::CellBoard {

// Both the name given to a wrapper and the key it is later found by, so the two uses must stay the
// same. An expansion at x 12, z 6 gives "Expansion x:12 z:6".
std::string ExpansionObjectName(const ExpansionMessage& expansion) {
  return Format("Expansion x:{0} z:{1}", expansion.x, expansion.z);
}

REGISTER_TYPE(BoardExpansionFeatureModel);

Core::QzEvent<int>& BoardExpansionFeatureModel::OnExpansionAdded() {
  return *_onExpansionAdded;
}

Core::QzEvent<int>& BoardExpansionFeatureModel::OnExpansionStarted() {
  return *_onExpansionStarted;
}

SharedBoard& BoardExpansionFeatureModel::BoardModel() const {
  return *SharedBoard::Instance();
}

SharedExpansionList& BoardExpansionFeatureModel::ExpansionListModel() const {
  return *SharedExpansionList::Instance();
}

Core::UserInfo& BoardExpansionFeatureModel::UserModel() const {
  return *Core::UserInfo::Instance();
}

Core::IntRect BoardExpansionFeatureModel::BoundingRect() const {
  return BoardModel().BoundingRect();
}

Ref<UserExpansionDictionaryMessage> BoardExpansionFeatureModel::UserExpansions() const {
  return BoardModel().UserExpansions();
}

Ref<GroundMessage> BoardExpansionFeatureModel::Ground() const {
  return BoardModel().Ground();
}

int BoardExpansionFeatureModel::NumUserExpansions() const {
  return static_cast<int>(UserExpansions()->data.size());
}

Ref<UserExpansionMessage> BoardExpansionFeatureModel::UserExpansion(int expansionId) const {
  return BoardModel().UserExpansion(expansionId);
}

void BoardExpansionFeatureModel::AddUserExpansion(const Ref<UserExpansionMessage>& expansion) {
  BoardModel().AddUserExpansion(expansion);
}

bool BoardExpansionFeatureModel::IsAdjacentExpansion(const IExpansionMessage* expansion) const {
  // BaseExpansion can't be called on a const message, hence the cast; a null expansion is adjacent
  // to nothing.
  return expansion &&
         IsAdjacentExpansion(const_cast<IExpansionMessage*>(expansion)->BaseExpansion());
}

bool BoardExpansionFeatureModel::IsAdjacentExpansion(const ExpansionMessage& expansion) const {
  // A disabled or locked expansion is refused before any rectangle is compared, even if it touches
  // owned ground.
  if (ExpansionMessageExtensions::IsDisabled(expansion) ||
      ExpansionMessageExtensions::IsLocked(expansion)) {
    return false;
  }
  const Core::IntRect rect = ExpansionMessageExtensions::GetIntBoundingRect(expansion);
  for (const Core::IntRect& owned : BoardModel().ValidBoundingRects()) {
    if (rect.Adjacent(owned)) return true;
  }
  return false;
}

bool BoardExpansionFeatureModel::UserExpansionNotFinished(
    const UserExpansionMessage* expansion) const {
  // An expansion the user doesn't have comes in as null and counts as not finished.
  return !expansion || !UserExpansionMessageExtensions::IsComplete(*expansion);
}

bool BoardExpansionFeatureModel::CanStartUserExpansion(int expansionId) const {
  // Without the board's data there is no record to keep the expansion in: started, it would be
  // told to the quests and to the rebuilders, and then let go.
  return BoardModel().HasData() && !UserExpansion(expansionId);
}

// Only announces the start; the record is made by AddUserExpansion, which the caller has to call
// next. A refused start raises no event.
bool BoardExpansionFeatureModel::StartUserExpansion(int expansionId) {
  if (!CanStartUserExpansion(expansionId)) return false;
  BroadcastExpansionStartedForQuests(expansionId);
  OnExpansionStarted().Invoke(expansionId);
  return true;
}

void BoardExpansionFeatureModel::FinishUserExpansion(int expansionId, int groundTileId) {
  // Those who rebuild on the event read the outline, which must take the new expansion in.
  BoardModel().ClearBoundingRectCache();
  OnExpansionAdded().Invoke(expansionId);
}

// Keeps the order of the expansion list. An expansion that has been started but isn't complete
// still counts, and locked ones fall out in IsAdjacentExpansion.
std::vector<Ref<IExpansionMessage>> BoardExpansionFeatureModel::AdjacentExpansions() const {
  std::vector<Ref<IExpansionMessage>> adjacent;
  for (const Ref<IExpansionMessage>& expansion : ExpansionListModel().Expansions()) {
    const ExpansionMessage& base = expansion->BaseExpansion();
    if (ExpansionMessageExtensions::IsDisabled(base) ||
        ExpansionMessageExtensions::NeverHasSign(base)) {
      continue;
    }
    if (!UserExpansionNotFinished(UserExpansion(base.expansionId).Get())) continue;
    if (IsAdjacentExpansion(base)) adjacent.push_back(expansion);
  }
  return adjacent;
}

void BoardExpansionFeature::Describe(Fields<BoardExpansionFeature>& fields) {
  fields.Optional("expansionWrapperPrefab", &BoardExpansionFeature::expansionWrapperPrefab);
  fields.Optional("featureModelType", &BoardExpansionFeature::featureModelType);
}

REGISTER_TYPE(BoardExpansionFeature);

Ref<BoardExpansionFeature> BoardExpansionFeature::Instance() {
  return _instance->Lock();
}

Ref<Expansion::ExpansionSignBehaviour> BoardExpansionFeature::GetAnyActiveExpansionSign() {
  const auto feature = Instance();
  return feature ? feature->GetAnyExpansionSign() : nullptr;
}

Ref<SceneObject> BoardExpansionFeature::GetActiveExpansionWithExpansionId(int expansionId) {
  const auto feature = Instance();
  return feature ? feature->GetExpansionWithExpansionId(expansionId) : nullptr;
}

bool BoardExpansionFeature::CanGrantExpansion(int expansionId) {
  const auto feature = Instance();
  return feature && feature->CanStartUserExpansion(expansionId);
}

// Goes through the whole sequence at once, with a mature time of 0. The record is added before the
// finish, because listeners to that event read an outline that should include it. An expansion the
// user already has is refused at the top, so no event is raised for it again.
bool BoardExpansionFeature::GrantExpansion(int expansionId) {
  if (!CanGrantExpansion(expansionId)) return false;
  const auto feature = Instance();
  feature->StartUserExpansion(expansionId);
  feature->AddUserExpansion(expansionId, 0);
  feature->FinishUserExpansion(expansionId, 0);
  return true;
}

BoardExpansionFeatureModel& BoardExpansionFeature::Model() {
  // Chosen on first use and then kept, so `featureModelType` must be set before that. An empty or
  // unknown name, or a type that can't be created, falls back to the base model.
  if (!_cachedModel) {
    const TypeInfo* type = featureModelType.empty() ? nullptr : TypeInfo::Find(featureModelType);
    if (type && type->create) _cachedModel = As<BoardExpansionFeatureModel>(type->create());
    if (!_cachedModel) _cachedModel = New<BoardExpansionFeatureModel>();
  }
  return *_cachedModel;
}

Ref<SceneObject> BoardExpansionFeature::GetExpansionWithExpansionId(int expansionId) const {
  const Ref<IExpansionMessage> expansion =
      SharedExpansionList::Instance()->GetExpansionById(expansionId);
  // Null before Initialize has built the view. A plot that got no wrapper, such as a complete one,
  // isn't found by name either.
  if (!expansion || !_view) return nullptr;
  return _view->FindChild(ExpansionObjectName(expansion->BaseExpansion()));
}

Ref<Expansion::ExpansionSignBehaviour> BoardExpansionFeature::GetAnyExpansionSign() const {
  if (!_view) return nullptr;
  for (SceneObject* wrapper : _view->Children()) {
    // Wrappers with no children are passed over. The first one left that has the behaviour ends
    // the search, and its sign is the answer.
    if (wrapper->ChildCount() == 0) continue;
    if (const auto behaviour = wrapper->GetComponent<Expansion::ExpansionBehaviour>()) {
      return behaviour->ExpansionSign();
    }
  }
  return nullptr;
}

bool BoardExpansionFeature::CanStartUserExpansion(int expansionId) {
  return Model().CanStartUserExpansion(expansionId);
}

bool BoardExpansionFeature::StartUserExpansion(int expansionId) {
  return Model().StartUserExpansion(expansionId);
}

void BoardExpansionFeature::AddUserExpansion(int expansionId, int64_t matureTime) {
  Model().AddUserExpansion(New<UserExpansionMessage>(expansionId, matureTime));
}

void BoardExpansionFeature::FinishUserExpansion(int expansionId, int groundTileId) {
  Model().FinishUserExpansion(expansionId, groundTileId);
}

void BoardExpansionFeature::HandleAwake() {
  // Without a model type or a wrapper prefab the feature removes its whole object and never
  // becomes the instance.
  if (featureModelType.empty() || !expansionWrapperPrefab) {
    Destroy(Owner());
    return;
  }
  *_instance = this;
}

void BoardExpansionFeature::HandleOnDestroy() {
  // Cleared only if it is still this one, so a feature that woke later keeps its place when an
  // older one is destroyed.
  if (_instance->Get() == this) *_instance = nullptr;
}

void BoardExpansionFeature::Initialize() {
  // Can be called again: the old wrappers go with their parent and the feature's routines are
  // stopped, then everything is rebuilt from the present list.
  if (_view) {
    Destroy(*_view);
    _view = nullptr;
    StopAllRoutines();
  }
  _view = SceneObject::Create("Expansions", &Owner());
  _view->SetLocalPosition(Vector3(0));
  for (const Ref<IExpansionMessage>& expansion : SharedExpansionList::Instance()->Expansions()) {
    const ExpansionMessage& base = expansion->BaseExpansion();
    if (ExpansionMessageExtensions::IsDisabled(base)) continue;
    const Ref<UserExpansionMessage> owned = Model().UserExpansion(base.expansionId);
    // The state alone decides here: a complete one gets no wrapper, ripe or not.
    if (owned && owned->ExpansionState() == UserExpansionMessage::UserExpansionState::Complete) {
      continue;
    }
    const Ref<SceneObject> wrapper = Tarnix::Instantiate(*expansionWrapperPrefab, _view.Get());
    wrapper->SetLocalPosition(ExpansionMessageExtensions::GetCenter(base));
    // Named before Setup, so the wrapper can be found by expansion id from then on.
    wrapper->SetName(ExpansionObjectName(base));
    // One from a template saved without its behaviour could show no sign, yet would answer for
    // the plot: it goes, and is said, and the plots after it get theirs all the same.
    Log::Guard("putting a wrapper on an expansion's plot", [&] {
      Core::ComponentExtensions::TakeRequiredComponent<Expansion::ExpansionBehaviour>(*wrapper)
          ->Setup(base.expansionId, Ref<BoardExpansionFeatureModel>(&Model()), this);
    });
  }
}

}  // namespace Tarnix::CellBoard
