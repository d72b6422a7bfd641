/*
 * Checks core messages against fixed bytes and sizes, then the behaviour built on them: how
 * requests describe their call, how responses sort failures, and how decoded data is kept. Decode
 * takes short hand-written hex, so a test chooses exactly which fields are present. Two messages
 * hold state beyond their wire fields, which makes the order of calls matter: a game context
 * freezes once decoded and records what arrived, and quest progress keeps lookup maps that stop
 * following the fields once built.
 */
#include "protocol/messages/change_events/performance_test.gen.h"
#include "protocol/messages/core/api/edit_username.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/api/sign_in_parameters.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/app_config.gen.h"
#include "protocol/messages/core/assets/asset_manifest.gen.h"
#include "protocol/messages/core/assets/content_packages.gen.h"
#include "protocol/messages/core/assets/device_caches.gen.h"
#include "protocol/messages/core/criteria.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/messages/core/quests/quest_progress.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle_user_info.gen.h"
#include "tests/protocol/messages/wire_cases.h"

namespace Tarnix {
namespace {

TEST(CoreMessages, EncodeExactly) {
  // The rows for new messages pin which fields are written by default. The first row shows a value
  // kept off the wire: numConnectionErrors is 3, yet no 03 appears. In the GetNews row, 0A 20
  // opens a 32-byte envelope in which 12 08 introduces the eight characters of getNews2.
  ExpectBytes({
      {With(New<RequestMessage>(), [](auto& m) { m.numConnectionErrors = 3; }),
       "32 08 70 72 6F 74 6F 62 75 66 3A 05 70 61 74 63 68 60 00"},
      {New<ResponseMessage>(), "0A 08 08 00 20 00 28 00 38 00"},
      {New<ErrorMessage>(), "10 00 18 00"},
      {New<GetNewsMessage>(),
       "0A 20 12 08 67 65 74 4E 65 77 73 32 32 08 70 72 6F 74 6F 62 75 66 3A 05 70 61 74 63 "
       "68 4A 01 62 60 00"},
      {New<CollectMembershipMessage>(), "10 00 18 00"},
      {New<LoginMessage>(),
       "0A 1D 12 05 6C 6F 67 69 6E 32 08 70 72 6F 74 6F 62 75 66 3A 05 70 61 74 63 68 4A 01 "
       "62 60 00 48 00 60 00 A0 01 00 E0 01 00 9D 02 00 00 00 00 C0 02 00"},
      {New<SocialSignInMessage>(),
       "0A 24 12 0C 73 6F 63 69 61 6C 53 69 67 6E 69 6E 32 08 70 72 6F 74 6F 62 75 66 3A 05 "
       "70 61 74 63 68 4A 01 62 60 00"},
      {New<SocialLoginMessage>(), "20 00 28 00 30 00 38 00"},
      {New<UpdateSocialProfileMessage>(),
       "0A 28 12 13 75 70 64 61 74 65 53 6F 63 69 61 6C 50 72 6F 66 69 6C 65 32 08 70 72 6F 74 "
       "6F 62 75 66 3A 05 70 61 74 63 68 60 00"},
      {New<SocialSignOutResponseMessage>(), "08 00 10 00"},
      {New<SocialSignOutAttemptResponseMessage>(), "08 00 10 00"},
      {New<SocialUserProfileResponseMessage>(), "08 00"},
      {New<SocialNetworkSignInParametersMessage>(), ""},
      {New<GameContextMessage>(), ""},
      {With(New<GameContextMessage>(), [](auto& m) { m.SetChangeEventVersion(4294967295); }),
       "20 FF FF FF FF 0F"},
      {With(New<GameContextMessage>(), [](auto& m) { m.SetSystemDataPatchId("7"); }), "6A 01 37"},
      {New<GameSettingsMessage>(), "08 01"},
      {New<UserSettingsMessage>(), "0A 04 08 00 10 00 10 00 1A 02 08 00"},
      {New<UserInfoMessage>(),
       "08 00 28 00 30 00 38 00 40 00 48 00 50 00 58 00 7A 0C 0A 04 08 00 10 00 10 00 1A 02 08 00 "
       "80 01 00 88 01 00 90 01 00 A0 01 00 A8 01 00 B0 01 00 B8 01 00 C0 01 00 C8 01 00 D1 01 00 "
       "00 00 00 00 00 00 00 D8 01 00 90 03 00 A0 06 00 A8 06 00 F0 06 00 F8 06 00 80 07 00"},
      {With(New<UserInfoMessage>(),
            [](auto& m) {
              // -1 is widened to 64 bits, so field 20 takes nine FF bytes and a final 01. Fields
              // go out by number, not in the order of these assignments: the unlocked ids (19),
              // this value (20), then the sign-in id (28).
              m.cashLastCheckpoint = -1;
              m.appleSignInId = "A";
              m.unlockedItemIds = {"x", "y"};
            }),
       "08 00 28 00 30 00 38 00 40 00 48 00 50 00 58 00 7A 0C 0A 04 08 00 10 00 10 00 1A 02 08 00 "
       "80 01 00 88 01 00 90 01 00 9A 01 01 78 9A 01 01 79 A0 01 FF FF FF FF FF FF FF FF FF 01 A8 "
       "01 00 B0 01 00 B8 01 00 C0 01 00 C8 01 00 D1 01 00 00 00 00 00 00 00 00 D8 01 00 E2 01 01 "
       "41 90 03 00 A0 06 00 A8 06 00 F0 06 00 F8 06 00 80 07 00"},
      {New<PuzzleUserInfoMessage>(), "10 00 1A 00 20 00 28 00 30 00 38 00 48 00 52 00 58 00 62 00"},
      {With(New<AppConfigFieldsMessage>(),
            [](auto& m) {
              m.environment = Core::Initialization::BuildEnvironment::PROD;
              // Set but empty is not the same as unset: both strings are written with length 0, as
              // 32 00 and 3A 00.
              m.customDeviceIdentifier = "";
              m.customConnectUrl = "";
            }),
       "08 06 32 00 3A 00"},
      {New<IntToIntDictionaryMessage>(OrderedMap<int32_t, int32_t>{{1, 2}, {3, 4}}),
       "08 01 08 03 10 02 10 04"},
      {With(New<StringToBoolDictionaryMessage>(), [](auto& m) { m.data["x"] = true; }),
       "0A 01 78 10 01"},
      {New<Vector3Message>(), "0D 00 00 00 00 15 00 00 00 00 1D 00 00 00 00"},
      {New<PackageMessage>(), "18 00 20 00 28 00"},
      {New<AssetLODDeviceTierCacheMessage>(), "10 00"},
      {New<AssetLODDeviceTierCacheMessage>("", true), "0A 00 10 01"},
      {New<CleanClientAssetBundleCacheCacheMessage>(), "08 00 10 00"},
      {New<GlobalEventClientLevelBeatenCountMessage>(), "08 00"},
      {New<GlobalEventClientLevelBeatenCountMessage>(5), "08 05 12 00"},
      {New<AssetMetaInfoMessage>("a", "b", "c", "d", "2.0", Bytes{9}),
       "0A 01 61 12 01 62 1A 01 63 22 01 64 2A 01 09"},
      {New<PerformanceTestResultsMessage>(), "39 00 00 00 00 00 00 00 00"},
  });
}

TEST(CoreMessages, SizesWhenNew) {
  // Comparing lengths alone catches an added or dropped field, but not two fields that swap values
  // of equal width.
  const std::pair<Ref<ProtobufMessage>, size_t> cases[] = {
      {New<SharedConstantsMessage>(), 297}, {New<QuestMessage>(), 71},
      {New<QuestTaskMessage>(), 21},        {New<QuestCriterionMessage>(), 10},
      {New<QuestProgressMessage>(), 6},     {New<IntroViewMessage>(), 9},
      {New<IllustrationViewMessage>(), 10}, {New<CriterionMessage>(), 8},
  };
  for (const auto& [message, size] : cases) {
    EXPECT_EQ(message->Serialize().size(), size) << message->GetSerializationKey();
  }
}

TEST(CoreMessages, RequestsNameTheirCall) {
  const struct {
    Ref<IAPIRequest> request;
    std::string_view method;
    // Blocking can depend on the instance and not just on the type: the ticket update follows its
    // constructor argument.
    bool blocking;
    std::string_view patchFormat = "patch";
  } cases[] = {
      {New<ApplyChangesMessage>(), "applyChanges", true, "patch2"},
      {New<CollectMembershipMessage>(7, 0), "collectMembership", true},
      {New<FacebookUpdateGameFriendsMessage>("[]"), "updateFacebookGameFriendsProtobuf", false},
      {New<GetGroupDataMessage>("token"), "getGroupDataProtobuf", true},
      {New<GetLeaderboardMessage>("token"), "getLeaderboardProtobuf", true},
      {New<OrderBoardUpdateTicketsMessage>(true), "getOrderBoardTicketList", true, "patch2"},
      {New<OrderBoardUpdateTicketsMessage>(false), "getOrderBoardTicketList", false, "patch2"},
      {New<EditUsernameMessage>(), "setUserName", true},
      {New<UpdateSocialProfileMessage>(), "updateSocialProfile", false},
      {New<PerformanceTestMessage>(), "performanceTestResults", false},
      // What the bytes leave out of an envelope stays as the constructor set it.
      {Decode<ApplyChangesMessage>("0A 03 12 01 78"), "x", true, "patch2"},
      {Decode<CollectMembershipMessage>("0A 03 12 01 78"), "x", false},
  };
  // The decoded rows carry an envelope holding just the method x. It replaces the name, while
  // ApplyChanges keeps its blocking flag and patch2. CollectMembership is made without arguments
  // there and doesn't block, unlike the row built with (7, 0).
  for (const auto& [request, method, blocking, patchFormat] : cases) {
    SCOPED_TRACE(request->GetSerializationKey());
    EXPECT_EQ(request->GetRequestMessage()->method, method);
    EXPECT_EQ(request->GetRequestMessage()->IsBlockingCall(), blocking);
    EXPECT_EQ(request->GetRequestMessage()->vsdrf, patchFormat);
  }
}

TEST(CoreMessages, ValuesThatDoNotFitAreRefused) {
  EXPECT_THROW(Decode<ErrorMessage>("18 07"), DecodeError);
  EXPECT_THROW(Decode<SharedConstantsMessage>("E0 01 04"), DecodeError);
  // 80 80 02 is 2 * 128 * 128 = 32768, one more than a signed 16-bit number can hold, so it is
  // refused instead of wrapping to a negative level.
  EXPECT_THROW(Decode<QuestMessage>("68 80 80 02"), DecodeError);          // a level of 32768
  EXPECT_THROW(Decode<AssetManifestMessage>("12 02 10 05"), DecodeError);  // no key
  // Two entries share the key a; the second is an error and doesn't overwrite the first.
  EXPECT_THROW(Decode<AssetManifestMessage>("12 03 0A 01 61 12 03 0A 01 61"), DecodeError);
}

TEST(ResponseMessage, ClassifiesItsFailure) {
  using enum ErrorMessage::ErrorType;
  // Unknown and HTTP errors count as connection trouble. For a CallResultError the code matters:
  // 12 is an ordinary failure, -1999 is maintenance.
  const struct {
    ErrorMessage::ErrorType type;
    int32_t code;
    bool connection;
    bool maintenance;
  } cases[] = {
      {UnknownResponse, -1, true, false},
      {HTTPError, 503, true, false},
      {CallResultError, 12, false, false},
      {CallResultError, -1999, false, true},
  };
  for (const auto& [type, code, connection, maintenance] : cases) {
    auto error = New<ErrorMessage>("failed", code);
    error->errorType = type;
    auto response = New<ResponseMessage>(error);
    EXPECT_EQ(response->IsConnectionError(), connection) << code;
    EXPECT_EQ(response->IsMaintenanceError(), maintenance) << code;

    // The error object stays attached, but success outranks it: the getter returns null and both
    // classifiers say no.
    response->callResult->success = true;
    EXPECT_FALSE(response->GetErrorMessage() || response->IsConnectionError() ||
                 response->IsMaintenanceError());
  }
}

TEST(ResponseMessage, AnAnswerWithoutAResultIsAnUnknownFailure) {
  auto response = Decode<ResponseMessage>("");
  // Nothing arrived, so GetErrorMessage has to make up an error for callers to read.
  ASSERT_TRUE(response->HasError());
  EXPECT_EQ(response->GetErrorMessage()->message, "Unknown Error in API call");
  EXPECT_EQ(response->GetErrorMessage()->code, -1);
  // The made-up error isn't written back to callResult. It doesn't count as connection trouble
  // either, although a stored UnknownResponse with the same code -1 does in the test above.
  EXPECT_FALSE(response->IsConnectionError());
  EXPECT_FALSE(response->callResult->error);
  EXPECT_EQ(response->SessionToken(), "");
}

// Only a refusal's words are the server's for the player: the rest are the transport's or the
// code's, or none at all.
TEST(ErrorMessage, OnlyTheServersRefusalSpeaksToThePlayer) {
  using enum ErrorMessage::ErrorType;
  // Type, text and code all matter. The map::at row has the same type as the spoken rows and is
  // still held back with code 500; Not Found has a 4xx code but the wrong type.
  const struct {
    const char* text;
    int code;
    ErrorMessage::ErrorType type;
    bool speaks;
  } cases[] = {
      {"That name is taken.", 400, CallResultError, true},
      {"Wait a little.", 429, CallResultError, true},
      {"", 400, CallResultError, false},
      {"map::at", 500, CallResultError, false},
      {"Couldn't connect to server", 0, HTTPError, false},
      {"Not Found", 404, HTTPError, false},
      {"Empty Response from Server.", 500, UnknownResponse, false},
      {"Down for maintenance", ErrorMessage::kMaintenanceCode, CallResultError, false},
  };
  for (const auto& [text, code, type, speaks] : cases) {
    auto error = New<ErrorMessage>(text, code);
    error->errorType = type;
    EXPECT_EQ(ErrorMessage::TextForPlayer(error, "again"), speaks ? text : "again") << text;
  }
  // Null and the error made up for an empty response both lead to the caller's fallback, so the
  // result of GetErrorMessage can be passed on without a check.
  EXPECT_EQ(ErrorMessage::TextForPlayer(nullptr, "again"), "again");
  EXPECT_EQ(ErrorMessage::TextForPlayer(Decode<ResponseMessage>("")->GetErrorMessage(), "again"),
            "again");
}

TEST(GameContextMessage, DecodingRecordsWhatCameAndFreezes) {
  // Fields 1, 2 and 13 arrive as 7, 8 and 9, but two entries are recorded, so the count isn't
  // simply the number of fields read.
  auto context = Decode<GameContextMessage>("0A 01 37 12 01 38 6A 01 39");
  EXPECT_EQ(context->DeserializedProperties().size(), 2u);
  EXPECT_EQ(std::get<std::string>(context->DeserializedProperties().At("SystemDataPatchId")), "9");
  EXPECT_THROW(context->SetSystemDataVersion("8"), InvalidOperationError);

  // Decoding no bytes keeps the old values but empties the record: it describes the latest decode,
  // not the object's history. The context is still frozen afterwards.
  context->Deserialize(Bytes());
  EXPECT_EQ(context->SystemDataVersion(), "7");
  EXPECT_TRUE(context->DeserializedProperties().empty());
  EXPECT_THROW(context->SetChangeEventVersion(1), InvalidOperationError);
}

TEST(GameContextMessage, ADecodeCutShortStillFreezes) {
  auto context = Decode<GameContextMessage>("0A 01 37");
  // A new data version, then a text that the bytes end inside.
  EXPECT_THROW(context->Deserialize(FromHex("0A 01 38 12 05 38")), DecodeError);
  // 12 05 announces five bytes and one follows, so the second decode left by an exception. The
  // freeze must hold on that path too, or this setter would succeed.
  EXPECT_THROW(context->SetSystemDataVersion("9"), InvalidOperationError);
}

TEST(GameContextMessage, APatchChangesAFrozenContext) {
  auto context = Decode<GameContextMessage>("0A 01 37 20 01");
  // Drops what the decode recorded, so the single entry counted below comes from the patch.
  context->ClearDeserializedProperties();

  // The patch sets just the version: 1 becomes 5 and the data version 7 survives. It gets through
  // the freeze without lifting it, as the last check shows.
  context->TryPatch(With(New<GameContextMessage>(), [](auto& m) { m.SetChangeEventVersion(5); }));

  EXPECT_EQ(ToHex(context->Serialize()), "0A 01 37 20 05");
  EXPECT_EQ(context->DeserializedProperties().size(), 1u);
  EXPECT_EQ(std::get<uint32_t>(context->DeserializedProperties().At("ChangeEventVersion")), 5u);
  EXPECT_THROW(context->SetChangeEventVersion(6), InvalidOperationError);
}

TEST(QuestProgressMessage, PairsTasksWithTheirValues) {
  // Values pair with tasks by position. Where taskProgress has values it wins, 7.5 over 9; when
  // empty it gives way to the deprecated list, and with both empty the answer is 0. For a repeated
  // id the later value stands, 4 and not 1. A task beyond the end of a short list gets 0, without
  // falling back.
  const struct {
    std::vector<int32_t> tasks;
    std::vector<double> progress;
    std::vector<float> deprecated;
    double ofTaskOne;
  } cases[] = {
      {{0, 1}, {3, 7.5}, {9, 9}, 7.5}, {{0, 1}, {}, {9, 9}, 9},  {{0, 1}, {}, {}, 0},
      {{1, 1}, {1, 4}, {}, 4},         {{0, 1}, {3}, {9, 9}, 0},  // too few values
  };
  for (const auto& [tasks, progress, deprecated, ofTaskOne] : cases) {
    auto message = New<QuestProgressMessage>();
    message->taskIds = tasks;
    message->taskProgress = progress;
    message->taskProgressDeprecated = deprecated;
    EXPECT_EQ(message->GetProgressForTaskIndex(1), ofTaskOne);
  }

  // Custom targets pair up the same way: ids 2 and 3 come with one value, 9, so id 3 has no
  // partner and reads as 0.
  auto targets = Decode<QuestProgressMessage>("20 02 20 03 28 09");
  EXPECT_EQ(targets->GetCustomTargetForTaskIndex(2), 9);
  EXPECT_EQ(targets->GetCustomTargetForTaskIndex(3), 0);
}

TEST(QuestProgressMessage, LocalProgressStaysOffTheWire) {
  auto message = New<QuestProgressMessage>();
  // This goes into the lookup map and not into the wire fields, so it can be read back but is
  // missing from the serialized message.
  message->SetProgressForTaskIndex(5, 2);
  EXPECT_EQ(message->GetProgressForTaskIndex(5), 2);
  EXPECT_EQ(ToHex(message->Serialize()), "30 00 38 00 40 00");
}

TEST(QuestProgressMessage, BuiltMapsDoNotFollowTheWireFields) {
  auto message = Decode<QuestProgressMessage>("08 01 20 01 28 04");
  // Both maps are built while the fields still hold the decoded data, including a custom target of
  // 4 for task 1.
  message->SetupProgressDictionaryIfNeeded();
  message->SetupCustomTargetDictionaryIfNeeded();
  // Replacing the fields now changes no lookup: task 2 reads 0 and not 6, and task 1 keeps its
  // target 4. Fill the fields before the maps are built.
  message->taskIds = {2};
  message->taskProgress = {6};
  message->customTargetTaskValues = {8};
  EXPECT_EQ(message->GetProgressForTaskIndex(2), 0);
  EXPECT_EQ(message->GetCustomTargetForTaskIndex(1), 4);
}

}  // namespace
}  // namespace Tarnix
