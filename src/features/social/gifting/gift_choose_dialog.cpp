/*
 * Lets the player tick one gift and send it to one friend. The dialog controller sorts its own
 * copy of the gift items and, once the view begins to show, has a collection make one item
 * controller per choice, each loading a pooled template. A tick travels from the toggle through
 * the item view and its controller to the dialog controller, which keeps it as an index into the
 * sorted list. Sending, failing and cancelling each tell the listener, then hide the dialog. The
 * index, the set of left-out gifts and the allowance read from the request manager together decide
 * what can be ticked and sent.
 */
#include "features/social/gifting/gift_choose_dialog.h"

#include <algorithm>
#include <utility>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/gifting/social_gift_items.h"
#include "features/social/requests/app_request_manager.h"
#include "game_data/app_shared_strings.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Social {

using namespace UI;
using Game::Items::ISocialGiftAppItem;

namespace {
// Handed to the prefab loader when a choice is dismissed. It equals kMaxGiftViewCount, the most
// choices one dialog shows.
constexpr int kChoicePoolLimit = 3;

// With no request manager, or a null gift, the answer is 0, which callers treat the same as a
// used-up allowance: the gift is faded and skipped as a default.
int AllowedGifts(const Ref<ISocialGiftAppItem>& item) {
  const auto manager = AppRequestManagerFactory::GetManager();
  return manager && item ? manager->GetNumGiftSendRequestsAllowed(item->GetItem()->ItemId()) : 0;
}
}  // namespace

// One choice

void SocialGiftChooseItemView::Describe(Fields<SocialGiftChooseItemView>& fields) {
  using V = SocialGiftChooseItemView;
  fields.Required("giftDescription", &V::_giftDescription);
  // The one optional field, so Configure tests it for null and uses the other two without a test.
  fields.Optional("giftIcon", &V::_giftIcon);
  fields.Required("choiceToggle", &V::_choiceToggle);
  fields.Method("OnGiftItemSelected", &V::OnGiftItemSelected);
}
REGISTER_TYPE(SocialGiftChooseItemView);

void SocialGiftChooseItemView::Configure(const SocialGiftChooseItemViewConfig& config) {
  _viewDelegate = nullptr;  // setting the switch from here is no choice of the player's
  const ISocialGiftChooseItemViewDataSource& data = config.viewDataSource;
  _giftDescription->SetText(data.GiftDescription());
  if (_giftIcon) {
    // A view taken again from the pool may still show, or be loading, the gift it had before: a
    // gift without an icon shows none, nor the spinner of the load that it stopped.
    if (const auto load = std::exchange(_iconLoad, nullptr)) load->Stop();
    // The load is started even for an empty icon name, and the image is switched off after that
    // call, so the disabled state is the last one set here. The handle is kept for the next
    // Configure to stop.
    _iconLoad = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _giftIcon, data.GiftIcon(), nullptr, true, true);
    if (data.GiftIcon().empty()) _giftIcon->SetEnabled(false);
  }
  // Set before the delegate is restored, so a tick that reaches the delegate carries the index of
  // the gift now shown, not of the one this view held earlier.
  _itemIndex = data.ItemIndex();
  _choiceToggle->SetGroup(data.GiftToggleGroup());
  _choiceToggle->SetIsOnWithoutNotify(data.Selected());
  _choiceToggle->SetInteractable(data.IsInteractable());
  // A gift that can't go out any more stays in view, faded.
  if (const auto group = GetComponent<CanvasGroup>())
    group->SetAlpha(data.IsInteractable() ? 1 : 0.45f);
  // Restored last: from here on a change of the switch counts as the player's.
  _viewDelegate = config.viewDelegate;
}

void SocialGiftChooseItemView::OnGiftItemSelected() {
  // Both switching on and switching off are reported; the dialog controller sorts out which one
  // matters.
  if (_viewDelegate) _viewDelegate->GiftItemSelect(_choiceToggle->IsOn(), _itemIndex);
}

