#pragma once

#include <string>
#include <string_view>

#include "engine/ui/selectable.h"

namespace Tarnix {

class TextGraphic;
struct Keystroke;

/// One line of text that the player edits after pressing it. The `placeholder` object is active
/// while it is empty.
class InputField : public Selectable, public IDeselectHandler {
 public:
  enum class Content { Any, Integer, Decimal, Alphanumeric };

  /// Is given the text, the place (in characters) and a typed character, and answers the character
  /// to insert, or 0 for none.
  using Validator = Delegate<char32_t(const std::string&, int, char32_t)>;

  static void Describe(Fields<InputField>& fields);

  InputField() : Selectable(0) {}

  const std::string& GetText() const { return _text; }
  /// Cuts it to the limit, and raises `onValueChanged` on a change.
  void SetText(std::string_view text);
  /// In characters; 0 for no limit.
  int CharacterLimit() const { return _limit; }
  void SetCharacterLimit(int limit);
  /// Takes the place of the check that `content` implies; empty restores that.
  void SetValidator(Validator validator) { _validator = std::move(validator); }

  bool IsFocused() const { return _focused; }
  void Focus();
  /// Ends the editing and raises `onEndEdit`.
  void Unfocus();

  void OnPointerDown(PointerEventData& event) override;
  void OnDeselect() override { Unfocus(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  AuthoredEvent<std::string> onValueChanged;
  /// On Return, and when the focus goes elsewhere.
  AuthoredEvent<std::string> onEndEdit;

 private:
  void Apply(const Keystroke& stroke);
  char32_t Validate(char32_t character) const;
  void Edit(std::u32string_view characters, int caret);
  void ShowText();
  void ShowCaret();

  Ref<TextGraphic> _label;
  Ref<SceneObject> _placeholder;
  std::string _text;
  int _limit = 0;
  Content _content = Content::Any;

  Validator _validator;
  bool _focused = false;
  int _caret = 0;       // in characters
  int _firstShown = 0;  // a long text slides under the caret
  float _lastEditTime = 0;
  Ref<SceneObject> _caretObject;
};

}  // namespace Tarnix
