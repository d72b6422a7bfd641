#include <array>
#include <chrono>
#include <map>
#include <set>
#include <tuple>

#include "base/format.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/strings.h"
#include "client/context/login_controller.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_graphic.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "features/quests/quest_manager.h"
#include "features/tutorials/tutorial.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/shell/tutorials/ftue.h"
#include "game_data/app_constants.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/quests/quest_progress.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/back_button/android_back_button_manager.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/spotlight/spotlight_image.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Testing;

constexpr char kGuide[] = "tutorial_guide_dialog";
constexpr char kSideGuide[] = "tutorial_guide_side_dialog";
constexpr char kColumnGuide[] = "tutorial_guide_column_dialog";
constexpr char kOneCard[] = "card_picker_view_0/Button_0";
constexpr char kBingo[] = "bingo_button_single_view/Normal";
constexpr char kOpenChest[] = "Chests/KeyOffer/Open";
constexpr char kContinue[] = "post_bingo_reward_dialog/Panel/Body/Buttons/Continue";
constexpr char kSkip[] = "post_bingo_reward_dialog/Panel/Body/Buttons/Skip";
constexpr char kResults[] = "post_bingo_reward_dialog/Panel/Body/Results";
constexpr char kRewards[] = "post_bingo_reward_dialog/Panel/Body/Rewards/*";
constexpr char kCollectionContinue[] = "post_game_collection_dialog/Panel/Body/Side/Continue";
constexpr char kNews[] = "announcement_notice_dialog";
constexpr char kFlight[] = "post_bingo_animating_reward_view";

/// The sample data's first-time tutorial, played by a new account from the offer to the lobby.
class FirstTimeTutorialJourney : public JourneyTest {
 protected:
  explicit FirstTimeTutorialJourney(EngineOptions options = JourneyEngineOptions())
      : JourneyTest(options) {
    offerFirstTutorial = true;
  }

  /// Everything else that a new account meets in the game, which waits while the tutorial plays.
  void OfferEverything() {
    offerDailyBonus = offerLooksIntro = offerBetModesIntro = offerScratcher = true;
    offerInterstitials = offerVideos = offerNotices = offerRoomNews = true;
    offerEvents = offerPromotion = true;
  }

  int TutorialId() const { return Game::AppConstants::Instance()->FTUETutorialId(); }

  /// The shape of the spotlight's hole laid on the target, if there is one.
  std::string HoleShape(std::string_view target) const {
    const Ref<SceneObject> lit = player.Find(target);
    if (!lit) return "";
    for (const Ref<SceneObject>& child : lit->CopyOfChildren()) {
      if (!child->GetComponent<UI::SpotlightImage>()) continue;
      const auto image = child->GetComponent<Image>();
      return image && image->GetSprite() ? image->GetSprite()->Name() : "";
    }
    return "";
  }
  bool Offered() const { return player.Sees("message_two_actions_dialog"); }

  /// The news is up, or on its way: out of the background queue and loading, which also takes
  /// its picture of the screen behind.
  bool NewsComing() const {
    const std::string queue = UI::ViewPresentationManager::Instance()->ToString();
    const std::string shown = queue.substr(0, queue.find("Queue:"));
    return player.Sees(kNews) || shown.find("AnnouncementNotice") != std::string::npos;
  }

