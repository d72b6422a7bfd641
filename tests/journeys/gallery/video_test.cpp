/*
 * Follows a film from its start to its end and through a replay, comparing the texture that the
 * picture shows with the clip's own first and last frames. The waits decide which part of the film
 * each check sees.
 */
#include "engine/ui/image.h"
#include "engine/ui/video_player.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class VideoJourney : public ViewTest {
 protected:
  void SetUp() override { StartViews("video"); }

  static Ref<VideoPlayer> Player() {
    return SceneObject::Find("Projector")->GetComponent<VideoPlayer>();
  }
  static Ref<RawImage> Picture() { return SceneObject::Find("Picture")->GetComponent<RawImage>(); }
};

TEST_F(VideoJourney, TheFilmPlaysToItsLastFrameAndAgainOnRequest) {
  player.Wait(0.3);
  ASSERT_TRUE(Player() && Player()->IsPlaying());
  const auto& frames = Player()->Clip()->Frames();
  EXPECT_TRUE(Picture()->IsEnabled());
  EXPECT_EQ(Picture()->GetTexture(), Player()->GetTexture());
  EXPECT_NE(Picture()->GetTexture(), frames.front()) << "it has moved on";

  player.Wait(1.5);
  // By now 1.8 seconds have been waited, enough for the whole film.
  EXPECT_FALSE(Player()->IsPlaying());
  EXPECT_EQ(Picture()->GetTexture(), frames.back());

  player.Tap("Replay");
  player.Wait(0.2);
  EXPECT_TRUE(Player()->IsPlaying());
  // Playing alone would not show a rewind; leaving the last frame does.
  EXPECT_NE(Picture()->GetTexture(), frames.back());
}

}  // namespace
}  // namespace Tarnix::Core
