#include "ui/text/font_controller.h"

#include "assets/manager/asset_manager.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "client/context/shared_constants.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "core/scene/game_object_extensions.h"
#include "engine/scene/rect_transform.h"
#include "engine/text/world_sdf_text.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/text_graphic.h"
#include "ui/text/gradient.h"
#include "ui/text/os_font_manager.h"

namespace Tarnix::UI {
namespace {

using namespace Core::ComponentExtensions;

bool ShouldDowngradeForMissingCharacters() {
  return Core::SharedConstants::IsAvailable() &&
         Core::SharedConstants::Instance()->DowngradeFontsIfMissingCharacters();
}

/// The twin keeps bold and italic. It wraps where the original wraps or shortens, and runs on below
/// its box only where the original wraps without shortening: a line that the original keeps whole
/// is cut at the box.
TextFormat TwinFormat(const TextFormat& original) {
  const bool shortens = original.overflow != TextOverflow::Overflow;
  const bool runsOnBelow = original.wordWrapping && !shortens;
  return {.fontSize = static_cast<float>(RoundToInt(original.fontSize)),
          .minFontSize = original.wordWrapping ? 0 : original.minFontSize,
          .alignment = FontController::ConvertAlignmentSdf_To_Ui(original.alignment),
          .style = FontController::ConvertStyleSdf_To_Ui(original.style),
          .wordWrapping = original.wordWrapping || shortens,
          .overflow = runsOnBelow ? TextOverflow::Overflow : TextOverflow::Truncate,
          .richText = original.richText};
}

/// As the label itself draws its text, accented letters and all.
std::string InCaseOf(FontStyle style, const std::string& text) {
  if (HasStyle(style, FontStyle::LowerCase)) return Utf8::ToLowerCase(text);
  return HasStyle(style, FontStyle::UpperCase) ? Utf8::ToUpperCase(text) : text;
}

}  // namespace

Static<Core::SceneChangeResettableDictionary<std::string, Ref<FontAsset>>>
    FontController::fontAssetCache;

TextAlignment FontController::ConvertAlignmentSdf_To_Ui(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::TopLeft:
    case TextAlignment::Top:
    case TextAlignment::TopRight:
    case TextAlignment::Left:
    case TextAlignment::Center:
    case TextAlignment::Right:
    case TextAlignment::BottomLeft:
    case TextAlignment::Bottom:
    case TextAlignment::BottomRight:
      return alignment;
  }
  return TextAlignment::Left;
}

FontStyle FontController::ConvertStyleSdf_To_Ui(FontStyle style) {
  return style & (FontStyle::Bold | FontStyle::Italic);
}

void FontController::Describe(Fields<FontController>& fields) {
  fields.Optional("sdfText", &FontController::_sdfText);
  fields.Method("SetText", &FontController::SetText);
}
REGISTER_TYPE(FontController);

void FontController::OnWake() {
  LinkComponents();
  RepairBrokenLinks();
  if (const auto text = std::exchange(_cachedText, std::nullopt)) SetText(*text);
}

void FontController::LinkComponents() {
  // Once linked, it keeps to that text: one that has gone since takes no text, nor does another.
  if (!_sdfText.Identity()) _sdfText = GetComponent<SdfText>();
}

Ref<SdfText> FontController::GetSdfText() const {
  return _sdfText ? _sdfText : GetComponent<SdfText>();
}

std::string FontController::Text() const {
  const Ref<SdfText> sdfText = GetSdfText();
  if (sdfText && !_hasDowngraded) return sdfText->GetText();
  return _uiText ? _uiText->GetText() : _cachedText.value_or("");
}

