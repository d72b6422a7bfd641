/*
 * Runs a dialog that lists friends with a checkbox each and passes the ids of the ticked ones to
 * sendAction. The controller holds the friends, loaded on first use, and the ticked indices into
 * them; the views show both and report taps back. A row's tick travels through its row controller
 * to RowSelected, which updates the select-all toggle, while select all goes the other way and
 * sets the rows. Each showing picks the prefab, finds the view when it is created, then configures
 * it as the show begins. A turn of the device repeats this with the same controller, which is how
 * the ticks survive.
 */
#include "dormant/puzzle/social/puzzle_social.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "client/context/game_context_controller.h"
#include "client/models/facebook_friends.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/layout/layout_group.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "platform/device/device_orientation_event_manager.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/core/user/i_fb_user_profile.h"
#include "ui/collections/collection_view.h"
#include "ui/text/font_controller.h"
#include "ui/views/behaviours/timed_hiding.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Puzzle {

using Core::ComponentExtensions::AddComponentIfMissing;

// The controller

bool PuzzleSocialController::UsesLandscape() const {
  // Without shouldRotate the portrait names are used however the device is held.
  return shouldRotate && !Core::DeviceUtils::IsGamePortraitOrientation();
}

// Chosen anew at each showing, so that presenting again after a turn picks the other layout.
void PuzzleSocialController::OnWillShow() {
  SetPrefabName(UsesLandscape() ? landscapePrefabName : prefabName);
}

void PuzzleSocialController::OnViewCreated(UI::Dialog& dialog) {
  // The presenter hears the show begin, which configures the view, after this.
  _socialView = dialog.GetComponent<PuzzleSocialView>();
  if (!CameWith(_socialView)) return;
  if (shouldRotate) {
    _orientation =
        Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged.Subscribe(
            BindWeak(Ref<PuzzleSocialController>(this),
                     &PuzzleSocialController::HandleDeviceOrientationChanged));
  }
}

void PuzzleSocialController::OnViewShowBegin(SceneObject&) {
  if (_socialView) _socialView->Configure(Ref<PuzzleSocialController>(this));
  // Lowered only after Configure, which asks IsReopening() to decide how select all starts.
  _reopening = false;
}

void PuzzleSocialController::OnViewHideBegin(SceneObject&) {
  // Dropped as the hide begins, so a turn while the dialog is going away can't ask for a
  // reopening.
  _orientation.Reset();
}

void PuzzleSocialController::OnDismissed() {
  // Keeps the controller alive to the end of the method, even if whatever held it during the
  // showing lets go now.
  const Ref<PuzzleSocialController> keep(this);
  _orientation.Reset();
  _socialView = nullptr;
  if (_isRotating) {
    // Lowered before presenting again, so that the next ordinary dismissal closes the dialog for
    // good; _reopening is raised first, for the view to find when it is configured.
    _isRotating = false;
    _reopening = true;
    Present(keep, UI::ViewPresentation::Immediate);
  }
}

// Presents nothing itself: it has the dialog hide without animation and leaves a mark, on which
// OnDismissed opens the other layout. With no dialog the mark stays down, or a later dismissal
// would reopen one.
void PuzzleSocialController::HandleDeviceOrientationChanged() {
  const Ref<UI::Dialog> dialog = GetDialog();
  if (!dialog) return;
  AddComponentIfMissing<UI::DialogHideWithoutAnimation>(*dialog);
  _isRotating = true;
}

const std::vector<Ref<IFBUserProfile>>& PuzzleSocialController::Data() {
  // The optional tells "not loaded yet" from "loaded and empty", so a loader that finds nobody
  // isn't run again on each call. Without a loader the list is simply empty.
  if (!_data) {
    _data.emplace();
    if (loadData) loadData(*_data);
  }
  return *_data;
}

void PuzzleSocialController::Clear() {
  _data.reset();
  // The ticks are positions in the list just dropped; after a new load, index 2 could be a
  // different friend.
  _selectedIndices.clear();
}

std::string PuzzleSocialController::GetElementName(int) {
  return UsesLandscape() ? landscapeRowPrefabName : rowPrefabName;
}

UI::Size PuzzleSocialController::GetElementSize(int) {
  // The rows take the size of the layout's cells, so until a view is there the size is a default
  // one.
  const auto layout = _socialView ? _socialView->Layout() : nullptr;
  return layout ? UI::Size(layout->CellSize()) : UI::Size();
}

