/*
 * Turns the command line into checked launch options. CLI11 fills the fields and refuses malformed
 * arguments; the size, the ranges and the server's address are checked afterwards. Bad input ends
 * in an `ArgumentError`, while a request for help prints the text and returns nothing. `Current`
 * gives access to the one set shared by the process, which `Parse` does not touch.
 */
#include "app/launch_options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>

#include "base/errors.h"
#include "base/static.h"

namespace Tarnix {
namespace {

constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 8192;

Static<LaunchOptions> current;

// The number must take up the whole text: "720p" stops at the "p" and is refused, as is an empty
// text. "63" is read but lies below the smallest side.
std::optional<int> ParseSide(std::string_view text) {
  int side = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (side < kSmallestSide || side > kLargestSide) return std::nullopt;
  return side;
}

// Splits at the first lower-case "x". "1280x720" gives 1280 and 720, while "1280x720x2" leaves
// "720x2" as the height, which `ParseSide` refuses.
Vector2Int ParseSize(std::string_view text) {
  if (const size_t cross = text.find('x'); cross != std::string_view::npos) {
    const std::optional<int> width = ParseSide(text.substr(0, cross));
    const std::optional<int> height = ParseSide(text.substr(cross + 1));
    if (width && height) return {*width, *height};
  }
  throw ArgumentError("--size takes a width and a height from 64 to 8192, as in 1280x720.");
}

}  // namespace

std::optional<LaunchOptions> LaunchOptions::Parse(int argumentCount, const char* const* arguments) {
  LaunchOptions options;
  std::string size = "1280x720";

  CLI::App command("Glimmerhall: an evening of bingo.", "glimmerhall");
  command.add_option("--size", size, "Size of the window (1280x720)")->type_name("WxH");
  command.add_option("--data-dir", options.dataDirectory, "Where settings and caches are kept")
      ->type_name("DIR");
  command.add_option("--server", options.serverUrl, "Address of the server")->type_name("URL");
  command.add_option("--scene", options.scene, "Scene to start with (boot)")->type_name("NAME");
  command.add_flag("--headless", options.headless, "Draw off screen; needs no display");
  command
      .add_option("--frames", options.frames, "Quit after N frames; fail if an error was logged")
      ->type_name("N");
  command.add_option("--screenshot", options.screenshot, "Save the last frame as a PNG")
      ->type_name("FILE");
  command.add_option("--monkey", options.monkey, "Play at random, from this seed")
      ->type_name("SEED");
  command
      .add_option("--monkey-purpose", options.monkeyPurpose,
                  "Of 100 taps, how many the monkey aims at a way on (50)")
      ->type_name("N");
  command.add_flag("--monkey-hurry", options.monkeyHurry,
                   "The monkey answers what opens and heads for play at once");
  command.add_option("--speed", options.speed, "Run game time N times as fast (1)")->type_name("N");

  try {
    command.parse(argumentCount, arguments);
  } catch (const CLI::CallForHelp&) {
    std::cout << command.help();
    return std::nullopt;
  } catch (const CLI::ParseError& error) {
    throw ArgumentError(std::string(error.what()) + " (see --help).");
  }

  // The default size takes the same path as a given one.
  options.size = ParseSize(size);
  if (options.frames && *options.frames < 1) throw ArgumentError("--frames takes 1 or more.");
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too.
  if (!(options.speed >= 0.1f && options.speed <= 16)) {
    throw ArgumentError("--speed takes a number from 0.1 to 16.");
  }
  // An empty address means that none was given and passes. The prefixes are compared with case.
  if (!options.serverUrl.empty() && !options.serverUrl.starts_with("http://") &&
      !options.serverUrl.starts_with("https://")) {
    throw ArgumentError("--server takes an address that starts with http:// or https://.");
  }
  return options;
}

LaunchOptions& LaunchOptions::Current() {
  return *current;
}

}  // namespace Tarnix
