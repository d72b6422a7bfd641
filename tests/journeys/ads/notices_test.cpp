#include "server/features/notices.h"

#include <algorithm>
#include <stdexcept>

#include "base/strings.h"
#include "client/context/login_controller.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "engine/scene/lifecycle.h"
#include "features/ads/notices/display_notices.h"
#include "features/ads/notices/mandatory_notice_view.h"
#include "features/ads/notices/notice_dialogs.h"
#include "protocol/messages/live_ops/notice.gen.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "tests/support/client/link_bridge.h"
#include "tests/support/game/journey_test.h"
#include "ui/dialogs/customer_service_info_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::DisplayNotice {
namespace {

using namespace Testing;

Ref<AnnouncementNoticeMessage> Announcement(std::string text) {
  auto notice = New<AnnouncementNoticeMessage>();
  notice->displayNotice = New<DisplayNoticeMessage>();
  notice->text = std::move(text);
  return notice;
}

void PresentNotice(const Ref<INoticeMessage>& notice) {
  const auto controller = NoticeViewControllers::Make(notice->ControllerNamespaceAndClassName());
  ASSERT_TRUE(controller);
  controller->SetNoticeMessage(notice);
  controller->Present(Tarnix::UI::ViewPresentation::Background);
}

class NoticesJourney : public JourneyTest {};

TEST_F(NoticesJourney, AnnouncementsGoInOrderAheadOfTheDialogsThatWait) {
  Boot();
  player.Wait(0.5);

  // A dialog that waits, then two notices behind it, while another dialog holds the screen.
  Tarnix::UI::MessageViewController::Present({.header = "Hold", .message = "Holding the screen."});
  Tarnix::UI::MessageViewController::Present({.header = "Later", .message = "A dialog that waits."},
                                             Tarnix::UI::ViewPresentation::Background);
  PresentNotice(Announcement("The first announcement."));
  PresentNotice(Announcement("The second announcement."));
  player.WaitFor("message_dialog", 3);
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 3);
  EXPECT_EQ(player.Read("announcement_notice_dialog/Panel/Body/Message"),
            "The first announcement.");
  player.Tap("announcement_notice_dialog/Panel/Body/Buttons/Go");
  player.WaitUntilGone("announcement_notice_dialog");
  player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 3);
  EXPECT_EQ(player.Read("announcement_notice_dialog/Panel/Body/Message"),
            "The second announcement.");
  player.Tap("announcement_notice_dialog/Panel/Body/Buttons/Go");
  player.WaitUntilGone("announcement_notice_dialog");
  player.WaitFor("message_dialog", 3);
  EXPECT_TRUE(player.SeesText("A dialog that waits."));
}

// The announcement's picture is always downloaded from its address, unlike the sale's: a name of
// one of the game's own pictures there is no address, and shows nothing.
TEST_F(NoticesJourney, AnAnnouncementsPictureIsOnlyEverDownloaded) {
  Boot();
  player.Wait(0.5);
  auto notice = Announcement("Pictures come from the web.");
  notice->backgroundImageUrl = "icon_coin";
  PresentNotice(notice);
  player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 3);
  player.Wait(0.5);
  // Its download failing, the picture isn't drawn at all: look at it in the dialog.
  const auto dialog = player.Find("announcement_notice_dialog");
  ASSERT_TRUE(dialog);
  const auto picture = dialog->FindChild("Panel/Body/Picture")->GetComponent<Image>();
  EXPECT_FALSE(picture->GetSprite() && picture->GetSprite()->Name() == "icon_coin")
      << "a name was taken for one of the game's pictures";
  player.Screenshot("notice_announcement_without_its_picture");
  player.Tap("announcement_notice_dialog/Panel/Body/Buttons/Go");
  player.WaitUntilGone("announcement_notice_dialog");
}

