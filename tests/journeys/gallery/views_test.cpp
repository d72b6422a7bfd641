#include <gmock/gmock.h>

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas_group.h"
#include "game/shell/lobby/app_arrows_view.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/sight.h"
#include "tests/support/ui/row_factory.h"
#include "tests/support/ui/view_test.h"
#include "ui/collections/collection_view.h"
#include "ui/collections/element_factory.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/pointers/bouncing_arrow.h"
#include "ui/pointers/tutorial_hand.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/text/font_controller.h"
#include "ui/widgets/floating/follow_ui_object.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// A notice named after its rank, so that a player can tell which is showing.
template <int kRank>
class RankedDialog final : public DialogController {
 public:
  explicit RankedDialog(std::string prefabName = "notice_dialog")
      : DialogController(std::move(prefabName)) {}

 private:
  void OnViewCreated(Dialog& dialog) override { dialog.Owner().SetName(Name()); }

 public:
  static std::string Name() { return Format("Ranked{0}", kRank); }
};

// Lower goes first; the one whose template is missing would go before all of them.
const ViewTypePriority::Entry<RankedDialog<0>> kMissingPriority{0};
const ViewTypePriority::Entry<RankedDialog<1>> kFirstPriority{1};
const ViewTypePriority::Entry<RankedDialog<2>> kSecondPriority{2};
const ViewTypePriority::Entry<RankedDialog<3>> kThirdPriority{3};

class ViewsJourney : public ViewTest {
 protected:
  void SetUp() override {
    StartViews("views");
    player.Wait(0.5);
  }

  static bool Frozen() { return Snapshotter::MainCanvasSnapshotter()->CamerasPaused(); }
  static bool Presenting() { return ViewPresentationManager::Instance()->IsPresenting(); }

  template <int kRank>
  static void Present(ViewPresentation type) {
    DialogController::Present(New<RankedDialog<kRank>>(), type);
  }

  /// Waits for the dialog, closes it with its own button, and waits until it has gone.
  void Close(const std::string& name) {
    player.Tap(name + "/Close");
    player.WaitUntilGone(name);
  }
};

TEST_F(ViewsJourney, BackgroundDialogsTakeTurnsByPriorityOverAFrozenSceneAndImmediateOnesStack) {
  Present<3>(ViewPresentation::Background);
  Present<1>(ViewPresentation::Background);
  Present<2>(ViewPresentation::Background);
  EXPECT_FALSE(Frozen());

  player.WaitFor("Ranked1");
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(player.SeesNo("Ranked2") && player.SeesNo("Ranked3"));
  Close("Ranked1");

  player.WaitFor("Ranked2");
  EXPECT_TRUE(Frozen());
  Present<4>(ViewPresentation::Immediate);
  player.WaitFor("Ranked4");
  EXPECT_FALSE(player.CanTap("Ranked2/Close")) << "the frozen picture has it now";
  Close("Ranked4");
  EXPECT_TRUE(player.Sees("Ranked2")) << "back from under the top one";
  EXPECT_TRUE(Frozen()) << "for the dialog still showing";
  Close("Ranked2");

  player.WaitFor("Ranked3");
  EXPECT_TRUE(Frozen());
  Close("Ranked3");
  player.Wait(0.5);
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(Presenting());
}

TEST_F(ViewsJourney, EscapeClosesOnlyTheTopDialogAndNothingUnderTheSpinner) {
  Present<1>(ViewPresentation::Immediate);
  player.WaitFor("Ranked1");
  Present<2>(ViewPresentation::Immediate);
  player.WaitFor("Ranked2");
  player.Wait(0.5);

  player.PressBack();
  player.WaitUntilGone("Ranked2");
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("Ranked1"));

  ProcessingViewController::Present(New<ProcessingViewController>(), ViewPresentation::Immediate);
  player.WaitFor("Spinner");
  player.Wait(0.5);
  player.PressBack();
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("Spinner"));

  ProcessingViewController::Dismiss();
  player.WaitUntilGone("Spinner");
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("Ranked1"));
  player.PressBack();
  player.WaitUntilGone("Ranked1");
  player.Wait(0.5);
  EXPECT_FALSE(Frozen());
}

