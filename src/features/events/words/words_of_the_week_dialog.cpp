/*
 * Shows the dialog of a words event, in which the player's letters fill the places of a hidden
 * sentence, and carries out what its main button does. The view holds no event data: each Refresh
 * asks the controller for texts, timer, rewards and letters, and most of those answers turn on the
 * notice type given at construction. The event is either the one handed in or one looked up on
 * first need and then kept. Event updates refresh the open view and report the notice as seen, and
 * dismissal reports it once more. A completed notice takes a longer path, through a prize dialog,
 * before it closes.
 */
#include "features/events/words/words_of_the_week_dialog.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "base/numbers.h"
#include "base/utf8.h"
#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/reward_factory.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/economy/rewards/reward_manager.h"
#include "features/economy/rewards/rewards_won_dialog.h"
#include "features/events/limited_time_event_signals.h"
#include "features/events/presentation/limited_time_events_present_complete_view_action.h"
#include "game_data/app_shared_strings.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_actions.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game::BingoEvents {
namespace {

using enum LimitedTimeEventNoticeType;
using Locator = LimitedTimeEvents::LimitedTimeEventManagerLocator;

// Its text stands in each place whose letter the player doesn't own.
constexpr char kEmptyLetterKey[] = "EVENTS:WORDS_OF_THE_WEEK_EMPTY_LETTER";

std::string Text(std::string_view key) {
  return key.empty() ? std::string() : Core::AppStrings::Instance()->StringForKey(key);
}

/// The text's UTF-16 units, each as a text of its own. Half of a surrogate pair has no text.
std::vector<std::u16string> Units(std::string_view text) {
  std::vector<std::u16string> units;
  while (!text.empty()) {
    // Next takes the character off the front of text, which is what ends this loop.
    const char32_t character = Utf8::Next(text);
    if (character < 0x10000) {
      units.push_back(std::u16string(1, static_cast<char16_t>(character)));
      continue;
    }
    // A character above 0xFFFF becomes two units, and so two places. U+1F600 has the offset
    // 0xF600: the upper bits give 0xD83D and the lower ten give 0xDE00.
    const char32_t offset = character - 0x10000;
    units.push_back(std::u16string(1, static_cast<char16_t>(0xD800 + (offset >> 10))));
    units.push_back(std::u16string(1, static_cast<char16_t>(0xDC00 + (offset & 0x3FF))));
  }
  return units;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string result;
  for (const auto& unit : Units(text)) result += unit;
  return result;
}

// Reads the first unit only. Half of a surrogate pair can't be written in UTF-8 by itself, so the
// replacement character stands for it.
std::string ToUtf8(const std::u16string& unit) {
  const char16_t value = unit.empty() ? u'\0' : unit.front();
  if (value >= 0xD800 && value <= 0xDFFF) return "\xEF\xBF\xBD";  // U+FFFD
  std::string text;
  Utf8::Append(text, value);
  return text;
}

/// Shows a place with its letter, or hides it. A space keeps its place without a tile.
void ShowPlace(SceneObject& place, const std::string* letter) {
  place.SetActive(letter != nullptr);
  if (!letter) return;
  // Inactive children are searched too, so a label that is switched off still gets its letter.
  if (const auto label = place.GetComponentInChildren<UI::FontController>(Inactive::Include))
    label->SetText(*letter);
  // Set on each call, not just for spaces, so a place that held a space gets its tile back when it
  // next holds a letter.
  if (const auto tile = place.GetComponent<Image>()) tile->SetEnabled(*letter != " ");
}

}  // namespace