TEST_F(NoticesJourney, AMandatoryNoticeCantBeClosedAndABadLinkOpensNothing) {
  Boot();

  auto notice = New<MandatoryNoticeMessage>();
  notice->displayNotice = New<DisplayNoticeMessage>();
  notice->displayNotice->action = "openFile:goToUrl:file:///etc/passwd";
  notice->headerText = "Down for maintenance";
  notice->text = "We'll be back shortly.";
  notice->buttonText = "Retry";
  notice->hasButton = true;
  notice->hideCloseButton = true;
  notice->headerImage = "icon_star";
  PresentNotice(notice);
  player.WaitFor("mandatory_notice_dialog/Panel/Body/Buttons/Go", 3);
  player.Wait(0.3);
  player.Screenshot("notice_mandatory");
  const auto header = player.Find("mandatory_notice_dialog/Panel/Body/Icon")->GetComponent<Image>();
  ASSERT_TRUE(header->GetSprite());
  EXPECT_EQ(header->GetSprite()->Name(), "icon_star") << "the notice names its header picture";
  EXPECT_TRUE(player.SeesNo("mandatory_notice_dialog/Panel/Close"));
  player.PressBack();
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("mandatory_notice_dialog")) << "the back key closed it";
  player.Tap("mandatory_notice_dialog/Panel/Body/Buttons/Go");
  player.Wait(0.5);
  // The action merely contains the link's prefix: it is no link, and goes to the quests' actions.
  EXPECT_TRUE(player.SeesNo("mandatory_notice_dialog"));
}

