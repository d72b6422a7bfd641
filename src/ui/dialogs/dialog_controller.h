#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "base/multicast.h"
#include "core/forward.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/presentation/present_view_request.h"
#include "ui/presentation/presentation_action.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::UI {

class ViewLoadRequest;

/// The one way a dialog is presented: wait in the presentation queue, freeze the scene, load the
/// view, show it, and leave the queue when it is dismissed, fails to load or is abandoned. The
/// queued action holds the controller, and the showing view holds it as its subscriber, so nobody
/// else needs to; it may drop its last reference in its own handlers, and can be presented again.
/// So what every presenting controller would otherwise keep for itself is kept here, once: its
/// entry in the queue (`_presentViewRequest`, or `_presentRequest`), the load of its view
/// (`_viewLoadRequest`, held by that entry), and the dialog or view itself (`_view`, which
/// `GetDialog` gives as the template's kind, the controller's `_dialog`, `_reusableDialog` or
/// `_reusableView`). A controller keeps only the view component that it configures.
///
/// Derive from `DialogPresenter<TView>` for the kind of view the template owns (`Dialog`,
/// `ReusableDialog`, `Popup`, `ReusableView`), or from `DialogController` for a plain dialog. For a
/// template named from outside, which may be a `Dialog`, a `Popup` or a `ReusableDialog`, derive
/// from `DialogPresenter<ViewOwner>`: it shows the first of those that the view has, in that order,
/// and `OnViewCreated` tells apart a view that has none of them (`CameWith`).
///
/// A controller keeps none of the presentation's state for itself: the template's name
/// (`_prefabName`), whether it shows over a snapshot (`_shouldSnapshot`), the queued request with
/// the view's load while it loads (`_presentViewRequest`; one shown without the queue has a request
/// that was never pushed, so only a queued one leaves the queue at its end) and the view while it
/// exists (`_view`, read typed as `GetDialog`) are held here, once for every kind of controller.
///
///     HelpViewController::Present(New<HelpViewController>(), ViewPresentation::Immediate);
///     LevelUpViewController::PresentUnique<LevelUpViewController>(controller, type);
///     SpotlightViewController::PresentAs<ReplaceOnPresentViewAction<Spotlight>>(
///         controller, type, Bind(controller, &SpotlightViewController::Dismiss));
class ViewPresenter : public IViewDismissSubscriber {
 public:
  /// Queues the controller's `ShowView`. Ignored while it is queued, loading or showing; a push
  /// that its action refuses ends at once, as `Ending::Refused`.
  static void Present(const Ref<ViewPresenter>& controller, ViewPresentation type);
  /// The same, refused while another action tagged `Tag` is queued or showing.
  template <class Tag>
  static void PresentUnique(const Ref<ViewPresenter>& controller, ViewPresentation type) {
    PresentAs<UniquePresentViewAction<Tag>>(controller, type);
  }
  /// The same, for a dialog that the player opens as well as one that offers itself: a twin that
  /// only waits its turn in the queue, unseen behind other dialogs or held back by a tutorial,
  /// gives up its place to an immediate push, which would otherwise open nothing at the player's
  /// tap. One that loads or shows still refuses it.
  template <class Tag>
  static void PresentUniqueOverWaiting(const Ref<ViewPresenter>& controller,
                                       ViewPresentation type) {
    if (type == ViewPresentation::Immediate)
      AbandonWaitingTwin(New<UniquePresentViewAction<Tag>>(Delegate<void()>()));
    PresentUnique<Tag>(controller, type);
  }
  /// The same, with an action of another kind, made from the controller's `ShowView` and `args`.
  template <class TAction, class... Args>
  static void PresentAs(const Ref<ViewPresenter>& controller, ViewPresentation type,
                        Args&&... args) {
    PresentWith(
        controller,
        New<TAction>(Bind(controller, &ViewPresenter::ShowView), std::forward<Args>(args)...),
        type);
  }
  /// The same, with an action of your own whose callback is the controller's `ShowView`.
  static void PresentWith(const Ref<ViewPresenter>& controller,
                          const Ref<IPresentationAction>& action, ViewPresentation type);

