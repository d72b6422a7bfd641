#pragma once

#include <string>
#include <vector>

#include "base/color.h"
#include "base/object.h"

namespace Tarnix {
class GameCustomizationMessage;
}  // namespace Tarnix
namespace Tarnix::Game {
class IRoom;
}
namespace Tarnix::Game::Bingo {
class GameType;
}

// The cosmetic items: what each category lets an item change, the catalogue's items, the built-in
// defaults and the null objects handed out for a missing item.
namespace Tarnix::Game::GameCustomization {

/// The category id on the wire: `GameCustomizationCategory::CategoryType`, declared here, before
/// the category's class, as the items and the manager name it too.
enum class CategoryType { Ball = 1, Daub = 2, Card = 3, VoicePack = 4 };

/// Bits of an item's flags.
enum GameCustomizationFlag : int {
  GameCustomizationFlagNone = 0,
  GameCustomizationFlagFreeToUse = 1,
  GameCustomizationFlagHideIfUnowned = 2,
};

class IGameCustomization : public virtual Object {
 public:
  virtual int Id() const = 0;
  virtual int DisplayPriority() const = 0;
  /// A sprite name.
  virtual std::string DisplayImage() const = 0;
  virtual std::string Name() const = 0;
  virtual std::string Description() const = 0;
  virtual int Category() const = 0;
  virtual bool FreeToUse() const = 0;
  virtual bool HideIfUnowned() const = 0;
  /// The content package that holds the item's art; empty for none.
  virtual std::string PackageName() const = 0;
};

}  // namespace Tarnix::Game::GameCustomization

// The round reads the called balls' look, so its contract stands beside the round's own types.
namespace Tarnix::Game {

/// How the called balls look. `index` is the ball's column on the card.
class IBallGameCustomization : public virtual GameCustomization::IGameCustomization {
 public:
  virtual std::string PrefabName() const = 0;
  virtual bool UseDynamicLetter() const = 0;
  /// One per column; empty for none.
  virtual const std::vector<Color32>& Colors() const = 0;
  virtual std::string GetImageName(const Bingo::GameType& gameType, int index) const = 0;
};

}  // namespace Tarnix::Game

namespace Tarnix::Game::GameCustomization {

using Game::IBallGameCustomization;

/// How daubs look, by kind of tile.
class IDaubGameCustomization : public virtual IGameCustomization {
 public:
  virtual std::string Image() const = 0;
  virtual std::string ForceDaubImage() const = 0;
  virtual std::string WinDaubImage() const = 0;
  virtual std::string SpecialTileDaubImage() const = 0;
};

class ICardGameCustomization : public virtual IGameCustomization {
 public:
  virtual std::string GetImageName(const Ref<IRoom>& room) const = 0;
  virtual bool UseRoomCard() const = 0;
};

class IVoicePackGameCustomization : public virtual IGameCustomization {
 public:
  virtual std::string GetVoicePrefix(const Ref<IRoom>& room) const = 0;
};

/// A catalogue item of a category that has no settings of its own. Never changes once made.
class GameCustomization : public virtual IGameCustomization {
 public:
  explicit GameCustomization(Ref<GameCustomizationMessage> message);

  int Id() const override;
  int DisplayPriority() const override;
  std::string DisplayImage() const override { return GetDisplayInfo("displayImage"); }
  std::string Name() const override;
  std::string Description() const override;
  int Category() const override;
  bool FreeToUse() const override;
  bool HideIfUnowned() const override;
  std::string PackageName() const override;

  /// The default when the record, its map or the key is absent.
  std::string GetDisplayInfo(const std::string& key, const std::string& defaultValue = {}) const;
  bool GetOptions(const std::string& key, bool defaultValue = false) const;

 private:
  Ref<GameCustomizationMessage> _message;
};

class BallGameCustomization final : public GameCustomization, public IBallGameCustomization {
 public:
  explicit BallGameCustomization(Ref<GameCustomizationMessage> message);

