#pragma once

#include "base/object.h"

namespace Tarnix {

class BingoGameConnectionErrorRefundChangeEventMessage;
class GenerateAndStartBingoGameMessage;
class GenerateAndStartBingoTournamentGameMessage;
class GenerateAndStartBingoFlashTournamentGameMessage;

/// The refund of a start request that was sent and brought no deal: the room, the cards and the
/// time of the request, with the ids of the tournament or flash event that it entered. A flash
/// request's room is that of the round inside it.
namespace BingoGameConnectionErrorRefundChangeEventMessageExtensions {

Ref<BingoGameConnectionErrorRefundChangeEventMessage> MakeWithMessage(
    const GenerateAndStartBingoGameMessage& request);
Ref<BingoGameConnectionErrorRefundChangeEventMessage> MakeWithMessage(
    const GenerateAndStartBingoTournamentGameMessage& request);
Ref<BingoGameConnectionErrorRefundChangeEventMessage> MakeWithMessage(
    const GenerateAndStartBingoFlashTournamentGameMessage& request);

}  // namespace BingoGameConnectionErrorRefundChangeEventMessageExtensions
}  // namespace Tarnix
