#include "assets/pools/game_object_util.h"
#include "assets/pools/move_to_object_pool.h"
#include "assets/pools/object_pool.h"
#include "assets/pools/prefab_pooler.h"
#include "assets/templates/prefab_gc_manager.h"
#include "assets/templates/prefab_loader.h"
#include "assets/templates/prefab_merge.h"
#include "client/init/boot_events.h"
#include "client/models/app_versions.h"
#include "engine/animation/animator.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "tests/assets/assets_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using ::testing::ElementsAre;

class TemplatesTest : public AssetsTest {
 protected:
  void SetUp() override {
    StartAssets();
    parent = SceneObject::Create("Parent");
    PrefabLoader::LoadFailed() +=
        Closure([this](const Ref<SceneObject>&, const PrefabLoaderFailureEventArgs& args) {
          events.push_back("reported " + args.prefabName);
        });
  }

  Ref<IPrefabLoadRequest> Load(const std::string& name, Ref<SceneObject> fallback = nullptr) {
    const auto onLoaded = [this](const Ref<SceneObject>& loaded) {
      instance = loaded;
      events.push_back(loaded->Name());
    };
    return PrefabLoader::InstantiateOnObject(
        parent, name, Closure(onLoaded), Closure([this] { events.push_back("failed"); }), fallback);
  }

  Ref<SceneObject> parent;
  Ref<SceneObject> instance;
  std::vector<std::string> events;
};

TEST_F(TemplatesTest, AReturnedInstanceIsUsedAgainUpToTheLimit) {
  EXPECT_FALSE(Load("door")->IsLoading());
  const Ref<SceneObject> first = instance;
  Load("door");
  const Ref<SceneObject> second = instance;
  PrefabLoader::DestroyObject(first, "door");
  PrefabLoader::DestroyObject(second, "door");
  RunFrames();
  EXPECT_FALSE(first->IsActiveSelf());
  EXPECT_FALSE(second);

  EXPECT_TRUE(IPrefabLoadRequestExtensions::IsNull(Load("door")));
  EXPECT_EQ(instance, first);
  EXPECT_TRUE(first->IsActiveInHierarchy() && first->Parent() == parent.Get());
}

// The prefix names the pool's entry, never the template: the load and its failure name it alone.
TEST_F(TemplatesTest, APrefixKeepsItsInstancesApartFromThoseOfThePlainName) {
  const PrefabObjectPoolingConfig big{.objectPoolingPrefix = "big_", .objectPoolingLimit = 2};
  const auto loadBig = [&](const std::string& name) {
    return PrefabLoader::InstantiateOnObjectWithConfig(
        parent, name, Closure([this](const Ref<SceneObject>& loaded) { instance = loaded; }), big);
  };
  loadBig("door");
  const Ref<SceneObject> first = instance;
  ASSERT_TRUE(first);
  PrefabLoader::DestroyObject(first, "door", big);
  EXPECT_TRUE(first) << "kept under big_door";

  Load("door");
  EXPECT_NE(instance, first) << "the plain name has no instance in the pool";
  const OrderedMap<std::string, int> limits{{"other", 5}};
  const Ref<SceneObject> plain = instance;
  PrefabLoader::DestroyObject(plain, "door", &limits);
  RunFrames();
  EXPECT_FALSE(plain) << "a name the limits lack is never kept";

  EXPECT_TRUE(IPrefabLoadRequestExtensions::IsNull(loadBig("door")));
  EXPECT_EQ(instance, first);
  loadBig("missing");
  EXPECT_THAT(events, ElementsAre("door(Clone)", "reported missing"));
}

TEST_F(TemplatesTest, AFailedLoadStillDeliversSomething) {
  Load("missing", SceneObject::Create("Spare"));
  EXPECT_EQ(instance->Parent(), parent.Get());
  Load("");
  EXPECT_THAT(events, ElementsAre("reported missing", "failed", "Spare(Clone)", "failed"));
}

