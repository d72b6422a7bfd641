#pragma once

#include "protocol/messages/core/collections.gen.h"
#include "server/call.h"

namespace Tarnix::Server {

/// The networks that the player's account is linked to, network to social id: what a login
/// reports back.
Ref<StringToStringDictionaryMessage> SocialIdsWithAccount(Call& call);
/// Links the player's account to that id, which belongs to no other account from then on.
void LinkSocialId(Call& call, const std::string& network, const std::string& socialId);

}  // namespace Tarnix::Server
