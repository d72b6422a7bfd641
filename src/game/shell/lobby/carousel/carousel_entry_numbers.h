#pragma once

#include <string>

#include "base/subscription.h"
#include "engine/scene/component.h"

namespace Tarnix::Game::Lobby {

/// Writes each element's entry, counted from 1, into the element's label whenever the carousel on
/// its object gives the element an index. It dresses a carousel that no room list fills.
class CarouselEntryNumbers final : public Behaviour {
 public:
  static void Describe(Fields<CarouselEntryNumbers>& fields);

  void OnStart() override;

 private:
  void Dress(int index, const Ref<SceneObject>& element) const;

  std::string _label = "Label";  // the path of the label below each element
  Subscription _shown;
};

}  // namespace Tarnix::Game::Lobby
