#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "features/social/lists/social_collection_view_models.h"
#include "ui/collections/collection_view_interfaces.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Social {

struct SocialCollectionViewConfig {
  bool isLoadingData = false;
  Ref<UI::ICollectionViewDataProvider> dataProvider;
  Ref<UI::ICollectionElementCallbackSubscriber> callBackSubscriber;
};

class ISocialCollectionView : public virtual Object,
                              public UI::IConfigurable<SocialCollectionViewConfig> {
 public:
  virtual void Refresh(bool isLoadingData) = 0;
  virtual void Cleanup() = 0;
};

/// One tab's list: the rows, a spinner while they load, and what an empty list says.
class SocialCollectionView final : public Behaviour, public ISocialCollectionView {
 public:
  static void Describe(Fields<SocialCollectionView>& fields);

  void Refresh(bool isLoadingData) override;
  void Cleanup() override;
  void Configure(const SocialCollectionViewConfig& config) override;

 private:
  Ref<UI::CollectionView> _socialCollectionView;
  Ref<SceneObject> _loadingView;
  Ref<SceneObject> _noItemView;
};

class ISocialCollectionViewController : public virtual Object {
 public:
  virtual void Present() = 0;
  virtual void ReloadModelData() = 0;
  virtual void Dispose() = 0;
};

/// Binds one list model to one list view, whose rows it configures from the model's rows. Without
/// the friends permission every list is empty.
template <class TConfig>
class SocialCollectionViewController final : public UI::ICollectionViewDataProvider,
                                             public ISocialCollectionViewController,
                                             public UI::ICollectionElementCallbackSubscriber {
 public:
  static constexpr char kStandinName[] = "--------------";
  static constexpr int kElementWidth = 880;
  static constexpr int kElementHeight = 110;

  SocialCollectionViewController(Ref<ISocialCollectionViewModel<TConfig>> model,
                                 Ref<ISocialCollectionView> socialCollectionView);

  int GetElementsCount() override;
  std::string GetElementName(int index) override;
  std::string GetStandinName(int) override { return kStandinName; }
  UI::Size GetElementSize(int) override { return {kElementWidth, kElementHeight}; }
  UI::Size GetElementMinSize(int) override { return {kElementWidth, kElementHeight}; }
  int GetElementFlexibleWidth(int) override { return 0; }
  int GetElementFlexibleHeight(int) override { return 0; }
  void Present() override;
  void ReloadModelData() override;
  void Dispose() override;
  void OnSetupElement(UI::ICollectionViewElement& element) override;
  void OnCleanupElement(UI::ICollectionViewElement& element) override;

  const Ref<ISocialCollectionViewModel<TConfig>>& Model() const { return _model; }

 private:
  void HandleDataFinishedLoading();

  Ref<ISocialCollectionViewModel<TConfig>> _model;
  Ref<ISocialCollectionView> _socialCollectionView;
  Subscription _modelListener;
};

/// A row view that the list configures with its row's record.
template <class TConfig>
class ISocialRowView : public virtual UI::ICollectionViewElement {
 public:
  virtual void Configure(const TConfig& config) = 0;
};

/// A row view that lets go of its row when the list cleans it up.
class IDisposableRowView : public virtual Object {
 public:
  virtual void Dispose() = 0;
};

extern template class SocialCollectionViewController<SocialRowViewFriendConfig>;
extern template class SocialCollectionViewController<SocialRowFriendRequestViewConfig>;
extern template class SocialCollectionViewController<SocialRowFriendGiftViewConfig>;
extern template class SocialCollectionViewController<TestSocialRowViewConfig>;

}  // namespace Tarnix::Social
