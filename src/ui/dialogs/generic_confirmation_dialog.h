#pragma once

#include <string>

#include "ui/views/configurable.h"
#include "ui/views/dialog.h"

namespace Tarnix::UI {

/// A yes-or-no question whose texts are those of its template. It shows at once, without the queue.
class GenericConfirmationViewController final : public Object {
 public:
  static void Present(const Ref<GenericConfirmationViewController>& controller,
                      bool useSnapshotter = true);

  // Either runs before the dialog hides: the view hides it after the caller's reaction. The hide
  // is not added to these two, which stay the caller's: a controller presented again would carry
  // the hide of every dialog that it showed, and one whose caller sets a reaction after the show
  // would lose it.
  Delegate<void()> confirmPositive;
  Delegate<void()> confirmNegative;
  std::string dialogName;
};

class GenericConfirmationView final : public Behaviour,
                                      public IConfigurable<Ref<GenericConfirmationViewController>> {
 public:
  static void Describe(Fields<GenericConfirmationView>& fields);

  void Configure(const Ref<GenericConfirmationViewController>& controller) override {
    _controller = controller;
  }

  void ConfirmPositive() { Answer(_controller->confirmPositive); }
  void ConfirmNegative() { Answer(_controller->confirmNegative); }

 private:
  void Answer(const Delegate<void()>& reaction);

  Ref<GenericConfirmationViewController> _controller;
};

}  // namespace Tarnix::UI
