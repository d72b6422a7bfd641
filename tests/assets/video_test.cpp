#include <limits>

#include "assets/surfaces/video_player_extensions.h"
#include "engine/ui/image.h"
#include "tests/assets/assets_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using Core::VideoPlayerExtensions::AsyncLoadVideo;
using ::testing::ElementsAre;

class VideoTest : public AssetsTest {
 protected:
  void SetUp() override {
    StartAssets();
    player = Spawn<VideoPlayer>();
    target = Spawn<RawImage>();
  }

  Ref<VideoPlayer> player;
  Ref<RawImage> target;
  std::vector<bool> results;
  const Delegate<void(bool)> record = Closure([this](bool loaded) { results.push_back(loaded); });
};

TEST_F(VideoTest, AClipIsPreparedAndPlaysOnlyWhenAsked) {
  const auto handle = AsyncLoadVideo(player, "reel", false, record);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  EXPECT_THAT(results, ElementsAre(true));
  EXPECT_TRUE(player->IsPrepared());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->Clip()->Frames().size(), 3u);

  // Without a listener, and asked to play: the frames follow one another, then it stops at the end.
  AsyncLoadVideo(player, "reel", true);
  ASSERT_TRUE(RunUntil([&] { return player->IsPlaying(); }));
  const Ref<Texture> first = player->GetTexture();
  ASSERT_TRUE(RunUntil([&] { return player->GetTexture() != first; }));
  ASSERT_TRUE(RunUntil([&] { return !player->IsPlaying(); }, 5));
  EXPECT_EQ(player->GetTexture(), player->Clip()->Frames().back());
}

TEST_F(VideoTest, AShownVideoFeedsItsTargetOnceItIsPrepared) {
  AsyncLoadVideo(player, "reel", target, true, record);
  EXPECT_FALSE(target->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  EXPECT_TRUE(target->IsEnabled());
  EXPECT_EQ(player->GetRenderMode(), VideoPlayer::RenderMode::APIOnly);
  ASSERT_TRUE(RunUntil([&] { return target->GetTexture() == player->Clip()->Frames()[1]; }));
}

TEST_F(VideoTest, AMissingVideoOrAStoppedLoadLeavesNoClip) {
  AsyncLoadVideo(player, "no_such_reel", target, true, record);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  EXPECT_THAT(results, ElementsAre(false));
  EXPECT_FALSE(player->Clip());
  EXPECT_FALSE(target->IsEnabled() || target->GetTexture());

  // A clip with no frames is never prepared; stopping the wait calls nothing.
  const auto handle = AsyncLoadVideo(player, "blank_reel", target, true, record);
  RunFrames(3);
  ASSERT_TRUE(player->Clip());
  EXPECT_FALSE(player->IsPrepared());
  handle->Stop();
  RunFrames(2);
  EXPECT_THAT(results, ElementsAre(false));
  EXPECT_FALSE(player->Clip());
  EXPECT_FALSE(target->IsEnabled() || target->GetTexture());
}

// A load stopped for a new one on the same player ends a frame later: it takes off no clip and
// clears no picture that the new load put there, and the new load still ends.
TEST_F(VideoTest, AStoppedLoadLeavesTheNextLoadOfItsPlayerAlone) {
  AsyncLoadVideo(player, "reel", false, record);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  results.clear();

  const auto stale = AsyncLoadVideo(player, "blank_reel", target, true, record);
  RunFrames(3);
  stale->Stop();
  AsyncLoadVideo(player, "reel", target, true, record);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }, 2));
  EXPECT_THAT(results, ElementsAre(true));
  EXPECT_TRUE(player->Clip());
  EXPECT_TRUE(target->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return target->GetTexture() == player->Clip()->Frames()[1]; }));
}

// A clip's rate is the art's: one that is no number, or past every number, shows its first frame.
TEST_F(VideoTest, AClipWhoseRateIsNoNumberShowsItsFirstFrame) {
  AsyncLoadVideo(player, "reel", false, record);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  const auto& frames = player->Clip()->Frames();
  for (const float rate :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    const auto clip = New<VideoClip>();
    clip->SetFrames(frames);
    clip->SetFrameRate(rate);
    player->SetClip(clip);
    player->SetLooping(true);
    player->Play();
    RunFrames(3);
    EXPECT_EQ(player->GetTexture(), frames.front()) << rate;
  }
}

// A target taken over by another player stops showing the first one's frames while it waits.
TEST_F(VideoTest, ATargetThatAnotherLoadTakesOverShowsNothingUntilThatLoadSucceeds) {
  AsyncLoadVideo(player, "reel", target, true, record);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  const Ref<VideoPlayer> other = Spawn<VideoPlayer>();
  AsyncLoadVideo(other, "no_such_reel", target, true, record);
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  RunFrames(2);
  EXPECT_TRUE(player->IsPlaying() || player->IsPrepared());
  EXPECT_FALSE(target->IsEnabled() || target->GetTexture());
}

/// With a clip that has to be downloaded first, as the game's own often are.
std::map<std::string, std::string> FilesWithAFarReel() {
  auto files = SampleFiles();
  files["garden/far_reel.asset.yaml"] = "{type: VideoClip, frames: [coin], frameRate: 10}";
  return files;
}

class FarVideoTest : public AssetsTest {
 protected:
  FarVideoTest() : AssetsTest(FilesWithAFarReel()) {}

  void SetUp() override {
    Boot();
    player = Spawn<VideoPlayer>();
    target = Spawn<RawImage>();
  }

  Ref<VideoPlayer> player;
  Ref<RawImage> target;
  std::vector<bool> results;
  const Delegate<void(bool)> record = Closure([this](bool loaded) { results.push_back(loaded); });
};

// A load that nobody stopped, overtaken by a new one on the same player whose clip comes first,
// hands the player nothing when its own clip comes after: the player keeps the new clip and shows
// it, and the old load ends unloaded.
TEST_F(FarVideoTest, AnOvertakenLoadLeavesTheNewClipOnItsPlayer) {
  AsyncLoadVideo(player, "far_reel", target, true, record);
  AsyncLoadVideo(player, "reel", target, true, record);
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  EXPECT_THAT(results, ElementsAre(true, false));
  ASSERT_TRUE(player->Clip());
  ASSERT_EQ(player->Clip()->Frames().size(), 3u) << "the overtaken load's clip";
  EXPECT_TRUE(player->IsPlaying() || player->IsPrepared());
  EXPECT_TRUE(target->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return target->GetTexture() == player->Clip()->Frames()[1]; }));
}

}  // namespace
}  // namespace Tarnix::Testing
