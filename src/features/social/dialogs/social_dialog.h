#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"
#include "ui/widgets/tab_navigated_view.h"

namespace Tarnix::Social {

class ISocialCollectionViewController;
class SocialCollectionView;

class ISocialViewDataSource : public virtual Object {
 public:
  virtual bool ShouldDisplayFacebookLogin() const = 0;
};

class ISocialViewDelegate : public virtual Object {
 public:
  virtual void OnFBConnectPressed() = 0;
  /// The dialog's lists, in tab order, as it begins to show.
  virtual void PresentCollectionViewControllers(
      const std::vector<Ref<SocialCollectionView>>& views) = 0;
};

struct SocialViewConfig {
  Ref<ISocialViewDataSource> viewDataSource;
  Ref<ISocialViewDelegate> viewDelegate;
  UI::TabNavigatedViewConfig tabConfig;
};

/// The friends dialog: the connect prompt while the player isn't connected, else the tabs of
/// friends, requests and gifts. It only shows them and passes taps on.
class SocialView final : public Behaviour,
                         public UI::IConfigurable<SocialViewConfig>,
                         public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<SocialView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override;

  void Configure(const SocialViewConfig& data) override;
  void Refresh();
  void OnViewShowBegin(SceneObject& view) override;
  void OnFBConnectPressed();

  void OnWake() override;
  void OnDestroy() override;

 private:
  std::vector<Ref<SocialCollectionView>> _socialCollectionViews;
  Ref<UI::TabNavigatedView> _tabNavigatedView;
  Ref<SceneObject> _facebookLoginContainer;
  Ref<SceneObject> _tabViewsContainer;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<ISocialViewDelegate> _viewDelegate;
  Ref<ISocialViewDataSource> _viewDataSource;
  Subscription _viewEvents;
};

/// Opens the friends dialog. One controller serves one opening; the selected tab lasts as long as
/// it does. A failed log-in that the player didn't cancel says so in a message.
class SocialViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                   public ISocialViewDelegate,
                                   public ISocialViewDataSource,
                                   public UI::ITabNavigatedViewDelegate,
                                   public UI::ITabNavigatedViewDataSource {
 public:
  static constexpr char kViewPrefabName[] = "social_dialog";
  static constexpr int kFriendCollectionIndex = 0;
  static constexpr int kRequestCollectionIndex = 1;
  static constexpr int kGiftCollectionIndex = 2;

  /// Without a query, asks the Facebook manager whether the player is connected, as its lists do.
  explicit SocialViewController(std::function<bool()> isConnected = nullptr);

  /// Refused while another friends list waits or shows.
  static void Present(const Ref<SocialViewController>& controller, UI::ViewPresentation type);

  void OnFBConnectPressed() override;
  void PresentCollectionViewControllers(
      const std::vector<Ref<SocialCollectionView>>& views) override;
  bool ShouldDisplayFacebookLogin() const override;
  void SetActiveIndex(int newActiveIndex) override;
  int ActiveIndex() const override { return _activeIndex; }
  const std::vector<Ref<ISocialCollectionViewController>>& CollectionViewControllers() const {
    return _socialCollectionViewControllers;
  }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  bool PresentActiveCollection();
  void OnFBLoggedIn();
  void OnFBLoginFailed(std::string messageAppStringKey, bool userCancelled);

  std::function<bool()> _isConnected;
  // The dialog's pending load and the dialog while it is shown, and the hearing of its dismissal,
  // are the presenter's, as for every dialog of the game: `OnDismissed` is where it ends.
  int _activeIndex = kFriendCollectionIndex;
  void DisposeCollectionViewControllers();

  Ref<SocialView> _socialView;
  /// One per list of the dialog, by tab; empty until it begins to show.
  std::vector<Ref<ISocialCollectionViewController>> _socialCollectionViewControllers;
  Subscriptions _listeners;
};

}  // namespace Tarnix::Social