TEST_F(ViewsJourney, TheHandAppearsAfterItsDelaySlidesOverAndOverAndACancelledOneNeverAppears) {
  const auto hand =
      New<TutorialHandViewController>(Vector3(-200, 0, 0), Vector3(200, 0, 0), 0.5f, 1.2f);
  TutorialHandViewController::Present(hand);
  player.Wait(0.5);
  EXPECT_TRUE(hand->IsViewShown());
  EXPECT_TRUE(player.SeesNo("TutorialHand")) << "still within its delay";
  player.WaitFor("TutorialHand", 1);
  const Ref<SceneObject> view = player.Find("TutorialHand");
  EXPECT_EQ(view->GetComponent<CanvasGroup>()->Alpha(), 1);
  // Each pass slides from the start to the target and starts again.
  float furthest = -1000;
  float nearest = 1000;
  for (int step = 0; step < 30; ++step) {
    player.Wait(0.05);
    furthest = std::max(furthest, view->LocalPosition().x);
    nearest = std::min(nearest, view->LocalPosition().x);
  }
  EXPECT_NEAR(furthest, 200, 20);
  EXPECT_NEAR(nearest, -200, 20);
  player.Screenshot("tutorial_hand");
  hand->Cancel();
  player.WaitUntilGone("TutorialHand");
  EXPECT_FALSE(hand->IsViewShown());

  const auto late = New<TutorialHandViewController>(Vector3(0), Vector3(100, 0, 0), 0.5f, 1.2f);
  TutorialHandViewController::Present(late);
  player.Wait(0.5);
  late->Cancel();
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("TutorialHand"));

  // One put away within its delay appears all the same once it is back.
  const auto away = New<TutorialHandViewController>(Vector3(0), Vector3(100, 0, 0), 0.5f, 1.2f);
  TutorialHandViewController::Present(away);
  player.Wait(0.5);
  const Ref<SceneObject> waiting = &Scenes::FindComponent<TutorialHandView>()->Owner();
  waiting->SetActive(false);
  player.Wait(0.3);
  waiting->SetActive(true);
  player.WaitFor("TutorialHand", 2);
  away->Cancel();
  player.WaitUntilGone("TutorialHand");

  // One whose template came without the hand goes, rather than stand unseen in its manager.
  ExpectLoggedError("came without what it shows");
  const auto bare = SceneObject::Create("TutorialHand");
  bare->AddComponent<RectTransform>();
  bare->AddComponent<Popup>();
  Core::PrefabLoader::DestroyObject(bare, "TutorialHand", 1, "");
  const auto broken = New<TutorialHandViewController>(Vector3(0), Vector3(100, 0, 0), 0.5f, 0);
  TutorialHandViewController::Present(broken);
  player.Wait(1);
  EXPECT_FALSE(broken->IsViewShown());
  EXPECT_TRUE(Sight::Named("TutorialHand").empty()) << "left behind, unseen";
}

