/*
 * Shows one social list and feeds it from its model. Present asks the model to load, then hands
 * the view this controller as data provider and element subscriber; when the model reports that it
 * finished, the view is refreshed and swaps its spinner for rows or the empty note. The collection
 * view then pulls counts and names from the controller and has it configure each row. Dispose
 * undoes the binding, after which the controller answers as an empty list.
 */
#include "features/social/lists/social_collection_view.h"

#include "engine/authoring/fields.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/lists/social_rows.h"
#include "ui/collections/collection_view.h"

namespace Tarnix::Social {

void SocialCollectionView::Describe(Fields<SocialCollectionView>& fields) {
  fields.Required("socialCollectionView", &SocialCollectionView::_socialCollectionView);
  fields.Required("loadingView", &SocialCollectionView::_loadingView);
  fields.Optional("noItemView", &SocialCollectionView::_noItemView);
}
REGISTER_TYPE(SocialCollectionView);

void SocialCollectionView::Configure(const SocialCollectionViewConfig& config) {
  _socialCollectionView->SetDataProvider(config.dataProvider);
  _socialCollectionView->SetElementCallbackSubscriber(config.callBackSubscriber);
  // Comes last, because Refresh reads the provider set above to reload and count the rows.
  Refresh(config.isLoadingData);
}

void SocialCollectionView::Refresh(bool isLoadingData) {
  _socialCollectionView->Owner().SetActive(!isLoadingData);
  _loadingView->SetActive(isLoadingData);
  // Hidden on every refresh first, so the note shows only when a finished load counts zero
  // elements.
  if (_noItemView) _noItemView->SetActive(false);
  if (isLoadingData) return;
  const auto provider = _socialCollectionView->DataProvider();
  // After Cleanup there is no provider, and a late refresh stops here without showing the empty
  // note.
  if (!provider) return;
  _socialCollectionView->ReloadData();
  if (_noItemView && provider->GetElementsCount() == 0) _noItemView->SetActive(true);
}

void SocialCollectionView::Cleanup() {
  _socialCollectionView->Cleanup();
  // The dialog keeps the view for its next showing: it lets go of the list that filled it.
  _socialCollectionView->SetDataProvider(nullptr);
  _socialCollectionView->SetElementCallbackSubscriber(nullptr);
}

template <class TConfig>
SocialCollectionViewController<TConfig>::SocialCollectionViewController(
    Ref<ISocialCollectionViewModel<TConfig>> model, Ref<ISocialCollectionView> socialCollectionView)
    : _model(std::move(model)), _socialCollectionView(std::move(socialCollectionView)) {
  _modelListener = _model->DataFinishedLoading().Subscribe(
      BindWeak(this, &SocialCollectionViewController::HandleDataFinishedLoading));
}

template <class TConfig>
int SocialCollectionViewController<TConfig>::GetElementsCount() {
  if (!_model || !FacebookHelper::Instance()->HasFriendPermission()) return 0;
  return static_cast<int>(_model->ElementViewControllers().size());
}

template <class TConfig>
std::string SocialCollectionViewController<TConfig>::GetElementName(int index) {
  // The bound is GetElementsCount, so without the friends permission even an existing row has an
  // empty name.
  if (index < 0 || index >= GetElementsCount()) return {};
  return _model->ElementViewControllers()[static_cast<size_t>(index)]->GetElementName();
}

template <class TConfig>
void SocialCollectionViewController<TConfig>::Present() {
  // A model may finish inside this call, before a fresh view has its provider; Configure then
  // reads the loading state afresh and fills the list.
  ReloadModelData();
  if (_socialCollectionView && _model)
    _socialCollectionView->Configure(
        {.isLoadingData = _model->IsLoading(), .dataProvider = this, .callBackSubscriber = this});
}

template <class TConfig>
void SocialCollectionViewController<TConfig>::ReloadModelData() {
  if (_model) _model->LoadData();
}

template <class TConfig>
void SocialCollectionViewController<TConfig>::HandleDataFinishedLoading() {
  if (_socialCollectionView && _model) _socialCollectionView->Refresh(_model->IsLoading());
}

template <class TConfig>
void SocialCollectionViewController<TConfig>::Dispose() {
  // The listener goes first, so nothing the model does while it is disposed reaches the view. Both
  // members are emptied before their objects are called, which makes a second Dispose harmless.
  _modelListener.Reset();
  if (const auto model = std::exchange(_model, nullptr)) model->Dispose();
  if (const auto view = std::exchange(_socialCollectionView, nullptr)) view->Cleanup();
}

template <class TConfig>
void SocialCollectionViewController<TConfig>::OnSetupElement(UI::ICollectionViewElement& element) {
  auto* row = dynamic_cast<ISocialRowView<TConfig>*>(&element);
  if (!row || !_model) return;
  const auto& rows = _model->ElementViewControllers();
  const int index = element.Index();
  // Checked against the rows themselves, which may have changed since the view last counted: with
  // 3 rows, index 3 leaves the element unconfigured.
  if (index < 0 || index >= static_cast<int>(rows.size())) return;
  row->Configure(rows[static_cast<size_t>(index)]->GetConfiguration());
}

template <class TConfig>
void SocialCollectionViewController<TConfig>::OnCleanupElement(
    UI::ICollectionViewElement& element) {
  if (auto* disposable = dynamic_cast<IDisposableRowView*>(&element)) disposable->Dispose();
}

// The template's bodies live here and the header declares these instances extern, so a new row
// config needs a line in both places to link.
template class SocialCollectionViewController<SocialRowViewFriendConfig>;
template class SocialCollectionViewController<SocialRowFriendRequestViewConfig>;
template class SocialCollectionViewController<SocialRowFriendGiftViewConfig>;
template class SocialCollectionViewController<TestSocialRowViewConfig>;

}  // namespace Tarnix::Social
