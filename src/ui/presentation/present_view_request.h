#pragma once

#include "ui/presentation/presentation_action.h"

namespace Tarnix::UI {

class ViewLoadRequest;

/// A controller's handle on one presentation. Once pushed, only the queue keeps the action alive,
/// so a controller can hold its own request without a cycle.
class PresentViewRequest final : public Object {
 public:
  PresentViewRequest(Ref<IPresentationAction> showAction, ViewPresentation type);
  PresentViewRequest(Delegate<void()> showAction, ViewPresentation type);

  void Push();
  void Remove();
  /// Abandons a view that is still loading, and removes the action.
  void Cancel();
  bool IsLoading() const;

  /// For the show callback to set.
  const Ref<ViewLoadRequest>& GetViewLoadRequest() const { return _viewLoadRequest; }
  void SetViewLoadRequest(Ref<ViewLoadRequest> request) { _viewLoadRequest = std::move(request); }

 private:
  ViewPresentation _type;
  Weak<IPresentationAction> _showAction;
  Ref<IPresentationAction> _untilPushed;
  Ref<ViewLoadRequest> _viewLoadRequest;
};

}  // namespace Tarnix::UI
