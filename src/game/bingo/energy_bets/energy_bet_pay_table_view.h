#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/ordered_map.h"
#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::Bingo {

class IEnergyBetPayTableViewDataSource : public virtual Object {
 public:
  virtual std::string HeaderText() const = 0;
};

/// The pay-table panel: a header and the container of its rows.
class EnergyBetPayTableView final
    : public Behaviour,
      public UI::IConfigurable<Ref<IEnergyBetPayTableViewDataSource>> {
 public:
  static void Describe(Fields<EnergyBetPayTableView>& fields);

  void Configure(const Ref<IEnergyBetPayTableViewDataSource>& dataSource) override;
  const Ref<SceneObject>& ItemContainer() const { return _itemViewContainer; }
  int ItemViewCount() const { return _itemViewCount; }

 private:
  // Inside a picker, which has a title ribbon of its own, the panel's ribbon stays hidden.
  bool InsidePicker() const;

  Ref<SceneObject> _itemViewContainer;
  int _itemViewCount = 5;
  Ref<UI::FontController> _headerLabel;
  Ref<SceneObject> _headerRibbon;
};

/// On a dialog's panel that can open while the pay table stands in the HUD's right column (the
/// pre-round offers of a staking room): each time the dialog shows, its panel keeps the middle of
/// the screen if it stands `gap` clear of the pay table there, and otherwise moves left just far
/// enough to be. Without the pay table it stays where its template put it.
class EnergyBetPayTableClearance final : public Behaviour {
 public:
  static void Describe(Fields<EnergyBetPayTableClearance>& fields);

  void OnWake() override;
  void OnEnable() override;

 private:
  // Where the pay table stands, in world units; nothing when it isn't shown.
  static std::optional<Rect> PayTableArea();

  float _gap = 24;  // in the panel's units
  Vector2 _home{0};
};

class IEnergyBetPayTableItemViewDataSource : public virtual Object {
 public:
  virtual std::string TitleLabelKey() const = 0;
  virtual std::string TitleText() const = 0;
  virtual std::string SecondaryTextLabelKey() const = 0;
  virtual std::string SecondaryText() const = 0;
  virtual std::string PayoutAmountText() const = 0;
  virtual bool ShowSpecialContainer() const = 0;
  virtual bool PlayTweenController() const = 0;
  virtual bool IsLocked() const = 0;
};

/// One tier. A row carries several title and secondary labels, each under a key; the tier names
/// the one that shows its text.
class EnergyBetPayTableItemView final
    : public Behaviour,
      public UI::IConfigurable<Ref<IEnergyBetPayTableItemViewDataSource>>,
      public Core::IPooledPart {
 public:
  static constexpr char kDefaultLabelKey[] = "default";

  static void Describe(Fields<EnergyBetPayTableItemView>& fields);

  void OnWake() override;
  void Configure(const Ref<IEnergyBetPayTableItemViewDataSource>& dataSource) override;
  void Forget() override { _dataSource = nullptr; }
  void SetDataSource(Ref<IEnergyBetPayTableItemViewDataSource> dataSource) {
    _dataSource = std::move(dataSource);
  }
  void Refresh();

 private:
  std::vector<std::string> _titleLabelKeys;
  std::vector<Ref<UI::FontController>> _titleLabelValues;
  Ref<UI::FontController> _payoutAmountLabel;
  Ref<SceneObject> _lockedContainer;
  std::vector<std::string> _secondaryTextLabelKeys;
  std::vector<Ref<UI::FontController>> _secondaryTextLabelValues;
  Ref<SceneObject> _specialContainer;
  Ref<UI::TweenController> _tweenController;

  OrderedMap<std::string, Ref<UI::FontController>> _titleLabels;
  OrderedMap<std::string, Ref<UI::FontController>> _secondaryTextLabels;
  Ref<IEnergyBetPayTableItemViewDataSource> _dataSource;
};

}  // namespace Tarnix::Game::Bingo
