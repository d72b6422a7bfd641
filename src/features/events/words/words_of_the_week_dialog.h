#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "features/events/bingo_event.h"
#include "features/events/presentation/limited_time_events_present_complete_view_action.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

namespace Tarnix::Game::BingoEvents {

using LimitedTimeEvents::LimitedTimeEventNoticeType;

class IWordsOfTheWeekViewDataSource : public virtual Object {
 public:
  virtual std::string BodyText() const = 0;
  virtual std::string ButtonText() const = 0;
  virtual bool ShouldShowPriceSlash() const = 0;
  virtual bool ShouldShowInstructionsBubble() const = 0;
  virtual bool ShouldShowTimeLeft() const = 0;
  virtual bool ShouldEnableCloseButton() const = 0;
  /// Seconds, never below 0.
  virtual int64_t TimeLeft() const = 0;
  /// One text per place of that line of the words; empty beyond the last line.
  virtual std::vector<std::string> GetLettersForRow(int rowIndex) const = 0;
};

class IWordsOfTheWeekViewDelegate : public virtual Object {
 public:
  virtual void PresentRewardItemViewList(Game::RewardItemViewList& rewardItemViewList) = 0;
  virtual void HandleMainButtonPressed() = 0;
};

struct WordsOfTheWeekViewConfig {
  Ref<IWordsOfTheWeekViewDataSource> viewDataSource;
  Ref<IWordsOfTheWeekViewDelegate> viewDelegate;
};

/// The words of the week with the letters owned filled in, the reward, the time left and, by
/// notice, an instructions bubble, a price slash and the close button.
class WordsOfTheWeekView final : public Behaviour,
                                 public UI::IConfigurable<WordsOfTheWeekViewConfig> {
 public:
  static void Describe(Fields<WordsOfTheWeekView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override {
    _dataSource = nullptr;
    _delegate = nullptr;
  }

  void Configure(const WordsOfTheWeekViewConfig& config) override;
  void Refresh();
  void OnMainButtonPressed();

 private:
  Ref<UI::FontController> _bodyText;
  Ref<UI::FontController> _buttonText;
  Ref<Game::RewardItemViewList> _rewardItemViewList;
  std::vector<Ref<SceneObject>> _priceSlashList;
  Ref<SceneObject> _timerContainer;
  Ref<UI::CountdownLabel> _timer;
  Ref<SceneObject> _instructionsBubble;
  /// One per line of the words; each holds its letter places in order, each place with a label.
  std::vector<Ref<SceneObject>> wordRows;
  Ref<Button> _closeButton;
  Ref<IWordsOfTheWeekViewDataSource> _dataSource;
  Ref<IWordsOfTheWeekViewDelegate> _delegate;
};

/// The one dialog of a words-of-the-week event, for every notice. The letters that the words
/// take are worked out once, when it is made.
class WordsOfTheWeekViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                           public IWordsOfTheWeekViewDataSource,
                                           public IWordsOfTheWeekViewDelegate,
                                           public LimitedTimeEvents::ILimitedTimeEventFilter,
                                           public LimitedTimeEventDialogTurn {
 public:
  static constexpr char kPrefabName[] = "words_of_the_week_dialog";

  /// An event that isn't a words event's is looked up as the active one of that kind.
  WordsOfTheWeekViewController(Ref<ILimitedTimeEvent> event, LimitedTimeEventNoticeType noticeType);

  /// Dropped while waiting when a round begins, and for an intro or almost-expired notice when
  /// its event ends.
  static void Present(const Ref<WordsOfTheWeekViewController>& controller,
                      UI::ViewPresentation viewPresentation);
  /// A waiting intro or almost-over notice is dropped when its event ends; the main screen isn't.
  bool ShouldRemoveOnEventExpire() const;

  bool IsValid(const ILimitedTimeEvent& limitedTimeEvent) const override;

  std::string BodyText() const override;
  std::string ButtonText() const override;
  bool ShouldShowPriceSlash() const override;
  bool ShouldShowInstructionsBubble() const override;
  bool ShouldShowTimeLeft() const override;
  bool ShouldEnableCloseButton() const override;
  int64_t TimeLeft() const override;
  std::vector<std::string> GetLettersForRow(int rowIndex) const override;

  void PresentRewardItemViewList(Game::RewardItemViewList& rewardItemViewList) override;
  void HandleMainButtonPressed() override;

  /// Each line of the task's words, a place per UTF-16 unit: an owned letter, a space, or the
  /// placeholder. Owned letters fill the earliest places first, each copy once.
  static std::vector<std::vector<std::string>> MakeLetterRows(const BingoEventTask* task);

  LimitedTimeEventNoticeType NoticeType() const { return _noticeType; }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  Ref<BingoEvent> Event() const;
  const BingoEventTask* FirstTask() const;
  void HandleEventUpdated(bool, const Ref<LimitedTimeEvents::ILimitedTimeEventManager>&);
  void UpdateDialogSeenState();
  void HandleRewardsDismissed();

  Ref<ILimitedTimeEvent> _givenEvent;
  mutable Ref<BingoEvent> _event;
  LimitedTimeEventNoticeType _noticeType;
  // Made at construction; for a dialog made without its event, from the one found on first use.
  mutable std::optional<std::vector<std::vector<std::string>>> _lettersForRows;
  Ref<WordsOfTheWeekView> _view;
  Subscription _eventUpdated;
  bool _mainButtonAnswered = false;
};

}  // namespace Tarnix::Game::BingoEvents
