#include "server/features/cross_promotion.h"

#include "base/format.h"
#include "client/context/login_controller.h"
#include "engine/authoring/type_info.h"
#include "engine/ui/image.h"
#include "features/ads/cross_promotion/promotion_ad_menu.h"
#include "features/ads/cross_promotion/promotion_ads.h"
#include "features/ads/cross_promotion/promotion_ads_launcher.h"
#include "platform/device/desktop_bridge.h"
#include "protocol/messages/live_ops/promotion_ads.gen.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Ads {
namespace {

using namespace Testing;

constexpr char kCreative[] = "FullScreenAdDialog/Panel/Creative";
constexpr char kTilesPage[] = "https://glimmerhall.example/games/harbour-lights-tiles";

/// A phone with `installed` on it, which keeps the addresses that it is asked to open.
class PhoneBridge final : public Core::DesktopBridge {
 public:
  std::vector<std::string> opened;
  std::vector<std::string> inStoreApp;
  std::vector<std::string> started;
  std::string installed;
  bool hasStoreApp = false;

  bool HasPlayStoreApp() override { return hasStoreApp; }
  void OpenAppInPlayStore(const std::string& url) override {
    inStoreApp.push_back(url);
    if (storeAppFails) throw std::runtime_error("the store app stopped");
  }
  bool storeAppFails = false;
  bool openerFails = false;
  bool CheckAppInstalled(const std::string& package, bool launch) override {
    if (package != installed) return false;
    if (launch) started.push_back(package);
    return true;
  }

 protected:
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    if (openerFails) throw std::runtime_error("the browser stopped");
    return true;
  }
};

class CrossPromotionJourney : public JourneyTest {
 protected:
  CrossPromotionJourney() { Core::DeviceBridgeLocator::SetBridge(bridge); }
  ~CrossPromotionJourney() override { Core::DeviceBridgeLocator::SetBridge(nullptr); }

  /// The play or install button of that game's row in the menu.
  Ref<SceneObject> MenuButton(std::string_view title) {
    player.WaitFor(title, 3);
    for (const auto& button : player.FindAll("QzNetworkDialog/Install")) {
      const auto name = button->Parent() ? button->Parent()->FindChild("Title") : nullptr;
      const auto label = name ? name->GetComponent<Tarnix::UI::FontController>() : nullptr;
      if (label && label->Text() == title) return button;
    }
    ADD_FAILURE() << "no row of " << title;
    return nullptr;
  }
  static std::string LabelOf(const Ref<SceneObject>& button) {
    const auto label =
        button ? button->GetComponentInChildren<Tarnix::UI::FontController>() : nullptr;
    return label ? label->Text() : std::string();
  }

  /// The news promotion's close button names a picture that can't be fetched.
  void FailTheNewsPromotionsPictures() {
    auto& samples =
        *Cast<PromotionAdsMessage>(&server.Game().Data().Model(Server::CrossPromotion::kSamples));
    samples.newsIcon->ads.front()->dialogAd->closeButtonImageUrl = "no_such_close_button";
  }

  /// Boots, up to the lobby's news icon once it has settled.
  void BootToTheNewsIcon() {
    Boot();
    player.WaitFor("News/Icon", 3);
    player.Wait(1);
  }

  Ref<PhoneBridge> bridge = New<PhoneBridge>();
};

TEST_F(CrossPromotionJourney, AfterLoginTheSisterGameShowsAndItsButtonOpensItsPage) {
  // The sample data promotes nothing after login; this server promotes the news icon's game.
  offerPromotion = true;
  auto& samples =
      *Cast<PromotionAdsMessage>(&server.Game().Data().Model(Server::CrossPromotion::kSamples));
  samples.dialog = New<PromotionAdDialogMessage>();
  samples.dialog->ads.push_back(samples.newsIcon->ads.front()->dialogAd);
  Boot();
  player.WaitFor(Format("{0}/Go", kCreative), 5);
  player.Wait(0.5);
  player.Screenshot("cross_promotion_after_login");
  player.Tap(Format("{0}/Go", kCreative));
  player.WaitUntilGone("FullScreenAdDialog");
  EXPECT_EQ(bridge->opened, std::vector<std::string>{kTilesPage});
  EXPECT_TRUE(bridge->started.empty());
}

