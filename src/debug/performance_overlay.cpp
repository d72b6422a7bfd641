#include "debug/performance_overlay.h"

#include <unistd.h>

#include <fstream>

#include "assets/loaders/resources_loader.h"
#include "base/format.h"
#include "base/numbers.h"
#include "client/context/user_info.h"
#include "core/scene/game_object_extensions.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "engine/content/resources.h"
#include "engine/runtime/time.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix::Core {

namespace {

int ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // The kernel's figure, whatever it is, stays within an int's range.
  return TruncateToInt(resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024));
}

}  // namespace

void PerformanceOverlay::Describe(Fields<PerformanceOverlay>& fields) {
  fields.Required("label", &PerformanceOverlay::_label);
}
REGISTER_TYPE(PerformanceOverlay);

void PerformanceOverlay::SetAlignment(Alignment alignment) {
  const Ref<SceneObject> figures = _label ? Ref<SceneObject>(_label->Owner().Parent()) : nullptr;
  const Ref<RectTransform> rect = figures ? figures->GetRectTransform() : nullptr;
  if (!rect) return;
  const Vector2 corner{
      alignment == Alignment::TopRight || alignment == Alignment::BottomRight ? 1.f : 0.f,
      alignment == Alignment::TopLeft || alignment == Alignment::TopRight ? 1.f : 0.f};
  rect->SetAnchors(corner, corner);
  rect->SetPivot(corner);
}

void PerformanceOverlay::SetStyle(Style style) {
  if (_label)
    _label->SetColor(style == Style::Light ? Color(1, 0.97f, 0.9f) : Color(0.17f, 0.1f, 0.29f));
}

void PerformanceOverlay::OnFrame() {
  const float delta = Time::UnscaledDelta();
  _elapsed += delta;
  _slowest = std::max(_slowest, delta);
  ++_frames;
  if (_elapsed < 0.5f) return;
  const float fps = static_cast<float>(_frames) / _elapsed;
  const float milliseconds = 1000 * _elapsed / static_cast<float>(_frames);
  _text = _mode == Mode::FrameRateOnly ? Format("{0} FPS", ToText(fps, "f0"))
                                       : Format("{0} FPS  {1} ms  slowest {2} ms  {3} MB",
                                                ToText(fps, "f0"), ToText(milliseconds, "f1"),
                                                ToText(1000 * _slowest, "f0"), ResidentMegabytes());
  if (_label) _label->SetText(_text);
  _elapsed = 0;
  _frames = 0;
  _slowest = 0;
}

// A build may choose the overlay's look by defining any of ALIGNMENT, MODE and STYLE as the name
// of a value (-DMODE=FrameRateOnly); what it leaves out stays as the overlay's own. The game's
// build defines none of them.
namespace PerformanceOverlayDefaults {
std::optional<PerformanceOverlay::Alignment> GetAlignment() {
#ifdef ALIGNMENT
  return PerformanceOverlay::Alignment::ALIGNMENT;
#else
  return std::nullopt;
#endif
}
std::optional<PerformanceOverlay::Mode> GetMode() {
#ifdef MODE
  return PerformanceOverlay::Mode::MODE;
#else
  return std::nullopt;
#endif
}
std::optional<PerformanceOverlay::Style> GetStyle() {
#ifdef STYLE
  return PerformanceOverlay::Style::STYLE;
#else
  return std::nullopt;
#endif
}
}  // namespace PerformanceOverlayDefaults

void PerformanceOverlayLoader::Initialize() {
  const Ref<PerformanceOverlayLoader> loader = Instance();
  if (DebugTools::IsDebugBuild()) {
    loader->_shouldActivate = true;
    return loader->LoadOverlay();
  }
  // Shared initialisation may finish on the built-in record of a first start, before the login
  // says who the player is: the server's record decides, and decides again when it changes.
  loader->_userKnown =
      DebugTools::WhenTheUserIsKnown(Bind(loader.Get(), &PerformanceOverlayLoader::FollowTheUser));
}

void PerformanceOverlayLoader::FollowTheUser() {
  _shouldActivate = UserInfo::Instance()->IsTestingUser();
  if (_shouldActivate && !_overlay) return LoadOverlay();
  if (!_shouldActivate && _overlay) {
    Destroy(_overlay->Owner());
    _overlay = nullptr;
  }
}

void PerformanceOverlayLoader::LoadOverlay() {
  const Ref<SceneObject> overlayTemplate =
      Resources::Load<SceneObject>(PerformanceOverlay::kTemplateName);
  if (!overlayTemplate) return;
  const Ref<SceneObject> instance = GameObjectExtensions::FindOrInstantiate(*overlayTemplate);
  if (!instance) return;
  _overlay = instance->GetComponentInChildren<PerformanceOverlay>(Inactive::Include);
  if (!_overlay) {
    // A copy of a template saved without its figures would stand over everything with nothing
    // in it. An object that the scene itself holds under the template's name is the scene's.
    if (instance->Name() != overlayTemplate->Name()) Destroy(*instance);
    return;
  }
  _overlay->Owner().SetParent(&Owner());
  if (const auto alignment = PerformanceOverlayDefaults::GetAlignment())
    _overlay->SetAlignment(*alignment);
  if (const auto style = PerformanceOverlayDefaults::GetStyle()) _overlay->SetStyle(*style);
  if (const auto mode = PerformanceOverlayDefaults::GetMode()) _overlay->SetMode(*mode);
}

}  // namespace Tarnix::Core
