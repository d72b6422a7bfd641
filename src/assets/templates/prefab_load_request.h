#pragma once

#include "base/object.h"
#include "base/static.h"

namespace Tarnix::Core {

class CoroutineHelper;

/// The handle of one template load.
class IPrefabLoadRequest : public virtual Object {
 public:
  /// No callback runs after this, and no instance is made.
  virtual void Cancel() = 0;
  virtual bool IsLoading() const = 0;
};

class PrefabLoadRequest final : public IPrefabLoadRequest {
 public:
  /// Without a routine for an instance that was delivered at once.
  explicit PrefabLoadRequest(Ref<CoroutineHelper> routine = nullptr)
      : _routine(std::move(routine)) {}

  void Cancel() override;
  bool IsLoading() const override;

 private:
  Ref<CoroutineHelper> _routine;
};

/// The answer of a call that left nothing pending: a pool hit, or unusable arguments.
class NullPrefabLoadRequest final : public IPrefabLoadRequest {
 public:
  static Ref<NullPrefabLoadRequest> Instance();

  void Cancel() override {}
  bool IsLoading() const override { return false; }

 private:
  static inline Static<Ref<NullPrefabLoadRequest>> _instance;
};

namespace IPrefabLoadRequestExtensions {

/// True for the null request, and for none at all.
inline bool IsNull(const Ref<IPrefabLoadRequest>& request) {
  return !request || Is<NullPrefabLoadRequest>(request);
}

}  // namespace IPrefabLoadRequestExtensions
}  // namespace Tarnix::Core
