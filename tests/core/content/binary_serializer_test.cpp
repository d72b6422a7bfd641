#include "core/storage/binary_serializer.h"

#include <gmock/gmock.h>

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
  BinarySerializer::DeserializeBinaryResource<T>(name,
                                                 Closure([&](Ref<T> result) { read = result; }));
  return read;
}

class BinarySerializerTest : public Testing::EngineTest {
 protected:
  Testing::BuiltContent content;
};

TEST_F(BinarySerializerTest, ASerializedMessageComesBackAsItsOwnTypeOnly) {
  const auto names = New<Names>();
  names->data["daub"] = "DaubTask";
  BinarySerializer::SerializeToBinaryResource(*names, "Tasks", DataDirectory::Path());
  const std::string stored = Files::Read(DataDirectory::Path() / "Resources/Tasks.bytes").value();
  ASSERT_THAT(content.Build({{"test/Tasks.bytes", stored}, {"test/Broken.bytes", stored + "\xFF"}}),
              testing::IsEmpty());
  engine.emplace(content.Options());

  EXPECT_EQ(ReadResource<Names>("Tasks")->data.At("daub"), "DaubTask");
  EXPECT_FALSE(ReadResource<IntToIntDictionaryMessage>("Tasks"));
  EXPECT_FALSE(ReadResource<Names>("Missing"));
  EXPECT_FALSE(ReadResource<Names>("Broken"));
  EXPECT_EQ(Testing::CountLogged("when trying to deserialize"), 1);
}

}  // namespace
}  // namespace Tarnix::Core
