#pragma once

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "assets/pools/object_pool.h"
#include "core/collections/schedule.h"
#include "core/random/power_up_draws.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/tournaments/bracket_expiry_listener.h"
#include "game_data/currency/reward.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/views/configurable.h"
#include "ui/views/dialog.h"
#include "ui/views/element_recycler.h"
#include "ui/views/view_events.h"

// What tournaments pay, and the dialogs that hand it out: the regular collect dialog and prize
// table, and the flash and super prize table, rank browser and collect dialog. The super kind's
// header and collecting are its own (super/super_tournament_reward_dialogs.h).
namespace Tarnix::Game::Tournament {

class IUserTournamentRewardData;
class IUserFlashTournamentRewardData;
class IUserFlashTournamentRewardMap;

using RewardRows = std::vector<Game::RewardItemViewDataSource>;
using RewardSchedule = Core::Schedule<int, Rewards::RewardList>;

// The regular collect dialog.

class ITournamentRewardViewDataSource : public virtual Object {
 public:
  virtual std::string RankString() const = 0;
  virtual const RewardRows& TournamentRewards() const = 0;
};

class ITournamentRewardViewDelegate : public virtual Object {
 public:
  virtual void CollectRewards() = 0;
};

class TournamentRewardView final : public Behaviour, public Core::IPooledPart {
 public:
  static void Describe(Fields<TournamentRewardView>& fields);
  void Configure(Ref<ITournamentRewardViewDataSource> dataSource,
                 Ref<ITournamentRewardViewDelegate> viewDelegate);
  void OnCollectPressed();
  /// Taken away without its Collect, it waits in its pool keeping nothing of the prize it offered.
  void Forget() override { _viewDelegate = nullptr; }

 private:
  Ref<ITournamentRewardViewDelegate> _viewDelegate;
  Ref<UI::FontController> _rankLabel;
  Ref<Game::RewardItemViewList> _rewardList;
};

/// One uncollected reward of a finished regular tournament; the back button does nothing.
class TournamentRewardViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                             public ITournamentRewardViewDataSource,
                                             public ITournamentRewardViewDelegate {
 public:
  static constexpr char kPrefabName[] = "tournament_reward_dialog";
  static constexpr char kClaimSoundKey[] = "claimTournamentRewards";

  TournamentRewardViewController(const Ref<IUserTournamentRewardData>& reward,
                                 std::string voicePrefix);
  /// A finished tournament's prize, by the tournament's id.
  struct Prize {
    int tournamentId = 0;
    bool operator==(const Prize&) const = default;
  };
  /// Refused while this tournament's prize dialog waits or shows: every hub that opens offers the
  /// prizes not yet collected, and a second dialog of one would come up after the Collect and pay
  /// nothing.
  static void Present(const Ref<TournamentRewardViewController>& controller,
                      UI::ViewPresentation type) {
    PresentAs<UI::UniqueValuePresentViewAction<Prize>>(controller, type,
                                                       Prize{controller->_tournamentId});
  }

  std::string RankString() const override;
  const RewardRows& TournamentRewards() const override { return _rewards; }
  void CollectRewards() override;
  /// The regular tournament's, with no flash bracket.
  TournamentId GetTournamentId() const { return TournamentId(_tournamentId, std::nullopt); }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  /// The back button does nothing here: only Collect closes it.
  void BindBackButton(UI::ViewOwner& view) override;

  int _tournamentId = 0;
  int _rank = 0;
  RewardRows _rewards;
  std::string _voicePrefix;
};

// The regular prize table.

class TournamentPayoutView final : public Behaviour {
 public:
  static void Describe(Fields<TournamentPayoutView>& fields);
  const std::vector<Ref<Game::RewardItemViewList>>& PlaceRewardLists() const {
    return _placeRewardLists;
  }

 private:
  std::vector<Ref<Game::RewardItemViewList>> _placeRewardLists;
};

/// What ranks 1, 2 and 3 win.
class TournamentPayoutViewController final : public UI::DialogController {
 public:
  static constexpr char kPrefabName[] = "tournament_payout_dialog";
  static constexpr int kPlaces = 3;

