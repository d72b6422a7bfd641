#pragma once

#include "dormant/puzzle/bot/auto_play_bot.h"
#include "dormant/puzzle/bot/public_fields.h"

// How the autoplay bot plays the gem game: it tries every move the board allows and makes the one
// that its rules score highest, the first of equals. The rules and their weights are those of the
// text resource "auto_play_bot_rules".
namespace Tarnix::Puzzle::Gems {

/// Points for the gems that a move clears, and more for lines of four and five.
class MatchSizeRule final : public AutoPlay::IAutoPlayBotRule, public AutoPlay::PublicFieldsObject {
 public:
  float GetScoreForMatch(std::span<const Ref<ITileSlot>> tileSlots,
                         std::span<const Ref<IMatchedTiles>> matchedTiles, IPuzzleBoard& board,
                         IPuzzleGame& game) override;
  std::vector<AutoPlay::PublicField> PublicFields() override {
    return {{"perTile", &perTile}, {"lineOfFour", &lineOfFour}, {"lineOfFive", &lineOfFive}};
  }

  float perTile = 0;
  float lineOfFour = 0;
  float lineOfFive = 0;
};

/// Moves low on the board, which shake more gems loose above them.
class LowerRowsRule final : public AutoPlay::IAutoPlayBotRule, public AutoPlay::PublicFieldsObject {
 public:
  float GetScoreForMatch(std::span<const Ref<ITileSlot>> tileSlots,
                         std::span<const Ref<IMatchedTiles>> matchedTiles, IPuzzleBoard& board,
                         IPuzzleGame& game) override;
  std::vector<AutoPlay::PublicField> PublicFields() override { return {{"perRow", &perRow}}; }

  float perRow = 0;
};

/// Moves that leave further matches within reach of the moved gems.
class CascadesRule final : public AutoPlay::IAutoPlayBotRule, public AutoPlay::PublicFieldsObject {
 public:
  float GetScoreForMatch(std::span<const Ref<ITileSlot>> tileSlots,
                         std::span<const Ref<IMatchedTiles>> matchedTiles, IPuzzleBoard& board,
                         IPuzzleGame& game) override;
  std::vector<AutoPlay::PublicField> PublicFields() override {
    return {{"perPotentialMatch", &perPotentialMatch}};
  }

  float perPotentialMatch = 0;
};

/// The rules as the text resource holds them.
class GemBotRules final : public AutoPlay::PublicFieldsObject {
 public:
  std::vector<AutoPlay::PublicField> PublicFields() override {
    return {ObjectField("matchSize", matchSize), ObjectField("lowerRows", lowerRows),
            ObjectField("cascades", cascades)};
  }

  Ref<MatchSizeRule> matchSize;
  Ref<LowerRowsRule> lowerRows;
  Ref<CascadesRule> cascades;
};

class GemBrain final : public AutoPlay::IAutoPlayBotBrain {
 public:
  explicit GemBrain(Ref<AutoPlay::IAutoPlayBotRuleLoader> rules) : _rules(std::move(rules)) {}

  /// Empty when no move is left.
  std::vector<Ref<ITileSlot>> GetSuggestedMove(IPuzzleBoardController& boardController,
                                               IPuzzleGame& game) override;

 private:
  Ref<AutoPlay::IAutoPlayBotRuleLoader> _rules;
};

}  // namespace Tarnix::Puzzle::Gems
