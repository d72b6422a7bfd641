/*
 * Shows the friends dialog as either a Facebook log-in prompt or tabbed lists, depending on
 * whether the player is connected. The controller hands itself to the view as both delegate and
 * data source, so the view asks it what to display and passes it taps. List controllers are built
 * when the view begins to show, and are presented one tab at a time. A tab change and a reported
 * log-in take the same path: store the index, refresh the view, present that list. Dismissal drops
 * the listeners and disposes the lists.
 */
#include "features/social/dialogs/social_dialog.h"

#include "base/listeners.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "features/social/facebook_manager.h"
#include "features/social/lists/social_rows.h"
#include "features/social/profiles/app_friend_profile_data.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Social {

using namespace UI;

void SocialView::Describe(Fields<SocialView>& fields) {
  fields.Optional("socialCollectionViews", &SocialView::_socialCollectionViews);
  fields.Required("tabNavigatedView", &SocialView::_tabNavigatedView);
  fields.Required("facebookLoginContainer", &SocialView::_facebookLoginContainer);
  fields.Required("tabViewsContainer", &SocialView::_tabViewsContainer);
  fields.Optional("viewShowHideHelper", &SocialView::_viewShowHideHelper);
  fields.Method("OnFBConnectPressed", &SocialView::OnFBConnectPressed);
}
REGISTER_TYPE(SocialView);

