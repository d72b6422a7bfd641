#include "features/ads/cross_promotion/promotion_ad_menu.h"

#include <algorithm>
#include <optional>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/lists.h"
#include "base/log.h"
#include "client/context/login_controller.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "core/text/string_utils.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Ads::UI {
namespace {

/// A picture of the server's, from the web or of the game's own sprites.
Ref<Core::ICoroutineHelper> LoadInto(const Ref<Image>& image, const std::string& address,
                                     Core::SpriteBehaviourExtensions::Callback callback) {
  using Sprites = Core::SpriteBehaviourExtensions;
  return Core::StringExtensions::CheckValidURL(address)
             ? Sprites::AsyncLoadSpriteFromURL(image, address, std::move(callback), true, true)
             : Sprites::AsyncLoadSprite(image, address, std::move(callback), true, true);
}

void Stop(Ref<Core::ICoroutineHelper>& task) {
  if (const auto running = std::exchange(task, nullptr)) running->Stop();
}

}  // namespace

// The menu

void PromotionAdMenuView::Describe(Fields<PromotionAdMenuView>& fields) {
  fields.Required("tableView", &PromotionAdMenuView::_tableView);
  fields.Optional("cellSize", &PromotionAdMenuView::_cellSize);
}
REGISTER_TYPE(PromotionAdMenuView);

void PromotionAdMenuView::Configure(const Ref<PromotionAdMenuViewController>& controller) {
  _controller = controller;
  if (!controller) return;
  controller->cellSize = _cellSize;
  _tableView->SetDataSource(controller);
}

void PromotionAdMenuViewController::OnViewCreated(Tarnix::UI::Dialog& dialog) {
  _view = dialog.Owner().GetComponentInChildren<PromotionAdMenuView>();
  if (!CameWith(_view)) return;
  dataRows.clear();
  const auto& menu = PromotionAds::Instance()->Menu();
  if (menu) {
    for (const auto& item : menu->MenuItems) {
      auto row = New<PromotionAdMenuRowViewConfig>();
      row->controller = Weak<PromotionAdMenuViewController>(this);
      row->adItem = item;
      row->installed = _view->CheckAppInstalled(item->AppHandler, false);
      row->appInstalledByUser = item->AppInstalledByUser;
      dataRows.push_back(row);
    }
  }
  _view->Configure(this);
}

void PromotionAdMenuViewController::OnDismissed() {
  dataRows.clear();
  _loadingCells.clear();
  _view = nullptr;
}

void PromotionAdMenuViewController::LaunchOrInstall(const PromotionAdMenuItem& item) {
  if (!_view) return;
  _view->LaunchOrInstall(item.AppHandler, item.InstallUrl, item.AppId(), item.DirectInstallUrl,
                         item.DirectInstallTrackingUrl);
}

int PromotionAdMenuViewController::GetNumberOfCellsForTableView(Tarnix::UI::TableViewBase&) {
  return Count(dataRows);
}

Vector2 PromotionAdMenuViewController::GetSizeForCellInTableView(Tarnix::UI::TableViewBase&, int) {
  return cellSize;
}

Ref<SceneObject> PromotionAdMenuViewController::GetCellForIndexInTableView(
    Tarnix::UI::TableViewBase& tableView, int index) {
  if (Ref<SceneObject> reused = tableView.GetReusableCell(kRowPrefabName)) {
    // A cell whose row is still loading is set up when the row arrives, with the index it has then.
    const auto pending = std::ranges::find_if(_loadingCells, [&](const LoadingCell& loading) {
      return loading.cell == reused.Get() && loading.alive.Lock() == reused;
    });
    if (pending != _loadingCells.end())
      pending->index = index;
    else
      SetUpRow(*reused, index);
    return reused;
  }
  const Ref<SceneObject> cell = SceneObject::Create(kRowPrefabName);
  cell->AddComponent<RectTransform>();
  _loadingCells.push_back({cell.Get(), Weak<SceneObject>(cell), index});
  Core::PrefabLoader::InstantiateOnObject(
      cell, kRowPrefabName,
      BindWeak(this, [this, weakCell = Weak<SceneObject>(cell)](const Ref<SceneObject>& row) {
        const Ref<SceneObject> owner = weakCell.Lock();
        std::optional<int> index;
        std::erase_if(_loadingCells, [&](const LoadingCell& loading) {
          if (loading.cell == owner.Get() && owner) index = loading.index;
          return !loading.alive.Lock() || loading.cell == owner.Get();
        });
        if (!row || !owner) return;
        if (!row->GetComponentInChildren<PromotionAdMenuRowView>(Inactive::Include)) {
          return LeaveBare(*owner, *row);
        }
        if (!index) return;
        if (const auto rect = row->GetRectTransform()) rect->FillParent();
        SetUpRow(*owner, *index);
      }));
  return cell;
}