// A notice whose dialog the game lacks is skipped, and the sale behind it shows; its link opens
// and leaves it open for the player's return. The list is taken once.
TEST_F(NoticesJourney, ANoticeWithoutADialogIsSkippedAndASalesLinkLeavesItOpen) {
  const auto bridge = New<Testing::LinkBridge>();
  Core::DeviceBridgeLocator::SetBridge(bridge);
  Boot();
  player.Wait(0.5);

  auto sale = New<DynamicItemNoticeMessage>();
  sale->displayNotice = New<DisplayNoticeMessage>();
  sale->displayNotice->action = "goToUrl:https://glimmerhall.example/sale";
  sale->headerText = "Weekend sale";
  sale->bodyText = "Twice the coins in every pack.";
  sale->mainActionText = "Show me";
  sale->backgroundImageUrl = "icon_coin";  // a picture of the game's, by name
  auto valuePack = New<ValuePackNoticeMessage>();
  valuePack->displayNotice = New<DisplayNoticeMessage>();
  auto data = New<DisplayNoticesMessage>();
  data->displayNotices = {valuePack, sale};
  DisplayNotices::Instance()->SetData(data);
  const auto manager = Scenes::FindComponent<NoticeManager>();
  ASSERT_TRUE(manager);
  manager->ProcessDisplayNotices();
  manager->ProcessDisplayNotices();  // nothing left to take

  player.WaitFor("dynamic_item_notice_dialog/Panel/Body/Buttons/Go", 3);
  player.Wait(0.5);
  player.Screenshot("notice_sale");
  EXPECT_EQ(player.Read("dynamic_item_notice_dialog/Panel/Body/Header"), "Weekend sale");
  const auto picture =
      player.Find("dynamic_item_notice_dialog/Panel/Body/Picture")->GetComponent<Image>();
  ASSERT_TRUE(picture->GetSprite());
  EXPECT_EQ(picture->GetSprite()->Name(), "icon_coin");
  player.Tap("dynamic_item_notice_dialog/Panel/Body/Buttons/Go");
  player.Wait(0.5);
  EXPECT_EQ(bridge->opened, std::vector<std::string>{"https://glimmerhall.example/sale"});
  EXPECT_TRUE(player.Sees("dynamic_item_notice_dialog"));
  player.Tap("dynamic_item_notice_dialog/Panel/Body/Buttons/Later");
  player.WaitUntilGone("dynamic_item_notice_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("dynamic_item_notice_dialog")) << "the list was taken twice";
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

// A sale's background is downloaded whenever it is a web address, whatever the case of its
// scheme, where an address that began "HTTPS://" was taken for the name of one of the game's own
// pictures, and showed nothing.
TEST_F(NoticesJourney, ASalesBackgroundAtAWebAddressIsDownloadedWhateverTheCaseOfItsScheme) {
  Boot();
  player.Wait(0.5);
  for (const char* address :
       {"HTTPS://glimmerhall.example/sale.png", "Http://glimmerhall.example/spring.png"}) {
    SCOPED_TRACE(address);
    auto sale = New<DynamicItemNoticeMessage>();
    sale->displayNotice = New<DisplayNoticeMessage>();
    sale->mainActionText = "Show me";
    sale->backgroundImageUrl = address;
    server.downloads.clear();
    PresentNotice(sale);
    player.WaitFor("dynamic_item_notice_dialog/Panel/Body/Buttons/Go", 3);
    player.Wait(0.5);
    const std::string file = std::string(address).substr(std::string(address).rfind('/'));
    EXPECT_TRUE(std::ranges::any_of(
        server.downloads,
        [&](const std::string& url) { return url.ends_with("glimmerhall.example" + file); }))
        << "asked for: " << Join(server.downloads, ", ");
    player.Tap("dynamic_item_notice_dialog/Panel/Body/Buttons/Go");
    player.WaitUntilGone("dynamic_item_notice_dialog");
  }
}

// A dialog that fails as it is made, with whatever error, costs only its own notice: the list was
// taken, so the notices behind it would otherwise be lost.
TEST_F(NoticesJourney, ANoticeWhoseDialogFailsToBeMadeLeavesTheOthersShown) {
  Boot();
  player.Wait(0.5);

  const std::string broken(New<ValuePackNoticeMessage>()->ControllerNamespaceAndClassName());
  NoticeViewControllers::Register(
      broken, []() -> Ref<INoticeViewController> { throw std::logic_error("no such dialog"); });
  auto valuePack = New<ValuePackNoticeMessage>();
  valuePack->displayNotice = New<DisplayNoticeMessage>();
  auto data = New<DisplayNoticesMessage>();
  data->displayNotices = {valuePack, Announcement("Still here.")};
  DisplayNotices::Instance()->SetData(data);
  const auto manager = Scenes::FindComponent<NoticeManager>();
  ASSERT_TRUE(manager);
  EXPECT_NO_THROW(manager->ProcessDisplayNotices());
  NoticeViewControllers::Register(broken, nullptr);

  player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 3);
  EXPECT_EQ(player.Read("announcement_notice_dialog/Panel/Body/Message"), "Still here.");
}

// The first start logs in while the player already plays on the built-in data, so that the
// login's answer is older than the player's actions and is dropped; its news must still show.
TEST_F(NoticesJourney, TheServersNewsShowsAfterTheFirstLoginAndOnlyThen) {
  offerNotices = true;
  Launch();
  player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 30);
  EXPECT_TRUE(player.SeesText("Welcome to Glimmerhall!"));
  player.Wait(0.6);
  player.Screenshot("notice_announcement");
  player.Tap("announcement_notice_dialog/Panel/Body/Buttons/Go");
  player.WaitForLobby();

  Restart();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("announcement_notice_dialog"));
}

