// The tweens' scene: four that move their object, one that swells a line through a number it
// names, one that bursts its sparks halfway through each play, three that fade or tint, and two
// played one after the other under a sequence.

#include <algorithm>
#include <set>

#include "base/format.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/translation_tweens.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class TweensJourney : public SceneAtSizeTest {
 protected:
  /// What `read` gives at steps of a tenth of a second over two seconds, every play of each card's
  /// clip being shorter.
  template <class Read>
  auto Sample(Read read) {
    std::vector<decltype(read())> seen;
    for (int step = 0; step < 20; ++step) {
      player.Wait(0.1);
      seen.push_back(read());
    }
    return seen;
  }
};

TEST_P(TweensJourney, EachCardPlaysItsTweenAndTheSequencePlaysItsTwoInTurn) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("tweens");
  player.Wait(0.3);

  // The movers: each keeps to its own axes and its box, and goes somewhere.
  const auto positions = [&](std::string_view path) {
    const Ref<SceneObject> subject = SceneObject::Find(path);
    return Sample([&] { return subject->LocalPosition(); });
  };
  const auto bobbing = positions("Bobbing/Subject");
  EXPECT_TRUE(std::ranges::all_of(bobbing, [](Vector3 at) { return at.x == 0 && at.y >= 0; }));
  EXPECT_GT(std::ranges::max(bobbing, {}, &Vector3::y).y, 0.3f);
  const auto box = positions("RandomPoints/Subject");
  EXPECT_TRUE(std::ranges::all_of(
      box, [](Vector3 at) { return std::abs(at.x) <= 0.6f && std::abs(at.y) <= 0.45f; }));
  const auto sideways = positions("RandomX/Subject");
  EXPECT_TRUE(std::ranges::all_of(sideways, [](Vector3 at) { return at.y == 0; }));
  EXPECT_NE(std::ranges::min(sideways, {}, &Vector3::x).x,
            std::ranges::max(sideways, {}, &Vector3::x).x);

  // The heights are drawn anew each time the card shows again.
  const Ref<TweenTranslationRandomPointY> upOrDown =
      SceneObject::Find("RandomY/Subject")->GetComponent<TweenTranslationRandomPointY>();
  std::set<float> heights{upOrDown->TargetLocalPositionRandom};
  for (int press = 0; press < 4; ++press) {
    player.Tap("New targets");
    heights.insert(upOrDown->TargetLocalPositionRandom);
  }
  EXPECT_GT(heights.size(), 1u);
  EXPECT_TRUE(std::ranges::all_of(heights, [](float y) { return std::abs(y) <= 0.55f; }));

  // The number that it names: the line's width, between its two ends.
  Component& line = *SceneObject::Find("Number/Line")->GetComponent<LineRenderer>();
  const auto widths = Sample([&] { return FieldOf<float>(line, "width"); });
  EXPECT_GE(std::ranges::min(widths), 0.04f);
  EXPECT_LE(std::ranges::max(widths), 0.5f);
  EXPECT_GT(std::ranges::max(widths) - std::ranges::min(widths), 0.2f);

  // The fades: the shared material, the picture and the words each go down and back.
  const Ref<Material> faded =
      SceneObject::Find("Fading/Block")->GetComponent<MeshRenderer>()->SharedMaterial();
  const auto alphas = Sample([&] { return faded->GetFloat("_Alpha"); });
  EXPECT_LT(std::ranges::min(alphas), 0.5f);
  EXPECT_GT(std::ranges::max(alphas), 0.7f);
  const Ref<SpriteRenderer> picture =
      SceneObject::Find("SpriteFade/Picture")->GetComponent<SpriteRenderer>();
  const auto pictureAlphas = Sample([&] { return picture->GetColor().a; });
  EXPECT_LT(std::ranges::min(pictureAlphas), 0.5f);
  const Ref<FontController> words =
      SceneObject::Find("TextCards/Words")->GetComponent<FontController>();
  const auto wordAlphas = Sample([&] { return words->GetColor().a; });
  EXPECT_LT(std::ranges::min(wordAlphas), 0.5f);
  player.Screenshot("tweens_" + size);

  // The sequence, played again: first the one label reddens while the other waits, then the other
  // fades while the first stays red.
  const Ref<FontController> tinted =
      SceneObject::Find("TextCards/Sequence/Tinted")->GetComponent<FontController>();
  const Ref<FontController> fading =
      SceneObject::Find("TextCards/Sequence/Faded")->GetComponent<FontController>();
  // The sparks too, which burst halfway through.
  const Ref<ParticleSystem> sparks =
      SceneObject::Find("Sparks/Burst")->GetComponent<ParticleSystem>();
  player.Tap("Play again");
  player.Wait(0.1);
  EXPECT_GT(tinted->GetColor().g, 0.8f) << "it begins again at its own colour";
  EXPECT_EQ(sparks->ParticleCount(), 0);
  player.Wait(1.0);
  EXPECT_LT(tinted->GetColor().g, 0.5f);
  EXPECT_GT(fading->GetColor().a, 0.9f) << "the second waits for the first";
  EXPECT_GT(sparks->ParticleCount(), 0);
  player.Wait(1.4);
  EXPECT_LT(tinted->GetColor().g, 0.5f);
  EXPECT_LT(fading->GetColor().a, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Screens, TweensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
