/*
 * Plays scripted games through the auto-play bot, its trainable variant and its rule loader, and
 * checks the averages, sound, seeds and weights that come out. A trial runs in a fixed order:
 * StartTrial needs a rule loader and mutes the sound, CompleteOneGameIteration takes the result of
 * each game, and CompleteTrial hands the averages to a callback and brings the sound back. The
 * trainable bot also passes each finished interval to a trainer. The fixture rules publish their
 * fields by name and address, which lets the loader and the JSON reader fill them without knowing
 * their types.
 */
#include "dormant/puzzle/bot/auto_play_bot.h"

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "dormant/puzzle/bot/auto_play_bot_rule_loader.h"
#include "input/audio/audio_controller.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::AutoPlay {
namespace {

/// A rule with two weights.
class FixtureRule final : public IAutoPlayBotRule, public PublicFieldsObject {
 public:
  float GetScoreForMatch(std::span<const Ref<Puzzle::ITileSlot>>,
                         std::span<const Ref<Puzzle::IMatchedTiles>>, Puzzle::IPuzzleBoard&,
                         Puzzle::IPuzzleGame&) override {
    return A + B;
  }
  // The entries point into this object, so a loaded value or a SetWeight call lands directly in
  // the fields. Label is a string so that a weight lookup has something to refuse, and Depth is an
  // int for the range test.
  std::vector<PublicField> PublicFields() override {
    return {{"A", &A}, {"B", &B}, {"Label", &Label}, {"Depth", &Depth}};
  }

  float A = 0;
  float B = 0;
  std::string Label;
  int Depth = 0;
};

// R and S stay null until a rules text names them or a test sets them. Note sits among them as a
// plain string field.
class FixtureRules final : public PublicFieldsObject {
 public:
  std::vector<PublicField> PublicFields() override {
    return {{"Note", &Note}, ObjectField("R", R), ObjectField("S", S)};
  }
  std::string Note;
  Ref<FixtureRule> R;
  Ref<FixtureRule> S;
};

/// Remembers what it was told.
class FixtureTrainer final : public IAutoPlayBotTrainer {
 public:
  void IncorporateFeedback(const IAutoPlayBotGameResults& results) override {
    // The cast is to a reference, so results of another type throw here instead of being passed
    // over.
    const auto& rates = dynamic_cast<const AutoPlayBotWinRateResults&>(results);
    feedback.push_back({rates.winRate, rates.averageMovesMade});
  }
  void SaveRules() override { ++saved; }

  std::vector<std::pair<float, float>> feedback;
  int saved = 0;
};

// The defaults describe a far win without progress. Lost games should pass their progress, because
// the trial averages it over them.
Ref<AutoPlayBotPuzzleGameResults> Game(int moves, bool won, float progress = 0,
                                       WinDistributionType kind = WinDistributionType::FarWin) {
  auto game = New<AutoPlayBotPuzzleGameResults>();
  game->movesMade = moves;
  game->wonGame = won;
  game->goalProgressPercent = progress;
  game->winDistributionType = kind;
  return game;
}

class AutoPlayBotTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    bot->SetRuleLoader(loader);
    // The callback runs from CompleteTrial, so trial stays null until a first trial is completed
    // and is replaced by each later one.
    bot->trialCompleteAction = [this](const Ref<IAutoPlayBotGameResults>& results) {
      trial = Cast<AutoPlayBotPuzzleTrialResults>(results);
    };
  }

  bool Muted() const { return Core::AudioController::Instance()->Muted(); }

  Ref<AutoPlayBot> bot = New<AutoPlayBot>();
  Ref<AutoPlayBotRuleLoader<FixtureRules>> loader = New<AutoPlayBotRuleLoader<FixtureRules>>();
  Ref<AutoPlayBotPuzzleTrialResults> trial;
};

