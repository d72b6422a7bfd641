#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "base/object.h"
#include "base/ordered_map.h"

namespace Tarnix::Core::Protobuf {
class ProtobufMessage;
}
namespace Tarnix {
using Core::Protobuf::ProtobufMessage;
}

namespace Tarnix::Core {

/// How a property of the game context is kept on the device for an offline start.
enum class CacheDataType {
  SDV,     ///< System data, kept for one system-data version.
  System,  ///< System data of any version.
  User,
  None,
};

/// One property of the game context. An empty `Ref` means that it has no value.
using GameContextValue = std::variant<std::string, uint32_t, Ref<ProtobufMessage>>;
/// The properties that one update delivered, by name.
using GameContextData = OrderedMap<std::string, GameContextValue>;

}  // namespace Tarnix::Core
