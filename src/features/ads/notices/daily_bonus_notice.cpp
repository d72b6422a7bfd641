/*
 * Shows the daily bonus calendar as a dialog, with one cell for each day up to a bounded count.
 * The dialog controller takes the notice, hands it to the dialog's view once that is created, and
 * has its cell collection refreshed when showing begins. Each cell loads its own prefab and then
 * picks its past, current or future look by comparing its day with the current one. Day labels and
 * the response to the collect button come from a replaceable handler, which the controller and the
 * cells reach through the factory. The notice may be null throughout, in which case counts and
 * amounts fall back to 0.
 */
#include "features/ads/notices/daily_bonus_notice.h"

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::DailyBonus {

// The handler

void NullDailyBonusHandler::OnDailyBonusCollected(DailyBonusNoticeViewController& controller) {
  controller.DismissDialog();
}

std::string NullDailyBonusHandler::DayNumberString(int dayNumber) {
  return "Day" + ToText(dayNumber, "n0");
}

// The default is installed on first use, and again on the next call after a null handler has been
// set, so callers get a reference without checking. Don't keep that reference across
// SetDailyBonusHandler, which drops the factory's hold on the old handler.
IDailyBonusHandler& DailyBonusHandlerFactory::GetHandler() {
  if (!*_handlerInstance) *_handlerInstance = Ref(&GetDefaultHandler());
  return **_handlerInstance;
}

IDailyBonusHandler& DailyBonusHandlerFactory::GetDefaultHandler() {
  if (!*_defaultHandler) *_defaultHandler = New<NullDailyBonusHandler>();
  return **_defaultHandler;
}

void DailyBonusHandlerFactory::SetDailyBonusHandler(Ref<IDailyBonusHandler> handler) {
  *_handlerInstance = std::move(handler);
}

// A day

DailyBonusDayCellViewController::DailyBonusDayCellViewController(Ref<SceneObject> parentObject,
                                                                 std::string templateName,
                                                                 int currentDayNumber,
                                                                 int dayNumber, int bonusAmount)
    : dayNumber(dayNumber),
      currentDayNumber(currentDayNumber),
      bonusAmount(bonusAmount),
      _parentObject(std::move(parentObject)),
      _templateName(std::move(templateName)) {}

// Does nothing without a parent, or when a view or a load already exists, so repeated calls can't
// put two objects in the calendar for one cell. The callback is bound weakly because the cell may
// be gone before the prefab arrives.
void DailyBonusDayCellViewController::Present() {
  if (!_parentObject || _view || _loadRequest) return;
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentObject, _templateName, BindWeak(this, [this](const Ref<SceneObject>& object) {
        // Cleared before anything can return early, so that a failed load doesn't block a later
        // Present and Dismiss doesn't cancel a request that has finished.
        _loadRequest = nullptr;
        if (!object) return;
        _view = object->GetComponent<DailyBonusDayCellView>();
        if (!_view) {
          // A day that can't be made is left out of the calendar rather than drawn bare in it.
          Destroy(*object);
          return;
        }
        object->SetName(Format("Day{0}", dayNumber));
        Refresh();
      }));
}

// Harmless before the prefab has loaded: the load callback calls this again, and the view then
// reads the values the cell holds at that time.
void DailyBonusDayCellViewController::Refresh() {
  if (_view) _view->Configure({this});
}

// Covers both stages of a cell: a load still under way is cancelled, and a view already made is
// destroyed. Both members are emptied first, so a second call finds nothing to do.
void DailyBonusDayCellViewController::Dismiss() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) Destroy(view->Owner());
}

