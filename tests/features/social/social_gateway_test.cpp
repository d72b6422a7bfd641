// Facebook's picture addresses and picture links, a profile's fields, the app events, and the
// social events that the gifting model queues.

#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "core/routines/coroutine_helper.h"
#include "core/text/string_utils.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/material.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture.h"
#include "engine/net/http.h"
#include "engine/net/in_process_backend.h"
#include "engine/storage/files.h"
#include "engine/ui/image.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gifting/gifting_change_events.h"
#include "features/social/pictures/profile_picture_utils.h"
#include "features/social/pictures/profile_pictures.h"
#include "features/social/sharing/share_sheet_helper.h"
#include "protocol/messages/change_events/social_events.gen.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/social/fake_social_sdk.h"
#include "tests/support/social/pictures.h"

namespace Tarnix::Testing {
namespace {

using namespace Social;

class SocialGatewayTest : public EngineTest {
 protected:
  void TearDown() override {
    FakeSocialSdk::Current() = nullptr;
    Core::SocialSdkLocator::Set(nullptr);
    EngineTest::TearDown();
  }

  /// The picture of the friend whose id is "1", of one colour, comes at once; nothing else
  /// answers.
  static void AnswerOnlyFriendOnesPicture(Color32 colour) {
    const std::string png = PngOf(Bitmap(2, 2, colour));
    ASSERT_FALSE(png.empty());
    Http::SetBackend(std::make_unique<InProcessBackend>(
        [png](const HttpRequest& request) -> std::optional<HttpResponse> {
          if (request.url.find("/1/picture?") != std::string::npos)
            return HttpResponse::Reply(200,
                                       R"({"data": {"url": "https://pictures.example/1.png"}})");
          if (request.url == "https://pictures.example/1.png") return HttpResponse::Reply(200, png);
          return std::nullopt;
        }));
  }
};

// The deployment may send the picture addresses to another base; a setting that is no web address
// leaves them at the default.
TEST_F(SocialGatewayTest, ThePictureBaseIsTheDeploymentsSettingWhenItIsAWebAddress) {
  const std::string fallback = FacebookHelper::kInGameFriendProfileUrlPrefix;
  struct Case {
    const char* setting;
    std::string expected;
  };
  for (const auto& c :
       std::vector<Case>{{"https://pictures.test/graph/", "https://pictures.test/graph/"},
                         {"http://127.0.0.1:8080/graph", "http://127.0.0.1:8080/graph/"},
                         {"file:///etc/", fallback},
                         {"", fallback},
                         {nullptr, fallback}}) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    if (c.setting) {
      setenv(ProfilePictureLinks::kGraphBaseAddressVariable, c.setting, 1);
    } else {
      unsetenv(ProfilePictureLinks::kGraphBaseAddressVariable);
    }
    EXPECT_EQ(ProfilePictureLinks::GraphBaseAddressSetting(), c.expected);
  }
}

TEST_F(SocialGatewayTest, PictureAddressesEscapeTheIdAndAskForTheSquaresEdge) {
  const auto helper = FacebookHelper::Instance();
  const std::string base = ProfilePictureLinks::GraphBaseAddress();
  EXPECT_EQ(base, FacebookHelper::kInGameFriendProfileUrlPrefix) << "the deployment's default";
  struct Case {
    const char* fbuid;
    const char* size;
    bool square;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{
           {"42", "normal", true,
            base + "42/picture?type=normal&width=100&height=100&redirect=false"},
           {"42", "large", true,
            base + "42/picture?type=large&width=200&height=200&redirect=false"},
           {"42", "square", true,
            base + "42/picture?type=square&width=50&height=50&redirect=false"},
           {"42", "small", false, base + "42/picture?type=small&redirect=false"},
           {"", "large", true, ""},
           {"../me?x=1&y#", "square", false,
            base + "..%2Fme%3Fx%3D1%26y%23/picture?type=square&redirect=false"},
       }) {
    EXPECT_EQ(helper->GraphProfilePictureUrlForFbuid(c.fbuid, c.size, c.square), c.expected)
        << c.fbuid;
  }
}

TEST_F(SocialGatewayTest, OnlyWebLinksFromAPictureAnswerAreDownloaded) {
  for (const auto& [link, downloadable] : std::vector<std::pair<std::string, bool>>{
           {"https://pictures.example/p.png", true},
           {"HTTP://pictures.example/p.png", true},
           {"file:///data/secret.pb", false},
           {"javascript:alert(1)", false},
           // Read as the web address of the host "nohost", which it is all the same.
           {"https:///nohost", true},
           {"/local/path.png", false},
           {"", false},
       }) {
    EXPECT_EQ(Core::StringExtensions::CheckValidURL(link), downloadable) << link;
  }
}

TEST_F(SocialGatewayTest, APictureAnswerGivesTheLinkInsideItsData) {
  using ProfilePictureLinks::PictureLinkFromAnswer;
  EXPECT_EQ(
      PictureLinkFromAnswer(
          R"({"data": {"height": 50, "is_silhouette": false, "url": "https:\/\/p.example\/a.png"}})"),
      "https://p.example/a.png");
  EXPECT_EQ(PictureLinkFromAnswer(R"({"url": "https://p.example/a.png", "data": {}})"),
            std::nullopt);
  EXPECT_EQ(PictureLinkFromAnswer(R"({"data": {"url": 7}})"), std::nullopt);
  EXPECT_EQ(PictureLinkFromAnswer(""), std::nullopt);
  EXPECT_EQ(PictureLinkFromAnswer(R"({"data": {"url": "unterminated)"), std::nullopt);
}

TEST_F(SocialGatewayTest, ADownloadedPictureDrawsWithThePlainMaterial) {
  const std::string png = PngOf(Bitmap(4, 4, {200, 40, 40, 255}));
  ASSERT_FALSE(png.empty());
  int downloads = 0;
  Http::SetBackend(std::make_unique<InProcessBackend>([&](const HttpRequest&) {
    ++downloads;
    return HttpResponse::Reply(200, png);
  }));

  const auto tinted = New<Material>(Shader::Find("Sprites/Default"));
  const auto image = SceneObject::Create("Picture")->AddComponent<Image>();
  image->SetMaterial(tinted);
  const auto renderer = SceneObject::Create("Avatar")->AddComponent<SpriteRenderer>();
  renderer->SetSharedMaterial(tinted);

  const auto helper = FacebookHelper::Instance();
  const std::string url = "https://pictures.example/friend.png";
  Core::CoroutineHelper::StartCoroutine(helper->DownloadProfileImage(url, image, ""));
  RunFrames(10);
  ASSERT_TRUE(image->GetSprite());
  EXPECT_FALSE(image->GetMaterial());

  // The second comes from the cache.
  Core::CoroutineHelper::StartCoroutine(helper->DownloadProfileImage(url, renderer, ""));
  RunFrames(3);
  EXPECT_EQ(downloads, 1);
  ASSERT_TRUE(renderer->GetSprite());
  ASSERT_TRUE(renderer->SharedMaterial());
  EXPECT_NE(renderer->SharedMaterial(), tinted);
  EXPECT_EQ(&renderer->SharedMaterial()->GetShader(), Shader::Find("Sprites/Default"));
  helper->ClearCachedProfileImages();
}

// A log-out empties the pictures: one still on its way then must not fill the cache again with a
// face of the player who left, for whoever signs in next.
TEST_F(SocialGatewayTest, APictureThatLandsAfterALogOutIsNotKept) {
  const std::string png = PngOf(Bitmap(2, 2, {40, 200, 200, 255}));
  ASSERT_FALSE(png.empty());
  int downloads = 0;
  Http::SetBackend(std::make_unique<InProcessBackend>([&](const HttpRequest&) {
    ++downloads;
    return HttpResponse::Reply(200, png);
  }));
  const auto helper = FacebookHelper::Instance();
  const std::string url = "https://pictures.example/left.png";
  const auto before = SceneObject::Create("Before")->AddComponent<Image>();
  Core::CoroutineHelper::StartCoroutine(helper->DownloadProfileImage(url, before, ""));
  helper->Logout(nullptr, true);
  RunFrames(10);
  EXPECT_EQ(downloads, 1);

  const auto after = SceneObject::Create("After")->AddComponent<Image>();
  Core::CoroutineHelper::StartCoroutine(helper->DownloadProfileImage(url, after, ""));
  RunFrames(10);
  EXPECT_EQ(downloads, 2) << "the picture that landed after the log-out was kept";
  EXPECT_TRUE(after->GetSprite());
  helper->ClearCachedProfileImages();
}

// A picture asked for again stops the one still loading, which ends only when what it waits for
// does: its ending must leave the later one's place alone, so that a third still stops the second.
// And an image that goes while its picture loads leaves nothing behind once the load ends.
TEST_F(SocialGatewayTest, APictureRoutineLetsGoOfItsOwnPlaceAloneAndAlwaysDoes) {
  // Friend 1's picture comes; the others' never answer.
  AnswerOnlyFriendOnesPicture({40, 200, 40, 255});
  auto& pictures = ProfilePictureUtils::Instance();
  const auto setUp = [&](const Ref<Image>& image, const char* fbuid) {
    pictures.SetupProfilePicture(image, ForeignUserInfo(7, "Friend", fbuid, 3), {});
  };

  const auto row = SceneObject::Create("Row")->AddComponent<Image>();
  setUp(row, "1");
  setUp(row, "2");
  RunFrames(10);
  EXPECT_EQ(pictures.PicturesLoading(), 1) << "the second lost its place";
  setUp(row, "3");
  EXPECT_EQ(pictures.PicturesLoading(), 1);

  FacebookHelper::Instance()->ClearCachedProfileImages();
  const auto gone = SceneObject::Create("Gone")->AddComponent<Image>();
  setUp(gone, "1");
  EXPECT_EQ(pictures.PicturesLoading(), 2);
  DestroyImmediate(gone->Owner());
  RunFrames(10);
  EXPECT_EQ(pictures.PicturesLoading(), 1);
  FacebookHelper::Instance()->ClearCachedProfileImages();
}

// A row recycled for another friend hides its image until that friend's picture has come. The
// last friend's routine, stopped by the second ask, ends when its download does: the image must
// stay hidden, or it shows what it last drew, another player's picture, in the new friend's row.
TEST_F(SocialGatewayTest, AStoppedPictureRoutineLeavesTheImageHiddenForTheOneAskedForAfterIt) {
  // Friend 1's picture comes at once; friend 2's never answers.
  AnswerOnlyFriendOnesPicture({200, 200, 40, 255});
  auto& pictures = ProfilePictureUtils::Instance();
  const auto row = SceneObject::Create("Row")->AddComponent<Image>();
  pictures.SetupProfilePicture(row, ForeignUserInfo(7, "First", "1", 3), {});
  pictures.SetupProfilePicture(row, ForeignUserInfo(8, "Second", "2", 3), {});
  RunFrames(10);
  EXPECT_FALSE(row->IsEnabled()) << "shown before the second friend's picture came";
  EXPECT_EQ(pictures.PicturesLoading(), 1);

  // Alone, a picture shows its image when it ends.
  FacebookHelper::Instance()->ClearCachedProfileImages();
  const auto alone = SceneObject::Create("Alone")->AddComponent<Image>();
  pictures.SetupProfilePicture(alone, ForeignUserInfo(7, "First", "1", 3), {});
  EXPECT_FALSE(alone->IsEnabled());
  RunFrames(10);
  EXPECT_TRUE(alone->IsEnabled());
  FacebookHelper::Instance()->ClearCachedProfileImages();
}

// A player without a Facebook picture is shown with the default one; when that can't be had, or
// the player has none, the row shows its image with no picture, as after a friend's picture that
// fails, never hidden for good nor with the last player's picture.
TEST_F(SocialGatewayTest, ARowWhoseDefaultPictureCantBeHadShowsItsImageWithNoPicture) {
  auto& pictures = ProfilePictureUtils::Instance();
  const Ref<Sprite> lastPlayers = New<Sprite>(New<Texture>(Bitmap(2, 2, {9, 9, 9, 255})),
                                              SpriteLayout{.area = Rect(0, 0, 2, 2)});
  using Default = ProfilePictureUtils::GetDefaultProfilePicture;
  const Default missing = [](const ForeignUserInfo&) -> std::string {
    return "no_such_default_picture";
  };
  const Default none = [](const ForeignUserInfo&) -> std::string { return ""; };
  for (const Default& defaultName : {missing, none}) {
    SCOPED_TRACE(defaultName == missing ? "missing" : "none");
    const auto row = SceneObject::Create("Row")->AddComponent<Image>();
    row->SetSprite(lastPlayers);
    pictures.SetupProfilePicture(row, ForeignUserInfo(7, "Plain", "0", 3), defaultName);
    RunFrames(10);
    EXPECT_TRUE(row->IsEnabled()) << "left hidden";
    EXPECT_FALSE(row->GetSprite()) << "still the last player's picture";
  }
}

// A row recycled for another friend asks its image for that friend's picture while the last one's
// is still on its way: the later ask is what shows, however late the earlier download ends, and a
// row that shows no picture now keeps none.
TEST_F(SocialGatewayTest, AnImageShowsThePictureAskedForLastHoweverLateAnEarlierOneComes) {
  const std::string png = PngOf(Bitmap(2, 2, {40, 40, 200, 255}));
  ASSERT_FALSE(png.empty());
  Http::SetBackend(std::make_unique<InProcessBackend>(
      [&](const HttpRequest& request) -> std::optional<HttpResponse> {
        for (const char* id : {"1", "2"}) {
          if (request.url.find("/" + std::string(id) + "/picture?") != std::string::npos)
            return HttpResponse::Reply(200, R"({"data": {"url": "https://pictures.example/)" +
                                                std::string(id) + R"(.png"}})");
        }
        if (request.url.starts_with("https://pictures.example/"))
          return HttpResponse::Reply(200, png);
        return std::nullopt;
      }));
  const auto helper = FacebookHelper::Instance();
  const auto ask = [&](const Ref<Image>& image, const char* fbuid) {
    Core::CoroutineHelper::StartCoroutine(
        helper->DownloadProfileImageForFbuid(fbuid, "square", image, "", true));
  };

  const auto warm = SceneObject::Create("Warm")->AddComponent<Image>();
  ask(warm, "2");
  RunFrames(10);
  const Ref<Sprite> second = warm->GetSprite();
  ASSERT_TRUE(second);

  const auto row = SceneObject::Create("Row")->AddComponent<Image>();
  ask(row, "1");
  ask(row, "2");  // from the cache, at once
  EXPECT_EQ(row->GetSprite(), second);
  RunFrames(10);
  EXPECT_EQ(row->GetSprite(), second) << "the first friend's picture came late and stayed";

  helper->ClearCachedProfileImages();
  const auto emptied = SceneObject::Create("Emptied")->AddComponent<Image>();
  ask(emptied, "1");
  helper->ForgetPictureFor(*emptied);
  RunFrames(10);
  EXPECT_FALSE(emptied->GetSprite());
  helper->ClearCachedProfileImages();
}

// A default picture put on an image first, as the map's friends and the picture helper do while a
// friend's picture comes, is still on its way when the friend's lands: the friend's, asked for
// last, stays, and the image shows.
TEST_F(SocialGatewayTest, AFriendsPictureAskedForAfterADefaultStillOnItsWayStays) {
  const std::string png = PngOf(Bitmap(2, 2, {40, 40, 200, 255}));
  ServeFriendsPictures(png);
  const auto helper = FacebookHelper::Instance();
  const auto warm = SceneObject::Create("Warm")->AddComponent<Image>();
  Core::CoroutineHelper::StartCoroutine(
      helper->DownloadProfileImageForFbuid("2", "square", warm, "", true));
  RunFrames(10);
  const Ref<Sprite> friends = warm->GetSprite();
  ASSERT_TRUE(friends);

  const auto image = SceneObject::Create("Friend")->AddComponent<Image>();
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteFromURL(
      image, "https://pictures.example/default.png", nullptr, false, false);
  EXPECT_FALSE(image->IsEnabled()) << "hidden while its default comes";
  Core::CoroutineHelper::StartCoroutine(
      helper->DownloadProfileImageForFbuid("2", "square", image, "", true));
  RunFrames(10);
  EXPECT_EQ(image->GetSprite(), friends) << "the default came late and covered the friend";
  EXPECT_TRUE(image->IsEnabled());
  helper->ClearCachedProfileImages();
}

TEST_F(SocialGatewayTest, AProfileIsNamedByItsUserNameAtLevelOne) {
  auto record = FakeSocialSdk::Person("7", "Robin Fairweather");
  record.firstName = "Robin";
  record.lastName = "Fairweather";
  record.userName = "robin.f";
  const FBUserProfile profile(record);
  EXPECT_EQ(profile.Fullname(), "robin.f");
  EXPECT_EQ(profile.Level(), 1);
  EXPECT_EQ(ShareSheetHelper::Instance().IsAvailable(3), false);
}

TEST_F(SocialGatewayTest, EventsBeforeTheServiceHasStartedAreDropped) {
  const auto sdk = FakeSocialSdk::Install();
  ASSERT_FALSE(FacebookHelper::socialSdkInitialized());
  FacebookHelper::LogPurchaseEvent(1.99f, "USD", {{"Product Id", "gems_1"}});
  FacebookHelper::Instance()->LogAppEvent(AppEventType::CompletedTutorial, std::nullopt, {});
  EXPECT_TRUE(sdk->appEvents.empty());
}

TEST_F(SocialGatewayTest, SocialEventsNameProfilesInOrderAndParallel) {
  FBGiftingModelChangeEventFactory factory;
  IFBGiftingModelChangeEventFactory::Friends friends;
  for (const char* id : {"p3", "p1", "p2"}) {
    auto record = New<FacebookFriendPlayingGameMessage>();
    record->profileId = id;
    friends.push_back(record);
  }
  const auto gift =
      As<SendGiftChangeEventMessage>(factory.MakeSendGiftChangeEventMessage(friends, 9));
  ASSERT_TRUE(gift);
  EXPECT_EQ(gift->toProfileIds, (std::vector<std::string>{"p3", "p1", "p2"}));
  EXPECT_EQ(gift->giftItemId, 9);

  IFBGiftingModelChangeEventFactory::Requests requests;
  for (const char* id : {"r1", "r2"}) {
    auto request = New<ReceivedRequestMessage>();
    request->requestId = id;
    request->senderProfileId = "p7";
    requests.push_back(request);
  }
  const auto accept =
      As<AcceptRequestChangeEventMessage>(factory.MakeAcceptRequestChangeEventMessage(requests));
  ASSERT_TRUE(accept);
  EXPECT_EQ(accept->requestIds, (std::vector<std::string>{"r1", "r2"}));
  EXPECT_EQ(accept->profileIds, (std::vector<std::string>{"p7", "p7"}));

  EXPECT_THROW(factory.MakeCollectGiftChangeEventMessage({}), InvalidOperationError);
  Game::Social::AppFBGiftingModelChangeEventFactory game;
  EXPECT_THROW(game.MakeCollectAndResendGiftChangeEventMessage({}), InvalidOperationError);
}

}  // namespace
}  // namespace Tarnix::Testing
