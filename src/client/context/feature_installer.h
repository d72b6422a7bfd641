#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "client/context/game_context_controller.h"
#include "client/context/game_context_data.h"
#include "core/lifecycle/disposable.h"

// How a feature adds its models to the game context, and the managers that stand on them, from its
// own folder: a constant at namespace scope in a file of the feature (its `*_models.cpp`).
//
//     void InstallTaskChains(FeatureInstall& install) {
//       const auto info = install.DisposeLater(install.Load(
//           New<TaskChainDisplayInfo>(), "TaskChainDisplayInfo", CacheDataType::System,
//           kOptional));
//       ...
//       TaskChainManagerLocator::SetManager(install.DisposeLater(manager));
//     }
//     const FeatureInstaller kTaskChains{FeatureStage::Game, 700, &InstallTaskChains};
//
// The model loaders run the installers of their stage by ascending order; docs/architecture.md
// lists the orders taken, and says how to choose one.
namespace Tarnix::Core {

/// The two loaders that run installers, the shared one and then the game's, and the game's start-up
/// once the shared start-up has finished: then the models are loaded, and a feature starts its
/// services, hooks and dialogs' registrations.
enum class FeatureStage { Shared, Game, Started };

/// What an installer is handed: the game context, and the loader's list of what to dispose. The
/// `Started` stage has neither, and binds no model.
class FeatureInstall {
 public:
  FeatureInstall() = default;
  FeatureInstall(GameContextController& context, std::vector<Ref<IDisposable>>& disposables)
      : _context(&context), _disposables(&disposables) {}

  GameContextController& Context() const {
    if (!_context) throw InvalidOperationError("A feature binds its models in a loader's stage");
    return *_context;
  }

  /// Binds a model to its key, and hands it back. Of several models under one key the last bound
  /// decides how the key is cached.
  template <class Model>
  Ref<Model> Load(Ref<Model> model, std::string_view key, CacheDataType cacheType,
                  bool optional) const {
    model->InitGameContextModel(Context(), std::string(key), cacheType, optional);
    return model;
  }

  /// Marks an object to be disposed of at clean-up, after those marked before it.
  template <class T>
  Ref<T> DisposeLater(Ref<T> disposable) const {
    if (!_disposables)
      throw InvalidOperationError("A feature binds its models in a loader's stage");
    _disposables->push_back(disposable);
    return disposable;
  }

 private:
  GameContextController* _context = nullptr;
  std::vector<Ref<IDisposable>>* _disposables = nullptr;
};

/// One feature's part of the start-up. Two installers may not share a stage and an order.
class FeatureInstaller {
 public:
  FeatureInstaller(FeatureStage stage, int order, std::function<void(FeatureInstall&)> install);
  FeatureInstaller(const FeatureInstaller&) = delete;
  ~FeatureInstaller();

  FeatureStage Stage() const { return _stage; }
  int Order() const { return _order; }

  /// The installers of a stage, by ascending order. Throws `InvalidOperationError` when two have
  /// the same order.
  static std::vector<const FeatureInstaller*> InOrder(FeatureStage stage);
  /// Runs them.
  static void RunAll(FeatureStage stage, FeatureInstall& install);

 private:
  FeatureStage _stage;
  int _order;
  std::function<void(FeatureInstall&)> _install;
};

/// Flags of `FeatureInstall::Load`.
inline constexpr bool kRequired = false;
inline constexpr bool kOptional = true;

}  // namespace Tarnix::Core