void DailyBonusDayCellView::Describe(Fields<DailyBonusDayCellView>& fields) {
  // Configure uses the three containers without a null check, so they have to stay required; the
  // optional labels are checked before each use.
  fields.Required("previousDayContainer", &DailyBonusDayCellView::_previousDayContainer);
  fields.Optional("previousDayLabel", &DailyBonusDayCellView::_previousDayLabel);
  fields.Required("currentDayContainer", &DailyBonusDayCellView::_currentDayContainer);
  fields.Optional("currentDayLabel", &DailyBonusDayCellView::_currentDayLabel);
  fields.Optional("currentDayAmount", &DailyBonusDayCellView::_currentDayAmount);
  fields.Required("nextDayContainer", &DailyBonusDayCellView::_nextDayContainer);
  fields.Optional("nextDayLabel", &DailyBonusDayCellView::_nextDayLabel);
  fields.Optional("nextDayAmount", &DailyBonusDayCellView::_nextDayAmount);
}
REGISTER_TYPE(DailyBonusDayCellView);

// An amount below 1 blanks the label instead of showing a zero: 25 gives "25", while 0, which is
// also what a day missing from the server's list gets, gives empty text.
void DailyBonusDayCellView::SetAmount(const Ref<UI::FontController>& label, int amount) {
  if (label) label->SetText(amount >= 1 ? std::to_string(amount) : std::string());
}

// Exactly one container ends up active. With a current day of 3, day 2 shows the previous
// container, day 3 the current one and day 4 the next one. Past days get a label but no amount.
void DailyBonusDayCellView::Configure(const DailyBonusDayCellViewConfig& config) {
  _controller = config.controller;
  if (!_controller) return;
  const int day = _controller->dayNumber;
  const int today = _controller->currentDayNumber;
  _previousDayContainer->SetActive(day < today);
  _currentDayContainer->SetActive(day == today);
  _nextDayContainer->SetActive(day > today);
  const std::string label = DailyBonusHandlerFactory::GetHandler().DayNumberString(day);
  if (day == today) {
    if (_currentDayLabel) _currentDayLabel->SetText(label);
    SetAmount(_currentDayAmount, _controller->bonusAmount);
  } else if (day < today) {
    if (_previousDayLabel) _previousDayLabel->SetText(label);
  } else {
    if (_nextDayLabel) _nextDayLabel->SetText(label);
    SetAmount(_nextDayAmount, _controller->bonusAmount);
  }
}

// The dialog

DailyBonusNoticeViewController::DailyBonusNoticeViewController()
    : DialogController(kDialogName),
      _dayCellViewControllerCollection(
          New<UI::ViewControllerCollection<DailyBonusDayCellViewController>>(this)) {}

void DailyBonusNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  _notice = As<DailyBonusNoticeMessage>(inputMessage);
  DailyBonusHandlerFactory::GetHandler().OnDailyBonusNoticeSet(_notice);
}

void DailyBonusNoticeViewController::Present(UI::ViewPresentation type) {
  ViewPresenter::Present(this, type);
}

void DailyBonusNoticeViewController::OnViewCreated(UI::Dialog& dialog) {
  _view = dialog.Owner().GetComponentInChildren<DailyBonusNoticeView>();
  if (!CameWith(_view)) return;
  _view->Configure({this, _notice});
}

// The cells are made here and not earlier because they need the days container, which is known
// only once OnViewCreated has found the view.
void DailyBonusNoticeViewController::OnViewShowBegin(SceneObject&) {
  _dayCellViewControllerCollection->Refresh();
}

// The cells go first, while the view they were made under is still held. Once the view is null,
// PoolCount answers 0, so a later refresh would ask for no cells.
void DailyBonusNoticeViewController::OnDismissed() {
  _dayCellViewControllerCollection->Clear();
  _notice = nullptr;
  _view = nullptr;
}

int DailyBonusNoticeViewController::PoolCount() {
  if (!_view) return 0;
  // As many days as the server's calendar has, but no more than its amounts, or a month where they
  // fall short: each day is a view of its own, and a count from the server mustn't make millions.
  const int days = std::max(0, Core::SharedConstants::Instance()->MaxDailyBonusCount());
  // A calendar of 7 days with 10 amounts gives 7 cells, and a negative calendar length gives none.
  // A huge calendar with few amounts stops at the constant.
  const int listed = _notice ? Count(_notice->dailyBonusArray) : 0;
  return std::min(days, std::max(listed, kMostDaysBeyondTheAmounts));
}

