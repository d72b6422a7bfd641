/*
 * Draws the energy-bet pay table and its rows, and keeps a dialog's panel from covering it. A row
 * pairs its label keys with its labels once, on waking; each refresh then pulls texts and flags
 * from the data source and shows the labels whose keys it names. The clearance part runs whenever
 * its dialog is enabled: it finds the table through the view manager's name, compares both
 * rectangles in world space and shifts its own panel left by the overlap.
 */
#include "game/bingo/energy_bets/energy_bet_pay_table_view.h"

#include "engine/scene/rect_transform.h"
#include "game/bingo/energy_bets/energy_bet_payouts.h"
#include "ui/layout/rect_transform_extensions.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Game::Bingo {
namespace {

// Keys and labels belong together by position. What the longer list has beyond the shorter is
// dropped: three keys and two labels give two pairs.
void Pair(const std::vector<std::string>& keys, const std::vector<Ref<UI::FontController>>& labels,
          OrderedMap<std::string, Ref<UI::FontController>>& into) {
  into.Clear();
  const size_t count = std::min(keys.size(), labels.size());
  // A later equal key replaces an earlier one.
  for (size_t i = 0; i < count; ++i) into[keys[i]] = labels[i];
}

// All labels go dark before one is lit, so a key that is unknown, or whose label is unset, leaves
// none showing rather than the last one.
void ShowOnly(const OrderedMap<std::string, Ref<UI::FontController>>& labels,
              const std::string& key, const std::string& text, bool show) {
  for (const auto& [labelKey, label] : labels) {
    if (label) label->Owner().SetActive(false);
  }
  if (!show) return;
  const auto* label = labels.Find(key);
  if (!label || !*label) return;
  (*label)->Owner().SetActive(true);
  (*label)->SetText(text);
}

}  // namespace

void EnergyBetPayTableView::Describe(Fields<EnergyBetPayTableView>& fields) {
  fields.Required("itemViewContainer", &EnergyBetPayTableView::_itemViewContainer);
  fields.Optional("itemViewCount", &EnergyBetPayTableView::_itemViewCount);
  fields.Optional("headerLabel", &EnergyBetPayTableView::_headerLabel);
  fields.Optional("headerRibbon", &EnergyBetPayTableView::_headerRibbon);
}
REGISTER_TYPE(EnergyBetPayTableView);

void EnergyBetPayTableClearance::Describe(Fields<EnergyBetPayTableClearance>& fields) {
  fields.Optional("gap", &EnergyBetPayTableClearance::_gap);
}
REGISTER_TYPE(EnergyBetPayTableClearance);

// The place is read once, before any shift, so that every later shift starts from the template's
// position and shifts don't add up from one showing to the next.
void EnergyBetPayTableClearance::OnWake() {
  if (const auto* rect = Owner().GetRectTransform()) _home = rect->AnchoredPosition();
}

void EnergyBetPayTableClearance::OnEnable() {
  auto* rect = Owner().GetRectTransform();
  if (!rect) return;
  // Back home before measuring: a shift left over from the last showing would make the overlap
  // come out too small.
  rect->SetAnchoredPosition(_home);
  const std::optional<Rect> table = PayTableArea();
  if (!table) return;
  const Rect panel = UI::RectTransformExtensions::GetWorldRect(*rect);
  // The width and the scale made from it are divisors below, so a panel without a size stays at
  // home.
  if (panel.width <= 0 || rect->Size().x <= 0) return;
  // World units to the panel's own, whatever the screen's scale.
  const float perUnit = panel.width / rect->Size().x;
  // Say a panel 400 units wide measures 200 in the world, so a unit is 0.5. With its right edge at
  // 310, a gap of 24 units (12) and the table at 300, it is 22 too far right and moves 44 units
  // left.
  const float over = panel.XMax() + _gap * perUnit - table->x;
  if (over > 0) rect->SetAnchoredPosition(_home - Vector2(over / perUnit, 0));
}

