#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/shell/sandbox/offline_services.h"
#include "ui/forward.h"

namespace Tarnix::CurrencyShop {
class IStoreProduct;
}  // namespace Tarnix::CurrencyShop

namespace Tarnix::CurrencyGroupBundles {
class ICurrencyGroupBundleDataList;
}  // namespace Tarnix::CurrencyGroupBundles

namespace Tarnix::Game {

/// The bundles that give several currencies at once, which no start-up of this game lists, on show
/// as shop tiles (`--scene currency_group_bundles`): three store products of its own, priced as the
/// app store prices them, each a tile of what its bundle gives, its banner, its sale, its bonus and
/// its price before the sale, in the bundles' display order. "Null list" puts the locator back to
/// the list that it answers with when none is set, which has no bundle; "Server's list" sets the
/// scene's own again. The game's own list is given back as the scene goes.
class CurrencyGroupBundlesGallery final : public Behaviour {
 public:
  static void Describe(Fields<CurrencyGroupBundlesGallery>& fields);

  void OnStart() override;
  void OnDestroy() override;

  void ShowServersList();
  void ShowNullList();

 private:
  void Show();

  Ref<SceneObject> _tiles;
  /// Shown in the place of the tiles when the list has no bundle.
  Ref<SceneObject> _empty;
  Ref<UI::FontController> _summary;
  OfflineServices _services;
  std::vector<Ref<CurrencyShop::IStoreProduct>> _storeProducts;
  /// What was installed before, given back at the end.
  Ref<CurrencyGroupBundles::ICurrencyGroupBundleDataList> _gamesList;
};

}  // namespace Tarnix::Game
