// The social dialog's lists: how the friends upload is written, how names sort, and how a list
// controller drives its view while its model loads.

#include <gtest/gtest.h>

#include <filesystem>

#include "client/models/facebook_friends.h"
#include "core/routines/coroutine_helper.h"
#include "engine/content/resources.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/sprite.h"
#include "engine/net/http.h"
#include "engine/net/in_process_backend.h"
#include "engine/storage/files.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "features/social/dialogs/item_request_dialog.h"
#include "features/social/dialogs/social_dialog.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gateway/fb_user_profile.h"
#include "features/social/lists/social_collection_view.h"
#include "features/social/lists/social_collection_view_models.h"
#include "features/social/lists/social_rows.h"
#include "features/social/profiles/app_friend_profile_data.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/social/fake_social_sdk.h"
#include "tests/support/social/pictures.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Testing {
namespace {

using namespace Social;

Ref<::Tarnix::IFBUserProfile> Friend(const std::string& id, const std::string& name) {
  Core::SocialProfile record;
  record.profileId = id;
  record.userName = name;
  return New<FBUserProfile>(record);
}

TEST(SocialListsTest, TheFriendUploadIsOneJsonObjectInFormEncoding) {
  EXPECT_EQ(FriendsUploadJson({}), "{}");
  EXPECT_EQ(FriendsUploadJson({Friend("1", "Ann"), Friend("2", "B\"o\\b\n")}),
            "{\"1\":{\"displayName\": \"Ann\"},\"2\":{\"displayName\": \"B\\\"o\\\\b\\u000a\"}}");

  const struct {
    std::string text, encoded;
  } cases[] = {
      {"abc-_.~09", "abc-_.~09"},
      {"a b", "a+b"},
      {"{\"1\":", "%7b%221%22%3a"},
      {"@&;<=>?'/\\!#%+$,|^[]`}",
       "%40%26%3b%3c%3d%3e%3f%27%2f%5c%21%23%25%2b%24%2c%7c%5e%5b%5d%60%7d"},
      {"\xc3\xa9\t", "%c3%a9%09"},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(FormEncode(text), encoded) << text;
}

TEST(SocialListsTest, FriendsSortByNameWhateverTheCaseAndSmallLettersFirstWhenAlike) {
  const auto before = [](std::string a, std::string b) {
    return SocialCollectionViewModelFriends::OrderByName(Friend("1", std::move(a)),
                                                         Friend("2", std::move(b)));
  };
  EXPECT_TRUE(before("Ada", "ben"));
  EXPECT_TRUE(before("ben", "Zoe"));
  EXPECT_TRUE(before("ada", "Ada"));
  EXPECT_TRUE(before("Al", "Alan"));
  EXPECT_TRUE(before("Élodie", "Fay"));
  EXPECT_FALSE(before("Ada", "Ada"));
}

/// A list view that only remembers how it was last asked to look.
class RecordingListView final : public ISocialCollectionView {
 public:
  void Configure(const SocialCollectionViewConfig& config) override {
    provider = config.dataProvider;
    Refresh(config.isLoadingData);
  }
  void Refresh(bool isLoadingData) override { refreshes.push_back(isLoadingData); }
  void Cleanup() override { ++cleanups; }

  Ref<UI::ICollectionViewDataProvider> provider;
  std::vector<bool> refreshes;
  int cleanups = 0;
};

/// A wait that ends when the test says so.
class HeldWait final : public Core::ICoroutineHelper {
 public:
  explicit HeldWait(std::function<void(bool)> finished) : _finished(std::move(finished)) {}
  void Pause() override {}
  void Resume() override {}
  bool IsPaused() const override { return false; }
  void Start() override {}
  void Stop() override { End(true); }
  bool IsRunning() const override { return static_cast<bool>(_finished); }
  void End(bool stopped) {
    if (const auto finished = std::exchange(_finished, nullptr)) finished(stopped);
  }

 private:
  std::function<void(bool)> _finished;
};

class SocialListControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sdk = FakeSocialSdk::Install();
    FacebookHelper::Instance();
    RunFrames(2);
  }
  void TearDown() override {
    sdk = nullptr;
    FakeSocialSdk::Current() = nullptr;
    Core::SocialSdkLocator::Set(nullptr);
    EngineTest::TearDown();
  }

