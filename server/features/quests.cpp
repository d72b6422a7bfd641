// TODO(quests): the quests themselves. The client can't start from its cache without this model.

#include "protocol/messages/core/quests/quest_progress.gen.h"
#include "server/feature.h"

namespace Tarnix::Server {
namespace {

const UserModel<SharedQuestProgressMapMessage> kQuestProgress{"QuestProgress"};

}  // namespace
}  // namespace Tarnix::Server
