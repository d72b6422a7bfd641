#pragma once

#include <typeindex>
#include <utility>
#include <vector>

#include "base/object.h"
#include "client/context/game_context_model.h"
#include "core/lifecycle/singleton.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"

namespace Tarnix {
class ItemRequirementComponentMessage;
class RewardComponentMessage;
class GameCurrencyAmountGroupMessage;
class ItemQuantityMessage;
}  // namespace Tarnix

namespace Tarnix::Core {
class ItemRequirement;
}  // namespace Tarnix::Core

// A small entity-component system: an entity wraps one record and carries at most one component
// of each exact type; a system manager owns systems, each of which adds one rule. Orders are its
// users. Lookups are by exact run-time type: a base class or an interface finds nothing.
namespace Tarnix::OrderEntityComponentSystem {

/// A component takes its record from its container, the entity it belongs to: configuring it
/// with that container is its one operation.
class IQzComponent : public UI::IConfigurable<Ref<Object>> {};

/// Whatever supplies records of type T to the components that want them.
template <class T>
class IContainer : public virtual Object {
 public:
  virtual Ref<T> GetContainedObject() = 0;
};

// A member template can't be virtual, so the typed lookups of an entity and of a system manager
// are templates over the one virtual lookup by type that each keeps protected.

class IQzEntity : public virtual Object {
 public:
  /// Empty when no component of exactly that type is present.
  template <class T>
  Ref<T> GetComponent() const {
    return As<T>(FindComponent(typeid(T)));
  }
  virtual bool HasComponent(std::type_index type) const = 0;
  template <class T>
  bool HasComponent() const {
    return HasComponent(typeid(T));
  }
  /// True for an empty list; stops at the first type that is missing.
  virtual bool CheckIfComponentsExist(const std::vector<std::type_index>& types) const = 0;

 protected:
  virtual Ref<IQzComponent> FindComponent(std::type_index type) const = 0;
};

/// Holds one record of its own type, fed by its entity when the entity can supply one, else a
/// default record made on first read, which then stays.
template <class T>
class QzComponent : public virtual IQzComponent {
 public:
  const Ref<T>& DataSource() {
    if (!_dataSource) _dataSource = New<T>();
    return _dataSource;
  }
  /// The property's own write, which stores the record and nothing more. It is not named
  /// `SetDataSource`: that is the operation below, which a component extends to take in what the
  /// record holds.
  void SetDataSourceValue(Ref<T> record) { _dataSource = std::move(record); }

  void Configure(const Ref<Object>& dataSourceContainer) override {
    if (auto* container = dynamic_cast<IContainer<T>*>(dataSourceContainer.Get()))
      SetDataSource(container->GetContainedObject());
  }
  virtual void SetDataSource(Ref<T> record) { _dataSource = std::move(record); }

 private:
  Ref<T> _dataSource;
};

/// An entity over one record of type T. Making one is two steps, since adding the components is
/// the concrete entity's own: construct, then `Setup` (or `MakeEntity`, which does both).
template <class T>
class QzEntity : public virtual IQzEntity, public UI::IConfigurable<Ref<T>> {
 public:
  using Components = std::vector<std::pair<std::type_index, Ref<IQzComponent>>>;

  /// The components, then the record.
  void Setup(Ref<T> record) {
    LoadComponents();
    Configure(std::move(record));
  }

  using IQzEntity::HasComponent;
  bool HasComponent(std::type_index type) const override {
    return static_cast<bool>(FindComponent(type));
  }
  bool CheckIfComponentsExist(const std::vector<std::type_index>& types) const override {
    for (const auto& type : types)
      if (!HasComponent(type)) return false;
    return true;
  }
  /// A null record changes nothing; another record feeds every component again.
  void Configure(const Ref<T>& record) override {
    if (!record) return;
    _dataSource = record;
    SetupComponents();
  }

  void SetupComponents() {
    const Ref<Object> self(this);
    for (const auto& [type, component] : Components(_components)) component->Configure(self);
  }
  /// The first component of an exact type stays; a null one is ignored.
  void AddComponent(Ref<IQzComponent> component) {
    if (!component) return;
    const IQzComponent& added = *component;
    const std::type_index type = typeid(added);
    if (HasComponent(type)) return;
    _components.emplace_back(type, std::move(component));
  }
  /// In the order they were added.
  const Components& GetAllComponents() const { return _components; }
  const Ref<T>& DataSource() const { return _dataSource; }