// A load for a caller that keeps only what loaded hands over no stand-in: what came in the place of
// a template that can't be loaded is gone, and the failure alone is told, once, as it is for a
// load whose parent went. A template that loads comes as ever.
TEST_F(TemplatesTest, AWholeOnlyLoadHandsOverNothingForAFailure) {
  const auto load = [this](const std::string& name) {
    return PrefabLoader::InstantiateWholeOnObject(
        parent, name,
        Closure([this](const Ref<SceneObject>& loaded) { events.push_back(loaded->Name()); }),
        Closure([this] { events.push_back("failed"); }));
  };
  const auto children = [this] {
    return std::ranges::count_if(parent->Children(),
                                 [](const SceneObject* child) { return !child->IsDoomed(); });
  };
  const auto missing = load("missing");
  ASSERT_TRUE(RunUntil([&] { return !missing->IsLoading(); }, 60));
  RunFrames();
  EXPECT_THAT(events, ElementsAre("reported missing", "failed"));
  EXPECT_EQ(children(), 0);

  events.clear();
  const auto gate = load("gate");
  ASSERT_TRUE(RunUntil([&] { return !gate->IsLoading(); }, 60));
  EXPECT_THAT(events, ElementsAre("gate(Clone)"));
  EXPECT_EQ(children(), 1);

  events.clear();
  server.SetLatency(5);
  const auto orphan = load("quay");
  ASSERT_TRUE(orphan->IsLoading());
  Destroy(*parent);
  ASSERT_TRUE(RunUntil([&] { return !orphan->IsLoading(); }, 60));
  EXPECT_THAT(events, ElementsAre("failed"));
}

// What came in the place of a template that failed is destroyed when given back, pool or no pool:
// pooled, it was handed out for every later request for the template, which never tried again.
TEST_F(TemplatesTest, WhatCameForAFailedTemplateIsNeverPooled) {
  for (const bool withFallback : {true, false}) {
    SCOPED_TRACE(withFallback ? "the fallback's copy" : "the empty object");
    events.clear();
    Load("missing", withFallback ? SceneObject::Create("Spare") : nullptr);
    const Ref<SceneObject> standIn = instance;
    ASSERT_TRUE(standIn);
    EXPECT_TRUE(PrefabLoader::IsStandIn(*standIn));
    PrefabLoader::DestroyObject(standIn, "missing", {.objectPoolingLimit = 5});
    RunFrames();
    EXPECT_FALSE(standIn);

    EXPECT_FALSE(IPrefabLoadRequestExtensions::IsNull(Load("missing")));
    EXPECT_NE(instance, standIn);
    EXPECT_EQ(std::ranges::count(events, "reported missing"), 2) << "tried afresh";
    EXPECT_EQ(std::ranges::count(events, "failed"), 2);
  }

  // A whole instance is no stand-in, and still goes to the pool.
  Load("door");
  const Ref<SceneObject> whole = instance;
  EXPECT_FALSE(PrefabLoader::IsStandIn(*whole));
  PrefabLoader::DestroyObject(whole, "door");
  RunFrames();
  EXPECT_TRUE(whole);
}

TEST_F(TemplatesTest, ASlowLoadIsReportedOnceAndACancelledOneNotAtAll) {
  server.SetLatency(20);
  Load("quay")->Cancel();
  const auto request = Load("gate");
  RunFrames();
  Time::Skip(151);
  ASSERT_TRUE(RunUntil([&] { return !request->IsLoading(); }, 60));
  RunSeconds(1);
  EXPECT_THAT(events, ElementsAre("reported gate", "gate(Clone)"));
}

// A load whose arrival callback fails is logged and ends, where it read as loading for good and
// held whoever waited for it, as a tutorial's step waits for its spotlights.
TEST_F(TemplatesTest, ALoadWhoseCallbackFailsEnds) {
  ExpectLoggedError("The arrival failed");
  const auto request = PrefabLoader::InstantiateOnObject(
      parent, "gate", Closure([](const Ref<SceneObject>&) { throw Error("The arrival failed"); }));
  EXPECT_TRUE(RunUntil([&] { return !request->IsLoading(); }, 60));
}