// A creative whose size the reply spoiled (no height to speak of) can't place its buttons: the
// whole creative opens the game and the close button sits in the corner, as for a creative of the
// other orientation, rather than buttons scaled out of sight and out of reach.
TEST_F(CrossPromotionJourney, ACreativeOfNoSizeOpensFromAnywhereAndClosesFromTheCorner) {
  offerPromotion = true;
  auto& samples =
      *Cast<PromotionAdsMessage>(&server.Game().Data().Model(Server::CrossPromotion::kSamples));
  samples.dialog = New<PromotionAdDialogMessage>();
  samples.dialog->ads.push_back(samples.newsIcon->ads.front()->dialogAd);
  samples.dialog->ads.front()->height = 1e-30f;
  Boot();
  player.WaitFor("FullScreenAdDialog/Panel/CloseLandscape", 5);
  player.Wait(0.5);
  player.Screenshot("cross_promotion_creative_of_no_size");
  EXPECT_TRUE(player.SeesNo(Format("{0}/Go", kCreative)));
  EXPECT_TRUE(player.SeesNo(Format("{0}/Close", kCreative)));
  // The picture's own "Play" art, where the creative's button would have stood.
  const auto creative = Sight::OwnArea(*player.Find(kCreative));
  ASSERT_TRUE(creative);
  player.TapAt({creative->x + creative->width * 0.2f, creative->y + creative->height * 0.2f});
  player.WaitUntilGone("FullScreenAdDialog");
  EXPECT_EQ(bridge->opened, std::vector<std::string>{kTilesPage});
}

// The "New!" badge hangs below the news icon: a tap on its lower edge, well below the icon, opens
// the news as a tap on the icon does.
TEST_F(CrossPromotionJourney, ATapOnTheNewsBadgesLowerEdgeOpensTheNews) {
  Boot();
  player.WaitFor("News/Badge", 3);
  player.Wait(0.5);
  player.Screenshot("cross_promotion_news_badge");
  const auto badge = Sight::OwnArea(*player.Find("News/Badge"));
  const auto icon = Sight::OwnArea(*player.Find("News/Icon"));
  ASSERT_TRUE(badge && icon);
  // The layout's units shrink with the screen (the badge is 30 units high), so the spot and the
  // icon's margin of taps are measured in them rather than in pixels.
  const float unit = badge->height / 30;
  const Vector2 spot(badge->x + badge->width / 2, badge->y + 2 * unit);
  ASSERT_LT(spot.y, icon->y - 6 * unit)
      << "the spot lies below the icon and what it takes around it";
  player.TapAt(spot);
  player.WaitFor(Format("{0}/Close", kCreative), 5);
  player.Wait(0.5);
  player.Tap(Format("{0}/Close", kCreative));
  player.WaitUntilGone("FullScreenAdDialog");
}

// A promotion whose pictures can't be fetched is never shown: a tap on the news icon opens the
// promoted game's page straight away.
TEST_F(CrossPromotionJourney, ANewsPromotionWhosePicturesFailOpensTheGamesPageDirectly) {
  FailTheNewsPromotionsPictures();
  BootToTheNewsIcon();
  player.Tap("News/Icon");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("FullScreenAdDialog"));
  EXPECT_EQ(bridge->opened, std::vector<std::string>{kTilesPage});
}

