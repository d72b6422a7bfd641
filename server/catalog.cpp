/*
 * Keeps what the features declare and answers lookups in it. The constructors in feature.h push
 * each declaration into the one instance; Validate then walks the model and method lists for
 * clashes, and the lookups scan those lists from the front. An unknown model key throws, while an
 * unknown method gives null.
 */
#include "server/catalog.h"

#include <set>

#include "base/format.h"
#include "protocol/api_request.h"
#include "protocol/messages/core/request.gen.h"

namespace Tarnix::Server {
namespace {

template <class Info>
const Info& FindByKey(const std::vector<const Info*>& models, std::string_view key) {
  const auto found = std::ranges::find(models, key, &Info::key);
  if (found == models.end())
    throw KeyNotFoundError(Format("No feature declares the model \"{0}\".", key));
  return **found;
}

}  // namespace

Catalog& Catalog::Instance() {
  // Built on the first call, so constants in any source file can register themselves, whatever
  // order those files are initialised in.
  static Catalog catalog;
  return catalog;
}

void Catalog::Validate() const {
  std::set<std::string> claimed;
  const auto claim = [&](std::string_view name) {
    // Empty names, such as `kUnpublished`, may repeat. One set serves every list here, so a game
    // model and a user model can't share a key either.
    if (name.empty() || claimed.emplace(name).second) return;
    throw InvalidOperationError(Format("Two features declare \"{0}\".", name));
  };
  for (const auto* model : gameModels) claim(model->key);
  for (const auto* model : userModels) claim(model->key);
  for (const auto* model : computedModels) claim(model->key);
  for (const MethodInfo& method : methods) {
    claim(Format("{0}({1})", method.name, method.type->fullName));
    CheckMethodName(method);
  }
}

void Catalog::CheckMethodName(const MethodInfo& method) {
  // The client sends the name that the request's schema gives it.
  const Ref<ProtobufMessage> request = method.type->make ? method.type->make() : nullptr;
  // A type without `make`, or one that is no `IAPIRequest`, leaves the envelope null: there is no
  // schema name to compare, and it passes.
  const auto* api = dynamic_cast<const IAPIRequest*>(request.Get());
  const Ref<RequestMessage> envelope = api ? api->GetRequestMessage() : nullptr;
  if (!envelope || envelope->method.empty() || envelope->method == method.name) return;
  throw InvalidOperationError(Format(
      "The server's Method \"{0}\" takes {1}, whose schema names the method \"{2}\": the client "
      "would call a method that no feature answers. Write one name in both.",
      method.name, method.type->fullName, envelope->method));
}

const GameModelInfo& Catalog::GameModelOf(std::string_view key) const {
  return FindByKey(gameModels, key);
}

const UserModelInfo& Catalog::UserModelOf(std::string_view key) const {
  return FindByKey(userModels, key);
}

const MethodInfo* Catalog::FindMethod(std::string_view name, const MessageType& type) const {
  for (const MethodInfo& method : methods) {
    // Types are compared by address, so a known name with another request type finds nothing. The
    // pointer returned holds only until the vector grows.
    if (method.name == name && method.type == &type) return &method;
  }
  return nullptr;
}

}  // namespace Tarnix::Server
