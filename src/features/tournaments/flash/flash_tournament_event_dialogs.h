#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// The notices of a flash or super tournament run as a limited-time event: its intro, the warning
// that it is almost over and the news that it is over. One controller and one view serve both
// kinds; what differs comes from the data source and the delegate
// (flash_tournament_event_dialog_data.h).
namespace Tarnix::Game::Tournament {

/// What every notice's delegate hears: the player took up the offer.
class IFlashTournamentEventViewDelegate : public virtual Object {
 public:
  virtual void HandlePlayNowPressed() = 0;
};

class IFlashTournamentIntroViewDataSource : public virtual Object {
 public:
  virtual std::string BracketName() const = 0;
  virtual std::string Title() const = 0;
  virtual std::string Body() const = 0;
  virtual std::string TeamLeftName() const = 0;
  virtual std::string TeamRightName() const = 0;
  virtual bool IsFlashTournament() const = 0;
  /// Seconds until the event ends.
  virtual int64_t TimeLeft() const = 0;
  virtual std::vector<Game::RewardItemViewDataSource> RewardItemDataSourceList() const = 0;
};

class IFlashTournamentIntroViewDelegate : public IFlashTournamentEventViewDelegate {
 public:
  virtual void OnEventIntroDialogSeen() = 0;
};

class IFlashTournamentAlmostExpiredViewDataSource : public virtual Object {
 public:
  virtual std::string Header() const = 0;
  virtual std::string Body() const = 0;
  virtual int64_t TimeLeft() const = 0;
  virtual bool HasPlayed() const = 0;
  /// Team one is the player's.
  virtual bool IsTeamOneWinning() const = 0;
  virtual bool IsTeamTwoWinning() const = 0;
  virtual std::string TeamOneScore() const = 0;
  virtual std::string TeamTwoScore() const = 0;
  virtual bool IsFlashTournament() const = 0;
  virtual std::vector<Game::RewardItemViewDataSource> RewardItemDataSourceList() const = 0;
};

class IFlashTournamentAlmostExpiredViewDelegate : public IFlashTournamentEventViewDelegate {
 public:
  virtual void OnEventAlmostExpiredDialogSeen() = 0;
};

class IFlashTournamentExpiredViewDataSource : public virtual Object {
 public:
  virtual std::string Header() const = 0;
  virtual std::string Body() const = 0;
  virtual bool HasUserPlayedInEvent() const = 0;
  virtual std::vector<Game::RewardItemViewDataSource> RewardItemDataSourceList() const = 0;
};

class IFlashTournamentExpiredViewDelegate : public IFlashTournamentEventViewDelegate {
 public:
  virtual void OnEventExpiredDialogSeen() = 0;
};

/// What a view of these dialogs is configured with.
template <class TDataSource, class TDelegate>
struct FlashTournamentEventViewConfig {
  Ref<TDataSource> dataSource;
  Ref<TDelegate> viewDelegate;
};
using FlashTournamentIntroViewConfig =
    FlashTournamentEventViewConfig<IFlashTournamentIntroViewDataSource,
                                   IFlashTournamentIntroViewDelegate>;
using FlashTournamentAlmostExpiredViewConfig =
    FlashTournamentEventViewConfig<IFlashTournamentAlmostExpiredViewDataSource,
                                   IFlashTournamentAlmostExpiredViewDelegate>;
using FlashTournamentExpiredViewConfig =
    FlashTournamentEventViewConfig<IFlashTournamentExpiredViewDataSource,
                                   IFlashTournamentExpiredViewDelegate>;

/// The three notices differ in their template, in whether the event's end takes them out of the
/// queue, and in when they count as seen; the rest is this.
template <class TDataSource, class TDelegate, class TView>
class FlashTournamentEventDialogController : public UI::DialogPresenter<UI::ReusableDialog>,
                                             public TDelegate {
 public:
  int EventId() const { return _eventId; }

  void HandlePlayNowPressed() override;

 protected:
  FlashTournamentEventDialogController(const char* prefabName, Ref<TDataSource> dataSource,
                                       Ref<TDelegate> viewDelegate, int eventId)
      : DialogPresenter(prefabName),
        _dataSource(std::move(dataSource)),
        _delegate(std::move(viewDelegate)),
        _eventId(eventId) {}

  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  /// Just before the closed event is broadcast.
  virtual void ReportSeenOnDismiss() {}

  Ref<TView> _view;
  Ref<TDataSource> _dataSource;
  Ref<TDelegate> _delegate;
  int _eventId;
};

class FlashTournamentIntroView;
class FlashTournamentAlmostExpiredView;
class FlashTournamentExpiredView;

/// The event's intro. It counts as seen as soon as it begins to show.
class FlashTournamentIntroViewController final
    : public FlashTournamentEventDialogController<IFlashTournamentIntroViewDataSource,
                                                  IFlashTournamentIntroViewDelegate,
                                                  FlashTournamentIntroView>,
      public UI::IViewShowBeginSubscriber {
 public:
  FlashTournamentIntroViewController(Ref<IFlashTournamentIntroViewDataSource> dataSource,
                                     Ref<IFlashTournamentIntroViewDelegate> viewDelegate,
                                     int eventId);

  /// Not queued while another intro waits; leaves the queue unstarted when a round begins or the
  /// event ends.
  static void Present(const Ref<FlashTournamentIntroViewController>& controller,
                      UI::ViewPresentation viewPresentation);

  void OnEventIntroDialogSeen() override;
  void OnViewShowBegin(SceneObject& view) override;
};

/// The warning that the event is almost over. Seen when it has gone.
class FlashTournamentAlmostExpiredViewController final
    : public FlashTournamentEventDialogController<IFlashTournamentAlmostExpiredViewDataSource,
                                                  IFlashTournamentAlmostExpiredViewDelegate,
                                                  FlashTournamentAlmostExpiredView> {
 public:
  FlashTournamentAlmostExpiredViewController(
      Ref<IFlashTournamentAlmostExpiredViewDataSource> dataSource,
      Ref<IFlashTournamentAlmostExpiredViewDelegate> viewDelegate, int eventId);

  /// As the intro's.
  static void Present(const Ref<FlashTournamentAlmostExpiredViewController>& controller,
                      UI::ViewPresentation viewPresentation);

  void OnEventAlmostExpiredDialogSeen() override;

 private:
  void ReportSeenOnDismiss() override { OnEventAlmostExpiredDialogSeen(); }
};

/// The news that the event is over. Seen when it has gone; the event's end leaves it queued.
class FlashTournamentExpiredViewController final
    : public FlashTournamentEventDialogController<IFlashTournamentExpiredViewDataSource,
                                                  IFlashTournamentExpiredViewDelegate,
                                                  FlashTournamentExpiredView> {
 public:
  FlashTournamentExpiredViewController(Ref<IFlashTournamentExpiredViewDataSource> dataSource,
                                       Ref<IFlashTournamentExpiredViewDelegate> viewDelegate,
                                       int eventId);

  /// Not queued while another waits; leaves the queue unstarted when a round begins.
  static void Present(const Ref<FlashTournamentExpiredViewController>& controller,
                      UI::ViewPresentation viewPresentation);

  void OnEventExpiredDialogSeen() override;

 private:
  void ReportSeenOnDismiss() override { OnEventExpiredDialogSeen(); }
};

/// What the three notices' views show alike: the body, the rewards on offer and the Play Now
/// button, which tells the view's delegate.
class FlashTournamentEventParts {
 public:
  static void Describe(Fields<FlashTournamentEventParts>& fields);

