/*
 * Keeps one shared transform for the whole program and maps points through it, or back through its
 * inverse.
 */
#include "engine/ui/immediate_gui.h"

#include "base/static.h"

namespace Tarnix::ImmediateGui {
namespace {

struct State {
  Matrix4 matrix{1};
};
Static<State> state;

}  // namespace

const Matrix4& Matrix() {
  return state->matrix;
}

void SetMatrix(const Matrix4& matrix) {
  state->matrix = matrix;
}

Vector2 ToScreenPoint(Vector2 point) {
  return Vector2(MultiplyPoint(state->matrix, Vector3(point, 0)));
}

// The matrix must be invertible; its inverse is computed on each call.
Vector2 FromScreenPoint(Vector2 screenPoint) {
  return Vector2(MultiplyPoint(glm::inverse(state->matrix), Vector3(screenPoint, 0)));
}

}  // namespace Tarnix::ImmediateGui
