/*
 * Shows a currency amount in a text label and redraws it when the amount changes. A label gets its
 * number from a model, which reads either the currency manager or the display value registry and
 * raises `OnValueChanged`; the label answers by reading the value again. The model is made on wake
 * but listens only from start, and a change of currency or kind replaces it. The view controller
 * loads the label's template, then serves as its data source and tap delegate until it is
 * dismissed.
 */
#include "features/economy/currency/currency_inventory_label.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "core/routines/coroutine_helper.h"
#include "core/rules/display_value.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/economy/currency/user_currency_manager.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Currency {

using namespace Core;

namespace {

class CurrencyManagerCurrencyInventoryLabelModel final : public ICurrencyInventoryLabelModel {
  using Self = CurrencyManagerCurrencyInventoryLabelModel;

 public:
  explicit CurrencyManagerCurrencyInventoryLabelModel(int currencyId) : _currencyId(currencyId) {}

  int64_t Value() const override {
    // Before `Initialize` and after `Dispose` nothing is followed, so the amount comes from
    // whichever manager the factory gives at that moment.
    const Ref<ICurrencyManager> manager =
        _followed ? _followed : CurrencyManagerFactory::GetCurrencyManager();
    return manager->GetUserCurrency(_currencyId)->Amount();
  }

  void Initialize() override {
    _subscriptions +=
        CurrencyManagerFactory::OnCurrencyManagerChanged->Subscribe(BindWeak(this, &Self::Follow));
    _subscriptions += GameContextController::OnGameContextUpdated().Subscribe(
        BindWeak(this, &Self::HandleGameContextUpdated));
    // With no previous manager, `Follow` raises nothing here; `StartModel` draws the first value
    // itself.
    Follow(nullptr, CurrencyManagerFactory::GetCurrencyManager());
  }

  void Dispose() override {
    _subscriptions.Clear();
    _currencyChanged.Reset();
    _followed = nullptr;
  }

 private:
  /// Listens to the manager in use, which the factory may replace; a new one has amounts of its
  /// own, which show at once (the practice round's purse gives way to the player's). The factory
  /// tells of the new one before it hands it out, so the amounts are read from it directly.
  void Follow(const Ref<ICurrencyManager>& previous, const Ref<ICurrencyManager>& current) {
    // Set before the event is raised, because the label calls `Value` from inside its handler and
    // must get the new manager's amount.
    _followed = current;
    // Assigning over the old subscription leaves the model listening to one manager at a time.
    _currencyChanged = current ? current->OnUserCurrencyChanged().Subscribe(
                                     BindWeak(this, &Self::HandleCurrenciesChanged))
                               : Subscription();
    if (previous && previous != current) OnValueChanged();
  }

  void HandleCurrenciesChanged(const OrderedSet<int>& currencyIds) {
    if (currencyIds.Contains(_currencyId)) OnValueChanged();
  }

  // The update names only the whole currency list, so this announces a change even if this
  // currency's amount is the same.
  void HandleGameContextUpdated(const GameContextData& updatedKeys) {
    if (updatedKeys.Contains(CurrencyManager::kUserCurrencyListPropertyName)) OnValueChanged();
  }

  int _currencyId;
  Ref<ICurrencyManager> _followed;
  Subscriptions _subscriptions;
  Subscription _currencyChanged;  // the manager's
};

// Leaves both the amount and the change notice to the registry, under the currency's key, so it
// need not follow a replaced manager itself.
class DisplayValueCurrencyInventoryLabelModel final : public ICurrencyInventoryLabelModel {
  using Self = DisplayValueCurrencyInventoryLabelModel;

 public:
  explicit DisplayValueCurrencyInventoryLabelModel(int currencyId) : _currencyId(currencyId) {}

  int64_t Value() const override { return DisplayValueRegistry::GetDisplayValue<int64_t>(Key()); }

  void Initialize() override {
    _changed = DisplayValueRegistry::RegisterOnValueChanged<int64_t>(
        Key(), BindWeak(this, &Self::HandleChanged));
  }

  void Dispose() override { _changed.Reset(); }

 private:
  std::string Key() const {
    return DisplayValueRegistryExtensions::GetKeyForCurrencyId(_currencyId);
  }
  void HandleChanged(bool) { OnValueChanged(); }

  int _currencyId;
  Subscription _changed;
};

}  // namespace

Ref<ICurrencyInventoryLabelModel> ICurrencyInventoryLabelModel::Create(
    CurrencyInventoryModelType type, int currencyId) {
  // Every value other than `DisplayValue` gets the model that reads the balance.
  if (type == CurrencyInventoryModelType::DisplayValue)
    return New<DisplayValueCurrencyInventoryLabelModel>(currencyId);
  return New<CurrencyManagerCurrencyInventoryLabelModel>(currencyId);
}

void CurrencyInventoryLabel::Describe(Fields<CurrencyInventoryLabel>& fields) {
  fields.Required("fontController", &CurrencyInventoryLabel::_fontController);
  fields.Optional("formattingType", &CurrencyInventoryLabel::_formattingType);
  fields.Optional("modelType", &CurrencyInventoryLabel::_modelType);
  fields.Optional("currencyId", &CurrencyInventoryLabel::_currencyId);
  fields.Optional("currencyImage", &CurrencyInventoryLabel::_currencyImage);
  fields.Method("OnLabelTapped", &CurrencyInventoryLabel::OnLabelTapped);
}
REGISTER_TYPE(CurrencyInventoryLabel);

void CurrencyInventoryLabel::SetCurrencyId(int currencyId) {
  // `std::exchange` returns the old id: going from 3 to 5 rebuilds the model, while setting 3
  // again keeps the model and its subscriptions.
  if (std::exchange(_currencyId, currencyId) != currencyId) UpdateModel();
}