void WordsOfTheWeekView::Describe(Fields<WordsOfTheWeekView>& fields) {
  fields.Required("bodyText", &WordsOfTheWeekView::_bodyText);
  fields.Required("buttonText", &WordsOfTheWeekView::_buttonText);
  fields.Required("rewardItemViewList", &WordsOfTheWeekView::_rewardItemViewList);
  fields.Optional("priceSlashList", &WordsOfTheWeekView::_priceSlashList);
  fields.Required("timerContainer", &WordsOfTheWeekView::_timerContainer);
  fields.Required("timer", &WordsOfTheWeekView::_timer);
  fields.Required("instructionsBubble", &WordsOfTheWeekView::_instructionsBubble);
  fields.Required("wordRows", &WordsOfTheWeekView::wordRows);
  fields.Required("closeButton", &WordsOfTheWeekView::_closeButton);
  fields.Method("OnMainButtonPressed", &WordsOfTheWeekView::OnMainButtonPressed);
}
REGISTER_TYPE(WordsOfTheWeekView);

void WordsOfTheWeekView::Configure(const WordsOfTheWeekViewConfig& config) {
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
  Refresh();
}

void WordsOfTheWeekView::Refresh() {
  // Without a data source there is nothing to show, so a Refresh before Configure leaves the view
  // as it is.
  if (!_dataSource) return;
  _bodyText->SetText(_dataSource->BodyText());
  _buttonText->SetText(_dataSource->ButtonText());
  if (_delegate) _delegate->PresentRewardItemViewList(*_rewardItemViewList);
  for (const auto& slash : _priceSlashList) slash->SetActive(_dataSource->ShouldShowPriceSlash());
  _timerContainer->SetActive(_dataSource->ShouldShowTimeLeft());
  _timer->SetupCountdown(_dataSource->TimeLeft(), Closure([](int seconds) {
                           return Core::TimeUtils::FormatDayOrHMSString(seconds);
                         }),
                         nullptr, nullptr);
  _instructionsBubble->SetActive(_dataSource->ShouldShowInstructionsBubble());
  _closeButton->SetInteractable(_dataSource->ShouldEnableCloseButton());

  // The authored rows and places set the limits: letters beyond them are not shown, and places
  // left over are hidden. Five letters in a row of eight places hide the last three.
  for (size_t row = 0; row < wordRows.size(); ++row) {
    const auto letters = _dataSource->GetLettersForRow(static_cast<int>(row));
    SceneObject& rowObject = *wordRows[row];
    // An empty answer means either a row past the sentence's last line or a blank line within it;
    // both hide the row.
    rowObject.SetActive(!letters.empty());
    if (letters.empty()) continue;
    size_t place = 0;
    for (SceneObject* child : rowObject.Children()) {
      ShowPlace(*child, place < letters.size() ? &letters[place] : nullptr);
      ++place;
    }
  }
}

void WordsOfTheWeekView::OnMainButtonPressed() {
  if (_delegate) _delegate->HandleMainButtonPressed();
}

// _event is cast from _givenEvent, so _givenEvent must be declared before it. When the cast gives
// nothing, the letter rows stay unset and GetLettersForRow builds them on first use.
WordsOfTheWeekViewController::WordsOfTheWeekViewController(Ref<ILimitedTimeEvent> event,
                                                           LimitedTimeEventNoticeType noticeType)
    : DialogPresenter(kPrefabName),
      _givenEvent(std::move(event)),
      _event(As<BingoEvent>(_givenEvent)),
      _noticeType(noticeType) {
  if (_event) _lettersForRows = MakeLetterRows(FirstTask());
}

void WordsOfTheWeekViewController::Present(const Ref<WordsOfTheWeekViewController>& controller,
                                           UI::ViewPresentation viewPresentation) {
  // Only an immediate presentation takes over from a twin that is still waiting, and it must do so
  // before it is presented itself.
  if (viewPresentation == UI::ViewPresentation::Immediate) TakeTheTurnOfAWaitingTwin(controller);
  const auto event = controller->Event();
  PresentAs<LimitedTimeEventsPresentCompleteViewAction<WordsOfTheWeekViewController>>(
      controller, viewPresentation, event ? event->EventId() : 0,
      controller->ShouldRemoveOnEventExpire());
}

// An intro or a nearly-over notice has no point once the event has ended; the other types are not
// marked for removal.
bool WordsOfTheWeekViewController::ShouldRemoveOnEventExpire() const {
  return _noticeType == EventNoticeTypeIntro || _noticeType == EventNoticeTypeAlmostExpired;
}

