/*
 * Keeps billboards turned by running them all from one late-frame pass. The manager holds them
 * weakly in two sets: the full one is turned when the timer passes its interval, and in the frames
 * between only the newly added ones are. Billboards register themselves as they wake or are
 * enabled, and leave when disabled or destroyed. One kind takes its rotation from a camera, the
 * other from a fixed direction.
 */
#include "ui/visuals/objects/billboards.h"

#include <cstdint>
#include <vector>

#include "engine/runtime/time.h"

namespace Tarnix::UI {
namespace {

constexpr int kDelayedUpdateFrames = 15;

/// Without a manager there is nothing to leave, and asking for one would make a manager while the
/// scene goes down.
void Unregister(IBillboard* billboard) {
  if (!BillboardManager::IsInstantiated()) return;
  BillboardManager::Instance()->UnregisterBillboard(billboard);
}

}  // namespace

REGISTER_TYPE(BillboardManager);
REGISTER_TYPE(Billboard);
REGISTER_TYPE(FaceDirection);

void BillboardManager::UpdateEach(const Billboards& billboards) {
  // Those alive as the turn begins: a turn may register or unregister others.
  std::vector<Ref<IBillboard>> live;
  live.reserve(billboards.size());
  for (const Weak<IBillboard>& billboard : billboards) {
    if (Ref<IBillboard> held = billboard.Lock()) live.push_back(std::move(held));
  }
  // The strong references last until the loop ends, so a billboard released during another's turn
  // still exists when its own comes.
  for (const Ref<IBillboard>& billboard : live) billboard->UpdateBillboard();
}

void BillboardManager::RegisterBillboard(const Ref<IBillboard>& billboard) {
  // A billboard may register on wake, enable and start; repeats stop here and don't restart the
  // timer.
  if (!billboard || !_billboards.Add(billboard)) return;
  _recentlyAddedBillboards.Add(billboard);
  // Only the first one starts the timer, so later arrivals don't delay the shared turn.
  if (_billboards.size() == 1) _timer = Time::Real();
}

void BillboardManager::UnregisterBillboard(const Ref<IBillboard>& billboard) {
  _billboards.Remove(billboard);
  _recentlyAddedBillboards.Remove(billboard);
  if (_billboards.empty()) _timer.reset();
}

void BillboardManager::UpdateBillboards() {
  // Collected first, because removing from the set while walking it would disturb the loop.
  std::vector<Weak<IBillboard>> gone;
  for (const Weak<IBillboard>& billboard : _billboards) {
    if (!billboard) gone.push_back(billboard);
  }
  for (const Weak<IBillboard>& billboard : gone) _billboards.Remove(billboard);
  UpdateEach(_billboards);
  // Checked after the turns, which may themselves have registered or unregistered billboards.
  _timer = _billboards.empty() ? std::nullopt : std::optional(Time::Real());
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
  // The milliseconds are cut to whole ones before the comparison, so 45.9 doesn't pass and 46
  // does. At 60 frames a second that means every third frame, at about 50.
  if (_timer && static_cast<int64_t>((Time::Real() - *_timer) * 1000) > kUpdateIntervalMs) {
    UpdateBillboards();
  } else {
    UpdateRecentlyAddedBillboards();
  }
  // Cleared after a full turn too, since that turn covered the new ones as well.
  _recentlyAddedBillboards.Clear();
}

void Billboard::Describe(Fields<Billboard>& fields) {
  fields.Optional("camera", &Billboard::m_Camera);
  fields.Optional("isActive", &Billboard::isActive);
  fields.Optional("autoInit", &Billboard::autoInit);
}

// Runs again on each enable, which fetches the main camera anew and undoes the isActive = false of
// OnDisable. Without autoInit, both the camera and the flag are left as they are.
void Billboard::Init() {
  if (autoInit) {
    m_Camera = Camera::Main();
    isActive = true;
  }
  BillboardManager::Instance()->RegisterBillboard(this);
}

void Billboard::SetCamera(Ref<Camera> camera) {
  m_Camera = std::move(camera);
  UpdateBillboard();
}

void Billboard::UpdateBillboard() {
  if (!isActive || !m_Camera || !m_Camera->IsEnabled()) return;
  // Uses the camera's direction, not its position, so billboards facing the same camera stay
  // parallel wherever they stand.
  Owner().SetRotation(LookRotation(-m_Camera->Owner().Forward(), m_Camera->Owner().Up()));
}

// Also runs on destruction, where a second removal finds nothing to remove.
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
  // Turns at once instead of waiting for the manager's next pass.
  UpdateBillboard();
}

void FaceDirection::RegisterNow() {
  BillboardManager::Instance()->RegisterBillboard(this);
}

void FaceDirection::UnregisterNow() {
  Unregister(this);
}

void FaceDirection::UpdateBillboard() {
  // A zero direction points nowhere: looked along, it would turn the object to no number at all.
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
