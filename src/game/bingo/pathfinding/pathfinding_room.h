/*
 * Declares the room data that pathfinding rounds read, built from server messages and seen by
 * other code through interfaces. The list model owns the rooms by room id, and each room owns its
 * art and its card variations. Rooms, cards and art have no setters: new data from the server
 * makes new rooms instead of changing those already handed out.
 */
#pragma once

#include <string>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"
#include "protocol/messages/features/pathfinding.gen.h"

namespace Tarnix::Game::Pathfinding {

// Reads its strings straight from the message it holds, with no null check, so it must be given a
// real message. `PathfindingRoom` makes one only when the server sent asset data and uses the null
// object otherwise.
class PathfindingRoomAssetData final : public IPathfindingRoomAssetData {
 public:
  explicit PathfindingRoomAssetData(Ref<PathfindingRoomAssetDataMessage> message)
      : _message(std::move(message)) {}
  std::string ConnectedImagePrefix() const override { return _message->connectedImagePrefix; }
  std::string UniqueBackgroundImage() const override { return _message->uniqueBackgroundImage; }
  std::string CharacterReachedTargetPrefabName() const override {
    return _message->characterReachedTargetPrefabName;
  }
  std::string TrayBackgroundImage() const override { return _message->trayBackgroundImage; }

 private:
  Ref<PathfindingRoomAssetDataMessage> _message;
};

/// A layout as the server sent it. Rounds play its variations, never the layout itself.
class PathfindingCard final : public IPathfindingCard {
 public:
  explicit PathfindingCard(const PathfindingCardMessage& message);
  int CardIndex() const override { return _cardIndex; }
  int WinConditionCharacterCount() const override { return _characterCount; }
  int WinConditionTargetCount() const override { return _targetCount; }
  // Returned by value, so a caller may change its copy without touching the layout. Fetch it once
  // before a loop rather than on each pass.
  OrderedMap<int, int> SpecialTiles() const override { return _specialTiles; }
  TargetTileMap TargetTiles() const override { return _targetTiles; }
  CharacterTileMap CharacterTiles() const override { return _characterTiles; }

 private:
  int _cardIndex;
  int _characterCount;
  int _targetCount;
  OrderedMap<int, int> _specialTiles;
  TargetTileMap _targetTiles;
  CharacterTileMap _characterTiles;
};

/// A bingo room's pathfinding rules and art, and eight variations of each of its layouts.
class PathfindingRoom final : public IPathfindingRoom {
 public:
  explicit PathfindingRoom(const PathfindingRoomMessage& message);
  bool CanCharacterContinueMoving() const override { return _canContinue; }
  // Decides which image provider the daubed tiles get: one built from the unique background image,
  // or one that names images by connected neighbours.
  bool UseUniqueBackgroundForConnectedTiles() const override { return _uniqueBackground; }
  int TutorialId() const override { return _tutorialId; }
  std::string IntroDialogTextKey() const override { return _introDialogTextKey; }
  /// Position p of a round plays variation p mod 8 of layout p div 8.
  Ref<IPathfindingCard> LoadCardByIndex(int cardIndex) const override;
  Ref<IPathfindingRoomAssetData> AssetData() const override { return _assetData; }

  /// "card,variation".
  static std::string GetKeyForCard(int cardIndex, int variationIndex);

 private:
  bool _canContinue;
  bool _uniqueBackground;
  int _tutorialId;
  std::string _introDialogTextKey;
  // Never null after construction, because missing asset data is replaced by the null object.
  Ref<IPathfindingRoomAssetData> _assetData;
  // Keyed by `GetKeyForCard`; holds variations only.
  OrderedMap<std::string, Ref<IPathfindingCard>> _pathfindingCards;
};

/// Model "PathfindingRoomList": which bingo rooms play the pathfinding game type.
class PathfindingRoomDataList final : public Core::GameContextModel<PathfindingRoomListMessage>,
                                      public IPathfindingRoomList {
 public:
  static constexpr const char* kGameContextKey = "PathfindingRoomList";

  Ref<IPathfindingRoom> LoadByRoomId(int roomId) const override;
  // `LoadByRoomId` gives a null room for an unknown id, so this is the way to tell whether the id
  // has data.
  bool HasPathfindingRoomData(int roomId) const override { return _roomMap.Contains(roomId); }

 private:
  void HandleDataUpdated(const Ref<PathfindingRoomListMessage>& data) override;

  OrderedMap<int, Ref<IPathfindingRoom>> _roomMap;
};

}  // namespace Tarnix::Game::Pathfinding