void PromotionAdMenuViewController::LeaveBare(SceneObject& cell, SceneObject& row) {
  Log::Error("The menu's row \"{0}\" came without what it shows, so it goes unseen.",
             kRowPrefabName);
  Destroy(row);
  // Its place stays empty while it is in sight. A cell without a name is not kept for reuse, so
  // that no later row is handed it blank; the row asked for in its place is made afresh.
  cell.SetName("");
}

void PromotionAdMenuViewController::SetUpRow(SceneObject& cell, int index) {
  if (!IsIndexOf(dataRows, index)) return;
  if (const auto row = cell.GetComponentInChildren<PromotionAdMenuRowView>(Inactive::Include))
    row->Configure(dataRows[index]);
}

// A row

void PromotionAdMenuRowView::Describe(Fields<PromotionAdMenuRowView>& fields) {
  fields.Required("image", &PromotionAdMenuRowView::_image);
  fields.Required("title", &PromotionAdMenuRowView::_title);
  fields.Required("description", &PromotionAdMenuRowView::_description);
  fields.Required("installButton", &PromotionAdMenuRowView::_installButton);
  fields.Required("installButtonText", &PromotionAdMenuRowView::_installButtonText);
  fields.Method("OnInstallButtonTapped", &PromotionAdMenuRowView::OnInstallButtonTapped);
}
REGISTER_TYPE(PromotionAdMenuRowView);

void PromotionAdMenuRowView::Configure(const Ref<PromotionAdMenuRowViewConfig>& config) {
  _config = config;
  if (!config || !config->adItem) return;
  const PromotionAdMenuItem& item = *config->adItem;
  _title->SetText(item.Title);
  _description->SetText(item.Description);
  _installButtonText->SetText(config->installed || config->appInstalledByUser
                                  ? item.PlayButtonText
                                  : item.InstallButtonText);
  _loadImage = true;
  if (Owner().IsActiveInHierarchy() && IsEnabled()) LoadIcon();
}

void PromotionAdMenuRowView::LoadIcon() {
  _loadImage = false;
  Stop(_iconLoad);
  // The row is kept for the next app: one whose icon comes at once, or has none, shows no spinner
  // of the icon that the last app's row was still loading.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_image, "");
  if (!_config || !_config->adItem) return;
  if (_config->sprite) {
    _image->SetSprite(_config->sprite);
    _image->SetEnabled(true);
    return;
  }
  _image->SetSprite(nullptr);
  _iconLoad = LoadInto(_image, _config->adItem->IconImageUrl, nullptr);
}

void PromotionAdMenuRowView::OnEnable() {
  if (_loadImage) LoadIcon();
}

void PromotionAdMenuRowView::OnDisable() {
  // The picture is kept for the row's next showing.
  if (_config && !_config->sprite && _image && _image->GetSprite())
    _config->sprite = _image->GetSprite();
}

void PromotionAdMenuRowView::OnDestroy() {
  Stop(_iconLoad);
}

void PromotionAdMenuRowView::OnInstallButtonTapped() {
  if (!_config || !_config->adItem) return;
  if (const auto controller = _config->controller.Lock())
    controller->LaunchOrInstall(*_config->adItem);
}

// The logo

void QzLogoButton::Describe(Fields<QzLogoButton>& fields) {
  fields.Method("OnClick", &QzLogoButton::OnClick);
}
REGISTER_TYPE(QzLogoButton);

void QzLogoButton::OnWake() {
  _menu = PromotionAds::Instance()->Menu();
  _sprites.assign(_menu ? _menu->AnimationFrames.size() : 0, nullptr);
  _image = Owner().GetComponentInChildren<Image>(Inactive::Include);
  // Hidden until its first frame is in; but an image on the button's own object stays, as putting
  // that object away would put the button away with it, and nothing would bring it back.
  if (_image && &_image->Owner() != &Owner()) _image->Owner().SetActive(false);
}

void QzLogoButton::OnStart() {
  _currentFrame = -1;
  timeUntilNextFrame = 0;
  if (!_menu) return;
  for (size_t index = 0; index < _menu->AnimationFrames.size(); ++index) {
    _downloads.push_back(LoadPromotionPicture(
        _menu->AnimationFrames[index], BindWeak(this, [this, index](const Ref<Sprite>& sprite) {
          if (!sprite || index >= _sprites.size()) return;
          _sprites[index] = sprite;
          if (static_cast<int>(index) == _currentFrame) ShowFrame();
        })));
  }
}