  explicit TournamentPayoutViewController(const RewardSchedule& rewardSchedule);
  /// Refused while another table waits or shows.
  static void Present(const Ref<TournamentPayoutViewController>& controller,
                      UI::ViewPresentation type) {
    PresentUnique<TournamentPayoutViewController>(controller, type);
  }
  const std::vector<RewardRows>& PlaceRows() const { return _placeRows; }

 private:
  void OnViewCreated(UI::Dialog& dialog) override;

  std::vector<RewardRows> _placeRows;
};

// The flash and super prize table.

class IFlashTournamentPayoutViewDataSource : public virtual Object {
 public:
  virtual RewardRows TeamRewardItemDataSourceList() const = 0;
  virtual std::vector<RewardRows> PlaceRewardItemDataSourceLists() const = 0;
  virtual Ref<ITournamentRoomData> TournamentData() const = 0;
  virtual std::string HeaderText() const = 0;
  virtual std::string GetOrdinalRankText(int index) const = 0;
};

class IFlashTournamentPayoutViewDelegate : public virtual Object {
 public:
  virtual void HandleCloseButtonPressed() = 0;
  virtual void HandleRankButtonPressed(int rank) = 0;
  virtual void MarkTournamentGrandPrizeAsSeen(TournamentId tournamentId) = 0;
};

/// The flash tournament's table. Its header names the running bracket.
class FlashTournamentPayoutViewDataSource : public IFlashTournamentPayoutViewDataSource {
 public:
  explicit FlashTournamentPayoutViewDataSource(Ref<ITournamentRoomData> roomData)
      : _roomData(std::move(roomData)) {}
  RewardRows TeamRewardItemDataSourceList() const override;
  std::vector<RewardRows> PlaceRewardItemDataSourceLists() const override;
  Ref<ITournamentRoomData> TournamentData() const override { return _roomData; }
  std::string HeaderText() const override;
  std::string GetOrdinalRankText(int index) const override;