// A news icon that names no picture goes, as one whose picture can't be had does, rather than
// standing for good as its badge without its picture.
TEST_F(CrossPromotionJourney, ANewsIconThatNamesNoPictureGoes) {
  auto& samples =
      *Cast<PromotionAdsMessage>(&server.Game().Data().Model(Server::CrossPromotion::kSamples));
  samples.newsIcon->ads.front()->imageUrl = "";
  Boot();
  player.WaitFor("MoreGames", 3);
  player.Wait(1);
  player.Screenshot("cross_promotion_news_icon_of_no_picture");
  EXPECT_TRUE(player.SeesNo("News/Badge"));
  // The maker's logo keeps the corner by the help button, so that the news leaves no empty slot
  // beside it as it goes.
  const auto logo = Sight::OwnArea(*player.Find("lobby_hud_view/MoreGames"));
  const auto help = Sight::OwnArea(*player.Find("lobby_hud_view/Bottom/Help"));
  ASSERT_TRUE(logo && help);
  EXPECT_LT(help->XMax() - logo->XMax(), logo->width) << "a slot is left empty right of the logo";
}

// Two fingers on the news icon in one frame open its promotion once: no second one follows the
// first as it closes.
TEST_F(CrossPromotionJourney, TwoFingersOnTheNewsIconOpenItsPromotionOnce) {
  BootToTheNewsIcon();
  player.ClickInOneFrame({"News", "News"});
  player.WaitFor(Format("{0}/Close", kCreative), 5);
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("FullScreenAdDialog").size(), 1u);
  player.Tap(Format("{0}/Close", kCreative));
  player.WaitUntilGone("FullScreenAdDialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("FullScreenAdDialog")) << "a second promotion followed the first";
}

// A news icon that stays after its press is no more spent by it, but two fingers in one frame still
// open the promoted game's page once, and a later press opens it again.
TEST_F(CrossPromotionJourney, TwoFingersOnANewsIconThatStaysOpenTheGamesPageOnce) {
  FailTheNewsPromotionsPictures();
  BootToTheNewsIcon();
  const auto button = player.Find("News")->GetComponent<XPromoButton>();
  ASSERT_TRUE(button);
  const Field* persists = TypeInfo::Find(typeid(XPromoButton))->FindField("shouldPersist");
  ASSERT_TRUE(persists);
  *static_cast<bool*>(persists->Address(*button)) = true;
  player.ClickInOneFrame({"News", "News"});
  player.Wait(1);
  EXPECT_EQ(bridge->opened, std::vector<std::string>{kTilesPage});
  player.Tap("News");
  player.Wait(1);
  EXPECT_EQ(bridge->opened, (std::vector<std::string>{kTilesPage, kTilesPage}));
}

// And one whose pictures failed opens the promoted game's page once.
TEST_F(CrossPromotionJourney, TwoFingersOnANewsIconWhosePicturesFailedOpenTheGamesPageOnce) {
  FailTheNewsPromotionsPictures();
  BootToTheNewsIcon();
  player.ClickInOneFrame({"News", "News"});
  player.Wait(1);
  EXPECT_EQ(bridge->opened, std::vector<std::string>{kTilesPage});
}

// A news icon that a later login gives again, now promoting nothing, keeps nothing of the last
// one's promotion: a tap opens neither that promotion nor its game's page.
TEST_F(CrossPromotionJourney, ANewsIconGivenAgainWithoutAPromotionOpensNoneOfTheLastOnes) {
  BootToTheNewsIcon();
  auto& samples =
      *Cast<PromotionAdsMessage>(&server.Game().Data().Model(Server::CrossPromotion::kSamples));
  samples.newsIcon->ads.front()->dialogAd = nullptr;
  Core::LoginController::Instance()->Login(false);
  player.Wait(2);
  player.WaitFor("News/Icon", 3);
  player.Tap("News");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("FullScreenAdDialog")) << "the last icon's promotion came up";
  EXPECT_TRUE(bridge->opened.empty());
}

