#include "input/audio/audio_loading_process.h"

#include <gtest/gtest.h>

#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class AudioLoadingProcessTest : public EngineTest {};

TEST_F(AudioLoadingProcessTest, TheStepEndsOnceTheSoundIsInTheCache) {
  const auto process = New<AudioLoadingProcess>("chime");
  bool completed = false;
  process->OnComplete() += Closure([&completed] { completed = true; });
  process->Start();
  EXPECT_TRUE(RunUntil([&] { return completed; }));

  // Now the sound is at hand, and the next step ends before it returns.
  completed = false;
  process->Start();
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace Tarnix::Core
