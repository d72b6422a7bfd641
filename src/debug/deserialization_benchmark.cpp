/*
 * Measures how long one manifest takes to decode from a plain binary layout, from protobuf and
 * from JSON, and reports the outcome as an integration test. Each comparison builds the manifest
 * in memory, writes it to a file, reads the file back whole and only then stamps the clock around
 * the decoding, so disk work stays out of the figures. The stamps are members that the next
 * comparison resets, so the runners add up their differences after every round. The first frame
 * starts the master test, an exception on the way becomes a failed test, and the files go when the
 * component is destroyed.
 */
#include "debug/deserialization_benchmark.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "base/format.h"
#include "base/log.h"
#include "client/init/protobuf_init.h"
#include "debug/integration_tests.h"
#include "engine/authoring/fields.h"
#include "engine/storage/data_directory.h"
#include "protocol/messages/core/asset_info.gen.h"
#include "protocol/messages/core/assets/asset_manifest.gen.h"

namespace Tarnix::Test {

namespace {

using Manifest = DeserializationTestComponent::Manifest;
using Bytes = DeserializationTestComponent::Bytes;

// Whole milliseconds: a decode of 0.4 ms counts as 0 or 1, depending on where the tick falls, so a
// single round says little about a fast format.
int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The binary layout: a count, then for each entry its key and its record's five texts and digest,
// each as a 32-bit length and its bytes; a missing digest has the length -1.
void WriteLength(std::ostream& out, int32_t length) {
  // Writes the number's bytes as they lie in memory. ReadLength copies them back the same way, so
  // a file suits only machines with the same byte order.
  out.write(reinterpret_cast<const char*>(&length), sizeof length);
}

void WriteText(std::ostream& out, std::string_view text) {
  // "name7" takes nine bytes: four for the length 5, then the five characters. Nothing marks the
  // end, so a digest may hold any byte, zero included.
  WriteLength(out, static_cast<int32_t>(text.size()));
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

int32_t ReadLength(std::istream& in) {
  int32_t length = 0;
  in.read(reinterpret_cast<char*>(&length), sizeof length);
  if (!in) throw std::runtime_error("The binary manifest ends too soon.");
  return length;
}

std::string ReadText(std::istream& in) {
  const int32_t length = ReadLength(in);
  // Must come before the cast to size_t, which would turn -1 into a huge size to allocate. Only a
  // digest may have a negative length, and ReadBinary looks for that before it calls here.
  if (length < 0) throw std::runtime_error("The binary manifest holds a negative length.");
  std::string text(static_cast<size_t>(length), '\0');
  in.read(text.data(), length);
  if (!in) throw std::runtime_error("The binary manifest ends too soon.");
  return text;
}

// A file that can't be written or read back throws: an empty read would time as a fast one.
Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(Format("{0} cannot be read.", path.string()));
  // The braces on the second iterator matter: with parentheses there too, the line could be read
  // as the declaration of a function.
  Bytes bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  if (in.bad()) throw std::runtime_error(Format("{0} cannot be read.", path.string()));
  return bytes;
}

void WriteAll(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after the close, since buffered bytes may reach the disk only then. A failed open or
  // write leaves the stream failed as well, so this one test covers all three steps.
  if (!out) throw std::runtime_error(Format("{0} cannot be written.", path.string()));
}

/// A read that lost entries has measured something else.
void ExpectWhole(const Manifest& decoded, std::string_view format) {
  // Compares the number of entries, not their contents. The callers run it after the end stamp, so
  // it adds nothing to the measured time.
  if (decoded.size() != DeserializationTestComponent::kEntries) {
    throw std::runtime_error(Format("The {0} manifest read back {1} entries of {2}.", format,
                                    decoded.size(), DeserializationTestComponent::kEntries));
  }
}

}  // namespace

void DeserializationTestComponent::Describe(Fields<DeserializationTestComponent>&) {}
REGISTER_TYPE(DeserializationTestComponent);

// Gives the same entries on each call, so all formats and rounds decode equal data. Entry 7 has
// the key "7" and the texts "name7", "path7" and so on; the keys are distinct, which the count in
// ExpectWhole relies on.
Manifest DeserializationTestComponent::SetupStringAssetMetaInfoDictionary() {
  const Bytes digest(28, 0x20);
  Manifest manifest;
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    manifest.Add(n, New<AssetMetaInfoMessage>("name" + n, "path" + n, "bundleName" + n,
                                              "bundleLocation" + n, "", digest));
  }
  return manifest;
}

