/*
 * Keeps the display choices in one shared record, which the getters read and the setters overwrite
 * with the value as given.
 */
#include "engine/display/quality.h"

#include "base/static.h"

namespace Tarnix::Quality {
namespace {

struct Choices {
  int vSyncCount = 1;
  int antiAliasing = 0;
};

Static<Choices> choices;

}  // namespace

int VSyncCount() {
  return choices->vSyncCount;
}

void SetVSyncCount(int count) {
  choices->vSyncCount = count;
}

int AntiAliasing() {
  return choices->antiAliasing;
}

void SetAntiAliasing(int samples) {
  choices->antiAliasing = samples;
}

}  // namespace Tarnix::Quality