// This is the filter Event() hands to the manager, so it decides which event can be looked up.
// Only the first task counts.
bool WordsOfTheWeekViewController::IsValid(const ILimitedTimeEvent& limitedTimeEvent) const {
  const auto task = limitedTimeEvent.GetTaskAtIndex(0);
  return task && task->TaskType() == static_cast<int>(EventTaskType::WordsOfTheWeek);
}

Ref<BingoEvent> WordsOfTheWeekViewController::Event() const {
  if (!_event) {
    // Made without a words event: the one the player can take part in now. The filter is this
    // object, which is whole by the time anyone asks.
    _event = As<BingoEvent>(Locator::GetManager()->ActiveEventUserCanParticipateInForFilter(
        const_cast<WordsOfTheWeekViewController*>(this)));
  }
  return _event;
}

// Reads _event directly and never looks one up, which lets the constructor call it. A caller that
// wants the lookup calls Event() first.
const BingoEventTask* WordsOfTheWeekViewController::FirstTask() const {
  // Only a words event's own record says which words it hides; looking another up waits for use.
  if (!_event || _event->Tasks().empty()) return nullptr;
  return _event->Tasks().front().Get();
}

// Owned letters are spent from left to right and from the first line to the last, with one count
// for the whole sentence. With one B and one A owned, "BOB A" shows B, two placeholders, a space
// and A: the first B uses up the only one.
std::vector<std::vector<std::string>> WordsOfTheWeekViewController::MakeLetterRows(
    const BingoEventTask* task) {
  std::vector<std::vector<std::string>> rows;
  if (!task) return rows;

  // The letters owned are the reply's, as many as it holds: each is counted, and each place looks
  // its letter up, in a table, so that the work grows with the letters and places, not with both.
  std::unordered_map<std::u16string, int> owned;
  // Uses find and not operator[], so asking for a letter the player lacks adds nothing to the
  // table.
  const auto count = [&owned](const std::u16string& letter) -> int* {
    const auto found = owned.find(letter);
    return found == owned.end() ? nullptr : &found->second;
  };
  // A letter owned several times is counted as often as it is listed, and can fill that many
  // places.
  for (const auto& payout : task->PayoutsOwned()) ++owned[ToUtf16(payout)];

  const std::u16string space = u" ";
  const std::string emptyLetter = Text(kEmptyLetterKey);
  std::string_view sentence = task->WordsOfWeekSentence();
  while (true) {
    const size_t end = sentence.find('\n');
    std::vector<std::string> row;
    for (const auto& unit : Units(sentence.substr(0, end))) {
      int* number = count(unit);
      std::string shown;
      if (number && *number >= 1) {
        shown = ToUtf8(unit);
        --*number;
      } else if (unit == space) {
        shown = " ";
        // A count may drop below zero here; the test for at least 1 above treats that the same as
        // none left.
        if (number) --*number;
      } else {
        shown = emptyLetter;
        // A placeholder uses up one of an owned letter with the very same text, if the table holds
        // one.
        if (int* placeholder = count(ToUtf16(emptyLetter))) --*placeholder;
      }
      row.push_back(std::move(shown));
    }
    // The row is added before the end is tested, so the last line, which no newline follows, is
    // kept too. A newline at the very end yields one more, empty row, which the view hides.
    rows.push_back(std::move(row));
    if (end == std::string_view::npos) break;
    sentence.remove_prefix(end + 1);
  }
  return rows;
}

// The three notices of a running event share one text. A new notice type needs a case here and in
// ButtonText, or it falls to the default.
std::string WordsOfTheWeekViewController::BodyText() const {
  switch (_noticeType) {
    case EventNoticeTypeIntro:
    case EventNoticeTypeMainDialog:
    case EventNoticeTypeAlmostExpired:
      return Text("EVENTS:WORDS_OF_THE_WEEK_MAIN_BODY_TEXT");
    case EventNoticeTypeCompleted:
      return Text("EVENTS:WORDS_OF_THE_WEEK_COMPLETED_BODY_TEXT");
    case EventNoticeTypeExpired:
      return Text("EVENTS:WORDS_OF_THE_WEEK_EXPIRED_BODY_TEXT");
    default:
      return Text("");
  }
}

