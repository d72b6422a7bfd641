/*
 * Declares the two halves of the room notice and the narrow interfaces between them. The view
 * knows only a data source to read from and a delegate to tell about taps; the controller
 * implements both and also answers to the notice system. The message stays in the controller, so
 * the view never sees its type.
 */
#pragma once

#include <string>

#include "assets/sprites/picture_loads.h"
#include "engine/scene/component.h"
#include "features/ads/notices/notice_view_controller.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/configurable.h"

namespace Tarnix {
class Image;
class PathfindingRoomNoticeMessage;
namespace UI {
class FontController;
}
}  // namespace Tarnix

// The server's announcement of a pathfinding room, with a button that takes the player there.
namespace Tarnix::Game::Pathfinding {

/// The notice's texts, already looked up, and its pictures by sprite name.
class IPathfindingRoomNoticeViewDataSource : public virtual Object {
 public:
  virtual std::string HeaderLabel() const = 0;
  virtual std::string SubHeaderLabel() const = 0;
  // The picture getters return the message's names unchanged, while the text getters return
  // strings already looked up from keys.
  virtual std::string Background() const = 0;
  virtual std::string GuideImage() const = 0;
  virtual std::string CenterImage() const = 0;
  virtual std::string BannerText() const = 0;
  virtual std::string ButtonText() const = 0;
};

class IPathfindingRoomNoticeViewDelegate : public virtual Object {
 public:
  virtual void OnPlayTapped() = 0;
};

// Either reference may be null: without a data source the view keeps its texts and pictures as
// they are, and without a delegate taps do nothing.
struct PathfindingRoomNoticeViewConfig {
  Ref<IPathfindingRoomNoticeViewDataSource> viewDataSource;
  Ref<IPathfindingRoomNoticeViewDelegate> viewDelegate;
};

/// The "pathfinding_room_notice_dialog".
class PathfindingRoomNoticeView final : public Behaviour,
                                        public UI::IConfigurable<PathfindingRoomNoticeViewConfig> {
 public:
  static void Describe(Fields<PathfindingRoomNoticeView>& fields);

  void Configure(const PathfindingRoomNoticeViewConfig& config) override;
  // Stops the picture loads that are still under way.
  void OnDestroy() override;
  void OnPlayTapped();

 private:
  // The references down to _centerImage are filled through Describe, not by this class's own code,
  // and Configure uses the texts without a null check, so it must run after they are bound.
  Ref<UI::FontController> _headerText;
  Ref<UI::FontController> _subHeaderText;
  Ref<UI::FontController> _bannerText;
  Ref<UI::FontController> _buttonText;
  Ref<Image> _backgroundImage;
  Ref<Image> _guideImage;
  Ref<Image> _centerImage;
  // Replaced on each Configure, even by null.
  Ref<IPathfindingRoomNoticeViewDelegate> _delegate;
  Core::PictureLoads _pictures;  // the three pictures on their way
};

class PathfindingRoomNoticeViewController final
    : public UI::DialogPresenter<UI::Dialog>,
      public Tarnix::DisplayNotice::INoticeViewController,
      public IPathfindingRoomNoticeViewDataSource,
      public IPathfindingRoomNoticeViewDelegate {
 public:
  // The key under which Register files the factory; the notice system has to ask for exactly this
  // string.
  static constexpr char kName[] = "Tarnix.Game.Pathfinding.PathfindingRoomNoticeViewController";
  static constexpr char kPrefabName[] = "pathfinding_room_notice_dialog";

  PathfindingRoomNoticeViewController() : DialogPresenter(kPrefabName) {}

  /// Lets the notice system make one by its name.
  static void Register();

  // Call before Present, which does nothing while no message of the right kind is held.
  void SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) override;
  void Present(UI::ViewPresentation type) override;
  bool HasNotice() const { return static_cast<bool>(_notice); }

  std::string HeaderLabel() const override;
  std::string SubHeaderLabel() const override;
  std::string Background() const override;
  std::string GuideImage() const override;
  std::string CenterImage() const override;
  std::string BannerText() const override;
  std::string ButtonText() const override;
  void OnPlayTapped() override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;

  // Null before a fitting message arrives and again after dismissal; the getters then return empty
  // strings.
  Ref<PathfindingRoomNoticeMessage> _notice;
};

}  // namespace Tarnix::Game::Pathfinding
