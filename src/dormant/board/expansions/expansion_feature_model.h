#pragma once

#include <string>
#include <vector>

#include "base/static.h"
#include "client/forward.h"
#include "core/events/qz_event.h"
#include "core/math/int_rect.h"
#include "dormant/board/model/board.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix::Expansion {
class ExpansionBehaviour;
class ExpansionSignBehaviour;
}  // namespace Tarnix::Expansion

namespace Tarnix::CellBoard {

class SharedExpansionList;

/// What the expansion signs ask of the player's expansions.
class IExpansionFeatureDatasource : public virtual Object {
 public:
  virtual int NumUserExpansions() const = 0;
  virtual Ref<UserExpansionMessage> UserExpansion(int expansionId) const = 0;
  virtual void AddUserExpansion(const Ref<UserExpansionMessage>& expansion) = 0;
  virtual bool IsAdjacentExpansion(const IExpansionMessage* expansion) const = 0;
};

/// Who starts and finishes an expansion when a sign asks.
class IExpansionFeatureListener : public virtual Object {
 public:
  virtual bool StartUserExpansion(int expansionId) = 0;
  virtual void FinishUserExpansion(int expansionId, int groundTileId) = 0;
};

/// Answers the expansion questions and raises the events that the ground, walls, board manager and
/// pathfinder rebuild on. Starting neither records an expansion nor tells the server: the game
/// does what it needs.
class BoardExpansionFeatureModel : public IExpansionFeatureDatasource {
 public:
  // Both carry the expansion id, and each starts with no handler: raised to nobody, an event does
  // nothing.
  /// Raised when an expansion has joined the board.
  static Core::QzEvent<int>& OnExpansionAdded();
  static Core::QzEvent<int>& OnExpansionStarted();

  SharedBoard& BoardModel() const;
  SharedExpansionList& ExpansionListModel() const;
  Core::UserInfo& UserModel() const;
  Core::IntRect BoundingRect() const;
  Ref<UserExpansionDictionaryMessage> UserExpansions() const;
  Ref<GroundMessage> Ground() const;

  int NumUserExpansions() const override;
  /// None when the user has none of that id.
  Ref<UserExpansionMessage> UserExpansion(int expansionId) const override;
  /// The id must be new.
  void AddUserExpansion(const Ref<UserExpansionMessage>& expansion) override;
  /// Shares an edge with the base board or a complete expansion; never a disabled or locked one.
  bool IsAdjacentExpansion(const IExpansionMessage* expansion) const override;
  virtual bool IsAdjacentExpansion(const ExpansionMessage& expansion) const;
  virtual bool UserExpansionNotFinished(const UserExpansionMessage* expansion) const;
  virtual bool CanStartUserExpansion(int expansionId) const;
  virtual bool StartUserExpansion(int expansionId);
  /// The board's outline takes the expansion in before anyone hears of it.
  virtual void FinishUserExpansion(int expansionId, int groundTileId);
  /// Where a game tells its quests.
  virtual void BroadcastExpansionStartedForQuests(int expansionId) {}

  /// Those a player could start now, in the list's order.
  std::vector<Ref<IExpansionMessage>> AdjacentExpansions() const;

 private:
  static inline Static<Core::QzEvent<int>> _onExpansionAdded;
  static inline Static<Core::QzEvent<int>> _onExpansionStarted;
};

/// Puts a wrapper on the board for every expansion that isn't complete, and grants expansions.
class BoardExpansionFeature : public BoardFeature, public IExpansionFeatureListener {
 public:
  static void Describe(Fields<BoardExpansionFeature>& fields);

  static Ref<Expansion::ExpansionSignBehaviour> GetAnyActiveExpansionSign();
  static Ref<SceneObject> GetActiveExpansionWithExpansionId(int expansionId);
  static bool CanGrantExpansion(int expansionId);
  /// Complete at once.
  static bool GrantExpansion(int expansionId);
  /// The live feature; none without one.
  static Ref<BoardExpansionFeature> Instance();

  // Its own operations, in the order of their slots after the base's.
 protected:
  void HandleAwake() override;
  void HandleOnDestroy() override;
  void ReloadData() override { Initialize(); }

 public:
  bool StartUserExpansion(int expansionId) override;
  void FinishUserExpansion(int expansionId, int groundTileId) override;
  virtual BoardExpansionFeatureModel& Model();

 protected:
  virtual void Initialize();

 public:
  virtual Ref<Expansion::ExpansionSignBehaviour> GetAnyExpansionSign() const;
  virtual bool CanStartUserExpansion(int expansionId);

  const Ref<SceneObject>& ExpansionViewContainer() const { return _view; }
  Ref<SceneObject> GetExpansionWithExpansionId(int expansionId) const;
  void AddUserExpansion(int expansionId, int64_t matureTime);
  /// For a feature made in code; the scene sets them otherwise.
  void SetExpansionWrapperPrefab(Ref<SceneObject> wrapper) {
    expansionWrapperPrefab = std::move(wrapper);
  }
  void SetFeatureModelType(std::string type) { featureModelType = std::move(type); }

 private:
  /// The live feature, which the static entry points act on.
  static inline Static<Weak<BoardExpansionFeature>> _instance;
  Ref<SceneObject> _view;
  Ref<BoardExpansionFeatureModel> _cachedModel;
  Ref<SceneObject> expansionWrapperPrefab;
  std::string featureModelType;
};

/// "Expansion x:{0} z:{1}" with the definition's server x and z.
std::string ExpansionObjectName(const ExpansionMessage& expansion);

}  // namespace Tarnix::CellBoard