 protected:
  void ShowBodyAndRewards(const std::string& body,
                          const std::vector<Game::RewardItemViewDataSource>& rewards) const;
  void OnPlayNowPressed();

  Ref<UI::FontController> _body;
  Ref<Game::RewardItemViewList> _rewardItemList;
  Ref<IFlashTournamentEventViewDelegate> _viewDelegate;
};

class FlashTournamentIntroView final : public Behaviour,
                                       public UI::IConfigurable<FlashTournamentIntroViewConfig>,
                                       public FlashTournamentEventParts {
 public:
  static void Describe(Fields<FlashTournamentIntroView>& fields);
  void Configure(const FlashTournamentIntroViewConfig& config) override;

 private:
  Ref<UI::CountdownLabel> _timer;
  Ref<UI::FontController> _titlePrefixLabel;
  Ref<UI::FontController> _titleLabel;
  Ref<UI::FontController> _teamLeftLabel;
  Ref<UI::FontController> _teamRightLabel;
  Ref<SceneObject> _flashTimeContainer;
  Ref<SceneObject> _superTimeContainer;
};

class FlashTournamentAlmostExpiredView final
    : public Behaviour,
      public UI::IConfigurable<FlashTournamentAlmostExpiredViewConfig>,
      public UI::IViewShowBeginSubscriber,
      public FlashTournamentEventParts,
      public BracketLookParts {
 public:
  static constexpr char kAnimationStateNoScore[] = "noScore";
  static constexpr char kAnimationStateTeamOneWin[] = "aWinning";
  static constexpr char kAnimationStateTeamTwoWin[] = "bWinning";

  static void Describe(Fields<FlashTournamentAlmostExpiredView>& fields);
  void Configure(const FlashTournamentAlmostExpiredViewConfig& config) override;
  /// Marks the standing as the dialog begins to show.
  void OnViewShowBegin(SceneObject& view) override;

 protected:
  void OnWake() override;

 private:
  Ref<UI::FontController> _header;
  Ref<UI::CountdownLabel> _timer;
  Ref<UI::FontController> _teamOneScoreLabel;
  Ref<UI::FontController> _teamTwoScoreLabel;
  Ref<Animator> _animator;
  /// The dialog's, whose show it hears.
  Ref<UI::ViewShowHideHelper> _showHideHelper;
  Ref<IFlashTournamentAlmostExpiredViewDataSource> _dataSource;
  Subscription _viewEvents;  // from its waking on
};

class FlashTournamentExpiredView final : public Behaviour,
                                         public UI::IConfigurable<FlashTournamentExpiredViewConfig>,
                                         public FlashTournamentEventParts {
 public:
  static void Describe(Fields<FlashTournamentExpiredView>& fields);
  void Configure(const FlashTournamentExpiredViewConfig& config) override;

 private:
  Ref<UI::FontController> _header;
  Ref<SceneObject> _userPlayedContainer;
  Ref<SceneObject> _userNeverPlayedContainer;
};

}  // namespace Tarnix::Game::Tournament
