#pragma once

#include "client/context/game_context_model.h"
#include "protocol/messages/core/app_versions.gen.h"

namespace Tarnix::Core {

/// The features that the server has switched on for this version of the client.
class AppVersions final : public SharedModel<AppVersionsMessage, AppVersions> {
 public:
  bool SupportsFeature(const std::string& feature) const {
    return Data() && Data()->featureSupport && Data()->featureSupport->data.GetOr(feature);
  }
};

}  // namespace Tarnix::Core
