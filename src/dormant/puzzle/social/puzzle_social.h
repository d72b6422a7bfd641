#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "ui/collections/collection_view_interfaces.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/presentation/presentation_action.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix {
class IFBUserProfile;
}  // namespace Tarnix

// The puzzle game's friend selection: friends to tick, all at once or one by one, and a button that
// hands the ticked ones to whatever the opening code does with them.
namespace Tarnix::Puzzle {

class PuzzleSocialView;
class PuzzleSocialRowView;

/// Opens the dialog through the presentation queue, as every dialog is presented, and holds the
/// friends and the ticked rows; a turn of the device reopens it in the other layout, with the same
/// friends and ticks.
/// Its `_dialog` is the presenter's view while it exists (`GetDialog`), kept once for every
/// controller by the presenter.
class PuzzleSocialController final
    : public UI::DialogController,
      public UI::IViewShowBeginSubscriber,
      public UI::IViewHideBeginSubscriber,
      public UI::ICollectionViewDataProvider,
      public UI::ICollectionElementCallbackSubscriber,
      public UI::ICollectionElementDataProvider<Ref<IFBUserProfile>> {
 public:
  PuzzleSocialController() : DialogController("") {}

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewHideBegin(SceneObject& view) override;

  /// Loaded by `loadData` on first use.
  const std::vector<Ref<IFBUserProfile>>& Data();
  void SetData(std::vector<Ref<IFBUserProfile>> data) { _data = std::move(data); }
  /// Forgets the friends and the ticks.
  void Clear();
  bool HasData() { return !Data().empty(); }
  /// In the order they were ticked.
  const std::vector<int>& SelectedIndices() const { return _selectedIndices; }
  /// Showing again after a turn of the device, with the ticks the player left.
  bool IsReopening() const { return _reopening; }

  int GetElementsCount() override { return static_cast<int>(Data().size()); }
  std::string GetElementName(int index) override;
  std::string GetStandinName(int) override { return "----------"; }
  UI::Size GetElementSize(int index) override;
  UI::Size GetElementMinSize(int index) override { return GetElementSize(index); }
  int GetElementFlexibleWidth(int) override { return 0; }
  int GetElementFlexibleHeight(int) override { return 0; }
  Ref<IFBUserProfile> GetElementData(int index) override;
  void OnSetupElement(UI::ICollectionViewElement& element) override;
  void OnCleanupElement(UI::ICollectionViewElement&) override {}

  void RowSelected(int index, bool selected);
  /// On ticks every friend; off clears the ticks only when every friend was ticked.
  void SelectAllTapped(const std::vector<Ref<PuzzleSocialRowView>>& rows, bool selected);
  /// Hands the ticked friends' ids to `sendAction`, when there are any.
  void SendButtonTapped();
  void InviteButtonTapped();

  /// Fills the empty list it is given with the friends to show.
  std::function<void(std::vector<Ref<IFBUserProfile>>&)> loadData;
  bool shouldRotate = false;
  std::string prefabName;
  std::string landscapePrefabName;
  std::string rowPrefabName;
  std::string landscapeRowPrefabName;
  std::function<void(const std::vector<std::string>&)> sendAction;
  std::function<void()> inviteAction;

 private:
  void OnWillShow() override;
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
  bool UsesLandscape() const;
  void HandleDeviceOrientationChanged();

  std::optional<std::vector<Ref<IFBUserProfile>>> _data;
  std::vector<int> _selectedIndices;
  Ref<PuzzleSocialView> _socialView;
  bool _isRotating = false;
  bool _reopening = false;
  Subscription _orientation;
};

/// One friend's row of the selection.
class PuzzleSocialRowController final : public Object {
 public:
  PuzzleSocialRowController(Ref<PuzzleSocialController> parentController,
                            Ref<IFBUserProfile> profile, int index)
      : parentController(std::move(parentController)), profile(std::move(profile)), index(index) {}

  void RowSelected(bool selected);

  Ref<PuzzleSocialController> parentController;
  Ref<IFBUserProfile> profile;
  int index = 0;
};

/// Kept for the next friend, a row forgets the one it showed, and their picture still on the way.
class PuzzleSocialRowView final : public Behaviour,
                                  public UI::IConfigurable<Ref<PuzzleSocialRowController>>,
                                  public UI::ICollectionViewElement,
                                  public Core::IPooledPart {
 public:
  static void Describe(Fields<PuzzleSocialRowView>& fields);

  void Configure(const Ref<PuzzleSocialRowController>& controller) override;
  void Forget() override;
  void ToggleCheckbox(bool selected);
  void OnCheckboxSelected();

 private:
  Ref<Image> _image;
  /// What the picture shows when the friend's can't be had; none unless the template names one.
  std::string _defaultImage;
  Ref<Toggle> _checkbox;
  Ref<UI::FontController> _friendName;
  Ref<PuzzleSocialRowController> _controller;
};

/// The dialog: the friends, or word that there are none, with select-all, send and invite.
class PuzzleSocialView final : public Behaviour,
                               public UI::IConfigurable<Ref<PuzzleSocialController>> {
 public:
  static void Describe(Fields<PuzzleSocialView>& fields);

  void Configure(const Ref<PuzzleSocialController>& controller) override;
  void OnDestroy() override;
  const Ref<GridLayout>& Layout() const { return _layout; }

  void ToggleSelectAll(bool selected);
  void OnSelectAllTapped();
  void OnSendButtonTapped();
  void OnInviteButtonTapped();

 private:
  void Reload();
  void UpdateDataViews();

  Ref<SceneObject> _dataView;
  Ref<SceneObject> _noDataView;
  Ref<Toggle> _selectAllToggle;
  Ref<Button> _sendButton;
  Ref<UI::CollectionView> _collectionView;
  Ref<GridLayout> _layout;
  Ref<PuzzleSocialController> _controller;
  Subscriptions _subscriptions;
  /// Two fingers in one frame press send and invite once each.
  Time::OncePerFrame _sends;
  Time::OncePerFrame _invites;
};

}  // namespace Tarnix::Puzzle