// A missing template's load whose failure callback fails, or one of whose failure's listeners
// fails, is logged and still delivers its fallback and ends, where it read as loading for good.
TEST_F(TemplatesTest, AFailedLoadWhoseFailureHandlersFailStillEnds) {
  ExpectLoggedError("The failure's handler failed");
  const Subscription failingListener = PrefabLoader::LoadFailed().Subscribe(
      Closure([](const Ref<SceneObject>&, const PrefabLoaderFailureEventArgs& args) {
        if (args.prefabName == "lost") throw Error("The failure's handler failed");
      }));
  for (const std::string name : {"missing", "lost"}) {
    SCOPED_TRACE(name);
    events.clear();
    const auto request = PrefabLoader::InstantiateOnObject(
        parent, name,
        Closure([this](const Ref<SceneObject>& loaded) { events.push_back(loaded->Name()); }),
        Closure([this, name] {
          events.push_back("failed");
          if (name == "missing") throw Error("The failure's handler failed");
        }),
        SceneObject::Create("Spare"));
    EXPECT_TRUE(RunUntil([&] { return !request->IsLoading(); }, 60));
    EXPECT_THAT(events, ElementsAre("reported " + name, "failed", "Spare(Clone)"));
  }
}

// An instance whose parent went while it loaded would stand at the scene's root with nobody to take
// it away: it is never made and no success is told, but the asker hears once that the load failed,
// and a template that can't be loaded is reported all the same. One without a parent is made as
// ever.
TEST_F(TemplatesTest, ALoadWhoseParentWentWhileItLoadedMakesNothing) {
  server.SetLatency(5);
  const auto request = Load("gate");
  ASSERT_TRUE(request->IsLoading());
  Destroy(*parent);
  ASSERT_TRUE(RunUntil([&] { return !request->IsLoading(); }, 60));
  RunFrames(2);
  EXPECT_THAT(events, ElementsAre("failed"));
  EXPECT_FALSE(instance);
  events.clear();
  EXPECT_FALSE(std::ranges::any_of(Scenes::AllRoots(), [](const Ref<SceneObject>& root) {
    return root->Name().starts_with("gate");
  }));

  // A template that can't be loaded is still reported, whoever waited for it.
  parent = SceneObject::Create("Parent");
  Answer("harbour", HttpResponse::Reply(404));
  const auto lost = Load("quay");
  ASSERT_TRUE(lost->IsLoading());
  Destroy(*parent);
  ASSERT_TRUE(RunUntil([&] { return !lost->IsLoading(); }, 60));
  EXPECT_THAT(events, ElementsAre("reported quay", "failed"));
  EXPECT_FALSE(instance);
  events.clear();
  server.interceptDownload = nullptr;

  const auto rootless = PrefabLoader::Instantiate(
      "gate",
      Closure([this](const Ref<SceneObject>& loaded) { events.push_back(loaded->Name()); }));
  ASSERT_TRUE(RunUntil([&] { return !rootless->IsLoading(); }, 60));
  EXPECT_THAT(events, ElementsAre("gate(Clone)"));
}