 protected:
  Ref<ITournamentRoomData> _roomData;
};

/// Closing marks the flash grand prize as seen.
class FlashTournamentPayoutViewDelegate final : public IFlashTournamentPayoutViewDelegate {
 public:
  void HandleCloseButtonPressed() override {}
  void HandleRankButtonPressed(int) override {}
  void MarkTournamentGrandPrizeAsSeen(TournamentId tournamentId) override;
};

struct FlashTournamentPayoutViewConfig {
  Ref<IFlashTournamentPayoutViewDelegate> viewDelegate;
  Ref<IFlashTournamentPayoutViewDataSource> viewDataSource;
};

class FlashTournamentPayoutView final : public Behaviour,
                                        public UI::IConfigurable<FlashTournamentPayoutViewConfig>,
                                        public UI::IRecyclable {
 public:
  static void Describe(Fields<FlashTournamentPayoutView>& fields);
  void Configure(const FlashTournamentPayoutViewConfig& config) override;
  void OnReuse() override {}
  /// Waiting in its pool for the next table, it keeps nothing of the one it showed.
  void OnStore() override { _viewDelegate = nullptr; }
  void OnClosePressed();
  /// Each rank button names its rank.
  void OnRankPressed(int rank);
  void OnRank1Pressed() { OnRankPressed(_rankButtonRanks.size() > 0 ? _rankButtonRanks[0] : 1); }
  void OnRank2Pressed() { OnRankPressed(_rankButtonRanks.size() > 1 ? _rankButtonRanks[1] : 2); }
  void OnRank3Pressed() { OnRankPressed(_rankButtonRanks.size() > 2 ? _rankButtonRanks[2] : 3); }

 private:
  Ref<IFlashTournamentPayoutViewDelegate> _viewDelegate;
  Ref<Game::RewardItemViewList> _teamRewardList;
  std::vector<Ref<UI::FontController>> _ordinalRankLabels;
  std::vector<Ref<Game::RewardItemViewList>> _placeRewardLists;
  Ref<UI::FontController> _headerLabel;
  std::vector<int> _rankButtonRanks;
};

class FlashTournamentPayoutViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                                  public IFlashTournamentPayoutViewDelegate,
                                                  public BracketExpiryListener {
 public:
  static constexpr char kPrefabName[] = "flash_tournament_reward_dialog";

  FlashTournamentPayoutViewController(TournamentId tournamentId,
                                      Ref<IFlashTournamentPayoutViewDataSource> dataSource,
                                      Ref<IFlashTournamentPayoutViewDelegate> viewDelegate);
  ~FlashTournamentPayoutViewController() override;
  /// The tournament whose prizes the table shows.
  struct Table {
    TournamentId tournamentId;
    bool operator==(const Table&) const = default;
  };
  /// Behind the dialogs that wait, the grand prize that a hub offers once is refused while this
  /// tournament's table waits or shows: every hub that opens before it was seen offers it. Asked
  /// for by the prize button, it comes at once, refused only while another asked for so shows.
  static void Present(const Ref<FlashTournamentPayoutViewController>& controller,
                      UI::ViewPresentation type) {
    if (type != UI::ViewPresentation::Background)
      return PresentUnique<FlashTournamentPayoutViewController>(controller, type);
    PresentAs<UI::UniqueValuePresentViewAction<Table>>(controller, type,
                                                       Table{controller->_tournamentId});
  }
  void Dismiss() { ViewPresenter::Dismiss(); }

  void HandleCloseButtonPressed() override;
  void HandleRankButtonPressed(int rank) override;
  void MarkTournamentGrandPrizeAsSeen(TournamentId tournamentId) override;

  /// Closes when a flash or super bracket ends.
  void OnBracketExpired() override { Dismiss(); }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  TournamentId _tournamentId;
  Ref<IFlashTournamentPayoutViewDataSource> _viewDataSource;
  Ref<IFlashTournamentPayoutViewDelegate> _viewDelegate;
  Subscription _listening;  // while its view is out
};

// The rank browser.

class IFlashTournamentRankRewardsViewDataSource : public virtual Object {
 public:
  virtual std::string RankLabelText() const = 0;
};

class IFlashTournamentRankRewardsViewDelegate : public virtual Object {
 public:
  virtual void ConfigureRewardItemViewList(Game::RewardItemViewList& list) = 0;
  virtual void HandlePreviousButtonPressed() = 0;
  virtual void HandleNextButtonPressed() = 0;
  virtual void HandleCloseButtonPressed() = 0;
};

class FlashTournamentRankRewardsView final : public Behaviour, public UI::IRecyclable {
 public:
  static void Describe(Fields<FlashTournamentRankRewardsView>& fields);
  void SetDataSourceAndDelegate(Ref<IFlashTournamentRankRewardsViewDataSource> dataSource,
                                Ref<IFlashTournamentRankRewardsViewDelegate> viewDelegate);
  void Refresh();
  void OnReuse() override {}
  void OnStore() override;
  void OnPreviousPressed();
  void OnNextPressed();
  void OnClosePressed();

