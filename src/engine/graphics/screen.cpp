/*
 * Holds one shared display description and the picture's size as a share of it, from which sizes,
 * safe area and window positions are worked out on each call. Storing a share lets the picture
 * follow the display: 640×360 asked of 1280×720 is a share of 0.5, and becomes 960×540 at
 * 1920×1080.
 */
#include "engine/graphics/screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/static.h"

namespace Tarnix {
namespace {

struct ScreenState {
  Screen::Display display;
  bool keepsLandscape = false;
  Vector2 share{1};  // the picture's pixels to one of the display's
};

Static<ScreenState> state;

int Scaled(int side, float share) {
  // A tiny share could round to 0, so a side is held at one pixel or more.
  return std::max(1, static_cast<int>(std::lround(side * share)));
}

}  // namespace

int Screen::Width() {
  return Scaled(state->display.width, state->share.x);
}

int Screen::Height() {
  return Scaled(state->display.height, state->share.y);
}

Vector2 Screen::Size() {
  return Vector2(Width(), Height());
}

ScreenOrientation Screen::Orientation() {
  return Height() >= Width() ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
}

float Screen::Dpi() {
  return state->display.dpi * state->share.y;
}

Rect Screen::SafeArea() {
  if (!state->display.safeArea) return Rect(0, 0, Width(), Height());

  const Rect& area = *state->display.safeArea;
  const Vector2 share = state->share;
  return {area.x * share.x, area.y * share.y, area.width * share.x, area.height * share.y};
}

int Screen::DisplayWidth() {
  return state->display.width;
}

int Screen::DisplayHeight() {
  return state->display.height;
}

bool Screen::IsFullScreen() {
  return state->display.fullScreen;
}

void Screen::SetResolution(int width, int height) {
  state->share = Vector2(width, height) / Vector2(DisplayWidth(), DisplayHeight());
}

Vector2 Screen::FromWindow(float x, float y) {
  const Vector2 pixel = Vector2(x, y) * state->display.pixelsPerPoint;
  // Window points count down from the top, so y is flipped in display pixels before the share
  // applies. On a 720-high display at 2 pixels per point, (100, 50) becomes (200, 620), then (100,
  // 310) at a share of 0.5.
  return Vector2(pixel.x, DisplayHeight() - pixel.y) * state->share;
}

void Screen::SetDisplay(const Display& display) {
  state->display = display;
  // Sides of at least 1 keep SetResolution from dividing by zero.
  state->display.width = std::max(display.width, 1);
  state->display.height = std::max(display.height, 1);
  Display& shown = state->display;
  if (!state->keepsLandscape || shown.height <= shown.width) return;
  std::swap(shown.width, shown.height);
  if (shown.safeArea) {
    const Rect area = *shown.safeArea;
    // The safe area turns with the display: (0, 40, 720, 1200) of 720×1280 becomes (40, 0, 1200,
    // 720).
    shown.safeArea = Rect{area.y, area.x, area.height, area.width};
  }
}

void Screen::SetKeepsLandscape(bool keeps) {
  state->keepsLandscape = keeps;
  // Sends the current display through again, so a tall one is turned at once.
  SetDisplay(state->display);
}

bool Screen::KeepsLandscape() {
  return state->keepsLandscape;
}

}  // namespace Tarnix