// A holder loads its template when it starts, and again when it is switched on after a hide that
// cut its load short; one whose template has come keeps that one, however often it is hidden and
// shown. The adapter loads as soon as it wakes.
TEST_F(TemplatesTest, TemplateHoldersLoadWhenTheyStartAndAgainAfterALoadCutShort) {
  const auto doors = [](const SceneObject& holder) {
    return std::ranges::count_if(holder.Children(), [](const SceneObject* child) {
      return child->Name().starts_with("door");
    });
  };
  Load("door_holder");
  const Ref<SceneObject> holder = instance;
  EXPECT_EQ(doors(*holder), 0) << "not before its start";
  RunFrames(2);
  EXPECT_EQ(doors(*holder), 1);

  for (int i = 0; i < 3; ++i) {
    holder->SetActive(false);
    holder->SetActive(true);
    RunFrames(2);
  }
  EXPECT_EQ(doors(*holder), 1) << "one door, whatever the hides and shows";

  server.SetLatency(5);
  Load("gate_holder");
  const Ref<SceneObject> hurried = instance;
  RunFrames(1);
  hurried->SetActive(false);
  hurried->SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return hurried->ChildCount() > 0; }, 60));
  RunFrames(2);
  EXPECT_EQ(hurried->ChildCount(), 1) << "a load cut short is made again, once";
  server.SetLatency(0);

  Load("door_adapter");
  EXPECT_EQ(doors(*instance), 1) << "loaded as it woke";

  // A state that loads one says so in its graph, and may leave it at the scene's root.
  Load("door_state");
  const Ref<Animator> graph = instance->GetComponent<Animator>();
  ASSERT_TRUE(RunUntil([&] { return graph->GetBool("Loaded"); }, 2));
  EXPECT_EQ(doors(*instance), 0);
  EXPECT_TRUE(std::ranges::any_of(Scenes::AllRoots(), [](const Ref<SceneObject>& root) {
    return root->Name().starts_with("door(");
  }));
}

// A state whose template can't be loaded still completes, and leaves no empty object behind for
// each time that it is entered.
TEST_F(TemplatesTest, AStateWhoseTemplateFailsCompletesAndLeavesNothingBehind) {
  ObjectPoolFactory::GetObjectPool();  // the pools' own root, made as a load first looks there
  const size_t roots = Scenes::AllRoots().size();
  Load("lost_door_state");
  const Ref<Animator> graph = instance->GetComponent<Animator>();
  ASSERT_TRUE(RunUntil([&] { return graph->GetBool("Loaded"); }, 2));
  RunFrames(2);
  EXPECT_EQ(instance->ChildCount(), 0);
  EXPECT_EQ(Scenes::AllRoots().size(), roots);
}

// Nor does an adapter whose template can't be loaded: it is left with nothing under it, where the
// loader's empty object stood for good.
TEST_F(TemplatesTest, AnAdapterWhoseTemplateFailsLeavesNothingBehind) {
  Load("lost_door_adapter");
  RunFrames(3);
  EXPECT_EQ(instance->ChildCount(), 0);
}

TEST_F(TemplatesTest, TheCollectorForgetsATemplateOnlyWhenNoInstanceIsLeft) {
  const auto request = Assets().LoadAsset<SceneObject>("door");
  Load("door");
  PrefabLoader::GCManager().GarbageCollect();
  EXPECT_EQ(Assets().LoadAsset<SceneObject>("door"), request);
  DestroyImmediate(instance);
  PrefabLoader::GCManager().GarbageCollect();
  EXPECT_NE(Assets().LoadAsset<SceneObject>("door"), request);
}

// Switched on by the server, the collector goes through the templates in turn on the engine's fixed
// steps and lets go of one whose instances are all gone; switched off, it keeps every template.
TEST_F(TemplatesTest, TheRunningCollectorLetsGoOfATemplateInTurnUntilItIsSwitchedOff) {
  PrefabGCManager& collector = PrefabLoader::GCManager();
  const auto versions = New<AppVersionsMessage>();
  versions->featureSupport = New<StringToBoolDictionaryMessage>();
  versions->featureSupport->data["PrefabGC"] = true;
  AppVersions::Instance()->SetData(versions);
  collector.InitializeCoroutines();

  // A template that no bundle holds is passed over and the one after it is still reached.
  const auto stray = SceneObject::Create("nowhere");
  collector.Track("nowhere", stray);
  DestroyImmediate(stray);
  const auto request = Assets().LoadAsset<SceneObject>("door");
  Load("door");
  RunSeconds(0.5);
  EXPECT_EQ(Assets().LoadAsset<SceneObject>("door"), request) << "an instance is left";
  DestroyImmediate(instance);
  RunSeconds(0.5);
  const auto again = Assets().LoadAsset<SceneObject>("door");
  EXPECT_NE(again, request);

  collector.SetIsAutomated(false);
  Load("door");
  DestroyImmediate(instance);
  RunSeconds(0.5);
  EXPECT_EQ(Assets().LoadAsset<SceneObject>("door"), again) << "collected while switched off";
  collector.SetIsAutomated(true);
  collector.StopCoroutines();
}

