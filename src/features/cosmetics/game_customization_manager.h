#pragma once

#include <string>

#include "base/object.h"

// TODO(cosmetics): the manager itself. Until then no customization exists.

namespace Tarnix::Game::Customization {

class IGameCustomization : public virtual Object {
 public:
  virtual int Category() const = 0;
  virtual std::string DisplayImage() const = 0;
};

inline bool IsValid(const Ref<IGameCustomization>& customization) {
  return static_cast<bool>(customization);
}

class IGameCustomizationManager : public virtual Object {
 public:
  virtual Ref<IGameCustomization> LoadByCustomizationId(int customizationId) { return nullptr; }
};

namespace GameCustomizationManagerLocator {
inline Ref<IGameCustomizationManager> GetManager() {
  return New<IGameCustomizationManager>();
}
}  // namespace GameCustomizationManagerLocator

}  // namespace Tarnix::Game::Customization
