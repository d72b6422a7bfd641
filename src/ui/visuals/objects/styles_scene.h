#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class StyleTemplate;
class StyledObject;

/// The styles on show (`--scene styles`): a card lists, in order, the looks that apply to it, each
/// once, and the buttons add, move, replace and take them off as an authoring tool would. The
/// labels show the card's list by the templates' names and each template's identifier.
class StylesScene final : public Behaviour {
 public:
  static void Describe(Fields<StylesScene>& fields);

  void OnStart() override { Show(); }

  /// Lists the first template that the card doesn't have yet; with all listed, the placeholder.
  void AddNext();
  /// The last of the card's styles goes first.
  void MoveLastToFront();
  /// The card's first style gives its place to the first template it doesn't have, or, with all
  /// listed, to its last one.
  void ReplaceFirst();
  void RemoveFirst();

 private:
  /// A template's name, or the identifier itself when no template has it.
  std::string NameOf(const std::string& styleGuid) const;
  void Show();

  std::vector<Ref<StyleTemplate>> _templates;
  Ref<StyledObject> _card;
  Ref<TextGraphic> _listLabel;
  Ref<TextGraphic> _templatesLabel;
};

}  // namespace Tarnix::UI
