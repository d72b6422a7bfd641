#include "engine/ui/layout/layout.h"

#include "base/lists.h"
#include "base/log.h"
#include "base/static.h"
#include "engine/ui/layout/layout_group.h"

namespace Tarnix {
namespace {

/// A layout may resize others, or ask for another turn; what is still marked after this many waits
/// for the next frame.
constexpr int kMostRounds = 12;

struct State {
  std::vector<Ref<SceneObject>> marked;
  const SceneObject* rebuilding = nullptr;
};

Static<State> state;

template <class T>
T* IfEnabled(Component* component) {
  T* wanted = dynamic_cast<T*>(component);
  const auto* behaviour = wanted ? dynamic_cast<Behaviour*>(component) : nullptr;
  return behaviour && !behaviour->IsEnabled() ? nullptr : wanted;
}

template <class T>
bool HasEnabled(const SceneObject& object) {
  return std::ranges::any_of(object.Components(), &IfEnabled<T>);
}

/// Where a pass must start to take the object in; null if nothing lays it out.
SceneObject* LayoutRoot(SceneObject& object) {
  SceneObject* root = &object;
  while (root->Parent() && HasEnabled<LayoutGroup>(*root->Parent())) root = root->Parent();
  return root->IsActiveInHierarchy() && HasEnabled<ILayoutController>(*root) ? root : nullptr;
}

void Mark(SceneObject* root) {
  if (root && !Contains(state->marked, root)) state->marked.push_back(root);
}

void Apply(SceneObject& object, int axis) {
  bool hasGroup = false;
  for (const bool groups : {false, true}) {
    for (size_t i = 0; i < object.Components().size(); ++i) {
      Component* component = object.Components()[i];
      auto* controller = IfEnabled<ILayoutController>(component);
      if (!controller || Is<LayoutGroup>(component) != groups) continue;
      Log::Guard(component->Type().name, [&] { controller->ApplyLayout(axis); });
      hasGroup |= groups;
    }
  }
  // Without a group, the children are roots of their own, and are marked if this resized them.
  for (int i = 0; hasGroup && i < object.ChildCount(); ++i) {
    if (object.Child(i).IsActiveSelf()) Apply(object.Child(i), axis);
  }
}

int DepthOf(const Ref<SceneObject>& object) {
  int depth = 0;
  for (const SceneObject* each = object.Get(); each; each = each->Parent()) ++depth;
  return depth;
}

/// The best offer so far for one of the three sizes.
struct Offer {
  void Consider(float offered, int offeredPriority) {
    if (offered < 0 || offeredPriority < priority) return;
    value = offeredPriority > priority ? offered : std::max(value, offered);
    priority = offeredPriority;
  }

  float value = 0;
  int priority = INT32_MIN;
};

}  // namespace

void Layout::MarkDirty(SceneObject& object) {
  Mark(LayoutRoot(object));
}

void Layout::MarkResized(SceneObject& object) {
  SceneObject* root = LayoutRoot(object);
  if (root != state->rebuilding) Mark(root);
}

void Layout::Rebuild(SceneObject& object) {
  const SceneObject* outer = std::exchange(state->rebuilding, &object);
  Apply(object, kHorizontal);
  Apply(object, kVertical);
  state->rebuilding = outer;
}

void Layout::Settle() {
  if (IsRebuilding()) return;
  for (int round = 0; round < kMostRounds && !state->marked.empty(); ++round) {
    std::vector<Ref<SceneObject>> roots = std::exchange(state->marked, {});
    StableSortBy(roots, &DepthOf);
    for (const Ref<SceneObject>& root : roots) {
      // It may have been moved under a group since it was marked.
      if (SceneObject* start = root ? LayoutRoot(*root) : nullptr) Rebuild(*start);
    }
  }
}

bool Layout::IsRebuilding() {
  return state->rebuilding != nullptr;
}

LayoutSize Layout::Measure(const SceneObject& object, int axis) {
  Offer min, preferred, flexible;
  for (Component* component : object.Components()) {
    auto* element = IfEnabled<ILayoutElement>(component);
    if (!element) continue;
    const LayoutSize size = element->Measure(axis);
    const int priority = element->LayoutPriority();
    min.Consider(size.min, priority);
    preferred.Consider(size.preferred, priority);
    flexible.Consider(size.flexible, priority);
  }
  return {min.value, std::max(min.value, preferred.value), flexible.value};
}

}  // namespace Tarnix
