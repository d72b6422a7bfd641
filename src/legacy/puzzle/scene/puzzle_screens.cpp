#include "legacy/puzzle/scene/puzzle_screens.h"

#include "legacy/puzzle/energy/out_of_energy_promotions.h"

namespace Tarnix::Puzzle::Gems {
namespace {

Ref<OutOfEnergyPromotionMessage> Promotion(int priority, std::string gameName, std::string appId) {
  const auto promotion = New<OutOfEnergyPromotionMessage>();
  promotion->priority = priority;
  promotion->gameName = std::move(gameName);
  // Pictures that the scene can't fetch: the dialog shows its own stand-ins.
  promotion->imagePath = "promotions/" + appId;
  promotion->titleImage = "title.png";
  promotion->iconImage = "icon.png";
  promotion->appId = appId;
  promotion->appHandler = appId;
  promotion->installUrl = "market://details?id=" + appId;
  return promotion;
}

/// The scene's promotions, as the server would send them.
Ref<OutOfEnergyPromotionDictionaryMessage> ScenePromotions() {
  const auto promotions = New<OutOfEnergyPromotionDictionaryMessage>();
  promotions->data.Add("lantern_cove", Promotion(5, "Lantern Cove", "com.tarnix.lanterncove"));
  promotions->data.Add("orchard_rush", Promotion(3, "Orchard Rush", "com.tarnix.orchardrush"));
  promotions->data.Add("starfall_solitaire",
                       Promotion(8, "Starfall Solitaire", "com.tarnix.starfallsolitaire"));
  return promotions;
}

}  // namespace

REGISTER_TYPE(PuzzleScreens);

void PuzzleScreens::Describe(Fields<PuzzleScreens>& fields) {
  fields.Method("ShowOutOfEnergyPromotion", &PuzzleScreens::ShowOutOfEnergyPromotion);
}

void PuzzleScreens::ShowOutOfEnergyPromotion() {
  // A fresh model each time, as at the next start of a game: the choice moves on.
  Energy::OutOfEnergyPromotions::Instance()->Dispose();
  Energy::OutOfEnergyPromotions::Instance()->SetData(ScenePromotions());

  const auto controller = New<Energy::OutOfEnergyPromotionsViewController>();
  controller->prefabName = "out_of_energy_promotions_dialog";
  controller->descriptionText =
      "Out of energy? While it refills, try {0}, another game from our studio.";
  controller->playText = "Play";
  controller->installText = "Install";
  Energy::OutOfEnergyPromotionsViewController::Present(controller, UI::ViewPresentation::Immediate);
}

}  // namespace Tarnix::Puzzle::Gems
