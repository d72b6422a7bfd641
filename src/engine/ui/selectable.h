#pragma once

#include "engine/input/pointer_event.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix {

class Image;
class Sprite;

/// The pictures that a control shows in place of its image's own; any may be empty.
struct SpriteState {
  Ref<Sprite> highlighted;
  Ref<Sprite> pressed;
  Ref<Sprite> disabled;
};

/// Base of the controls. While pressed, it and all below it are drawn a little smaller and darker,
/// and while not interactable, dimmed. That is drawing only: no transform or colour changes, so
/// animations and the area that takes the pointer are undisturbed. `feedback: false` turns it off.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler {
 public:
  static void Describe(Fields<Selectable>& fields);

  /// Its own switch.
  bool IsInteractable() const { return _interactable; }
  void SetInteractable(bool interactable);
  /// Held back from the pointer by someone who gates it from outside, dimmed as if not
  /// interactable, its own switch untouched: a guide shows so a button that it doesn't yet listen
  /// for.
  bool IsHeldBack() const { return _heldBack; }
  void SetHeldBack(bool heldBack);
  /// Whether it would react now: enabled, interactable, not held back and allowed by the groups
  /// above.
  bool AcceptsInput() const;
  bool IsPressed() const { return _held && _pointerInside; }

  /// The authored `image`, or else the one on its object.
  Ref<Image> GetImage() const;
  SpriteState GetSpriteState() const;
  void SetSpriteState(SpriteState state);
  /// Shows the sprite of the present state.
  void RefreshLook();
  /// The UI system's notice that the canvas groups above may have changed: the control shows its
  /// state afresh. Also a named message, "OnCanvasGroupChanged".
  void OnCanvasGroupChanged() { RefreshLook(); }

  /// Makes it the event system's selection.
  void Select();

  // How the canvas draws it at this moment.
  Color DrawnTint() const;
  float DrawnScale() const;

  void OnPointerEnter(PointerEventData& event) override;
  void OnPointerExit(PointerEventData& event) override;
  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnSelect() override {}

  void OnEnable() override { RefreshLook(); }
  void OnDisable() override;
  void OnFieldsChanged() override;

 protected:
  /// `dip` is the share by which it shrinks when pressed.
  explicit Selectable(float dip = 0.06f) : _dip(dip) {}

 private:
  void SetPointerState(bool held, bool inside);
  /// Drawn and acting as interactable.
  bool Lit() const { return _interactable && !_heldBack; }
  void LitChanged(bool wasLit);
  /// 1 while pressed, falling to 0 after the release.
  float PressDepth() const;

  bool _interactable = true;
  bool _heldBack = false;
  bool _feedback = true;
  float _dip;
  Color _pressedTint{0.86f, 0.86f, 0.86f, 1};
  Color _disabledTint{0.58f, 0.56f, 0.62f, 1};
  Ref<Image> _image;
  Ref<Sprite> _highlightedSprite;
  Ref<Sprite> _pressedSprite;
  Ref<Sprite> _disabledSprite;

  bool _held = false;
  bool _pointerInside = false;
  std::optional<float> _releasedAt;  // unscaled time
};

}  // namespace Tarnix
