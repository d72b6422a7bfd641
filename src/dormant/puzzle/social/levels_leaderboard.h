#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "client/context/game_context_controller.h"
#include "client/context/game_context_model.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "protocol/messages/dormant/puzzle/level.gen.h"
#include "ui/collections/collection_view_interfaces.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

// The friends' leaderboard of the puzzle levels: who got how far, and who scored what on a level.
namespace Tarnix::Levels {

/// The leaderboard from the server, by friend and by level. A puzzle game binds it under
/// "Leaderboard".
class LevelsLeaderboard final
    : public Core::SharedModel<ILevelsLeaderboardMessage, LevelsLeaderboard> {
 public:
  static constexpr char kPropertyName[] = "Leaderboard";
  using FurthestLevels = OrderedMap<int, std::vector<std::string>>;

  /// The friends' ids under their furthest level, in the leaderboard's order.
  static FurthestLevels GroupByFurthestLevel(const LevelsLeaderboardMessage& leaderboard);

  LevelsLeaderboard();

  /// The friends by their furthest level, in the leaderboard's order; none while the player isn't
  /// connected to the social network.
  const std::optional<OrderedMap<int, std::vector<std::string>>>& FriendFurthestLevelProgress();
  void SetFriendFurthestLevelProgress(
      std::optional<OrderedMap<int, std::vector<std::string>>> map) {
    _friendFurthestLevelProgress = std::move(map);
  }
  /// None without data, or without an entry for the level.
  Ref<ILevelsLeaderboardLevelMessage> LeaderboardForLevel(int level) const;
  /// None without the grouping, or without friends that got that far and no further. A copy: the
  /// grouping goes with the next leaderboard.
  std::optional<std::vector<std::string>> FbuidsForFurthestLevel(int level);

  /// Asks the server for a fresh leaderboard; it comes through the game context.
  void GetLeaderboard();
  void OnFBFriendsUpdatedSuccess() { GetLeaderboard(); }
  void OnServerFBFriendsUpdatedFailed(const std::string&) { GetLeaderboard(); }
  void OnFBGetFriendsFailed(const std::string&) { GetLeaderboard(); }

 protected:
  void HandleOnDispose() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updated);

  std::optional<OrderedMap<int, std::vector<std::string>>> _friendFurthestLevelProgress;
  Subscription _contextUpdated;
};

class LevelsLeaderboardView;
class LevelsLeaderboardItemView;

/// One row's data, and its gift.
class LevelsLeaderboardItemController final : public Object {
 public:
  /// True without a friend id; else by the override, or by the friends who play.
  bool CantSendGift() const;
  void SendGift();

  int place = 0;
  std::string name;
  int score = 0;
  std::string fbuid;
  std::string imageName;
  int giftItemId = 0;
  std::string giftMessage;
  std::string giftDialogTitle;
  std::function<bool(const std::string&)> cantSendGiftFunction;
  std::function<void(const std::vector<std::string>&, int, const std::string&, const std::string&)>
      sendGiftAction;
};

