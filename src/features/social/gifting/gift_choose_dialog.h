#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/items/app_items.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Social {

/// Hears how a gift to one friend ended. The back key tells it nothing.
class IGiftChooseViewControllerListener : public virtual Object {
 public:
  virtual void HandleGiftSendSucceeded(const Ref<Game::Items::ISocialGiftAppItem>& giftItem) = 0;
  virtual void HandleGiftSendFailed() = 0;
  virtual void HandleGiftSendCanceled() = 0;
};

class ISocialGiftChooseViewDelegate : public virtual Object {
 public:
  virtual void SendSocialGift() = 0;
  virtual void CancelSendSocialGift() = 0;
  virtual void PresentGiftItems(const Ref<SceneObject>& container,
                                const Ref<ToggleGroup>& toggleGroup) = 0;
};

class ISocialGiftChooseViewDataSource : public virtual Object {
 public:
  virtual bool IsSendButtonInteractable() const = 0;
};

class ISocialGiftChooseItemViewDelegate : public virtual Object {
 public:
  virtual void GiftItemSelect(bool selected, int index) = 0;
  /// The gift at `index` can't be shown, so it can't be chosen either.
  virtual void GiftItemLeftOut(int index) = 0;
};

struct SocialGiftChooseViewConfig {
  Ref<ISocialGiftChooseViewDataSource> viewDataSource;
  Ref<ISocialGiftChooseViewDelegate> viewDelegate;
};

/// What one gift of the choice shows.
class ISocialGiftChooseItemViewDataSource {
 public:
  virtual ~ISocialGiftChooseItemViewDataSource() = default;
  virtual bool Selected() const = 0;
  virtual bool IsInteractable() const = 0;
  virtual int ItemIndex() const = 0;
  virtual const std::string& GiftDescription() const = 0;
  virtual const std::string& GiftIcon() const = 0;
  virtual const Ref<ToggleGroup>& GiftToggleGroup() const = 0;
};

/// One gift as its choice shows it, held by value in the choice's configuration.
class SocialGiftChooseItemViewData final : public ISocialGiftChooseItemViewDataSource {
 public:
  SocialGiftChooseItemViewData() = default;
  SocialGiftChooseItemViewData(std::string giftDescription, std::string giftIcon, int itemIndex,
                               bool selected, bool isInteractable, Ref<ToggleGroup> giftToggleGroup)
      : _giftDescription(std::move(giftDescription)),
        _giftIcon(std::move(giftIcon)),
        _itemIndex(itemIndex),
        _selected(selected),
        _isInteractable(isInteractable),
        _giftToggleGroup(std::move(giftToggleGroup)) {}
  SocialGiftChooseItemViewData(const SocialGiftChooseItemViewData&) = default;
  SocialGiftChooseItemViewData& operator=(const SocialGiftChooseItemViewData&) = default;

  bool Selected() const override { return _selected; }
  bool IsInteractable() const override { return _isInteractable; }
  int ItemIndex() const override { return _itemIndex; }
  const std::string& GiftDescription() const override { return _giftDescription; }
  const std::string& GiftIcon() const override { return _giftIcon; }
  const Ref<ToggleGroup>& GiftToggleGroup() const override { return _giftToggleGroup; }

 private:
  std::string _giftDescription;
  std::string _giftIcon;
  int _itemIndex = -1;
  bool _selected = false;
  bool _isInteractable = false;
  Ref<ToggleGroup> _giftToggleGroup;
};

struct SocialGiftChooseItemViewConfig {
  SocialGiftChooseItemViewData viewDataSource;
  Ref<ISocialGiftChooseItemViewDelegate> viewDelegate;
};

/// One gift to choose: its icon, what it is, and its switch in the dialog's group.
class SocialGiftChooseItemView final : public Behaviour, public Core::IPooledPart {
 public:
  static void Describe(Fields<SocialGiftChooseItemView>& fields);
  void Configure(const SocialGiftChooseItemViewConfig& config);
  void Forget() override { _viewDelegate = nullptr; }
  void OnGiftItemSelected();
  const Ref<Toggle>& ChoiceToggle() const { return _choiceToggle; }

 private:
  Ref<UI::FontController> _giftDescription;
  Ref<Image> _giftIcon;
  Ref<Core::ICoroutineHelper> _iconLoad;
  Ref<Toggle> _choiceToggle;
  Ref<ISocialGiftChooseItemViewDelegate> _viewDelegate;
  int _itemIndex = -1;
};

