#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix {
class Image;
class RectTransform;
namespace UI {
class FontController;
}
}  // namespace Tarnix

namespace Tarnix::Game::Bingo {

class IGameTypeDisplayInfo;

/// What the introduction of a game type (or of a tournament) says.
class IGameTypeIntroViewDataSource : public virtual Object {
 public:
  virtual std::string Title() const = 0;
  virtual std::string Subtitle() const = 0;
  virtual std::vector<std::string> Content() const = 0;
  virtual std::string CharacterImageName() const = 0;
};

struct GameTypeIntroViewControllerConfig {
  Ref<IGameTypeDisplayInfo> displayInfo;
  /// Empty for none, as in a tournament's information.
  std::string characterImageName;
};

/// Explains a kind of bingo game: a title, a subtitle, a line for each thing to know and the room's
/// guide. Tutorials and the room's info button show it; it reports whether it is up or was closed.
/// Its `_reusableDialog` is the presenter's view while it exists (`GetDialog`), kept once for every
/// controller by the presenter. It stands with the game types that it introduces, in their
/// namespace: a `Tarnix::Game::Tutorials` of its own would hide `Tarnix::Tutorials` from every
/// `Tutorials::` name written in the game's code.
class GameTypeIntroViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public UI::IConfigurable<GameTypeIntroViewControllerConfig>,
      public UI::IViewShowBeginSubscriber,
      public IGameTypeIntroViewDataSource {
 public:
  static constexpr char kViewPrefabName[] = "game_type_intro_dialog";

  explicit GameTypeIntroViewController(GameTypeIntroViewControllerConfig config);
  static void Present(const Ref<GameTypeIntroViewController>& controller);

  /// Replaces the display info and the guide's picture.
  void Configure(const GameTypeIntroViewControllerConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;

  std::string Title() const override;
  std::string Subtitle() const override;
  std::vector<std::string> Content() const override;
  std::string CharacterImageName() const override { return _characterImageName; }
  void SetCharacterImageName(std::string name) { _characterImageName = std::move(name); }

  /// Up from the moment it begins to show, not before: a view that comes while a finger is down
  /// waits unseen for it to lift, or goes back to wait for its screen.
  bool IsViewShown() const { return _isViewShown; }
  bool IsViewDismissed() const { return _isViewDismissed; }
  /// Closes it, or leaves the queue while it waits.
  void DismissView() { Dismiss(); }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  std::string _characterImageName;
  bool _isViewDismissed = false;
  bool _isViewShown = false;
  Ref<IGameTypeDisplayInfo> _displayInfo;
};

/// One bullet line of the template: the object shown or hidden, and its text.
struct GameTypeIntroBulletPoint {
  static void Describe(Fields<GameTypeIntroBulletPoint>& fields);

  Ref<SceneObject> container;
  Ref<UI::FontController> fontController;
};

/// The dialog's texts. It has as many bullet lines as the template gives; more content is left out.
class GameTypeIntroView final : public Behaviour,
                                public UI::IConfigurable<Ref<IGameTypeIntroViewDataSource>> {
 public:
  static void Describe(Fields<GameTypeIntroView>& fields);

  void Configure(const Ref<IGameTypeIntroViewDataSource>& dataSource) override;

 private:
  Ref<UI::FontController> _title;
  Ref<UI::FontController> _subtitle;
  std::vector<GameTypeIntroBulletPoint> _bulletPoints;
  Ref<Image> _characterImage;
  // The picture's frame (its halo), shown only with a picture; without one the texts take its
  // room, from this left edge on.
  Ref<SceneObject> _characterFrame;
  Ref<RectTransform> _texts;
  float _textsLeftWithoutCharacter = 0;
  std::optional<float> _textsLeftWithCharacter;
};

}  // namespace Tarnix::Game::Bingo
