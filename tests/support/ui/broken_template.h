#pragma once

#include <gtest/gtest.h>

#include <string>

#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_loader.h"
#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Testing {

/// The next view made from this template comes without its view, as from a template saved broken:
/// whoever asked for it hears that it failed, and the error is expected.
inline void BreakTemplateOnce(const std::string& name) {
  ExpectLoggedError("\"" + name + "\" could not be created");
  Core::ObjectPoolFactory::GetObjectPool()->AddObject(SceneObject::Create(name), name, 1);
}

/// The next view made from this template comes as its bare owner, of kind `TOwner`, without what
/// it shows, as from a template saved without its component or whose component failed to load:
/// the view goes unseen and says so, and the error is expected. Returns the bare copy, which the
/// view's owner is to destroy rather than pool.
template <class TOwner>
Ref<SceneObject> StripTemplateOnce(const std::string& name) {
  ExpectLoggedError("\"" + name + "\" came without what it shows");
  const auto bare = SceneObject::Create(name);
  bare->AddComponent<RectTransform>();
  bare->AddComponent<TOwner>();
  Core::PrefabLoader::DestroyObject(bare, name, 1, "");
  return bare;
}

/// The built-in template loses its component of kind `T`, as one saved without it would: every copy
/// made of it from now on, until the engine shuts down, comes without it.
template <class T>
void StripBuiltInTemplate(const std::string& name) {
  const Ref<SceneObject> shared = Resources::Load<SceneObject>(name);
  ASSERT_TRUE(shared) << name;
  const Ref<T> component = shared->GetComponent<T>();
  ASSERT_TRUE(component) << name;
  DestroyImmediate(*component);
}

}  // namespace Tarnix::Testing
