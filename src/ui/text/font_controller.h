#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/color.h"
#include "base/static.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "engine/text/text_layout.h"

namespace Tarnix::Core {
template <class K, class V>
class SceneChangeResettableDictionary;
}  // namespace Tarnix::Core

namespace Tarnix::UI {

/// A component that shows a text, on a canvas or in the world.
class IFontController : public virtual Object {
 public:
  virtual void SetText(std::string_view text) = 0;
  virtual std::string Text() const = 0;
  /// Finds the engine's text on the same object, unless one was authored.
  virtual void LinkComponents() = 0;
  /// Switches to the device's font, if it can.
  virtual void DowngradeFont() = 0;
};

/// What screens set their texts through; every `label` has one. When the server allows it, a text
/// that the game's font cannot show moves to a twin that uses a font of the device.
class FontController final : public Behaviour, public IFontController {
 public:
  static void Describe(Fields<FontController>& fields);

  std::string Text() const override;
  void SetText(std::string_view text) override;
  /// Ignores an empty text.
  void SetTextIfStringNotNull(std::string_view newText);

  Color GetColor() const;
  void SetColor(Color color);
  void SetAlpha(float alpha) { SetColor(GetColor().WithAlpha(alpha)); }

  /// For size, gradient and the like.
  Ref<SdfText> GetSdfText() const;

  bool HasDowngraded() const { return _hasDowngraded; }
  bool AllCharactersSupported(std::string_view text) const;
  void LinkComponents() override;
  void DowngradeFont() override;
  void UpgradeFont();

  /// Where the twin puts its text for the label's alignment: the nine places as they are, and any
  /// other alignment, such as one justified or set on a baseline, middle left.
  static TextAlignment ConvertAlignmentSdf_To_Ui(TextAlignment alignment);
  /// The twin keeps bold and italic only.
  static FontStyle ConvertStyleSdf_To_Ui(FontStyle style);

  /// Swaps the font for the one of the same name that the asset manager serves.
  void RepairBrokenLinks();
  void RepairFont(const Ref<FontAsset>& asset);

  void OnWake() override;
  /// A re-binding that a put-away cut off goes on once the text is back.
  void OnEnable() override;

 private:
  void CreateTwin();
  void CopyLookToTwin();
  void FitTwinIntoParentLayout();
  Routine LoadFontAndRepair(std::string key);

  std::optional<std::string> _cachedText;
  Ref<SdfText> _sdfText;
  Ref<PlainText> _uiText;
  bool _hasDowngraded = false;
  Ref<SceneObject> _uiObject;  // the twin's own
  bool _layoutGroupAdded = false;
  bool _contentSizeFitterAdded = false;
  /// The fonts loaded for re-binding, shared by every label, by name, until the next scene load.
  static Static<Core::SceneChangeResettableDictionary<std::string, Ref<FontAsset>>> fontAssetCache;
  bool _awaitingFont = false;
  RoutineHandle _repairing;
};

/// The same for a text among sprites and meshes (`world_label`). It has no fallback.
class WorldSpaceFontController final : public Behaviour, public IFontController {
 public:
  static void Describe(Fields<WorldSpaceFontController>& fields);

  std::string Text() const override;
  void SetText(std::string_view text) override;
  Color GetColor() const;
  void SetColor(Color color);

  /// The object's world-space SDF text, fetched on first use. Read through a getter: a member
  /// named `SdfText` would hide the text class of that name throughout this class.
  /// Throws `MissingComponentError` when the object has none.
  WorldSdfText& GetSdfText() const;

  void LinkComponents() override;
  void DowngradeFont() override {}

  void OnWake() override { LinkComponents(); }

 private:
  Ref<WorldSdfText> _sdfText;
};

}  // namespace Tarnix::UI