  /// A guide that lets go by itself does so on the machine's clock, apart from the game's
  /// hand-stepped one, so this waits by the machine's.
  void WaitByTheClock(std::string_view what, FunctionRef<bool()> condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "waited in vain for " << what << "\n"
                                                          << player.DescribeScreen();
      player.Wait(0.05);
    }
  }

  /// The guide that is up, wide or narrow; empty when none is.
  std::string Guide() const {
    for (const char* guide : {kGuide, kSideGuide, kColumnGuide}) {
      if (player.Sees(guide)) return guide;
    }
    return {};
  }

  /// Waits for the guide to say that, and looks at it.
  void WaitForTheGuide(std::string_view header, std::string_view screenshot) {
    WaitByTheClock(Format("the guide to say \"{0}\"", header), [&] {
      const std::string guide = Guide();
      return !guide.empty() && player.Read(guide + "/Speech/Header") == header;
    });
    player.Wait(0.8);
    player.Screenshot(screenshot);
  }

  /// Waits for the step that lets the target take a tap, and looks at it: the reward screen's
  /// Continues, which need no words.
  /// The balls that the script has called so far, as the daubs count them.
  size_t ballsCalled = 0;

  void WaitForItsTurn(std::string_view target, std::string_view screenshot) {
    WaitByTheClock(target, [&] { return player.CanTap(target); });
    player.Wait(0.3);
    player.Screenshot(screenshot);
  }

  /// Waits for the practice round's card to show.
  void WaitForTheCard(std::string_view screenshot) {
    WaitByTheClock("the card", [&] { return player.Sees("Card (0)/Tiles/Tile2"); });
    player.Wait(0.3);
    player.Screenshot(screenshot);
  }

  /// The picture that the train shows for the called ball of that number.
  static std::string BallPicture(int number) {
    const Ref<SceneObject> ball = SceneObject::Find(
        Format("game_hud_root_view/Left/Train/Balls/bingo_ball_called_view_{0}/Ball", number));
    if (!ball) return {};
    for (SceneObject* look : ball->Children()) {
      const Ref<SceneObject> sphere = look->FindChild("Sphere");
      const Ref<Image> image = sphere ? sphere->GetComponent<Image>() : nullptr;
      if (image && image->GetSprite()) return image->GetSprite()->Name();
    }
    return {};
  }

  /// The bubble of the guide that is up, and the host that stands out of its corner, cover none
  /// of these, which its step points at or shows.
  void ExpectTheGuideClearOf(const std::vector<std::string>& targets) {
    const std::string guide = Guide();
    ASSERT_FALSE(guide.empty());
    const auto bubble = Sight::OwnArea(*player.Find(guide + "/BubbleRight"));
    const auto host = Sight::OwnArea(*player.Find(guide + "/BubbleRight/Host"));
    ASSERT_TRUE(bubble && host);
    const std::string header = player.Read(guide + "/Speech/Header");
    for (const std::string& target : targets) {
      // "Row/*": each thing in the row, which may be far shorter than the row.
      std::vector<Ref<SceneObject>> parts;
      if (target.ends_with("/*")) {
        const Ref<SceneObject> row = player.Find(target.substr(0, target.size() - 2));
        ASSERT_TRUE(row) << target;
        parts = row->CopyOfChildren();
        ASSERT_FALSE(parts.empty()) << target;
      } else {
        parts = {player.Find(target)};
        ASSERT_TRUE(parts[0]) << target;
      }
      for (const Ref<SceneObject>& part : parts) {
        const auto area = Sight::OwnArea(*part);
        if (!area || !part->IsActiveInHierarchy()) continue;
        EXPECT_FALSE(bubble->Overlaps(*area)) << "\"" << header << "\" covers " << target;
        EXPECT_FALSE(host->Overlaps(*area)) << "the host of \"" << header << "\" covers " << target;
      }
    }
  }

  /// What lies under the guide's words is hidden whole: a label that the bubble reaches lies
  /// inside its speech, so that no piece of it peeks out beside the host or below the words.
  void ExpectTheGuideHidesWholeOrNothingOf(const std::vector<std::string>& targets) {
    const std::string guide = Guide();
    ASSERT_FALSE(guide.empty());
    const auto bubble = Sight::OwnArea(*player.Find(guide + "/BubbleRight"));
    const auto speech = Sight::OwnArea(*player.Find(guide + "/BubbleRight/Speech"));
    ASSERT_TRUE(bubble && speech);
    const std::string header = player.Read(guide + "/Speech/Header");
    for (const std::string& target : targets) {
      // Out of sight altogether, as the figures are while the guide stands in their place.
      const Ref<SceneObject> part = player.Find(target);
      if (!part) continue;
      const auto area = Sight::OwnArea(*part);
      if (!area || !part->IsActiveInHierarchy() || !bubble->Overlaps(*area)) continue;
      constexpr float kSlack = 0.5f;
      EXPECT_TRUE(area->x >= speech->x - kSlack && area->y >= speech->y - kSlack &&
                  area->XMax() <= speech->XMax() + kSlack &&
                  area->YMax() <= speech->YMax() + kSlack)
          << "\"" << header << "\" leaves part of " << target << " showing";
    }
  }

  /// The title of the room's figures in the column where the guide speaks during a round.
  static std::vector<std::string> FigureTitles() {
    return {"bingo_info_and_bingo_left_canvas/Panel/BingosLeft/Title"};
  }

  /// The card, its letters and numbers, and the room's name, none of which the guide may hide
  /// while a round is on.
  static std::vector<std::string> Tiles() {
    std::vector<std::string> tiles{"Card (0)/Face", "game_hud_root_view/Top/Title"};
    for (int tile = 0; tile < 25; ++tile) tiles.push_back(Format("Card (0)/Tiles/Tile{0}", tile));
    return tiles;
  }

  /// The room's top-bar buttons, which the guide leaves clear, host and all, while a round is on.
  static std::vector<std::string> TopBarButtons() {
    return {"game_hud_root_view/Top/Home", "game_hud_root_view/Top/Info",
            "game_hud_root_view/Top/Settings"};
  }

  /// A spotlight's hole stands on the tile that the guide asks for.
  void ExpectTheTileLit(int tile) {
    const Ref<SceneObject> square = player.Find(Format("Card (0)/Tiles/Tile{0}", tile));
    ASSERT_TRUE(square);
    bool lit = false;
    for (const auto& child : square->CopyOfChildren())
      lit = lit || (child->IsActiveInHierarchy() && child->GetComponent<UI::SpotlightImage>());
    EXPECT_TRUE(lit) << "tile " << tile << " is lit";
  }

  /// The practice taken, with a deal that can't be played: the player hears so, goes on in the
  /// lobby, plays a round of their own and is offered the practice again at the next start.
  void PlayAPracticeDealThatCantBePlayed();

  /// From the launch: the tutorial's offer taken, its welcome seen and the one card picked.
  void AcceptAndPickTheCard(std::string_view screenshot) {
    Launch();
    player.WaitFor("message_two_actions_dialog/Buttons/Positive");
    player.Wait(0.5);
    player.AcceptTheTutorial();
    WaitForTheGuide("Welcome to Moonlit Garden!", screenshot);
    player.Tap(kOneCard);
  }

  /// The script's four balls, each daubed as the guide calls it: with the free middle they make
  /// the card's middle row.
  void DaubTheLine() {
    Daub(11, 2, "B 11!");
    Daub(27, 7);
    Daub(57, 17);
    Daub(71, 22);
  }

  /// The dialogs in sight over the lobby, by name, bottom first.
  static std::vector<std::string> DialogsUp() {
    std::vector<std::string> names;
    const Ref<UI::ViewManager> views = UI::ViewManagerRegistry::MainViewManager();
    if (!views) return names;
    for (const Ref<SceneObject>& view : views->GetAttachedViews()) {
      if (view->GetComponent<UI::DialogBase>()) names.push_back(view->Name());
    }
    return names;
  }

  /// The tutorial's last word stays until the player goes on: Play, tapped under it, opens the
  /// room, where the tutorial is over and the guide gone.
  void GoOnFromTheLastWord(std::string_view screenshot) {
    WaitForTheGuide("You're all set!", screenshot);
    player.Tap("lobby_hud_view/Room/Play");
    player.WaitFor(kOneCard);
    EXPECT_FALSE(TutorialManager::Instance()->IsUserInTutorial());
    player.Wait(0.4);  // its hide, begun as the room came
    EXPECT_TRUE(Guide().empty()) << player.Read(Guide() + "/Speech/Header");
  }

  /// The practice round from the offer to the collectible that its free chest held: the card
  /// picked, the line daubed and claimed, and the chest opened, each reward screen waited for until
  /// its button is the one to tap, and looked at. The shots are named after `shots`.
  void PlayThePracticeRoundToTheCollectible(std::string_view shots) {
    AcceptAndPickTheCard(Format("{0}_pick", shots));
    DaubTheLine();
    WaitForTheGuide("That's a line!", Format("{0}_claim", shots));
    player.Tap(kBingo);
    WaitForItsTurn(kContinue, Format("{0}_chest", shots));
    player.Tap(kContinue);
    WaitForTheGuide("This one's on me!", Format("{0}_open", shots));
    player.Tap(kOpenChest);
    WaitForItsTurn(kContinue, Format("{0}_collectible", shots));
  }

  /// How the practice round's rewards are taken: one tap after another as soon as each button
  /// takes it, or watched, each screen waited for until its button is the one to tap and looked at.
  enum class Pace { Quick, Watched };

  /// The practice round from the offer to the lobby, at that pace: the card picked, the line daubed
  /// and claimed, and the results, the chest and the collection card gone through.
  void PlayThePracticeRoundToTheLobby(std::string_view shots, Pace pace) {
    if (pace == Pace::Watched) {
      PlayThePracticeRoundToTheCollectible(shots);
      player.Tap(kContinue);
      WaitForItsTurn(kCollectionContinue, Format("{0}_card", shots));
    } else {
      AcceptAndPickTheCard(Format("{0}_pick", shots));
      DaubTheLine();
      WaitForTheGuide("That's a line!", Format("{0}_claim", shots));
      player.Tap(kBingo);
      player.Tap(kContinue);
      player.Tap(kOpenChest);
      player.Tap(kContinue);
    }
    player.Tap(kCollectionContinue);
    player.WaitForLobby();
  }

  /// The practice round played, watched, from the offer to the lobby, the tutorial's last word gone
  /// with a Play tapped under it, and the lobby back.
  void PlayTheTutorialToTheLobby(std::string_view shots = "first_day") {
    PlayThePracticeRoundToTheLobby(shots, Pace::Watched);
    GoOnFromTheLastWord(Format("{0}_last_word", shots));
    player.Tap("game_hud_root_view/Top/Home");
    player.WaitForLobby();
  }

  /// Closes, as a player would, each dialog that comes over the lobby, until Play has taken a tap
  /// for a few quiet seconds with nothing left in the queue; returns the dialogs' names in the
  /// order they came.
  std::vector<std::string> CloseWhatComesBeforePlay(std::string_view shots) {
    std::vector<std::string> met;
    double quiet = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (quiet < 4) {
      EXPECT_LT(std::chrono::steady_clock::now(), giveUp) << "met " << Join(met, ", ");
      if (std::chrono::steady_clock::now() >= giveUp) break;
      const std::vector<std::string> up = DialogsUp();
      if (!up.empty()) {
        quiet = 0;
        player.Wait(1);
        const std::string top = DialogsUp().empty() ? up.back() : DialogsUp().back();
        player.Screenshot(Format("{0}_{1}_{2}", shots, met.size() + 1, top));
        met.push_back(top);
        player.PressBack();
        player.Wait(0.5);
        continue;
      }
      const bool idle = !UI::ViewPresentationManager::Instance()->IsPresenting();
      if (idle && player.CanTap("lobby_hud_view/Room/Play")) {
        quiet += 0.25;
      } else {
        quiet = 0;
      }
      player.Wait(0.25);
    }
    return met;
  }

  /// Taps the target on the first frame that it takes a tap, as a player quicker than the guide
  /// would.
  void TapTheFirstFrameItCan(std::string_view target) {
    for (int frame = 0; frame < 3000; ++frame) {
      RunFrames();
      if (player.CanTap(target)) return player.TapAt(player.PositionOf(target));
    }
    FAIL() << target << " never took a tap\n" << player.DescribeScreen();
  }

  /// Whether the target is in sight and drawn as a button that takes a tap: neither dimmed nor
  /// pressed.
  bool LooksReady(std::string_view target) const {
    if (!player.Sees(target)) return false;
    const auto control = player.Find(target)->GetComponent<Selectable>();
    return control && control->DrawnTint() == kWhite;
  }

  /// Taps the target on the first frame that it looks ready, as a player who trusts what they see
  /// would, after one tap on it while it showed dimmed, if it did.
  void TapTheMomentItLooksReady(std::string_view target, std::string_view screenshot) {
    bool tappedDimmed = false;
    for (int frame = 0; frame < 3000; ++frame) {
      RunFrames();
      if (LooksReady(target)) {
        player.Screenshot(screenshot);
        return player.TapAt(player.PositionOf(target));
      }
      if (!tappedDimmed && player.Sees(target)) {
        player.Screenshot(Format("{0}_dimmed", screenshot));
        player.TapAt(player.PositionOf(target));
        tappedDimmed = true;
      }
    }
    FAIL() << target << " never looked ready\n" << player.DescribeScreen();
  }

  /// Runs frames until the condition holds, for at most that many seconds of game time.
  bool ComesWithin(float seconds, FunctionRef<bool()> condition) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60) && !condition(); ++frame) {
      RunFrames();
    }
    return condition();
  }

  /// Waits for the ball, then taps its tile; the first ball's guide speaks, the others' tiles are
  /// lit without a word.
  void Daub(int ball, int tile, std::string_view header = {}) {
    const std::string square = Format("Card (0)/Tiles/Tile{0}", tile);
    if (!header.empty()) {
      WaitForTheGuide(header, Format("ftue_ball_{0}", ball));
      ExpectTheGuideClearOf(Tiles());
      ExpectTheGuideClearOf(TopBarButtons());
      ExpectTheGuideHidesWholeOrNothingOf(FigureTitles());
    } else {
      WaitByTheClock(Format("tile {0} lit", tile), [&] { return player.CanTap(square); });
      player.Wait(0.3);
      player.Screenshot(Format("ftue_ball_{0}", ball));
      EXPECT_TRUE(Guide().empty()) << "the guide says nothing more of daubing";
    }
    ExpectTheTileLit(tile);
    player.WaitUntil(Format("ball {0}", ball),
                     [&] { return Contains(GamePlayer::CalledNumbers(), ball); });
    EXPECT_EQ(GamePlayer::CalledNumbers().size(), ++ballsCalled) << "one ball per call";
    // Balls wear their column's colour, as a real round's do: B red, I orange and so on.
    player.WaitUntil("the ball's picture", [&] { return !BallPicture(ball).empty(); });
    constexpr std::array kPictures = {"ball_b", "ball_i", "ball_n", "ball_g", "ball_o"};
    EXPECT_EQ(BallPicture(ball), kPictures[(ball - 1) / 15]) << "ball " << ball;
    player.Tap(Format("Card (0)/Tiles/Tile{0}", tile));
    player.WaitUntil("the daub", [&] { return player.IsDaubed(0, tile); });
  }

  /// What a new player met from the launch to the first Play of their own: the modal dialogs and
  /// the tutorial's coach marks (each step that speaks, by its header, or lights a button without
  /// a word), in the order they came, and the game's seconds that it took.
  struct FirstSitting {
    std::vector<std::string> dialogs;
    std::vector<std::string> coachMarks;
    double seconds = 0;
  };

  /// The dialogs in sight, by name, the guide's bubbles aside.
  static std::set<std::string> ModalDialogsUp() {
    std::set<std::string> names;
    for (const auto& view : Scenes::FindComponents<UI::ViewShowHideHelper>()) {
      const std::string name = view->Owner().Name();
      if (view->Owner().IsActiveInHierarchy() && name.ends_with("_dialog") &&
          !name.starts_with("tutorial_guide"))
        names.insert(name);
    }
    return names;
  }

  /// Plays from the launch as a new player who wants to play would, through the pointer, one frame
  /// at a time: yes to the tutorial, each button that the guide lights as soon as it takes a tap,
  /// the called numbers, then Back on whatever comes over the lobby, and Play once the lobby has
  /// been quiet for two seconds. Notes everything that showed on the way.
  FirstSitting PlayToTheFirstPlayOfOnesOwn(std::string_view shots) {
    FirstSitting met;
    std::set<std::string> up;
    int step = 0;
    std::map<int, std::string> marks;
    std::vector<int> order;
    std::set<std::string> said;
    std::set<SceneObject*> lit;
    constexpr char kLit[] = "(a lit button)";
    Subscription steps = TutorialManager::TutorialAdvancedToStep().Subscribe(
        Closure([&](int, int advancedTo) { step = advancedTo; }));
    const std::vector<std::string> taps = {"message_two_actions_dialog/Buttons/Positive",
                                           kOneCard,
                                           "Card (0)/Tiles/Tile2",
                                           "Card (0)/Tiles/Tile7",
                                           "Card (0)/Tiles/Tile17",
                                           "Card (0)/Tiles/Tile22",
                                           kBingo,
                                           kContinue,
                                           kOpenChest,
                                           kContinue,
                                           kCollectionContinue};
    constexpr std::array kBalls = {11, 27, 57, 71};
    size_t next = 0;
    int quiet = 0;
    int dialogFrames = 0;
    for (int64_t frame = 0; frame < 60 * 600; ++frame) {
      RunFrames();
      const std::set<std::string> now = ModalDialogsUp();
      for (const std::string& name : now) {
        if (up.contains(name)) continue;
        met.dialogs.push_back(name);
        player.Screenshot(Format("{0}_dialog_{1}_{2}", shots, met.dialogs.size(), name));
      }
      up = now;
      // A step marks once: with its bubble's header, or with a lit button alone. A step's bubble
      // and light stay while the next one waits out its delay: they are their own step's.
      if (TutorialManager::Instance()->IsUserInTutorial() && step != 0) {
        const std::string guide = Guide();
        const std::string header = guide.empty() ? "" : player.Read(guide + "/Speech/Header");
        std::string& mark = marks[step];
        if (!header.empty() && !said.contains(header) && (mark.empty() || mark == kLit)) {
          said.insert(header);
          if (mark.empty()) order.push_back(step);
          mark = header;
          player.Screenshot(Format("{0}_mark_{1}", shots, order.size()));
        }
        for (const auto& hole : Scenes::FindComponents<UI::SpotlightImage>()) {
          SceneObject* target = hole->Owner().Parent();
          if (!target || !hole->Owner().IsActiveInHierarchy() || lit.contains(target)) continue;
          lit.insert(target);
          if (mark.empty()) {
            order.push_back(step);
            mark = kLit;
          }
        }
      }

      if (next < taps.size()) {
        const std::string& target = taps[next];
        const size_t tile = next - 2;
        const bool called =
            tile >= kBalls.size() || Contains(GamePlayer::CalledNumbers(), kBalls[tile]);
        if (called && player.CanTap(target)) {
          player.TapAt(player.PositionOf(target));
          ++next;
        }
        continue;
      }
      if (!TutorialManager::Instance()->IsUserInTutorial() && !now.empty()) {
        quiet = 0;
        if (++dialogFrames == 60) {
          player.PressBack();
          dialogFrames = 0;
        }
        continue;
      }
      dialogFrames = 0;
      // The last word and the notices that wait behind it stand still until the player goes on.
      const bool idle = !UI::ViewPresentationManager::Instance()->HasViewsToShow();
      quiet = idle && player.CanTap("lobby_hud_view/Room/Play") ? quiet + 1 : 0;
      if (quiet == 120) {
        met.seconds = frame / 60.0;
        for (const int each : order) met.coachMarks.push_back(marks[each]);
        player.TapAt(player.PositionOf("lobby_hud_view/Room/Play"));
        return met;
      }
    }
    ADD_FAILURE() << "never reached a Play of one's own\n" << player.DescribeScreen();
    return met;
  }
};

