namespace Tarnix {

// The token is the argument `accessToken`, kept as `facebookAccessToken`.
class GetGroupDataMessage {
 public:
  explicit GetGroupDataMessage(std::string accessToken);
};

class GetLeaderboardMessage {
 public:
  explicit GetLeaderboardMessage(std::string accessToken);
};

class OrderBoardUpdateTicketsMessage {
 public:
  explicit OrderBoardUpdateTicketsMessage(bool blocking);
};

}  // namespace Tarnix
