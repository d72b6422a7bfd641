#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "protocol/message_type.h"

// The features' declarations (see feature.h) without their message types.
namespace Tarnix::Server {

class Call;

using MessageHandler = std::function<void(Call&, const ProtobufMessage&)>;

struct GameModelInfo {
  std::string_view key;
  std::string_view file;
  const MessageType* type;
};

struct UserModelInfo {
  std::string_view key;
  std::string_view file;
  const MessageType* type;
  std::function<void(Call&, ProtobufMessage&)> setUp;
};

struct ComputedModelInfo {
  std::string_view key;
  std::function<Ref<ProtobufMessage>(Call&)> make;
};

struct MethodInfo {
  std::string_view name;
  const MessageType* type;
  MessageHandler handle;
};

struct EventHandlerInfo {
  const MessageType* type;
  MessageHandler handle;
};

/// Everything that the features have declared. It is filled before `main`, and constant after.
struct Catalog {
  static Catalog& Instance();

  /// Throws `InvalidOperationError` when two features have claimed one key or method, or when a
  /// method's name differs from the one that its request's schema gives.
  void Validate() const;
  static void CheckMethodName(const MethodInfo& method);

  // These throw `KeyNotFoundError`.
  const GameModelInfo& GameModelOf(std::string_view key) const;
  const UserModelInfo& UserModelOf(std::string_view key) const;
  /// Null when there is none.
  const MethodInfo* FindMethod(std::string_view name, const MessageType& type) const;

  std::vector<const GameModelInfo*> gameModels;
  std::vector<const UserModelInfo*> userModels;
  std::vector<const ComputedModelInfo*> computedModels;
  std::vector<MethodInfo> methods;
  // By order.
  std::multimap<int, EventHandlerInfo> eventHandlers;
  std::multimap<int, std::function<void(Call&)>> loginHooks;
  /// Each may close the server to every call, while it has put what goes with that into the
  /// reply: true refuses the call as down for maintenance, and applies none of its events.
  std::vector<std::function<bool(Call&)>> gates;
};

}  // namespace Tarnix::Server