TEST_F(TemplatesTest, AnUnknownPoolKeyGetsAPoolOfItsOwn) {
  const Ref<IObjectPool> standard = ObjectPoolFactory::GetObjectPool();
  const Ref<IObjectPool> other = ObjectPoolFactory::GetObjectPool("other");
  EXPECT_NE(other, standard);
  EXPECT_EQ(ObjectPoolFactory::GetObjectPool("other"), other);
  DestroyImmediate(As<ObjectPool>(other));
  EXPECT_EQ(ObjectPoolFactory::GetObjectPool(), standard);
}

TEST_F(TemplatesTest, LateAddsPassTheLimitAndDestroyedEntriesAreSkipped) {
  IObjectPool& pool = *ObjectPoolFactory::GetObjectPool();
  const auto older = SceneObject::Create();
  const auto newer = SceneObject::Create();
  EXPECT_TRUE(pool.AddObjectAsync(older, "key", 1) && pool.AddObjectAsync(newer, "key", 1));
  EXPECT_FALSE(pool.InstantiateObject("key"));
  RunFrames();
  Destroy(newer);
  EXPECT_EQ(pool.ObjectCount("key"), 2);
  EXPECT_EQ(pool.InstantiateObject("key"), older);
}

// An object given back twice, at once or a frame later, under its key or another, is stored once
// and so goes to one user.
TEST_F(TemplatesTest, AnObjectGivenBackTwiceIsStoredOnce) {
  IObjectPool& pool = *ObjectPoolFactory::GetObjectPool();
  const auto object = SceneObject::Create();
  EXPECT_TRUE(pool.AddObject(object, "twice", 5));
  EXPECT_TRUE(pool.AddObject(object, "twice", 5));
  EXPECT_TRUE(pool.AddObjectAsync(object, "twice", 5));
  EXPECT_TRUE(pool.AddObject(object, "elsewhere", 5));
  RunFrames();
  EXPECT_EQ(pool.ObjectCount("twice") + pool.ObjectCount("elsewhere"), 1);
  EXPECT_EQ(pool.InstantiateObject("twice"), object);
  EXPECT_FALSE(pool.InstantiateObject("twice"));
  EXPECT_FALSE(pool.InstantiateObject("elsewhere"));

  const auto late = SceneObject::Create();
  EXPECT_TRUE(pool.AddObjectAsync(late, "late", 5) && pool.AddObjectAsync(late, "late", 5));
  RunFrames();
  EXPECT_EQ(pool.ObjectCount("late"), 1);
}

/// Counts how often its object forgets its user; one that `fails` throws after it.
class Forgetful final : public Behaviour, public IPooledPart {
 public:
  void Forget() override {
    ++forgotten;
    if (fails) throw NullReferenceError("the part lost its user");
  }
  int forgotten = 0;
  bool fails = false;
};
REGISTER_TYPE(Forgetful);