 private:
  Ref<Game::RewardItemViewList> _rewardList;
  Ref<UI::FontController> _rankLabel;
  Ref<IFlashTournamentRankRewardsViewDataSource> _dataSource;
  Ref<IFlashTournamentRankRewardsViewDelegate> _delegate;
  // Two fingers on the arrows in one frame turn one page, not two, nor there and straight back.
  Time::OncePerFrame _pageTurns;
};

/// One bracket of the reward schedule at a time, with Previous and Next going round.
class FlashTournamentRankRewardsViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public IFlashTournamentRankRewardsViewDataSource,
      public IFlashTournamentRankRewardsViewDelegate,
      public BracketExpiryListener {
 public:
  static constexpr char kPrefabName[] = "flash_tournament_rank_rewards_dialog";

  FlashTournamentRankRewardsViewController(int startingRank,
                                           Ref<ITournamentRoomData> tournamentData);
  ~FlashTournamentRankRewardsViewController() override;
  /// Refused while another place's rewards wait or show.
  static void Present(const Ref<FlashTournamentRankRewardsViewController>& controller,
                      UI::ViewPresentation type) {
    PresentUnique<FlashTournamentRankRewardsViewController>(controller, type);
  }
  void Dismiss();

  /// The bracket whose rewards a rank gets; below the first, the last before the final key.
  static int RewardIndexForRank(const std::vector<int>& keys, int rank);
  /// Previous and Next, going round the brackets; with fewer than two keys it stays.
  static int MoveRewardIndex(int index, int step, int keyCount);

  std::string RankLabelText() const override;
  void ConfigureRewardItemViewList(Game::RewardItemViewList& list) override;
  void HandlePreviousButtonPressed() override;
  void HandleNextButtonPressed() override;
  void HandleCloseButtonPressed() override { Dismiss(); }

  /// Closes when a flash or super bracket ends.
  void OnBracketExpired() override { Dismiss(); }

  int CurrentRewardIndex() const { return _currentRewardIndex; }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  std::vector<int> Keys() const;
  void RefreshView();

  Ref<FlashTournamentRankRewardsView> _view;
  int _currentRewardIndex = 0;
  Ref<ITournamentRoomData> _tournamentData;
  Subscription _listening;  // while its view is out
};

// The flash and super collect dialog.

class IFlashTournamentRewardViewDataSource : public virtual Object {
 public:
  virtual std::string Title() const = 0;
  virtual std::string BracketName() const = 0;
  virtual std::string RankString() const = 0;
  virtual std::string RewardDescription() const = 0;
  virtual bool IsWinningTeam() const = 0;
  virtual RewardRows TeamRewards() const = 0;
  virtual RewardRows IndividualRewards() const = 0;
};

class IFlashTournamentRewardViewDelegate : public virtual Object {
 public:
  virtual void CollectRewards() = 0;
};

class FlashTournamentRewardViewDataSource final : public IFlashTournamentRewardViewDataSource {
 public:
  /// The managers pass the flash or the super tournament's title.
  FlashTournamentRewardViewDataSource(const Ref<IUserFlashTournamentRewardData>& reward,
                                      std::string title);

  std::string Title() const override { return _title; }
  std::string BracketName() const override { return _bracketName; }
  std::string RankString() const override;
  std::string RewardDescription() const override { return _rewardDescription; }
  bool IsWinningTeam() const override { return _isWinningTeam; }
  RewardRows TeamRewards() const override { return _teamRewards; }
  RewardRows IndividualRewards() const override { return _individualRewards; }

 private:
  int _rank = 0;
  bool _isWinningTeam = false;
  std::string _bracketName;
  std::string _rewardDescription;
  std::string _title;
  RewardRows _teamRewards;
  RewardRows _individualRewards;
};

/// Collects a flash bracket's reward through the router.
class FlashTournamentRewardViewDelegate final : public IFlashTournamentRewardViewDelegate {
 public:
  explicit FlashTournamentRewardViewDelegate(int bracketId) : _bracketId(bracketId) {}
  void CollectRewards() override;

 private:
  int _bracketId = 0;
};

class FlashTournamentRewardView final : public Behaviour, public UI::IViewShowBeginSubscriber {
 public:
  static constexpr char kIsWinningTeamBool[] = "IsWinningTeam";

  static void Describe(Fields<FlashTournamentRewardView>& fields);
  /// Hears its own dialog's show and hide.
  void OnWake() override;
  void OnDestroy() override;
  void Configure(const Ref<IFlashTournamentRewardViewDataSource>& dataSource,
                 Ref<IFlashTournamentRewardViewDelegate> viewDelegate);
  void OnViewShowBegin(SceneObject& view) override;
  void OnCollectPressed();

