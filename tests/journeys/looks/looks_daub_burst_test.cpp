/*
 * Plays a round with the heart daub selected and checks that daubing a called tile sets off a
 * particle burst drawn with the heart's own texture, which is gone soon after. The look is put in
 * the stored list before Boot and selected before the room is entered, so the whole round is
 * played with it.
 */
#include "assets/manager/asset_manager.h"
#include "engine/graphics/material.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/texture.h"
#include "features/cosmetics/game_customization_manager.h"
#include "protocol/messages/features/customization.gen.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Testing;

constexpr int kDaub = 2;
constexpr int kHeartDaub = 202;

class LooksDaubBurstJourney : public JourneyTest {};

// A tile daubed right throws small copies of the player's own daub, and the burst clears itself.
TEST_F(LooksDaubBurstJourney, ADaubedTileThrowsCopiesOfThePlayersDaub) {
  SetStoredLevel(3);
  server.EditStored<UserGameCustomizationListMessage>(
      "UserGameCustomizationList", [](UserGameCustomizationListMessage& owned) {
        owned.values.push_back(New<UserGameCustomizationMessage>(kHeartDaub, 5));
      });
  Boot();
  const auto manager = GameCustomizationManagerLocator::GetManager();
  ASSERT_TRUE(manager);
  ASSERT_TRUE(manager->SelectGameCustomization(kHeartDaub, kDaub));
  player.EnterRoom("Moonlit Garden");
  player.ChooseCards(1);
  player.WaitForTheRace();

  Ref<SceneObject> sparks;
  // Daubing and looking share one poll because a burst lives only briefly: a search made after the
  // wait could come too late to find it.
  player.WaitUntil(
      "a daub's burst",
      [&] {
        player.DaubWhatWasCalled();
        const auto found = Sight::Named("Effects/daub_burst/Sparks");
        if (!found.empty()) sparks = found.front();
        return sparks != nullptr;
      },
      60);
  // Long enough for particles to be out, short enough that they haven't gone when they are
  // counted.
  player.Wait(0.12);
  player.Screenshot("looks_daub_burst");
  const auto renderer = sparks->GetComponent<ParticleSystem>();
  ASSERT_TRUE(renderer);
  EXPECT_GT(renderer->ParticleCount(), 0);
  const auto heart = Core::AssetManager::Load<Texture>("daub_heart")->Asset<Texture>();
  ASSERT_TRUE(heart);
  // The match is on the texture object itself, not on its name or its pixels.
  EXPECT_EQ(renderer->GetMaterial()->MainTexture(), heart);

  const Ref<SceneObject> burst(sparks->Parent());
  player.Wait(1.5);
  // A burst already marked for destruction passes as well as one that is gone.
  EXPECT_TRUE(!burst || burst->IsDoomed()) << "the burst clears itself";
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
