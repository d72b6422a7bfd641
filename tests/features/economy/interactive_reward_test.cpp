#include "features/economy/rewards/interactive_reward.h"

#include <stdexcept>

#include "assets/templates/prefab_loader.h"
#include "core/rules/display_value.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "features/economy/rewards/flying_object_factories.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "game_data/currency/reward.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/ui/view_test.h"
#include "ui/cameras/camera_utils.h"
#include "ui/widgets/flying/flying_object_config.h"

namespace Tarnix::Rewards {
namespace {

/// Counts what is done to it.
class CountedReward final : public IReward {
 public:
  explicit CountedReward(int count) : _count(count) {}
  void Apply() override { ++applied; }
  int Count() const override { return _count; }
  std::string InteractiveSoundName() const override { return ""; }
  void SetInteractiveSoundName(std::string) override {}
  std::string DisplaySpriteNameLarge() const override { return ""; }
  void SetDisplaySpriteNameLarge(std::string) override {}
  std::string DisplayText() const override { return std::to_string(_count); }
  std::string DisplaySpriteName() const override { return "currency_coins"; }
  std::string DisplayValueKey() const override { return kCounterKey; }

  static constexpr char kCounterKey[] = "TEST_PICKUPS";

  int applied = 0;

 private:
  int _count;
};

/// A kind that this game can't pay: applying it throws.
class UnpayableReward final : public IReward {
 public:
  void Apply() override { throw std::runtime_error("an unpayable reward"); }
  int Count() const override { return 1; }
  std::string InteractiveSoundName() const override { return ""; }
  void SetInteractiveSoundName(std::string) override {}
  std::string DisplaySpriteNameLarge() const override { return ""; }
  void SetDisplaySpriteNameLarge(std::string) override {}
  std::string DisplayText() const override { return "1"; }
  std::string DisplaySpriteName() const override { return "currency_coins"; }
};

/// A reward that names its pickup's picture.
class PicturedReward final : public IReward {
 public:
  explicit PicturedReward(std::string picture) : _picture(std::move(picture)) {}
  void Apply() override {}
  int Count() const override { return 1; }
  std::string InteractiveSoundName() const override { return ""; }
  void SetInteractiveSoundName(std::string) override {}
  std::string DisplaySpriteNameLarge() const override { return ""; }
  void SetDisplaySpriteNameLarge(std::string) override {}
  std::string DisplayInteractiveSpriteName() const override { return _picture; }

 private:
  std::string _picture;
};

/// Pickups over the round's world camera, which draws every layer but the UI.
class InteractiveRewardTest : public Testing::ViewTest {
 protected:
  InteractiveRewardTest() : ViewTest(Testing::DrawingEngineOptions()) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("round_views");
  }

  static Ref<InteractiveRewardManager> Manager() { return InteractiveRewardManager::Instance(); }

  Ref<CountedReward> Drop(Vector3 at, RewardApplyType mode) {
    const auto reward = New<CountedReward>(10);
    Manager()->Show(reward, at, mode, Closure([landed = landed] { ++*landed; }));
    return reward;
  }

  /// The counter on screen of the test's rewards, which starts at 0.
  static void RegisterCounter() {
    const auto none = [](Delegate<void()>) { return Subscription(); };
    Core::DisplayValueRegistry::RegisterIDisplayValue<int>(
        CountedReward::kCounterKey,
        New<Core::DisplayValue<int>>([] { return 0; }, [](int a, int b) { return a + b; }, none));
  }
  static void UnregisterCounter() {
    Core::DisplayValueRegistry::UnregisterIDisplayValue<int>(CountedReward::kCounterKey);
  }
  static int Counter() {
    return Core::DisplayValueRegistry::GetDisplayValue<int>(CountedReward::kCounterKey);
  }