// An instance whose asker went while it loaded would stand under its parent with nobody to set it
// up or give it back, one more at every such load: it is never made, and the asker's failure
// handler, if it has one of its own, hears that the load failed. The same holds for a load that
// hands over only what loaded.
class GoneAskerTest : public TemplatesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GoneAskerTest, ALoadWhoseAskerWentWhileItLoadedMakesNothing) {
  const bool wholeOnly = GetParam();
  server.SetLatency(5);
  const auto asker = SceneObject::Create("Asker")->AddComponent<Forgetful>();
  const PrefabLoader::Callback arrived =
      Bind(asker.Get(), [this](const Ref<SceneObject>&) { events.push_back("came"); });
  const auto failed = Closure([this] { events.push_back("failed"); });
  const auto request =
      wholeOnly ? PrefabLoader::InstantiateWholeOnObject(parent, "gate", arrived, failed)
                : PrefabLoader::InstantiateOnObject(parent, "gate", arrived, failed, nullptr);
  ASSERT_TRUE(request->IsLoading());
  Destroy(asker->Owner());
  ASSERT_TRUE(RunUntil([&] { return !request->IsLoading(); }, 60));
  RunFrames(2);
  EXPECT_THAT(events, ElementsAre("failed"));
  EXPECT_TRUE(std::ranges::none_of(parent->Children(), [](const SceneObject* child) {
    return !child->IsDoomed();
  })) << "left under its parent";
}

INSTANTIATE_TEST_SUITE_P(EitherLoad, GoneAskerTest, ::testing::Bool());

TEST_F(TemplatesTest, WhatAPoolAdmitsForgetsItsUserAndWhatItRefusesIsLeftAlone) {
  IObjectPool& pool = *ObjectPoolFactory::GetObjectPool();
  const auto make = [] {
    const auto object = SceneObject::Create("Tile");
    // A part deep inside, and one that is off: both forget.
    const auto inner = SceneObject::Create("Inner", object.Get());
    inner->SetActive(false);
    return std::pair{object->AddComponent<Forgetful>(), inner->AddComponent<Forgetful>()};
  };
  const auto [now, nowInner] = make();
  const auto [later, laterInner] = make();
  const auto [refused, refusedInner] = make();
  const auto [destroyed, destroyedInner] = make();
  EXPECT_TRUE(pool.AddObject(&now->Owner(), "tile", 2));
  EXPECT_TRUE(pool.AddObjectAsync(&later->Owner(), "tile", 2));
  EXPECT_FALSE(pool.AddObject(&refused->Owner(), "tile", 1));
  // Given back to a full pool, it is destroyed, and forgets all the same till the frame's end.
  IObjectPoolExtensions::PoolOrDestroy(pool, &destroyed->Owner(), "tile", 1);
  EXPECT_TRUE(destroyed->Owner().IsDoomed());
  EXPECT_EQ(std::vector({now->forgotten, nowInner->forgotten, later->forgotten,
                         laterInner->forgotten, refused->forgotten, refusedInner->forgotten,
                         destroyed->forgotten, destroyedInner->forgotten}),
            std::vector({1, 1, 1, 1, 0, 0, 1, 1}));
  Destroy(refused->Owner());
}

// A part that fails as it forgets is logged: the parts after it still forget, and the pool takes
// the object, where the throw left the others holding their user and the object out of the pool.
TEST_F(TemplatesTest, APartThatFailsToForgetKeepsNeitherTheOthersNorThePoolFromIt) {
  ExpectLoggedError("the part lost its user");
  IObjectPool& pool = *ObjectPoolFactory::GetObjectPool();
  const auto object = SceneObject::Create("Tile");
  const auto failing = object->AddComponent<Forgetful>();
  failing->fails = true;
  const auto inner = SceneObject::Create("Inner", object.Get())->AddComponent<Forgetful>();
  EXPECT_TRUE(pool.AddObject(object, "tile", 2));
  EXPECT_EQ(failing->forgotten, 1);
  EXPECT_EQ(inner->forgotten, 1);
  EXPECT_EQ(pool.ObjectCount("tile"), 1);
}