TEST_F(FirstTimeTutorialJourney, ANewAccountPlaysThePracticeRoundToTheLobbyAndIsNeverAskedAgain) {
  OfferEverything();
  Launch();
  player.WaitFor("message_two_actions_dialog/Buttons/Positive");
  player.Wait(0.5);
  player.Screenshot("ftue_offer");
  player.AcceptTheTutorial();
  ASSERT_TRUE(TutorialManager::Instance()->IsUserInTutorial(TutorialId()));

  // The one card, with everything else gated.
  WaitForTheGuide("Welcome to Moonlit Garden!", "ftue_pick_a_card");
  ExpectTheGuideClearOf({kOneCard, "game_hud_root_view/Top/Title"});
  // The picker shows the practice round's own purse and the card's price in it, and the guide
  // says whose tickets those are rather than calling the round free beside a price.
  EXPECT_TRUE(player.SeesText("on practice tickets"));
  EXPECT_FALSE(player.SeesText("It's free"));
  EXPECT_TRUE(player.Sees("SpotlightView"));
  EXPECT_FALSE(player.CanTap("card_picker_view_1/Button_1")) << "only the lit button reacts";
  player.PressBack();
  player.Wait(0.3);
  EXPECT_TRUE(TutorialManager::Instance()->IsUserInTutorial(TutorialId()));
  player.Tap(kOneCard);

  WaitForTheCard("ftue_round_starts");
  EXPECT_TRUE(GamePlayer::CalledNumbers().empty()) << "no ball before the script calls one";
  WaitForTheGuide("B 11!", "ftue_first_ball");
  player.Wait(3);
  EXPECT_EQ(GamePlayer::CalledNumbers().size(), 1u) << "nor by time";

  DaubTheLine();
  EXPECT_EQ(GamePlayer::CalledNumbers().size(), 4u);

  WaitForTheGuide("That's a line!", "ftue_claim");
  ExpectTheGuideClearOf(Tiles());
  ExpectTheGuideClearOf(TopBarButtons());
  ExpectTheGuideHidesWholeOrNothingOf(FigureTitles());
  ExpectTheGuideClearOf({kBingo});
  // The light round BINGO! follows its round ends.
  EXPECT_EQ(HoleShape(kBingo), "spotlight_pill");
  player.Tap(kBingo);

  WaitForItsTurn(kContinue, "ftue_chest");
  EXPECT_TRUE(Guide().empty()) << "the rewards speak for themselves";
  // The guide speaks for the room's host, who doesn't show a second time on the results.
  EXPECT_TRUE(player.SeesNo("post_bingo_reward_dialog/Panel/Body/Word/Character"));
  EXPECT_TRUE(player.IsInThePracticeRound());
  EXPECT_FALSE(player.IsInLobby()) << "the results show in the practice room, over the lobby";
  EXPECT_FALSE(player.CanTap("Home")) << "the round's own buttons are gated";
  player.Tap(kContinue);
  WaitForTheGuide("This one's on me!", "ftue_open_chest");
  ExpectTheGuideClearOf({kResults, kRewards, kOpenChest, "Chests/KeyOffer/Hint"});
  const int64_t keys = Balance(Currencies::Keys);
  player.Tap(kOpenChest);
  WaitForItsTurn(kContinue, "ftue_collectible");
  // What the chest held says what it is, clear of it and of the way on.
  EXPECT_TRUE(player.SeesText("New for your collection!"));
  {
    const auto caption = Sight::OwnArea(*player.Find("Chests/Found"));
    ASSERT_TRUE(caption);
    for (const auto& item : player.FindAll("Chests/Collectibles/post_game_collection_reward_view"))
      EXPECT_FALSE(caption->Overlaps(*Sight::OwnArea(*item))) << "the caption covers a collectible";
    EXPECT_FALSE(caption->Overlaps(*Sight::OwnArea(*player.Find(kContinue))));
  }
  player.Tap(kContinue);
  WaitForItsTurn(kCollectionContinue, "ftue_collection_card");
  EXPECT_TRUE(Guide().empty());
  player.Tap(kCollectionContinue);

  player.WaitForLobby();
  WaitForTheGuide("You're all set!", "ftue_lobby");
  ExpectTheGuideClearOf({"lobby_hud_view/Top/Coins", "lobby_hud_view/Top/Gems",
                         "lobby_hud_view/Top/Tickets", "lobby_hud_view/Room/Play",
                         "lobby_hud_view/Room/Name", "lobby_hud_view/Left/Button",
                         "lobby_hud_view/Right/Button"});
  // The last word stays until the player goes on, with the game's news held for the tutorial; a
  // Play tapped under it ends the tutorial in the room, and the news comes once the lobby is back.
  EXPECT_FALSE(NewsComing()) << "the news came over the guide";
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor(kOneCard);
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
  EXPECT_TRUE(UI::AndroidBackButtonManager::Instance()->backButtonEnabled);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.WaitFor(kNews);
  EXPECT_EQ(Balance(Currencies::Keys), keys) << "the chest took no key";
  // The server's news names no picture to download, so the dialog keeps its own star.
  EXPECT_TRUE(player.Sees(std::string(kNews) + "/Panel/Body/Picture")) << "a hole above the news";

  // The round and its chest were reported as any round's, and the server paid what was shown.
  Flush();
  EXPECT_EQ(Count(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>()), 1);
  const auto chests = server.ReceivedEvents<OpenChestsChangeEventMessage>();
  ASSERT_EQ(chests.size(), 1u);
  ASSERT_EQ(chests[0]->payoutRewards.size(), 1u);
  EXPECT_EQ(chests[0]->payoutRewards[0]->rewardedCollectibleIds.size(), 1u);
  EXPECT_EQ(Count(server.ReceivedEvents<TutorialCompletedChangeEventMessage>()), 1);
  EXPECT_TRUE(server.ReceivedEvents<TutorialSkippedChangeEventMessage>().empty());
  ExpectServerAgrees();

  Restart();
  player.Wait(1);
  EXPECT_FALSE(Offered()) << "played for good";
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
}

