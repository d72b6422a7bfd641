#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "core/forward.h"
#include "core/lifecycle/managed_singleton.h"
#include "engine/forward.h"
#include "features/ads/cross_promotion/promotion_ads.h"
#include "features/ads/cross_promotion/promotion_ads_launcher.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/configurable.h"

// The full-screen promotion: a creative from the server with a go-to-app area and a close button
// where the creative says. It is shown after login and from the news icon.
namespace Tarnix::Ads::UI {

class FullScreenPromotionAdsViewController;

/// Loads a picture that the server names: a web address is downloaded, anything else is one of
/// the game's own sprites. Calls back with nothing when it fails.
Ref<Core::ICoroutineHelper> LoadPromotionPicture(const std::string& address,
                                                 Delegate<void(const Ref<Sprite>&)> callback);

/// Fetches a promotion's pictures ahead of showing it.
class PromotionAdDialogPresenter final : public Object {
 public:
  /// Which orientations it prepares.
  enum class DialogOrientation { LandscapeAndPortrait = 0, Landscape = 1, Portrait = 2 };

  explicit PromotionAdDialogPresenter(Ref<PromotionAdDialog> dialogData)
      : _dialogData(std::move(dialogData)) {}

  /// Shows it at once when its pictures are in, or as soon as they are; nothing while its dialog
  /// waits, loads or shows.
  void ShowAdDialog();
  /// Fetches the pictures without showing.
  void LoadAdDialog();
  bool HasFinishedLoading() const;
  bool IsLoading() const;
  /// Stops the downloads, dismisses the last dialog and lets go of the pictures.
  void Reset();
  /// Forgets the four pictures. A texture here goes with its last holder, so letting go of the
  /// pictures is what frees them; none is destroyed outright, as a picture may be one of the
  /// game's own sprites, which others show too.
  void RemoveSpriteReferences();

  // They start with no handler: raised with none, they do nothing, as an empty one would, and
  // nothing in the game listens to them.
  Multicast<void()> DialogFinishedLoading;
  Multicast<void()> DialogFailedLoading;
  DialogOrientation Orientation = DialogOrientation::LandscapeAndPortrait;
  /// Hands the pictures over to the dialog, which lets go of them when it closes.
  bool shouldRemoveSpriteReferences = false;

 private:
  // One of the four pictures below.
  using Slot = Ref<Sprite> PromotionAdDialogPresenter::*;

  bool Prepares(bool portrait) const;
  void StopLoading();
  void StartLoading(Slot slot, const std::string& address);
  void OnLoaded(Slot slot, const Ref<Sprite>& sprite);
  void CheckCompletion();
  void PresentDialog();
  bool IsPresenting() const;