/// Loads one choice's template under the dialog's container and keeps it filled in.
class SocialGiftChooseItemViewController final
    : public UI::IViewControllerCollectionElement,
      public UI::IConfigurable<SocialGiftChooseItemViewConfig>,
      public ISocialGiftChooseItemViewDelegate {
 public:
  static constexpr char kPrefabName[] = "gift_item_view";

  explicit SocialGiftChooseItemViewController(Ref<SceneObject> parentObject)
      : _parentObject(std::move(parentObject)) {}

  void Configure(const SocialGiftChooseItemViewConfig& config) override;
  void Present() override;
  void Refresh() override;
  void Dismiss() override;
  void GiftItemSelect(bool selected, int index) override;
  void GiftItemLeftOut(int index) override;

  const SocialGiftChooseItemViewData& Data() const { return _giftItemDataSource; }
  const Ref<SocialGiftChooseItemView>& View() const { return _giftItemView; }

 private:
  Ref<SceneObject> _parentObject;
  Ref<SocialGiftChooseItemView> _giftItemView;
  SocialGiftChooseItemViewData _giftItemDataSource;
  // The chooser that owns this gift's place: held back weakly, so that a chooser let go without its
  // dismissal doesn't keep itself alive through its gifts.
  Weak<ISocialGiftChooseItemViewDelegate> _giftItemViewDelegate;
  Ref<Core::IPrefabLoadRequest> _viewLoadRequest;
};

/// The dialog's view: where the choices go, their group, and the send and close buttons.
class SocialGiftChooseView final : public Behaviour, public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<SocialGiftChooseView>& fields);
  void Configure(const SocialGiftChooseViewConfig& config);
  void OnWake() override;
  void OnDestroy() override;
  void OnViewShowBegin(SceneObject& view) override;
  void OnSendPressed();
  void OnClosePressed();
  const Ref<Selectable>& SendButton() const { return _sendButton; }

 private:
  Ref<SceneObject> _giftItemContainer;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<ToggleGroup> _toggleGroup;
  Ref<Selectable> _sendButton;
  Ref<ISocialGiftChooseViewDelegate> _viewDelegate;
  Subscription _viewEvents;
};

/// Lets the player pick one of the first three gifts, by display order, and send it to one
/// friend through the gifting model, which keeps to what the server still allows.
class SocialGiftChooseViewController final
    : public UI::DialogController,
      public ISocialGiftChooseViewDelegate,
      public ISocialGiftChooseViewDataSource,
      public ISocialGiftChooseItemViewDelegate,
      public UI::IViewControllerCollectionDelegate<SocialGiftChooseItemViewController> {
 public:
  static constexpr char kViewPrefabName[] = "gift_choose_dialog";
  static constexpr char kDialogTitle[] = "Send";
  static constexpr int kMaxGiftViewCount = 3;

  SocialGiftChooseViewController(std::string giftRecipientFbuid,
                                 Ref<IGiftChooseViewControllerListener> listener);

  static void Present(const Ref<SocialGiftChooseViewController>& controller,
                      UI::ViewPresentation type);

  void SendSocialGift() override;
  void CancelSendSocialGift() override;
  void PresentGiftItems(const Ref<SceneObject>& container,
                        const Ref<ToggleGroup>& toggleGroup) override;
  bool IsSendButtonInteractable() const override;
  void GiftItemSelect(bool selected, int index) override;
  void GiftItemLeftOut(int index) override;

  int PoolCount() override;
  Ref<SocialGiftChooseItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(SocialGiftChooseItemViewController& controller, int index) override;

  const std::vector<Ref<Game::Items::ISocialGiftAppItem>>& GiftItems() const {
    return _giftItemList;
  }
  int SelectedIndex() const { return _selectedIndex; }
  const Ref<UI::ViewControllerCollection<SocialGiftChooseItemViewController>>& Choices() const {
    return _giftItemViewControllerCollection;
  }

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
  int FirstAvailableIndex() const;
  void Finish(bool sent);

  /// The gift items, sorted for the dialog. A list of its own, not the item model's, which the
  /// factory hands out read-only: new data empties and refills the model's list, which would move
  /// the choices and the selected index under an open dialog, and the model's order stays the
  /// server's for every other reader. The dialog is the one reader of the sorted order, and keeps
  /// it for its whole life.
  std::vector<Ref<Game::Items::ISocialGiftAppItem>> _giftItemList;
  Ref<UI::ViewControllerCollection<SocialGiftChooseItemViewController>>
      _giftItemViewControllerCollection;
  Ref<SocialGiftChooseView> _socialGiftChooseView;
  Ref<SceneObject> _giftItemViewContainer;
  Ref<ToggleGroup> _toggleGroup;
  int _selectedIndex = -1;
  std::set<int> _leftOut;  // gifts whose template failed, neither shown nor chosen
  std::string _giftRecipientFbuid;
  Ref<Game::Items::ISocialGiftAppItem> _giftItem;
  Ref<IGiftChooseViewControllerListener> _listener;
};

}  // namespace Tarnix::Social
