/*
 * Holds the catalogue of win patterns and turns tile lists into bit masks. An update refills one
 * map for each pattern type, and lookups choose the map by type.
 */
#include "game_data/game_types/win_pattern.h"

namespace Tarnix::Game::Bingo {

uint32_t MaskForTileIndices(std::span<const int> tileIndices) {
  uint32_t mask = 0;
  // Masking the index keeps the shift within 32 bits, so tile 33 shares bit 1 with tile 1.
  for (const int index : tileIndices) mask |= 1u << (index & 31);
  return mask;
}

WinPatternMap::WinPatternMap(const OrderedMap<int, std::vector<int>>& tileIndicesById) {
  for (const auto& [id, tileIndices] : tileIndicesById) _patterns[id] = WinPattern(id, tileIndices);
}

const WinPatternMap& WinPatternList::GetMapForWinPatternType(WinPatternType type) const {
  // Static because the function returns a reference, which must outlive the call.
  static const WinPatternMap kNoPatterns;
  switch (type) {
    case WinPatternType::StandardBingo:
      return _standardBingoWinPatternMap;
    case WinPatternType::Collection:
      return _collectionWinPatternMap;
  }
  return kNoPatterns;
}

WinPatternMap WinPatternList::LoadByIdList(std::span<const int> winPatternIds,
                                           WinPatternType type) const {
  const WinPatternMap& catalogue = GetMapForWinPatternType(type);
  WinPatternMap patterns;
  for (const int id : winPatternIds) {
    // The check keeps unknown ids out: `LoadById` would give a pattern without tiles, which counts
    // as complete on any card.
    if (catalogue.ContainsKey(id)) patterns[id] = catalogue.LoadById(id);
  }
  return patterns;
}

void WinPatternList::HandleDataUpdated(const Ref<WinPatternListMessage>& data) {
  _standardBingoWinPatternMap.Clear();
  _collectionWinPatternMap.Clear();
  if (!data) return;

  // Unlike the two maps, the groups survive an update that brings none.
  if (!data->groupedCollectionWinPatterns.empty()) {
    _groupedCollectionWinPatterns = data->groupedCollectionWinPatterns;
  }
  for (const auto& pattern : data->bingoStandardWinPatterns) {
    _standardBingoWinPatternMap[pattern->winPatternId] = WinPattern(*pattern);
  }
  for (const auto& pattern : data->collectionWinPatterns) {
    _collectionWinPatternMap[pattern->winPatternId] = WinPattern(*pattern);
  }
  // Raised last, when both maps are filled, so a handler can already look up the new patterns.
  CollectionWinPatternsUpdated(_collectionWinPatternMap);
}

}  // namespace Tarnix::Game::Bingo