  Ref<Sprite> _backgroundSpritePortrait;
  Ref<Sprite> _closeButtonSpritePortrait;
  Ref<Sprite> _backgroundSpriteLandscape;
  Ref<Sprite> _closeButtonSpriteLandscape;
  std::vector<Ref<Core::ICoroutineHelper>> _spriteLoadingTasks;
  Ref<PromotionAdDialog> _dialogData;
  Ref<FullScreenPromotionAdsViewController> _controller;
  bool _showWhenLoaded = false;
  bool _loadFailed = false;  // this load has failed and said so
};

class IFullScreenPromotionAdsDataViewDataSource : public virtual Object {
 public:
  virtual Ref<Sprite> BackgroundSprite() = 0;
  virtual Ref<Sprite> CloseButtonSprite() = 0;
  virtual bool IgnoreCreativeSettings() = 0;
  virtual bool IsPortrait() = 0;
  virtual CreativeRect Button() = 0;
  virtual CreativeRect CloseButton() = 0;
  virtual Vector2 Size() = 0;
};

class IFullScreenPromotionAdsViewDelegate : public virtual Object {
 public:
  virtual void HandleGoToAdButtonPressed() = 0;
};

struct FullScreenPromotionAdsViewConfig {
  Ref<IFullScreenPromotionAdsDataViewDataSource> viewDataSource;
  Ref<IFullScreenPromotionAdsViewDelegate> viewDelegate;
};

/// Presented through the house's one dialog presenter: the request in the queue and the dialog
/// are the presenter's, kept once for every controller, and the presenter hears the view's
/// dismissal and calls `OnDismissed` once on every road, where this does what a dismissal asks.
class FullScreenPromotionAdsViewController final : public Tarnix::UI::DialogController,
                                                   public IFullScreenPromotionAdsDataViewDataSource,
                                                   public IFullScreenPromotionAdsViewDelegate {
 public:
  static constexpr char kPrefabName[] = "FullScreenAdDialog";

  FullScreenPromotionAdsViewController(Ref<PromotionAdDialog> dialog,
                                       Ref<Sprite> portraitBackground,
                                       Ref<Sprite> portraitCloseButton,
                                       Ref<Sprite> landscapeBackground,
                                       Ref<Sprite> landscapeCloseButton);

  Ref<Sprite> BackgroundSprite() override;
  Ref<Sprite> CloseButtonSprite() override;
  bool IgnoreCreativeSettings() override;
  bool IsPortrait() override;
  CreativeRect Button() override;
  CreativeRect CloseButton() override;
  Vector2 Size() override;
  void HandleGoToAdButtonPressed() override;

  bool shouldUnloadSpriteTextures = false;

 private:
  void OnViewCreated(Tarnix::UI::Dialog& dialog) override;
  void OnDismissed() override;
  void Reconfigure();

  Ref<PromotionAdDialog> _promotionAdDialog;
  Ref<Sprite> _portraitBackground;
  Ref<Sprite> _portraitCloseButton;
  Ref<Sprite> _landscapeBackground;
  Ref<Sprite> _landscapeCloseButton;
  Ref<class FullScreenPromotionAdsView> _view;
  Subscription _orientationChanged;
};

/// The creative and its two buttons; the launcher of the app that it promotes.
class FullScreenPromotionAdsView final
    : public PromotionAdsLauncher,
      public Tarnix::UI::IConfigurable<FullScreenPromotionAdsViewConfig> {
 public:
  static void Describe(Fields<FullScreenPromotionAdsView>& fields);

  void Configure(const FullScreenPromotionAdsViewConfig& config) override;
  /// The go-to-app buttons.
  void GoToApp();
  void CleanUp();
  /// Places a button by the creative's rectangle, scaled to the shown picture.
  static void ConfigureButton(SceneObject& button, const CreativeRect& rectangle, float ratio);
  void OnDestroy() override { CleanUp(); }

 private:
  /// The creative's own buttons, or the whole creative and a close button in the corner.
  void ShowButtons(bool wholeCreative);
  Routine LayOutButtons();

  Ref<Image> _backgroundImage;
  Ref<SceneObject> _closeButton;
  Ref<SceneObject> _goToAdButton;
  Ref<AspectRatioFitter> _backgroundAspectRatioFitter;
  Ref<SceneObject> _closeButtonPortrait;
  Ref<SceneObject> _closeButtonLandscape;
  Ref<SceneObject> _goToAdButtonFullScreen;
  Ref<IFullScreenPromotionAdsDataViewDataSource> _dataSource;
  Ref<IFullScreenPromotionAdsViewDelegate> _delegate;
  Ref<Core::ICoroutineHelper> _buttonSetUpTask;
};

/// Shows the server's full-screen promotion once the player has logged in.
class PromotionAdInitialDialog final : public Behaviour {
 public:
  static void Describe(Fields<PromotionAdInitialDialog>& fields);

  void OnWake() override;
  void OnDestroy() override;
  void PresentInitialAdDialogIfNecessary();

  static constexpr char kModelKey[] = "PromotionAds";
  PromotionAdDialogPresenter::DialogOrientation orientation =
      PromotionAdDialogPresenter::DialogOrientation::Landscape;

 private:
  void PresentAfterLogin();

  Ref<PromotionAdDialogPresenter> _dialogPresenter;
  Subscription _loginSuccess;
  Subscription _contextUpdated;
};

}  // namespace Tarnix::Ads::UI
