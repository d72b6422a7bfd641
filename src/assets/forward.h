#pragma once

// The assets' classes, declared for the headers that name them only by reference.

namespace Tarnix::Core {
class AssetLoadRequest;
class Download;
class IPrefabLoadRequest;
struct PrefabObjectPoolingConfig;
}  // namespace Tarnix::Core
