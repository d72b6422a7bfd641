#pragma once

#include <string_view>

/// Where the content builder puts things in its output folder, and the game and the local server
/// look for them.
namespace Tarnix::ContentLayout {

inline constexpr std::string_view kResources = "resources.pack";
/// Built-in bytes that later steps of the build make, each as "<name>.bytes".
inline constexpr std::string_view kGeneratedFolder = "generated";
inline constexpr std::string_view kStreamingFolder = "streaming";
inline constexpr std::string_view kCdnFolder = "cdn";
inline constexpr std::string_view kServerFolder = "server";
inline constexpr std::string_view kStrings = "server/strings.yaml";
inline constexpr std::string_view kContentDigest = "server/content_digest.txt";

inline constexpr std::string_view kPlatform = "Android";
inline constexpr std::string_view kBundleExtension = ".unity3d";
/// Under `kCdnFolder`.
inline constexpr std::string_view kBundleFolder = "2.0/Android";
inline constexpr std::string_view kDependencyManifest = "2.0/Android.unity3d";
inline constexpr std::string_view kLocationManifest = "2.0/assetBundleManifest.unity3d";

}  // namespace Tarnix::ContentLayout