Ref<IFBUserProfile> PuzzleSocialController::GetElementData(int index) {
  const auto& friends = Data();
  if (index < 0 || index >= static_cast<int>(friends.size())) return nullptr;
  return friends[static_cast<size_t>(index)];
}

void PuzzleSocialController::OnSetupElement(UI::ICollectionViewElement& element) {
  const auto row = dynamic_cast<PuzzleSocialRowView*>(&element);
  const int index = element.Index();
  const auto profile = GetElementData(index);
  if (!row || !profile) return;
  row->Configure(New<PuzzleSocialRowController>(Ref<PuzzleSocialController>(this), profile, index));
  // The ticks live in the controller, so a reused row gets its new friend's tick here. It follows
  // Configure, which gives the row the index that it reports under.
  row->ToggleCheckbox(std::ranges::count(_selectedIndices, index) > 0);
}

// Reporting a state already recorded changes nothing, so an index is held at most once and the
// count can be compared with the number of friends. Of 5 friends, unticking one leaves 4 and turns
// select all off; ticking it again makes 5 and turns it on.
void PuzzleSocialController::RowSelected(int index, bool selected) {
  const auto found = std::ranges::find(_selectedIndices, index);
  if (selected && found == _selectedIndices.end()) _selectedIndices.push_back(index);
  if (!selected && found != _selectedIndices.end()) _selectedIndices.erase(found);
  if (_socialView) _socialView->ToggleSelectAll(std::ssize(_selectedIndices) == GetElementsCount());
}

void PuzzleSocialController::SelectAllTapped(const std::vector<Ref<PuzzleSocialRowView>>& rows,
                                             bool selected) {
  const int count = GetElementsCount();
  if (selected) {
    // Goes over the indices rather than the rows, so friends who have no row at the moment are
    // ticked too.
    for (int index = 0; index < count; ++index) {
      if (std::ranges::count(_selectedIndices, index) == 0) _selectedIndices.push_back(index);
    }
  } else {
    // Turned off by a row that was unticked, it leaves the others ticked.
    if (std::ssize(_selectedIndices) != count) return;
    // Reached only when everyone was ticked, which means that select all itself was turned off.
    // With 4 of 5 ticked the method has already returned.
    _selectedIndices.clear();
  }
  // The rows change after the indices, so a row that reports its new state finds it already
  // recorded.
  for (const auto& row : rows) {
    if (row) row->ToggleCheckbox(selected);
  }
}

void PuzzleSocialController::SendButtonTapped() {
  std::vector<std::string> fbuids;
  // The ids go out in the order in which the friends were ticked, and an index without a friend is
  // passed over. With nobody ticked sendAction isn't called.
  for (const int index : _selectedIndices) {
    if (const auto profile = GetElementData(index)) fbuids.push_back(profile->Fbuid());
  }
  if (!fbuids.empty() && sendAction) sendAction(fbuids);
}

void PuzzleSocialController::InviteButtonTapped() {
  if (inviteAction) inviteAction();
}

void PuzzleSocialRowController::RowSelected(bool selected) {
  if (parentController) parentController->RowSelected(index, selected);
}

// A row

REGISTER_TYPE(PuzzleSocialRowView);

void PuzzleSocialRowView::Describe(Fields<PuzzleSocialRowView>& fields) {
  using V = PuzzleSocialRowView;
  fields.Required("image", &V::_image);
  fields.Optional("defaultImage", &V::_defaultImage);
  fields.Required("checkbox", &V::_checkbox);
  fields.Required("friendName", &V::_friendName);
  fields.Method("OnCheckboxSelected", &V::OnCheckboxSelected);
}

void PuzzleSocialRowView::Configure(const Ref<PuzzleSocialRowController>& controller) {
  _controller = controller;
  // A row taken again shows its template's picture until this friend's lands, not the last one's.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_image, "");
  if (!controller || !controller->profile) return;
  Core::CoroutineHelper::StartCoroutineWithBehaviour(
      Social::FacebookHelper::Instance()->DownloadProfileImageForFbuid(
          controller->profile->Fbuid(), "large", _image, _defaultImage, true),
      Ref<Behaviour>(this));
  _friendName->SetText(controller->profile->Fullname());
}

void PuzzleSocialRowView::Forget() {
  // Without a controller a late report from the checkbox goes nowhere, and giving up the picture
  // keeps it from landing on the next friend's row.
  _controller = nullptr;
  if (_image) Social::FacebookHelper::Instance()->ForgetPictureFor(*_image);
}

