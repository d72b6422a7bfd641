/*
 * Builds a small self-contained gate world when the component is enabled and takes it down again
 * when it is disabled. OnEnable puts the scene's change-event queue, purse and progress dictionary
 * where the rest of the program looks them up, then hands its rules to the shared GateManager. The
 * button methods ask that manager to act on the next locked gate, and a successful pass comes back
 * through the OnGatePassed event, whose handler records the gate in the rules. Those rules decide
 * what counts as locked, so the next lookup moves on along the path. Refresh redraws the state
 * from the manager, while Say holds the words for the last press.
 */
#include "dormant/puzzle/gates/gates_scene.h"

#include <set>

#include "base/format.h"
#include "client/change_events/change_event_controller.h"
#include "client/i_change_event_controller.h"
#include "dormant/puzzle/gates/gates.h"
#include "engine/ui/text_graphic.h"
#include "features/economy/currency/legacy_currency_manager.h"

namespace Tarnix::Gate {

/// The scene's rules: every gate can be reached, and a gate is passed once the scene has seen it
/// passed.
class GatesSceneRules final : public GateDelegate {
 public:
  void SetupGateChecker() override {}
  void DestroyGateChecker() override {}
  bool CanReachGate(const Ref<IGate>& gate) override { return gate != nullptr; }
  bool HasPassedGate(const Ref<IGate>& gate) override {
    return gate && passed.contains(gate->SourceId());
  }
  // Goes by the set alone: once 7 is in it, 7 answers false while 15 still answers true.
  bool IsLockedByGate(int sourceId) override { return !passed.contains(sourceId); }

  // Source ids of passed gates, filled by the OnGatePassed handler in GatesScene::OnEnable.
  std::set<int> passed;
};

/// The scene's gems, which refuse a spend they can't cover.
class GatesScenePurse final : public Currency::ILegacyCurrencyManager {
 public:
  static constexpr int kStartingGems = 40;

  Core::QzEvent<Currency::CurrencyType>& OnUserCurrencyChanged() override { return _changed; }
  // One count of gems stands for all currency types; the type matters only as the argument of the
  // change event.
  bool CheckIfUserCanAfford(int cost, Currency::CurrencyType) const override {
    return gems >= cost;
  }
  // The plain difference: a cost of 60 against the starting 40 gives 20, and the result is below
  // zero once the purse holds more than the cost.
  int CurrencyMissing(int cost, Currency::CurrencyType) const override { return cost - gems; }
  bool SpendCurrency(int cost, Currency::CurrencyType type) override {
    // A refusal leaves the gems as they are and raises no event. With 70 gems a cost of 60 goes
    // through and leaves 10.
    if (gems < cost) return false;
    gems -= cost;
    AnnounceChange(_changed, type);
    return true;
  }
  void AddCurrency(int value, Currency::CurrencyType type) override {
    gems += value;
    AnnounceChange(_changed, type);
  }
  int CurrencyAmount(Currency::CurrencyType) const override { return gems; }
  std::string FormatCurrencyString(int amount) const override { return FormatAmount(amount); }
  void Dispose() override {}

  int gems = kStartingGems;