// A news icon up in the lobby that a later login can't show any more goes, and says so as it does
// after a press: the lobby's ad tray, told that it was up, is told that it has gone.
TEST_F(CrossPromotionJourney, ANewsIconThatALaterLoginCantShowSaysThatItHasGone) {
  BootToTheNewsIcon();
  const Ref<XPromoButton> button = player.Find("News")->GetComponent<XPromoButton>();
  ASSERT_TRUE(button && button->IsVisible());
  std::vector<bool> heard;
  const Subscription listening = button->VisibilityUpdated().Subscribe(
      Closure([heard = &heard](bool visible) { heard->push_back(visible); }));
  auto& samples =
      *Cast<PromotionAdsMessage>(&server.Game().Data().Model(Server::CrossPromotion::kSamples));
  samples.newsIcon->ads.front()->imageUrl = "";
  Core::LoginController::Instance()->Login(false);
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("News"));
  EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(CrossPromotionJourney, TheLogosMenuShowsBothGamesAndInstallsOrPlaysThem) {
  bridge->installed = "example.glimmer.starbloom";
  Boot();
  player.WaitFor("News/Icon", 3);
  player.Screenshot("cross_promotion_lobby");
  player.Tap("News");  // the news icon opens the other game's promotion
  player.WaitFor(Format("{0}/Close", kCreative), 5);
  player.Wait(0.5);
  player.Screenshot("cross_promotion_news");
  player.Tap(Format("{0}/Close", kCreative));
  player.WaitUntilGone("FullScreenAdDialog");
  EXPECT_TRUE(player.SeesNo("News")) << player.DescribeScreen();
  EXPECT_TRUE(bridge->opened.empty());

  player.Tap("MoreGames");
  player.WaitFor("QzNetworkDialog", 3);
  player.Wait(0.5);
  player.Screenshot("cross_promotion_menu");
  EXPECT_EQ(LabelOf(MenuButton("Starbloom Solitaire")), "Play");
  EXPECT_EQ(LabelOf(MenuButton("Harbour Lights Tiles")), "Get it free");

  // Not installed: its page opens, through the checked opener, and the menu closes.
  player.Tap(MenuButton("Harbour Lights Tiles"));
  player.WaitUntilGone("QzNetworkDialog");
  EXPECT_EQ(bridge->opened, std::vector<std::string>{kTilesPage});

  // Installed: the game starts, and nothing opens.
  player.Tap("MoreGames");
  player.Tap(MenuButton("Starbloom Solitaire"));
  player.WaitUntilGone("QzNetworkDialog");
  EXPECT_EQ(bridge->started, std::vector<std::string>{"example.glimmer.starbloom"});
  EXPECT_EQ(bridge->opened.size(), 1u);
}

// A row whose template comes without its view leaves its place empty, and the error says so; its
// cell is not kept for reuse, so the list built again shows every game, where the blank cell was
// handed to the first row again, and on to every row that was given it later.
TEST_F(CrossPromotionJourney, AMenuRowWithoutItsViewIsNotKeptForTheNextRow) {
  const Ref<SceneObject> bare =
      StripTemplateOnce<Image>(UI::PromotionAdMenuViewController::kRowPrefabName);
  BootToTheNewsIcon();
  player.Tap("MoreGames");
  player.WaitFor("QzNetworkDialog", 3);
  player.Wait(0.5);
  EXPECT_FALSE(bare) << "kept in the list";
  EXPECT_EQ(player.FindAll("QzNetworkDialog/Install").size(), 1u);
  player.Find("QzNetworkDialog")
      ->GetComponentInChildren<Tarnix::UI::VerticalTableView>()
      ->ReloadData();
  player.Wait(0.5);
  EXPECT_TRUE(MenuButton("Starbloom Solitaire"));
  EXPECT_TRUE(MenuButton("Harbour Lights Tiles"));
}

// Two fingers in one frame on a menu row's button open the game's page once, and on the
// creative's go button once.
TEST_F(CrossPromotionJourney, TwoFingersOnAGamesButtonOpenItsPageOnce) {
  BootToTheNewsIcon();
  player.Tap("MoreGames");
  player.WaitFor("QzNetworkDialog", 3);
  player.Wait(0.5);
  const Ref<SceneObject> install = MenuButton("Harbour Lights Tiles");
  ASSERT_TRUE(install);
  player.ClickInOneFrame({install, install});
  player.Wait(1);
  EXPECT_EQ(bridge->opened, std::vector<std::string>{kTilesPage});

  bridge->opened.clear();
  player.Tap("News");
  player.WaitFor(Format("{0}/Go", kCreative), 5);
  player.Wait(0.5);
  player.ClickInOneFrame({Format("{0}/Go", kCreative), Format("{0}/Go", kCreative)});
  player.Wait(1);
  EXPECT_EQ(bridge->opened, std::vector<std::string>{kTilesPage});
}