// A new player who takes the last word at its own and taps Play while it is up goes into the room
// and picks their cards there undisturbed: the news and the daily bonus, held for the tutorial,
// wait for the lobby rather than come over the card picker as the tutorial ends.
TEST_F(FirstTimeTutorialJourney,
       APlayTappedUnderTheLastWordOpensTheRoomAndTheNewsWaitsForTheLobby) {
  OfferEverything();
  PlayThePracticeRoundToTheLobby("ftue_play", Pace::Watched);
  WaitForTheGuide("You're all set!", "ftue_play_last_word");
  player.TapAt(player.PositionOf("lobby_hud_view/Room/Play"));
  player.WaitFor(kOneCard);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_FALSE(NewsComing()) << "the news came over the card picker\n" << player.DescribeScreen();
    ASSERT_TRUE(DialogsUp().empty()) << Join(DialogsUp(), ", ");
    player.Wait(0.05);
  }
  EXPECT_FALSE(TutorialManager::Instance()->IsUserInTutorial());
  EXPECT_TRUE(player.CanTap(kOneCard)) << player.DescribeScreen();
  player.Screenshot("ftue_play_own_picker");

  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.WaitFor(kNews);
  player.Wait(0.5);
  player.Screenshot("ftue_play_news_in_the_lobby");
}

// The news, held for the tutorial and then for the lobby, takes its turn as the player comes back
// from the room that the last word pointed to; a tap on Play that begins before the news can be
// seen goes to Play: the room opens, and the news waits for the lobby again.
TEST_F(FirstTimeTutorialJourney, APlayTappedAsTheNewsTakesItsTurnOpensTheRoom) {
  OfferEverything();
  PlayTheTutorialToTheLobby("ftue_turn");
  const Vector2 play = player.PositionOf("lobby_hud_view/Room/Play");
  WaitByTheClock("the news's turn", [&] { return NewsComing(); });
  ASSERT_FALSE(player.Sees(kNews)) << "the news showed in the frame its turn came";
  player.TapAt(play);
  player.WaitFor(kOneCard);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_FALSE(player.Sees(kNews)) << "the news came over the card picker";
    player.Wait(0.05);
  }
  EXPECT_TRUE(player.CanTap(kOneCard));
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.WaitFor(kNews);
}

// The monkey found it: the room's Home answered while the guide showed the card, and between the
// claim and the reward screen, while the next step waited out its delay, nothing was gated. A
// player who left the round then met a tutorial that waited for ever on a round or a reward screen
// that never came, with the lobby's input held.
TEST_F(FirstTimeTutorialJourney, ThePracticeRoundCantBeLeftBeforeItsRewards) {
  AcceptAndPickTheCard("ftue_gated_pick");
  // The monkey left through the room's Home while the guide showed the card.
  WaitForTheCard("ftue_gated_card");
  player.TapAt(player.PositionOf("Top/Home"));
  player.Wait(0.5);
  EXPECT_FALSE(player.SeesText("Leave the round?"));
  DaubTheLine();
  WaitForTheGuide("That's a line!", "ftue_gated_claim");
  player.Tap(kBingo);
  player.Wait(0.1);
  EXPECT_FALSE(player.CanTap("Home"));
  player.PressBack();
  player.Wait(0.5);
  EXPECT_FALSE(UI::AndroidBackButtonManager::Instance()->backButtonEnabled);
  // The monkey tapped the reward screen's Continue twice before the guide asked for it: the screen
  // went on to the lobby and the guide waited there for a chest that had gone, with Back held.
  player.WaitFor(kContinue);
  player.Wait(0.2);
  EXPECT_FALSE(player.CanTap(kContinue)) << "the rewards are still on their way";
  WaitForItsTurn(kContinue, "ftue_gated_chest");
  player.Tap(kContinue);
  WaitForTheGuide("This one's on me!", "ftue_gated_open_chest");
  player.Tap(kOpenChest);
  WaitForItsTurn(kContinue, "ftue_gated_collectible");
  player.Tap(kContinue);
  // The monkey tapped the collection card's Continue while the collectible flew to it, before the
  // guide asked for it, and the guide then waited for ever for a Continue that had gone.
  player.WaitFor("post_game_collection_dialog");
  for (int frame = 0; frame < 300 && !player.Sees(kFlight); ++frame) RunFrames();
  ASSERT_TRUE(player.Sees(kFlight)) << "no collectible was seen flying";
  EXPECT_FALSE(player.CanTap(kCollectionContinue)) << "the collectible is still on its way";
  WaitForItsTurn(kCollectionContinue, "ftue_gated_collection_card");
  player.Tap(kCollectionContinue);
  player.WaitForLobby();
  GoOnFromTheLastWord("ftue_gated_last_word");
  EXPECT_TRUE(UI::AndroidBackButtonManager::Instance()->backButtonEnabled);
  ExpectServerAgrees();
}

// A player met the collection card's Continue fully drawn while the guide still held every touch:
// taps at 0.4, 1 and 2 s went unheard. It shows dimmed while the collectible flies, a tap on it
// then doing nothing, and once lit it takes the first tap.
TEST_F(FirstTimeTutorialJourney, TheCollectionCardsContinueTakesTheFirstTapOnceItIsLit) {
  PlayThePracticeRoundToTheCollectible("ftue_card_continue");
  player.Tap(kContinue);
  player.WaitFor("post_game_collection_dialog");
  bool tappedMidFlight = false;
  for (int frame = 0; frame < 600 && !player.CanTap(kCollectionContinue); ++frame) {
    RunFrames();
    if (!player.Sees(kFlight)) continue;
    ASSERT_TRUE(player.Sees(kCollectionContinue)) << "Continue shows, dimmed, as it waits";
    if (!tappedMidFlight) {
      player.Screenshot("ftue_card_continue_in_flight");
      player.TapAt(player.PositionOf(kCollectionContinue));
      tappedMidFlight = true;
    }
  }
  ASSERT_TRUE(tappedMidFlight) << "no collectible was seen flying";
  ASSERT_TRUE(player.CanTap(kCollectionContinue)) << player.DescribeScreen();
  EXPECT_TRUE(player.SeesNo(kFlight)) << "Continue is lit while the collectible flies";
  EXPECT_TRUE(Guide().empty());
  player.Screenshot("ftue_card_continue_lit");
  player.TapAt(player.PositionOf(kCollectionContinue));
  player.WaitForLobby();
  WaitForTheGuide("You're all set!", "ftue_card_continue_lobby");
}

// The monkey found it: between the step that asks for Continue and the one that lights the chest's
// Open, nothing was gated, so the offer's Open and Skip took taps that the guide never heard; the
// chest opened, or the results went, and the guide waited for ever. The offer takes no tap until
// the guide lights Open, and a tap on Open the moment it is lit takes the guide on.
TEST_F(FirstTimeTutorialJourney, ATapOnTheChestTheMomentItIsLitOpensItAndTheGuideGoesOn) {
  AcceptAndPickTheCard("ftue_quick_pick");
  DaubTheLine();
  WaitForTheGuide("That's a line!", "ftue_quick_claim");
  player.Tap(kBingo);
  WaitForItsTurn(kContinue, "ftue_quick_chest");
  player.Tap(kContinue);
  bool tapped = false;
  for (int frame = 0; frame < 600 && !tapped; ++frame) {
    RunFrames();
    ASSERT_FALSE(player.CanTap(kSkip)) << "frame " << frame << " of the chest's offer";
    if (player.CanTap(kOpenChest)) {
      player.TapAt(player.PositionOf(kOpenChest));
      tapped = true;
    }
  }
  ASSERT_TRUE(tapped) << player.DescribeScreen();
  WaitForItsTurn(kContinue, "ftue_quick_collectible");
  EXPECT_TRUE(player.SeesNo(kOpenChest));
  player.Tap(kContinue);
  WaitForItsTurn(kCollectionContinue, "ftue_quick_card");
  player.Tap(kCollectionContinue);
  player.WaitForLobby();
  GoOnFromTheLastWord("ftue_quick_last_word");
  ExpectServerAgrees();
}