// Stores the data without touching the view; Refresh draws it. A Configure that arrives while the
// template loads is not lost, because the load's callback reads these fields when it ends.
void SocialGiftChooseItemViewController::Configure(const SocialGiftChooseItemViewConfig& config) {
  _giftItemDataSource = config.viewDataSource;
  _giftItemViewDelegate = config.viewDelegate;
}

void SocialGiftChooseItemViewController::Present() {
  // Presenting again is harmless: nothing happens without a container, with a view already made,
  // or with a load still under way, so one controller never has two templates.
  if (!_parentObject || _giftItemView || _viewLoadRequest) return;
  _viewLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentObject, kPrefabName, BindWeak(this, [this](const Ref<SceneObject>& object) {
        // Cleared first, so that a later Dismiss doesn't cancel a finished request and a later
        // Present isn't held off by it.
        _viewLoadRequest = nullptr;
        if (!object) return;
        _giftItemView = object->GetComponent<SocialGiftChooseItemView>();
        if (!_giftItemView) {
          // A gift that can't be made is left out of the choice rather than drawn bare in it.
          Destroy(*object);
          if (const auto chooser = _giftItemViewDelegate.Lock())
            chooser->GiftItemLeftOut(_giftItemDataSource.ItemIndex());
          return;
        }
        object->SetName(Format("Gift{0}", _giftItemDataSource.ItemIndex()));
        Refresh();
      }));
}

void SocialGiftChooseItemViewController::Refresh() {
  // The view gets this controller as its delegate, not the chooser. The view's reference is
  // strong, so handing it the chooser would go round the weak link kept here.
  if (_giftItemView)
    _giftItemView->Configure({.viewDataSource = _giftItemDataSource, .viewDelegate = this});
}

void SocialGiftChooseItemViewController::Dismiss() {
  // Covers both stages: a load still running is cancelled, a view already made goes back to the
  // loader. Each field is emptied before its call, so a second Dismiss finds nothing to do.
  if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
  if (const auto view = std::exchange(_giftItemView, nullptr))
    Core::PrefabLoader::DestroyObject(&view->Owner(), kPrefabName, kChoicePoolLimit, "");
}

void SocialGiftChooseItemViewController::GiftItemSelect(bool selected, int index) {
  // If the chooser is already gone, the tick is dropped.
  if (const auto chooser = _giftItemViewDelegate.Lock()) chooser->GiftItemSelect(selected, index);
}

void SocialGiftChooseItemViewController::GiftItemLeftOut(int index) {
  if (const auto chooser = _giftItemViewDelegate.Lock()) chooser->GiftItemLeftOut(index);
}

// The dialog's view

void SocialGiftChooseView::Describe(Fields<SocialGiftChooseView>& fields) {
  using V = SocialGiftChooseView;
  fields.Required("giftItemContainer", &V::_giftItemContainer);
  fields.Required("toggleGroup", &V::_toggleGroup);
  fields.Required("sendButton", &V::_sendButton);
  fields.Method("OnSendPressed", &V::OnSendPressed);
  fields.Method("OnClosePressed", &V::OnClosePressed);
}
REGISTER_TYPE(SocialGiftChooseView);

