#pragma once

#include "ui/presentation/presentation_action.h"

namespace Tarnix::UI {

/// What a presentation knows of the view that it is loading: the views' `ViewLoadRequest` is one.
class IViewLoad : public virtual Object {
 public:
  /// No view and no callback follow. Once the callback has run, it does nothing.
  virtual void Cancel() = 0;
  virtual bool IsLoading() const = 0;
};

/// A controller's handle on one presentation. Once pushed, only the queue keeps the action alive,
/// so a controller can hold its own request without a cycle.
class PresentViewRequest final : public Object {
 public:
  PresentViewRequest(Ref<IPresentationAction> showAction, ViewPresentation type);
  PresentViewRequest(Delegate<void()> showAction, ViewPresentation type);

  /// Once: a request pushed already, or refused, pushes nothing more.
  void Push();
  /// Ends the presentation: the request removes nothing after this, nor after a refused push.
  void Remove();
  /// Abandons a view that is still loading, and removes the action.
  void Cancel();
  bool IsLoading() const;

  /// For the show callback to set.
  const Ref<IViewLoad>& GetViewLoadRequest() const { return _viewLoadRequest; }
  void SetViewLoadRequest(Ref<IViewLoad> request) { _viewLoadRequest = std::move(request); }

 private:
  ViewPresentation _type;
  Weak<IPresentationAction> _showAction;
  Ref<IPresentationAction> _untilPushed;
  Ref<IViewLoad> _viewLoadRequest;
};

}  // namespace Tarnix::UI