// The monkey found it: as a step began, the step before took its gates down some frames before the
// new step's went up, one action at a time, and a tap in those frames did a button's work before
// the step listened for it. The collection card's Continue, tapped so, took the card away, and
// "There it goes!" then waited over the lobby, and over the room that the player went on to, for a
// Continue that had gone. Each button tapped on the first frame that it takes a tap takes the guide
// on.
TEST_F(FirstTimeTutorialJourney, EachButtonTappedTheFirstFrameItTakesATapTakesTheGuideOn) {
  AcceptAndPickTheCard("ftue_first_frame_pick");
  DaubTheLine();
  WaitForTheGuide("That's a line!", "ftue_first_frame_claim");
  player.Tap(kBingo);
  TapTheFirstFrameItCan(kContinue);
  WaitForTheGuide("This one's on me!", "ftue_first_frame_open");
  TapTheFirstFrameItCan(kOpenChest);
  TapTheFirstFrameItCan(kContinue);
  TapTheFirstFrameItCan(kCollectionContinue);
  player.WaitForLobby();
  GoOnFromTheLastWord("ftue_first_frame_lobby");
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
  EXPECT_TRUE(UI::AndroidBackButtonManager::Instance()->backButtonEnabled);
  ExpectServerAgrees();
}

// A player met the reward screen's buttons fully drawn while the guide still held every touch: the
// first Continue for 0.9 s, "Open chests" for 1 s, the second Continue for 0.3 s, and BINGO! before
// them for 0.2 s; a tap in that time was lost. Each shows dimmed until its step listens, a tap on
// it then doing nothing, and a tap the moment it looks ready goes on.
TEST_F(FirstTimeTutorialJourney, EachGuidedButtonTappedTheMomentItLooksReadyGoesOn) {
  AcceptAndPickTheCard("ftue_ready_pick");
  DaubTheLine();
  TapTheMomentItLooksReady(kBingo, "ftue_ready_claim");
  TapTheMomentItLooksReady(kContinue, "ftue_ready_results");
  ASSERT_TRUE(ComesWithin(3, [&] { return player.Sees(kOpenChest); }))
      << "the results' Continue didn't lead to the chest\n"
      << player.DescribeScreen();
  TapTheMomentItLooksReady(kOpenChest, "ftue_ready_open");
  ASSERT_TRUE(ComesWithin(3, [&] { return player.SeesNo(kOpenChest); }))
      << "Open chests didn't open the chest\n"
      << player.DescribeScreen();
  TapTheMomentItLooksReady(kContinue, "ftue_ready_collectible");
  ASSERT_TRUE(ComesWithin(3, [&] { return player.Sees("post_game_collection_dialog"); }))
      << "the chest's Continue didn't lead to the collection\n"
      << player.DescribeScreen();
  TapTheMomentItLooksReady(kCollectionContinue, "ftue_ready_card");
  player.WaitForLobby();
  GoOnFromTheLastWord("ftue_ready_lobby");
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
  ExpectServerAgrees();
}

// The monkey found it: the last word, which points at Play, waited out its seconds over the room
// that a player who tapped Play at once went into. It goes as the room comes, and the tutorial is
// done.
TEST_F(FirstTimeTutorialJourney, TheLastWordGoesWhenThePlayerGoesIntoARoom) {
  PlayThePracticeRoundToTheLobby("ftue_last_word", Pace::Quick);
  WaitForTheGuide("You're all set!", "ftue_last_word");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor("card_picker_view_0/Button_0");
  EXPECT_FALSE(TutorialManager::Instance()->IsUserInTutorial());
  player.Wait(0.4);
  player.Screenshot("ftue_last_word_room");
  EXPECT_TRUE(Guide().empty()) << player.Read(Guide() + "/Speech/Header");
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
  ExpectServerAgrees();
}

// Seen in a window: a player who closed the game under the last word was asked at the next start
// whether to play a quick practice round, and a yes brought back only the last word. The round and
// its rewards were had: the last word comes back unasked, and Play under it ends the tutorial.
TEST_F(FirstTimeTutorialJourney, AGameClosedUnderTheLastWordComesBackToItWithNoOffer) {
  PlayThePracticeRoundToTheLobby("ftue_closed_last_word", Pace::Quick);
  WaitForTheGuide("You're all set!", "ftue_closed_last_word");
  const int64_t coins = Balance(Currencies::Coins);
  Restart();
  WaitByTheClock("the last word or the offer", [&] {
    return Offered() ||
           (!Guide().empty() && player.Read(Guide() + "/Speech/Header") == "You're all set!");
  });
  ASSERT_FALSE(Offered()) << "asked to play a practice round that can't come again";
  player.Wait(0.8);
  player.Screenshot("ftue_closed_last_word_again");
  EXPECT_EQ(Balance(Currencies::Coins), coins) << "nothing is paid twice";
  GoOnFromTheLastWord("ftue_closed_last_word_gone");
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
  ExpectServerAgrees();
}

// Seen in a window: a new player who read the last word's three lines and then reached for Play
// met the news instead. The last word went by itself after 3 s, and the tutorial with it, and the
// news and the daily bonus that it had held came over the Play that it names. It stays until the
// player goes on, however long they read, and the news waits for the lobby's return.
TEST_F(FirstTimeTutorialJourney, APlayTappedSecondsAfterTheLastWordOpensTheRoomAndTheNewsWaits) {
  OfferEverything();
  PlayThePracticeRoundToTheLobby("ftue_late", Pace::Quick);
  WaitForTheGuide("You're all set!", "ftue_late_last_word");
  const auto reading = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  while (std::chrono::steady_clock::now() < reading) {
    ASSERT_EQ(Guide(), kColumnGuide) << "the last word went by itself\n" << player.DescribeScreen();
    ASSERT_FALSE(NewsComing()) << "the news came over the last word";
    ASSERT_TRUE(DialogsUp().empty()) << Join(DialogsUp(), ", ");
    player.Wait(0.1);
  }
  EXPECT_TRUE(TutorialManager::Instance()->IsUserInTutorial(TutorialId()));
  player.Screenshot("ftue_late_still_up");
  player.TapAt(player.PositionOf("lobby_hud_view/Room/Play"));
  player.WaitFor(kOneCard);
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
  const auto picking = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < picking) {
    ASSERT_FALSE(NewsComing()) << "the news came over the card picker";
    ASSERT_TRUE(DialogsUp().empty()) << Join(DialogsUp(), ", ");
    player.Wait(0.1);
  }
  EXPECT_TRUE(player.CanTap(kOneCard));
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.WaitFor(kNews);
}

class FirstTimeTutorialLastWordJourney : public FirstTimeTutorialJourney,
                                         public ::testing::WithParamInterface<const char*> {};

// A player who opens something else under the last word (the shop, the goals, their level's
// profile) finds it alone over the lobby: the guide, which would stand over it and its taps, goes
// as it comes, and the news, held for the tutorial, waits until it has been closed and the lobby
// is back.
TEST_P(FirstTimeTutorialLastWordJourney, WhatIsOpenedUnderItShowsAloneAndTheNewsWaitsForItsClose) {
  OfferEverything();
  PlayThePracticeRoundToTheLobby("ftue_instead", Pace::Quick);
  WaitForTheGuide("You're all set!", "ftue_instead_last_word");
  player.Tap(Format("lobby_hud_view/{0}", GetParam()));
  player.WaitUntil("what the button opens", [] { return !DialogsUp().empty(); });
  const std::string opened = DialogsUp().back();
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
  // Its hide has begun as the dialog came.
  player.Wait(0.5);
  player.Screenshot(Format("ftue_instead_{0}", opened));
  const auto open = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (std::chrono::steady_clock::now() < open) {
    ASSERT_TRUE(Guide().empty()) << "the guide stands over " << opened;
    ASSERT_FALSE(NewsComing()) << "the news came over " << opened;
    ASSERT_EQ(DialogsUp(), std::vector{opened});
    player.Wait(0.1);
  }
  player.PressBack();
  player.WaitUntilGone(opened);
  player.WaitFor(kNews);
  player.Wait(0.5);
  player.Screenshot(Format("ftue_instead_{0}_then_news", opened));
}

INSTANTIATE_TEST_SUITE_P(Lobby, FirstTimeTutorialLastWordJourney,
                         ::testing::Values("Top/Coins", "Goals", "Top/Level"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::erase(name, '/');
                           return name;
                         });

// Seen in a window: a Play tapped as the lobby came back, before the last word had come, fell into
// the wait before the last step, which holds every touch, and the room never opened.
TEST_F(FirstTimeTutorialJourney, APlayTappedAsTheLobbyComesBackOpensTheRoom) {
  PlayThePracticeRoundToTheLobby("ftue_lobby_back", Pace::Quick);
  player.WaitFor("lobby_hud_view/Room/Play");
  player.Wait(0.3);
  player.TapAt(player.PositionOf("lobby_hud_view/Room/Play"));
  player.WaitFor("card_picker_view_0/Button_0");
  EXPECT_FALSE(NewsComing()) << "the news came over the card picker";
}

