#include "base/delegate.h"

namespace Tarnix::Detail {

DelegateBase::DelegateBase(const DelegateBase& other)
    : _thunk(other._thunk),
      _self(other._self),
      _code(other._code),
      _lambda(other._lambda),
      _target(other._target),
      _weak(other._weak) {
  if (_target) _weak ? RetainWeak(_target) : Retain(_target);
}

DelegateBase::DelegateBase(DelegateBase&& other) noexcept
    : _thunk(std::exchange(other._thunk, nullptr)),
      _self(std::exchange(other._self, nullptr)),
      _code(std::exchange(other._code, {})),
      _lambda(std::move(other._lambda)),
      _target(std::exchange(other._target, nullptr)),
      _weak(other._weak) {}

DelegateBase& DelegateBase::operator=(DelegateBase other) noexcept {
  std::swap(_thunk, other._thunk);
  std::swap(_self, other._self);
  std::swap(_code, other._code);
  std::swap(_lambda, other._lambda);
  std::swap(_target, other._target);
  std::swap(_weak, other._weak);
  return *this;
}

DelegateBase::~DelegateBase() {
  if (_target) _weak ? ReleaseWeak(_target) : Release(_target);
}

const std::type_info* DelegateBase::TargetType() const {
  const Object* target = Target();
  return target ? &typeid(*target) : nullptr;
}

size_t DelegateBase::Hash() const {
  size_t code;
  std::memcpy(&code, _code.bytes, sizeof code);
  return reinterpret_cast<size_t>(_self) * 31 + code;
}

void DelegateBase::SetTarget(const Object* target, bool weak) {
  if (!target) return;
  _target = target->Identity();
  _weak = weak;
  weak ? RetainWeak(_target) : Retain(_target);
}

bool DelegateBase::operator==(const DelegateBase& other) const {
  return _thunk == other._thunk && _self == other._self && _target == other._target &&
         std::memcmp(_code.bytes, other._code.bytes, sizeof _code.bytes) == 0;
}

DelegateKey::DelegateKey(const DelegateBase& delegate)
    : _lambda(delegate._lambda), _hasLambda(delegate._lambda != nullptr) {
  _delegate._thunk = delegate._thunk;
  _delegate._self = delegate._self;
  _delegate._code = delegate._code;
  if (delegate._target) {
    _delegate._target = delegate._target;
    _delegate._weak = true;
    RetainWeak(_delegate._target);
  }
}

DelegateBase DelegateKey::Find() const {
  DelegateBase found(_delegate);
  if (!_delegate._thunk) return found;
  found._lambda = _lambda.lock();
  // A lambda's storage is its identity: once it is freed, another lambda may take its address.
  if (_hasLambda && !found._lambda) return {};
  return found;
}

}  // namespace Tarnix::Detail
