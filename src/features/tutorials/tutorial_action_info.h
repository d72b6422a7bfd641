#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/pools/game_object_util.h"
#include "base/geometry.h"
#include "base/subscription.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/live_ops/placement.gen.h"
#include "ui/visuals/objects/transform_data.h"

namespace Tarnix {
class TutorialActionMessage;
}  // namespace Tarnix

// The records through which an action reads its parameters from its message and finds its
// targets. A message always carries all six sub-messages, so loading never meets a missing one.
namespace Tarnix::Tutorials {

class ITutorialActionInternal;

class ITutorialActionInfo : public virtual Object {
 public:
  virtual void LoadFromMessage(const TutorialActionMessage& message) = 0;
};

/// Named scene objects. A name is looked up as `FindWithWildcard` does; the lists are made once a
/// run of the action, and forgotten when the action ends.
class TutorialActionGameObjectInfo final : public ITutorialActionInfo {
 public:
  TutorialActionGameObjectInfo() = default;
  /// Forgets its lists whenever `owner` ends.
  TutorialActionGameObjectInfo(const TutorialActionMessage& message,
                               ITutorialActionInternal& owner);

  void LoadFromMessage(const TutorialActionMessage& message) override;

  /// The names that matched, in their order; a name that matches nothing is dropped.
  const std::vector<Ref<SceneObject>>& GetObjectList();
  /// The same looked up now, filling no list: for a look before the action starts, whose lists
  /// must be made when it does.
  std::vector<Ref<SceneObject>> FindObjectsNow() const;
  /// Of the listed objects that still exist.
  std::vector<Ref<SceneObject>> GetTransformList();
  /// One cache for every kind: once filled, it answers any kind until cleared.
  template <class T>
  std::vector<Ref<T>> GetComponentList() {
    if (!_cachedComponents) {
      std::vector<Ref<Object>> found;
      for (const Ref<SceneObject>& object : GetObjectList()) {
        if (!object) continue;
        if (const Ref<T> component = object->GetComponent<T>()) found.push_back(component);
      }
      _cachedComponents = std::move(found);
    }
    std::vector<Ref<T>> components;
    for (const Ref<Object>& each : *_cachedComponents) {
      if (const Ref<T> component = As<T>(each)) components.push_back(component);
    }
    return components;
  }
  void ClearCache();

 private:
  std::optional<std::vector<Ref<SceneObject>>> _cachedObjects;
  std::optional<std::vector<Ref<SceneObject>>> _cachedTransforms;
  std::optional<std::vector<Ref<Object>>> _cachedComponents;
  /// The action it belongs to, held back weakly, as the action holds it.
  Weak<ITutorialActionInternal> _notifier;

 public:
  std::vector<std::string> layerNames;
  std::vector<std::string> objectNames;

 private:
  Subscription _ownerEnded;
};

/// A cell of the room-building board, by id, else by item, else by category.
class TutorialActionCellInfo final : public ITutorialActionInfo {
 public:
  /// Where arrows and zooms aim at a cell: its item's pivot, which for a cell of several slots
  /// lies in its middle rather than at its corner.
  struct CellPivot {
    Ref<SceneObject> transform;
    Vector3 worldPosition{0};
  };

  TutorialActionCellInfo() = default;
  explicit TutorialActionCellInfo(const TutorialActionMessage& message) {
    LoadFromMessage(message);
  }

  void LoadFromMessage(const TutorialActionMessage& message) override;

  /// Finds the object of the cell that an info names. The room-building board installs it; until
  /// then no cell is found.
  static Delegate<Ref<SceneObject>(const TutorialActionCellInfo&)>& CellFinderHook();
  /// The pivot of a cell's object that `CellFinderHook` found; installed with it.
  static Delegate<CellPivot(const SceneObject&)>& CellPivotHook();