void QzLogoButton::OnFrame() {
  timeUntilNextFrame -= Time::Delta();
  if (timeUntilNextFrame > 0) return;
  if (_sprites.empty() || !_menu) return;
  _currentFrame = (_currentFrame + 1) % Count(_sprites);
  const bool last = _currentFrame == Count(_sprites) - 1;
  timeUntilNextFrame +=
      last ? _menu->AnimationRepeatDelay * _menu->NextFrameInterval : _menu->NextFrameInterval;
  ShowFrame();
}

void QzLogoButton::ShowFrame() {
  if (!_image || !IsIndexOf(_sprites, _currentFrame) || !_sprites[_currentFrame]) return;
  _image->SetSprite(_sprites[_currentFrame]);
  if (!_image->Owner().IsActiveSelf()) _image->Owner().SetActive(true);
}

// The frames go with their last holder: forgetting them frees them, and a frame that is one of
// the game's own sprites stays for the others that show it.
void QzLogoButton::OnDestroy() {
  for (auto& download : _downloads) Stop(download);
  _sprites.clear();
}

void QzLogoButton::OnClick() {
  // One menu at a time, however many fingers tap the logo in a frame.
  Tarnix::UI::ViewPresenter::PresentUnique<PromotionAdMenuViewController>(
      New<PromotionAdMenuViewController>(), Tarnix::UI::ViewPresentation::Immediate);
}

}  // namespace Tarnix::Ads::UI

// The news icon

namespace Tarnix::Ads {

void XPromoButton::Describe(Fields<XPromoButton>& fields) {
  fields.Optional("orientation", &XPromoButton::orientation);
  fields.Optional("shouldPersist", &XPromoButton::_shouldPersist);
  fields.Optional("image", &XPromoButton::_image);
  fields.Optional("button", &XPromoButton::_button);
  fields.Method("OnButtonPressed", &XPromoButton::OnButtonPressed);
}
REGISTER_TYPE(XPromoButton);

void XPromoButton::OnStart() {
  _loginSuccess = Core::LoginController::OnLoginSuccess().Subscribe(BindWeak(
      this, [this](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) { LoadImages(); }));
  if (_image) _image->SetEnabled(false);
  if (_button) _button->SetEnabled(false);
  const auto login = Core::LoginController::Instance();
  if (login && login->isLoggedIn) LoadImages();
}

void XPromoButton::OnDestroy() {
  _loginSuccess = {};
  // One that was up and goes, as a later login that can't show its icon has it, says so: whoever
  // made room for it lets the room go.
  if (_isVisible) SetVisible(false);
  // A promotion that the tap opened stays: the presentation holds it.
  UI::Stop(_iconLoad);
}

void XPromoButton::LoadImages() {
  const auto& icon = PromotionAds::Instance()->Icon();
  // An icon that names no picture fails as one whose picture can't be had: no load would start,
  // nor ever call back, and the button would stand for good, its badge without its picture.
  if (!icon || !_image || icon->ImageUrl.empty()) {
    Tarnix::Destroy(Owner());
    return;
  }
  _iconData = icon;
  UI::Stop(_iconLoad);
  _iconLoad = UI::LoadInto(_image, icon->ImageUrl, BindWeak(this, [this](bool loaded) {
                             if (!loaded) return Tarnix::Destroy(Owner());
                             if (_image) _image->SetEnabled(true);
                             if (_button) _button->SetEnabled(true);
                             SetVisible(true);
                           }));
  LoadPromotion();
}

void XPromoButton::LoadPromotion() {
  // The promotion is the icon's: an icon given again by a later login keeps nothing of the last
  // one's, and one that promotes nothing opens nothing.
  if (const auto last = std::exchange(_dialogPresenter, nullptr)) last->Reset();
  if (!CanLoadPromotionDialog()) return;
  _dialogPresenter = New<UI::PromotionAdDialogPresenter>(_iconData->Dialog);
  _dialogPresenter->Orientation = orientation;
  _dialogPresenter->LoadAdDialog();
}

void XPromoButton::OnButtonPressed() {
  // Two fingers in one frame open the game's page, or its promotion, once.
  if (_spent || !_presses.First()) return;
  if (_dialogPresenter && _dialogPresenter->HasFinishedLoading()) {
    _dialogPresenter->ShowAdDialog();
  } else if (CanLoadPromotionDialog()) {
    const PromotionAdDialog& dialog = *_iconData->Dialog;
    Core::ComponentExtensions::GetOrAddComponent<UI::PromotionAdsLauncher>(Owner())
        ->LaunchOrInstall(dialog.AppHandler, dialog.InstallUrl, dialog.AppId(),
                          dialog.DirectInstallUrl, dialog.DirectInstallTrackingUrl);
  }
  if (_shouldPersist) return;
  _spent = true;
  SetVisible(false);
  Tarnix::Destroy(Owner());
}

void XPromoButton::SetVisible(bool visible) {
  _isVisible = visible;
  _visibilityUpdated(visible);
}

}  // namespace Tarnix::Ads
