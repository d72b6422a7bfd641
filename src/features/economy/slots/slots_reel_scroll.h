#pragma once

#include <map>

#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/economy/slots/slots_manager.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game {
class IInfiniteScrollView;
}  // namespace Tarnix::Game

namespace Tarnix::Game::Slots {

class ISlotsReelDataSource : public virtual Object {
 public:
  virtual const SymbolList& GetSymbolsForReel(int reelIndex) const = 0;
};

struct SlotsReelConfig {
  int reelId = 0;
  Ref<ISlotsReelDataSource> dataSource;
};

/// One reel: an endless strip of its symbol list, of which only a few elements exist. Each element
/// is dressed with the symbol of the index that it carries as the strip turns.
class SlotsReelScroll final : public Behaviour,
                              public UI::IConfigurable<SlotsReelConfig>,
                              public Core::IDisposable {
 public:
  static void Describe(Fields<SlotsReelScroll>& fields);

  void Configure(const SlotsReelConfig& config) override;
  void Dispose() override;

  const Ref<UI::TweenReelScroll>& TweenReel() const { return _tweenReel; }
  int SymbolCount() const;
  /// The element that shows entry `index` of the list now, or none.
  Ref<SceneObject> GetElement(int index) const;

  void OnDestroy() override { Dispose(); }

 private:
  Ref<IInfiniteScrollView> ScrollView() const;
  void HandleElementShown(int index, const Ref<SceneObject>& element);
  void HandleElementHidden(int index, const Ref<SceneObject>& element);

  Ref<UI::TweenReelScroll> _tweenReel;
  int _reelId = 0;
  Ref<ISlotsReelDataSource> _dataSource;
  /// The image of each shown element, with the element itself beside it: `GetElement` answers
  /// with the element, and its image may lie anywhere below it.
  struct ShownElement {
    Ref<SceneObject> element;
    Ref<Image> image;  // the first under the element
  };
  std::map<int, ShownElement> _shownElements;
  Subscriptions _scrollEvents;
};

}  // namespace Tarnix::Game::Slots