 protected:
  virtual void LoadComponents() = 0;
  Ref<IQzComponent> FindComponent(std::type_index type) const override {
    for (const auto& [stored, component] : _components)
      if (stored == type) return component;
    return nullptr;
  }

  Ref<T> _dataSource;

 private:
  Components _components;
};

/// Makes the entity and sets it up over the record.
template <class E, class T, class... Args>
Ref<E> MakeEntity(Ref<T> record, Args&&... args) {
  auto entity = New<E>(std::forward<Args>(args)...);
  entity->Setup(std::move(record));
  return entity;
}

class IQzSystemManager;

class IQzSystem : public virtual Object {
 public:
  virtual void SetupWithManager(IQzSystemManager& manager) = 0;
  virtual void InitGameContextModel(Core::IGameContextController& controller,
                                    Behaviour& parent) = 0;
};

class IQzSystemManager : public virtual Object {
 public:
  template <class T>
  Ref<T> GetSystem() const {
    return As<T>(FindSystem(typeid(T)));
  }
  virtual bool HasSystem(std::type_index type) const = 0;
  template <class T>
  bool HasSystem() const {
    return HasSystem(typeid(T));
  }
  virtual bool CheckIfSystemsExist(const std::vector<std::type_index>& types) const = 0;

 protected:
  virtual Ref<IQzSystem> FindSystem(std::type_index type) const = 0;
};

/// Wired to its manager once; `SetupCallbacks` is where it registers its hooks.
class QzSystem : public virtual IQzSystem {
 public:
  void SetupWithManager(IQzSystemManager& manager) override;
  void InitGameContextModel(Core::IGameContextController&, Behaviour&) override {}

 protected:
  virtual void SetupCallbacks() {}
  IQzSystemManager* Manager() const { return _manager; }

 private:
  IQzSystemManager* _manager = nullptr;  // it outlives its systems
};

template <class TSingleton = void>
class QzSystemManager;

/// A scene behaviour that owns systems by exact type. Waking loads and wires them, in the order
/// added; destruction disposes those that are disposable, in the same order.
template <>
class QzSystemManager<void>
    : public Behaviour, public Core::IGameContextModel, public virtual IQzSystemManager {
 public:
  using Systems = std::vector<std::pair<std::type_index, Ref<IQzSystem>>>;

  void OnWake() override;
  void OnDestroy() override;

  /// Each system registers its models; nothing here calls it.
  void InitGameContextModel(Core::IGameContextController& controller) override;
  using IQzSystemManager::HasSystem;
  bool HasSystem(std::type_index type) const override {
    return static_cast<bool>(FindSystem(type));
  }
  bool CheckIfSystemsExist(const std::vector<std::type_index>& types) const override;

  /// The first system of an exact type stays; a null one is ignored.
  void AddSystem(Ref<IQzSystem> system);
  const Systems& GetAllSystems() const { return _systems; }
  void InitializeSystems();
  void CleanUpSystems();

 protected:
  virtual void LoadSystems() = 0;
  Ref<IQzSystem> FindSystem(std::type_index type) const override;

 private:
  Systems _systems;
};

/// A system manager that is a scene singleton, found or made on first use.
template <class TSingleton>
class QzSystemManager : public QzSystemManager<void> {
 public:
  static Ref<TSingleton> Instance() { return Core::Singleton<TSingleton>::Instance(); }
};

/// The items that something requires. Feeding it again adds a second set.
class ItemRequirementComponent : public QzComponent<ItemRequirementComponentMessage> {
 public:
  std::vector<Ref<Core::ItemRequirement>>& Requirements() { return _requirements; }
  void SetDataSource(Ref<ItemRequirementComponentMessage> record) override;

 private:
  std::vector<Ref<Core::ItemRequirement>> _requirements;
};

/// What something pays: an expansion, currencies and items for board storage.
class RewardComponent : public QzComponent<RewardComponentMessage> {
 public:
  std::string LootEntryKey();
  int ExpansionId();
  Ref<::Tarnix::GameCurrencyAmountGroupMessage> GameCurrencyAmountGroupMessage();
  const std::vector<Ref<ItemQuantityMessage>>& ItemQuantities();

  bool CanRewardExpansion();
  bool RewardExpansion();
  bool CanRewardCurrency();
  bool RewardCurrency();
  bool CanRewardItems();
  bool RewardItems();
};

}  // namespace Tarnix::OrderEntityComponentSystem
