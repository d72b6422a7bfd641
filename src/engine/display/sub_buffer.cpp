#include "engine/display/sub_buffer.h"

#include <SDL.h>

#include <string_view>

namespace Tarnix {
namespace {

// The few entry points of the X11 OpenGL binding that this needs, looked up by name: the
// binding's display and drawable handles are passed through as they come.
using CurrentContext = void* (*)();
using QueryContext = int (*)(void* display, void* context, int attribute, int* value);
using QueryExtensions = const char* (*)(void* display, int screen);

constexpr int kContextScreen = 0x800C;  // the attribute that names a context's screen
constexpr std::string_view kExtension = "GLX_MESA_copy_sub_buffer";

template <class F>
F Look(const char* name) {
  return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

bool Names(std::string_view list, std::string_view name) {
  for (size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<SubBufferCopy> SubBufferCopy::Find(void* context) {
  // Only SDL's X11 driver may hand out a context of that binding; on it SDL can also choose
  // EGL, whose lookup would answer these names with stubs that do nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!context || !driver || std::string_view(driver) != "x11" ||
      SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
    return nullptr;
  }
  const auto currentContext = Look<CurrentContext>("glXGetCurrentContext");
  const auto display = Look<CurrentDisplay>("glXGetCurrentDisplay");
  const auto drawable = Look<CurrentDrawable>("glXGetCurrentDrawable");
  const auto queryContext = Look<QueryContext>("glXQueryContext");
  const auto queryExtensions = Look<QueryExtensions>("glXQueryExtensionsString");
  if (!currentContext || !display || !drawable || !queryContext || !queryExtensions) return nullptr;
  // SDL's context of this binding is the binding's own handle.
  if (currentContext() != context || !display() || !drawable()) return nullptr;

  int screen = 0;
  if (queryContext(display(), context, kContextScreen, &screen) != 0) return nullptr;
  const char* extensions = queryExtensions(display(), screen);
  if (!extensions || !Names(extensions, kExtension)) return nullptr;
  // Looked up only once the extension is known: the binding answers every name.
  const auto copy = Look<CopySubBuffer>("glXCopySubBufferMESA");
  if (!copy) return nullptr;
  return std::unique_ptr<SubBufferCopy>(new SubBufferCopy(display, drawable, copy));
}

bool SubBufferCopy::Show(std::span<const DrawList::PixelBox> boxes) {
  void* display = _display();
  const unsigned long drawable = _drawable();
  if (!display || !drawable) return false;
  for (const DrawList::PixelBox& box : boxes) {
    if (box.Empty()) continue;
    _copy(display, drawable, box.left, box.bottom, box.right - box.left, box.top - box.bottom);
  }
  return true;
}

}  // namespace Tarnix