  std::shared_ptr<int> landed = std::make_shared<int>(0);
};

TEST_F(InteractiveRewardTest, ADescriptorDropsAPickupPerRewardOnItsFootprint) {
  RewardDescriptor descriptor;
  descriptor.SetCash(10);
  descriptor.SetExperience(5);
  Manager()->Show(descriptor, Vector3(3, 7, 2), RewardApplyType::NEVER, nullptr);
  player.Wait(0.5);

  ASSERT_EQ(Manager()->VisibleRewards().size(), 2u);
  for (const auto& pickup : Manager()->VisibleRewards()) {
    EXPECT_EQ(pickup->Owner().LocalPosition(), Vector3(3, 2, 0));
    EXPECT_EQ(pickup->Owner().Layer(),
              Layers::FromName(InteractiveReward::kInteractiveRewardLayerName));
  }
  player.Wait(10);
  EXPECT_FALSE(Manager()->HasVisibleRewards());
}

TEST_F(InteractiveRewardTest, ATapCollectsEveryPickupAsItsModeSays) {
  const auto early = Drop(Vector3(-2, 0, 0), RewardApplyType::PRE_COLLECT);
  const auto late = Drop(Vector3(0, 0, 0), RewardApplyType::ON_COLLECT);
  const auto never = Drop(Vector3(2, 0, 0), RewardApplyType::NEVER);
  player.Wait(0.6);
  player.Screenshot("interactive_rewards");
  EXPECT_EQ(early->applied, 1);
  EXPECT_EQ(late->applied, 0);

  player.Tap(Ref<SceneObject>(&Manager()->VisibleRewards()[1]->Owner()));
  player.Wait(0.2);
  EXPECT_FALSE(Manager()->HasVisibleRewards());
  EXPECT_EQ(early->applied, 1);
  EXPECT_EQ(late->applied, 1);
  EXPECT_EQ(never->applied, 0);
  EXPECT_EQ(*landed, 3);
  player.Screenshot("interactive_rewards_collected");
}

TEST_F(InteractiveRewardTest, WhileDisabledPickupsHideAndWaitPastTheirTime) {
  const Ref<Camera> camera = Camera::Main();
  ASSERT_TRUE(camera);
  const auto hidden = [&] {
    return !UI::CameraExtensions::LayerCullingIncludes(
        camera, InteractiveReward::kInteractiveRewardLayerName);
  };
  InteractiveReward::DisableInteractiveRewards();
  InteractiveReward::DisableInteractiveRewards();
  const auto reward = Drop(Vector3(0, 0, 0), RewardApplyType::ON_COLLECT);
  player.Wait(11);
  EXPECT_TRUE(Manager()->HasVisibleRewards());
  EXPECT_TRUE(hidden());

  InteractiveReward::EnableInteractiveRewards();
  EXPECT_TRUE(hidden());
  InteractiveReward::EnableInteractiveRewards();
  InteractiveReward::EnableInteractiveRewards();
  EXPECT_FALSE(hidden());
  EXPECT_FALSE(InteractiveReward::InteractiveRewardsDisabled());
  EXPECT_EQ(reward->applied, 0);

  Manager()->CollectAllInteractiveRewards();
  EXPECT_EQ(reward->applied, 1);
  EXPECT_FALSE(Manager()->HasVisibleRewards());
}

// A scene load sends the pickups back without applying them; a counter held back for one shows
// its reward again: applied before it showed, or held back by whoever showed it.
TEST_F(InteractiveRewardTest, ASceneLoadClearsThePickupsWithoutApplyingThem) {
  RegisterCounter();
  struct Case {
    RewardApplyType mode;
    int applied;
    int counterMoves;  // from before the drop to after the load
  };
  for (const Case c :
       {Case{RewardApplyType::ON_COLLECT, 0, 0}, Case{RewardApplyType::PRE_COLLECT, 1, 0},
        Case{RewardApplyType::DISPLAY_VALUE_ONLY, 0, 10}, Case{RewardApplyType::NEVER, 0, 0}}) {
    const int counterBefore = Counter();
    const auto reward = Drop(Vector3(0, 0, 0), c.mode);
    player.Wait(0.5);
    ASSERT_TRUE(Manager()->HasVisibleRewards());
    const Ref<AsyncOperation> load = Scenes::Load("round_views", LoadMode::Single);
    player.WaitUntil("the room is loaded again", [&] { return load->IsDone(); });
    EXPECT_FALSE(Manager()->HasVisibleRewards());
    player.Wait(11);
    EXPECT_EQ(reward->applied, c.applied) << static_cast<int>(c.mode);
    EXPECT_EQ(Counter() - counterBefore, c.counterMoves) << static_cast<int>(c.mode);
  }
  UnregisterCounter();
}

// A pickup whose template comes without its component can't be shown or tapped: what it carries
// lands at once, as it would have on collection, counter and all, and whoever waits for the
// landing hears of it.
TEST_F(InteractiveRewardTest, APickupThatCannotShowLandsItsRewardAtOnce) {
  RegisterCounter();
  struct Case {
    RewardApplyType mode;
    int applied;
    int counterMoves;  // what the counter on screen moves by as it lands
  };
  for (const Case c :
       {Case{RewardApplyType::PRE_COLLECT, 1, 0}, Case{RewardApplyType::ON_COLLECT, 1, 0},
        Case{RewardApplyType::DISPLAY_VALUE_ONLY, 0, 10}, Case{RewardApplyType::NEVER, 0, 0}}) {
    Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"),
                                      InteractiveRewardManager::kPrefabName,
                                      InteractiveRewardManager::kPrefabPoolLimit, "");
    const int landedBefore = *landed;
    const int counterBefore = Counter();
    const auto reward = Drop(Vector3(0, 0, 0), c.mode);
    player.Wait(0.2);
    EXPECT_FALSE(Manager()->HasVisibleRewards()) << static_cast<int>(c.mode);
    EXPECT_EQ(reward->applied, c.applied) << static_cast<int>(c.mode);
    EXPECT_EQ(Counter() - counterBefore, c.counterMoves) << static_cast<int>(c.mode);
    EXPECT_EQ(*landed, landedBefore + 1) << static_cast<int>(c.mode);
  }
  UnregisterCounter();
}

