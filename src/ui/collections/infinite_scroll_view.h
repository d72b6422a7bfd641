#pragma once

#include <exception>
#include <utility>

#include "base/log.h"
#include "base/multicast.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Game {

// What a carousel tells its owner. Indices are entry indices, which wrap round the entry count.
namespace InfiniteScrollViewEvents {
using ScrollDeltaChange = Multicast<void(float delta)>;
using ScrollVisibleRange = Multicast<void(int start, int end)>;
using ScrollElementChange = Multicast<void(int index, const Ref<SceneObject>& element)>;

/// Tells a carousel's listeners of a move. One that throws is logged and the others still hear:
/// the carousel's own step goes on, so that a listener that fails on what it is shown fails once,
/// not in every frame of a move that could then never end.
template <class Event, class... Args>
void Tell(const Event& event, Args&&... args) {
  event.RaiseEach(
      [](const std::exception& error) { Log::Exception(error, "a carousel's listener"); },
      std::forward<Args>(args)...);
}
}  // namespace InfiniteScrollViewEvents

/// How a carousel is moving.
enum class ScrollState { Idle = 0, Paging = 1, Swiping = 2, Snapping = 3 };
/// Which part of a swipe moves it.
enum class SwipeDirection { Horizontal = 0, Vertical = 1 };

/// A carousel without end: a fixed set of scene elements that carry entry indices, re-dressed by
/// the owner whenever an element takes a new index.
class IInfiniteScrollView : public virtual Object {
 public:
  /// The curve offset applied in one step.
  virtual InfiniteScrollViewEvents::ScrollDeltaChange& OnScrollDeltaChanged() = 0;
  /// The first and last entry index in view.
  virtual InfiniteScrollViewEvents::ScrollVisibleRange& OnElementRangeChanged() = 0;
  virtual InfiniteScrollViewEvents::ScrollElementChange& OnElementInstantiated() = 0;
  virtual InfiniteScrollViewEvents::ScrollElementChange& OnElementShown() = 0;
  virtual InfiniteScrollViewEvents::ScrollElementChange& OnElementHidden() = 0;
  virtual InfiniteScrollViewEvents::ScrollElementChange& OnElementCentered() = 0;
  virtual void Configure(int totalElements, int startingElementIndex) = 0;
  virtual void PrevPage() = 0;
  virtual void NextPage() = 0;
};

/// The six event accessors of a carousel, written once over the carousel's own fields. Each
/// carousel class keeps its six events as members of its own, made empty with it, rather than in
/// a base they would share: the curve and the ring are kinds apart that happen to tell the same
/// things, so a carousel names the fields and this only hands them out. A carousel derives from
/// this with its own type and befriends it.
template <class Carousel>
class InfiniteScrollViewEventsOf : public IInfiniteScrollView {
 public:
  InfiniteScrollViewEvents::ScrollDeltaChange& OnScrollDeltaChanged() override {
    return Self().onScrollDeltaChanged;
  }
  InfiniteScrollViewEvents::ScrollVisibleRange& OnElementRangeChanged() override {
    return Self().onElementRangeChanged;
  }
  InfiniteScrollViewEvents::ScrollElementChange& OnElementInstantiated() override {
    return Self().onElementInstantiated;
  }
  InfiniteScrollViewEvents::ScrollElementChange& OnElementShown() override {
    return Self().onElementShown;
  }
  InfiniteScrollViewEvents::ScrollElementChange& OnElementHidden() override {
    return Self().onElementHidden;
  }
  InfiniteScrollViewEvents::ScrollElementChange& OnElementCentered() override {
    return Self().onElementCentered;
  }

 private:
  Carousel& Self() { return static_cast<Carousel&>(*this); }
};

}  // namespace Tarnix::Game
