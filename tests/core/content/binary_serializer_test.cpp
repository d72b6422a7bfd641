/*
 * Round-trips protobuf messages through files on disk and a content build, and checks what the
 * serializer does with a wrong type, damaged bytes, an absent or empty name and a record that
 * throws. A message goes out through SerializeToBinaryResource, its bytes are fed into
 * BuiltContent, and an engine started on that build reads them back through ReadResource. The last
 * test takes authored arrays through Resources::Load instead. Failures show up as null results and
 * counted log lines, not as exceptions.
 */
#include "core/storage/binary_serializer.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "core/storage/serializable_containers.h"
#include "engine/content/resources.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"
#include "protocol/messages/core/collections.gen.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using Names = StringToStringDictionaryMessage;

template <class T>
Ref<T> ReadResource(const std::string& name) {
  Ref<T> read;
  // The closure writes to a local through a reference, so this relies on the callback running
  // before the call returns. A null result means a failed read.
  BinarySerializer::DeserializeBinaryResource<T>(name,
                                                 Closure([&](Ref<T> result) { read = result; }));
  return read;
}

/// A record whose encoding fails with an error that is not the game's own, as a full memory's
/// would.
class UnwritableNames final : public ProtobufMessage {
 public:
  // The base wants a meta type, and that of a plain dictionary message serves, so that Serialize
  // is the only part that fails.
  UnwritableNames() : ProtobufMessage(Names().MetaType()) {}
  Bytes Serialize() const override { throw std::length_error("far too long"); }

 protected:
  void ReadFields(WireReader&) override {}
  void WriteFields(WireWriter&) const override {}
};

class BinarySerializerTest : public Testing::EngineTest {
 protected:
  Testing::BuiltContent content;
};

TEST_F(BinarySerializerTest, ASerializedMessageComesBackAsItsOwnTypeOnly) {
  const auto names = New<Names>();
  names->data["daub"] = "DaubTask";
  BinarySerializer::SerializeToBinaryResource(*names, "Tasks", DataDirectory::Path());
  const std::string stored = Files::Read(DataDirectory::Path() / "Resources/Tasks.bytes").value();
  // The extra byte has its high bit set, which in the protobuf wire format promises another byte
  // of the field tag. None follows, so the "Broken" copy ends in the middle of a tag.
  ASSERT_THAT(content.Build({{"test/Tasks.bytes", stored}, {"test/Broken.bytes", stored + "\xFF"}}),
              testing::IsEmpty());
  // The options come from the build above, so the engine can only be started once that has
  // succeeded.
  engine.emplace(content.Options());

  EXPECT_EQ(ReadResource<Names>("Tasks")->data.At("daub"), "DaubTask");
  EXPECT_FALSE(ReadResource<IntToIntDictionaryMessage>("Tasks"));
  EXPECT_FALSE(ReadResource<Names>("Missing"));
  EXPECT_FALSE(ReadResource<Names>("Broken"));
  // Three reads came back null, yet only one such line was logged: the other two failures are told
  // to the caller by the null alone.
  EXPECT_EQ(Testing::CountLogged("when trying to deserialize"), 1);
}

TEST_F(BinarySerializerTest, WithoutANameNothingIsReadOrWritten) {
  int calls = 0;
  // The callback still runs, once and with null, so a caller that waits for it can go on.
  BinarySerializer::DeserializeBinaryResource<Names>("", Closure([&](Ref<Names> read) {
                                                       EXPECT_FALSE(read);
                                                       ++calls;
                                                     }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Testing::CountLogged("No file to deserialize"), 1);

  BinarySerializer::SerializeToBinaryResource(Names(), "", DataDirectory::Path());
  EXPECT_EQ(Testing::CountLogged("No file to serialize to"), 1);
  // The empty name is turned down before even the folder is made.
  EXPECT_FALSE(std::filesystem::exists(DataDirectory::Path() / "Resources"));
}

// Whatever fails, of the game's errors or any other, is logged and goes no further.
TEST_F(BinarySerializerTest, AnErrorOfAnyKindIsLoggedAndKept) {
  EXPECT_NO_THROW(BinarySerializer::SerializeToBinaryResource(*New<UnwritableNames>(), "Tasks",
                                                              DataDirectory::Path()));
  EXPECT_EQ(Testing::CountLogged("when trying to serialize to Tasks: far too long"), 1);
  // A failed encoding leaves no file behind that a later read could take for a record.
  EXPECT_FALSE(std::filesystem::exists(DataDirectory::Path() / "Resources/Tasks.bytes"));
}

TEST_F(BinarySerializerTest, AnAuthoredArrayHoldsItsValuesInOrder) {
  ASSERT_THAT(
      content.Build({{"test/flags.asset.yaml", "type: ScriptableBoolArray\ndata: [true, false]"},
                     {"test/speeds.asset.yaml", "type: ScriptableFloatArray\ndata: [0.5, 2]"},
                     {"test/steps.asset.yaml", "type: ScriptableIntArray\ndata: [1, 2, 4]"},
                     {"test/names.asset.yaml", "type: ScriptableStringArray\ndata: [b, a]"},
                     {"test/none.asset.yaml", "type: ScriptableIntArray"}}),
      testing::IsEmpty());
  engine.emplace(content.Options());

  EXPECT_THAT(Resources::Load<ScriptableBoolArray>("flags")->Data,
              testing::ElementsAre(true, false));
  EXPECT_THAT(Resources::Load<ScriptableFloatArray>("speeds")->Data,
              testing::ElementsAre(0.5f, 2.0f));
  EXPECT_THAT(Resources::Load<ScriptableIntArray>("steps")->Data, testing::ElementsAre(1, 2, 4));
  EXPECT_THAT(Resources::Load<ScriptableStringArray>("names")->Data,
              testing::ElementsAre("b", "a"));
  // An asset without a data key still loads, with an empty array.
  EXPECT_THAT(Resources::Load<ScriptableIntArray>("none")->Data, testing::IsEmpty());
}

}  // namespace
}  // namespace Tarnix::Core