 private:
  Ref<IFlashTournamentRewardViewDelegate> _viewDelegate;
  bool _isWinningTeam = false;
  Ref<UI::FontController> _titlePrefixLabel;
  Ref<UI::FontController> _titleLabel;
  Ref<UI::FontController> _rankLabel;
  Ref<UI::FontController> _descriptionLabel;
  Ref<Game::RewardItemViewList> _teamRewardList;
  Ref<Game::RewardItemViewList> _individualWinRewardList;
  Ref<Game::RewardItemViewList> _individualLoseRewardList;
  Ref<UI::AnimatorStateMachineAdapter> _animator;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Subscription _viewEvents;
};

/// One uncollected flash or super reward; the back button does nothing.
class FlashTournamentRewardViewController final : public UI::DialogController,
                                                  public IFlashTournamentRewardViewDelegate {
 public:
  static constexpr char kPrefabName[] = "flash_tournament_collect_reward_dialog";
  static constexpr char kClaimSoundKey[] = "claimTournamentRewards";

  FlashTournamentRewardViewController(Ref<IFlashTournamentRewardViewDataSource> dataSource,
                                      Ref<IFlashTournamentRewardViewDelegate> viewDelegate,
                                      std::string voicePrefix);
  static void Present(const Ref<FlashTournamentRewardViewController>& controller,
                      UI::ViewPresentation type) {
    ViewPresenter::Present(controller, type);
  }
  /// A prize, by the kind of its bracket and the bracket's id.
  struct Prize {
    Core::PowerUpDraws::PrizeKind kind{};
    int bracketId = 0;
    bool operator==(const Prize&) const = default;
  };
  /// Behind the dialogs that wait, and refused while this prize's dialog waits or shows: a prize is
  /// asked for from more than one place, and a second dialog of it would come up again after the
  /// Collect and pay nothing.
  static void PresentPrize(const Ref<FlashTournamentRewardViewController>& controller,
                           Prize prize) {
    PresentAs<UI::UniqueValuePresentViewAction<Prize>>(controller, UI::ViewPresentation::Background,
                                                       prize);
  }
  /// Heard once its presentation has ended, however it ended (refused too).
  void SetOnEnded(std::function<void()> onEnded) { _onEnded = std::move(onEnded); }
  void CollectRewards() override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
  /// The back button does nothing here: only Collect closes it.
  void BindBackButton(UI::ViewOwner& view) override;

  std::string _voicePrefix;
  Ref<IFlashTournamentRewardViewDataSource> _viewDataSource;
  Ref<IFlashTournamentRewardViewDelegate> _viewDelegate;
  std::function<void()> _onEnded;
};

/// Offers the prizes of a bracket reward map one collect dialog at a time, in the map's order: the
/// next is queued once the one before it has ended, however it ended, so the queue holds one of
/// them however many prizes the map was given. A prize that another offer already holds is passed
/// over, as is one collected since the offer began, and one that came meanwhile is offered in its
/// turn.
class BracketPrizeOffer final : public Object {
 public:
  using MakeDialog = std::function<Ref<FlashTournamentRewardViewController>(
      const Ref<IUserFlashTournamentRewardData>&)>;

  static void Start(Ref<IUserFlashTournamentRewardMap> rewardMap,
                    Core::PowerUpDraws::PrizeKind kind, MakeDialog makeDialog);

  BracketPrizeOffer(Ref<IUserFlashTournamentRewardMap> rewardMap,
                    Core::PowerUpDraws::PrizeKind kind, MakeDialog makeDialog)
      : _rewardMap(std::move(rewardMap)), _kind(kind), _makeDialog(std::move(makeDialog)) {}

 private:
  void OfferNext();

  Ref<IUserFlashTournamentRewardMap> _rewardMap;
  Core::PowerUpDraws::PrizeKind _kind;
  MakeDialog _makeDialog;
  std::unordered_set<int> _offered;
};

}  // namespace Tarnix::Game::Tournament