  /// Shows the view now. For an action of your own, bind this as its callback; called directly,
  /// it bypasses the queue.
  void ShowView();
  /// Closes the view, if it is showing; the dismissal follows when its hide has ended.
  void Hide();
  /// Leaves the queue at once and closes the view, or abandons it while it is queued or loading.
  /// `OnDismissed` runs once in every case.
  void Dismiss();
  /// Closes the view, or abandons it while it is queued or loading. Unlike `Dismiss`, a showing
  /// view keeps its place until it has gone, so the next dialog waits for the end of its hide.
  void Close();
  /// As `Dismiss`, but lets go of a showing view at once: it hides unheard, `OnDismissed` runs
  /// now, and the controller can be presented again before the old view has gone.
  void DismissNow();

  bool Loading() const { return _loading; }
  bool Showing() const { return static_cast<bool>(_view); }
  /// Its action is held by the presentation queue.
  bool Queued() const;
  /// Queued, loading or showing: presented, and not yet dismissed. A second ask for what one
  /// like it already says, as two fingers make in one frame, waits on this.
  bool UnderWay() const { return Queued() || Loading() || Showing(); }
  /// The screen is being left for another (a tap on Play): the dialogs that its tutorial or hub
  /// held back wait for its return (`ViewPresentationManager::HoldQueuedBackgroundViews`) rather
  /// than come up over what the tap opened. Views that leave the screen live, such as the goals'
  /// banners, and actions of other kinds, go on.
  static void HoldQueuedDialogs();
  static void HoldEveryQueuedDialog();
  /// A dialog is about to show over the screen and take its taps: raised as its view shows,
  /// before the picture of the screen behind it is taken, so that what speaks only of the screen,
  /// such as a guide pointing the way on from it, can go first.
  static Multicast<void()>& DialogComing();
  /// How the last presentation ended, for `OnDismissed`: its view went, it could not be made, it
  /// was dismissed before it showed, or its push was refused, as one of its kind was already held.
  enum class Ending { Dismissed, Failed, Abandoned, Refused };
  Ending HowItEnded() const { return _ending; }

  void OnViewDismiss(SceneObject& view) final;

 protected:
  explicit ViewPresenter(std::string prefabName, bool shouldSnapshot = true);

  /// Its turn has come: the last moment to choose the template, or to reset what a show starts
  /// from.
  virtual void OnWillShow() {}
  /// By default the back button hides the view. Override with nothing where the template, or
  /// nobody, handles the key.
  virtual void BindBackButton(ViewOwner& view);
  /// The view has gone, could not be loaded, was abandoned before it showed, or was refused a place
  /// in the queue: whoever waits for it hears the end on every path.
  virtual void OnDismissed() {}

  const std::string& PrefabName() const { return _prefabName; }
  void SetPrefabName(std::string prefabName) { _prefabName = std::move(prefabName); }
  void SetShouldSnapshot(bool shouldSnapshot) { _shouldSnapshot = shouldSnapshot; }
  /// Empty except while the view exists.
  const Ref<ViewOwner>& GetView() const { return _view; }
  /// Lets the queue go on while the view stays, for a dialog that shows others over itself, such
  /// as a hub whose rewards queue behind it.
  void ReleaseQueue() { LeaveQueue(); }
  /// From `OnViewCreated`, for a view that came without what it shows: it goes at once, unheard,
  /// and the presentation ends as one whose view could not be made, so whoever waits on it hears.
  void DismissAsFailed();
  /// From `OnViewCreated`, with what the view shows as found on it. A template saved without it,
  /// or whose component failed to load, gives a view with nothing to show and nothing that could
  /// end it: then the view goes at once as failed (`DismissAsFailed`), with an error naming the
  /// template, and this is false. Look it up first, before anything the view would have to undo.
  template <class T>
  bool CameWith(const Ref<T>& shown) {
    return shown || FailForWantOfItsView();
  }

 private:
  template <class TView>
  friend class DialogPresenter;

  bool Busy() const { return _loading || _view || Queued(); }
  /// Abandons the presenter of the queued action that equals `probe`, if it hasn't begun to show.
  static void AbandonWaitingTwin(const Ref<IPresentationAction>& probe);

  /// Starts loading the template; the typed layer knows its kind and whether it is reused.
  virtual Ref<ViewLoadRequest> Load() = 0;
  /// A dialog stands over the screen and takes its taps; a banner or a HUD piece leaves it live.
  virtual bool ShowsADialog() const = 0;
  /// Hands the typed view to the subclass.
  virtual void ConfigureLoaded(ViewOwner& view) = 0;
  virtual void ShowLoaded(ViewOwner& view) = 0;

