#pragma once

#include <string>

#include "assets/pools/object_pool.h"
#include "engine/scene/scene_object.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Testing {

/// The next view made from this template comes without its view, as from a template saved broken:
/// whoever asked for it hears that it failed, and the error is expected.
inline void BreakTemplateOnce(const std::string& name) {
  ExpectLoggedError("\"" + name + "\" could not be created");
  Core::ObjectPoolFactory::GetObjectPool()->AddObject(SceneObject::Create(name), name, 1);
}

}  // namespace Tarnix::Testing