// Of four games two are won, so the win rate is 0.5. Moves average (10 + 250 + 20 + 10) / 4 =
// 72.5. Goal progress counts the two lost games only, (40 + 60) / 2 = 50, while stars are shared
// over all four games, (3 + 5) / 4 = 2, including the two that brought none.
TEST_F(AutoPlayBotTest, ATrialAveragesItsGamesAndBringsTheSoundBack) {
  bot->StartTrial(4, "auto_play_bot_rules.json");
  EXPECT_TRUE(Muted());
  auto rewarded = Game(10, true);
  rewarded->rewards.emplace();
  (*rewarded->rewards)["stars"] = 3;
  bot->CompleteOneGameIteration(rewarded);
  auto more = Game(250, false, 40, WinDistributionType::NearLoss);
  more->rewards.emplace();
  (*more->rewards)["stars"] = 5;
  bot->CompleteOneGameIteration(more);
  bot->CompleteOneGameIteration(Game(20, false, 60, WinDistributionType::FarLoss));
  EXPECT_TRUE(bot->ShouldContinueTrial());
  bot->CompleteOneGameIteration(Game(10, true, 0, WinDistributionType::NearWin));
  EXPECT_FALSE(bot->ShouldContinueTrial());
  // Results of another type are refused, and the refused call adds no game: the count is still 4
  // below.
  EXPECT_THROW(bot->CompleteOneGameIteration(New<AutoPlayBotWinRateResults>(1, 1)),
               InvalidCastError);

  bot->CompleteTrial();
  EXPECT_FALSE(Muted());
  ASSERT_TRUE(trial);
  EXPECT_EQ(trial->count, 4);
  EXPECT_FLOAT_EQ(trial->averageWinRate, 0.5f);
  EXPECT_FLOAT_EQ(trial->averageGoalProgressPercent, 50);
  EXPECT_FLOAT_EQ(trial->averageMoves, 72.5f);
  EXPECT_FLOAT_EQ(trial->farWinRate, 0.25f);
  EXPECT_FLOAT_EQ(trial->nearLossRate, 0.25f);
  // The cells count lost games as well as won ones, whatever the field's name suggests: the game
  // of 250 moves was lost.
  EXPECT_EQ(trial->winCountByMove[200], 1) << "250 moves count in the last cell";
  EXPECT_EQ(trial->winCountByMove[10], 2);
  EXPECT_FLOAT_EQ(trial->averageRewardCount["stars"], 2);

  // With no lost game there is nothing to average progress over, so the result must be 0 and not
  // the outcome of a division by zero. It also shows that the 50 of the first trial isn't carried
  // over.
  bot->StartTrial(2, "auto_play_bot_rules.json");
  bot->CompleteOneGameIteration(Game(5, true));
  bot->CompleteOneGameIteration(Game(5, true));
  bot->CompleteTrial();
  EXPECT_FLOAT_EQ(trial->averageGoalProgressPercent, 0) << "every game won";
}

// A trial that can't have its rules starts nothing: the sound stays on and the last trial's counts
// stay as they were, for the bot and for its training intervals.
TEST_F(AutoPlayBotTest, ATrialWithoutItsRulesStartsNothing) {
  bot->StartTrial(2, "auto_play_bot_rules.json");
  bot->CompleteOneGameIteration(Game(7, true));
  bot->CompleteTrial();
  bot->SetRuleLoader(nullptr);
  EXPECT_THROW(bot->StartTrial(5, "auto_play_bot_rules.json"), NullReferenceError);
  EXPECT_FALSE(Muted()) << "the sound stays on";
  // These are the first trial's numbers: two games planned, one played, one won. Had the refused
  // call got as far as storing its own length, the total would read 5.
  EXPECT_EQ(bot->TotalNumberOfGameIterations, 2);
  EXPECT_EQ(bot->CurrentGameIteration, 1);
  EXPECT_EQ(bot->TotalNumberWins, 1);

  // This bot is never given a loader, so it has to fail in the same way before it mutes anything.
  TrainableAutoPlayBot trainable(10, New<FixtureTrainer>());
  EXPECT_THROW(trainable.StartTrial(5, "auto_play_bot_rules.json"), NullReferenceError);
  EXPECT_FALSE(Muted());
}

