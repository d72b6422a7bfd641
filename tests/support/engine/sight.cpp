/*
 * Works out from the scene's state, not from pixels, which objects show on the screen and where.
 * Constructing a `Sight` brings the canvases up to date, then goes through their items and the
 * renderers; whatever passes the tests for layer, alpha and clipping ends in `Note`, which fills a
 * map of screen boxes and one of texts without tags. The const queries answer from these maps, so
 * they tell of the moment of construction, though they walk the live tree to give tree order.
 * `Named` and `OwnArea` need no look and ignore whether anything is seen.
 */
#include "tests/support/engine/sight.h"

#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/screen.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "engine/text/text_block.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_conversions.h"
#include "engine/ui/selectable.h"

namespace Tarnix::Testing {
namespace {

// Compared with the item's alpha times the graphic's own: 0.1 of 0.1 gives 0.01 and counts as not
// drawn, 0.5 of 0.1 gives 0.05 and is seen.
constexpr float kFaintestAlpha = 0.02f;

// The result also covers the gap between the two, and an empty box still pulls it towards its
// position, so callers must not start from a default one.
Rect Union(const Rect& a, const Rect& b) {
  return Rect::FromMinMax(glm::min(a.Min(), b.Min()), glm::max(a.Max(), b.Max()));
}

Rect OnScreen(const Bounds& world, const Camera* camera) {
  std::optional<Rect> area;
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of `corner` choose the low or high side on x, y and z: 5 is binary 101 and
    // gives (1, 0, 1).
    const Vector3 share(corner & 1, corner >> 1 & 1, corner >> 2);
    const Vector2 point = WorldToScreenPoint(camera, world.Min() + world.size * share);
    const Rect dot{point.x, point.y, 0, 0};
    // The first point starts the box; starting from zeros would stretch it to the screen's corner.
    area = Union(area.value_or(dot), dot);
  }
  return *area;
}

Rect OnScreen(const RectTransform& rect, const Camera* camera) {
  // A flat box in the object's own coordinates. Its centre comes from the rectangle, since the
  // pivot need not be in the middle.
  const Bounds local{{rect.GetRect().Center(), 0}, {rect.Size(), 0}};
  return OnScreen(local.Transformed(rect.Owner().LocalToWorld()), camera);
}

/// The frontmost camera that shows the layer on the screen.
Ref<Camera> CameraFor(int layer) {
  Ref<Camera> found;
  for (const Ref<Camera>& camera : Camera::All()) {
    // A later match replaces an earlier one, so this relies on `Camera::All` listing the frontmost
    // last. A camera with a target texture draws into that instead of onto the screen.
    if (camera->Sees(layer) && !camera->TargetTexture()) found = camera;
  }
  return found;
}

// Looking runs every few frames of every journey, so these compare bytes rather than build views.
bool HasName(const SceneObject& object, std::string_view name) {
  const std::string& own = object.Name();
  if (own.size() < name.size() || std::memcmp(own.data(), name.data(), name.size()) != 0) {
    return false;
  }
  constexpr std::string_view kClone = "(Clone)";
  const size_t rest = own.size() - name.size();
  // After the name may come nothing or "(Clone)" with anything behind it: "Card" matches "Card"
  // and "Card(Clone)", but not "Card2".
  return rest == 0 || (rest >= kClone.size() &&
                       std::memcmp(own.data() + name.size(), kClone.data(), kClone.size()) == 0);
}

/// A target's names, outermost first.
std::vector<std::string_view> Levels(std::string_view target) {
  std::vector<std::string_view> levels;
  for (size_t slash; (slash = target.find('/')) != target.npos; target.remove_prefix(slash + 1)) {
    levels.push_back(target.substr(0, slash));
  }
  // There is at least one level, even without a slash, which `CollectNamed` needs for its `last`.
  levels.push_back(target);
  return levels;
}

/// Adds the active objects on and below `object` that the target names: by their whole name, or
/// by the last of its levels with the others on objects above, in order, where levels may be
/// skipped. `matched` counts the levels that objects above have taken so far, each the nearest
/// to the root that could.
void CollectNamed(SceneObject& object, std::string_view target,
                  const std::vector<std::string_view>& levels, size_t matched,
                  std::vector<Ref<SceneObject>>& found) {
  if (!object.IsActiveInHierarchy()) return;
  const size_t last = levels.size() - 1;
  // Tested before this object can take a level itself, so "A/A" finds an A below another A, not a
  // lone one. The second test finds an object whose own name contains the slash.
  if ((matched == last && HasName(object, levels[last])) || (last > 0 && HasName(object, target))) {
    found.push_back(&object);
  }
  // Taking a level as early as possible leaves the most objects below for the rest. `matched` is a
  // copy, so siblings don't affect each other.
  if (matched < last && HasName(object, levels[matched])) ++matched;
  for (SceneObject* child : object.Children()) CollectNamed(*child, target, levels, matched, found);
}

/// Calls `visit` on every active object in tree order, and says whether it is on or below
/// `within`, when that is given.
template <class Visit>
void VisitActive(SceneObject& object, const SceneObject* within, bool inside, const Visit& visit) {
  if (!object.IsActiveInHierarchy()) return;
  inside = inside || &object == within;
  visit(object, inside);
  for (SceneObject* child : object.Children()) VisitActive(*child, within, inside, visit);
}

template <class Visit>
void VisitActive(const SceneObject* within, const Visit& visit) {
  // Without `within`, everything counts as inside from the root on.
  for (const Ref<SceneObject>& root : Scenes::AllRoots())
    VisitActive(*root, within, !within, visit);
}

std::string WithoutTags(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const size_t close = text.find('>');
    // A '<' with no '>' after it, or with a space behind it, is plain text: "<b>Win</b> 5 < 6"
    // becomes "Win 5 < 6".
    const bool isTag = text[0] == '<' && close != text.npos && text[1] != ' ';
    if (!isTag) plain += text[0];
    text.remove_prefix(isTag ? close + 1 : 1);
  }
  return plain;
}

}  // namespace

