// The content builder writes the manifests without the message classes; these read them.

#include <gmock/gmock.h>

#include "engine/content/baked_asset.h"
#include "engine/content/bundle_request.h"
#include "engine/storage/files.h"
#include "protocol/messages/core/assets/asset_manifest.gen.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

template <class Message>
Ref<Message> Decode(const Ref<BytesAsset>& asset) {
  // Copies the asset's bytes into a buffer of its own for parsing. The caller names the message
  // type, which has to be the one the manifest was written as.
  return ProtobufMessage::Deserialize<Message>(Bytes(asset->Bytes().begin(), asset->Bytes().end()));
}

using Manifests = EngineTest;

TEST_F(Manifests, SayWhereEveryAssetIs) {
  BuiltContent content;
  // Each folder ends up somewhere else: lobby has no bundle.yaml and goes into Resources, near is
  // shipped with the game, and far is left to the CDN.
  content.Build({{"lobby/door.yaml", ""},
                 {"near/bundle.yaml", "shipped: true"},
                 {"near/art.yaml", "gem: 💎"},
                 {"far/bundle.yaml", ""},
                 {"far/quay.yaml", ""}});
  engine.emplace(content.Options());

  const auto resources = Decode<AssetMetaInfoDictionaryMessage>(
      Resources::Load<BytesAsset>("Manifest/resourceManifest"));
  const auto door = resources->data["door.prefab"];
  EXPECT_EQ(door->bundleName, "Resources");
  EXPECT_TRUE(Resources::Load<SceneObject>(door->assetPath));

  const auto locations = AssetBundle::FromBytes(
      Files::Read(content.Output() / "cdn/2.0/assetBundleManifest.unity3d").value());
  // The server's manifest travels inside a bundle of its own, so it is unwrapped before it is
  // decoded.
  const auto serverBytes = locations->Load<BytesAsset>("assetBundleManifest.bytes");
  EXPECT_EQ(serverBytes->Bytes(),
            Resources::Load<BytesAsset>("Manifest/androidAssetManifest")->Bytes());
  const auto server = Decode<AssetManifestMessage>(serverBytes);
  const auto shipped = Decode<AssetManifestMessage>(
      Resources::Load<BytesAsset>("Manifest/androidStreamingAssetsManifest"));
  EXPECT_FALSE(shipped->assetBundleCRCMap.Contains("far"));
  EXPECT_EQ(shipped->assetBundleInfoMap["gem.png"]->md5,
            server->assetBundleInfoMap["gem.png"]->md5);
  // Both manifests agree on the md5 of the gem, while the shipped one points at the local copy of
  // its bundle.
  EXPECT_EQ(shipped->assetBundleInfoMap["gem.png"]->bundleLocation,
            "StreamingAssets:/near.unity3d");

  // This manifest is a bundle stored as the bytes of an asset, hence the two loads, one inside the
  // other.
  const auto dependencies =
      AssetBundle::FromBytes(
          Resources::Load<BytesAsset>("Manifest/androidBootstrapDependencyManifest")->Bytes())
          ->Load<BundleManifest>("AssetBundleManifest");
  const auto near =
      BundleRequest::Send(Resources::StreamingAssetsPath() + "/Android/near.unity3d",
                          dependencies->HashOf("near"), shipped->assetBundleCRCMap["near"]);
  // The quay has to be looked up in the server's manifest, since the shipped one does not list the
  // far bundle.
  const auto quay = server->assetBundleInfoMap["quay.prefab"];
  const auto far =
      BundleRequest::Send(content.CdnUrl(quay->bundleLocation), dependencies->HashOf("far"),
                          server->assetBundleCRCMap["far"]);
  // The requests finish while the engine runs. The assertion stops the test before it looks into a
  // bundle that has not arrived.
  ASSERT_TRUE(RunUntil([&] { return near->IsDone() && far->IsDone(); }));
  EXPECT_EQ(near->Error(), "");
  EXPECT_TRUE(far->Bundle()->Load<SceneObject>(quay->assetPath));
}

}  // namespace
}  // namespace Tarnix::Testing