// One from an object to another slides between them; one whose end went before it showed goes
// as well, rather than stand unseen in its manager with its controller saying it is shown.
TEST_F(ViewsJourney, TheHandBetweenTwoObjectsSlidesBetweenThemAndGoesWhenOneOfThemWent) {
  const Ref<SceneObject> from = SceneObject::Create("From", &MainViews()->Owner());
  from->AddComponent<RectTransform>();
  from->SetLocalPosition(Vector3(-150, 0, 0));
  const Ref<SceneObject> to = SceneObject::Create("To", &MainViews()->Owner());
  to->AddComponent<RectTransform>();
  to->SetLocalPosition(Vector3(150, 0, 0));
  const auto hand = New<TutorialHandViewController>(from, to, 0.5f, 0);
  TutorialHandViewController::Present(hand);
  player.WaitFor("TutorialHand", 1);
  const Ref<SceneObject> view = player.Find("TutorialHand");
  float furthest = -1000;
  float nearest = 1000;
  for (int step = 0; step < 15; ++step) {
    player.Wait(0.05);
    furthest = std::max(furthest, view->Position().x);
    nearest = std::min(nearest, view->Position().x);
  }
  EXPECT_NEAR(furthest, to->Position().x, 20);
  EXPECT_NEAR(nearest, from->Position().x, 20);
  hand->Cancel();
  player.WaitUntilGone("TutorialHand");

  ExpectLoggedError("lost an end of its slide");
  const auto lost = New<TutorialHandViewController>(from, to, 0.5f, 0);
  DestroyImmediate(*to);
  TutorialHandViewController::Present(lost);
  player.Wait(1);
  EXPECT_FALSE(lost->IsViewShown());
  EXPECT_TRUE(Sight::Named("TutorialHand").empty()) << "left behind, unseen";
}

/// Degrees about the screen's axis, from 0 to 360.
float Turn(const SceneObject& object) {
  return std::fmod(object.EulerAngles().z + 360, 360.0f);
}

// The four-way arrows show the one of their way, and as they show they follow their target with
// the follower of its kind: one of a canvas, then, shown again, one of the world in its place.
TEST_F(ViewsJourney, TheFourWayArrowsShowTheirWayAndFollowTheirTargetsKind) {
  const Ref<SceneObject> onCanvas = SceneObject::Create("Target", &MainViews()->Owner());
  onCanvas->AddComponent<RectTransform>()->SetSize({120, 60});
  const Ref<SceneObject> inWorld = SceneObject::Create("Thing");
  // Shown as the bouncing arrow's controller shows its view: configured, then shown.
  const auto show = [&](const HighlightArrowConfig& config) {
    Ref<ReusableView> shown;
    ViewManagerExtensions::ReuseOrCreate<ReusableView>(
        MainViews(), "app_arrows", Closure([&](ReusableView& view) {
          view.GetComponent<Game::AppArrowsView>()->Configure(config);
          view.Show();
          shown = &view;
        }));
    EXPECT_TRUE(RunUntil([&] {
      return shown && shown->ShowHideHelper()->CurrentState() == ViewState::ViewStateIdle;
    }));
    player.Wait(0.3);
    return shown;
  };
  const auto ways = [](const ReusableView& view) {
    std::vector<std::string> names;
    for (SceneObject* child : view.Owner().Children()) {
      if (child->IsActiveSelf()) names.push_back(child->Name());
    }
    return names;
  };

  const Ref<ReusableView> first = show({.OffsetDirection = Core::Direction::Right,
                                        .UISpaceOffset = {12, 0, 0},
                                        .TargetTransform = onCanvas});
  ASSERT_TRUE(first);
  EXPECT_EQ(ways(*first), std::vector<std::string>{"Right"});
  const auto rectFollower = first->GetComponent<FollowRectTransformUIObject>();
  ASSERT_TRUE(rectFollower);
  EXPECT_EQ(rectFollower->TargetTransform(), onCanvas);
  EXPECT_EQ(rectFollower->Offset(), Vector3(12, 0, 0));
  EXPECT_FALSE(first->GetComponent<FollowTransformUIObject>());
  first->Hide();
  player.Wait(1);

  const Ref<ReusableView> again = show({.DestroyIfTargetLost = true,
                                        .OffsetDirection = Core::Direction::Up,
                                        .WorldSpaceOffset = {0, 1, 0},
                                        .TargetTransform = inWorld});
  ASSERT_TRUE(again);
  EXPECT_EQ(again, first) << "the same view, reused";
  EXPECT_EQ(ways(*again), std::vector<std::string>{"Up"});
  const auto worldFollower = again->GetComponent<FollowTransformUIObject>();
  ASSERT_TRUE(worldFollower);
  EXPECT_EQ(worldFollower->TargetTransform(), inWorld);
  EXPECT_EQ(worldFollower->WorldSpaceOffset(), Vector3(0, 1, 0));
  EXPECT_TRUE(worldFollower->DestroyIfTargetLost());
  EXPECT_FALSE(again->GetComponent<FollowRectTransformUIObject>()) << "never both followers";
  again->Hide();
}