Sight::Sight() {
  Canvas::ForceUpdate();
  LookAtCanvases();
  LookAtRenderers();
}

Sight::Sight(const std::vector<Ref<SceneObject>>& within, std::optional<std::string_view> words)
    : _partial(true), _words(words) {
  for (const Ref<SceneObject>& object : within) {
    if (object) _within.insert(object.Get());
  }
  Canvas::ForceUpdate();
  LookAtCanvases();
  LookAtRenderers();
}

bool Sight::Wanted(const Component& drawn) const {
  if (!_partial) return true;
  if (_words) {
    const auto* text = dynamic_cast<const TextBlock*>(&drawn);
    // Tags only take away.
    if (text && text->GetText().size() >= _words->size() &&
        WithoutTags(text->GetText()) == *_words) {
      return true;
    }
  }
  if (_within.empty()) return false;
  // Climbing from the drawn component costs only its depth, where searching below each wanted
  // object would go through whole subtrees.
  for (const SceneObject* each = &drawn.Owner(); each; each = each->Parent()) {
    if (_within.contains(each)) return true;
  }
  return false;
}

void Sight::LookAtCanvases() {
  using Kind = CanvasContents::Item::Kind;
  for (Canvas* canvas : Canvas::All()) {
    const Ref<Camera> camera = canvas->EventCamera();
    // A stack with the screen at the bottom. Each entry is already cut by the one before it, so
    // the last holds all the clips around an item; begins and ends must pair up for it to stay
    // right.
    std::vector<Rect> clips{Rect::FromMinMax({0, 0}, Screen::Size())};
    for (const CanvasContents::Item& item : canvas->Contents().Items()) {
      const auto clippedArea = [&] {
        return clips.back().Intersection(OnScreen(item.source->GetRectTransform(), camera.Get()));
      };
      if (item.kind == Kind::BeginClip || item.kind == Kind::BeginMask)
        clips.push_back(clippedArea());
      if (item.kind == Kind::EndClip || item.kind == Kind::EndMask) clips.pop_back();

      const Graphic* graphic = item.GetGraphic();
      if (!graphic || Is<HitArea>(graphic)) continue;
      if (item.alpha * graphic->GetColor().a < kFaintestAlpha) continue;
      // The area is worked out last, as projecting it is wasted on items that aren't wanted.
      if ((!camera || camera->Sees(item.layer)) && Wanted(*graphic)) Note(*graphic, clippedArea());
    }
  }
}

void Sight::LookAtRenderers() {
  const Rect screen = Rect::FromMinMax({0, 0}, Screen::Size());
  // Most renderers share a few layers, and finding a layer's camera goes through them all.
  std::unordered_map<int, Ref<Camera>> cameras;
  for (Drawable* drawable : Drawable::Listed()) {
    auto* renderer = dynamic_cast<Renderer*>(drawable);
    if (!renderer || !Wanted(*renderer)) continue;
    const int layer = renderer->Owner().Layer();
    auto camera = cameras.find(layer);
    // An empty result is stored too, so a layer that no camera shows is searched for only once.
    if (camera == cameras.end()) camera = cameras.emplace(layer, CameraFor(layer)).first;
    if (!camera->second) continue;
    const Bounds bounds = renderer->WorldBounds();
    if (!camera->second->IsInView(bounds)) continue;
    Note(*renderer, screen.Intersection(OnScreen(bounds, camera->second.Get())));
  }
}