void SocialView::OnWake() {
  _viewEvents = HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void SocialView::OnDestroy() {
  // The helper keeps what it tells: a view gone while its owner stays must hear no more.
  _viewEvents.Reset();
  _viewShowHideHelper = nullptr;
}

// From here until the next Configure, Refresh returns early and taps or show events do nothing,
// since each checks its reference first.
void SocialView::OnDisable() {
  _viewDelegate = nullptr;
  _viewDataSource = nullptr;
}

void SocialView::Configure(const SocialViewConfig& data) {
  _viewDelegate = data.viewDelegate;
  _viewDataSource = data.viewDataSource;
  _tabNavigatedView->Configure(data.tabConfig);
  Refresh();
}

void SocialView::Refresh() {
  if (!_viewDataSource) return;
  const bool login = _viewDataSource->ShouldDisplayFacebookLogin();
  // Exactly one of the two containers is active after a refresh.
  _facebookLoginContainer->SetActive(login);
  _tabViewsContainer->SetActive(!login);
  _tabNavigatedView->Refresh();
}

void SocialView::OnViewShowBegin(SceneObject&) {
  if (_viewDelegate) _viewDelegate->PresentCollectionViewControllers(_socialCollectionViews);
}

void SocialView::OnFBConnectPressed() {
  if (_viewDelegate) _viewDelegate->OnFBConnectPressed();
}

// An empty query is replaced here, so _isConnected can be called without a check. The list models
// get the same query, which keeps them in agreement with the prompt.
SocialViewController::SocialViewController(std::function<bool()> isConnected)
    : DialogPresenter(kViewPrefabName), _isConnected(isConnected ? std::move(isConnected) : [] {
        return FacebookManager::Instance()->IsConnected();
      }) {}

void SocialViewController::Present(const Ref<SocialViewController>& controller,
                                   ViewPresentation type) {
  // One at a time: a second tap in the frame of the first would bring up a second list.
  PresentUnique<SocialViewController>(controller, type);
}

void SocialViewController::OnViewCreated(ReusableDialog& dialog) {
  _socialView = dialog.GetComponent<SocialView>();
  if (!CameWith(_socialView)) return;
  _socialView->Configure({.viewDataSource = this,
                          .viewDelegate = this,
                          .tabConfig = {.viewDelegate = this, .viewDataSource = this}});
  // These events are static and outlive the dialog, so they are bound weakly and don't keep the
  // controller alive.
  _listeners += FacebookManager::OnLoginSuccess().Subscribe(
      BindWeak(this, &SocialViewController::OnFBLoggedIn));
  _listeners += FacebookManager::OnLoginFailure().Subscribe(
      BindWeak(this, &SocialViewController::OnFBLoginFailed));
}

void SocialViewController::OnDismissed() {
  _listeners.Clear();
  DisposeCollectionViewControllers();
  _socialView = nullptr;
}

bool SocialViewController::ShouldDisplayFacebookLogin() const {
  return !_isConnected();
}

void SocialViewController::DisposeCollectionViewControllers() {
  // The member is emptied before the first Dispose, so code that reaches back into this controller
  // meanwhile finds no half-disposed lists.
  TellEach(std::exchange(_socialCollectionViewControllers, {}), [](const auto& controller) {
    if (controller) controller->Dispose();
  });
}

void SocialViewController::PresentCollectionViewControllers(
    const std::vector<Ref<SocialCollectionView>>& views) {
  // A new showing starts new lists over new models.
  DisposeCollectionViewControllers();
  const Ref<IAppFriendProfileDataProvider> profiles = AppFriendProfileDataList::Instance();
  for (size_t i = 0; i < views.size(); ++i) {
    const int index = static_cast<int>(i);
    const Ref<ISocialCollectionView> view = views[i];
    Ref<ISocialCollectionViewController> controller;
    if (!view) {
      // The empty entry keeps positions equal to tab indexes: with views {a, null, c}, the gift
      // list still lands at 2.
      _socialCollectionViewControllers.push_back(nullptr);
      continue;
    }
    switch (index) {
      case kFriendCollectionIndex:
        controller = New<SocialCollectionViewController<SocialRowViewFriendConfig>>(
            New<SocialCollectionViewModelFriends>(profiles, _isConnected), view);
        break;
      case kRequestCollectionIndex:
        controller = New<SocialCollectionViewController<SocialRowFriendRequestViewConfig>>(
            New<SocialCollectionViewModelRequests>(profiles, _isConnected), view);
        break;
      case kGiftCollectionIndex:
        controller = New<SocialCollectionViewController<SocialRowFriendGiftViewConfig>>(
            New<SocialCollectionViewModelGifts>(profiles, _isConnected), view);
        break;
      default:
        // A tab past the three known ones gets test rows: index 3 passes 4 and 14.0.
        controller = New<SocialCollectionViewController<TestSocialRowViewConfig>>(
            New<TestSocialCollectionViewModel>(index + 1, static_cast<float>(index + 1) * 3.5f),
            view);
        break;
    }
    _socialCollectionViewControllers.push_back(controller);
  }
  PresentActiveCollection();
}

// Returns false when there is nothing to present: an index out of range, a tab without a view, or
// a player who isn't connected. Before the dialog begins to show, the vector is empty, so even
// index 0 is refused.
bool SocialViewController::PresentActiveCollection() {
  if (_activeIndex < 0 ||
      _activeIndex >= static_cast<int>(_socialCollectionViewControllers.size()) ||
      ShouldDisplayFacebookLogin())
    return false;
  const auto& controller = _socialCollectionViewControllers[static_cast<size_t>(_activeIndex)];
  if (!controller) return false;
  controller->Present();
  return true;
}

void SocialViewController::SetActiveIndex(int newActiveIndex) {
  // Stored unchecked, as PresentActiveCollection tests the range, and stored first so that
  // ActiveIndex already answers with the new tab during the refresh.
  _activeIndex = newActiveIndex;
  if (_socialView) _socialView->Refresh();
  PresentActiveCollection();
}

void SocialViewController::OnFBConnectPressed() {
  // The outcome arrives through the listeners set in OnViewCreated.
  FacebookManager::Instance()->Login();
}

void SocialViewController::OnFBLoggedIn() {
  // Selecting the current tab again swaps the prompt for the tabs and presents the list that was
  // held back while the player wasn't connected.
  SetActiveIndex(_activeIndex);
}

// The first argument is a key into the app strings, not text to show.
void SocialViewController::OnFBLoginFailed(std::string messageAppStringKey, bool userCancelled) {
  if (userCancelled) return;
  const auto strings = Core::AppStrings::Instance();
  MessageViewController::Present({
      .header = strings->StringForKey("GENERAL_TEXT:ERROR_MESSAGE_HEADER"),
      .message = strings->StringForKey(messageAppStringKey),
      .positiveButtonText = strings->StringForKey("GENERAL_TEXT:CONTINUE"),
  });
}

}  // namespace Tarnix::Social
