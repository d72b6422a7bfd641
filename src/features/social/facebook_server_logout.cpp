/*
 * Keeps one event object per outcome for the whole process, so raisers and listeners that never
 * meet share it.
 */
#include "features/social/facebook_server_logout.h"

#include "base/static.h"

namespace Tarnix::Core::SocialSignOn {

QzEvent<>& FacebookServerLogout::Succeeded() {
  static Static<QzEvent<>> event;
  return *event;
}

QzEvent<Ref<ErrorMessage>>& FacebookServerLogout::Failed() {
  static Static<QzEvent<Ref<ErrorMessage>>> event;
  return *event;
}

}  // namespace Tarnix::Core::SocialSignOn