// The monkey found it: in the frames between the practice room's showing and the guide's gates,
// a tap on the HUD's locked scratcher opened "Reach level 3 to open this.", whose OK no gate let
// through, and the guide waited under it for ever. The room's own buttons answer nothing from the
// start.
TEST_F(FirstTimeTutorialJourney, ThePracticeRoomsButtonsOpenNothingBeforeTheGuidesGates) {
  Launch();
  player.AcceptTheTutorial();
  player.WaitFor("game_hud_root_view/Top/Scratcher");
  for (const auto& scratcher : Scenes::FindComponents<Game::MysteryBox::ScratcherHUDView>())
    scratcher->OnLockedButtonPressed();
  const auto room = Game::ApplicationControllerLocator::Get()->GetBingoRoomController();
  ASSERT_TRUE(room && room->BingoGameHUD());
  room->BingoGameHUD()->OnHomeButtonPressed();
  room->BingoGameHUD()->OpenSettingsDialog();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("message_dialog"));
  EXPECT_FALSE(player.SeesText("Leave the round?"));
  WaitForTheGuide("Welcome to Moonlit Garden!", "ftue_room_buttons_held");
  player.Tap(kOneCard);
  WaitForTheCard("ftue_room_buttons_held_card");
}

// The monkey found it: a BINGO! tapped before the card had a line locked the card, as a false
// claim does, and the spotlighted number, tapped while it was locked, let the guide go on without
// its daub. The claim then had no line, and the guide said "Bingo! You won a chest!" over results
// that read "No bingo this time". Until the claim only the called number takes a tap.
TEST_F(FirstTimeTutorialJourney, AnEarlyBingoCantCostThePracticeRoundItsLine) {
  AcceptAndPickTheCard("ftue_early_pick");
  WaitForTheCard("ftue_early_card");
  // Tapped all the while the guide shows the card, up to the first ball.
  WaitByTheClock("the first ball", [&] {
    player.TapAt(player.PositionOf(kBingo));
    return Guide() == kColumnGuide &&
           player.Read(Format("{0}/Speech/Header", kColumnGuide)) == "B 11!";
  });
  for (const auto& [ball, tile] : {std::pair{11, 2}, {27, 7}, {57, 17}, {71, 22}}) {
    WaitByTheClock(Format("ball {0}", ball),
                   [&] { return Contains(GamePlayer::CalledNumbers(), ball); });
    player.Wait(0.3);
    player.Screenshot(Format("ftue_early_ball_{0}", ball));
    player.TapAt(player.PositionOf(kBingo));
    player.Tap(Format("Card (0)/Tiles/Tile{0}", tile));
    player.Wait(0.3);
    EXPECT_TRUE(player.IsDaubed(0, tile)) << "the guide went past " << ball << " undaubed";
  }
  WaitForTheGuide("That's a line!", "ftue_early_claim");
  player.Tap(kBingo);
  WaitForItsTurn(kContinue, "ftue_early_chest");
  const std::string results = player.Read(kResults);
  EXPECT_EQ(results.find("No bingo"), std::string::npos) << results;
}

// The monkey's run ended while the practice round's results were still flying in: the reward
// screen, its flights and the room they lead back to held one another and outlived the game.
TEST_F(FirstTimeTutorialJourney, AGameStoppedOverThePracticeRoundsResultsLeavesNothingBehind) {
  AcceptAndPickTheCard("ftue_stopped_pick");
  WaitForTheCard("ftue_stopped_card");
  DaubTheLine();
  WaitForTheGuide("That's a line!", "ftue_stopped_claim");
  player.Tap(kBingo);
  player.WaitFor(kContinue);
  // The game goes while the screen's rewards are on their way, as a player's closing it would.
  // The result was the server's already, so no practice round is offered again: the tutorial goes
  // on to its last word.
  Restart();
  WaitForTheGuide("You're all set!", "ftue_stopped_last_word");
  EXPECT_FALSE(Offered());
}

// A reward screen that can't be made sends the player to the lobby as its Continue would; the
// guide must go on past the screen then, not hold the lobby under the screen's gates for ever.
TEST_F(FirstTimeTutorialJourney, ARewardScreenThatCantBeMadeLetsTheGuideGoOnInTheLobby) {
  AcceptAndPickTheCard("ftue_no_rewards_pick");
  DaubTheLine();
  WaitForTheGuide("That's a line!", "ftue_no_rewards_claim");
  BreakTemplateOnce("post_bingo_reward_dialog");
  player.Tap(kBingo);
  player.WaitForLobby();
  WaitForTheGuide("You're all set!", "ftue_no_rewards_last_word");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor("card_picker_view_0/Button_0");
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
  EXPECT_EQ(Game::Bingo::BingoUserAchievements::Instance()->OpenedChestsCount(), 1)
      << "the round's free chest, left shut with its screen, opens on the way";
}

// A practice room whose card picker can't be made plays its one card, rather than ask for a tap
// on a card that isn't there, with every other way out of the room held.
TEST_F(FirstTimeTutorialJourney, APracticeRoomWithoutItsPickerPlaysItsOneCard) {
  Launch();
  player.WaitFor("message_two_actions_dialog/Buttons/Positive");
  player.Wait(0.5);
  BreakTemplateOnce("card_picker_dialog");
  player.AcceptTheTutorial();
  WaitForTheCard("ftue_no_picker_card");
  DaubTheLine();
  WaitForTheGuide("That's a line!", "ftue_no_picker_claim");
  EXPECT_EQ(CountLogged("no card picker"), 1);
}

// A collection card that can't be made closes the reward screen as its Continue would, to the
// lobby; the guide, which waited for the card, goes on there rather than hold the lobby's taps.
TEST_F(FirstTimeTutorialJourney, ACollectionCardThatCantBeMadeLetsTheGuideGoOnInTheLobby) {
  PlayThePracticeRoundToTheCollectible("ftue_no_card");
  BreakTemplateOnce("post_game_collection_dialog");
  player.Tap(kContinue);
  player.WaitForLobby();
  WaitForTheGuide("You're all set!", "ftue_no_card_last_word");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor("card_picker_view_0/Button_0");
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(TutorialId()));
  ExpectServerAgrees();
}

// A practice deal that the round refuses, a card that repeats a number, stood the player in an
// empty room for good, every button held: they hear that the game couldn't start and are back in
// a lobby that works, with nothing recorded, so that the next start offers the practice again.
TEST_F(FirstTimeTutorialJourney, APracticeDealThatCantBePlayedLeavesThePlayerInALobbyThatWorks) {
  auto& deal = *server.GameModel<AppConstantsMessage>("AppConstants").FTUEGameData;
  deal.cards[0]->numbers[1] = deal.cards[0]->numbers[0];
  ExpectLoggedError("can't be dealt");
  PlayAPracticeDealThatCantBePlayed();
}

// So did a practice deal that the server's reply left out, even with a listener of the practice's
// end that throws: it is logged, and the player still hears why.
TEST_F(FirstTimeTutorialJourney, APracticeWithoutItsDealLeavesThePlayerInALobbyThatWorks) {
  server.GameModel<AppConstantsMessage>("AppConstants").FTUEGameData = nullptr;
  const Subscription fails = FTUE::OnCancelTutorial().Subscribe(
      Closure([] { throw InvalidOperationError("A listener failed."); }));
  ExpectLoggedError("no room or no deal");
  ExpectLoggedError("A listener failed.");
  PlayAPracticeDealThatCantBePlayed();
}

void FirstTimeTutorialJourney::PlayAPracticeDealThatCantBePlayed() {
  AcceptAndPickTheCard("ftue_bad_deal_pick");
  player.WaitFor("message_dialog");
  EXPECT_TRUE(player.SeesText("We couldn't start your game"));
  player.Screenshot("ftue_bad_deal_message");
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
  player.Wait(1);
  EXPECT_TRUE(DialogsUp().empty()) << Join(DialogsUp(), ", ");
  EXPECT_FALSE(TutorialManager::Instance()->IsUserInTutorial());
  EXPECT_TRUE(Guide().empty());
  player.Screenshot("ftue_bad_deal_lobby");
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  // Nothing was recorded: the next start offers the practice again.
  Restart();
  player.WaitFor("message_two_actions_dialog/Buttons/Positive");
}

// A practice room whose bar can't be made sent the player to the lobby with the tutorial still
// waiting for the card pick, its gates holding every touch and the practice purse in hand, for
// good: the practice is given up as one whose deal can't be played.
TEST_F(FirstTimeTutorialJourney, APracticeRoomThatCantBeShownLeavesThePlayerInALobbyThatWorks) {
  Launch();
  player.WaitFor("message_two_actions_dialog/Buttons/Positive");
  player.Wait(0.5);
  BreakTemplateOnce("game_hud_root_view");
  player.AcceptTheTutorial();
  player.WaitFor("message_dialog");
  EXPECT_TRUE(player.SeesText("We couldn't start your game"));
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
  player.WaitFor("lobby_hud_view/Room/Play");
  EXPECT_FALSE(TutorialManager::Instance()->IsUserInTutorial());
  EXPECT_EQ(player.Counter(Currencies::Coins), StoredBalance(Currencies::Coins))
      << "the player's own purse";
  player.Screenshot("ftue_no_room_lobby");
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
}