// A reward that fails as it is applied, shown or collected, stops no other pickup: each of the
// others is still shown, applied and landed, and whoever waits for the failed one hears it land.
TEST_F(InteractiveRewardTest, APickupWhoseRewardFailsStopsNoOther) {
  Testing::AllowLoggedError("an unpayable reward");
  Testing::ExpectLoggedError("a failing landing");
  // Pickups in the pool arrive at once, so that a drop's showing runs inside its caller's loop.
  Drop(Vector3(0, 0, 0), RewardApplyType::NEVER);
  Drop(Vector3(0, 0, 0), RewardApplyType::NEVER);
  player.Wait(0.5);
  Manager()->CollectAllInteractiveRewards();
  ASSERT_FALSE(Manager()->HasVisibleRewards());
  *landed = 0;

  const auto land = Closure([landed = landed] { ++*landed; });
  // Whoever waits for the first landing fails as it hears.
  const auto landAndFail = Closure([landed = landed] {
    ++*landed;
    throw std::runtime_error("a failing landing");
  });
  const auto after = New<CountedReward>(10);
  for (const RewardApplyType mode : {RewardApplyType::PRE_COLLECT, RewardApplyType::ON_COLLECT}) {
    Manager()->Show(New<UnpayableReward>(), Vector3(0, 0, 0), mode,
                    mode == RewardApplyType::PRE_COLLECT ? Delegate<void()>(landAndFail)
                                                         : Delegate<void()>(land));
    Manager()->Show(after, Vector3(0, 0, 0), mode, land);
  }
  player.Wait(0.5);
  EXPECT_EQ(Manager()->VisibleRewards().size(), 4u);
  EXPECT_EQ(after->applied, 1);  // the one shown after the failed one, paid as it shows

  Manager()->CollectAllInteractiveRewards();
  EXPECT_FALSE(Manager()->HasVisibleRewards());
  EXPECT_EQ(after->applied, 2);
  EXPECT_EQ(*landed, 4);
}

/// What a host that flies pickups to their counter would install: every reward flies one icon.
class IconFlights final : public FlyingObject::IFlyingObjectConfigFactory {
 public:
  explicit IconFlights(std::string icon = "flying_icon") : _icon(std::move(icon)) {}

  Ref<FlyingObject::IFlyingObjectConfig> MakeConfig(const IReward&, const RectTransform&) override {
    return Icon(Vector3(0));
  }
  Ref<FlyingObject::IFlyingObjectConfig> MakeConfig(const IReward&, Vector3 worldPosition,
                                                    const Bounds&) override {
    return Icon(worldPosition);
  }
  Ref<FlyingObject::IFlyingObjectConfig> MakeConfig(const IReward&, Vector3 worldPosition,
                                                    std::optional<Vector2>) override {
    return Icon(worldPosition);
  }

 private:
  Ref<FlyingObject::IFlyingObjectConfig> Icon(Vector3 from) const {
    const auto config = New<FlyingObject::FlyingObjectConfig>();
    config->SetPrefabName(_icon);
    config->SetStartWorldPosition(from);
    config->SetTargetWorldPosition(Vector3(4, 2, 0));
    config->SetCount(1);
    return config;
  }

  std::string _icon;
};

