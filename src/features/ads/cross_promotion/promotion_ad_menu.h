#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "features/ads/cross_promotion/promotion_ad_dialogs.h"
#include "ui/collections/table_view.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"
#include "ui/views/visibility_notifier.h"

// The news icon, the animated logo and the menu of the maker's other apps that the logo opens.
namespace Tarnix::Ads::UI {

class PromotionAdMenuViewController;

class PromotionAdMenuView final : public PromotionAdsLauncher {
 public:
  static void Describe(Fields<PromotionAdMenuView>& fields);
  void Configure(const Ref<PromotionAdMenuViewController>& controller);

 private:
  Ref<Tarnix::UI::VerticalTableView> _tableView;
  Vector2 _cellSize{800, 150};
  Ref<PromotionAdMenuViewController> _controller;
};

/// Presented through the house's one dialog presenter: its dialog is the presenter's, and the
/// presenter hears the view's dismissal and calls `OnDismissed` once on every road.
class PromotionAdMenuViewController final : public Tarnix::UI::DialogController,
                                            public Tarnix::UI::ITableViewDataSource {
 public:
  static constexpr char kPrefabName[] = "QzNetworkDialog";
  static constexpr char kRowPrefabName[] = "QzNetworkRowView";

  struct PromotionAdMenuRowViewConfig final : Object {
    /// Weakly: the controller holds its rows.
    Weak<PromotionAdMenuViewController> controller;
    Ref<PromotionAdMenuItem> adItem;
    Ref<Sprite> sprite;  // the icon, once it has been downloaded
    bool installed = false;
    bool appInstalledByUser = false;
  };

  PromotionAdMenuViewController() : DialogController(kPrefabName) {}

  void LaunchOrInstall(const PromotionAdMenuItem& item);

  int GetNumberOfCellsForTableView(Tarnix::UI::TableViewBase& tableView) override;
  Vector2 GetSizeForCellInTableView(Tarnix::UI::TableViewBase& tableView, int index) override;
  Ref<SceneObject> GetCellForIndexInTableView(Tarnix::UI::TableViewBase& tableView,
                                              int index) override;

  Vector2 cellSize{800, 150};

 private:
  void OnViewCreated(Tarnix::UI::Dialog& dialog) override;
  void OnDismissed() override;
  void SetUpRow(SceneObject& cell, int index);
  /// A row that came without its view: the cell shows nothing and goes when it leaves the table.
  void LeaveBare(SceneObject& cell, SceneObject& row);

  /// A cell whose row is still loading, and the index that the table last gave it.
  struct LoadingCell {
    const SceneObject* cell;
    Weak<SceneObject> alive;
    int index;
  };

  Ref<PromotionAdMenuView> _view;
  std::vector<Ref<PromotionAdMenuRowViewConfig>> dataRows;
  std::vector<LoadingCell> _loadingCells;
};

using PromotionAdMenuRowViewConfig = PromotionAdMenuViewController::PromotionAdMenuRowViewConfig;

/// One app: its icon, name, a line about it and a button to play or install it.
class PromotionAdMenuRowView final : public Behaviour {
 public:
  static void Describe(Fields<PromotionAdMenuRowView>& fields);
  void Configure(const Ref<PromotionAdMenuRowViewConfig>& config);
  void OnInstallButtonTapped();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void LoadIcon();

  Ref<Image> _image;
  Ref<Tarnix::UI::FontController> _title;
  Ref<Tarnix::UI::FontController> _description;
  Ref<SceneObject> _installButton;
  Ref<Tarnix::UI::FontController> _installButtonText;
  Ref<PromotionAdMenuRowViewConfig> _config;
  bool _loadImage = false;
  Ref<Core::ICoroutineHelper> _iconLoad;
};

/// The maker's logo, looping through the server's frames; a tap opens the menu of apps.
class QzLogoButton final : public Behaviour {
 public:
  static void Describe(Fields<QzLogoButton>& fields);

  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnClick();

  int CurrentFrame() const { return _currentFrame; }

 private:
  void ShowFrame();

  int _currentFrame = -1;
  float timeUntilNextFrame = 0;
  std::vector<Ref<Sprite>> _sprites;
  std::vector<Ref<Core::ICoroutineHelper>> _downloads;
  Ref<Image> _image;
  Ref<PromotionAdMenu> _menu;
};

}  // namespace Tarnix::Ads::UI

namespace Tarnix::Ads {

/// The news icon: the server's picture, which opens its full-screen promotion.
class XPromoButton final : public Behaviour, public Tarnix::UI::IVisibilityNotifier {
 public:
  static void Describe(Fields<XPromoButton>& fields);

  void OnStart() override;
  void OnDestroy() override;
  void OnButtonPressed();
  void LoadImages();
  /// An icon with a promotion behind it.
  bool CanLoadPromotionDialog() const { return _iconData && _iconData->Dialog; }

  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(bool)>& VisibilityUpdated() override { return _visibilityUpdated; }
  bool IsVisible() const override { return _isVisible; }

  UI::PromotionAdDialogPresenter::DialogOrientation orientation =
      UI::PromotionAdDialogPresenter::DialogOrientation::Landscape;

 private:
  void LoadPromotion();
  void SetVisible(bool visible);

  bool _shouldPersist = false;
  Ref<Image> _image;
  Ref<Selectable> _button;
  Ref<PromotionAdIcon> _iconData;
  Ref<UI::PromotionAdDialogPresenter> _dialogPresenter;
  Ref<Core::ICoroutineHelper> _iconLoad;
  Subscription _loginSuccess;
  /// Starts with no handler: raised with none it does nothing, as an empty one would.
  Multicast<void(bool)> _visibilityUpdated;
  bool _isVisible = false;
  /// Pressed once, by a button that goes with its press: it stays to the frame's end.
  bool _spent = false;
  /// A button that stays after its press hears one press a frame.
  Time::OncePerFrame _presses;
};

}  // namespace Tarnix::Ads