void FontController::SetText(std::string_view text) {
  LinkComponents();
  if (_hasDowngraded) {
    if (AllCharactersSupported(text)) UpgradeFont();
  } else if (ShouldDowngradeForMissingCharacters() && !AllCharactersSupported(text)) {
    DowngradeFont();
  }

  if (_hasDowngraded && _uiText) {
    // In the case that the label's style gives it, as the label itself would show it: a label
    // styled in capitals keeps them when a text comes while it is on the device's font.
    _uiText->SetText(_sdfText ? InCaseOf(_sdfText->GetFormat().style, std::string(text))
                              : std::string(text));
  } else if (!_hasDowngraded && _sdfText.Identity()) {
    if (_sdfText) _sdfText->SetText(text);
  } else {
    _cachedText = text;
  }
}

void FontController::SetTextIfStringNotNull(std::string_view newText) {
  if (!newText.empty()) SetText(newText);
}

Color FontController::GetColor() const {
  const Ref<SdfText> sdfText = GetSdfText();
  if (sdfText && !_hasDowngraded) return sdfText->GetColor();
  return _uiText ? _uiText->GetColor() : kWhite;
}

void FontController::SetColor(Color color) {
  // Both take it, so that the colour survives a change of font.
  if (const Ref<SdfText> sdfText = GetSdfText()) sdfText->SetColor(color);
  if (_uiText) _uiText->SetColor(color);
}

bool FontController::AllCharactersSupported(std::string_view text) const {
  const Ref<SdfText> sdfText = GetSdfText();
  if (!sdfText || !sdfText->Font()) return true;
  FontAsset& font = *sdfText->Font();
  return std::ranges::all_of(Utf8::Decode(text), [&](char32_t c) { return font.HasCharacter(c); });
}

void FontController::DowngradeFont() {
  LinkComponents();
  if (_hasDowngraded || !_sdfText) return;

  _sdfText->SetEnabled(false);
  if (!_uiText) CreateTwin();
  CopyLookToTwin();
  FitTwinIntoParentLayout();
  _hasDowngraded = true;
}

void FontController::CreateTwin() {
  _uiObject = SceneObject::Create("DeviceFontText", &Owner());
  _uiObject->SetLayer(Owner().Layer());
  _uiObject->AddComponent<RectTransform>()->FillParent();
  _uiText = _uiObject->AddComponent<PlainText>();
}

void FontController::CopyLookToTwin() {
  const TextFormat format = _sdfText->GetFormat();
  _uiText->SetFont(OSFontManager::FallbackFont());
  _uiText->SetFormat(TwinFormat(format));
  _uiText->SetColor(_sdfText->GetColor());
  _uiText->SetText(InCaseOf(format.style, _sdfText->GetText()));

  // The gradient comes first: effects apply in order, and it must not recolour the copies.
  if (const auto& colors = _sdfText->GetGradient()) {
    const Ref<Gradient> gradient = GetOrAddComponent<Gradient>(_uiText);
    gradient->gradientMode = GradientMode::Local;
    gradient->vertex1 = (*colors)[0];
    gradient->vertex2 = (*colors)[1];
    gradient->overwriteAllColor = _sdfText->OverridesColorTags();
    gradient->SetVerticesDirty();
  }

  // The twin is drawn from distance fields too, so it can have the very same outline.
  const TextMaterial material = _sdfText->GetTextMaterial();
  if (material.outlineWidth > 0) _uiText->SetOutline(material.outlineWidth, material.outlineColor);
  if (material.HasShadow()) {
    const Ref<Shadow> shadow = GetOrAddComponent<Shadow>(_uiText);
    shadow->SetEffectColor(material.shadowColor);
    // The label's offset is in ems; the twin's shadow is in pixels of its size.
    shadow->SetEffectDistance(material.shadowOffset * format.fontSize);
  }
}