// The store takes one request at a time: a second while the first pings is refused, and each
// accepted request opens its own link once, in the store app when there is one, else as a link. A
// store app that fails still ends its request, and so does a browser that fails to open the link.
TEST_F(CrossPromotionJourney, TheStoreTakesOneRequestAtATimeAndOpensEachLinkOnce) {
  Boot();
  const auto store = PromotionAdsNativeAppStoreHandler::Instance();
  const struct {
    const char* name;
    bool hasStoreApp;
    bool storeAppFails;
    bool openerFails;
  } cases[] = {{"with the store app", true, false, false},
               {"with a failing store app", true, true, false},
               {"without it, with a failing browser", false, false, true},
               {"without it", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bridge->opened.clear();
    bridge->inStoreApp.clear();
    bridge->hasStoreApp = c.hasStoreApp;
    bridge->storeAppFails = c.storeAppFails;
    bridge->openerFails = c.openerFails;
    EXPECT_TRUE(
        store->OpenAppInStore("example.glimmer.tiles", "https://track.example/tiles", kTilesPage));
    EXPECT_FALSE(store->OpenAppInStore("example.glimmer.starbloom", "https://track.example/star",
                                       "https://glimmerhall.example/games/starbloom"));
    player.Wait(0.3);
    const std::vector<std::string> once{kTilesPage};
    EXPECT_EQ(bridge->inStoreApp, c.hasStoreApp ? once : std::vector<std::string>{});
    EXPECT_EQ(bridge->opened, c.hasStoreApp ? std::vector<std::string>{} : once);
  }
}

// A request that names no app, as a quest's action may, holds the store all the same: a second in
// its frame is refused, and the first opens its own link, once.
TEST_F(CrossPromotionJourney, ARequestThatNamesNoAppStillHoldsTheStore) {
  Boot();
  const auto store = PromotionAdsNativeAppStoreHandler::Instance();
  for (const bool hasStoreApp : {true, false}) {
    SCOPED_TRACE(hasStoreApp ? "with the store app" : "without it");
    bridge->opened.clear();
    bridge->inStoreApp.clear();
    bridge->hasStoreApp = hasStoreApp;
    EXPECT_TRUE(store->OpenAppInStore("", "https://track.example/tiles", kTilesPage));
    EXPECT_FALSE(store->OpenAppInStore("", "https://track.example/star",
                                       "https://glimmerhall.example/games/starbloom"));
    player.Wait(0.3);
    const std::vector<std::string> once{kTilesPage};
    EXPECT_EQ(bridge->inStoreApp, hasStoreApp ? once : std::vector<std::string>{});
    EXPECT_EQ(bridge->opened, hasStoreApp ? std::vector<std::string>{} : once);
    EXPECT_TRUE(store->OpenAppInStore("", "https://track.example/tiles", kTilesPage))
        << "the first request has ended";
    player.Wait(0.3);
  }
}

// The device that said it has a store app is the one that is handed the page, even when another
// has taken its place before the tracking ping's follow-up.
TEST_F(CrossPromotionJourney, TheStoreAppThatWasAskedOpensThePage) {
  Boot();
  bridge->hasStoreApp = true;
  EXPECT_TRUE(PromotionAdsNativeAppStoreHandler::Instance()->OpenAppInStore(
      "example.glimmer.tiles", "https://track.example/tiles", kTilesPage));
  const auto next = New<PhoneBridge>();
  Core::DeviceBridgeLocator::SetBridge(next);
  player.Wait(0.3);
  EXPECT_EQ(bridge->inStoreApp, std::vector<std::string>{kTilesPage});
  EXPECT_TRUE(next->inStoreApp.empty());
  EXPECT_TRUE(next->opened.empty());
}

}  // namespace
}  // namespace Tarnix::Ads