TEST_F(ViewsJourney, TheArrowPointsFromItsSideFollowsItsTargetAndGoesWithWhatShowsIt) {
  const Ref<SceneObject> target = SceneObject::Create("Target", &MainViews()->Owner());
  target->AddComponent<RectTransform>()->SetSize({120, 60});
  target->GetRectTransform()->SetAnchoredPosition({-300, 100});

  // Shown for a second by a behaviour on the target that no touch takes away.
  const Ref<BouncingArrowBehaviour> pointer = target->AddComponent<BouncingArrowBehaviour>();
  pointer->Direction = Core::Direction::Left;
  pointer->DismissOnAnyTouch = false;
  pointer->AutomaticDismissDuration = 1;
  player.WaitFor("bouncing_arrow");
  const Ref<SceneObject> arrow = player.Find("bouncing_arrow");
  player.Wait(0.2);
  EXPECT_NEAR(Turn(*arrow), 270, 0.5);
  EXPECT_TRUE(arrow->GetComponent<FollowRectTransformUIObject>());
  EXPECT_FALSE(arrow->GetComponent<FollowTransformUIObject>());
  player.Screenshot("bouncing_arrow");
  player.TapAt({900, 600});
  player.Wait(0.2);
  EXPECT_TRUE(player.Sees("bouncing_arrow")) << "a touch doesn't take this one away";
  player.Wait(1);
  EXPECT_FALSE(pointer);
  player.WaitUntilGone("bouncing_arrow");

  // Shown again, the same view turns to point at an object that isn't on a canvas, from above.
  const Ref<SceneObject> thing = SceneObject::Create("Thing");
  const auto world =
      New<BouncingArrowViewController>(thing, Core::Direction::Up, Vector3(0), false, Vector3(0));
  BouncingArrowViewController::Present(world);
  player.WaitFor("bouncing_arrow");
  player.Wait(0.2);
  EXPECT_NEAR(Turn(*player.Find("bouncing_arrow")), 180, 0.5);
  EXPECT_TRUE(player.Find("bouncing_arrow")->GetComponent<FollowTransformUIObject>());
  EXPECT_FALSE(player.Find("bouncing_arrow")->GetComponent<FollowRectTransformUIObject>())
      << "never both followers";
  world->Dismiss();
  player.WaitUntilGone("bouncing_arrow");

  // One placed on a screen shows while it is enabled, pointing down as the template does.
  const Ref<BouncingArrowLifecycleBehaviour> placed =
      target->AddComponent<BouncingArrowLifecycleBehaviour>();
  player.WaitFor("bouncing_arrow");
  player.Wait(0.2);
  EXPECT_NEAR(Turn(*player.Find("bouncing_arrow")), 0, 0.5);
  placed->SetEnabled(false);
  player.WaitUntilGone("bouncing_arrow");
  placed->SetEnabled(true);
  EXPECT_TRUE(player.WaitFor("bouncing_arrow"));
}