void SocialGiftChooseView::OnWake() {
  _viewEvents = HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void SocialGiftChooseView::OnDestroy() {
  // The subscription ends before the helper it listens to is let go.
  _viewEvents.Reset();
  _viewShowHideHelper = nullptr;
}

void SocialGiftChooseView::Configure(const SocialGiftChooseViewConfig& config) {
  _viewDelegate = config.viewDelegate;
  // Without a data source the button is off.
  _sendButton->SetInteractable(config.viewDataSource &&
                               config.viewDataSource->IsSendButtonInteractable());
}

void SocialGiftChooseView::OnViewShowBegin(SceneObject&) {
  // The container and toggle group belong to the view's template, so the choices can't be made
  // before the view passes them on here.
  if (_viewDelegate) _viewDelegate->PresentGiftItems(_giftItemContainer, _toggleGroup);
}

void SocialGiftChooseView::OnSendPressed() {
  if (_viewDelegate) _viewDelegate->SendSocialGift();
}

void SocialGiftChooseView::OnClosePressed() {
  if (_viewDelegate) _viewDelegate->CancelSendSocialGift();
}

// The dialog

SocialGiftChooseViewController::SocialGiftChooseViewController(
    std::string giftRecipientFbuid, Ref<IGiftChooseViewControllerListener> listener)
    : DialogController(kViewPrefabName),
      _giftItemList(Items::ItemFactory::GetItems<ISocialGiftAppItem>()),
      _giftRecipientFbuid(std::move(giftRecipientFbuid)),
      _listener(std::move(listener)) {
  // Lowest display order first, ties by item id. Gifts with (order, id) of (2, 9), (1, 7), (2, 4)
  // come out as ids 7, 4, 9.
  std::stable_sort(_giftItemList.begin(), _giftItemList.end(),
                   [](const Ref<ISocialGiftAppItem>& a, const Ref<ISocialGiftAppItem>& b) {
                     if (a->GiftDisplayOrder() != b->GiftDisplayOrder())
                       return a->GiftDisplayOrder() < b->GiftDisplayOrder();
                     return a->GetItem()->ItemId() < b->GetItem()->ItemId();
                   });
  _giftItemViewControllerCollection =
      New<ViewControllerCollection<SocialGiftChooseItemViewController>>(this);
  // Must follow the sort, since the index is a position in the sorted list. It is -1 when no gift
  // can be sent.
  _selectedIndex = FirstAvailableIndex();
}

void SocialGiftChooseViewController::Present(const Ref<SocialGiftChooseViewController>& controller,
                                             ViewPresentation type) {
  // Two fingers on a gift button open one choice: a twin is refused while one waits or shows.
  PresentUnique<SocialGiftChooseViewController>(controller, type);
}

// Searches the whole list, not just the gifts on show, so the result can be kMaxGiftViewCount or
// more. Callers that care about visibility must check that themselves.
int SocialGiftChooseViewController::FirstAvailableIndex() const {
  for (int index = 0; index < static_cast<int>(_giftItemList.size()); ++index)
    if (!_leftOut.contains(index) && AllowedGifts(_giftItemList[static_cast<size_t>(index)]) > 0)
      return index;
  return -1;
}

bool SocialGiftChooseViewController::IsSendButtonInteractable() const {
  const int index = FirstAvailableIndex();
  // The first available index is the lowest, so if it lies past the shown gifts, none of those can
  // be sent. With gifts 0 to 2 used up and gift 3 allowed, the index is 3, 3 < 3 is false, and the
  // button is off.
  return index >= 0 && index < kMaxGiftViewCount;
}

void SocialGiftChooseViewController::OnViewCreated(Dialog& dialog) {
  _socialGiftChooseView = dialog.GetComponent<SocialGiftChooseView>();
  if (!CameWith(_socialGiftChooseView)) return;
  // The view now holds this controller and the controller holds the view; OnDismissed lets go of
  // the controller's side.
  _socialGiftChooseView->Configure({.viewDataSource = this, .viewDelegate = this});
}

void SocialGiftChooseViewController::PresentGiftItems(const Ref<SceneObject>& container,
                                                      const Ref<ToggleGroup>& toggleGroup) {
  // Both are stored before the refresh, because making a choice reads the container and
  // configuring it reads the group.
  _giftItemViewContainer = container;
  _toggleGroup = toggleGroup;
  _giftItemViewControllerCollection->Refresh();
}

int SocialGiftChooseViewController::PoolCount() {
  // Five gifts give 3 choices, two give 2, none gives 0.
  return std::min(kMaxGiftViewCount, static_cast<int>(_giftItemList.size()));
}

Ref<SocialGiftChooseItemViewController> SocialGiftChooseViewController::MakeViewController(
    int index) {
  const auto controller = New<SocialGiftChooseItemViewController>(_giftItemViewContainer);
  ConfigureViewController(*controller, index);
  return controller;
}

void SocialGiftChooseViewController::ConfigureViewController(
    SocialGiftChooseItemViewController& controller, int index) {
  // An index outside the list leaves the controller with the data it had.
  if (index < 0 || index >= static_cast<int>(_giftItemList.size())) return;
  const auto& gift = _giftItemList[static_cast<size_t>(index)];
  // Asked afresh on each configure, so a choice redrawn later follows the allowance of that
  // moment.
  const bool interactable = AllowedGifts(gift) > 0;
  const auto item = gift->GetItem();
  controller.Configure({.viewDataSource = SocialGiftChooseItemViewData(
                            FormatRuntime(Game::AppSharedStrings::SocialGiftItemDescriptionFormat(),
                                          item->Quantity(), item->Name()),
                            gift->Image(), index, index == _selectedIndex && interactable,
                            interactable, _toggleGroup),
                        .viewDelegate = this});
}

void SocialGiftChooseViewController::GiftItemSelect(bool selected, int index) {
  // Going from gift 0 to gift 2 can report 0 off and 2 on. Ignoring the off report makes the
  // result 2 in whichever order they come.
  if (selected) _selectedIndex = index;
}

void SocialGiftChooseViewController::GiftItemLeftOut(int index) {
  // Recorded before the search below, which would otherwise return the same gift again. If gift 0
  // fails and gift 1 is allowed, the selection becomes 1.
  _leftOut.insert(index);
  if (index != _selectedIndex) return;
  // What is sent is what is ticked: the choice moves to the first gift that is shown.
  _selectedIndex = FirstAvailableIndex();
  // Every choice is reconfigured, as the tick may have moved to any of them. One still loading has
  // no view to refresh and picks up the new data when its template arrives.
  for (const auto& choice : _giftItemViewControllerCollection->Controllers()) {
    ConfigureViewController(*choice, choice->Data().ItemIndex());
    choice->Refresh();
  }
  // Send may have to go off now, if the next available gift is not among those shown.
  if (_socialGiftChooseView)
    _socialGiftChooseView->Configure({.viewDataSource = this, .viewDelegate = this});
}

void SocialGiftChooseViewController::SendSocialGift() {
  // An index of -1 or past the end falls back to the null item, so the validity check below always
  // has an object to ask.
  const auto gift = _selectedIndex >= 0 && _selectedIndex < static_cast<int>(_giftItemList.size())
                        ? _giftItemList[static_cast<size_t>(_selectedIndex)]
                        : Game::Social::NullSocialGiftItem::Instance();
  if (!Game::Items::IsValid(gift->GetItem())) {
    Finish(false);
    return;
  }
  // Set before the send, because Finish hands it to the listener on success. It also fixes which
  // gift was sent, whatever is ticked afterwards.
  _giftItem = gift;
  // Both callbacks hold this reference, so the controller outlives the dialog until the model lets
  // go of them.
  const Ref<SocialGiftChooseViewController> self = this;
  FBGiftingModel::Instance()->SendGift(
      {_giftRecipientFbuid}, gift->GetItem()->ItemId(), "", kDialogTitle, "",
      [self](int) { self->Finish(true); }, [self] { self->Finish(false); });
}

void SocialGiftChooseViewController::Finish(bool sent) {
  // The listener is told before the gift is cleared, since it receives that very field by
  // reference.
  if (_listener) {
    if (sent)
      _listener->HandleGiftSendSucceeded(_giftItem);
    else
      _listener->HandleGiftSendFailed();
  }
  _giftItem = nullptr;
  Hide();
}

void SocialGiftChooseViewController::CancelSendSocialGift() {
  if (_listener) _listener->HandleGiftSendCanceled();
  _giftItem = nullptr;
  Hide();
}

void SocialGiftChooseViewController::OnDismissed() {
  // Runs without telling the listener; the outcomes are reported by Finish and
  // CancelSendSocialGift.
  _giftItemViewControllerCollection->Clear();
  _giftItem = nullptr;
  _socialGiftChooseView = nullptr;
}

}  // namespace Tarnix::Social
