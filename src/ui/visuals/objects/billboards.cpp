#include "ui/visuals/objects/billboards.h"

#include "engine/runtime/time.h"

namespace Tarnix::UI {
namespace {

constexpr int kDelayedUpdateFrames = 15;

void UpdateEach(const OrderedSet<Ref<IBillboard>>& billboards) {
  for (const Ref<IBillboard>& billboard : billboards) {
    if (billboard) billboard->UpdateBillboard();
  }
}

void Unregister(IBillboard* billboard) {
  if (!BillboardManager::IsInstantiated()) return;
  BillboardManager::Instance()->UnregisterBillboard(billboard);
}

}  // namespace

REGISTER_TYPE(BillboardManager);
REGISTER_TYPE(Billboard);
REGISTER_TYPE(FaceDirection);

void BillboardManager::RegisterBillboard(const Ref<IBillboard>& billboard) {
  if (!_billboards.Add(billboard)) return;
  _recentlyAddedBillboards.Add(billboard);
  if (_billboards.size() == 1) _lastUpdateTime = Time::Real();
}

void BillboardManager::UnregisterBillboard(const Ref<IBillboard>& billboard) {
  _billboards.Remove(billboard);
  _recentlyAddedBillboards.Remove(billboard);
}

void BillboardManager::UpdateBillboards() {
  UpdateEach(_billboards);
  _lastUpdateTime = Time::Real();
}

void BillboardManager::UpdateRecentlyAddedBillboards() {
  UpdateEach(_recentlyAddedBillboards);
}

Routine BillboardManager::UpdateBillboardDelayed(Ref<IBillboard> billboard) {
  for (int frame = 0; frame < kDelayedUpdateFrames; ++frame) {
    co_await WaitForEndOfFrame();
    if (billboard) billboard->UpdateBillboard();
  }
}

void BillboardManager::OnLateFrame() {
  if ((Time::Real() - _lastUpdateTime) * 1000 > kUpdateIntervalMs) {
    UpdateBillboards();
  } else {
    UpdateRecentlyAddedBillboards();
  }
  _recentlyAddedBillboards.Clear();
}

void Billboard::Describe(Fields<Billboard>& fields) {
  fields.Optional("camera", &Billboard::_camera);
  fields.Optional("isActive", &Billboard::isActive);
  fields.Optional("autoInit", &Billboard::autoInit);
}

void Billboard::Init() {
  if (autoInit) {
    _camera = Camera::Main();
    isActive = true;
  }
  BillboardManager::Instance()->RegisterBillboard(this);
}

void Billboard::SetCamera(Ref<Camera> camera) {
  _camera = std::move(camera);
  UpdateBillboard();
}

void Billboard::UpdateBillboard() {
  if (!isActive || !_camera || !_camera->IsEnabled()) return;
  Owner().SetRotation(LookRotation(-_camera->Owner().Forward(), _camera->Owner().Up()));
}

void Billboard::OnDisable() {
  isActive = false;
  Unregister(this);
}

void FaceDirection::Describe(Fields<FaceDirection>& fields) {
  fields.Optional("direction", &FaceDirection::_direction);
  fields.Optional("autoRegister", &FaceDirection::_autoRegister);
}

void FaceDirection::SetDirection(Vector3 direction) {
  _direction = direction;
  UpdateBillboard();
}

void FaceDirection::RegisterNow() {
  BillboardManager::Instance()->RegisterBillboard(this);
}

void FaceDirection::UnregisterNow() {
  Unregister(this);
}

void FaceDirection::UpdateBillboard() {
  if (!Owner().IsActiveInHierarchy() || _direction == Vector3(0)) return;
  Owner().SetRotation(LookRotation(_direction));
}

void FaceDirection::OnWake() {
  if (_autoRegister) RegisterNow();
}

void FaceDirection::OnStart() {
  if (!_autoRegister) UpdateBillboard();
}

}  // namespace Tarnix::UI