// The arrow's time runs while its target is put away: one back after it still goes when it was
// due, rather than stand for good.
TEST_F(ViewsJourney, AnArrowWhoseTargetWasPutAwayStillGoesWhenItsTimeIsUp) {
  const Ref<SceneObject> target = SceneObject::Create("Target", &MainViews()->Owner());
  target->AddComponent<RectTransform>()->SetSize({120, 60});
  // Back before its time was up, it goes when it was due; back only after, it goes at once.
  const struct {
    float duration, away, after;
  } cases[] = {{1, 0.3f, 1}, {0.5f, 1, 0.1f}};
  for (const auto& [duration, away, after] : cases) {
    SCOPED_TRACE(away);
    const Ref<BouncingArrowBehaviour> pointer = target->AddComponent<BouncingArrowBehaviour>();
    pointer->DismissOnAnyTouch = false;
    pointer->AutomaticDismissDuration = duration;
    player.WaitFor("bouncing_arrow");
    target->SetActive(false);
    player.Wait(away);
    target->SetActive(true);
    player.Wait(after);
    EXPECT_FALSE(pointer);
    player.WaitUntilGone("bouncing_arrow");
  }
}

// A pointer shown again by its controller replaces the one it showed: the old one would stand
// for good, out of reach of the cancel or dismissal.
TEST_F(ViewsJourney, APointerShownAgainReplacesTheOneItShowed) {
  const auto hand = New<TutorialHandViewController>(Vector3(0), Vector3(100, 0, 0), 0.5f, 0);
  TutorialHandViewController::Present(hand);
  player.WaitFor("TutorialHand", 1);
  TutorialHandViewController::Present(hand);
  player.Wait(1);
  EXPECT_EQ(Sight::Named("TutorialHand").size(), 1u);
  hand->Cancel();
  player.WaitUntilGone("TutorialHand");

  // Asked again while the first still loads, too.
  TutorialHandViewController::Present(hand);
  TutorialHandViewController::Present(hand);
  player.Wait(1);
  EXPECT_EQ(Sight::Named("TutorialHand").size(), 1u);
  hand->Cancel();
  player.WaitUntilGone("TutorialHand");

  const Ref<SceneObject> thing = SceneObject::Create("Thing");
  const auto arrow = New<BouncingArrowViewController>(thing, Core::Direction::Up);
  BouncingArrowViewController::Present(arrow);
  player.WaitFor("bouncing_arrow");
  BouncingArrowViewController::Present(arrow);
  player.Wait(1);
  EXPECT_EQ(Sight::Named("bouncing_arrow").size(), 1u);
  arrow->Dismiss();
  player.WaitUntilGone("bouncing_arrow");
}

TEST_F(ViewsJourney, ADialogWhoseTemplateFailsLetsTheQueueAndTheSceneGo) {
  ExpectLoggedError("no_such_dialog");
  DialogController::Present(New<RankedDialog<0>>("no_such_dialog"), ViewPresentation::Background);
  Present<1>(ViewPresentation::Background);
  player.WaitFor("Ranked1");
  Close("Ranked1");
  player.Wait(0.5);
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(Presenting());
}

TEST_F(ViewsJourney, AMessageDismissedWhileItLoadsLetsTheSceneGo) {
  const auto message = MessageViewController::Present({.header = "Hello", .message = "Soon"});
  ASSERT_TRUE(RunUntil([&] { return message->Loading(); }));
  message->Dismiss();
  EXPECT_FALSE(message->Loading());
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("Hello"));
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(Presenting());

  MessageViewController::Present(message, ViewPresentation::Immediate);
  player.WaitFor("Hello");
}

/// A thousand rows that say their number.
class Rows final : public ICollectionViewDataProvider, public ICollectionElementCallbackSubscriber {
 public:
  int GetElementsCount() override { return 1000; }
  std::string GetElementName(int) override { return "gallery_row"; }
  std::string GetStandinName(int) override { return "gallery_row_standin"; }
  Size GetElementSize(int) override { return {320, 72}; }

  void OnSetupElement(ICollectionViewElement& element) override {
    const auto& row = dynamic_cast<Row&>(element);
    row.Owner().FindChild("Name")->GetComponent<FontController>()->SetText(
        Format("Row {0}", element.Index()));
  }
  void OnCleanupElement(ICollectionViewElement&) override {}
};