  static void HideView(ViewOwner& view);
  /// Shows the first of a `Dialog`, a `Popup` and a `ReusableDialog` that the view has.
  static void ShowFirstKind(ViewOwner& view);
  /// Whether the view, if it is there, stands over the screen as a dialog.
  static bool IsADialog(const ViewOwner* view);
  /// Starts loading the view.
  void BeginShow();
  /// Takes the picture of the screen behind and shows the view.
  void ShowNow(ViewOwner& view);
  /// The screen that it was to show over was left since its turn came.
  bool LeftSinceItsTurn() const;
  bool GivesBackItsTurn(ViewOwner& view);
  void GiveBackTurn(ViewOwner& view);
  static Routine BeginWhenTheFingerLifts(Ref<ViewPresenter> self);
  void OnLoaded(ViewOwner& view);
  /// A view that loaded while a finger is down shows once it has lifted, so that the tap goes to
  /// what the finger pressed.
  void ShowOnceNoFingerIsDown(ViewOwner& view);
  Routine ShowWhenTheFingerLifts(Ref<ViewOwner> view);
  /// Hides the view, or lets it go unseen while it waits for the finger.
  void HideOrDrop(ViewOwner& view);
  void OnLoadFailed();
  bool FailForWantOfItsView();
  void LeaveQueue();
  /// Forgets the view that is loading, if one is, and stops its load.
  void CancelLoad();
  void ReleaseSnapshot();
  void EndOnce(Ending ending);
  void DropUnshown();

  std::string _prefabName;
  bool _shouldSnapshot;
  bool _loading = false;
  /// Within `ConfigureLoaded`, before the view has shown.
  bool _configuring = false;
  bool _ended = true;
  Ending _ending = Ending::Abandoned;
  /// The presentation under way: the queued action, and the view's load while it loads. A view
  /// shown without the queue has one that was never pushed; none once it has left the queue.
  Ref<PresentViewRequest> _presentViewRequest;
  Ref<ViewOwner> _view;
  Subscription _viewEvents;
  Ref<Core::CoroutineHelper> _waitForTheFinger;
  Ref<Core::CoroutineHelper> _waitToBegin;  // a turn that came under a finger
  uint64_t _leavingsAtTurn = 0;
};

/// A presenter of one kind of view. Reused kinds are taken from their manager's pool.
template <class TView>
class DialogPresenter : public ViewPresenter {
  static_assert(std::is_base_of_v<ViewOwner, TView>);

 protected:
  using ViewPresenter::ViewPresenter;

  /// The view exists, and is shown when this returns, unless this dismissed it.
  virtual void OnViewCreated(TView& view) = 0;

  /// Empty except while the view exists.
  Ref<TView> GetDialog() const { return As<TView>(GetView()); }

 private:
  static constexpr bool kReused =
      std::is_same_v<TView, ReusableDialog> || std::is_same_v<TView, ReusableView>;
  static constexpr bool kAnyKind = std::is_same_v<TView, ViewOwner>;

  Ref<ViewLoadRequest> Load() override {
    const auto manager = ViewManagerRegistry::MainViewManager();
    auto recipient = ViewManagerExtensions::Recipient::For<TView>(
        Bind(this, &DialogPresenter::Loaded), Bind(this, &DialogPresenter::LoadFailed));
    // A template of any kind may be a reused one, which is taken again from its manager's pool.
    if constexpr (kReused || kAnyKind) {
      return ViewManagerExtensions::ReuseOrCreate(manager, PrefabName(), PrefabName(),
                                                  std::move(recipient));
    } else {
      return ViewManagerExtensions::Create(manager, PrefabName(), std::move(recipient));
    }
  }
  bool ShowsADialog() const override {
    if constexpr (kAnyKind) return IsADialog(GetView().Get());
    return std::is_base_of_v<DialogBase, TView>;
  }
  void Loaded(TView& view) { OnLoaded(view); }
  void LoadFailed() { OnLoadFailed(); }
  void ConfigureLoaded(ViewOwner& view) override { OnViewCreated(static_cast<TView&>(view)); }
  void ShowLoaded(ViewOwner& view) override {
    if constexpr (kAnyKind) {
      ShowFirstKind(view);
    } else {
      static_cast<TView&>(view).Show();
    }
  }
};

/// A presenter of a plain dialog, destroyed once hidden.
class DialogController : public DialogPresenter<Dialog> {
 protected:
  using DialogPresenter::DialogPresenter;
};

}  // namespace Tarnix::UI