  /// The cell's object, kept while it exists; none while no board does.
  Ref<SceneObject> GetCell();
  /// The cell's pivot, asked afresh since the cell may have moved; the cell's own object and
  /// place without a pivot hook. None when the cell isn't found.
  std::optional<CellPivot> GetCellPivot();
  uint64_t CellId() const { return _cellId; }
  int Category() const { return _category; }
  int Subcategory() const { return _subcategory; }
  int ItemId() const { return _itemId; }
  std::string ToString() const override;

 private:
  uint64_t _cellId = 0;
  int _category = 0;
  int _subcategory = 0;
  int _itemId = 0;
  Ref<SceneObject> _cachedCell;
};

/// A placement. Absent values are 0: an absent scale is (0, 0, 0).
class TutorialActionPositionInfo final : public ITutorialActionInfo {
 public:
  TutorialActionPositionInfo() = default;
  explicit TutorialActionPositionInfo(const TutorialActionMessage& message) {
    LoadFromMessage(message);
  }

  void LoadFromMessage(const TutorialActionMessage& message) override;
  UI::TransformData MakeTransformData() const;

  Vector3 Position{0};
  /// Euler angles in degrees.
  Vector3 Rotation{0};
  Vector3 Scale{0};
  Core::Direction Direction = Core::Direction::Down;
  Core::Anchor Anchor = Core::Anchor::Center;
  float Distance = 0;
};

class TutorialActionStateInfo final : public ITutorialActionInfo {
 public:
  TutorialActionStateInfo() = default;
  explicit TutorialActionStateInfo(const TutorialActionMessage& message) {
    LoadFromMessage(message);
  }

  void LoadFromMessage(const TutorialActionMessage& message) override;

  std::string StateName;
  std::string AnimatorParameter;
  std::string ParameterValue;
};

class TutorialActionCraftInfo final : public ITutorialActionInfo {
 public:
  TutorialActionCraftInfo() = default;
  explicit TutorialActionCraftInfo(const TutorialActionMessage& message) {
    LoadFromMessage(message);
  }

  void LoadFromMessage(const TutorialActionMessage& message) override;
  std::string ToString() const override;

  int CraftId = 0;
  int ItemId = 0;
  int Quantity = 0;
  bool Fertilize = false;
};

/// What a dialog action tells its dismissal rule.
class ITutorialActionDialogDataSource : public virtual Object {
 public:
  virtual bool IsViewShown() const = 0;
  virtual bool IsViewDismissed() const = 0;
};

/// When a dialog action lets its step go: at once, when the player dismisses the dialog, or
/// `dismissAfterMs` after the dialog appeared, in real time (which runs on while the game's own is
/// scaled or paused, and which the tests step with the frames).
class TutorialActionDialogInfo final : public ITutorialActionInfo {
 public:
  TutorialActionDialogInfo() = default;
  explicit TutorialActionDialogInfo(ITutorialActionDialogDataSource& datasource)
      : _datasource(&datasource) {}
  TutorialActionDialogInfo(const TutorialActionMessage& message,
                           ITutorialActionDialogDataSource& datasource)
      : _datasource(&datasource) {
    LoadFromMessage(message);
  }

  void LoadFromMessage(const TutorialActionMessage& message) override;
  /// The dialog has appeared. Each run of the action counts from its own appearance.
  void StartAutoAdvanceTimer();
  /// Forgets the last run's clock.
  void ResetAutoAdvanceTimer();
  bool IsExitConditionMet() const;

  bool RequireDismiss() const { return _requireDismiss; }
  int DismissAfterMs() const { return _dismissAfterMs; }

 private:
  Weak<ITutorialActionDialogDataSource> _datasource;
  bool _requireDismiss = false;
  int _dismissAfterMs = 0;
  std::optional<double> _stopwatch;  // the real time at which it was started, once it is
};

/// Finds "A", "Parent/Child" or "A*B*C": the first piece is an active scene object by name or
/// path, each piece after a "*" the first descendant of that name below the last one found, active
/// or not, depth first with each child before its own children. Empty when any piece matches
/// nothing.
using Core::GameObjectUtil::FindWithWildcard;

}  // namespace Tarnix::Tutorials
