/*
 * Splits the player's profile between a view that draws and a controller that knows the values.
 * ProfileViewController implements both the data source and the delegate, so one object can fill
 * both halves of ProfileViewConfig. Values travel to the view as ready-made strings, flags and one
 * progress number, while taps travel back through the delegate. The controller also holds what the
 * profile opens on top of itself or embeds, such as the message for editing and the customization
 * controller.
 */
#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game/shell/collections/collectibles_dialog.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::GameCustomization {
// Forward declarations are enough here because the types appear only inside Ref; code that creates
// them or calls their methods needs the full headers.
class GameCustomizationHUDView;
class GameCustomizationHUDViewController;
}  // namespace Tarnix::Game::GameCustomization

namespace Tarnix::Game {

// Most answers are already text, so number formatting stays on this side of the interface and the
// view needs no rules of its own. Object is a virtual base here and in the delegate, so a class
// that implements both shares one Object between them.
class IProfileViewDataSource : public virtual Object {
 public:
  virtual std::string UserName() const = 0;
  virtual std::string UserLevelString() const = 0;
  virtual float ExperienceProgress() const = 0;
  virtual std::string CardsBingoedString() const = 0;
  virtual std::string UserDaubsString() const = 0;
  virtual std::string CardsPlayedString() const = 0;
  virtual std::string BoostsUsedString() const = 0;
  virtual std::string UserPowerUpCountString() const = 0;
  virtual bool IsFacebookLoginEnabled() const = 0;
  virtual std::string FacebookUserId() const = 0;
  virtual bool ShowUnseenAchievementCount() const = 0;
  virtual std::string UnseenAchievementCount() const = 0;
  virtual std::string CollectionCompletedString() const = 0;
  virtual std::string TournamentsPlayedString() const = 0;
  virtual std::string HighestTournamentRank() const = 0;
  virtual bool IsGameCustomizationEnabled() const = 0;
};

// The calls carry no result, so the view can't learn from them whether a dialog really opened. All
// but the last also take no arguments; whatever a button needs to know, the implementer must
// already have.
class IProfileViewDelegate : public virtual Object {
 public:
  virtual void HandleCloseButtonTapped() = 0;
  virtual void OpenPowerUpStoreDialog() = 0;
  virtual void OpenKeysStoreDialog() = 0;
  virtual void OpenCoinsStoreDialog() = 0;
  virtual void OpenGemsStoreDialog() = 0;
  virtual void OpenTicketsStoreDialog() = 0;
  virtual void OnFacebookButtonTapped() = 0;
  virtual void OnEditProfileButtonTapped() = 0;
  virtual void OnAchievementsButtonTapped() = 0;
  virtual void OnCollectionsButtonTapped() = 0;
  // Here the view passes part of itself outward: the embedded customization view goes to the
  // delegate, which has the place to keep a controller for it.
  virtual void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& view) = 0;
};

struct ProfileViewConfig {
  Ref<IProfileViewDataSource> viewDataSource;
  Ref<IProfileViewDelegate> viewDelegate;
};

