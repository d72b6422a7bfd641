#pragma once

#include <optional>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "base/multicast.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Currency {

enum class FormattingType { Plain = 0, Commas = 1 };

enum class CurrencyInventoryModelType {
  DisplayValue = 0,     ///< Lags behind the balance while a reward is flying in.
  CurrencyManager = 1,  ///< The balance itself.
};

/// Where a label reads its amount.
class ICurrencyInventoryLabelModel : public virtual Core::IDisposable {
 public:
  virtual int64_t Value() const = 0;
  /// Starts announcing changes.
  virtual void Initialize() = 0;

  /// The contract's own event, as a contract here cannot ask for one of its implementations. It
  /// starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> OnValueChanged;

  /// A model of that kind for that currency, not yet initialised: one that reads the balance, or
  /// one that reads the currency's display value. Both classes are the source file's own, as
  /// nothing but this choice needs to name them. What a model subscribes to holds it weakly: let
  /// go without its Dispose, it goes with its last holder, and so does its listening.
  static Ref<ICurrencyInventoryLabelModel> Create(CurrencyInventoryModelType type, int currencyId);
};

/// What it leaves absent stays as the label was authored.
class ICurrencyInventoryLabelDataSource : public virtual Object {
 public:
  virtual int CurrencyId() const = 0;
  /// Named with "Get": a member called `FormattingType` would hide the enumeration of that name in
  /// every class that gives it.
  virtual std::optional<FormattingType> GetFormattingType() const = 0;
  virtual std::optional<CurrencyInventoryModelType> ModelType() const = 0;
  virtual std::string CurrencyImageName() const = 0;
};

class ICurrencyInventoryLabelDelegate : public virtual Object {
 public:
  virtual void HandleLabelTapped() = 0;
};

struct CurrencyInventoryLabelConfig {
  Ref<ICurrencyInventoryLabelDataSource> labelDataSource;
  Ref<ICurrencyInventoryLabelDelegate> labelDelegate;
};

/// Shows how much of one currency the player has, and keeps the number current.
class CurrencyInventoryLabel final : public Behaviour,
                                     public UI::IConfigurable<CurrencyInventoryLabelConfig>,
                                     public Core::IPooledPart {
 public:
  static void Describe(Fields<CurrencyInventoryLabel>& fields);

  /// Below 1 there is no currency, and the text stays as it is.
  int CurrencyId() const { return _currencyId; }
  void SetCurrencyId(int currencyId);

  void Configure(const CurrencyInventoryLabelConfig& config) override;
  void Refresh();
  /// Forgets what `Configure` gave it.
  void CleanUp();
  void Forget() override { CleanUp(); }
  void OnLabelTapped();

  void OnWake() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void InitModel();
  void StartModel();
  void DestroyModel();
  void UpdateModel();
  void HandleOnValueChanged() { Refresh(); }

  Ref<UI::FontController> _fontController;
  FormattingType _formattingType = FormattingType::Plain;
  CurrencyInventoryModelType _modelType = CurrencyInventoryModelType::CurrencyManager;
  int _currencyId = 0;
  Ref<Image> _currencyImage;
  Ref<ICurrencyInventoryLabelDataSource> _dataSource;
  Ref<ICurrencyInventoryLabelDelegate> _delegate;
  Ref<ICurrencyInventoryLabelModel> _model;
  bool _started = false;
  Ref<Core::ICoroutineHelper> _imageHelper;
};

class ICurrencyInventoryLabelViewControllerDelegate : public virtual Object {
 public:
  virtual void HandleLabelTapped(int index) = 0;
};

struct CurrencyInventoryLabelViewControllerConfig {
  Ref<SceneObject> parentObject;
  int index = 0;
  int currencyId = 0;
  std::optional<FormattingType> formattingType;
  std::optional<CurrencyInventoryModelType> modelType;
  /// The screen, which owns the controller.
  Weak<ICurrencyInventoryLabelViewControllerDelegate> controllerDelegate;
};

/// One label of a row of them, loaded from its template.
class CurrencyInventoryLabelViewController final
    : public UI::IConfigurable<CurrencyInventoryLabelViewControllerConfig>,
      public UI::IViewControllerCollectionElement,
      public ICurrencyInventoryLabelDataSource,
      public ICurrencyInventoryLabelDelegate {
 public:
  static constexpr char kPrefabName[] = "currency_inventory_label_view";
  static constexpr int kPrefabPoolingLimit = 5;

  void Configure(const CurrencyInventoryLabelViewControllerConfig& config) override;
  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  int CurrencyId() const override { return _currencyId; }
  std::optional<FormattingType> GetFormattingType() const override { return _formattingType; }
  std::optional<CurrencyInventoryModelType> ModelType() const override { return _modelType; }
  std::string CurrencyImageName() const override;
  void HandleLabelTapped() override;

 private:
  void OnViewLoaded(const Ref<SceneObject>& view);

  // As configured.
  Ref<SceneObject> _parentObject;
  int _index = 0;
  int _currencyId = 0;
  std::optional<FormattingType> _formattingType;
  std::optional<CurrencyInventoryModelType> _modelType;
  Weak<ICurrencyInventoryLabelViewControllerDelegate> _delegate;

  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Ref<CurrencyInventoryLabel> _label;
};

}  // namespace Tarnix::Currency
