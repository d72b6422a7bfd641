#pragma once

#include "assets/forward.h"
#include "base/delegate.h"
#include "core/forward.h"
#include "ui/presentation/present_view_request.h"

namespace Tarnix::UI {

/// The wait between a view's instantiation and its creation callback.
class DelayCallbackRequest final : public Object {
 public:
  void Cancel();
  bool IsLoading() const;

  Ref<Core::CoroutineHelper> DelayCallback;
  /// Undoes the instantiation, if the wait is cancelled. None at first: an empty delegate's call
  /// does nothing, so no shared one that does nothing is needed to make a cancel safe.
  Delegate<void()> OnCancelCallback;
};

/// The handle of one view's creation.
class ViewLoadRequest final : public IViewLoad {
 public:
  ViewLoadRequest();

  /// No view and no callback follow. Once the callback has run, it does nothing.
  void Cancel() override;
  bool IsLoading() const override;

  Ref<Core::IPrefabLoadRequest> PrefabLoadRequest;
  Ref<DelayCallbackRequest> ViewManagementRequest;
};

}  // namespace Tarnix::UI