void PuzzleSocialRowView::ToggleCheckbox(bool selected) {
  _checkbox->SetIsOn(selected);
}

void PuzzleSocialRowView::OnCheckboxSelected() {
  // Passes on the state the checkbox has now rather than flipping a stored one, so a repeated
  // report does no harm.
  if (_controller) _controller->RowSelected(_checkbox->IsOn());
}

// The dialog

REGISTER_TYPE(PuzzleSocialView);

void PuzzleSocialView::Describe(Fields<PuzzleSocialView>& fields) {
  using V = PuzzleSocialView;
  fields.Required("dataView", &V::_dataView);
  fields.Required("noDataView", &V::_noDataView);
  fields.Required("selectAllToggle", &V::_selectAllToggle);
  fields.Required("sendButton", &V::_sendButton);
  fields.Required("collectionView", &V::_collectionView);
  fields.Required("layout", &V::_layout);
  fields.Method("OnSelectAllTapped", &V::OnSelectAllTapped);
  fields.Method("OnSendButtonTapped", &V::OnSendButtonTapped);
  fields.Method("OnInviteButtonTapped", &V::OnInviteButtonTapped);
}

void PuzzleSocialView::Configure(const Ref<PuzzleSocialController>& controller) {
  // Set first, because the select-all toggle set below can come back through OnSelectAllTapped,
  // which does nothing without a controller.
  _controller = controller;
  _collectionView->SetElementCallbackSubscriber(controller);
  _collectionView->SetDataProvider(controller);
  // Configured again, as a dialog shown a second time is, it hears each change once.
  _subscriptions.Clear();
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, [this](const Core::GameContextData& updated) {
        // Other updates are passed over: a reload drops every tick, so it must not happen without
        // news of the friends.
        if (updated.Contains(Core::FacebookFriendsPlayingGame::kGameContextKey)) Reload();
      }));
  _subscriptions +=
      Social::FBGiftingModel::SocialChanged().Subscribe(BindWeak(this, &PuzzleSocialView::Reload));
  // On at a first showing, which ticks every friend; showing again after a turn of the device, it
  // says whether the ticks the player left are everyone's, and so ticks nobody they unticked.
  _selectAllToggle->SetIsOn(!controller || !controller->IsReopening() ||
                            std::ssize(controller->SelectedIndices()) ==
                                controller->GetElementsCount());
  // Comes after the toggle, so that the rows set up here find the ticks it has made.
  UpdateDataViews();
}

void PuzzleSocialView::OnDestroy() {
  _subscriptions.Clear();
}

void PuzzleSocialView::Reload() {
  // Cleared first, so that the HasData call in UpdateDataViews loads the friends afresh.
  if (_controller) _controller->Clear();
  UpdateDataViews();
  // The friends load again with nobody ticked, so select all can't stay on as if everyone were.
  ToggleSelectAll(false);
}

// With no controller or no friends, noDataView takes the list's place, and select all and send go
// too, as there is nobody to choose.
void PuzzleSocialView::UpdateDataViews() {
  const bool hasFriends = _controller && _controller->HasData();
  _dataView->SetActive(hasFriends);
  if (hasFriends) _collectionView->ReloadData();
  _noDataView->SetActive(!hasFriends);
  _selectAllToggle->Owner().SetActive(hasFriends);
  _sendButton->Owner().SetActive(hasFriends);
}

void PuzzleSocialView::ToggleSelectAll(bool selected) {
  _selectAllToggle->SetIsOn(selected);
}

void PuzzleSocialView::OnSelectAllTapped() {
  if (!_controller) return;
  // Inactive rows are included, so that one shown again later doesn't carry an outdated tick.
  _controller->SelectAllTapped(
      _collectionView->Owner().GetComponentsInChildren<PuzzleSocialRowView>(Inactive::Include),
      _selectAllToggle->IsOn());
}

// Each button hands its friends or its invitation over once a frame: the second of two fingers in
// one frame would send the same lives again, before what the first opened could cover the button.
void PuzzleSocialView::OnSendButtonTapped() {
  if (!_sends.First()) return;
  if (_controller) _controller->SendButtonTapped();
}

void PuzzleSocialView::OnInviteButtonTapped() {
  // Counted apart from the sends, so an invitation still goes through in the same frame as a send.
  if (!_invites.First()) return;
  if (_controller) _controller->InviteButtonTapped();
}

}  // namespace Tarnix::Puzzle
