/*
 * Shows the introduction of a game type in a reusable dialog. The controller holds the texts and
 * the picture's name and acts as the data source; once the dialog exists it hands itself to the
 * view, which pulls everything from it in one pass. Since the same view can be filled again for
 * another controller, `GameTypeIntroView::Configure` has to set or undo whatever an earlier
 * filling left. Two flags on the controller follow showing and dismissal.
 */
#include "game_data/game_types/intro/game_type_intro_dialog.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "game_data/game_types/game_type_display_info.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game::Bingo {

GameTypeIntroViewController::GameTypeIntroViewController(GameTypeIntroViewControllerConfig config)
    : DialogPresenter(kViewPrefabName) {
  Configure(config);
}

// Only replaces the stored values; a view that is already filled keeps its texts until it is
// configured again.
void GameTypeIntroViewController::Configure(const GameTypeIntroViewControllerConfig& config) {
  _displayInfo = config.displayInfo;
  _characterImageName = config.characterImageName;
}

void GameTypeIntroViewController::Present(const Ref<GameTypeIntroViewController>& controller) {
  ViewPresenter::Present(controller, UI::ViewPresentation::Immediate);
}

// Without display info the texts are empty, so the view can ask for them in any case.
std::string GameTypeIntroViewController::Title() const {
  return _displayInfo ? _displayInfo->Title() : std::string();
}

std::string GameTypeIntroViewController::Subtitle() const {
  return _displayInfo ? _displayInfo->Subtitle() : std::string();
}

std::vector<std::string> GameTypeIntroViewController::Content() const {
  return _displayInfo ? _displayInfo->Content() : std::vector<std::string>();
}

void GameTypeIntroViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  const auto view = dialog.GetComponent<GameTypeIntroView>();
  if (!CameWith(view)) return;
  view->Configure(this);
}

// Clears the dismissed flag too, so a controller shown a second time does not still report its
// earlier closing. Before the first showing both flags are false.
void GameTypeIntroViewController::OnViewShowBegin(SceneObject&) {
  _isViewDismissed = false;
  _isViewShown = true;
}

void GameTypeIntroViewController::OnDismissed() {
  _isViewDismissed = true;
  _isViewShown = false;
}

void GameTypeIntroBulletPoint::Describe(Fields<GameTypeIntroBulletPoint>& fields) {
  fields.Required("container", &GameTypeIntroBulletPoint::container);
  fields.Required("fontController", &GameTypeIntroBulletPoint::fontController);
}

// The picture, its frame and the movable text block may be missing from a template; `Configure`
// checks each of them before use.
void GameTypeIntroView::Describe(Fields<GameTypeIntroView>& fields) {
  fields.Required("title", &GameTypeIntroView::_title);
  fields.Required("subtitle", &GameTypeIntroView::_subtitle);
  fields.Required("bulletPoints", &GameTypeIntroView::_bulletPoints);
  fields.Optional("characterImage", &GameTypeIntroView::_characterImage);
  fields.Optional("characterFrame", &GameTypeIntroView::_characterFrame);
  fields.Optional("texts", &GameTypeIntroView::_texts);
  fields.Optional("textsLeftWithoutCharacter", &GameTypeIntroView::_textsLeftWithoutCharacter);
}
REGISTER_TYPE(GameTypeIntroView);

void GameTypeIntroView::Configure(const Ref<IGameTypeIntroViewDataSource>& dataSource) {
  _title->SetText(dataSource->Title());
  _subtitle->SetText(dataSource->Subtitle());
  const std::vector<std::string> content = dataSource->Content();
  // Walks the template's bullets, not the content, so leftover bullets are hidden: with 5 bullets
  // and 3 lines, the last two go dark. Reactivating the others matters too, as an earlier, shorter
  // text may have hidden them.
  for (size_t i = 0; i < _bulletPoints.size(); ++i) {
    const GameTypeIntroBulletPoint& bullet = _bulletPoints[i];
    if (bullet.container) bullet.container->SetActive(i < content.size());
    if (i < content.size() && bullet.fontController) bullet.fontController->SetText(content[i]);
  }
  // All that follows depends on the picture; a template without one keeps its texts where they
  // are.
  if (!_characterImage) return;
  const std::string image = dataSource->CharacterImageName();
  _characterImage->SetEnabled(!image.empty());
  if (_characterFrame) _characterFrame->SetActive(!image.empty());
  if (_texts) {
    // The template's left edge is remembered before the first move. Read again later, it could be
    // the edge set for a showing without a picture, and the texts would never return to their
    // place.
    if (!_textsLeftWithCharacter) _textsLeftWithCharacter = _texts->OffsetMin().x;
    const float left = image.empty() ? _textsLeftWithoutCharacter : *_textsLeftWithCharacter;
    _texts->SetOffsetMin({left, _texts->OffsetMin().y});
  }
  // Asked for even without a name: the guide of an earlier showing, still on its way, then no
  // longer lands on this one.
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(_characterImage, image, nullptr, true, true);
}

}  // namespace Tarnix::Game::Bingo
