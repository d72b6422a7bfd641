#pragma once

#include <string_view>

#include "engine/input/pointer_event.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace Tarnix::Core {

class GameObjectSelectionTouchValidator;

/// Follows a drag across the ground, keeping its height. It sends "OnDragStarted", "OnDragUpdated"
/// and "OnDragEnded" to its listener, or to its own object.
class DraggableObject : public Behaviour,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
 public:
  static void Describe(Fields<DraggableObject>& fields);

  void OnBeginDrag(PointerEventData&) override { HandleDragStarted(); }
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData&) override { HandleDragEnded(); }

  // The operations of its own in their slot order, waking before dragging.
 protected:
  virtual void HandleAwake() {}

 public:
  virtual void DragObject(const Camera& eventCamera, Vector2 pointerPosition);
  void OnWake() override { HandleAwake(); }

  Ref<SceneObject> listener;

 protected:
  virtual void HandleDragStarted() { Send("OnDragStarted"); }
  virtual void HandleDragUpdated() { Send("OnDragUpdated"); }
  virtual void HandleDragEnded() { Send("OnDragEnded"); }

  SceneObject& Receiver() const { return listener ? *listener : Owner(); }

 private:
  void Send(std::string_view message) { Receiver().SendMessage(message, Ref<Object>(this)); }
};

/// Moves its listener instead of itself.
class DragForwardingObject : public DraggableObject {
 public:
  void DragObject(const Camera& eventCamera, Vector2 pointerPosition) override;
};

/// Slides over the colliders of some layers, and reports every step twice. While it is enabled,
/// touches that begin on it don't move the camera.
class DraggableObjectAlongPlane : public DraggableObject {
 public:
  static void Describe(Fields<DraggableObjectAlongPlane>& fields);

  void DragObject(const Camera& eventCamera, Vector2 pointerPosition) override;
  void OnEnable() override;
  void OnDisable() override;

  LayerMask dragAlongLayerMask;
  float raycastDistance = 100;

 protected:
  void HandleAwake() override;

 private:
  Ref<GameObjectSelectionTouchValidator> _editModeValidator;  // shared by all of these
};

}  // namespace Tarnix::Core
