/*
 * Edits one line of text at a caret. While focused, OnFrame hands the frame's keystrokes to Apply,
 * which works out a new text and caret for Edit; Edit stores them, refreshes the label through
 * ShowText and raises onValueChanged. The text is kept as UTF-8, but the caret, the limit and the
 * first shown character count decoded characters, so the text is decoded before it is indexed.
 */
#include "engine/ui/controls/input_field.h"

#include "base/lists.h"
#include "base/utf8.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix {
namespace {

constexpr float kCaretWidth = 2;
constexpr float kBlinkSeconds = 1;

bool IsDigit(char32_t character) {
  return character >= '0' && character <= '9';
}

// Accented and non-Latin letters don't count, so Alphanumeric refuses them.
bool IsLetter(char32_t character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

}  // namespace

REGISTER_TYPE(InputField);

void InputField::Describe(Fields<InputField>& fields) {
  fields.Inherit<Selectable>();
  fields.Required("label", &InputField::_label);
  fields.Optional("placeholder", &InputField::_placeholder);
  fields.Optional("text", &InputField::_text);
  fields.Optional("limit", &InputField::_limit);
  fields.Optional("content", &InputField::_content);
  fields.Optional("onValueChanged", &InputField::onValueChanged);
  fields.Optional("onEndEdit", &InputField::onEndEdit);
}

void InputField::SetText(std::string_view text) {
  const std::u32string characters = Utf8::Decode(text);
  Edit(characters, Count(characters));
}

void InputField::SetCharacterLimit(int limit) {
  _limit = limit;
  Edit(Utf8::Decode(_text), _caret);
}

void InputField::Focus() {
  if (_focused || !AcceptsInput()) return;
  Select();
  _focused = true;
  Input::SetKeyboardVisible(true);
  // Moves the caret to the end and restarts its blinking. It comes after _focused is set, so that
  // ShowText scrolls to the caret.
  SetText(_text);
}

void InputField::Unfocus() {
  // Repeated calls do nothing, so onEndEdit is raised once for each editing.
  if (!std::exchange(_focused, false)) return;
  Input::SetKeyboardVisible(false);
  ShowText();
  onEndEdit.Invoke(_text);
}

void InputField::OnPointerDown(PointerEventData& event) {
  Selectable::OnPointerDown(event);
  Focus();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  ShowText();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  if (std::exchange(_focused, false)) Input::SetKeyboardVisible(false);
}

void InputField::OnFrame() {
  for (const Keystroke& stroke : Input::Keystrokes()) {
    // Tested for each stroke, because a Return among them ends the editing and the rest must be
    // dropped.
    if (_focused) Apply(stroke);
  }
  if (_focused) ShowCaret();
}

void InputField::Apply(const Keystroke& stroke) {
  std::u32string text = Utf8::Decode(_text);
  if (stroke.character) {
    const bool isFull = _limit > 0 && Count(text) >= _limit;
    const char32_t accepted = isFull ? 0 : Validate(stroke.character);
    if (accepted) Edit(text.insert(_caret, 1, accepted), _caret + 1);
    return;
  }

  switch (stroke.key) {
    case KeyCode::Backspace:
      if (_caret > 0) Edit(text.erase(_caret - 1, 1), _caret - 1);
      return;
    case KeyCode::Delete:
      // At the end of the text this erases nothing.
      return Edit(text.erase(_caret, 1), _caret);
    case KeyCode::LeftArrow:
      // May ask for -1; Edit clamps the caret.
      return Edit(text, _caret - 1);
    case KeyCode::RightArrow:
      return Edit(text, _caret + 1);
    case KeyCode::Home:
      return Edit(text, 0);
    case KeyCode::End:
      return Edit(text, Count(text));
    case KeyCode::Return:
    case KeyCode::Escape:
      return Unfocus();
    default:
      return;
  }
}

// Checks typed characters alone; SetText doesn't come through here. Control characters are refused
// even before a custom validator is asked.
char32_t InputField::Validate(char32_t character) const {
  if (character < ' ') return 0;
  if (_validator) return _validator(_text, _caret, character);
  if (_content == Content::Any) return character;
  if (_content == Content::Alphanumeric)
    return IsDigit(character) || IsLetter(character) ? character : 0;

  // Nothing may be put in front of a leading minus.
  if (_caret == 0 && _text.starts_with('-')) return 0;
  const bool isSign = character == '-' && _caret == 0;
  const bool isPoint = character == '.' && _content == Content::Decimal && !Contains(_text, '.');
  return IsDigit(character) || isSign || isPoint ? character : 0;
}

void InputField::Edit(std::u32string_view characters, int caret) {
  if (_limit > 0) characters = characters.substr(0, _limit);
  const std::string before = std::exchange(_text, Utf8::Encode(characters));
  _caret = Clamp(caret, 0, Count(characters));
  _lastEditTime = Time::Unscaled();
  ShowText();
  // Raised last, when text, caret and label agree. Moving the caret leaves the text equal and
  // raises nothing.
  if (_text != before) onValueChanged.Invoke(_text);
}

void InputField::ShowText() {
  if (_placeholder) _placeholder->SetActive(_text.empty());
  if (_caretObject) _caretObject->SetActive(false);
  if (!_label) return;

  // What the player types is never markup, and stays on its line.
  TextFormat format = _label->GetFormat();
  format.richText = false;
  format.wordWrapping = false;
  _label->SetFormat(format);

  const std::u32string characters = Utf8::Decode(_text);
  int end = Count(characters);
  // Keeps the character before the caret in view: a caret at 5 pulls a start of 8 back to 4.
  // Without focus the text shows from its beginning.
  _firstShown = _focused ? std::min(_firstShown, std::max(_caret - 1, 0)) : 0;
  while (true) {
    _label->SetText(Utf8::Encode(characters.substr(_firstShown, end - _firstShown)));
    const bool fits = _label->PreferredSize().x <= _label->GetRectTransform().Size().x;
    if (fits || end - _firstShown <= 1) return;
    // Drops characters after the caret first, then slides the start. If 6 of 10 equally wide
    // characters fit, a caret at 3 shows 0 to 5, and one at 10 shows 4 to 9. One last character
    // stays even if it is too wide.
    _focused&& end <= _caret ? ++_firstShown : --end;
  }
}

void InputField::ShowCaret() {
  if (!_caretObject) {
    _caretObject = SceneObject::Create("Caret", &_label->Owner());
    const Ref<Image> bar = _caretObject->AddComponent<Image>();
    bar->SetColor(_label->GetColor());
    bar->SetRaycastTarget(false);
    bar->GetRectTransform().SetSize({kCaretWidth, _label->FontSize()});
  }
  const float middle = _label->GetRectTransform().GetRect().Center().y;
  // The label holds just the shown part, so a caret at 10 with a start of 4 is at its place 6.
  _caretObject->SetLocalPosition({_label->CaretX(_caret - _firstShown), middle, 0});
  // Edits and caret moves restart the cycle, so the caret is visible right after them: shown at
  // 0.3 seconds, hidden at 0.7, shown again at 1.2.
  _caretObject->SetActive(Repeat(Time::Unscaled() - _lastEditTime, kBlinkSeconds) <
                          kBlinkSeconds / 2);
}

}  // namespace Tarnix