double DeserializationTestComponent::Average(int64_t totalMilliseconds, int rounds) {
  // The cast comes before the division to keep the fraction: 25 ms over 10 rounds is 2.5, not 2.
  // No rounds give 0 instead of a division by zero.
  return rounds > 0 ? static_cast<double>(totalMilliseconds) / rounds : 0;
}

void DeserializationTestComponent::OnStart() {
  // It may run in a scene of its own, without the boot's.
  Core::Initialization::ProtobufInit::Initialize(false);
  ResetStamps(kBinary | kProtobuf | kJson);
  _runTestsFlag = true;
  _mainResourceFolder = DataDirectory::Path() / kResouceFolder;
}

void DeserializationTestComponent::OnFrame() {
  // The flag is cleared before the work starts, so a test that throws isn't tried again on the
  // next frame.
  if (!std::exchange(_runTestsFlag, false)) return;
  // A folder or a file that the device refuses fails the test, once, and says why.
  try {
    // The result is not looked at, as it is true whenever the call returns. The test passes when
    // every round wrote, read and counted its entries, however slow a format was.
    RunMasterTest();
  } catch (const std::exception& error) {
    Log::Error("The manifest benchmark failed: {0}", error.what());
    Core::IntegrationTest::Fail(Owner(), error.what());
    return;
  }
  Core::IntegrationTest::Pass(Owner());
}

void DeserializationTestComponent::OnDestroy() {
  // The folder is set at the end of OnStart, so an empty one means that no file can have been
  // written.
  if (_mainResourceFolder.empty()) return;
  std::error_code ignored;
  for (const char* name : {kBinaryResourceManifestFileName, kProtobufResourceManifestFileName,
                           kJsonResourceManifestFileName}) {
    // With an error code, remove does not throw, and a file that was never written is no error.
    // The folders themselves stay.
    std::filesystem::remove(ManifestFolder() / name, ignored);
  }
}

std::filesystem::path DeserializationTestComponent::ManifestFolder() const {
  return _mainResourceFolder / kManifestResourcePath;
}

// The argument is a set of bits: kBinary | kJson clears those two pairs and leaves the protobuf
// stamps as they were. A cleared pair has a difference of 0.
void DeserializationTestComponent::ResetStamps(int formats) {
  if (formats & kBinary) _binaryStart = _binaryEnd = 0;
  if (formats & kProtobuf) _protobufStart = _protobufEnd = 0;
  if (formats & kJson) _jsonStart = _jsonEnd = 0;
}

void DeserializationTestComponent::CompareDeserializationTimes(int formats) {
  ResetStamps(formats);
  const std::filesystem::path folder = ManifestFolder();
  // Opening a file for writing does not create its folders. From the second round on they exist,
  // and the call changes nothing.
  std::filesystem::create_directories(folder);
  const Manifest data = SetupStringAssetMetaInfoDictionary();
  if (formats & kBinary) {
    const auto path = folder / kBinaryResourceManifestFileName;
    SerializeAsBinary(path, data);
    DeserializeAsBinary(ReadAll(path));
  }
  if (formats & kProtobuf) {
    const auto path = folder / kProtobufResourceManifestFileName;
    SerializeAsProtobuf(path, data);
    DeserializeAsProtobuf(ReadAll(path));
  }
  if (formats & kJson) {
    const auto path = folder / kJsonResourceManifestFileName;
    SerializeAsJson(path, data);
    const Bytes bytes = ReadAll(path);
    // The bytes become text here, before DeserializeAsJson takes its first stamp, so this copy is
    // not timed.
    DeserializeAsJson(std::string(bytes.begin(), bytes.end()));
  }
}

void DeserializationTestComponent::CompareDeserializationTimesAll() {
  CompareDeserializationTimes(kBinary | kProtobuf | kJson);
}
void DeserializationTestComponent::CompareDeserializationTimesBinaryProtobuf() {
  CompareDeserializationTimes(kBinary | kProtobuf);
}
void DeserializationTestComponent::CompareDeserializationTimesBinaryJson() {
  CompareDeserializationTimes(kBinary | kJson);
}
void DeserializationTestComponent::CompareDeserializationTimesProtobufJson() {
  CompareDeserializationTimes(kProtobuf | kJson);
}