void Sight::Note(const Component& drawn, Rect area) {
  // What is clipped away entirely ends here and leaves its parents unseen as well.
  if (area.width <= 0 || area.height <= 0) return;
  if (const auto* text = dynamic_cast<const TextBlock*>(&drawn)) {
    // Returns before any area is noted, so an empty label is never seen.
    if (text->GetText().empty()) return;
    _texts[&drawn.Owner()] = WithoutTags(text->GetText());
  }
  for (const SceneObject* each = &drawn.Owner(); each; each = each->Parent()) {
    // Every ancestor grows to hold the area: boxes at 0,0 of 100x40 and at 110,10 of 50x20 give
    // their parent 0,0 of 160x40.
    Rect& known = _areas.try_emplace(each, area).first->second;
    known = Union(known, area);
  }
}

std::vector<Ref<SceneObject>> Sight::Named(std::string_view target) {
  const std::vector<std::string_view> levels = Levels(target);
  std::vector<Ref<SceneObject>> objects;
  for (const Ref<SceneObject>& root : Scenes::AllRoots()) {
    CollectNamed(*root, target, levels, 0, objects);
  }
  return objects;
}

// The first that applies wins: collider, rectangle on a canvas, renderer. The box isn't cut to the
// screen or to clips, so it may lie outside.
std::optional<Rect> Sight::OwnArea(const SceneObject& object) {
  const Ref<Camera> camera = CameraFor(object.Layer());
  const Ref<BoxCollider> collider = object.GetComponent<BoxCollider>();
  if (collider && camera) return OnScreen(collider->WorldBounds(), camera.Get());

  const Ref<Canvas> canvas = object.GetComponentInParent<Canvas>();
  if (canvas && object.GetRectTransform()) {
    return OnScreen(*object.GetRectTransform(), canvas->EventCamera().Get());
  }
  const Ref<Renderer> renderer = object.GetComponent<Renderer>();
  if (renderer && camera) return OnScreen(renderer->WorldBounds(), camera.Get());
  return std::nullopt;
}

std::optional<Rect> Sight::SeenArea(const SceneObject& object) const {
  const auto found = _areas.find(&object);
  return found == _areas.end() ? std::nullopt : std::optional(found->second);
}

std::vector<Ref<SceneObject>> Sight::Saying(std::string_view words) const {
  std::vector<Ref<SceneObject>> objects;
  // A quick pass over the noted texts spares the walk through the tree when none matches; the walk
  // is there because the map has no order.
  if (std::ranges::none_of(_texts, [&](const auto& text) { return text.second == words; })) {
    return objects;
  }
  VisitActive(nullptr, [&](SceneObject& object, bool) {
    const auto found = _texts.find(&object);
    if (found != _texts.end() && found->second == words) objects.push_back(&object);
  });
  return objects;
}

std::vector<std::string> Sight::Texts(const SceneObject* within) const {
  std::vector<std::string> texts;
  if (_texts.empty()) return texts;
  VisitActive(within, [&](SceneObject& object, bool inside) {
    if (!inside) return;
    const auto found = _texts.find(&object);
    if (found != _texts.end()) texts.push_back(found->second);
  });
  return texts;
}

std::string Sight::Describe() const {
  std::string description;
  for (const Ref<SceneObject>& root : Scenes::AllRoots()) Describe(*root, 0, description);
  return description.empty() ? "(nothing)\n" : description;
}

void Sight::Describe(const SceneObject& object, int depth, std::string& description) const {
  const std::optional<Rect> area = SeenArea(object);
  // Nothing below can be seen either, since `Note` gives an area to all ancestors of what it
  // notes.
  if (!area) return;

  description += std::string(depth * 2, ' ') + object.Name();
  if (const auto text = _texts.find(&object); text != _texts.end()) {
    description += " \"" + text->second + '"';
  }
  if (const Ref<Selectable> control = object.GetComponent<Selectable>()) {
    description +=
        Format(" [{0}{1}]", control->Type().name, control->AcceptsInput() ? "" : ", off");
  }
  description += Format("  {0:0},{1:0} {2:0}x{3:0}\n", area->x, area->y, area->width, area->height);
  for (const SceneObject* child : object.Children()) Describe(*child, depth + 1, description);
}

int WordsOnTheLastLine(const TextLayout& layout) {
  if (layout.characters.empty()) return 0;
  // Characters belong to the last line if their height equals the last one's exactly, so this
  // relies on the layout giving a whole line the same value.
  const float baseline = layout.characters.back().origin.y;
  int words = 0;
  bool inWord = false;
  for (const PlacedCharacter& placed : layout.characters) {
    if (placed.origin.y != baseline) continue;
    // Spaces, tabs and line breaks all count as blank, and a run of them separates words once:
    // "big  prize" is two words.
    const bool blank = placed.character <= U' ';
    if (!blank && !inWord) ++words;
    inWord = !blank;
  }
  return words;
}

}  // namespace Tarnix::Testing
