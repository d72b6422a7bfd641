namespace Tarnix {

class OrderBoardUpdateTicketsMessage {
 public:
  explicit OrderBoardUpdateTicketsMessage(bool blocking);
};

}  // namespace Tarnix