// The server's own maintenance: every call is refused, and its notice shows over the connection
// dialog until the game is back and the player tries again.
TEST_F(NoticesJourney, WhileTheServerIsDownForMaintenanceItsNoticeShowsAndTryingAgainComesBack) {
  Boot();
  auto& maintenance =
      *Cast<DisplayNoticesMessage>(&server.Game().Data().Model(Server::kMaintenance));
  auto notice = New<MandatoryNoticeMessage>();
  notice->displayNotice = New<DisplayNoticeMessage>();
  notice->displayNotice->action = MandatoryNoticeViewController::kReconnect;
  notice->headerText = "Down for maintenance";
  notice->text = "Glimmerhall is being polished. We'll be back within the hour.";
  notice->buttonText = "Try again";
  notice->hasButton = true;
  notice->hideCloseButton = true;
  maintenance.displayNotices = {notice};

  Core::LoginController::Instance()->Login(true);
  player.WaitForConnectionError();
  player.WaitFor("mandatory_notice_dialog/Panel/Body/Buttons/Go", 5);
  player.Wait(0.5);
  player.Screenshot("notice_maintenance");
  EXPECT_EQ(player.Read("mandatory_notice_dialog/Panel/Body/Header"), "Down for maintenance");
  EXPECT_TRUE(player.SeesNo("mandatory_notice_dialog/Panel/Close"));

  maintenance.displayNotices.clear();
  player.Tap("mandatory_notice_dialog/Panel/Body/Buttons/Go");
  player.WaitForLobby();
  EXPECT_FALSE(player.SeesConnectionError());
  ExpectServerAgrees();
}

// A reconnect pressed as the app quits starts nothing again: what is going stays as it goes.
TEST_F(NoticesJourney, AReconnectPressedAsTheAppQuitsTearsNothingDown) {
  Boot();
  auto notice = New<MandatoryNoticeMessage>();
  notice->displayNotice = New<DisplayNoticeMessage>();
  notice->displayNotice->action = MandatoryNoticeViewController::kReconnect;
  notice->headerText = "Down for maintenance";
  notice->buttonText = "Try again";
  notice->hasButton = true;
  notice->hideCloseButton = true;
  PresentNotice(notice);
  player.WaitFor("mandatory_notice_dialog/Panel/Body/Buttons/Go", 3);
  player.Wait(0.3);
  const Ref<SceneObject> dialog = player.Find("mandatory_notice_dialog");
  ASSERT_TRUE(dialog);
  // What the engine tells every behaviour as the app quits.
  Lifecycle::Broadcast([](Behaviour& behaviour) { behaviour.OnQuit(); });
  ASSERT_TRUE(Core::ApplicationLifecycleUtils::IsQuitting());
  player.Tap("mandatory_notice_dialog/Panel/Body/Buttons/Go");
  player.Wait(1);
  EXPECT_FALSE(dialog->IsDoomed()) << "the game was torn down";
  EXPECT_TRUE(player.Sees("mandatory_notice_dialog/Panel/Body/Buttons/Go"));
}

// The server's rating request after the fifth round: declining it tells the server once and
// offers the player a word with customer service instead.
TEST_F(NoticesJourney, DecliningTheRatingRequestTellsTheServerOnceAndOffersCustomerService) {
  Boot();
  auto notice = New<RateThisGameNoticeMessage>();
  notice->displayNotice = New<DisplayNoticeMessage>();
  notice->headerText = "Having a good evening?";
  notice->text = "If Glimmerhall brightens your day, a rating helps other players find us.";
  notice->buttonText = "Rate it";
  notice->url = "https://glimmerhall.example/rate";
  PresentNotice(notice);
  player.WaitFor("rate_this_game_dialog/Panel/Body/Buttons/Decline", 3);
  player.Wait(0.6);
  player.Screenshot("notice_rate_this_game");
  EXPECT_EQ(player.Read("rate_this_game_dialog/Panel/Body/Header"), "Having a good evening?");
  EXPECT_EQ(player.Read("rate_this_game_dialog/Panel/Body/Buttons/Rate/Label"), "Rate it");
  player.Tap("rate_this_game_dialog/Panel/Body/Buttons/Decline");
  player.WaitUntilGone("rate_this_game_dialog");
  player.WaitFor("CustomerServiceInfoDialog", 3);
  Flush();
  EXPECT_EQ(server.ReceivedEvents<RateThisGameDeclinedChangeEventMessage>().size(), 1u);
}

