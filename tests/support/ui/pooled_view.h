#pragma once

#include <gtest/gtest.h>

#include <string>

#include "assets/pools/object_pool.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/let_go.h"

namespace Tarnix::Testing {

/// Lets `controller` go once it has given its view back to the pool, expects nothing to hold it
/// then, and has the pool hand the view on under `parent`, configured by no one yet: whatever that
/// view does from there must reach nothing of the one that let it go.
template <class Controller>
Ref<SceneObject> LetGoAndTakeAgain(Ref<Controller>& controller, const Ref<SceneObject>& parent,
                                   const std::string& templateName) {
  controller->Dismiss();
  EXPECT_TRUE(GoesWhenLetGo(controller, 1)) << "the view in its pool keeps what let it go";
  return Core::ObjectPoolFactory::GetObjectPool()->InstantiateOnObject(parent, templateName);
}

}  // namespace Tarnix::Testing
