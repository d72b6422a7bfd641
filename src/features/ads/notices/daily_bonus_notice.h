#pragma once

#include <optional>
#include <string>

#include "assets/forward.h"
#include "base/static.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/ads/notices/notice_view_controller.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

// The server's reminder of a login streak: today's bonus and one cell for each day of the streak.
// What collecting does is up to the installed handler; the default one only closes the dialog, so
// the notice itself pays nothing.
namespace Tarnix::DailyBonus {

class DailyBonusNoticeViewController;
class DailyBonusNoticeView;

class IDailyBonusHandler : public virtual Object {
 public:
  virtual void OnDailyBonusNoticeSet(const Ref<DailyBonusNoticeMessage>& notice) = 0;
  virtual void OnDailyBonusCollected(DailyBonusNoticeViewController& controller) = 0;
  /// A day cell's label.
  virtual std::string DayNumberString(int dayNumber) = 0;
};

/// Closes the dialog and grants nothing; labels a day "Day" and its number.
class NullDailyBonusHandler final : public IDailyBonusHandler {
 public:
  void OnDailyBonusNoticeSet(const Ref<DailyBonusNoticeMessage>&) override {}
  void OnDailyBonusCollected(DailyBonusNoticeViewController& controller) override;
  std::string DayNumberString(int dayNumber) override;
};

class DailyBonusHandlerFactory final {
 public:
  DailyBonusHandlerFactory() = delete;

  /// The installed handler; the default one when none is.
  static IDailyBonusHandler& GetHandler();
  static IDailyBonusHandler& GetDefaultHandler();
  static void SetDailyBonusHandler(Ref<IDailyBonusHandler> handler);

 private:
  /// The installed one.
  static inline Static<Ref<IDailyBonusHandler>> _handlerInstance;
  /// A `NullDailyBonusHandler`, made on first need and kept.
  static inline Static<Ref<IDailyBonusHandler>> _defaultHandler;
};

class DailyBonusDayCellView;

/// One day of the streak, placed under the dialog's day row.
class DailyBonusDayCellViewController final : public UI::IViewControllerCollectionElement {
 public:
  static constexpr char kTemplateName[] = "daily_bonus_day_cell";

  DailyBonusDayCellViewController(Ref<SceneObject> parentObject, std::string templateName,
                                  int currentDayNumber, int dayNumber, int bonusAmount);

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  int dayNumber = 0;         // from 1
  int currentDayNumber = 0;  // today
  int bonusAmount = 0;

 private:
  Ref<SceneObject> _parentObject;
  Ref<DailyBonusDayCellView> _view;
  std::string _templateName;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
};

struct DailyBonusDayCellViewConfig {
  Ref<DailyBonusDayCellViewController> controller;
};

/// Shows a day as passed, today or to come.
class DailyBonusDayCellView final : public Behaviour {
 public:
  static void Describe(Fields<DailyBonusDayCellView>& fields);
  void Configure(const DailyBonusDayCellViewConfig& config);

 private:
  static void SetAmount(const Ref<UI::FontController>& label, int amount);

  Ref<SceneObject> _previousDayContainer;
  Ref<UI::FontController> _previousDayLabel;
  Ref<SceneObject> _currentDayContainer;
  Ref<UI::FontController> _currentDayLabel;
  Ref<UI::FontController> _currentDayAmount;
  Ref<SceneObject> _nextDayContainer;
  Ref<UI::FontController> _nextDayLabel;
  Ref<UI::FontController> _nextDayAmount;
  Ref<DailyBonusDayCellViewController> _controller;
};

/// Its bases stand in the order of its operations: the notice's two, the showing's begin, the
/// presenter's dismissal, then the day cells' collection.
class DailyBonusNoticeViewController final
    : public Tarnix::DisplayNotice::INoticeViewController,
      public UI::IViewShowBeginSubscriber,
      public UI::DialogController,
      public UI::IViewControllerCollectionDelegate<DailyBonusDayCellViewController> {
 public:
  static constexpr char kName[] = "Tarnix.DailyBonus.DailyBonusNoticeViewController";
  static constexpr char kDialogName[] = "DailyBonusDialog";

  DailyBonusNoticeViewController();

  void Present(UI::ViewPresentation type) override;
  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;
  void OnViewShowBegin(SceneObject& view) override;

  /// The days of a calendar whose amounts stop short of the server's count.
  static constexpr int kMostDaysBeyondTheAmounts = 31;
  int PoolCount() override;
  Ref<DailyBonusDayCellViewController> MakeViewController(int index) override;
  void ConfigureViewController(DailyBonusDayCellViewController& cell, int index) override;

  /// The collect button: the handler decides.
  void CollectBonus();
  void DismissDialog();

  const Ref<DailyBonusNoticeView>& GetView() const { return _view; }
  /// 0 without a notice.
  int GetBonusAmount() const;
  const Ref<DailyBonusNoticeMessage>& Notice() const { return _notice; }
  /// The day's amount; a day past the end of the server's list has none.
  int AmountOfDay(int index) const;
  const UI::ViewControllerCollection<DailyBonusDayCellViewController>& Cells() const {
    return *_dayCellViewControllerCollection;
  }

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;

  Ref<DailyBonusNoticeMessage> _notice;
  Ref<DailyBonusNoticeView> _view;
  Ref<UI::ViewControllerCollection<DailyBonusDayCellViewController>>
      _dayCellViewControllerCollection;
};

struct DailyBonusNoticeViewConfig {
  Ref<DailyBonusNoticeViewController> controller;
  Ref<DailyBonusNoticeMessage> message;
};

class DailyBonusNoticeView final : public Behaviour {
 public:
  static void Describe(Fields<DailyBonusNoticeView>& fields);
  void Configure(const DailyBonusNoticeViewConfig& config);
  /// The collect button.
  void ButtonPressed();

  /// Empty when the template has no icon.
  std::optional<Rect> GetBonusIconRect() const;
  const Ref<SceneObject>& DaysContainer() const { return _daysContainer; }

 private:
  Ref<Image> _bonusIconImage;
  Ref<UI::FontController> _bonusAmountText;
  Ref<SceneObject> _daysContainer;
  Ref<DailyBonusNoticeViewController> _controller;
};

/// Lets the notices make it by the name that the server gives.
void RegisterDailyBonusNotice();

}  // namespace Tarnix::DailyBonus
