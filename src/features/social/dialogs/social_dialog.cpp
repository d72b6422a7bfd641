#include "features/social/dialogs/social_dialog.h"

#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "features/social/facebook_manager.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/views/dialog.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Social {

using namespace UI;

void SocialView::Describe(Fields<SocialView>& fields) {
  fields.Optional("socialCollectionViews", &SocialView::_socialCollectionViews);
  fields.Required("tabNavigatedView", &SocialView::_tabNavigatedView);
  fields.Required("facebookLoginContainer", &SocialView::_facebookLoginContainer);
  fields.Required("tabViewsContainer", &SocialView::_tabViewsContainer);
  fields.Method("OnFBConnectPressed", &SocialView::OnFBConnectPressed);
}
REGISTER_TYPE(SocialView);

void SocialView::OnWake() {
  if (const auto owner = GetComponentInParent<ViewOwner>(Inactive::Include)) {
    _viewShowHideHelper = owner->ShowHideHelper();
    _viewShowHideHelper->Subscribe(this);
  }
}

void SocialView::OnDestroy() {
  if (_viewShowHideHelper) _viewShowHideHelper->Unsubscribe(this);
  _viewShowHideHelper = nullptr;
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

void SocialViewController::Present(const Ref<SocialViewController>& controller,
                                   ViewPresentation type) {
  ViewPresenter::Present(controller, type);
}

void SocialViewController::OnViewCreated(ReusableDialog& dialog) {
  _socialView = dialog.GetComponent<SocialView>();
  _socialView->Configure({.viewDataSource = this,
                          .viewDelegate = this,
                          .tabConfig = {.viewDelegate = this, .viewDataSource = this}});
  _listeners += FacebookManager::OnLoginSuccess().Subscribe(
      BindWeak(this, &SocialViewController::OnFBLoggedIn));
  _listeners += FacebookManager::OnLoginFailure().Subscribe(
      BindWeak(this, &SocialViewController::OnFBLoginFailed));
}

void SocialViewController::OnDismissed() {
  _listeners.Clear();
  // TODO(social): each tab's list controller is disposed with its model here.
  _socialCollectionViews.clear();
  _socialView = nullptr;
}

bool SocialViewController::ShouldDisplayFacebookLogin() const {
  return !FacebookManager::Instance()->IsConnected();
}

void SocialViewController::PresentCollectionViewControllers(
    const std::vector<Ref<SceneObject>>& views) {
  // TODO(social): a list controller over the friends, requests or gifts model for each view.
  _socialCollectionViews = views;
  PresentActiveCollection();
}

bool SocialViewController::PresentActiveCollection() {
  if (_activeIndex < 0 || _activeIndex >= static_cast<int>(_socialCollectionViews.size()) ||
      ShouldDisplayFacebookLogin())
    return false;
  // TODO(social): the active tab's list controller loads its model and fills its view.
  return true;
}

void SocialViewController::SetActiveIndex(int newActiveIndex) {
  _activeIndex = newActiveIndex;
  if (_socialView) _socialView->Refresh();
  PresentActiveCollection();
}

void SocialViewController::OnFBConnectPressed() {
  FacebookManager::Instance()->Login();
}

void SocialViewController::OnFBLoggedIn() {
  SetActiveIndex(_activeIndex);
}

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