void FontController::FitTwinIntoParentLayout() {
  SceneObject& object = _sdfText->Owner();
  const Ref<LayoutGroup> outer =
      object.Parent() ? object.Parent()->GetComponent<LayoutGroup>() : nullptr;
  if (!outer) return;

  _layoutGroupAdded |= !HasComponent<RowLayout>(object);
  _contentSizeFitterAdded |= !HasComponent<ContentSizeFitter>(object);
  // The two enumerations list the same nine places in the same order.
  const Ref<RowLayout> row = GetOrAddComponent<RowLayout>(object);
  row->SetStretch(kHorizontal, false);
  row->SetStretch(kVertical, false);
  row->SetChildAlignment(
      static_cast<ChildAlignment>(ConvertAlignmentSdf_To_Ui(_sdfText->Alignment())));

  using Fit = ContentSizeFitter::Fit;
  for (SceneObject* each : {&object, _uiObject.Get()}) {
    const Ref<ContentSizeFitter> fitter = GetOrAddComponent<ContentSizeFitter>(*each);
    if (!Is<LinearLayout>(outer)) continue;
    fitter->SetFitAlong(kHorizontal, Is<RowLayout>(outer) ? Fit::Preferred : Fit::None);
    fitter->SetFitAlong(kVertical, Is<ColumnLayout>(outer) ? Fit::Preferred : Fit::None);
  }
}

void FontController::UpgradeFont() {
  // These go at once: another downgrade in this frame must not take over doomed components.
  if (_sdfText) {
    _sdfText->SetEnabled(true);
    if (std::exchange(_layoutGroupAdded, false)) {
      DestroyImmediate(_sdfText->GetComponent<RowLayout>());
    }
    if (std::exchange(_contentSizeFitterAdded, false)) {
      DestroyImmediate(_sdfText->GetComponent<ContentSizeFitter>());
    }
  }
  if (_uiText) {
    _uiText->SetText("");
    DestroyImmediate(_uiText->GetComponent<ContentSizeFitter>());
  }
  _hasDowngraded = false;
}

void FontController::RepairBrokenLinks() {
  _awaitingFont = false;
  if (!_sdfText || !Core::AssetManager::IsInstantiated() || !_sdfText->Font()) return;
  const std::string key = _sdfText->Font()->Name() + ".asset";
  if (const Ref<FontAsset>* cached = fontAssetCache->Find(key)) return RepairFont(*cached);
  _awaitingFont = true;
  _repairing = StartRoutine(LoadFontAndRepair(key));
}

void FontController::OnEnable() {
  if (_awaitingFont && !_repairing.IsRunning()) RepairBrokenLinks();
}

Routine FontController::LoadFontAndRepair(std::string key) {
  const Ref<Core::AssetLoadRequest> request = Core::AssetManager::Load<FontAsset>(key);
  co_await request;
  _awaitingFont = false;
  const Ref<FontAsset> font = request->Asset<FontAsset>();
  (*fontAssetCache)[key] = font;
  RepairFont(font);
}

void FontController::RepairFont(const Ref<FontAsset>& asset) {
  if (!_sdfText || !_sdfText->Font() || !asset || _sdfText->Font() == asset) return;
  // A preset is kept by name, so it carries over unless the new font lacks it.
  if (!asset->FindMaterial(_sdfText->GetTextMaterial().name)) _sdfText->SetPreset("");
  _sdfText->SetFont(asset);
}

void WorldSpaceFontController::Describe(Fields<WorldSpaceFontController>& fields) {
  fields.Optional("sdfText", &WorldSpaceFontController::_sdfText);
  fields.Method("SetText", &WorldSpaceFontController::SetText);
}
REGISTER_TYPE(WorldSpaceFontController);

WorldSdfText& WorldSpaceFontController::GetSdfText() const {
  return _sdfText ? *_sdfText : *GetRequiredComponent<WorldSdfText>(*this);
}

void WorldSpaceFontController::LinkComponents() {
  if (!_sdfText) _sdfText = GetComponent<WorldSdfText>();
}

std::string WorldSpaceFontController::Text() const {
  return GetSdfText().GetText();
}

void WorldSpaceFontController::SetText(std::string_view text) {
  GetSdfText().SetText(text);
}

Color WorldSpaceFontController::GetColor() const {
  return GetSdfText().GetColor();
}

void WorldSpaceFontController::SetColor(Color color) {
  GetSdfText().SetColor(color);
}

}  // namespace Tarnix::UI