TEST_F(AutoPlayBotTest, AnimationsAndSpeedThroughAreOffUnlessTheBotPlays) {
  // The setters keep the wish even while the bot is off, and the getters report it only once auto
  // play is enabled. That is why both turn true below without being set again.
  bot->SetDisableAnimations(true);
  bot->SetSpeedThroughEnabled(true);
  EXPECT_FALSE(bot->DisableAnimations());
  EXPECT_FALSE(bot->SpeedThroughEnabled());
  bot->SetAutoPlayEnabled(true);
  EXPECT_TRUE(bot->DisableAnimations());
  EXPECT_TRUE(bot->SpeedThroughEnabled());

  // Until a bot is set, the locator hands out its default one. That bot accepts a StartTrial
  // without a loader and stays disabled, so callers needn't test for a missing bot.
  const auto fallback = AutoPlayBotServiceLocator::GetAutoPlayBot();
  EXPECT_EQ(fallback, AutoPlayBotServiceLocator::GetDefaultAutoPlayBot());
  EXPECT_FALSE(fallback->ShouldContinueTrial());
  fallback->StartTrial(3, "x");
  EXPECT_FALSE(fallback->AutoPlayEnabled());
  AutoPlayBotServiceLocator::SetAutoPlayBot(bot);
  EXPECT_EQ(AutoPlayBotServiceLocator::GetAutoPlayBot(), bot);
}

