#include "features/ads/notices/notice_view_controller.h"

#include "base/ordered_map.h"
#include "base/static.h"

namespace Tarnix::Game::DisplayNotice::NoticeViewControllers {
namespace {

Static<OrderedMap<std::string, Maker>> makers;

}  // namespace

void Register(std::string name, Maker maker) {
  (*makers)[std::move(name)] = std::move(maker);
}

Ref<INoticeViewController> Make(std::string_view name) {
  const auto* maker = makers->Find(std::string(name));
  return maker && *maker ? (*maker)() : nullptr;
}

}  // namespace Tarnix::Game::DisplayNotice::NoticeViewControllers