// Two fingers on the rating request's buttons in one frame answer it once: one refusal told, one
// customer-service screen, and no page opened behind them.
TEST_F(NoticesJourney, TwoFingersOnTheRatingRequestAnswerItOnce) {
  const auto bridge = New<Testing::LinkBridge>();
  Core::DeviceBridgeLocator::SetBridge(bridge);
  Boot();
  auto notice = New<RateThisGameNoticeMessage>();
  notice->displayNotice = New<DisplayNoticeMessage>();
  notice->url = "https://glimmerhall.example/rate";
  PresentNotice(notice);
  player.WaitFor("rate_this_game_dialog/Panel/Body/Buttons/Decline", 3);
  player.Wait(0.6);
  player.ClickInOneFrame({"rate_this_game_dialog/Panel/Body/Buttons/Decline",
                          "rate_this_game_dialog/Panel/Body/Buttons/Decline",
                          "rate_this_game_dialog/Panel/Body/Buttons/Rate"});
  player.WaitUntilGone("rate_this_game_dialog");
  player.WaitFor("CustomerServiceInfoDialog", 3);
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("CustomerServiceInfoDialog").size(), 1u);
  Flush();
  EXPECT_EQ(server.ReceivedEvents<RateThisGameDeclinedChangeEventMessage>().size(), 1u);
  EXPECT_EQ(bridge->opened, std::vector<std::string>{});
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

// And on an announcement's button, which runs its action once.
TEST_F(NoticesJourney, TwoFingersOnAnAnnouncementRunItsActionOnce) {
  const auto bridge = New<Testing::LinkBridge>();
  Core::DeviceBridgeLocator::SetBridge(bridge);
  Boot();
  auto notice = Announcement("Tonight's lanterns.");
  notice->displayNotice->action = "goToUrl:https://glimmerhall.example/lanterns";
  PresentNotice(notice);
  player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 3);
  player.Wait(0.6);
  player.ClickInOneFrame({"announcement_notice_dialog/Panel/Body/Buttons/Go",
                          "announcement_notice_dialog/Panel/Body/Buttons/Go"});
  player.WaitUntilGone("announcement_notice_dialog");
  EXPECT_EQ(bridge->opened, std::vector<std::string>{"https://glimmerhall.example/lanterns"});
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

