#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "protocol/messages/live_ops/notice_message.h"
#include "ui/presentation/presentation_action.h"

// Each kind of server notice has a dialog of its own, which the notice manager makes by the name
// that the notice gives and queues ahead of the other dialogs that wait.
namespace Tarnix::DisplayNotice {

/// The dialog of one kind of server notice.
class INoticeViewController : public virtual Object {
 public:
  virtual void Present(Tarnix::UI::ViewPresentation type) = 0;
  /// A notice of another kind is not kept.
  virtual void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) = 0;
};

/// The controllers by the name that a notice gives (`ControllerNamespaceAndClassName`).
namespace NoticeViewControllers {

using Maker = std::function<Ref<INoticeViewController>()>;

void Register(std::string name, Maker maker);
/// Empty for a name that nothing registered.
Ref<INoticeViewController> Make(std::string_view name);

}  // namespace NoticeViewControllers
}  // namespace Tarnix::DisplayNotice
