/*
 * Measures a model's box, scales the model to fit the image that shows it, and moves it into its
 * own cell of the packed view. Setup asks the bounder once for a box in the object's own space;
 * Measure turns that box into world points and a centre whenever the object is placed. Setup
 * registers with the camera controller before it asks for a refresh. When packing is complete, the
 * model places itself first and only then tells its delegate, which can therefore read the new
 * points.
 */
#include "ui/visuals/models/ui_3d_model.h"

#include "base/static.h"
#include "core/scene/bounds_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "ui/views/view_manager.h"
#include "ui/visuals/models/ui_3d_camera_controller.h"

namespace Tarnix::UI {
namespace {

constexpr char kLayer[] = "UI3D";

// The first part becomes the total itself, since starting from a default box would count that box
// as a part. Encapsulating the same part again changes nothing.
void Include(std::optional<Bounds>& total, const Bounds& part) {
  if (!total) total = part;
  total->Encapsulate(part);
}

}  // namespace

REGISTER_TYPE(UI3DModel);

Bounds UI3DMeshBounder::LocalBounds() {
  std::optional<Bounds> total;
  // The plain meshes first, then the skinned ones, each by its own bounds, unbent.
  for (const auto& mesh : _gameObject->GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
    Include(total, mesh->SharedMesh()->GetBounds());
  }
  for (const auto& skinned :
       _gameObject->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
    if (skinned->SharedMesh()) Include(total, skinned->SharedMesh()->GetBounds());
  }
  return total.value_or(Bounds());
}

Bounds UI3DRendererBounder::LocalBounds() {
  // World bounds match the object's own space only at rest, so the placement is saved here and
  // must be put back before returning. The rotation is the world one: a turned parent would
  // otherwise widen the axis-aligned boxes.
  const Vector3 scale = _transform->LocalScale();
  const Quaternion rotation = _transform->Rotation();
  const Vector3 position = _transform->LocalPosition();
  _transform->SetLocalScale(Vector3(1));
  _transform->SetRotation(Quaternion());
  _transform->SetLocalPosition(Vector3(0));

  std::optional<Bounds> total;
  for (const auto& renderer : _gameObject->GetComponentsInChildren<Renderer>(Inactive::Include)) {
    if (!Is<ParticleSystem>(renderer)) Include(total, renderer->WorldBounds());
  }
  // Must come before the placement is restored, as the centre was measured with the object at
  // rest.
  if (total) total->center = _transform->InverseTransformPoint(total->center);

  _transform->SetLocalScale(scale);
  _transform->SetRotation(rotation);
  _transform->SetLocalPosition(position);
  return total.value_or(Bounds());
}

void UI3DModel::Setup(Ref<IUI3DModelDelegate> del, Ref<IUI3DBounder> bounder) {
  _delegate = std::move(del);
  _bounder = std::move(bounder);
  // A canvas kept from an earlier use would let OnRepackingComplete place the model before it has
  // a new cell.
  _canvas = nullptr;
  _cameraController = UI3DCameraController::Find();
  _cameraController->AddObject(*this);

  // The fit multiplies the scale it finds, evenly on all axes. Starting from 1 keeps the
  // proportions, and lets a model recover from a scale of 0, which the fit couldn't enlarge.
  Owner().SetLocalScale(Vector3(1));
  _cachedLocalBounds = _bounder->LocalBounds();
  AdjustScaleToFit(_delegate->ImageWorldSize());

  Core::GameObjectExtensions::SetLayerRecursively(Owner(), kLayer);
  OrderedSet<Ref<SceneObject>> parts;
  Core::GameObjectExtensions::RecursivelyAddAllChildGameObjects(Owner(), parts);
  for (const auto& part : parts) {
    part->SendMessage("UpdateMeshCombinerManagerKey", std::string(kLayer));
  }
  // Comes last because a repack may ask for the size and position, which need the delegate and the
  // measured box.
  _cameraController->Refresh();
}

void UI3DModel::Cleanup() {
  // The bounder measured this use's model, and the delegate is the image that showed it: a model
  // put back in the pool keeps neither, nor speaks for an image that may go before it is used
  // again.
  _bounder = nullptr;
  _delegate = nullptr;
  // The controller is null until the first Setup, so destroying a model that was never set up does
  // nothing here.
  if (_cameraController && _cameraController->RemoveObject(*this)) _cameraController->Refresh();
}

// The smaller ratio wins, so the whole box fits: a box of 2 by 4 in an image of 3 by 3 has ratios
// 1.5 and 0.75, and ends as 1.5 by 3.
void UI3DModel::AdjustScaleToFit(Vector2 imageSize) {
  const Vector2 size =
      Core::BoundsExtensions::Get2DAxisAlignedWorldBounds(_cachedLocalBounds, Owner()).size;
  // A box without width or height would divide by zero; it keeps its scale.
  if (size.x == 0 || size.y == 0) return;
  const Vector2 ratio = imageSize / size;
  Owner().SetLocalScale(Owner().LocalScale() * std::min(ratio.x, ratio.y));
}

Core::IntVector2 UI3DModel::Size() {
  if (!_delegate) return {0, 0};  // cleaned up: it shows in no image
  const Vector2 size = _delegate->ImageWorldSize();
  // Rounded up so that the cell is never smaller than the image: 3.2 by 2 takes 4 by 2.
  return {CeilToInt(size.x), CeilToInt(size.y)};
}

void UI3DModel::OnRepackingComplete() {
  if (!_canvas || !_delegate) return;  // it has never had a place, or has left its image
  RefreshPosition();
  _delegate->OnRepackingComplete(*this);
}

// Needs a delegate and a Measure made at the current placement. Pivot minus centre alone puts the
// box in the middle of the cell; each aligned side then adds the gap found at the opposite side.
// With the centre at 0, a half cell of 3 and the bottom at -1, top alignment adds -1 + 3 = 2.
Vector2 UI3DModel::GetAlignmentOffset() {
  using namespace SpriteAlignmentExtensions;
  const auto [top, right, bottom, left] = _cachedBoundingPoints;
  const Vector2 center(_cachedWorldCenter);
  const Vector2 half = Size().floatVector2() / 2.0f;
  const SpriteAlignment alignment = _delegate->GetSpriteAlignment();
  Vector2 offset = Vector2(Owner().Position()) - center;
  if (IsTopAligned(alignment)) offset.y += bottom.y - (center.y - half.y);
  if (IsRightAligned(alignment)) offset.x += left.x - (center.x - half.x);
  if (IsBottomAligned(alignment)) offset.y -= center.y + half.y - top.y;
  if (IsLeftAligned(alignment)) offset.x -= center.x + half.x - right.x;
  return offset;
}

void UI3DModel::RefreshPosition() {
  // Its depth is the main view manager's; without one (the registry says so) it stays put.
  const Ref<ViewManager> main = ViewManagerRegistry::MainViewManager();
  if (!main) return;
  // The alignment offset reads the cached points and centre, so they must be current before the
  // move.
  Measure();
  const Vector2 cellSize = Size().floatVector2();
  const Vector2 canvasSize(_canvas->Width(), _canvas->Height());
  // Turns a corner-based cell position into a centre on a canvas centred at the origin: a cell 100
  // wide at x 0 on a canvas 400 wide gets (100 - 400) / 2 = -150.
  const Vector2 cellCenter = _position.floatVector2() + (cellSize - canvasSize) / 2.0f;
  const float depth = main->Owner().Position().z;
  Owner().SetLocalPosition(Vector3(cellCenter + GetAlignmentOffset(), depth));
  // The move has made the cached points stale, and the delegate is told right after this.
  Measure();
}

void UI3DModel::Measure() {
  _cachedBoundingPoints = Core::BoundsExtensions::GetWorld2DExtents(_cachedLocalBounds, Owner());
  _cachedWorldCenter = Owner().TransformPoint(_cachedLocalBounds.center);
}

Ref<IUI3DDecorationNodesGenerator>
UI3DDecorationNodesGeneratorFactory::GetUIDecorationNodesGenerator() {
  Ref<IUI3DDecorationNodesGenerator>& generator = *_uiDecorationNodeGeneratorInstance;
  // Created on demand, so setting a null generator brings the null one back at the next call.
  if (!generator) generator = New<NullUI3DDecorationNodesGenerator>();
  return generator;
}

void UI3DDecorationNodesGeneratorFactory::SetUIDecorationNodesGenerator(
    Ref<IUI3DDecorationNodesGenerator> generator) {
  *_uiDecorationNodeGeneratorInstance = std::move(generator);
}
}  // namespace Tarnix::UI