 private:
  Core::QzEvent<Currency::CurrencyType> _changed;
};

namespace {

// One press is enough for the first gate: 40 + 30 = 70 covers its 60 gems.
constexpr int kGemsAdded = 30;

/// The path's two gates: one that asks for gems, friends or time, and one that asks nothing.
Ref<GateListMessage> PathGates() {
  // New messages on each call, so a restarted scene shares no gate objects with the run before.
  const auto list = New<GateListMessage>();
  auto first = New<GateMessage>();
  first->sourceId = 7;
  first->requiredGems = 60;
  first->requiredFriends = 2;
  first->maturityTime = 10;
  auto second = New<GateMessage>();
  second->sourceId = 15;
  list->values = {first, second};
  return list;
}

std::string Asks(const Ref<IGate>& gate) {
  if (GateUtils::HasNoRequirements(gate)) {
    return Format("The gate before level {0} asks for nothing", gate->SourceId());
  }
  return Format(
      "The gate before level {0} asks for {1} gems, the help of {2} friends or {3} seconds",
      gate->SourceId(), gate->RequiredGems(), gate->RequiredFriends(), gate->MaturityTime());
}

}  // namespace

// The four text lines are registered as required because Refresh and Say use them without a null
// check.
void GatesScene::Describe(Fields<GatesScene>& fields) {
  fields.Required("gateLine", &GatesScene::_gateLine);
  fields.Required("progressLine", &GatesScene::_progressLine);
  fields.Required("purseLine", &GatesScene::_purseLine);
  fields.Required("answerLine", &GatesScene::_answerLine);
  fields.Method("Reach", &GatesScene::Reach);
  fields.Method("FriendHelps", &GatesScene::FriendHelps);
  fields.Method("AddGems", &GatesScene::AddGems);
  fields.Method("PassWithGems", &GatesScene::PassWithGems);
  fields.Method("PassWithFriends", &GatesScene::PassWithFriends);
  fields.Method("PassWithTime", &GatesScene::PassWithTime);
  fields.Method("StartOver", &GatesScene::StartOver);
}
REGISTER_TYPE(GatesScene);

// The order matters: the queue, purse, dictionaries and rules are in place before the closing
// Refresh asks the manager for the next locked gate.
void GatesScene::OnEnable() {
  // The gates report reaching and passing as change events: the scene keeps them in a queue of
  // its own that is never sent, since no server dealt its gates.
  _changeEvents = New<Core::ChangeEventController>();
  _changeEvents->SetCantSendOnTimer(true);
  Core::ChangeEventControllerLocator::Set(_changeEvents);
  _purse = New<GatesScenePurse>();
  Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(_purse);
  // A new rules object starts with no passed gates, which locks the whole path again after
  // StartOver.
  _rules = New<GatesSceneRules>();
  _friends = 0;

  _gates = New<GateDictionary>();
  _gates->SetData(PathGates());
  _gates->HandleDataUpdated(_gates->Data());
  _progress = New<GateProgressDictionary>();
  _progress->SetData(New<GateProgressListMessage>());
  _progress->HandleDataUpdated(_progress->Data());
  GateProgressDictionaryFactory::SetGateProgressDictionary(_progress);

  const auto manager = GateManager::Instance();
  manager->SetupWithDelegate(_rules);
  _subscriptions += GateManager::OnGatePassed().Subscribe(
      Bind(this, [this](const Ref<IGate>& gate, int favorCost) {
        // The id goes into the rules before the manager's cached gate is marked dirty, so that the
        // next lookup works from the updated set.
        _rules->passed.insert(gate->SourceId());
        GateManager::Instance()->DirtyCachedGateSourceId();
        Say(Format("Passed the gate before level {0}, for {1} gems", gate->SourceId(), favorCost));
      }));
  _subscriptions += GateManager::OnGateProgressUpdate().Subscribe(Bind(this, &GatesScene::Refresh));
  Say("Reach the gate, then pass it in one of its ways");
  Refresh();
}

void GatesScene::OnDisable() {
  // Handlers go first, so none of them runs while the shared objects below are being taken away.
  _subscriptions.Clear();
  GateManager::Instance()->SetupWithDelegate(nullptr);
  GateDictionaryFactory::SetGateDictionary(nullptr);
  GateProgressDictionaryFactory::SetGateProgressDictionary(nullptr);
  Currency::LegacyCurrencyManagerFactory::SetCurrencyManager(nullptr);
  // The queue is withdrawn only while it is still the scene's own; one that has been set in its
  // place stays.
  if (Core::ChangeEventControllerLocator::IsSet() &&
      Core::ChangeEventControllerLocator::Get() == _changeEvents) {
    Core::ChangeEventControllerLocator::Set(nullptr);
  }
}

// The remaining time runs down without an event, and the scene doesn't subscribe to the purse's
// changes, so the lines are redrawn each frame.
void GatesScene::OnFrame() {
  Refresh();
}

void GatesScene::Reach() {
  const auto manager = GateManager::Instance();
  const auto gate = manager->NextLockedGate();
  if (!gate) return Say("Every gate of the path is open");
  if (manager->HasReachedGate(gate)) {
    return Say(Format("The gate before level {0} was reached already", gate->SourceId()));
  }
  // If the manager refuses, nothing is said and the previous answer stays on screen.
  if (manager->CanReachGate(gate))
    Say(Format("Reached the gate before level {0}", gate->SourceId()));
}

void GatesScene::FriendHelps() {
  const auto manager = GateManager::Instance();
  const auto gate = manager->NextLockedGate();
  if (!gate) return Say("Every gate of the path is open");
  // The number goes up before the name is made, so presses give "friend 1", "friend 2" and so on:
  // a different helper each time. It runs on from one gate to the next.
  manager->AddFriend(Format("friend {0}", ++_friends), gate->SourceId());
  Say(Format("Friend {0} helped", _friends));
}

void GatesScene::AddGems() {
  _purse->AddCurrency(kGemsAdded, Currency::CurrencyType::FAVORPOINTS);
  Say(Format("{0} gems more", kGemsAdded));
}

void GatesScene::PassWithGems() {
  GatePassOptions options;
  options.canPassWithGems = true;
  // Fetched before the attempt, for the refusal text below.
  const auto gate = GateManager::Instance()->NextLockedGate();
  if (!gate) return Say("Every gate of the path is open");
  // The words for a success come from the OnGatePassed handler, so this returns without saying
  // anything.
  if (GateManager::Instance()->PassCurrentGate(options)) return;
  Say(Format("Not enough gems: the gate asks for {0}",
             GateManager::Instance()->FavorCostToPassGate(gate)));
}

void GatesScene::PassWithFriends() {
  GatePassOptions options;
  options.canPassWithFriends = true;
  const auto gate = GateManager::Instance()->NextLockedGate();
  if (!gate) return Say("Every gate of the path is open");
  if (GateManager::Instance()->PassCurrentGate(options)) return;
  Say(Format("Only {0} of {1} friends have helped",
             GateUtils::FriendsCollectedForGate(gate->SourceId()).size(), gate->RequiredFriends()));
}

void GatesScene::PassWithTime() {
  GatePassOptions options;
  options.canPassWithTime = true;
  const auto manager = GateManager::Instance();
  const auto gate = manager->NextLockedGate();
  if (!gate) return Say("Every gate of the path is open");
  if (manager->PassCurrentGate(options)) return;
  // Has to come before the remaining time is quoted: a gate that hasn't been reached has no
  // countdown running.
  if (!manager->HasReachedGate(gate)) return Say("Its time runs from the moment it is reached");
  Say(Format("It opens by itself in {0} seconds", GateUtils::MaturityTimeRemaining(gate)));
}

void GatesScene::StartOver() {
  // OnEnable adds its subscriptions to those already held, so without this step each pass would be
  // handled twice.
  OnDisable();
  OnEnable();
}

void GatesScene::Refresh() {
  const auto manager = GateManager::Instance();
  const auto gate = manager->NextLockedGate();
  // Set ahead of the early returns below, so the purse line stays current when the path is open or
  // the gate isn't reached yet.
  _purseLine->SetText(Format("{0} gems, and {1} change events kept for the server",
                             _purse ? _purse->gems : 0,
                             _changeEvents ? _changeEvents->ChangeEvents().ToArray().size() : 0));
  if (!gate) {
    _gateLine->SetText("Every gate of the path is open");
    _progressLine->SetText("");
    return;
  }
  _gateLine->SetText(Asks(gate));
  if (!manager->HasReachedGate(gate)) {
    _progressLine->SetText("Not reached yet");
    return;
  }
  const int remaining = GateUtils::MaturityTimeRemaining(gate);
  // A gate without a waiting time is sorted out first, since its remaining time alone would read
  // as "its time is up". For the first gate, 4 seconds left gives "it opens by itself in 4 s".
  _progressLine->SetText(Format("Reached: {0} of {1} friends have helped; {2}",
                                GateUtils::FriendsCollectedForGate(gate->SourceId()).size(),
                                gate->RequiredFriends(),
                                gate->MaturityTime() <= 0 ? std::string("no time to wait")
                                : remaining > 0 ? Format("it opens by itself in {0} s", remaining)
                                                : std::string("its time is up")));
}

void GatesScene::Say(const std::string& words) {
  _answerLine->SetText(words);
}

}  // namespace Tarnix::Gate