// A link that leaves its dialog open is opened once for two fingers on its button in one frame,
// on the sale's notice and on the mandatory one alike; the next press opens it again.
TEST_F(NoticesJourney, TwoFingersOnALinkThatStaysOpenOpenItOnce) {
  const auto bridge = New<Testing::LinkBridge>();
  Core::DeviceBridgeLocator::SetBridge(bridge);
  Boot();
  player.Wait(0.5);
  auto sale = New<DynamicItemNoticeMessage>();
  sale->displayNotice = New<DisplayNoticeMessage>();
  sale->displayNotice->action = "goToUrl:https://glimmerhall.example/sale";
  sale->mainActionText = "Show me";
  auto mandatory = New<MandatoryNoticeMessage>();
  mandatory->displayNotice = New<DisplayNoticeMessage>();
  mandatory->displayNotice->action = "goToUrl:https://glimmerhall.example/update";
  mandatory->buttonText = "Update";
  mandatory->hasButton = true;
  mandatory->hideCloseButton = true;
  for (const auto& [notice, button, url] :
       {std::tuple{Ref<INoticeMessage>(sale), "dynamic_item_notice_dialog/Panel/Body/Buttons/Go",
                   "https://glimmerhall.example/sale"},
        std::tuple{Ref<INoticeMessage>(mandatory), "mandatory_notice_dialog/Panel/Body/Buttons/Go",
                   "https://glimmerhall.example/update"}}) {
    SCOPED_TRACE(button);
    bridge->opened.clear();
    PresentNotice(notice);
    player.WaitFor(button, 3);
    player.Wait(0.6);
    player.ClickInOneFrame({button, button});
    player.Wait(0.5);
    EXPECT_EQ(bridge->opened, std::vector<std::string>{url});
    player.Tap(button);
    player.Wait(0.5);
    EXPECT_EQ(bridge->opened, (std::vector<std::string>{url, url})) << "a later press opens it";
    ASSERT_TRUE(player.Sees(button)) << "the dialog stays for the player's return";
    for (const Ref<Tarnix::UI::Dialog>& dialog : Scenes::FindComponents<Tarnix::UI::Dialog>())
      dialog->Hide();
    player.Wait(1);
  }
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

// Each notice is closed before the next shows, and each one queued slows the queuing of the next:
// a reply that lists thousands queues a handful, and more only once those are closed.
TEST_F(NoticesJourney, AReplyOfThousandsOfNoticesQueuesAFew) {
  Boot();
  player.Wait(0.5);
  const auto queued = [] {
    return std::ranges::count(Tarnix::UI::ViewPresentationManager::Instance()->ControllerKinds(),
                              TypeName(typeid(AnnouncementNoticeViewController)));
  };
  const auto manager = Scenes::FindComponent<NoticeManager>();
  ASSERT_TRUE(manager);
  const auto offer = [&](int count, const std::string& text) {
    auto data = New<DisplayNoticesMessage>();
    for (int i = 0; i < count; ++i) data->displayNotices.push_back(Announcement(text));
    DisplayNotices::Instance()->SetData(data);
    manager->ProcessDisplayNotices();
  };
  offer(2000, "One of many.");
  EXPECT_EQ(queued(), NoticeManager::kMostNoticesUnderWay);
  offer(5, "One too many.");
  EXPECT_EQ(queued(), NoticeManager::kMostNoticesUnderWay) << "none while those are under way";
  EXPECT_EQ(manager->WaitingCount(), 1995u) << "the rest wait, none lost";

  player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 3);
  EXPECT_EQ(player.Read("announcement_notice_dialog/Panel/Body/Message"), "One of many.");
  player.Tap("announcement_notice_dialog/Panel/Body/Buttons/Go");
  player.Wait(0.5);
  EXPECT_EQ(queued(), NoticeManager::kMostNoticesUnderWay) << "the next waiting takes its place";
  EXPECT_EQ(manager->WaitingCount(), 1994u);
}

// A list longer than the queue holds loses none of its notices, nor one that comes after it:
// each is shown in its turn as the player closes those before it.
TEST_F(NoticesJourney, NoticesPastWhatTheQueueHoldsEachComeInTheirTurn) {
  Boot();
  player.Wait(0.5);
  const auto manager = Scenes::FindComponent<NoticeManager>();
  ASSERT_TRUE(manager);
  auto data = New<DisplayNoticesMessage>();
  for (size_t i = 0; i <= NoticeManager::kMostNoticesUnderWay; ++i)
    data->displayNotices.push_back(Announcement("One of many."));
  DisplayNotices::Instance()->SetData(data);
  manager->ProcessDisplayNotices();
  auto last = New<DisplayNoticesMessage>();
  last->displayNotices.push_back(Announcement("The last word."));
  DisplayNotices::Instance()->SetData(last);
  manager->ProcessDisplayNotices();

  int seen = 0;
  std::string message;
  while (message != "The last word." && seen < 20) {
    player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 5);
    player.Wait(0.6);
    message = player.Read("announcement_notice_dialog/Panel/Body/Message");
    ++seen;
    player.Tap("announcement_notice_dialog/Panel/Body/Buttons/Go");
    player.Wait(0.6);
  }
  EXPECT_EQ(message, "The last word.");
  EXPECT_EQ(seen, static_cast<int>(NoticeManager::kMostNoticesUnderWay) + 2);
}

}  // namespace
}  // namespace Tarnix::DisplayNotice