TEST_F(ViewsJourney, AListOfAThousandRowsMakesOnlyThoseInView) {
  ShowView("gallery_screen");
  const auto list = player.Find("List")->GetComponent<CollectionView>();
  list->SetElementFactory(list->Owner().AddComponent<RowFactory>());
  const auto rows = New<Rows>();
  list->SetDataProvider(rows);
  list->SetElementCallbackSubscriber(rows);
  list->ReloadData();
  player.WaitFor("Row 0");

  const auto realRows = [&] {
    int count = 0;
    for (const auto& child : list->elementsContainer->Owner().CopyOfChildren()) {
      count += !CollectionView::IsElementStandin(*child);
    }
    return count;
  };
  EXPECT_EQ(list->elementsContainer->Owner().ChildCount(), 1000);
  EXPECT_THAT(realRows(), ::testing::AllOf(::testing::Ge(5), ::testing::Le(8)));

  player.Drag("Row 3", {0, 400});
  player.WaitUntilGone("Row 0");
  EXPECT_THAT(realRows(), ::testing::AllOf(::testing::Ge(5), ::testing::Le(8)));
  EXPECT_TRUE(player.Sees("Row 7"));
}

/// The standard dialogs and pointers, each as its template alone makes it, for the eye.
class TemplateJourney : public ViewTest, public ::testing::WithParamInterface<const char*> {
 protected:
  TemplateJourney() : ViewTest(DrawingEngineOptions()) {}
};

TEST_P(TemplateJourney, ShowsFromItsTemplateAlone) {
  StartViews("views");
  const Ref<SceneObject> view = ShowView(GetParam());
  player.Wait(0.5);
  EXPECT_TRUE(view->IsActiveInHierarchy());
  player.Screenshot(Format("template_{0}", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Views, TemplateJourney,
    ::testing::Values("message_dialog", "notice_dialog", "confirmation_dialog",
                      "processing_view_dialog", "CustomerServiceInfoDialog",
                      "PreAuthorizationDialog", "PreAuthorizationSettingDialog", "tooltip",
                      "TutorialHand", "bouncing_arrow", "SpotlightView", "TouchEatingView",
                      "dialog_underlay", "safe_area_dialog_container", "daily_bonus_dialog",
                      "daily_bonus_watch_to_earn_dialog", "rewards_won_dialog"));

/// A template that isn't a view of its own, placed in the middle of the scene: on the main canvas
/// when it is laid out, among the sprites when it isn't.
using PieceJourney = TemplateJourney;

TEST_P(PieceJourney, ShowsFromItsTemplateAlone) {
  StartViews("views");
  const Ref<SceneObject> piece = Instantiate(*Resources::Load<SceneObject>(GetParam()));
  if (piece->GetRectTransform()) piece->SetParent(&MainViews()->Owner(), Keep::Local);
  // A text that code fills in would show nothing: give it a sample, as its caller would.
  for (const auto& label : piece->GetComponentsInChildren<FontController>(Inactive::Include)) {
    if (label->Text().empty()) label->SetText("1,250");
  }
  for (const auto& label :
       piece->GetComponentsInChildren<WorldSpaceFontController>(Inactive::Include)) {
    if (label->Text().empty()) label->SetText("1,250");
  }
  player.Wait(0.5);
  EXPECT_TRUE(piece->IsActiveInHierarchy());
  player.Screenshot(Format("piece_{0}", GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceJourney,
                         ::testing::Values("LoadingSpinner", "currency_counter",
                                           "currency_inventory_label_view", "daily_bonus_item",
                                           "reward_item", "pill", "well", "world_label",
                                           "animated_view", "FloatingText", "flying_sprite",
                                           "scratcher_effect_rig", "slot_reward_item"));

}  // namespace
}  // namespace Tarnix::UI
