#pragma once

#include <string>
#include <vector>

#include "base/object.h"

namespace Tarnix {
class GameTypeDisplayInfoMessage;
}  // namespace Tarnix

namespace Tarnix::Game::Bingo {

/// The texts that introduce a game type or a tournament.
class IGameTypeDisplayInfo : public virtual Object {
 public:
  virtual std::string Title() const = 0;
  virtual std::string Subtitle() const = 0;
  virtual std::vector<std::string> Content() const = 0;
  /// The key of a further text, for the caller to translate; empty when there is none.
  virtual std::string GetAppStringKey(const std::string& keyType) const = 0;
};

/// The content lines are translated once, when it is made.
class GameTypeDisplayInfo final : public IGameTypeDisplayInfo {
 public:
  explicit GameTypeDisplayInfo(Ref<GameTypeDisplayInfoMessage> displayInfoMessage);

  std::string Title() const override;
  std::string Subtitle() const override;
  std::vector<std::string> Content() const override { return _content; }
  std::string GetAppStringKey(const std::string& keyType) const override;

 private:
  Ref<GameTypeDisplayInfoMessage> message;
  // What `Content` gives out; a field can't share its getter's name.
  std::vector<std::string> _content;
};

class NullGameTypeDisplayInfo final : public IGameTypeDisplayInfo {
 public:
  static Ref<NullGameTypeDisplayInfo> Instance();

  std::string Title() const override { return {}; }
  std::string Subtitle() const override { return {}; }
  std::vector<std::string> Content() const override { return {}; }
  std::string GetAppStringKey(const std::string&) const override { return {}; }
};

}  // namespace Tarnix::Game::Bingo