  std::string PrefabName() const override { return GetDisplayInfo("prefabName"); }
  bool UseDynamicLetter() const override { return GetOptions("useDynamicLetter"); }
  const std::vector<Color32>& Colors() const override { return _colors; }
  std::string GetImageName(const Bingo::GameType& gameType, int index) const override;

  bool UseGameTypeBalls() const { return GetOptions("useGameTypeBalls"); }
  std::string ImageFormat() const { return GetDisplayInfo("imageFormat"); }
  std::string Image() const { return GetDisplayInfo("image"); }

 private:
  std::vector<Color32> _colors;
};

class DaubGameCustomization final : public GameCustomization, public IDaubGameCustomization {
 public:
  using GameCustomization::GameCustomization;

  std::string Image() const override { return GetDisplayInfo("image"); }
  std::string ForceDaubImage() const override { return GetDisplayInfo("forceDaubImage", Image()); }
  std::string WinDaubImage() const override { return GetDisplayInfo("winDaubImage", Image()); }
  std::string SpecialTileDaubImage() const override {
    return GetDisplayInfo("specialTileDaubImage", Image());
  }
};

class CardGameCustomization final : public GameCustomization, public ICardGameCustomization {
 public:
  using GameCustomization::GameCustomization;

  std::string GetImageName(const Ref<IRoom>& room) const override;
  bool UseRoomCard() const override { return GetOptions("useRoomCard"); }
};

class VoicePackGameCustomization final : public GameCustomization,
                                         public IVoicePackGameCustomization {
 public:
  using GameCustomization::GameCustomization;

  std::string GetVoicePrefix(const Ref<IRoom>& room) const override;
  bool UseHostVoicePrefix() const { return GetOptions("useHostVoicePrefix"); }
};

/// Shared by the built-in defaults and the null objects: id 0, free, no package.
class FixedGameCustomization : public virtual IGameCustomization {
 public:
  int Id() const override { return 0; }
  int DisplayPriority() const override { return 0; }
  bool FreeToUse() const override { return true; }
  bool HideIfUnowned() const override { return false; }
  std::string PackageName() const override { return {}; }
};

/// A built-in default: its texts are app strings of fixed keys.
class DefaultGameCustomization : public FixedGameCustomization {
 public:
  DefaultGameCustomization(CategoryType category, const char* imageKey, const char* nameKey,
                           const char* descriptionKey)
      : _category(category),
        _imageKey(imageKey),
        _nameKey(nameKey),
        _descriptionKey(descriptionKey) {}

  std::string DisplayImage() const override;
  std::string Name() const override;
  std::string Description() const override;
  int Category() const override { return static_cast<int>(_category); }

 private:
  CategoryType _category;
  const char* _imageKey;
  const char* _nameKey;
  const char* _descriptionKey;
};

class DefaultBallGameCustomization final : public DefaultGameCustomization,
                                           public IBallGameCustomization {
 public:
  static Ref<DefaultBallGameCustomization> Instance();
  DefaultBallGameCustomization();

  std::string PrefabName() const override { return "custom_ball_default"; }
  bool UseDynamicLetter() const override { return false; }
  const std::vector<Color32>& Colors() const override;
  std::string GetImageName(const Bingo::GameType& gameType, int index) const override;
};

class DefaultDaubGameCustomization final : public DefaultGameCustomization,
                                           public IDaubGameCustomization {
 public:
  static Ref<DefaultDaubGameCustomization> Instance();
  DefaultDaubGameCustomization();

  std::string Image() const override { return "bingo_daub.png"; }
  std::string ForceDaubImage() const override { return "bingo_center_daub.png"; }
  std::string WinDaubImage() const override { return "bingo_daub.png"; }
  std::string SpecialTileDaubImage() const override { return "bingo_daub.png"; }
};

class DefaultCardGameCustomization final : public DefaultGameCustomization,
                                           public ICardGameCustomization {
 public:
  static Ref<DefaultCardGameCustomization> Instance();
  DefaultCardGameCustomization();

  std::string GetImageName(const Ref<IRoom>& room) const override;
  bool UseRoomCard() const override { return true; }
};

class DefaultVoicePackGameCustomization final : public DefaultGameCustomization,
                                                public IVoicePackGameCustomization {
 public:
  static Ref<DefaultVoicePackGameCustomization> Instance();
  DefaultVoicePackGameCustomization();

  std::string GetVoicePrefix(const Ref<IRoom>& room) const override;
};

/// Stands for a missing item; `IsValid` is false for it and for the category null objects.
class NullGameCustomization : public FixedGameCustomization {
 public:
  static Ref<NullGameCustomization> Instance();