// Without a host, the locators hand out one null factory each, whose flights are invalid and keep
// nothing set on them; a host's factory, once set, is the one handed out, and its pickups fly.
TEST_F(InteractiveRewardTest, AHostsFlightCarriesThePickupWhereWithoutOneItLandsAtOnce) {
  using namespace FlyingObject;
  const Ref<IFlyingObjectConfigFactory> none = FlyingObjectConfigFactoryManager::GetFactory();
  EXPECT_EQ(FlyingObjectConfigFactoryManager::GetFactory(), none);
  EXPECT_TRUE(Is<NullFlyingObjectConfigFactory>(none));
  const Ref<IFlyingObjectTargetFactory> noTargets = FlyingObjectTargetFactoryManager::GetFactory();
  EXPECT_EQ(FlyingObjectTargetFactoryManager::GetFactory(), noTargets);
  const auto reward = New<CountedReward>(10);
  EXPECT_FALSE(IsValid(noTargets->MakeTarget(*reward)));
  EXPECT_TRUE(IsValid(New<FlyingObjectTarget>(Vector2(0), std::nullopt)));

  const Ref<IFlyingObjectConfig> nothing = none->MakeConfig(*reward, Vector3(0), Bounds());
  nothing->SetPrefabName("flying_icon");
  nothing->SetCompletionCallback(Closure([] {}));
  EXPECT_FALSE(IFlyingObjectConfigExtensions::IsValid(*nothing));
  EXPECT_FALSE(nothing->completionCallback());

  // Told at once, in order: the start, the completion, and each copy's landing.
  std::string heard;
  const auto config = New<FlyingObjectConfig>();
  config->SetPrefabName("slot_reward_item");
  config->SetCount(3);
  config->SetViewLoadedCallback(Closure([&](const Ref<SceneObject>&) { heard += "v"; }));
  config->SetCompletionCallback(Closure([&] { heard += "!"; }));
  config->SetProgressCallback(Closure([&](int index) { heard += std::to_string(index); }));
  EXPECT_TRUE(IFlyingObjectConfigExtensions::IsValid(*config));
  IFlyingObjectConfigExtensions::CallAllCallbacks(*config, nullptr);
  EXPECT_EQ(heard, "v!012");

  const auto flights = New<IconFlights>();
  FlyingObjectConfigFactoryManager::SetFactory(flights);
  EXPECT_EQ(FlyingObjectConfigFactoryManager::GetFactory(), flights);
  const auto flown = Drop(Vector3(0, 0, 0), RewardApplyType::ON_COLLECT);
  player.Wait(0.5);
  ASSERT_EQ(Manager()->VisibleRewards().size(), 1u);
  Manager()->CollectAllInteractiveRewards();
  player.Wait(0.1);
  EXPECT_FALSE(Manager()->HasVisibleRewards());  // the pickup went as its icon set off
  EXPECT_FALSE(player.SeesNo("flying_icon"));
  EXPECT_EQ(*landed, 0);
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("flying_icon"));
  EXPECT_EQ(flown->applied, 1);  // paid as its icon landed
  EXPECT_EQ(*landed, 1);
}

// A pickup lands once, however often it is collected while its icon is on its way, where a second
// tap before the icon set off paid its reward twice; and one whose icon can't be had goes as its
// reward lands, where it stood for good.
TEST_F(InteractiveRewardTest, APickupWhoseIconIsOnItsWayOrCannotFlyLandsOnceAndGoes) {
  Testing::AllowLoggedError("no_such_icon");
  for (const char* icon : {"flying_icon", "no_such_icon"}) {
    SCOPED_TRACE(icon);
    FlyingObject::FlyingObjectConfigFactoryManager::SetFactory(New<IconFlights>(icon));
    *landed = 0;
    const auto reward = Drop(Vector3(0, 0, 0), RewardApplyType::ON_COLLECT);
    player.Wait(0.5);
    ASSERT_EQ(Manager()->VisibleRewards().size(), 1u);
    Manager()->CollectAllInteractiveRewards();
    Manager()->CollectAllInteractiveRewards();
    player.Wait(2.5);
    EXPECT_FALSE(Manager()->HasVisibleRewards());
    EXPECT_EQ(reward->applied, 1);
    EXPECT_EQ(*landed, 1);
  }
}

// A pickup taken again from its pool for a reward that names no picture shows the template's
// coin, not the gem of the reward before it.
TEST_F(InteractiveRewardTest, APooledPickupShowsTheTemplatesPictureForARewardWithoutOne) {
  const auto shown = [&](const std::string& picture) {
    Manager()->Show(New<PicturedReward>(picture), Vector3(0, 0, 0), RewardApplyType::NEVER,
                    nullptr);
    player.Wait(0.5);
    EXPECT_EQ(Manager()->VisibleRewards().size(), 1u);
    if (Manager()->VisibleRewards().empty()) return std::string("no pickup");
    const Ref<SpriteRenderer> image = Manager()
                                          ->VisibleRewards()[0]
                                          ->Owner()
                                          .FindChild("Bob/Image")
                                          ->GetComponent<SpriteRenderer>();
    const std::string name =
        image->IsEnabled() && image->GetSprite() ? image->GetSprite()->Name() : "";
    Manager()->CollectAllInteractiveRewards();
    return name;
  };
  EXPECT_EQ(shown(""), "currency_coins");
  EXPECT_EQ(shown("currency_gems"), "currency_gems");
  EXPECT_EQ(shown(""), "currency_coins");
}

}  // namespace
}  // namespace Tarnix::Rewards
