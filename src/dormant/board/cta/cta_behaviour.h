#pragma once

#include <string>

#include "assets/forward.h"
#include "base/object.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"

namespace Tarnix::Core {
class TappableObject;
class DragForwardingObject;
}  // namespace Tarnix::Core

namespace Tarnix::CellBoard {

/// Which bubble template shows for which state name. Nothing registers it in this game, so it maps
/// nothing until a board host does.
class CTAInfo final : public Core::GameContextModel<CTAInfoMessage, CTAInfo> {
 public:
  /// None when the state has no bubble.
  std::optional<std::string> PrefabNameForState(const std::string& stateName) const;
};

/// A bubble over a cell that draws the player to what the cell offers, chosen by a state name. All
/// bubbles live on the camera layer "CTAs", which can be hidden as a whole.
class CTABehaviour : public Behaviour {
 public:
  static constexpr char kCTALayerName[] = "CTAs";
  static constexpr char kCTAContainerName[] = "CTAContainer";
  static constexpr int kCTAPoolLimit = 0;

  /// Nested: the bubbles show again once every disable has been matched by an enable. Every scene
  /// load shows them again.
  static void DisableCTAs();
  static void EnableCTAs();
  static bool CTAsDisabled();
  /// How many callers have the bubbles hidden; every scene load sets it back to 0.
  static inline Static<Core::SceneChangeResettableInt> CTADisableCount;

  /// Shows the state's bubble in place of another's; the same state again changes nothing, and an
  /// empty one shows none.
  void ShowCTAForState(const std::string& stateName);
  void HideCTA();
  /// Puts the bubble under the active "CTAContainer" below this object, or under this object.
  void RefreshContainer();

  const std::string& CurrentCTAState() const { return _currentCTAState; }
  /// Empty until the bubble has loaded.
  const Ref<SceneObject>& CTAObject() const { return _ctaObject; }
  SceneObject* CTATransform() const { return _ctaObject.Get(); }

  void OnDestroy() override;

 protected:
  virtual void SetUpCTAGameObject(const Ref<SceneObject>& ctaObject);

 private:
  void ConstructCTA();
  void CancelRequest();
  void ReleaseCTAObject();

  Ref<SceneObject> _ctaObject;
  std::string _currentCTAState;
  std::string _prefabName;
  Ref<Core::IPrefabLoadRequest> _prefabRequest;
};

/// What a tappable bubble calls when it is tapped.
class ICTATap : public virtual Object {
 public:
  virtual void OnCTATap() = 0;
};

/// A bubble that can be tapped: its taps go to a listener object, or to a delegate.
class CTATappableBehaviour : public CTABehaviour {
 public:
  void ShowTappableCTAForState(const std::string& stateName, Ref<ICTATap> tapDelegate);
  void ShowTappableCTAForState(const std::string& stateName, Ref<SceneObject> tapListener);

  /// The size of the box that catches taps when the bubble has none.
  float tapDetectionSize = 0.4f;

 protected:
  void SetUpCTAGameObject(const Ref<SceneObject>& ctaObject) override;

 private:
  /// A bubble that stays for the same state answers whoever asked last.
  void ShowTappable(const std::string& stateName);
  void ConnectTaps(SceneObject& ctaObject);

  Ref<SceneObject> _tapListener;
  Ref<ICTATap> _tapDelegate;
};

/// A bubble that can be tapped, selected and dragged on behalf of this object.
class CTADraggableBehaviour : public CTABehaviour {
 protected:
  void SetUpCTAGameObject(const Ref<SceneObject>& ctaObject) override;

 private:
  Ref<Core::TappableObject> _tappableObject;
  Ref<Core::DragForwardingObject> _dragForwarder;
};

/// Hands a bubble's tap to its delegate.
class CTATapResponder final : public Behaviour {
 public:
  static void Describe(Fields<CTATapResponder>& fields);

  void OnObjectTapEnded();
  bool IsActive() const { return true; }

  Ref<ICTATap> OnTapDelegate;
};

/// Shows a bubble over the animator's object while its state lasts.
class CTAStateMachineBehaviour : public StateBehaviour {
 public:
  static void Describe(Fields<CTAStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  /// Its animator got another graph, or goes: the state is never left, and its bubble goes now.
  void OnDestroy() override;

  /// Empty: the behaviour's own class name.
  std::string ctaStateName;
  bool shouldLookForAnchor = false;
  Vector3 ctaOffset{0};

 private:
  Weak<CTABehaviour> _cta;
};

}  // namespace Tarnix::CellBoard