  /// A test list of two rows whose load, once begun, waits on `wait` until the test ends it.
  static Ref<TestSocialCollectionViewModel> TwoRowsWaitingOn(Ref<HeldWait>& wait) {
    return New<TestSocialCollectionViewModel>(2, 1.0f,
                                              [&wait](float, std::function<void(bool)> finished) {
                                                wait = New<HeldWait>(std::move(finished));
                                                return Ref<Core::ICoroutineHelper>(wait);
                                              });
  }

  Ref<FakeSocialSdk> sdk;
};

// The spinner shows while the model loads and goes when it ends; a load started again stops the
// earlier wait, whose end then changes nothing. Without the friends permission no row shows.
TEST_F(SocialListControllerTest, TheViewShowsLoadingUntilTheModelEndsAndRowsOnlyWithPermission) {
  std::vector<Ref<HeldWait>> waits;
  std::vector<float> delays;
  const auto model = New<TestSocialCollectionViewModel>(
      3, -2.0f, [&](float delay, std::function<void(bool)> finished) {
        delays.push_back(delay);
        waits.push_back(New<HeldWait>(std::move(finished)));
        return Ref<Core::ICoroutineHelper>(waits.back());
      });
  const auto view = New<RecordingListView>();
  const auto list = New<SocialCollectionViewController<TestSocialRowViewConfig>>(model, view);

  list->Present();
  EXPECT_EQ(view->refreshes, std::vector<bool>{true});
  EXPECT_EQ(delays, std::vector<float>{0.0f}) << "a negative wait counts as none";
  list->ReloadModelData();
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_FALSE(waits[0]->IsRunning()) << "the first wait is stopped";
  EXPECT_EQ(view->refreshes, std::vector<bool>{true}) << "and its end changes nothing";

  waits[1]->End(false);
  EXPECT_EQ(view->refreshes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(model->IsLoading());
  EXPECT_EQ(model->ElementViewControllers().size(), 3u);
  EXPECT_EQ(list->GetElementsCount(), 0) << "no friends permission";
  EXPECT_EQ(list->GetElementName(0), "");
  EXPECT_EQ(list->GetStandinName(5), "--------------");
  EXPECT_EQ(list->GetElementSize(1).width, 880);

  sdk->permissions = {FacebookHelper::kUserFriendPermission};
  FacebookHelper::Instance()->Login(nullptr);
  RunFrames(3);
  ASSERT_TRUE(FacebookHelper::Instance()->HasFriendPermission());
  EXPECT_EQ(list->GetElementsCount(), 3);
  EXPECT_EQ(list->GetElementName(2), SocialRowFriendRequestViewController::kElementName);
  EXPECT_EQ(list->GetElementName(3), "");

  list->Dispose();
  EXPECT_EQ(view->cleanups, 1);
}

// A test list let go while it waits, without its disposal, goes with its last holder; the end of
// its wait then changes nothing.
TEST_F(SocialListControllerTest, AWaitingTestListLetGoWithoutItsDisposalGoes) {
  Ref<HeldWait> wait;
  Weak<TestSocialCollectionViewModel> held;
  {
    const auto model = TwoRowsWaitingOn(wait);
    held = model;
    model->LoadData();
    ASSERT_TRUE(model->IsLoading());
  }
  CollectReleasedObjects();
  EXPECT_FALSE(held) << "its wait keeps the list alive";
  ASSERT_TRUE(wait);
  wait->End(false);
}

// The dialog keeps its list views for its next showing: a disposed list's view holds neither the
// list nor anything the list held.
TEST_F(SocialListControllerTest, ADisposedListsKeptViewHoldsNothingOfIt) {
  const auto screen = SceneObject::Create("Screen");
  const auto object =
      Instantiate(*Resources::Load<SceneObject>("social_collection_view"), screen.Get());
  const Ref<SocialCollectionView> view = object->GetComponent<SocialCollectionView>();
  ASSERT_TRUE(view);
  Weak<ISocialCollectionViewController> shown;
  {
    Ref<HeldWait> wait;
    const auto model = TwoRowsWaitingOn(wait);
    const auto list = New<SocialCollectionViewController<TestSocialRowViewConfig>>(model, view);
    shown = list;
    list->Present();
    wait->End(false);
    RunFrames(2);
    list->Dispose();
  }
  RunFrames(2);
  CollectReleasedObjects();
  EXPECT_FALSE(shown) << "the kept view still holds the list that filled it";
  Destroy(screen);
}

// While the player isn't connected, the friends list ends its load at once with that reason.
TEST_F(SocialListControllerTest, TheFriendsListOfAPlayerNotConnectedEndsAtOnce) {
  const auto model = New<SocialCollectionViewModelFriends>(AppFriendProfileDataList::Instance());
  int finished = 0;
  const Subscription heard = model->DataFinishedLoading().Subscribe(Closure([&] { ++finished; }));
  model->LoadData();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(model->IsLoading());
  EXPECT_EQ(model->LoadingDataErrorCode(), SocialCollectionViewModelErrorCode::ConnectionFailure);
  EXPECT_TRUE(model->ElementViewControllers().empty());
  model->Dispose();
}

// The friends who play come from the friends' model, whose own list, shared by every reader, is
// left in the order the rows show.
TEST_F(SocialListControllerTest, TheFriendsListSortsTheFriendsModelsOwnList) {
  const auto all = New<FacebookFriendPlayingGameDictionaryMessage>();
  for (const auto& [id, name] : {std::pair{"1", "Zoe"}, {"2", "ada"}, {"3", "Ben"}}) {
    all->data[id] = New<FacebookFriendPlayingGameMessage>();
    all->data[id]->fbuid = id;
    all->data[id]->fbName = name;
  }
  const auto friends = Core::FacebookFriendsPlayingGame::Instance();
  friends->SetData(all);
  Core::FacebookHooks::Current().hasFriendPermission = [] { return true; };

  const auto model = New<SocialCollectionViewModelFriends>(AppFriendProfileDataList::Instance(),
                                                           [] { return true; });
  int finished = 0;
  const Subscription heard = model->DataFinishedLoading().Subscribe(Closure([&] { ++finished; }));
  model->LoadData();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(model->LoadingDataErrorCode(), SocialCollectionViewModelErrorCode::Success);
  EXPECT_EQ(model->ElementViewControllers().size(), 3u);
  std::vector<std::string> order;
  for (const auto& each : friends->FacebookFriendsProfilePlayingGame()) {
    order.push_back(each->Fullname());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ada", "Ben", "Zoe"}));
  model->Dispose();
}

// An answer whose caller lets go of the fetch, as a list that reloads or closes does, runs to its
// end with what it was given.
TEST_F(SocialListControllerTest, AFetchLetGoOfByItsOwnAnswerFinishesThatAnswer) {
  const auto request = New<SocialCollectionViewModelFriends::FriendsPlayingGameRequest>();
  auto* const fetch = request.Get();
  std::vector<std::string> heard;
  const std::string caller(64, 'c');
  request->Request(
      [&heard, fetch, caller](const auto&) {
        fetch->Reset();
        heard.push_back(caller);
      },
      [&heard, fetch, caller](const std::string&) {
        fetch->Reset();
        heard.push_back(caller);
      },
      nullptr);
  request->OnAPIRequestSuccess(nullptr, nullptr);
  EXPECT_EQ(heard, std::vector<std::string>{caller});
  request->Request(
      nullptr,
      [&heard, fetch, caller](const std::string&) {
        fetch->Reset();
        heard.push_back(caller);
      },
      nullptr);
  request->OnAPIRequestError(nullptr, nullptr);
  EXPECT_EQ(heard.size(), 2u);
  request->Reset();
  while (sdk->HasPendingAnswers()) sdk->Poll();
  RunFrames(2);
}

// A recipient row given to a friend without a social id shows the default face, even while the
// picture of the friend it showed before is still on its way.
TEST_F(SocialListControllerTest,
       ARecipientRowKeepsItsDefaultFaceWhenTheLastFriendsPictureComesLate) {
  const std::string png = PngOf(Bitmap(4, 4, {40, 160, 90, 255}));
  ASSERT_FALSE(png.empty());
  ServeFriendsPictures(png);
  const auto rowObject = SceneObject::Create("Row");
  const auto view = rowObject->AddComponent<SocialRequestRecipientRowView>();
  // As the row's template would set it.
  const auto set = [&](const char* field, auto value) {
    FieldOf<decltype(value)>(*view, field) = value;
  };
  const auto face = SceneObject::Create("Picture", rowObject.Get())->AddComponent<Image>();
  set("profileImage", face);
  set("defaultSpriteName", std::string("profile_avatar_default"));
  set("toggle", SceneObject::Create("Tick", rowObject.Get())->AddComponent<Toggle>());
  const auto label = Instantiate(*Resources::Load<SceneObject>("label"), rowObject.Get());
  set("nameLabel", label->GetComponent<UI::FontController>());

  // The row reads its friend through the row data source.
  const SocialRequestRecipientRowViewData alice("Alice", "fb-a");
  const ISocialRequestRecipientRowViewDataSource& friendOfRow = alice;
  EXPECT_EQ(friendOfRow.Name(), "Alice");
  EXPECT_EQ(friendOfRow.Fbuid(), "fb-a");
  view->Configure({.rowViewDataSource = alice});
  EXPECT_EQ(label->GetComponent<UI::FontController>()->Text(), "Alice");
  view->Configure({.rowViewDataSource = {"Nobody", ""}});
  ASSERT_TRUE(face->GetSprite());
  RunSeconds(1);
  ASSERT_TRUE(face->GetSprite());
  EXPECT_EQ(face->GetSprite()->Name(), "profile_avatar_default");
  Destroy(rowObject);
  FacebookHelper::Instance()->ClearCachedProfileImages();
}

// A recycled row whose template names no default face, given a friend without a social id, shows
// no face rather than the picture of the friend it showed before.
TEST_F(SocialListControllerTest, ARecipientRowWithNoDefaultFaceDropsTheLastFriendsPicture) {
  const std::string png = PngOf(Bitmap(4, 4, {40, 160, 90, 255}));
  ASSERT_FALSE(png.empty());
  ServeFriendsPictures(png);
  const auto rowObject = SceneObject::Create("Row");
  const auto view = rowObject->AddComponent<SocialRequestRecipientRowView>();
  const auto set = [&](const char* field, auto value) {
    FieldOf<decltype(value)>(*view, field) = value;
  };
  const auto face = SceneObject::Create("Picture", rowObject.Get())->AddComponent<Image>();
  set("profileImage", face);
  set("toggle", SceneObject::Create("Tick", rowObject.Get())->AddComponent<Toggle>());
  const auto label = Instantiate(*Resources::Load<SceneObject>("label"), rowObject.Get());
  set("nameLabel", label->GetComponent<UI::FontController>());

  view->Configure({.rowViewDataSource = {"Alice", "fb-a"}});
  RunSeconds(1);
  ASSERT_TRUE(face->GetSprite()) << "Alice's picture never came";
  EXPECT_TRUE(face->IsEnabled()) << "Alice's picture came hidden";
  view->Configure({.rowViewDataSource = {"Nobody", ""}});
  RunSeconds(1);
  EXPECT_FALSE(face->GetSprite());
  Destroy(rowObject);
  FacebookHelper::Instance()->ClearCachedProfileImages();
}

// A recipient row given to another friend shows its template's face while that friend's picture
// is on its way, not the last friend's beside the new name, and then the new friend's picture.
TEST_F(SocialListControllerTest, ARecipientRowShowsItsTemplateFaceWhileTheNextFriendsPictureLoads) {
  const std::string png = PngOf(Bitmap(4, 4, {40, 160, 90, 255}));
  ASSERT_FALSE(png.empty());
  ServeFriendsPictures(png);
  const auto row = Instantiate(*Resources::Load<SceneObject>("item_request_recipient_row_view"));
  const auto view = row->GetComponent<SocialRequestRecipientRowView>();
  const auto face = row->FindChild("Picture")->GetComponent<Image>();

  view->Configure({.rowViewDataSource = {"Alice", "fb-a"}});
  RunSeconds(1);
  const auto alices = face->GetSprite();
  ASSERT_TRUE(alices);
  ASSERT_NE(alices->Name(), "profile_avatar_default") << "Alice's picture never came";

  view->Configure({.rowViewDataSource = {"Bob", "fb-b"}});
  ASSERT_TRUE(face->GetSprite());
  EXPECT_NE(face->GetSprite(), alices) << "Alice's face by Bob's name";
  EXPECT_EQ(face->GetSprite()->Name(), "profile_avatar_default");
  EXPECT_TRUE(face->IsEnabled());
  RunSeconds(1);
  ASSERT_TRUE(face->GetSprite());
  EXPECT_NE(face->GetSprite(), alices);
  EXPECT_NE(face->GetSprite()->Name(), "profile_avatar_default") << "Bob's picture never came";
  EXPECT_TRUE(face->IsEnabled());
  Destroy(row);
  FacebookHelper::Instance()->ClearCachedProfileImages();
}

/// A friend's request, as a row of the requests list shows it.
class FriendsRequest final : public ISocialRowFriendRequestViewDataSource {
 public:
  Core::QzEvent<>& DataSourceUpdated() override { return _updated; }
  std::string Name() const override { return "Alice"; }
  std::string LevelInfo() const override { return "12"; }
  std::string FriendFbuid() const override { return "fb-a"; }
  std::string Description() const override { return "asks for a gift"; }
  std::string IgnoreButton() const override { return "Ignore"; }
  std::string SendButton() const override { return "Send"; }
  bool IsRequestIgnored() const override { return false; }
  bool IsRequestAccepted() const override { return false; }

 private:
  Core::QzEvent<> _updated;
};

// A row put away while its friend's picture is on its way, as a list in a tab that is left, shows
// the picture once it is back, where the picture stayed hidden for good.
TEST_F(SocialListControllerTest, ARowPutAwayWhileItsFriendsPictureLoadsShowsItWhenBack) {
  const std::string png = PngOf(Bitmap(4, 4, {40, 160, 90, 255}));
  ASSERT_FALSE(png.empty());
  ServeFriendsPictures(png);
  const auto row = Instantiate(*Resources::Load<SceneObject>("social_row_friend_request_view"));
  const auto view = row->GetComponent<SocialRowFriendRequestView>();
  const auto face = row->FindChild("Picture")->GetComponent<Image>();
  view->Configure({.viewDataSource = New<FriendsRequest>()});
  row->SetActive(false);
  RunSeconds(1);
  row->SetActive(true);
  RunSeconds(1);
  EXPECT_TRUE(face->GetSprite());
  EXPECT_TRUE(face->IsEnabled()) << "the picture stayed hidden";
  Destroy(row);
  FacebookHelper::Instance()->ClearCachedProfileImages();
}

// A dialog with more list views than its three tabs gives each extra view i a test list of i + 1
// rows, which ends its load (i + 1) × 3.5 s after it is presented; a tab without a view gets no
// list.
TEST_F(SocialListControllerTest, EachListViewBeyondTheThreeTabsGetsATestList) {
  const auto screen = SceneObject::Create("Screen");
  std::vector<Ref<SocialCollectionView>> views;
  for (int i = 0; i < 5; ++i) {
    const auto object =
        Instantiate(*Resources::Load<SceneObject>("social_collection_view"), screen.Get());
    views.push_back(i == 3 ? nullptr : object->GetComponent<SocialCollectionView>());
  }
  const auto dialog = New<SocialViewController>([] { return true; });
  dialog->SetActiveIndex(4);
  dialog->PresentCollectionViewControllers(views);
  const auto& lists = dialog->CollectionViewControllers();
  ASSERT_EQ(lists.size(), 5u);
  EXPECT_FALSE(lists[3]) << "no view, no list";
  const auto last = Cast<SocialCollectionViewController<TestSocialRowViewConfig>>(lists[4]);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->Model()->IsLoading()) << "the active tab's list is presented";
  RunSeconds(17);
  EXPECT_TRUE(last->Model()->IsLoading());
  RunSeconds(1);
  EXPECT_FALSE(last->Model()->IsLoading());
  EXPECT_EQ(last->Model()->ElementViewControllers().size(), 5u);
  dialog->PresentCollectionViewControllers({});
  EXPECT_TRUE(dialog->CollectionViewControllers().empty());
  Destroy(screen);
}

}  // namespace
}  // namespace Tarnix::Testing