// Takes an index from 0, whereas day numbers start at 1: index 0 holds the bonus of day 1.
int DailyBonusNoticeViewController::AmountOfDay(int index) const {
  // The server's list may be shorter than the calendar: the days it leaves out have no bonus.
  if (!_notice || index < 0 || index >= Count(_notice->dailyBonusArray)) return 0;
  return _notice->dailyBonusArray[index];
}

// The notice's dailyBonusCount serves as the current day number. Without a view the cell gets a
// null parent, and its Present then does nothing.
Ref<DailyBonusDayCellViewController> DailyBonusNoticeViewController::MakeViewController(int index) {
  return New<DailyBonusDayCellViewController>(
      _view ? _view->DaysContainer() : nullptr, DailyBonusDayCellViewController::kTemplateName,
      _notice ? _notice->dailyBonusCount : 0, index + 1, AmountOfDay(index));
}

// Sets the same three values that MakeViewController passes in, so the two must be kept in step.
// It changes only the data; the cell's view shows it after the cell's own Refresh.
void DailyBonusNoticeViewController::ConfigureViewController(DailyBonusDayCellViewController& cell,
                                                             int index) {
  cell.dayNumber = index + 1;
  cell.currentDayNumber = _notice ? _notice->dailyBonusCount : 0;
  cell.bonusAmount = AmountOfDay(index);
}

// The handler decides what collecting means, including whether the dialog closes. The default
// handler only calls back into DismissDialog, so a replacement has to do that itself if the dialog
// is to go away.
void DailyBonusNoticeViewController::CollectBonus() {
  DailyBonusHandlerFactory::GetHandler().OnDailyBonusCollected(*this);
}

void DailyBonusNoticeViewController::DismissDialog() {
  Hide();
}

int DailyBonusNoticeViewController::GetBonusAmount() const {
  return _notice ? _notice->bonusAmount : 0;
}

void DailyBonusNoticeView::Describe(Fields<DailyBonusNoticeView>& fields) {
  fields.Optional("bonusIconImage", &DailyBonusNoticeView::_bonusIconImage);
  fields.Optional("bonusAmountText", &DailyBonusNoticeView::_bonusAmountText);
  fields.Required("daysContainer", &DailyBonusNoticeView::_daysContainer);
  fields.Method("ButtonPressed", &DailyBonusNoticeView::ButtonPressed);
}
REGISTER_TYPE(DailyBonusNoticeView);

void DailyBonusNoticeView::Configure(const DailyBonusNoticeViewConfig& config) {
  _controller = config.controller;
  // Zero is shown here, unlike in a day cell. A negative amount or a missing message leaves the
  // label with the text it already had.
  if (config.message && config.message->bonusAmount >= 0 && _bonusAmountText)
    _bonusAmountText->SetText(ToText(config.message->bonusAmount, "n0"));
}

void DailyBonusNoticeView::ButtonPressed() {
  if (_controller) _controller->CollectBonus();
}

// The icon is optional in the prefab, so callers must be ready for no rectangle.
std::optional<Rect> DailyBonusNoticeView::GetBonusIconRect() const {
  if (!_bonusIconImage) return std::nullopt;
  return _bonusIconImage->Owner().GetRectTransform()->GetRect();
}

// Registers a function and not an instance, so each notice shown through it gets a fresh
// controller with its own cells and state.
void RegisterDailyBonusNotice() {
  Tarnix::DisplayNotice::NoticeViewControllers::Register(DailyBonusNoticeViewController::kName, [] {
    return Ref<Tarnix::DisplayNotice::INoticeViewController>(New<DailyBonusNoticeViewController>());
  });
}

}  // namespace Tarnix::DailyBonus