TEST_F(AutoPlayBotTest, TheTrainerHearsEachIntervalAndTheSoundComesBackAfterTraining) {
  const auto trainer = New<FixtureTrainer>();
  // Intervals are ten games long and the trial has twenty, so the loop below plays exactly the
  // first of two intervals.
  TrainableAutoPlayBot trainable(10, trainer);
  trainable.SetRuleLoader(loader);
  trainable.StartTrial(20, "auto_play_bot_rules.json");
  EXPECT_TRUE(Muted());
  std::vector<int> seeds;
  for (int game = 0; game < 10; ++game) {
    // The seed is read before the game is completed, because completing it moves on to the next
    // seed.
    seeds.push_back(trainable.LevelSeedForCurrentGame());
    trainable.CompleteOneGameIteration(Game(17, game < 3));
  }
  EXPECT_EQ(seeds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(trainer->feedback.size(), 1u);
  // Three wins in ten games give 0.3, and every game took 17 moves.
  EXPECT_FLOAT_EQ(trainer->feedback[0].first, 0.3f);
  EXPECT_FLOAT_EQ(trainer->feedback[0].second, 17);
  EXPECT_EQ(trainable.LevelSeedForCurrentGame(), 0) << "every interval plays the same seeds";
  EXPECT_TRUE(trainable.ShouldContinueTrial());

  // Ending the trial halfway still saves the rules, and does so once.
  trainable.CompleteTrial();
  EXPECT_EQ(trainer->saved, 1);
  EXPECT_FALSE(Muted()) << "training leaves the sound as it found it";
}

// A positive answer means the better result. Moves matter only between equal win rates: 0.6 with
// 40 moves still beats 0.5 with 20.
TEST_F(AutoPlayBotTest, IntervalResultsRankByWinRateThenByFewerMoves) {
  const AutoPlayBotWinRateResults fewer(0.5f, 20);
  const AutoPlayBotWinRateResults more(0.5f, 25);
  const AutoPlayBotWinRateResults better(0.6f, 40);
  EXPECT_GT(fewer.CompareTo(&more), 0);
  EXPECT_LT(more.CompareTo(&fewer), 0);
  EXPECT_GT(better.CompareTo(&fewer), 0);
  EXPECT_EQ(fewer.CompareTo(&fewer), 0);
  EXPECT_THROW(fewer.CompareTo(nullptr), ArgumentError);
  const AutoPlayBotPuzzleGameResults game;
  EXPECT_THROW(fewer.CompareTo(&game), ArgumentError);
}

TEST_F(AutoPlayBotTest, RulesLoadFromTheTextResourceInItsOrderAndKeepTheirWeights) {
  loader->SetRulesFileName("no_such_rules.json");
  ASSERT_TRUE(loader->RulesContainer()) << "a missing file falls back to the default rules";
  EXPECT_FALSE(loader->RulesDictionary.empty());
  EXPECT_EQ(loader->Rules().size(), 0u) << "the game's rules are not this container's";

  // S lists B before A, the reverse of PublicFields, so the names checked below can only have
  // their order from the text.
  const std::string text = R"({"R": {"A": 1.5, "B": 2}, "S": {"B": 4, "A": 3}})";
  auto rules = New<FixtureRules>();
  PublicFieldsJson::FromJsonOverwrite(text, *rules);
  ASSERT_TRUE(rules->R);
  EXPECT_FLOAT_EQ(rules->R->B, 2);
  const auto names = PublicFieldsJson::MemberNames(text);
  EXPECT_EQ(names.Keys(), (std::vector<std::string>{"R", "S"}));
  EXPECT_EQ(names.GetOr("S"), (std::vector<std::string>{"B", "A"}));
  EXPECT_THROW(PublicFieldsJson::MemberNames(R"({"R": 3})"), InvalidCastError);
  EXPECT_THROW(PublicFieldsJson::FromJsonOverwrite("[1]", *rules), FormatError);

  // From here the loader works on this very object, not on a copy: the 7 set through it shows up
  // in rules->R->A.
  loader->SetRulesContainer(rules);
  EXPECT_FLOAT_EQ(loader->GetValueForRuleAndWeight("S", "A"), 3);
  loader->SetWeight("R", "A", 7);
  EXPECT_FLOAT_EQ(rules->R->A, 7);
  // A field that exists but isn't a number and a field that doesn't exist fail with different
  // errors.
  EXPECT_THROW(loader->GetValueForRuleAndWeight("R", "Label"), InvalidCastError);
  EXPECT_THROW(loader->GetValueForRuleAndWeight("R", "C"), KeyNotFoundError);

  // Written out and read back, the text must hold both the weight changed through the loader and
  // those that came from the first text.
  const std::string saved = PublicFieldsJson::ToJson(*rules, true);
  auto reread = New<FixtureRules>();
  PublicFieldsJson::FromJsonOverwrite(saved, *reread);
  EXPECT_FLOAT_EQ(reread->R->A, 7);
  EXPECT_FLOAT_EQ(reread->S->B, 4);
}

// A rules text may hold any number JSON can write: one past what its field holds stays at the end
// of the field's range, where a plain conversion would be undefined or wrap round.
TEST_F(AutoPlayBotTest, RuleNumbersBeyondTheirFieldsStayAtTheEndsOfTheirRange) {
  // Fractions are cut towards zero. 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits, and
  // 18446744073709551615 is the largest unsigned 64-bit number, which would turn into -1. The
  // table covers numbers written as fractions, with exponents and as signed and unsigned integers.
  const struct {
    std::string_view depth;
    int expected;
  } depths[] = {{"12", 12},
                {"7.9", 7},
                {"-7.9", -7},
                {"1e20", INT_MAX},
                {"-1e20", INT_MIN},
                {"4294967297", INT_MAX},
                {"-9223372036854775808", INT_MIN},
                {"18446744073709551615", INT_MAX}};
  for (const auto& [depth, expected] : depths) {
    // Each case gets new rules, so a Depth left by the case before can't pass for this one's.
    auto rules = New<FixtureRules>();
    PublicFieldsJson::FromJsonOverwrite(R"({"R": {"Depth": )" + std::string(depth) + "}}", *rules);
    EXPECT_EQ(rules->R->Depth, expected) << depth;
  }

  auto rules = New<FixtureRules>();
  // 1e300 fits a double but not a float. The expected value is the largest finite float, not
  // infinity, so that scores summed from it start from a finite number.
  PublicFieldsJson::FromJsonOverwrite(R"({"R": {"A": 1e300, "B": -1e300}})", *rules);
  EXPECT_EQ(rules->R->A, std::numeric_limits<float>::max());
  EXPECT_EQ(rules->R->B, -std::numeric_limits<float>::max());
}

}  // namespace
}  // namespace Tarnix::AutoPlay