// Runs the three formats together and logs their averages. It judges nothing: which format is
// faster is answered by the pair tests below.
bool DeserializationTestComponent::RunMasterTest() {
  int64_t binary = 0, proto = 0, json = 0;
  for (int i = 0; i < kMasterRounds; ++i) {
    CompareDeserializationTimesAll();
    // Has to be read within the loop, since the next round resets the stamps. Rounds of 12 and 15
    // ms bring the total to 27.
    binary += _binaryEnd - _binaryStart;
    proto += _protobufEnd - _protobufStart;
    json += _jsonEnd - _jsonStart;
  }
  Log::Info("Avg binary: {0} Avg proto: {1} Avg json: {2}", Average(binary, kMasterRounds),
            Average(proto, kMasterRounds), Average(json, kMasterRounds));
  return true;
}

namespace {

/// Runs one comparison for each of the pair rounds, adding up the time of each format as `first`
/// and `second` read it, and logs the two averages with `pattern`; true when the second was faster.
template <class Compare, class First, class Second>
bool SecondFormatIsFaster(Compare compare, First first, Second second,
                          FormatString<double, double> pattern) {
  constexpr int kRounds = DeserializationTestComponent::kPairRounds;
  int64_t firstTotal = 0, secondTotal = 0;
  for (int i = 0; i < kRounds; ++i) {
    // Goes before the two readers, which subtract the stamps that this call leaves behind.
    compare();
    firstTotal += first();
    secondTotal += second();
  }
  const double firstAverage = DeserializationTestComponent::Average(firstTotal, kRounds);
  const double secondAverage = DeserializationTestComponent::Average(secondTotal, kRounds);
  Log::Info<double, double>(pattern, firstAverage, secondAverage);
  // A strict comparison: equal averages, which whole milliseconds make quite possible, give false.
  return secondAverage < firstAverage;
}

}  // namespace

bool DeserializationTestComponent::RunBinaryVsProtobufTest() {
  // The readers are lambdas so that the stamps are fetched after each round; plain values would be
  // fixed before the first one. Binary comes first, so averages of 3.2 for it and 2.1 for protobuf
  // return true.
  return SecondFormatIsFaster([this] { CompareDeserializationTimesBinaryProtobuf(); },
                              [this] { return _binaryEnd - _binaryStart; },
                              [this] { return _protobufEnd - _protobufStart; },
                              "Avg binary: {0} Avg proto: {1}");
}

bool DeserializationTestComponent::RunBinaryVsJsonTest() {
  return SecondFormatIsFaster([this] { CompareDeserializationTimesBinaryJson(); },
                              [this] { return _binaryEnd - _binaryStart; },
                              [this] { return _jsonEnd - _jsonStart; },
                              "Avg binary: {0} Avg Json: {1}");
}

bool DeserializationTestComponent::RunProtoVsJsonTest() {
  return SecondFormatIsFaster([this] { CompareDeserializationTimesProtobufJson(); },
                              [this] { return _protobufEnd - _protobufStart; },
                              [this] { return _jsonEnd - _jsonStart; },
                              "Avg protobuf: {0} Avg Json: {1}");
}

// The three formats.

void DeserializationTestComponent::SerializeAsBinary(const std::filesystem::path& path,
                                                     const Manifest& obj) {
  // The whole layout is gathered in memory and written in one go.
  std::ostringstream out(std::ios::binary);
  WriteLength(out, static_cast<int32_t>(obj.size()));
  for (const auto& [key, info] : obj) {
    // The file holds no field names, so this order is the format itself. ReadBinary must take the
    // texts in the same order, and a change here needs the same change there.
    WriteText(out, key);
    WriteText(out, info->assetName);
    WriteText(out, info->assetPath);
    WriteText(out, info->bundleName);
    WriteText(out, info->bundleLocation);
    WriteText(out, info->contentVersion);
    if (info->md5) {
      WriteText(out, std::string_view(reinterpret_cast<const char*>(info->md5->data()),
                                      info->md5->size()));
    } else {
      // Sets a missing digest apart from an empty one, which has the length 0.
      WriteLength(out, -1);
    }
  }
  WriteAll(path, out.str());
}

