/*
 * Whole engines are started one after another over a single temporary folder, to see when shader
 * programs are compiled and when they are read back from disk. Each Start draws the same box with
 * every shader and returns the pictures along with the number of programs compiled and read.
 * Between starts the tests damage the kept files, narrow the cores the thread may use or block the
 * folder. The pictures must match the first start's whichever way the programs came.
 */
#include "engine/graphics/program_cache.h"

#include <sched.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/material.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix {
namespace {

namespace fs = std::filesystem;
using namespace Testing;

/// Runs of the engine that keep their data in one folder, as a player's starts do.
class ProgramCacheTest : public ::testing::Test {
 protected:
  ProgramCacheTest() {
    // mkdtemp writes the folder's real name over the X's, so it needs a buffer of its own that it
    // may change.
    std::string pattern = fs::temp_directory_path() / "glimmerhall-programs-XXXXXX";
    folder = mkdtemp(pattern.data());
  }
  ~ProgramCacheTest() override { fs::remove_all(folder); }

  /// What a start draws with each of the shaders, and how it came by their programs.
  struct Run {
    std::vector<std::vector<Color32>> pictures;
    ProgramCache::Counts counts;
  };

  Run Start() {
    EngineOptions options = TestEngineOptions();
    options.display = DisplayMode::Offscreen;
    options.size = {32, 32};
    options.dataDirectory = folder;
    // The engine is local, so it is gone when Start returns and the next Start begins with a new
    // one.
    Engine engine(options);
    // The counts run on across engines in the process, so a start's own share is the difference
    // between two readings.
    const ProgramCache::Counts before = ProgramCache::CountsSoFar();

    const Ref<Camera> camera = Spawn<Camera>();
    camera->SetOrthographicSize(16);
    camera->Owner().SetPosition({16, 16, -100});
    const Ref<SpriteRenderer> box = Spawn<SpriteRenderer>();
    Bitmap art(2, 2, Color32{200, 40, 90, 255});
    // One translucent texel makes the pictures depend on blending as well as on plain colour.
    art.At(1, 1) = Color32{20, 220, 60, 128};
    box->SetSprite(New<Sprite>(New<Texture>(art)));
    box->SetSize({24, 24});
    box->Owner().SetPosition({16, 16, 0});

    Run run;
    for (const Shader& shader : Shader::All()) {
      box->SetSharedMaterial(New<Material>(&shader));
      run.pictures.push_back(FrameRenderer::Instance().CaptureScreen().pixels);
    }
    const ProgramCache::Counts after = ProgramCache::CountsSoFar();
    run.counts = {after.compiled - before.compiled, after.read - before.read};
    return run;
  }

  std::vector<fs::path> Kept() const {
    std::vector<fs::path> files;
    // The iterator's order is unspecified, so callers may not assume which shader a given path
    // belongs to.
    for (const auto& entry : fs::directory_iterator(folder / "programs"))
      files.push_back(entry.path());
    return files;
  }

  fs::path folder;
};

TEST_F(ProgramCacheTest, ALaterStartReadsItsProgramsBackAndDrawsAsTheFirstDid) {
  const Run first = Start();
  // Shaders that share their code share a program.
  EXPECT_GT(first.counts.compiled, 1);
  EXPECT_EQ(first.counts.read, 0);
  // Each compiled program leaves exactly one file.
  EXPECT_EQ(Kept().size(), static_cast<size_t>(first.counts.compiled));

  const Run second = Start();
  EXPECT_EQ(second.counts.compiled, 0);
  EXPECT_EQ(second.counts.read, first.counts.compiled);
  EXPECT_EQ(second.pictures, first.pictures);
}

TEST_F(ProgramCacheTest, AKeptProgramThatIsDamagedOrCutShortIsCompiledAgainAndKeptAnew) {
  const Run first = Start();
  const std::vector<fs::path> kept = Kept();
  ASSERT_GE(kept.size(), 2u);
  {
    // A byte of the driver's binary changed, and another file cut off inside its header.
    std::fstream changed(kept[0], std::ios::in | std::ios::out | std::ios::binary);
    const auto middle = static_cast<std::streamoff>(fs::file_size(kept[0]) / 2);
    changed.seekg(middle);
    const char byte = static_cast<char>(changed.get());
    // Reading the byte moved the file position on by one, and a stream must be repositioned
    // between a read and a write anyway.
    changed.seekp(middle);
    // Inverting all the bits is sure to give a different byte, whatever was there.
    changed.put(static_cast<char>(~byte));
  }
  fs::resize_file(kept[1], 7);

  const Run second = Start();
  // Only the two spoilt files cost a compile. The third start then compiles nothing, which shows
  // that both were replaced by good ones.
  EXPECT_EQ(second.counts.compiled, 2);
  EXPECT_EQ(second.pictures, first.pictures);

  const Run third = Start();
  EXPECT_EQ(third.counts.compiled, 0);
  EXPECT_EQ(third.pictures, first.pictures);
}

// The software driver's binaries depend on how many cores it draws with.
TEST_F(ProgramCacheTest, StartsOnFewerCoresKeepTheirOwnProgramsBesideTheOthers) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one core";
  const Run first = Start();
  const size_t kept = Kept().size();

  cpu_set_t one;
  CPU_ZERO(&one);
  // The first core in the current mask is taken rather than core 0, which the process may not be
  // allowed to use.
  for (int core = 0; core < CPU_SETSIZE; ++core) {
    if (CPU_ISSET(core, &all)) {
      CPU_SET(core, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const Run alone = Start();
  const Run aloneAgain = Start();
  // The full mask has to come back before the last start, and later tests in this process would
  // otherwise stay on one core.
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  const Run again = Start();

  EXPECT_EQ(alone.counts.read, 0);
  EXPECT_EQ(aloneAgain.counts.compiled, 0);
  EXPECT_EQ(again.counts.compiled, 0);
  // There is one set of files for each number of cores. Returning to all cores finds the first set
  // still there and adds nothing.
  EXPECT_EQ(Kept().size(), 2 * kept);
  EXPECT_EQ(alone.pictures, first.pictures);
  EXPECT_EQ(again.pictures, first.pictures);
}

TEST_F(ProgramCacheTest, AStartThatCantKeepItsProgramsDrawsWithTheCompiledOnes) {
  // A file where the programs' folder would go.
  std::ofstream(folder / "programs") << "in the way";
  const Run first = Start();
  const Run second = Start();
  // With a plain file in the folder's place nothing can be stored, so the second start compiles as
  // the first did and reads none.
  EXPECT_GT(second.counts.compiled, 1);
  EXPECT_EQ(second.counts.read, 0);
  EXPECT_EQ(second.pictures, first.pictures);
}

}  // namespace
}  // namespace Tarnix