  std::string DisplayImage() const override { return {}; }
  std::string Name() const override { return {}; }
  std::string Description() const override { return {}; }
  int Category() const override { return -1; }
};

class NullBallGameCustomization final : public NullGameCustomization,
                                        public IBallGameCustomization {
 public:
  static Ref<NullBallGameCustomization> Instance();

  std::string PrefabName() const override { return {}; }
  bool UseDynamicLetter() const override { return false; }
  const std::vector<Color32>& Colors() const override;
  std::string GetImageName(const Bingo::GameType& gameType, int index) const override;
};

class NullDaubGameCustomization final : public NullGameCustomization,
                                        public IDaubGameCustomization {
 public:
  static Ref<NullDaubGameCustomization> Instance();

  std::string Image() const override { return {}; }
  std::string ForceDaubImage() const override { return {}; }
  std::string WinDaubImage() const override { return {}; }
  std::string SpecialTileDaubImage() const override { return {}; }
};

class NullCardGameCustomization final : public NullGameCustomization,
                                        public ICardGameCustomization {
 public:
  static Ref<NullCardGameCustomization> Instance();

  std::string GetImageName(const Ref<IRoom>& room) const override;
  bool UseRoomCard() const override { return true; }
};

class NullVoicePackGameCustomization final : public NullGameCustomization,
                                             public IVoicePackGameCustomization {
 public:
  static Ref<NullVoicePackGameCustomization> Instance();

  std::string GetVoicePrefix(const Ref<IRoom>&) const override { return {}; }
};

namespace DefaultGameCustomizationFactory {

/// The null object of the interface `T`, or the plain one.
template <class T>
Ref<T> GetNullGameCustomization() {
  if constexpr (std::is_same_v<T, IBallGameCustomization>) {
    return NullBallGameCustomization::Instance();
  } else if constexpr (std::is_same_v<T, IDaubGameCustomization>) {
    return NullDaubGameCustomization::Instance();
  } else if constexpr (std::is_same_v<T, ICardGameCustomization>) {
    return NullCardGameCustomization::Instance();
  } else if constexpr (std::is_same_v<T, IVoicePackGameCustomization>) {
    return NullVoicePackGameCustomization::Instance();
  } else {
    return NullGameCustomization::Instance();
  }
}

/// The built-in default of a category; other categories give the plain null object.
Ref<IGameCustomization> GetDefaultGameCustomization(int category);

template <class T>
Ref<T> GetDefaultGameCustomization(int category) {
  if (auto item = As<T>(GetDefaultGameCustomization(category))) return item;
  return GetNullGameCustomization<T>();
}

}  // namespace DefaultGameCustomizationFactory

inline namespace IGameCustomizationExtensions {

/// False for no item and for every null object; the built-in defaults are valid.
bool IsValid(const Ref<IGameCustomization>& item);
/// True for an item without a package.
bool IsDownloaded(const Ref<IGameCustomization>& item);
/// True for an item without a package too.
bool IsDownloading(const Ref<IGameCustomization>& item);
void Download(const Ref<IGameCustomization>& item);

/// `item` viewed as `T`, or the null object of `T`.
template <class T>
Ref<T> ViewAs(const Ref<IGameCustomization>& item) {
  if (auto typed = As<T>(item)) return typed;
  return DefaultGameCustomizationFactory::GetNullGameCustomization<T>();
}

}  // namespace IGameCustomizationExtensions

}  // namespace Tarnix::Game::GameCustomization
