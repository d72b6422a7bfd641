/*
 * Drives a demonstration of style lists from buttons. The button methods are exposed by name,
 * change the card's list through its own methods, and then call the shared refresh, which rewrites
 * the labels from the card and the templates. The card holds only identifiers, so names are looked
 * up again at each refresh. The card must be set, while templates and labels may be missing.
 */
#include "ui/visuals/objects/styles_scene.h"

#include "base/format.h"
#include "base/lists.h"
#include "base/strings.h"
#include "engine/authoring/fields.h"
#include "engine/ui/text_graphic.h"
#include "ui/visuals/objects/styles.h"

namespace Tarnix::UI {

REGISTER_TYPE(StylesScene);

void StylesScene::Describe(Fields<StylesScene>& fields) {
  fields.Optional("templates", &StylesScene::_templates);
  fields.Required("card", &StylesScene::_card);
  fields.Optional("listLabel", &StylesScene::_listLabel);
  fields.Optional("templatesLabel", &StylesScene::_templatesLabel);
  fields.Method("AddNext", &StylesScene::AddNext);
  fields.Method("MoveLastToFront", &StylesScene::MoveLastToFront);
  fields.Method("ReplaceFirst", &StylesScene::ReplaceFirst);
  fields.Method("RemoveFirst", &StylesScene::RemoveFirst);
}

void StylesScene::AddNext() {
  for (const Ref<StyleTemplate>& style : _templates) {
    // Asking for the identifier makes one if the template has none yet, so this search can change
    // templates.
    if (!style || Contains(_card->StyleGuids(), style->StyleGuid())) continue;
    _card->AddStyle(style->StyleGuid());
    return Show();
  }
  // The placeholder is listed once at most, so a further press changes nothing.
  _card->NewStyle();
  Show();
}

void StylesScene::MoveLastToFront() {
  if (_card->StyleGuids().empty()) return;
  // The identifier is passed by value, so it is copied out before the list drops its old entry.
  _card->InsertStyleAtIndex(0, _card->StyleGuids().back());
  Show();
}

void StylesScene::ReplaceFirst() {
  if (_card->StyleGuids().empty()) return;
  for (const Ref<StyleTemplate>& style : _templates) {
    if (!style || Contains(_card->StyleGuids(), style->StyleGuid())) continue;
    _card->ReplaceStyleAtIndex(0, style->StyleGuid());
    return Show();
  }
  // With A, B, C this erases A and then moves C forward, giving C, B. A single entry is erased and
  // put back.
  _card->ReplaceStyleAtIndex(0, _card->StyleGuids().back());
  Show();
}

void StylesScene::RemoveFirst() {
  if (_card->StyleGuids().empty()) return;
  _card->RemoveStyle(_card->StyleGuids().front());
  Show();
}

std::string StylesScene::NameOf(const std::string& styleGuid) const {
  for (const Ref<StyleTemplate>& style : _templates) {
    if (style && style->StyleGuid() == styleGuid) return style->StyleName();
  }
  // The placeholder normally ends here and shows as its own text.
  return styleGuid;
}

void StylesScene::Show() {
  if (_listLabel) {
    std::vector<std::string> names;
    // The number is taken before the name is added, so the first line is 1.
    for (const std::string& guid : _card->StyleGuids())
      names.push_back(Format("{0}. {1}", names.size() + 1, NameOf(guid)));
    _listLabel->SetText(names.empty() ? "No look" : Join(names, "\n"));
  }
  if (!_templatesLabel) return;
  std::vector<std::string> lines;
  for (const Ref<StyleTemplate>& style : _templates) {
    if (style) lines.push_back(Format("{0}\n{1}", style->StyleName(), style->StyleGuid()));
  }
  _templatesLabel->SetText(Join(lines, "\n"));
}

}  // namespace Tarnix::UI