// The refused deal's round held back the connection errors to come, as a round does till its end,
// and no end came: the lobby hears of its own at once.
TEST_F(FirstTimeTutorialJourney, APracticeDealThatCantBePlayedHoldsBackNoLaterConnectionError) {
  auto& constants = server.GameModel<AppConstantsMessage>("AppConstants");
  constants.delayedConnectionErrorEnabled = true;
  constants.FTUEGameData->cards[0]->numbers[1] = constants.FTUEGameData->cards[0]->numbers[0];
  AllowLoggedError("repeats the number");
  AcceptAndPickTheCard("ftue_bad_deal_held_pick");
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();

  server.FailNext<LoginMessage>(Fault::Unreachable);
  Core::LoginController::Instance()->Login(false);
  player.WaitForConnectionError();
}

TEST_F(FirstTimeTutorialJourney, DecliningQueuesOneSkipAndTheLobbyWorks) {
  Launch();
  player.DeclineTheTutorial();
  player.WaitForLobby();
  Flush();
  const auto skips = server.ReceivedEvents<TutorialSkippedChangeEventMessage>();
  ASSERT_EQ(skips.size(), 1u);
  EXPECT_EQ(skips[0]->tutorialId, TutorialId());
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
}

// The offer's answers pressed by two fingers in one frame answer once: two on No record one skip
// and end the offer once; Yes and No together play the practice and record no skip.
TEST_F(FirstTimeTutorialJourney, TwoFingersOnNoRecordOneSkip) {
  int ends = 0;
  Subscription offerEnds = FTUE::OnCancelTutorial().Subscribe(Closure([&ends] { ++ends; }));
  Launch();
  constexpr char kNo[] = "message_two_actions_dialog/Buttons/Negative";
  player.WaitFor(kNo);
  player.Wait(1);
  player.ClickInOneFrame({kNo, kNo});
  player.WaitUntilGone("message_two_actions_dialog");
  player.WaitForLobby();
  Flush();
  EXPECT_EQ(server.ReceivedEvents<TutorialSkippedChangeEventMessage>().size(), 1u);
  EXPECT_EQ(ends, 1);
}

TEST_F(FirstTimeTutorialJourney, YesAndNoInOneFramePlayThePracticeAndRecordNoSkip) {
  int ends = 0;
  Subscription offerEnds = FTUE::OnCancelTutorial().Subscribe(Closure([&ends] { ++ends; }));
  Launch();
  constexpr char kNo[] = "message_two_actions_dialog/Buttons/Negative";
  constexpr char kYes[] = "message_two_actions_dialog/Buttons/Positive";
  player.WaitFor(kYes);
  player.Wait(1);
  player.ClickInOneFrame({kYes, kNo});
  player.WaitFor(kOneCard, 30);
  EXPECT_TRUE(TutorialManager::Instance()->IsUserInTutorialId(TutorialId()));
  Flush();
  EXPECT_TRUE(server.ReceivedEvents<TutorialSkippedChangeEventMessage>().empty());
  EXPECT_EQ(ends, 0);
}

// The practice round's meter counts the boosts that the player owns, which the lobby's shop shows
// too, and not a stock of the practice's own.
TEST_F(FirstTimeTutorialJourney, ThePracticeRoundsMeterCountsTheBoostsThePlayerOwns) {
  AcceptAndPickTheCard("ftue_own_boosts_pick");
  constexpr char kCount[] = "bingo_boost_meter_view/Panel/Stock/Count";
  player.WaitFor(kCount);
  const std::string stock =
      std::to_string(Game::PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount());
  EXPECT_EQ(player.Read(kCount), stock) << "as the round begins";
  DaubTheLine();
  WaitForTheGuide("That's a line!", "ftue_own_boosts_line");
  EXPECT_EQ(player.Read(kCount), stock) << "with the line made";
}

// The practice bingo counts as the round's other figures do: "Win 3 bingos in Moonlit Garden" sees
// it, as the goals that count its coins and experience always did, and the server agrees. It was
// reported as a round with no cards, so that goal stayed at 0 after it while the room's experience
// goal had its 28. It stays a round of no cards, so its line's pattern isn't counted, alike on both
// sides.
TEST_F(FirstTimeTutorialJourney, ThePracticeBingoCountsTowardsTheGoalsThatCountBingos) {
  PlayTheTutorialToTheLobby();
  Flush();
  constexpr int kLuckyStreak = 201;   // Win 3 bingos in Moonlit Garden
  constexpr int kPatternMaker = 205;  // Win with a row, column or diagonal 3 times
  const auto progress = [](int questId) {
    const auto quest = Tarnix::Quests::QuestManager::Instance()->LoadQuestById(questId);
    return quest && !quest->Tasks().empty() ? quest->Tasks().front()->GetProgress() : -1.0;
  };
  const auto stored = server.Stored<SharedQuestProgressMapMessage>("QuestProgress");
  const auto storedProgress = [&](int questId) {
    const auto* kept = stored->data.Find(questId);
    return kept && *kept ? (*kept)->GetProgressForTaskIndex(0) : -1.0;
  };
  EXPECT_EQ(progress(kLuckyStreak), 1);
  EXPECT_EQ(storedProgress(kLuckyStreak), 1);
  EXPECT_EQ(progress(kPatternMaker), storedProgress(kPatternMaker));
  // Its card was the practice's: the lobby still points at Play for a card of the player's own.
  player.WaitFor("lobby_hud_view/Room/TutorialArrow", 3);
  const auto rounds = server.ReceivedEvents<CompleteBingoGameChangeEventMessage>();
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0]->numberBingos, 1);
  ExpectServerAgrees();
}

// The practice round's boosts and purse are its own: once it is over, the next room's picker shows
// the player's tickets, and the round's meter counts the player's stock, during its countdown, its
// race and after it.
TEST_F(FirstTimeTutorialJourney, AfterThePracticeRoundTheMeterCountsThePlayersOwnBoosts) {
  PlayThePracticeRoundToTheLobby("ftue_meter", Pace::Watched);
  WaitForTheGuide("You're all set!", "ftue_meter_last_word");

  const std::string stock =
      std::to_string(Game::PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount());
  constexpr char kCount[] = "bingo_boost_meter_view/Panel/Stock/Count";
  player.EnterRoom("Moonlit Garden");
  player.WaitFor(kCount);
  EXPECT_EQ(player.Read(kCount), stock) << "at the card picker";
  // And the picker's purse is the player's, not the practice round's 30 tickets.
  EXPECT_EQ(player.Counter(Currencies::Tickets), Balance(Currencies::Tickets));
  player.StartRound({.cards = 1});
  player.Wait(0.5);
  player.Screenshot("ftue_meter_countdown");
  EXPECT_EQ(player.Read(kCount), stock) << "during the countdown";
  player.WaitForTheRace();
  EXPECT_EQ(player.Read(kCount), stock) << "in the race";
}

// A new player, who has never seen the game, meets at most three dialogs between the tutorial and
// the room's Play, with everything that the sample data has on offer: the welcome, the daily bonus
// and no more. The events wait for their levels, the login streak and the sister game's promotion
// for the second day, so a second start that day brings neither.
TEST_F(FirstTimeTutorialJourney, ANewPlayerMeetsAtMostThreeDialogsBeforePlay) {
  OfferEverything();
  PlayTheTutorialToTheLobby();
  const std::vector<std::string> met = CloseWhatComesBeforePlay("first_day");
  EXPECT_LE(met.size(), 3u) << Join(met, ", ");
  player.Screenshot("first_day_lobby");

  Restart();
  const std::vector<std::string> again = CloseWhatComesBeforePlay("first_day_again");
  EXPECT_FALSE(Contains(again, std::string("FullScreenAdDialog"))) << Join(again, ", ");
  EXPECT_FALSE(Contains(again, std::string("DailyBonusDialog"))) << Join(again, ", ");
}

TEST_F(FirstTimeTutorialJourney, ANewPlayerReachesTheirOwnFirstPlayThroughFewDialogsAndMarks) {
  OfferEverything();
  Launch();
  const FirstSitting met = PlayToTheFirstPlayOfOnesOwn("first_sitting");
  Log::Info(
      Format("Before the first Play of one's own, {0} s: {1} dialogs ({2}); {3} coach "
             "marks ({4})",
             static_cast<int>(met.seconds), met.dialogs.size(), Join(met.dialogs, ", "),
             met.coachMarks.size(), Join(met.coachMarks, ", ")));
  // The guide speaks five times: the card, the first daub, the claim, the free chest and the way
  // on; the other three daubs are lit without a word, and the reward screen's Continues are simply
  // what takes a tap.
  EXPECT_EQ(met.coachMarks,
            (std::vector<std::string>{"Welcome to Moonlit Garden!", "B 11!", "(a lit button)",
                                      "(a lit button)", "(a lit button)", "That's a line!",
                                      "This one's on me!", "You're all set!"}));
  // The tutorial's offer, its room's card picker, the round's reward screen and the collection
  // card that its chest's collectible goes to, then the welcome and the first daily bonus.
  EXPECT_LE(met.dialogs.size(), 6u) << Join(met.dialogs, ", ");
  EXPECT_LT(met.seconds, 40);
  player.WaitFor("card_picker_view_0/Button_0");
  player.Screenshot("first_sitting_own_room");
}

