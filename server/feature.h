#pragma once

#include "server/call.h"
#include "server/catalog.h"

// What a feature adds to the server. Each of these is a constant at namespace scope, in the
// feature's own file under server/features; `inline const` in a header shares it with the others.
// See docs/server.md.
namespace Tarnix::Server {

/// The key of a model that the server keeps to itself.
inline constexpr std::string_view kUnpublished;

/// Data that is the same for every player, sent at login. It is every feature's YAML file of that
/// name, merged; without a name it is empty.
template <class T>
class GameModel : public GameModelInfo {
 public:
  explicit GameModel(std::string_view key, std::string_view file = {})
      : GameModelInfo{key, file, &T::kType} {
    Catalog::Instance().gameModels.push_back(this);
  }
  GameModel(const GameModel&) = delete;
};

/// Data of one player, stored, and sent at login and after a sync error. A player who has none yet
/// gets the YAML files of that name, merged, and then what `setUp` makes of them.
template <class T>
class UserModel : public UserModelInfo {
 public:
  explicit UserModel(std::string_view key, std::string_view file = {},
                     std::function<void(Call&, T&)> setUp = nullptr)
      : UserModelInfo{key, file, &T::kType, [setUp](Call& call, ProtobufMessage& model) {
                        if (setUp) setUp(call, static_cast<T&>(model));
                      }} {
    Catalog::Instance().userModels.push_back(this);
  }
  UserModel(const UserModel&) = delete;
};

/// A model that is made anew for each login, such as what is on offer today.
class ComputedModel : public ComputedModelInfo {
 public:
  ComputedModel(std::string_view key, std::function<Ref<ProtobufMessage>(Call&)> make)
      : ComputedModelInfo{key, std::move(make)} {
    Catalog::Instance().computedModels.push_back(this);
  }
  ComputedModel(const ComputedModel&) = delete;
};

/// Closes the server to every call while `closed` says so, for maintenance; `closed` adds what the
/// refusal carries to the reply.
struct Gate {
  explicit Gate(std::function<bool(Call&)> closed) {
    Catalog::Instance().gates.push_back(std::move(closed));
  }
};

/// Answers a request, whose change events have been applied by then. The method's name is the one
/// that the request's schema gives it (`Request::kMethod`), which the client sends.
template <class Request>
struct Method {
  explicit Method(std::function<void(Call&, const Request&)> handle)
      : Method(Request::kMethod, std::move(handle)) {}
  /// Under a name of its own, which only a test's stand-in takes: the server refuses to start
  /// with a name that differs from the schema's.
  Method(std::string_view name, std::function<void(Call&, const Request&)> handle) {
    Catalog::Instance().methods.push_back(
        {name, &Request::kType, [handle](Call& call, const ProtobufMessage& request) {
           handle(call, static_cast<const Request&>(request));
         }});
  }
};

/// Repeats on the server what the client has done. An event may have several handlers, which run
/// by ascending `order`, or none.
template <class Event>
struct EventHandler {
  explicit EventHandler(std::function<void(Call&, const Event&)> handle, int order = 0) {
    Catalog::Instance().eventHandlers.emplace(
        order, EventHandlerInfo{&Event::kType, [handle](Call& call, const ProtobufMessage& event) {
                                  handle(call, static_cast<const Event&>(event));
                                }});
  }
};

/// The same for an event of the debug menu, which counts only from a testing user.
template <class Event>
struct DebugEventHandler : EventHandler<Event> {
  explicit DebugEventHandler(std::function<void(Call&, const Event&)> handle)
      : EventHandler<Event>([handle](Call& call, const Event& event) {
          if (call.IsTestingUser()) handle(call, event);
        }) {}
};

/// Runs at every login, after its change events and before the models are sent.
struct LoginHook {
  explicit LoginHook(std::function<void(Call&)> run, int order = 0) {
    Catalog::Instance().loginHooks.emplace(order, std::move(run));
  }
};

}  // namespace Tarnix::Server
