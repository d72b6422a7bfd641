/*
 * Checks the manifest benchmark at two levels. The first test calls the component's static helpers
 * directly, writing a generated manifest of 1000 entries as binary and JSON and decoding both
 * again. The other two start a client and load the benchmark's scene, where running frames drives
 * the component and its outcome is read back through the integration test results, looked up by
 * the owning scene object. Those results outlive a single test, so the fixture clears them on
 * teardown.
 */
#include "debug/deserialization_benchmark.h"

#include <filesystem>
#include <fstream>

#include "debug/integration_tests.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/data_directory.h"
#include "protocol/messages/core/asset_info.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Testing {
namespace {

using Test::DeserializationTestComponent;

class DeserializationBenchmarkTest : public ClientTest {
 protected:
  ~DeserializationBenchmarkTest() override { Core::IntegrationTest::Reset(); }
};

// Each format gives back the manifest it was given, entry by entry.
TEST_F(DeserializationBenchmarkTest, EachFormatReadsBackTheManifest) {
  const auto data = DeserializationTestComponent::SetupStringAssetMetaInfoDictionary();
  ASSERT_EQ(data.size(), 1000u);
  EXPECT_EQ(data.At("7")->bundleLocation, "bundleLocation7");
  // Parentheses matter here: they build 28 bytes of 0x20, where braces would build a vector of
  // just two bytes, 28 and 0x20.
  EXPECT_EQ(*data.At("7")->md5, std::vector<uint8_t>(28, 0x20));

  const auto folder = std::filesystem::temp_directory_path() / "deserialization_benchmark_test";
  std::filesystem::create_directories(folder);
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces become a default istreambuf_iterator, which marks end of stream, so the
    // whole file is read unformatted.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  DeserializationTestComponent::SerializeAsBinary(folder / "binary", data);
  DeserializationTestComponent::SerializeAsJson(folder / "json", data);
  const auto binaryBytes = read(folder / "binary");
  const auto jsonBytes = read(folder / "json");
  const auto binary = DeserializationTestComponent::ReadBinary(binaryBytes);
  const auto json =
      DeserializationTestComponent::ReadJson(std::string(jsonBytes.begin(), jsonBytes.end()));
  // Iterating over pointers avoids copying both decoded manifests into the list.
  for (const auto* decoded : {&binary, &json}) {
    // Equal sizes together with a successful lookup of every original key rule out both lost and
    // extra entries.
    ASSERT_EQ(decoded->size(), data.size());
    for (const auto& [key, info] : data) {
      const auto other = decoded->GetOr(key);
      ASSERT_TRUE(other) << key;
      EXPECT_EQ(other->assetName, info->assetName);
      EXPECT_EQ(other->assetPath, info->assetPath);
      EXPECT_EQ(other->md5, info->md5);
    }
  }
  // A file cut short is an error, not a shorter manifest.
  EXPECT_ANY_THROW(DeserializationTestComponent::ReadBinary(
      std::vector<uint8_t>(binaryBytes.begin(), binaryBytes.begin() + 100)));
  std::filesystem::remove_all(folder);
  // The total comes first and the count second: 12 over 3 gives 4.
  EXPECT_DOUBLE_EQ(DeserializationTestComponent::Average(3 + 4 + 5, 3), 4);
}

// The benchmark's own scene runs it once; it passes its test and leaves no file behind.
TEST_F(DeserializationBenchmarkTest, TheBenchmarkRunsOnceAndCleansUp) {
  StartClient();
  Scenes::Load("deserialization_benchmark");
  RunFrames(2);
  const auto benchmark = Scenes::FindComponent<DeserializationTestComponent>();
  ASSERT_TRUE(benchmark) << "the scene holds the benchmark";
  const Ref<SceneObject> object(&benchmark->Owner());
  ASSERT_TRUE(benchmark->HasRun());
  EXPECT_EQ(Core::IntegrationTest::ResultOf(object).outcome,
            Core::IntegrationTest::Outcome::Passed);
  // The path is held by value and taken while the component is alive, because it is needed again
  // after the scene is unloaded.
  const auto folder = benchmark->MainResourceFolder() / "Manifest";
  const auto protobuf = folder / DeserializationTestComponent::kProtobufResourceManifestFileName;
  ASSERT_TRUE(std::filesystem::exists(protobuf));
  // The write time serves as the witness: a second run that rewrote the file during the next three
  // frames would change it.
  const auto written = std::filesystem::last_write_time(protobuf);
  RunFrames(3);
  EXPECT_EQ(std::filesystem::last_write_time(protobuf), written) << "it ran again";

  Scenes::Unload(*Scenes::Find("deserialization_benchmark"));
  RunFrames(1);
  for (const char* name : {DeserializationTestComponent::kBinaryResourceManifestFileName,
                           DeserializationTestComponent::kProtobufResourceManifestFileName,
                           DeserializationTestComponent::kJsonResourceManifestFileName}) {
    EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
  }
}

// Where the device refuses its folder, the benchmark fails its test once and says why, rather than
// timing reads of nothing or trying again every frame.
TEST_F(DeserializationBenchmarkTest, AFolderThatCannotBeMadeFailsTheTestOnce) {
  StartClient();
  const auto blocker = DataDirectory::Path() / DeserializationTestComponent::kResouceFolder;
  // Clear the name first, since a directory left there would stop the file below from being
  // created.
  std::filesystem::remove_all(blocker);
  // The temporary stream closes at the end of this statement, so the file is in place before the
  // scene loads.
  std::ofstream(blocker) << "not a folder";
  ExpectLoggedError("The manifest benchmark failed");
  Scenes::Load("deserialization_benchmark");
  RunFrames(3);
  const auto benchmark = Scenes::FindComponent<DeserializationTestComponent>();
  ASSERT_TRUE(benchmark);
  const auto result = Core::IntegrationTest::ResultOf(Ref<SceneObject>(&benchmark->Owner()));
  EXPECT_EQ(result.outcome, Core::IntegrationTest::Outcome::Failed);
  // The search is case-sensitive, so the lowercase "manifest" of the logged message would not
  // satisfy it; the reason has to contain the capitalised form, as in the folder name.
  EXPECT_NE(result.reason.find("Manifest"), std::string::npos) << result.reason;
  EXPECT_TRUE(benchmark->HasRun());
  Scenes::Unload(*Scenes::Find("deserialization_benchmark"));
  RunFrames(1);
  // Frees the name again so that a later run can create a real folder there.
  std::filesystem::remove(blocker);
}

}  // namespace
}  // namespace Tarnix::Testing