/// The player's own profile: level, lifetime numbers, tournaments, collections and power-ups, with
/// the ways into the stores. It only shows values and passes taps on.
class ProfileView final : public Behaviour,
                          public UI::IConfigurable<ProfileViewConfig>,
                          public UI::IViewShowBeginSubscriber,
                          public UI::IViewDismissSubscriber {
 public:
  static void Describe(Fields<ProfileView>& fields);

  void Configure(const ProfileViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

  // These take no arguments and return nothing, the same shape as the delegate's tap methods.
  void HandleCloseButtonTapped();
  void OpenPowerUpStoreDialog();
  void OpenKeysStoreDialog();
  void OpenCoinsStoreDialog();
  void OpenGemsStoreDialog();
  void OpenTicketsStoreDialog();
  void OnFacebookButtonTapped();
  void OnEditProfileButtonTapped();
  void OnAchievementsButtonTapped();
  // Singular here, while the delegate declares OnCollectionsButtonTapped, so a search for one name
  // misses the other.
  void OnCollectionButtonTapped();

 private:
  // The method is a template argument, fixed at compile time, so each use gives its own function
  // without parameters and nothing has to be stored per button.
  template <auto Method>
  void Forward();
  void SubscribeToShowHideHelper();

  Ref<UI::FontController> _userNameText;
  Ref<UI::FontController> _userLevelNumberText;
  Ref<Slider> _userExperienceSlider;
  Ref<SceneObject> _editProfileButtonContainer;
  Ref<SceneObject> _facebookButtonContainer;
  Ref<Image> _avatarImage;
  // Kept as a name, not as an image reference like the field above it.
  std::string _defaultAvatarImageName;
  Ref<SceneObject> _unseenAchievementsCountContainer;
  Ref<UI::FontController> _unseenAchievementsCount;
  Ref<UI::FontController> _cardsBingoedNumberText;
  Ref<UI::FontController> _userDaubsNumberText;
  Ref<UI::FontController> _cardsPlayedNumberText;
  Ref<UI::FontController> _boostsUsedNumberText;
  Ref<UI::FontController> _tournamentsPlayedNumberText;
  Ref<UI::FontController> _highestRankNumberText;
  // A list, although the data source has a single CollectionCompletedString: one value can serve
  // several labels.
  std::vector<Ref<UI::FontController>> _collectionCompletedTexts;
  Ref<UI::FontController> _userPowerUpCountText;
  Ref<GameCustomization::GameCustomizationHUDView> _gameCustomizationHUDView;
  Ref<SceneObject> _gameCustomizationEnabledContainer;
  Ref<SceneObject> _gameCustomizationDisabledContainer;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  // The only half of ProfileViewConfig that has a field here. The data source has none, so fresh
  // values need another Configure; the view can't fetch them later by itself.
  Ref<IProfileViewDelegate> _delegate;
  Subscription _viewEvents;
};

/// Opens the player's profile. While it shows, a log-in or log-out result and a newly completed
/// quest refresh every value. The stores and dialogs that its buttons open stack over it.
class ProfileViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                    public IProfileViewDataSource,
                                    public IProfileViewDelegate,
                                    public ICollectiblesViewControllerDelegate {
 public:
  static constexpr char kViewPrefabName[] = "profile_dialog";
  static constexpr char kNoRankKey[] = "PROFILE_DIALOG:NO_RANK:LABEL";

  // Takes no arguments, so a caller can't choose whose profile or which numbers are shown.
  ProfileViewController();

  /// Refused while another profile waits or shows.
  static void Present(const Ref<ProfileViewController>& controller, UI::ViewPresentation type);
  // Public, so code outside the controller can ask for the values to be shown again without
  // closing and reopening the dialog.
  void Refresh();

  std::string UserName() const override;
  std::string UserLevelString() const override;
  float ExperienceProgress() const override;
  std::string CardsBingoedString() const override;
  std::string UserDaubsString() const override;
  std::string CardsPlayedString() const override;
  std::string BoostsUsedString() const override;
  std::string UserPowerUpCountString() const override;
  bool IsFacebookLoginEnabled() const override;
  std::string FacebookUserId() const override;
  bool ShowUnseenAchievementCount() const override;
  std::string UnseenAchievementCount() const override;
  std::string CollectionCompletedString() const override;
  std::string TournamentsPlayedString() const override;
  std::string HighestTournamentRank() const override;
  bool IsGameCustomizationEnabled() const override;

  // Ends the same way as OnPlayThemePressed below: both go through Close, so any clean-up placed
  // in OnDismissed serves the two paths alike.
  void HandleCloseButtonTapped() override { Close(); }
  void OpenPowerUpStoreDialog() override;
  void OpenKeysStoreDialog() override;
  void OpenCoinsStoreDialog() override;
  void OpenGemsStoreDialog() override;
  void OpenTicketsStoreDialog() override;
  void OnFacebookButtonTapped() override;
  void OnEditProfileButtonTapped() override;
  void OnAchievementsButtonTapped() override;
  void OnCollectionsButtonTapped() override;
  void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& view) override;

  /// The collections dialog sends the player off to play a room.
  void OnPlayThemePressed() override { Close(); }

 private:
  // Private, yet still reached through the presenter's virtual call. The dialog arrives only now,
  // so work that needs its components can't be done in the constructor.
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  Ref<ProfileView> _profileView;
  // The load of its view while it loads (`_viewLoadRequest`) is the presenter's.
  Ref<GameCustomization::GameCustomizationHUDViewController> _gameCustomizationHUDViewController;
  // A member, not a local, so the controller can still reach the message after the tap handler
  // that opened it has returned.
  Ref<UI::MessageViewController> _editProfileMessage;
  // Holds several subscriptions together, unlike the view's single _viewEvents, since log-in,
  // log-out and quest news are separate sources.
  Subscriptions _listeners;
};

}  // namespace Tarnix::Game
