#include "features/ads/notices/notice_view_controller.h"

#include "base/ordered_map.h"
#include "base/static.h"
#include "ui/presentation/view_type_priority.h"

namespace Tarnix::DisplayNotice::NoticeViewControllers {
namespace {

Static<OrderedMap<std::string, Maker>> makers;

// Every notice goes before the other dialogs that wait, whatever else its controller is.
const Tarnix::UI::ViewTypePriority::SharedEntry<INoticeViewController> kNoticePriority{0};

}  // namespace

void Register(std::string name, Maker maker) {
  (*makers)[std::move(name)] = std::move(maker);
}

Ref<INoticeViewController> Make(std::string_view name) {
  const auto* maker = makers->Find(std::string(name));
  return maker && *maker ? (*maker)() : nullptr;
}

}  // namespace Tarnix::DisplayNotice::NoticeViewControllers
