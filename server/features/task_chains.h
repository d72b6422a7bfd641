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

struct Draw {
  int target = 0;
  int rewardGroupId = 0;  ///< 0 when none is drawn
};

/// The draw of the task at `taskIndex` of the event's chain as the client makes it: one generator
/// seeded by the hash of the event, the index and the template, keyed by the player's id, draws the
/// target in [target - delta, target + delta) and then, when `drawsGroup` (the chain doesn't fix
/// the task's reward), one of the template's group ids in ascending order. All of it is what the
/// server sent, so the client has no draw to choose.
Draw DrawOf(Call& call, const TaskTemplateMessage& found, int eventId, int taskIndex,
            bool drawsGroup);

}  // namespace Tarnix::Server::TaskChains