TEST_F(TemplatesTest, PlainObjectsComeBackBareAndDoomedOnesAreNotFiled) {
  const auto plain = SceneObject::Create("Label", parent.Get());
  plain->AddComponent<Image>();
  SceneObject::Create("Child", plain.Get());
  plain->SetLocalScale(Vector3(3));
  GameObjectUtil::DestroyOrAddToObjectPool(plain);
  const auto doomed = SceneObject::Create("Doomed");
  Destroy(doomed);
  GameObjectUtil::DestroyOrAddToObjectPool(doomed);
  RunFrames();
  EXPECT_EQ(ObjectPoolFactory::GetObjectPool()->ObjectCount(GameObjectUtil::OBJECT_POOL_NAME), 1);

  const Ref<SceneObject> again = GameObjectUtil::GetGameObject();
  ASSERT_EQ(again, plain);
  EXPECT_TRUE(again->IsActiveSelf());
  EXPECT_FALSE(again->GetComponent<Image>());
  EXPECT_EQ(again->ChildCount(), 0);
  EXPECT_EQ(again->LocalScale(), Vector3(1));
  EXPECT_NE(GameObjectUtil::GetGameObject(), plain);
}

TEST_F(TemplatesTest, AWildcardPathSearchesBelowEachFoundObject) {
  const auto deep = SceneObject::Create("Inner", SceneObject::Create("Middle", parent.Get()).Get());
  SceneObject::Create("Leaf", deep.Get());
  EXPECT_EQ(GameObjectUtil::FindWithWildcard("Parent*Inner*Leaf")->Name(), "Leaf");
  EXPECT_EQ(GameObjectUtil::FindWithWildcard("Parent"), parent);
  EXPECT_FALSE(GameObjectUtil::FindWithWildcard("Parent*Leaf*Inner"));
  EXPECT_FALSE(GameObjectUtil::FindWithWildcard("Nowhere*Leaf"));
}

TEST_F(TemplatesTest, PoolsAreFilledFromScenesAndAhead) {
  parent->SetActive(false);
  SceneObject::Create("door(Clone)", parent.Get());
  const auto onServer = SceneObject::Create("gate", parent.Get());
  parent->AddComponent<MoveToObjectPool>();
  parent->SetActive(true);

  int pooled = 0;
  PrefabPooler::PoolLocalPrefab(
      "door", 4, Closure([&](const std::string&, bool success) { pooled += success; }));
  EXPECT_EQ(pooled, 1);
  SharedInitEvents::AllFeaturesLoaded().Invoke();
  RunFrames(2);
  EXPECT_EQ(pooled, 4);
  EXPECT_EQ(ObjectPoolFactory::GetObjectPool()->ObjectCount("door"), 4);
  EXPECT_FALSE(onServer);
}

// A holder that goes before the features have loaded hears nothing of them, and keeps nothing.
TEST_F(TemplatesTest, AHolderGoneBeforeTheFeaturesLoadedTakesNothingFromThePool) {
  parent->SetActive(false);
  const auto door = SceneObject::Create("door", parent.Get());
  parent->AddComponent<MoveToObjectPool>();
  parent->SetActive(true);
  IObjectPool& pool = *ObjectPoolFactory::GetObjectPool();
  ASSERT_EQ(pool.ObjectCount("door"), 1);
  const size_t listening = SharedInitEvents::AllFeaturesLoaded().HandlerCount();
  DestroyImmediate(parent);
  RunFrames();
  EXPECT_EQ(SharedInitEvents::AllFeaturesLoaded().HandlerCount(), listening - 1);
  SharedInitEvents::AllFeaturesLoaded().Invoke();
  RunFrames();
  EXPECT_EQ(pool.ObjectCount("door"), 1);
  EXPECT_EQ(pool.InstantiateObject("door"), door);
}

TEST_F(TemplatesTest, MergingBringsChildrenAndMissingComponents) {
  Load("door");
  instance->AddComponent<Image>()->SetFillAmount(0.25f);
  const auto target = SceneObject::Create();
  PrefabMerge::MergeGameObjectIntoGameObject(*instance, *target);
  RunFrames();
  EXPECT_TRUE(target->FindChild("Knob"));
  EXPECT_EQ(target->GetComponent<Image>()->FillAmount(), 0.25f);
}

}  // namespace
}  // namespace Tarnix::Testing
