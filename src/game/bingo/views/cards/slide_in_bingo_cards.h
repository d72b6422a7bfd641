#pragma once

#include <string>
#include <utility>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "assets/surfaces/texture_loader.h"
#include "base/multicast.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/collections/view_controller_collection.h"

namespace Tarnix::Game {
class IRoom;
}

// The card backs that slide into a card slot while the round is being dealt.
namespace Tarnix::Game::Bingo {

class SlideInBingoCardItemViewController;

class ISlideInBingCardsViewDelegate : public virtual Object {
 public:
  virtual void PresentSlideInBingoCards(
      const Ref<SceneObject>& bingoCardItemViewParentContainer) = 0;
};

class ISlideInBingoCardItemViewDelegate : public virtual Object {
 public:
  virtual void OnBingoCardSlideInFinished() = 0;
};

class ISlideInBingoCardItemViewDataSource : public virtual Object {
 public:
  virtual std::string GameCardImage() const = 0;
};

struct SlideInBingoCardItemViewConfig {
  Ref<ISlideInBingoCardItemViewDelegate> viewDelegate;
  Ref<ISlideInBingoCardItemViewDataSource> viewDataSource;
};

/// The stack of one slot.
class SlideInBingoCardsView final : public Behaviour {
 public:
  static void Describe(Fields<SlideInBingoCardsView>&) {}
  void Configure(ISlideInBingCardsViewDelegate& viewDelegate) {
    viewDelegate.PresentSlideInBingoCards(&Owner());
  }
};

/// One card back. Its slide animation ends by calling `OnBingoCardSlideInFinished`. Back in its
/// pool it forgets its card and the picture it was loading for it.
class SlideInBingoCardItemView final : public Behaviour, public Core::IPooledPart {
 public:
  static void Describe(Fields<SlideInBingoCardItemView>& fields);

  void Configure(const SlideInBingoCardItemViewConfig& config);
  void Forget() override;
  void OnBingoCardSlideInFinished();
  void ResetBackground();

 private:
  void OnTextureLoaded(const Ref<Texture>& texture);
  /// The room's or the look's picture, or the template's own where there is none, so that a card
  /// from the pool never shows the look of its last round.
  void ShowPicture(const Ref<Texture>& picture);

  Ref<ISlideInBingoCardItemViewDelegate> _delegate;
  Ref<ISlideInBingoCardItemViewDataSource> _dataSource;
  Vector3 _startingBackgroundPosition{0};
  Ref<MeshRenderer> _background;
  Ref<Core::ICoroutineHelper> _textureLoad;
  Core::TemplateTexture _templatePicture;
};

class SlideInBingoCardsViewController final
    : public UI::IViewControllerCollectionElement,
      public UI::IViewControllerCollectionDelegate<SlideInBingoCardItemViewController>,
      public ISlideInBingCardsViewDelegate,
      public Core::IDisposable {
 public:
  static constexpr char kBingoCardsViewPrefabName[] = "slide_in_bingo_cards_view";
  static constexpr int kBingoCardsViewPoolLimit = 1;
  static constexpr char kBingoCardItemViewPrefabName[] = "slide_in_bingo_card_item_view";
  static constexpr char kCardSwipingSoundName[] = "swipe_card";

  SlideInBingoCardsViewController(Ref<SceneObject> parentContainer, int totalSlideInBingoCards,
                                  Ref<IRoom> room);

  /// Once, when the last card back of the stack is in.
  Multicast<void()> SlideInBingoCardsAnimationDone;

  void Present() override;
  void Refresh() override;
  void Dismiss() override { Dispose(); }
  void Dispose() override;

  int PoolCount() override { return _totalSlideInBingoCards; }
  Ref<SlideInBingoCardItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(SlideInBingoCardItemViewController&, int) override {}

  void PresentSlideInBingoCards(const Ref<SceneObject>& bingoCardItemViewParentContainer) override;
  std::string CardImageName() const;

 private:
  void OnViewLoaded(const Ref<SceneObject>& view);
  /// The backs slide again whenever they are shown again; the stack is in once.
  void OnBingoCardSlideInFinished() {
    if (!std::exchange(_reported, true)) SlideInBingoCardsAnimationDone();
  }

  Ref<SceneObject> _parentContainer;
  Ref<SlideInBingoCardsView> _bingoCardsView;
  Ref<Core::IPrefabLoadRequest> _viewLoadRequest;
  int _totalSlideInBingoCards;
  Ref<IRoom> _room;
  Ref<UI::ViewControllerCollection<SlideInBingoCardItemViewController>>
      _bingoCardItemViewControllerCollection;
  Ref<SceneObject> _bingoCardItemViewParentContainer;
  bool _reported = false;
};

class SlideInBingoCardItemViewController final : public UI::IViewControllerCollectionElement,
                                                 public ISlideInBingoCardItemViewDelegate,
                                                 public ISlideInBingoCardItemViewDataSource {
 public:
  static constexpr int kSlideInBingoCardItemViewPoolLimit = 12;

  SlideInBingoCardItemViewController(Ref<SceneObject> parentContainer, std::string prefabName,
                                     std::string cardImageName, Delegate<void()> onDone);

  void Present() override;
  void Refresh() override;
  void Dismiss() override;
  void OnBingoCardSlideInFinished() override;
  std::string GameCardImage() const override { return _bingoCardImageName; }

 private:
  void OnViewLoaded(const Ref<SceneObject>& view);

  Ref<SceneObject> _parentContainer;
  Ref<SlideInBingoCardItemView> _bingoCardItemView;
  Ref<Core::IPrefabLoadRequest> _viewLoadRequest;
  std::string _bingoCardItemViewPrefabName;
  std::string _bingoCardImageName;
  Delegate<void()> _onBingoCardAnimationDone;
};

}  // namespace Tarnix::Game::Bingo
