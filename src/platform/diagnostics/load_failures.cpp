/*
 * Owns two shared events, one for templates and one for sprites, that loaders raise and trackers
 * subscribe to; no failure is stored here.
 */
#include "platform/diagnostics/load_failures.h"

#include "base/static.h"

namespace Tarnix::Core::LoadFailures {
namespace {

Static<Multicast<PrefabLoaderFailureEventHandler>> templates;
Static<Multicast<SpriteBehaviorFailureEventHandler>> sprites;

}  // namespace

Multicast<PrefabLoaderFailureEventHandler>& OfTemplates() {
  return *templates;
}

Multicast<SpriteBehaviorFailureEventHandler>& OfSprites() {
  return *sprites;
}

}  // namespace Tarnix::Core::LoadFailures