std::string WordsOfTheWeekViewController::ButtonText() const {
  switch (_noticeType) {
    case EventNoticeTypeIntro:
    case EventNoticeTypeMainDialog:
    case EventNoticeTypeAlmostExpired:
      return Text("GENERAL_WORD:PLAY_NOW");
    case EventNoticeTypeCompleted:
      return Text("GENERAL_TEXT:COLLECT");
    case EventNoticeTypeExpired:
      return Text("GENERAL_TEXT:CONTINUE");
    default:
      return Text("");
  }
}

bool WordsOfTheWeekViewController::ShouldShowPriceSlash() const {
  return _noticeType == EventNoticeTypeExpired;
}
bool WordsOfTheWeekViewController::ShouldShowInstructionsBubble() const {
  return _noticeType == EventNoticeTypeIntro;
}
// An expired notice still shows its timer, which TimeLeft holds at zero once the end has passed.
bool WordsOfTheWeekViewController::ShouldShowTimeLeft() const {
  return _noticeType != EventNoticeTypeCompleted;
}
// With the close button off, a completed notice leaves the player the main button, which leads to
// the prize.
bool WordsOfTheWeekViewController::ShouldEnableCloseButton() const {
  return _noticeType != EventNoticeTypeCompleted;
}

int64_t WordsOfTheWeekViewController::TimeLeft() const {
  const auto event = Event();
  if (!event) return 0;
  // An end at 1000 seen at 1600 gives -600, shown as 0. The saturating subtraction keeps extreme
  // times from overflowing.
  return std::max<int64_t>(0, SaturatingSubtract(event->EndTime(), Core::TimeUtils::Now()));
}

std::vector<std::string> WordsOfTheWeekViewController::GetLettersForRow(int rowIndex) const {
  if (!_lettersForRows) {
    // Called for what it does, not for its result: it fills _event, from which FirstTask reads.
    Event();
    _lettersForRows = MakeLetterRows(FirstTask());
  }
  // The view asks for as many rows as it was authored with, which may be more than the sentence
  // has lines; the surplus gets an empty row.
  if (rowIndex < 0 || rowIndex >= static_cast<int>(_lettersForRows->size())) return {};
  return (*_lettersForRows)[static_cast<size_t>(rowIndex)];
}

void WordsOfTheWeekViewController::PresentRewardItemViewList(
    Game::RewardItemViewList& rewardItemViewList) {
  // Stays empty when there is no event, no task or no reward group, and the list is configured all
  // the same, so nothing from an earlier Refresh remains.
  Rewards::RewardList rewards;
  const auto event = Event();
  if (event && !event->Tasks().empty() && event->Tasks().front()->RewardGroup()) {
    rewards = Rewards::MakeRewardsWithDescriptorList(
        *Rewards::RewardFactoryManager::GetFactory(),
        Rewards::RewardManager::GetRewardDescriptors(*event->Tasks().front()->RewardGroup()));
  }
  rewardItemViewList.Configure(Game::RewardItemViewDataSource::MakeListFromRewards(rewards));
}

