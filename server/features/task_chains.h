#pragma once

#include "protocol/messages/features/task_chain.gen.h"
#include "server/feature.h"

// The task chains: the templates, the chain's look, the chain that each run starts from, and each
// player's place in it.
namespace Tarnix::Server::TaskChains {

inline const GameModel<TaskTemplateListMessage> kTemplates{"TaskTemplateList",
                                                           "task_templates.yaml"};
inline const GameModel<TaskChainDisplayInfoMessage> kDisplayInfo{"TaskChainDisplayInfo",
                                                                 "task_chain_display_info.yaml"};
/// The chain that every run of the event starts from: the template of each entry, in order, and
/// the reward that the server fixes for an entry, such as the grand prize.
inline const GameModel<UserTaskChainProgressMessage> kChain{kUnpublished, "task_chain.yaml"};
/// Model "UserTaskChainProgress".
inline const UserModel<UserTaskChainProgressMessage> kProgress{"UserTaskChainProgress"};

}  // namespace Tarnix::Server::TaskChains