// The data source must not be null, as it is read at once. The delegate may be, since a tap checks
// for it.
void CurrencyInventoryLabel::Configure(const CurrencyInventoryLabelConfig& config) {
  _dataSource = config.labelDataSource;
  _delegate = config.labelDelegate;
  _formattingType = _dataSource->GetFormattingType().value_or(_formattingType);

  const int currencyId = _dataSource->CurrencyId();
  const auto modelType = _dataSource->ModelType().value_or(_modelType);
  if (currencyId != _currencyId || modelType != _modelType) {
    _currencyId = currencyId;
    _modelType = modelType;
    UpdateModel();
  }
  // Needed even when the model was kept or has not started, since the format or the picture may
  // differ.
  Refresh();
}

void CurrencyInventoryLabel::Refresh() {
  // Without a model there is no amount to read, so both text and picture stay as they are.
  if (!_model) return;
  _fontController->SetText(
      ToText(_model->Value(), _formattingType == FormattingType::Commas ? "n0" : ""));

  // The picture's name comes from the data source, so a label that was never configured, or was
  // cleaned up, still updates its number but leaves its picture alone.
  if (!_currencyImage || !_dataSource) return;
  // The label is kept for its next currency: one that names no picture shows the template's.
  _imageHelper = SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      _currencyImage, _dataSource->CurrencyImageName(), nullptr, true, true);
}

// Letting go of the source and delegate also breaks the cycle in which the view controller and its
// label hold each other. The model stays, so the number keeps updating.
void CurrencyInventoryLabel::CleanUp() {
  _dataSource = nullptr;
  _delegate = nullptr;
  if (const auto load = std::exchange(_imageHelper, nullptr)) load->Stop();
}

void CurrencyInventoryLabel::OnLabelTapped() {
  if (_delegate) _delegate->HandleLabelTapped();
}

void CurrencyInventoryLabel::OnWake() {
  // `Refresh` uses the font controller unchecked, so a label without one removes itself before it
  // has a model.
  if (!_fontController) {
    Destroy(*this);
    return;
  }
  InitModel();
}

void CurrencyInventoryLabel::OnStart() {
  // From here on `UpdateModel` starts each replacement itself; before this, it only creates one
  // and leaves the starting to `OnStart`.
  _started = true;
  StartModel();
}

void CurrencyInventoryLabel::OnDestroy() {
  _started = false;
  DestroyModel();
  CleanUp();
}

void CurrencyInventoryLabel::InitModel() {
  if (_currencyId < 1) return;
  _model = ICurrencyInventoryLabelModel::Create(_modelType, _currencyId);
}

void CurrencyInventoryLabel::StartModel() {
  if (!_model) return;
  _model->Initialize();
  // Attached after `Initialize`, so nothing raised during setup redraws the label; the `Refresh`
  // below draws once.
  _model->OnValueChanged += Bind(this, &CurrencyInventoryLabel::HandleOnValueChanged);
  Refresh();
}

void CurrencyInventoryLabel::DestroyModel() {
  // The member is emptied and the handlers are cleared before `Dispose`, so a model on its way out
  // can't redraw the label.
  if (const auto model = std::exchange(_model, nullptr)) {
    model->OnValueChanged.Clear();
    model->Dispose();
  }
}

void CurrencyInventoryLabel::UpdateModel() {
  // The old model goes first: for an id below 1 `InitModel` makes none, and the label would
  // otherwise go on showing the previous currency.
  DestroyModel();
  InitModel();
  if (_started) StartModel();
}

// Only stores the values; a label already on screen takes them at the next `Refresh`.
void CurrencyInventoryLabelViewController::Configure(
    const CurrencyInventoryLabelViewControllerConfig& config) {
  _parentObject = config.parentObject;
  _index = config.index;
  _currencyId = config.currencyId;
  _formattingType = config.formattingType;
  _modelType = config.modelType;
  _delegate = config.controllerDelegate;
}

void CurrencyInventoryLabelViewController::Present() {
  _loadRequest = PrefabLoader::InstantiateOnObject(
      _parentObject, kPrefabName, Bind(this, &CurrencyInventoryLabelViewController::OnViewLoaded));
}

void CurrencyInventoryLabelViewController::OnViewLoaded(const Ref<SceneObject>& view) {
  // The load is over, so `Dismiss` must find no request to cancel.
  _loadRequest = nullptr;
  _label = view ? view->GetComponent<CurrencyInventoryLabel>() : nullptr;
  if (!_label) {
    // A balance that can't be made is left out of its row rather than drawn bare in it.
    if (view) Destroy(*view);
    return;
  }
  Refresh();
}

void CurrencyInventoryLabelViewController::Refresh() {
  // Configured again, since a collection may have given this controller another currency.
  if (_label) _label->Configure({.labelDataSource = this, .labelDelegate = this});
}

// Covers both stages: a load still under way is cancelled, and a loaded label is cleaned up before
// its object is given back. Both members are emptied, so a second call does nothing.
void CurrencyInventoryLabelViewController::Dismiss() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  if (const auto label = std::exchange(_label, nullptr)) {
    label->CleanUp();
    PrefabLoader::DestroyObject(&label->Owner(), kPrefabName, kPrefabPoolingLimit, "");
  }
}

std::string CurrencyInventoryLabelViewController::CurrencyImageName() const {
  return CurrencyManagerFactory::GetCurrencyManager()->GetCurrency(CurrencyId())->Thumbnail();
}

void CurrencyInventoryLabelViewController::HandleLabelTapped() {
  // The label reports a tap without saying which one it is, so the index is added here. If the
  // screen is already gone, the tap is dropped.
  if (const auto delegate = _delegate.Lock()) delegate->HandleLabelTapped(_index);
}

}  // namespace Tarnix::Currency
