#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/object.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

/// Lets go of what `held` holds and runs `frames` frames, at whose ends objects go: succeeds if
/// nothing else holds it by then.
template <class T>
::testing::AssertionResult GoesWhenLetGo(Ref<T>& held, int frames = 2) {
  const Weak<T> watched = held;
  held = nullptr;
  RunFrames(frames);
  if (!watched) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "still held once its last holder let go";
}

/// A row of a table of objects that must go with their last holder: its name, and how to make one.
template <class T>
using NamedMaker = std::pair<std::string, std::function<Ref<T>()>>;

/// Makes each row's object and expects it to go when let go, naming the row that doesn't.
template <class T>
void ExpectEachGoesWhenLetGo(const std::vector<NamedMaker<T>>& makers, int frames = 2) {
  for (const auto& [name, make] : makers) {
    auto made = make();
    EXPECT_TRUE(GoesWhenLetGo(made, frames)) << name;
  }
}

}  // namespace Tarnix::Testing