Manifest DeserializationTestComponent::ReadBinary(const Bytes& bytes) {
  // This copy into a stream happens between the stamps, so it counts towards the binary time,
  // unlike the conversion to text for JSON.
  std::istringstream in(std::string(bytes.begin(), bytes.end()), std::ios::binary);
  Manifest manifest;
  const int32_t count = ReadLength(in);
  // A count of zero or less skips the loop and gives an empty manifest, which ExpectWhole then
  // refuses. A count larger than the entries present ends in an exception from ReadLength.
  for (int32_t i = 0; i < count; ++i) {
    std::string key = ReadText(in);
    const auto info = New<AssetMetaInfoMessage>();
    info->assetName = ReadText(in);
    info->assetPath = ReadText(in);
    info->bundleName = ReadText(in);
    info->bundleLocation = ReadText(in);
    info->contentVersion = ReadText(in);
    const std::streampos mark = in.tellg();
    if (ReadLength(in) >= 0) {
      // The length was read only to see its sign. ReadText reads it again, so the stream goes back
      // to the mark first. For a missing digest it stays just past the -1, where the next key
      // begins.
      in.seekg(mark);
      const std::string digest = ReadText(in);
      info->md5 = Bytes(digest.begin(), digest.end());
    }
    manifest.Add(std::move(key), info);
  }
  return manifest;
}

void DeserializationTestComponent::DeserializeAsBinary(const Bytes& bytes) {
  _binaryStart = NowMilliseconds();
  Manifest decoded = ReadBinary(bytes);
  _binaryEnd = NowMilliseconds();
  ExpectWhole(decoded, "binary");
  // The entries are dropped after the end stamp, which keeps the clearing out of the time.
  decoded.Clear();
}

void DeserializationTestComponent::SerializeAsProtobuf(const std::filesystem::path& path,
                                                       const Manifest& obj) {
  const Bytes bytes = New<AssetMetaInfoDictionaryMessage>(obj)->Serialize();
  WriteAll(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void DeserializationTestComponent::DeserializeAsProtobuf(const Bytes& bytes) {
  _protobufStart = NowMilliseconds();
  // The stamps enclose the decoding alone; the count is checked on the message's own dictionary
  // afterwards.
  const auto decoded = ProtobufMessage::Deserialize<AssetMetaInfoDictionaryMessage>(bytes);
  _protobufEnd = NowMilliseconds();
  ExpectWhole(decoded->data, "protocol");
  decoded->data.Clear();
}

void DeserializationTestComponent::SerializeAsJson(const std::filesystem::path& path,
                                                   const Manifest& obj) {
  // Starts as an object because a default value is null: a manifest without entries is then
  // written as {} and not as null.
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, info] : obj) {
    nlohmann::json entry{{"assetName", info->assetName},
                         {"assetPath", info->assetPath},
                         {"bundleName", info->bundleName},
                         {"bundleLocation", info->bundleLocation},
                         {"contentVersion", info->contentVersion}};
    // A missing digest leaves its name out altogether, and ReadJson tests for the name. A present
    // one becomes a list of numbers, a byte of 0x20 being written as 32.
    if (info->md5) entry["md5"] = *info->md5;
    json[key] = std::move(entry);
  }
  WriteAll(path, json.dump());
}

Manifest DeserializationTestComponent::ReadJson(const std::string& rawJson) {
  // Malformed text throws here, which OnFrame turns into a failed test.
  const nlohmann::json json = nlohmann::json::parse(rawJson);
  Manifest manifest;
  for (const auto& [key, entry] : json.items()) {
    const auto info = New<AssetMetaInfoMessage>();
    // An absent name gives an empty text, but a value that is not a string throws.
    info->assetName = entry.value("assetName", "");
    info->assetPath = entry.value("assetPath", "");
    info->bundleName = entry.value("bundleName", "");
    info->bundleLocation = entry.value("bundleLocation", "");
    info->contentVersion = entry.value("contentVersion", "");
    if (entry.contains("md5")) info->md5 = entry["md5"].get<Bytes>();
    manifest.Add(key, info);
  }
  return manifest;
}

void DeserializationTestComponent::DeserializeAsJson(const std::string& rawJson) {
  _jsonStart = NowMilliseconds();
  // The time covers both steps of ReadJson, parsing the text into a document and filling the
  // manifest from it.
  Manifest decoded = ReadJson(rawJson);
  _jsonEnd = NowMilliseconds();
  ExpectWhole(decoded, "JSON");
  decoded.Clear();
}

}  // namespace Tarnix::Test
