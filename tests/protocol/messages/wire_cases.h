#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "protocol/protobuf_message.h"
#include "tests/protocol/hex.h"

namespace Tarnix {

struct WireCase {
  Ref<ProtobufMessage> message;
  std::string_view bytes;
};

inline void ExpectBytes(std::initializer_list<WireCase> cases) {
  for (const auto& [message, bytes] : cases) {
    EXPECT_EQ(ToHex(message->Serialize()), bytes) << message->GetSerializationKey();
  }
}

/// `message` after `edit` has had it, so that a table can set fields.
template <typename T, typename Edit>
Ref<T> With(Ref<T> message, Edit edit) {
  edit(*message);
  return message;
}

template <typename T>
Ref<T> Decode(std::string_view bytes) {
  return ProtobufMessage::Deserialize<T>(FromHex(bytes));
}

}  // namespace Tarnix