class FirstOwnRoomScreens : public FirstTimeTutorialJourney,
                            public ::testing::WithParamInterface<Vector2Int> {
 protected:
  FirstOwnRoomScreens() : FirstTimeTutorialJourney(DrawnJourneyOptions(GetParam())) {}
};

// The practice round meets a goal, whose banner comes over the first room of the player's own: it
// lies clear of the card picker's title and of the room's top bar, at every size.
TEST_P(FirstOwnRoomScreens, TheGoalsBannerLeavesThePickersTitleInSight) {
  PlayThePracticeRoundToTheLobby("ftue_banner", Pace::Quick);
  WaitForTheGuide("You're all set!", "ftue_banner_last_word");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor("card_picker_dialog/Panel/Title");
  player.WaitFor("achievements_banner_slider/Panel/Name", 10);
  // The first of the goals that the practice round met: its bingo within 30 balls, its coins.
  const std::string goal = player.Read("achievements_banner_slider/Panel/Name");
  EXPECT_TRUE(goal == "Quick Draw" || goal == "High Roller") << goal;
  player.Wait(0.6);  // the banner and the picker have come to rest
  player.Screenshot(Format("ftue_banner_over_picker_{0}x{1}", GetParam().x, GetParam().y));
  const auto banner = Sight::OwnArea(*player.Find("achievements_banner_slider/Panel"));
  ASSERT_TRUE(banner);
  for (const char* part : {"card_picker_dialog/Panel/Title", "card_picker_dialog/Panel/Hint",
                           "card_picker_dialog/Panel/Balance", "card_picker_dialog/Panel/Cards",
                           "game_hud_root_view/Top"}) {
    const auto area = Sight::OwnArea(*player.Find(part));
    ASSERT_TRUE(area) << part;
    EXPECT_FALSE(banner->Overlaps(*area)) << "the banner lies on " << part;
  }
  const Rect screen{0, 0, static_cast<float>(GetParam().x), static_cast<float>(GetParam().y)};
  EXPECT_GE(banner->x, screen.x);
  EXPECT_LE(banner->XMax(), screen.XMax());
  EXPECT_LE(banner->YMax(), screen.YMax());
}

// The guide that speaks in the round's right-hand column stands in place of the room's figures
// there ("Bingos left", "Players", "Cards"): the two never show at once, neither while the guide
// comes and goes nor while it is up, and the claim's guide goes with the claim.
TEST_P(FirstOwnRoomScreens, TheGuideInTheColumnAndTheFiguresItCoversNeverShowAtOnce) {
  constexpr char kFigures[] = "bingo_info_and_bingo_left_canvas/Panel";
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  int together = 0;
  int looks = 0;
  int figuresShown = 0;
  // One look a frame, until the condition holds; a frame where both show is shot, the first time.
  const auto watch = [&](std::string_view what, FunctionRef<bool()> until) {
    for (int frame = 0; !until(); ++frame) {
      ASSERT_LT(frame, 3000) << "waited in vain for " << what << "\n" << player.DescribeScreen();
      RunFrames();
      ++looks;
      // Seen or not: a faded panel is still there to be told apart from a shown one.
      const auto guides = Sight::Named(std::string(kColumnGuide) + "/BubbleRight");
      const auto panels = Sight::Named(kFigures);
      if (panels.empty()) continue;
      const Ref<SceneObject> guide = guides.empty() ? nullptr : guides.front();
      const Sight sight(guide ? std::vector{guide, panels.front()} : std::vector{panels.front()},
                        std::nullopt);
      const auto shown = sight.SeenArea(*panels.front());
      if (shown) ++figuresShown;
      const auto spoken = guide ? sight.SeenArea(*guide) : std::nullopt;
      if (!spoken || !shown || !spoken->Overlaps(*shown)) continue;
      if (together++ == 0) player.Screenshot(Format("ftue_guide_and_figures_{0}", size));
      ADD_FAILURE() << "the guide and the figures show at once, " << what;
    }
  };
  const auto guideSays = [&](std::string_view header) {
    return player.Sees(kColumnGuide) &&
           player.Read(std::string(kColumnGuide) + "/Speech/Header") == header;
  };
  AcceptAndPickTheCard("ftue_figures_pick");
  watch("as the first ball's guide comes",
        [&] { return guideSays("B 11!") && player.CanTap("Card (0)/Tiles/Tile2"); });
  const int comeBy = looks;
  watch("with the first ball's guide up", [&] { return together > 0 || looks > comeBy + 60; });
  player.Screenshot(Format("ftue_first_ball_guide_{0}", size));
  player.Tap("Card (0)/Tiles/Tile2");
  watch("as the first ball's guide goes",
        [&] { return player.IsDaubed(0, 2) && !player.Sees(kColumnGuide); });
  player.Screenshot(Format("ftue_figures_after_first_daub_{0}", size));
  ++ballsCalled;
  Daub(27, 7);
  Daub(57, 17);
  Daub(71, 22);
  watch("as the claim's guide comes",
        [&] { return guideSays("That's a line!") && player.CanTap(kBingo); });
  player.Tap(kBingo);
  int frames = 0;
  watch("as the claim's guide goes", [&] { return !player.Sees(kColumnGuide) || ++frames > 3000; });
  EXPECT_LT(frames * kFrameSeconds, 0.5) << "\"That's a line!\" stays after the claim";
  player.Screenshot(Format("ftue_figures_after_the_claim_{0}", size));
  EXPECT_GT(figuresShown, 60) << "the figures show between the guide's words";
}

// The guide lights the chests' Open alone: the light round it ends short of "Let them go" below it,
// which stays dim and whole, and clear of the panel's foot, at every size.
TEST_P(FirstOwnRoomScreens, TheLightOnTheChestsOpenEndsShortOfLetThemGo) {
  AcceptAndPickTheCard("ftue_open_alone_pick");
  DaubTheLine();
  WaitForTheGuide("That's a line!", "ftue_open_alone_claim");
  player.Tap(kBingo);
  WaitForItsTurn(kContinue, "ftue_open_alone_results");
  player.Tap(kContinue);
  WaitForTheGuide("This one's on me!",
                  Format("ftue_open_alone_{0}x{1}", GetParam().x, GetParam().y));
  const Ref<SceneObject> open = player.Find(kOpenChest);
  ASSERT_TRUE(open);
  std::optional<Rect> light;
  for (const Ref<SceneObject>& child : open->CopyOfChildren()) {
    if (child->IsActiveInHierarchy() && child->GetComponent<UI::SpotlightImage>())
      light = Sight::OwnArea(*child);
  }
  ASSERT_TRUE(light) << "no light on Open";
  ASSERT_TRUE(player.Sees(kSkip));
  const auto skip = Sight::OwnArea(*player.Find(kSkip));
  ASSERT_TRUE(skip);
  EXPECT_FALSE(light->Overlaps(*skip))
      << "the light's foot at " << light->y << ", the top of Let them go at " << skip->YMax();
  const auto panel = Sight::OwnArea(*player.Find("post_bingo_reward_dialog/Panel"));
  ASSERT_TRUE(panel);
  EXPECT_GE(skip->y, panel->y + 10) << "Let them go on the panel's foot at " << panel->y;
}

// The guide in the column is as tall as its words, at every size: each of its three messages is
// whole, and under its last line the frame leaves no more than its own margin. Its width follows
// the screen's, so a wide screen gives the same words fewer lines.
TEST_P(FirstOwnRoomScreens, TheGuideInTheColumnIsAsTallAsItsWords) {
  const auto expectTheFrameFitsTheWords = [&] {
    ASSERT_EQ(Guide(), kColumnGuide);
    const std::string guide = kColumnGuide;
    const std::string header = player.Read(guide + "/Speech/Header");
    const Ref<SceneObject> words = player.Find(guide + "/Speech/Text");
    const Ref<SceneObject> speech = player.Find(guide + "/Speech");
    ASSERT_TRUE(words && speech);
    const auto area = Sight::OwnArea(*words);
    const auto frame = Sight::OwnArea(*speech);
    ASSERT_TRUE(area && frame);
    const TextLayout& laid = words->GetComponent<SdfText>()->GetLayout();
    EXPECT_TRUE(laid.fits) << header << ": the words whole";
    const float scale = area->width / words->GetRectTransform()->Size().x;
    // The words start at the top of their box; y grows upwards.
    const float lastLine = area->YMax() - laid.size.y * scale;
    EXPECT_GE(lastLine, frame->y) << header << ": the words inside the frame";
    EXPECT_LT(lastLine - frame->y, 30 * scale)
        << header << ": " << (lastLine - frame->y) / scale << " units of empty frame under "
        << laid.lineCount << " lines";
  };
  AcceptAndPickTheCard("ftue_column_pick");
  WaitForTheGuide("B 11!", Format("ftue_column_first_ball_{0}x{1}", GetParam().x, GetParam().y));
  expectTheFrameFitsTheWords();
  DaubTheLine();
  WaitForTheGuide("That's a line!", "ftue_column_claim");
  expectTheFrameFitsTheWords();
  player.Tap(kBingo);
  player.Tap(kContinue);
  player.Tap(kOpenChest);
  player.Tap(kContinue);
  player.Tap(kCollectionContinue);
  player.WaitForLobby();
  WaitForTheGuide("You're all set!",
                  Format("ftue_column_last_word_{0}x{1}", GetParam().x, GetParam().y));
  expectTheFrameFitsTheWords();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FirstOwnRoomScreens,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Tutorials
