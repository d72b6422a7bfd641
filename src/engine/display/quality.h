#pragma once

/// How frames are shown.
namespace Tarnix::Quality {

/// The display's refreshes that each frame waits for: 1 at first, and 0 for none.
int VSyncCount();
void SetVSyncCount(int count);

/// The samples a pixel that the game would like. The renderer takes one whatever this says: its
/// sprites and text bring their own soft edges.
int AntiAliasing();
void SetAntiAliasing(int samples);

}  // namespace Tarnix::Quality
