#pragma once

#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "server/feature.h"

// The two models that every feature has a share in. A feature's own app_constants.yaml and
// user_info.yaml add its fields.
namespace Tarnix::Server {

extern const GameModel<AppConstantsMessage> kAppConstants;
extern const UserModel<AppUserInfoMessage> kUserInfo;

}  // namespace Tarnix::Server