std::optional<Rect> EnergyBetPayTableClearance::PayTableArea() {
  const auto manager =
      UI::ViewManagerRegistry::NamedViewManager(EnergyBetPayTableDataSource::kViewManagerName);
  if (!manager) return std::nullopt;
  // The HUD may be switched off behind the dialog, so ask the view itself.
  const auto view = manager->GetChildInstance(EnergyBetPayTableDataSource::kPrefabName);
  if (!view || !view->IsActiveSelf()) return std::nullopt;
  // What is measured is the manager's own rectangle, not that of the table inside it.
  const auto* area = manager->Owner().GetRectTransform();
  if (!area) return std::nullopt;
  return UI::RectTransformExtensions::GetWorldRect(*area);
}

void EnergyBetPayTableView::Configure(const Ref<IEnergyBetPayTableViewDataSource>& dataSource) {
  if (_headerLabel && dataSource) _headerLabel->SetText(dataSource->HeaderText());
  if (_headerRibbon) _headerRibbon->SetActive(!InsidePicker());
}

bool EnergyBetPayTableView::InsidePicker() const {
  // Goes by the names of the parents up to the root, so the view must hang in its place before
  // `Configure` is called.
  for (const SceneObject* at = Owner().Parent(); at; at = at->Parent()) {
    if (at->Name() == EnergyBetPayTableDataSource::kCardSelectViewManagerName) return true;
  }
  return false;
}

void EnergyBetPayTableItemView::Describe(Fields<EnergyBetPayTableItemView>& fields) {
  fields.Required("titleLabelKeys", &EnergyBetPayTableItemView::_titleLabelKeys);
  fields.Required("titleLabelValues", &EnergyBetPayTableItemView::_titleLabelValues);
  fields.Required("payoutAmountLabel", &EnergyBetPayTableItemView::_payoutAmountLabel);
  fields.Required("lockedContainer", &EnergyBetPayTableItemView::_lockedContainer);
  fields.Optional("secondaryTextLabelKeys", &EnergyBetPayTableItemView::_secondaryTextLabelKeys);
  fields.Optional("secondaryTextLabelValues",
                  &EnergyBetPayTableItemView::_secondaryTextLabelValues);
  fields.Optional("specialContainer", &EnergyBetPayTableItemView::_specialContainer);
  fields.Optional("tweenController", &EnergyBetPayTableItemView::_tweenController);
}
REGISTER_TYPE(EnergyBetPayTableItemView);

void EnergyBetPayTableItemView::OnWake() {
  Pair(_titleLabelKeys, _titleLabelValues, _titleLabels);
  Pair(_secondaryTextLabelKeys, _secondaryTextLabelValues, _secondaryTextLabels);
}

void EnergyBetPayTableItemView::Configure(
    const Ref<IEnergyBetPayTableItemViewDataSource>& dataSource) {
  _dataSource = dataSource;
  Refresh();
}

void EnergyBetPayTableItemView::Refresh() {
  // A row whose data source was forgotten keeps its last look until it gets another.
  if (!_dataSource) return;
  ShowOnly(_titleLabels, _dataSource->TitleLabelKey(), _dataSource->TitleText(), true);
  _payoutAmountLabel->SetText(_dataSource->PayoutAmountText());
  // An empty secondary text hides all secondary labels, while the title's label shows even when
  // its text is empty.
  const std::string secondary = _dataSource->SecondaryText();
  ShowOnly(_secondaryTextLabels, _dataSource->SecondaryTextLabelKey(), secondary,
           !secondary.empty());
  if (_specialContainer) _specialContainer->SetActive(_dataSource->ShowSpecialContainer());
  if (_tweenController) {
    // The reset comes on every refresh, even for a row that won't play, so a tier that has just
    // been locked doesn't go on from an earlier play.
    _tweenController->ResetController();
    if (_dataSource->PlayTweenController()) _tweenController->Play();
  }
  _lockedContainer->SetActive(_dataSource->IsLocked());
}

}  // namespace Tarnix::Game::Bingo
