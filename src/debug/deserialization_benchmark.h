#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "engine/scene/component.h"

namespace Tarnix {
class AssetMetaInfoMessage;
}  // namespace Tarnix

// How fast a manifest of a thousand assets reads back from three formats: a plain binary layout of
// our own, the protocol encoding and JSON. A test scene holds the component; it runs once, logs the
// averages and passes its test.
namespace Tarnix::Test {

class DeserializationTestComponent final : public Behaviour {
 public:
  using Manifest = OrderedMap<std::string, Ref<AssetMetaInfoMessage>>;
  using Bytes = std::vector<uint8_t>;

  static constexpr char kBinaryResourceManifestFileName[] = "binaryResourceManifest.bytes";
  static constexpr char kProtobufResourceManifestFileName[] = "protobufResourceManifest.bytes";
  static constexpr char kJsonResourceManifestFileName[] = "jsonResourceManifest.bytes";
  static constexpr char kResouceFolder[] = "Resources";
  static constexpr char kManifestResourcePath[] = "Manifest";
  static constexpr char kBinaryResourceBundle[] = "Manifest/binaryResourceManifest";
  static constexpr char kProtobufResourceBundle[] = "Manifest/protobufResourceManifest";
  static constexpr char kJsonResourceBundle[] = "Manifest/jsonResourceManifest";
  static constexpr int kEntries = 1000;
  static constexpr int kMasterRounds = 20;
  static constexpr int kPairRounds = 50;

  static void Describe(Fields<DeserializationTestComponent>& fields);

  /// A thousand entries keyed "0" to "999", each with the same 28-byte digest of spaces. A record
  /// holds its digest as a value of its own, so each entry has a copy of the one array rather than
  /// the array itself; the bytes that each format writes and reads are the same either way.
  static Manifest SetupStringAssetMetaInfoDictionary();
  /// The sum of a format's reads over its rounds, in milliseconds per round.
  static double Average(int64_t totalMilliseconds, int rounds);

  bool RunMasterTest();
  bool RunBinaryVsProtobufTest();
  bool RunBinaryVsJsonTest();
  bool RunProtoVsJsonTest();

  void CompareDeserializationTimesAll();
  void CompareDeserializationTimesBinaryProtobuf();
  void CompareDeserializationTimesBinaryJson();
  void CompareDeserializationTimesProtobufJson();

  static void SerializeAsBinary(const std::filesystem::path& path, const Manifest& obj);
  void DeserializeAsBinary(const Bytes& bytes);
  static void SerializeAsProtobuf(const std::filesystem::path& path, const Manifest& obj);
  void DeserializeAsProtobuf(const Bytes& bytes);
  static void SerializeAsJson(const std::filesystem::path& path, const Manifest& obj);
  void DeserializeAsJson(const std::string& rawJson);

  /// The plain binary layout's reader, for the tests.
  static Manifest ReadBinary(const Bytes& bytes);
  static Manifest ReadJson(const std::string& rawJson);

  const std::filesystem::path& MainResourceFolder() const { return _mainResourceFolder; }
  bool HasRun() const { return !_runTestsFlag; }

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  enum Format { kBinary = 1, kProtobuf = 2, kJson = 4 };
  void CompareDeserializationTimes(int formats);
  void ResetStamps(int formats);
  std::filesystem::path ManifestFolder() const;

  std::filesystem::path _mainResourceFolder;
  bool _runTestsFlag = true;
  int64_t _binaryStart = 0;
  int64_t _binaryEnd = 0;
  int64_t _protobufStart = 0;
  int64_t _protobufEnd = 0;
  int64_t _jsonStart = 0;
  int64_t _jsonEnd = 0;
};

}  // namespace Tarnix::Test
