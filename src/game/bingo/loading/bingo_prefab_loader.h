#pragma once

#include <string>
#include <vector>

#include "assets/templates/prefab_load_request.h"
#include "base/delegate.h"
#include "core/forward.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Game::Bingo {

/// Places a template under a parent: a pooled instance of that name from the default pool when
/// there is one, in the same step, else a fresh copy once the asset has loaded. Fresh copies are
/// not pooled here; giving them back is the caller's business.
class BingoPrefabLoader {
 public:
  using SuccessCallback = Delegate<void(const Ref<SceneObject>&)>;
  using FailureCallback = Delegate<void(const std::string&)>;

  static constexpr char kMissingAssetError[] = "Possibly duplicate name in resources.";

  class BingoPrefabLoadRequest final : public Core::IPrefabLoadRequest {
   public:
    explicit BingoPrefabLoadRequest(Ref<Core::CoroutineHelper> routine)
        : _routine(std::move(routine)) {}
    void Cancel() override;
    bool IsLoading() const override;

   private:
    Ref<Core::CoroutineHelper> _routine;
  };

  /// A null parent leaves the object at the top level. One destroyed while the template loads ends
  /// the load as a cancel does: no object, and neither callback.
  static Ref<Core::IPrefabLoadRequest> InstantiateObject(const std::string& prefabname,
                                                         const Ref<SceneObject>& parent,
                                                         SuccessCallback onSuccess = nullptr,
                                                         FailureCallback onFailure = nullptr);
};

/// Kerning for the labels on bingo tiles, which pairs of digits need.
class BingoTileLabelData final : public Asset {
 public:
  struct LabelData {
    static void Describe(Fields<LabelData>& fields);
    std::string key;
    float kernOffset = 0;
  };

  static void Describe(Fields<BingoTileLabelData>& fields);

  /// The first entry's offset for a key listed twice; 0 for an unknown key.
  float KernOffset(const std::string& key) const;

 private:
  std::vector<LabelData> _kernTable;
};

}  // namespace Tarnix::Game::Bingo
