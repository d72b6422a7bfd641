/*
 * Checks how protobuf type names turn into message types through the handler that ProtobufInit
 * puts on the one shared model, and how a record reads itself back from a stream. Resolved runs
 * that handler alone, so a null result tells a name the handler leaves to the model from one it
 * finds itself.
 */
#include "client/init/protobuf_init.h"

#include <gmock/gmock.h>

#include <sstream>

#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/request.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/wall_tile_events.gen.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core::Initialization {
namespace {

using namespace Testing;

class ProtobufInitTest : public EngineTest {
 protected:
  // Starts with no type, so whatever comes back was set by the handler.
  static const MessageType* Resolved(std::string_view name) {
    DynamicTypeFormattingArgs args{nullptr, name};
    ProtobufInit::HandleDynamicTypeFormatting(args);
    return args.type;
  }
};

// The boot's wake installs the model once, with its type-name handler; a second call installs
// neither again.
TEST_F(ProtobufInitTest, InstallsTheModelOnceWithItsHandler) {
  Spawn<ProtobufInit>();
  const QzProtobufTypeModel* installed = &ProtobufMessage::Model();
  ProtobufInit::Initialize(false);
  EXPECT_EQ(&ProtobufMessage::Model(), installed);
  // Adding the same handler by hand is refused, which shows that the model in use is already set
  // up.
  EXPECT_THROW(installed->AddDynamicTypeFormatting(&ProtobufInit::HandleDynamicTypeFormatting),
               InvalidOperationError);

  // A name in the game's module is found there; one that says "Tarnix.Game" but lies in the
  // shared module is left to the model's own look-up, which finds it by its whole text.
  const std::string app = QzProtobufTypeModel::FormatDynamicTypeName(AppConstantsMessage::kType);
  EXPECT_EQ(Resolved(app), &AppConstantsMessage::kType);
  EXPECT_EQ(Resolved(AppConstantsMessage::kType.fullName), &AppConstantsMessage::kType);
  const MessageType& wall = PlaceWallTileChangeEventMessage::kType;
  EXPECT_EQ(ProtobufInit::GetAssemblyForMessageType(wall.fullName), MessageModule::App);
  EXPECT_EQ(Resolved(QzProtobufTypeModel::FormatDynamicTypeName(wall)), nullptr);
  EXPECT_EQ(ProtobufMessage::Model().ResolveDynamicTypeName(
                QzProtobufTypeModel::FormatDynamicTypeName(wall)),
            &wall);
  // An empty name resolves to no type and raises no error.
  EXPECT_EQ(Resolved(""), nullptr);
  EXPECT_EQ(Resolved("Tarnix.Core.API.ErrorMessage"), &ErrorMessage::kType);

  // A type that is already filled in wins over the name: ErrorMessage stays, though the name says
  // AppConstantsMessage.
  DynamicTypeFormattingArgs written{&ErrorMessage::kType, "Tarnix.Game.AppConstantsMessage"};
  ProtobufInit::HandleDynamicTypeFormatting(written);
  EXPECT_EQ(written.type, &ErrorMessage::kType);
  // The default handler leaves the type null for the very name that Resolved found above.
  DynamicTypeFormattingArgs other{nullptr, app};
  ProtobufInit::HandleDefaultDynamicTypeFormatting(other);
  EXPECT_EQ(other.type, nullptr);
}

TEST_F(ProtobufInitTest, ARecordReadsAStreamFromItsStartAndNamesItsFieldsByTheDefaultModel) {
  ErrorMessage error;
  error.code = 7;
  const Bytes bytes = error.Serialize();
  std::stringstream stream(std::string(bytes.begin(), bytes.end()));
  // Moves the read position to the end, so that reading on from there would find no bytes and code
  // would not come back as 7.
  stream.seekg(0, std::ios::end);
  ErrorMessage read;
  read.Deserialize(stream);
  EXPECT_EQ(read.code, 7);
  EXPECT_TRUE(stream.good()) << "the stream stays open";

  EXPECT_EQ(ExtensionMethods::GetMetaType("Tarnix.Core.API.RequestMessage"),
            &RequestMessage::kType);
  // An unknown name gives null, not an error.
  EXPECT_EQ(ExtensionMethods::GetMetaType("Tarnix.Core.API.NoSuchMessage"), nullptr);
}

}  // namespace
}  // namespace Tarnix::Core::Initialization
