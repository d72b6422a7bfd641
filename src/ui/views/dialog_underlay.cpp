#include "ui/views/dialog_underlay.h"

#include "core/scene/game_object_extensions.h"
#include "engine/ui/canvas.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::UI {

namespace {

constexpr int kUnderlaySortingOrder = -10000;

bool IsLeaving(const Ref<IDialog>& dialog) {
  const ViewState state = dialog->DialogViewState();
  return state >= ViewState::ViewStateHiding && state <= ViewState::ViewStateDismissed;
}

/// Several requests may have raced for the first underlay.
void UpdateFirstAndDestroyTheRest(const Ref<ViewManager>& manager) {
  const auto underlays =
      manager->Owner().GetComponentsInChildren<DialogUnderlay>(Inactive::Include);
  for (size_t i = 1; i < underlays.size(); ++i) Destroy(underlays[i]->Owner());
  underlays.front()->UpdateUnderlay(manager);
}

}  // namespace

REGISTER_TYPE(DialogUnderlay);

void DialogUnderlay::Describe(Fields<DialogUnderlay>& fields) {
  fields.Optional("shouldUnderlayBottomDialog", &DialogUnderlay::_shouldUnderlayBottomDialog);
  fields.Optional("shouldAdjustCanvasLayer", &DialogUnderlay::_shouldAdjustCanvasLayer);
}

void DialogUnderlay::OnWake() {
  _dialogUnderlayCount = _shouldUnderlayBottomDialog ? 1 : 2;
}

void DialogUnderlay::UpdateUnderlay(const Ref<ViewManager>& parentViewManager, bool) {
  if (!parentViewManager) return;
  if (auto underlay =
          parentViewManager->GetComponentInChildren<DialogUnderlay>(Inactive::Include)) {
    return underlay->UpdateUnderlay(parentViewManager);
  }
  ViewManagerExtensions::Create<DialogUnderlay>(parentViewManager, kUnderlayName,
                                                Bind(parentViewManager, [parentViewManager](auto&) {
                                                  UpdateFirstAndDestroyTheRest(parentViewManager);
                                                }));
}

void DialogUnderlay::UpdateUnderlay(const Ref<ViewManager>& parentViewManager) {
  auto dialogs = parentViewManager->GetViewComponentsList<IDialog>();
  std::erase_if(dialogs, IsLeaving);
  UpdateInHierarchy(std::ssize(dialogs) < _dialogUnderlayCount ? nullptr : dialogs.back());
}

void DialogUnderlay::UpdateInHierarchy(const Ref<IDialog>& newTopDialog) {
  using Core::ComponentExtensions::GetOrAddComponent;

  // Through its own helper, which its template gives it (added should one lack it), and through
  // the manager that holds it rather than the main one: the underlay of another manager's dialogs
  // lies under that manager, where the main one could neither move nor attach it.
  const auto helper = GetOrAddComponent<ViewShowHideHelper>(*this);
  const Ref<Component> top = As<Component>(newTopDialog);
  if (!top) {
    // Each hide needs a show to undo it, so one that is hidden is left alone.
    const bool isShown =
        Owner().IsActiveSelf() && !helper->HasStateCompleted(ViewState::ViewStateIdle);
    if (isShown) helper->DoHideView();
    return;
  }

  helper->ParentViewManager()->MoveBelowView(&Owner(), &top->Owner());
  helper->DoShowView();

  const Ref<Canvas> topCanvas = top->GetComponent<Canvas>();
  if (!_shouldAdjustCanvasLayer || !topCanvas) return;
  if (!_canvas) _canvas = GetOrAddComponent<Canvas>(*this);
  _canvas->SetSortingOrder(kUnderlaySortingOrder);
  _canvas->SetSortingLayer(topCanvas->SortingLayer());
}

}  // namespace Tarnix::UI