void WordsOfTheWeekViewController::HandleMainButtonPressed() {
  // Two fingers in one frame answer once: one prize, one move to a lobby.
  if (std::exchange(_mainButtonAnswered, true)) return;
  const auto manager = Locator::GetManager();
  const auto event = Event();
  // The manager hears of the press for each notice type, before the paths part.
  manager->OnEventNoticeOKButtonPressed(event);

  if (_noticeType == EventNoticeTypeCompleted) {
    // An empty reward list still opens the prize dialog, because its dismissal is what reports the
    // event complete and hides this one.
    Rewards::RewardList rewards;
    if (event && !event->Tasks().empty() && event->Tasks().front()->RewardGroup()) {
      rewards = Rewards::MakeRewardsWithDescriptorList(
          *Rewards::RewardFactoryManager::GetFactory(),
          Rewards::RewardManager::GetRewardDescriptors(*event->Tasks().front()->RewardGroup()));
    }
    // The words stay open under the prize until it has been collected.
    const auto prize = New<Rewards::RewardsWonViewController>(
        Game::AppSharedStrings::GeneralTextCongratulations(), rewards,
        Bind(this, &WordsOfTheWeekViewController::HandleRewardsDismissed));
    UI::ViewPresenter::Present(prize, UI::ViewPresentation::Immediate);
    return;
  }

  Hide();
  // The event is over, so there is no room to send the player to. For the other types the move is
  // made only from the world map.
  if (_noticeType == EventNoticeTypeExpired) return;
  if (!ApplicationControllerLocator::Get()->IsInWorldMap()) return;
  GameActionGoToHighestRoomLobbyInWorld().Execute();
}

// Runs when the prize is dismissed. The seen report is made here because UpdateDialogSeenState has
// no case for a completed notice.
void WordsOfTheWeekViewController::HandleRewardsDismissed() {
  const auto manager = Locator::GetManager();
  const auto event = Event();
  manager->HandleTaskCompletedInEvent(event);
  manager->OnEventCompleteDialogSeen(event);
  Hide();
}

void WordsOfTheWeekViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.GetComponent<WordsOfTheWeekView>();
  // Without its view nothing is wired up: no data source, no delegate and no subscription.
  if (!CameWith(_view)) return;
  // This controller may be shown more than once, so each new view starts with its button
  // unanswered.
  _mainButtonAnswered = false;
  _view->Configure({this, this});
  _eventUpdated = LimitedTimeEventSignals::OnLimitedTimeEventUpdated().Subscribe(
      Bind(this, &WordsOfTheWeekViewController::HandleEventUpdated));
}

// Neither argument is used; the view pulls its data again. The notice is reported as seen on each
// update while open and again on dismissal, so the manager can get the same report several times.
void WordsOfTheWeekViewController::HandleEventUpdated(
    bool, const Ref<LimitedTimeEvents::ILimitedTimeEventManager>&) {
  if (_view) _view->Refresh();
  UpdateDialogSeenState();
}

void WordsOfTheWeekViewController::UpdateDialogSeenState() {
  const auto manager = Locator::GetManager();
  const auto event = Event();
  // Every report names an event, so without one there is nothing to tell the manager.
  if (!event) return;
  switch (_noticeType) {
    case EventNoticeTypeIntro:
      manager->OnEventIntroDialogSeen(event);
      break;
    case EventNoticeTypeMainDialog:
      manager->OnEventMainDialogSeen(event);
      break;
    case EventNoticeTypeAlmostExpired:
      manager->OnEventAlmostExpiredDialogSeen(event);
      break;
    case EventNoticeTypeExpired:
      manager->OnEventExpiredDialogSeen(event);
      break;
    default:
      break;
  }
}

void WordsOfTheWeekViewController::OnDismissed() {
  // Reset before the report below, so that an update raised by it cannot come back into
  // HandleEventUpdated.
  _eventUpdated.Reset();
  // Taken before _view is cleared: a dialog that ended without its view was never seen and must
  // not be reported as such.
  const bool shown = _view != nullptr;
  _view = nullptr;
  if (shown) UpdateDialogSeenState();
  // One refused while its twin is held, or that gave its turn to a twin, leaves the twin to say
  // when it is closed: else the round's end would go on while the twin is still to come.
  const bool gaveUpItsTurn = GaveUpItsTurn();
  if (HowItEnded() == Ending::Refused || gaveUpItsTurn) return;
  // Sent for any other ending, even when no view came up, so that whoever waits for the dialog to
  // close is not left waiting.
  Tarnix::Events::EventManager::Broadcast(Events::AppLimitedTimeDialogClosedEvent{});
}

}  // namespace Tarnix::Game::BingoEvents
