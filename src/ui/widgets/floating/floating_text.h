#pragma once

#include <optional>
#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"
#include "ui/views/element_recycler.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class FontController;
class ReusableView;
class TweenController;

class IFloatingTextViewController : public virtual Object {
 public:
  virtual const std::string& Text() const = 0;
  /// The name of the icon's sprite.
  virtual const std::optional<std::string>& Image() const = 0;
  virtual void DismissFloatingText() = 0;
};

/// A short-lived label, perhaps with an icon, that plays its tween once and goes back to the pool.
class FloatingTextView final : public Behaviour,
                               public IConfigurable<Ref<IFloatingTextViewController>>,
                               public IRecyclable {
 public:
  static void Describe(Fields<FloatingTextView>& fields);

  void Configure(const Ref<IFloatingTextViewController>& controller) override;
  void OnReuse() override {}
  void OnStore() override { _controller = nullptr; }

 private:
  Ref<FontController> _floatingText;
  Ref<Image> _floatingCurrencyImage;
  Ref<TweenController> _tweenController;
  Ref<IFloatingTextViewController> _controller;
};

/// Base of the four ways to place a floating text on the main canvas. They differ only in where
/// they put the view, so what they keep alike is kept once here, and as a base's fields these come
/// before each one's own point or target. The screen and the world texts always go beneath the
/// other views, so theirs is set so. `_view` is the view's owner, which is what hides it: its
/// `FloatingTextView` is configured once, when the view comes, and needs no keeping after.
///
///     FloatingTextViewController::Present(New<UISpaceFloatingTextViewController>(
///         "floating_text", button.Position(), "+50", std::nullopt, false));
class FloatingTextViewController : public IFloatingTextViewController {
 public:
  using OptionalImage = std::optional<std::string>;

  static void Present(const Ref<FloatingTextViewController>& controller) { controller->ShowView(); }

  virtual void ShowView() = 0;

  const std::string& Text() const override { return _msg; }
  const OptionalImage& Image() const override { return _image; }
  void DismissFloatingText() override;

 protected:
  FloatingTextViewController(std::string prefabName, std::string msg, OptionalImage image,
                             bool shouldMoveToBottom);

  const std::string& PrefabName() const { return _prefabName; }
  void OnViewCreated(ReusableView& shown);
  /// Runs when the view has been configured, before it shows.
  virtual void Place(SceneObject& view) {}

 private:
  Ref<ReusableView> _view;
  std::string _prefabName;
  std::string _msg;
  OptionalImage _image;
  bool _shouldMoveToBottom;
};

/// At the world position of something on the canvas.
class UISpaceFloatingTextViewController final : public FloatingTextViewController {
 public:
  UISpaceFloatingTextViewController(std::string prefabName, Vector3 rectPoint, std::string msg,
                                    OptionalImage image = {}, bool shouldMoveToBottom = false);
  void ShowView() override;

 private:
  void Place(SceneObject& view) override { view.SetPosition(_rectPoint); }

  Vector3 _rectPoint;
};

/// At a pixel of the screen, beneath the other views.
class ScreenSpaceFloatingTextViewController final : public FloatingTextViewController {
 public:
  ScreenSpaceFloatingTextViewController(std::string prefabName, Vector3 screenPoint,
                                        std::string msg, OptionalImage image = {});
  void ShowView() override;

 private:
  Vector3 _screenPoint;
};

/// Over a point of the main camera's world, beneath the other views.
class WorldSpaceFloatingTextViewController final : public FloatingTextViewController {
 public:
  WorldSpaceFloatingTextViewController(std::string prefabName, Vector3 worldPoint, std::string msg,
                                       OptionalImage image = {});
  void ShowView() override;

 private:
  Vector3 _worldPoint;
};

/// Over an object of the main camera's world, which it follows and disappears with.
class FollowFloatingTextViewController final : public FloatingTextViewController,
                                               public IViewDismissSubscriber {
 public:
  FollowFloatingTextViewController(std::string prefabName, Ref<SceneObject> targetTransform,
                                   std::string msg, OptionalImage image = {},
                                   bool shouldMoveToBottom = false);
  void ShowView() override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  void Place(SceneObject& view) override;

  Ref<SceneObject> _targetTransform;
  Subscription _viewEvents;
};

}  // namespace Tarnix::UI