/// The rows of one level: the player, friends with a score and a name, and the caller's scripted
/// rows, best first.
class LevelsLeaderboardController
    : public UI::ICollectionViewDataProvider,
      public UI::ICollectionElementCallbackSubscriber,
      public UI::ICollectionElementDataProvider<std::pair<std::string, int>> {
 public:
  static constexpr char kMyName[] = "Me";
  static constexpr char kDefaultMeProfileImage[] = "container_leaderboard_me_default.png";

  /// A scripted row.
  struct FakeScore {
    std::string name;
    int score = 0;
    std::string picture;
  };
  using Row = std::pair<std::string, int>;

  explicit LevelsLeaderboardController(Ref<LevelsLeaderboardView> view) : _view(std::move(view)) {}

  /// Builds the rows.
  void Initialize();

  // The operations that a kind of leaderboard may change, in the order of the design, then the
  // rest of what the collection asks.
  int GetElementsCount() override { return static_cast<int>(_itemList.size()); }
  std::string GetElementName(int index) override;
  void OnSetupElement(UI::ICollectionViewElement& element) override;
  void OnCleanupElement(UI::ICollectionViewElement& element) override;
  Row GetElementData(int index) override { return std::as_const(*this).GetElementData(index); }
  virtual int PlaceForIndex(int index) const { return index + 1; }

  /// An empty pair past the end.
  Row GetElementData(int index) const;
  std::string GetStandinName(int) final { return "----------"; }
  UI::Size GetElementSize(int index) final;
  UI::Size GetElementMinSize(int index) final { return GetElementSize(index); }
  int GetElementFlexibleWidth(int) final { return 0; }
  int GetElementFlexibleHeight(int) final { return 0; }

  void ConnectToFacebook();
  void InviteFacebookFriends();

  // The fields stand in the order of the design, the caller's settings public among them.
 private:
  Ref<LevelsLeaderboardView> _view;

 public:
  int giftItemId = 0;
  std::string giftMessage;
  std::string giftDialogTitle;
  int myScore = 0;
  int levelId = 0;
  /// By a key that is neither "Me" nor a friend's id.
  OrderedMap<std::string, FakeScore> fakeScores;
  std::function<void()> fbConnectAction;
  std::function<void()> fbInviteAction;
  int fbReward = 0;
  bool showFBRewardView = false;
  std::function<bool(const std::string&)> cantSendGiftFunction;
  std::function<void(const std::vector<std::string>&, int, const std::string&, const std::string&)>
      fbSendGiftAction;

 private:
  std::vector<Row> _itemList;
  OrderedMap<std::string, std::string> _friendNames;
};

/// The leaderboard screen: the list, and the panels that invite to connect, to invite friends, or
/// promise a reward for connecting.
class LevelsLeaderboardView final : public Behaviour,
                                    public UI::IConfigurable<Ref<LevelsLeaderboardController>> {
 public:
  static void Describe(Fields<LevelsLeaderboardView>& fields);

  void Configure(const Ref<LevelsLeaderboardController>& controller) override;
  void OnDestroy() override;
  const Ref<GridLayout>& Layout() const { return _layout; }

  void FBConnectButtonPressed();
  void FBInviteButtonPressed();

 private:
  void SetupFBViews();

  Ref<SceneObject> _leaderboardView;
  Ref<SceneObject> _fbConnectView;
  Ref<SceneObject> _fbInviteView;
  Ref<SceneObject> _fbRewardView;
  Ref<UI::FontController> _fbRewardText;
  Ref<UI::CollectionView> _collectionView;
  Ref<GridLayout> _layout;
  Ref<LevelsLeaderboardController> _controller;
  Subscriptions _subscriptions;
  Time::OncePerFrame _presses[2];
};

/// One row: place, first name, score, picture and a gift button.
class LevelsLeaderboardItemView final
    : public Behaviour,
      public UI::IConfigurable<Ref<LevelsLeaderboardItemController>>,
      public UI::ICollectionViewElement {
 public:
  static void Describe(Fields<LevelsLeaderboardItemView>& fields);

  void OnWake() override;
  void OnDestroy() override;
  void Configure(const Ref<LevelsLeaderboardItemController>& controller) override;
  void Reset();
  void SendGift();

 private:
  void UpdateInteractability();
  /// A recycled row may still be fetching the picture of the row that it showed before.
  void ForgetPicture();

  Ref<Image> _image;
  Ref<UI::FontController> _place;
  Ref<UI::FontController> _name;
  Ref<UI::FontController> _score;
  Ref<Selectable> _giftButton;
  bool _changeGiftButtonInteractability = false;
  Ref<LevelsLeaderboardItemController> _controller;
  Subscription _socialChanged;
  Time::OncePerFrame _giftPresses;
};

/// Whose picture a map marker shows, and the picture while the friend's is not had.
struct LevelsLeaderboardMapItemViewConfig {
  std::string fbuid;
  std::string defaultImage;
};

/// A friend's picture by a marker of the level map.
class LevelsLeaderboardMapItemView final
    : public Behaviour,
      public UI::IConfigurable<LevelsLeaderboardMapItemViewConfig> {
 public:
  /// Declared beside the view, since a class can't name its own nested type among its bases.
  using Config = LevelsLeaderboardMapItemViewConfig;

  static void Describe(Fields<LevelsLeaderboardMapItemView>& fields);

  void Configure(const Config& config) override;

 private:
  Ref<Image> profileImage;
};

}  // namespace Tarnix::Levels
