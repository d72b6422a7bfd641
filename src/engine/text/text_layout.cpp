/*
 * Turns a string into placed characters. The text is parsed and measured once into cells, which
 * are then broken into lines as often as needed: once per font size tried while shrinking, and
 * once more at the size chosen. What still doesn't fit may be cut off, and only then are ems
 * multiplied into the text's units and pens set. Lines are index ranges into the cells, so the two
 * must be replaced together. Measuring takes the same path but stops after the line breaks.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <limits>

#include "base/utf8.h"
#include "engine/text/font_asset.h"
#include "engine/text/rich_text.h"

namespace Tarnix {
namespace {

constexpr float kLineHeight = 1.2f;  // ems
constexpr float kSlack = 0.002f;     // ems; keeps a text in a box made to its own measure
// Eight halvings leave 1/256 of the range: between 12 and 28 that is a step of 0.0625.
constexpr int kShrinkSteps = 8;
constexpr int kSpacesPerTab = 4;
constexpr char32_t kEllipsis = U'…';

// Until the very end everything is measured in ems, so trying another font size changes only the
// room that there is.

struct Cell {
  StyledCharacter styled;
  const Glyph* glyph = nullptr;
  float kerning = 0;  // to the cell before
  float advance = 0;
};

struct Line {
  size_t begin = 0;
  size_t end = 0;
  float width = 0;  // without trailing blanks
  float scale = 0;  // of its largest character
};

struct Block {
  std::vector<Line> lines;
  Vector2 size{0};
  bool brokeWord = false;
};

bool IsBlank(char32_t character) {
  return character <= U' ' || character == U'\u3000';
}

// The range runs from kana to the common ideographs, which are written without spaces and may wrap
// after any character. Hangul lies above it and wraps at blanks.
bool AllowsBreakAfter(char32_t character) {
  const bool ideographic = character >= 0x3040 && character <= 0x9FFF;
  return IsBlank(character) || character == U'-' || ideographic;
}

char32_t ApplyCase(char32_t character, FontStyle style) {
  if (HasStyle(style, FontStyle::LowerCase)) return Utf8::LowerCaseOf(character);
  if (HasStyle(style, FontStyle::UpperCase)) return Utf8::UpperCaseOf(character);
  return character;
}

// A tab is as wide as four spaces, without letter spacing, and has no glyph. Other control
// characters, line feeds among them, have neither glyph nor width but keep their cell. The cell
// points at the font's own glyph, which must therefore stay where it is.
Cell MakeCell(const StyledCharacter& styled, FontAsset& font, const TextFormat& format) {
  Cell cell{.styled = styled};
  if (styled.character == U'\t') {
    cell.advance = font.GlyphFor(U' ').advance * kSpacesPerTab * styled.scale;
  } else if (styled.character >= U' ') {
    cell.glyph = &font.GlyphFor(styled.character);
    cell.advance =
        (cell.glyph->advance + font.LetterSpacing() + format.letterSpacing) * styled.scale;
  }
  return cell;
}

std::vector<Cell> MakeCells(std::string_view text, FontAsset& font, const TextFormat& format) {
  std::vector<Cell> cells;
  char32_t previous = 0;
  for (StyledCharacter& styled :
       format.richText ? ParseRichText(text, format.fontSize) : ParsePlainText(text)) {
    // The case changes before the glyph and the kerning are looked up, so both belong to the
    // character that is shown.
    styled.character = ApplyCase(styled.character, format.style);
    cells.push_back(MakeCell(styled, font, format));
    cells.back().kerning = font.Kerning(previous, styled.character) * styled.scale;
    previous = styled.character;
  }
  return cells;
}

// The pen counts blanks, but the width is only taken over at a character that isn't one: "ab "
// with advances of 0.5 moves the pen to 1.5 and is 1 wide. The first cell's kerning is left out,
// as nothing stands before it on the line. An empty range gets scale 1 and so keeps a normal
// height.
Line MakeLine(const std::vector<Cell>& cells, size_t begin, size_t end) {
  Line line{.begin = begin, .end = end, .scale = begin == end ? 1.0f : 0.0f};
  float pen = 0;
  for (size_t i = begin; i < end; ++i) {
    pen += (i > begin ? cells[i].kerning : 0) + cells[i].advance;
    if (!IsBlank(cells[i].styled.character)) line.width = pen;
    line.scale = std::max(line.scale, cells[i].styled.scale);
  }
  return line;
}

/// Where the line that starts at `begin` ends. It always takes at least one cell.
size_t FindLineEnd(const std::vector<Cell>& cells, size_t begin, float width, bool& brokeWord) {
  float pen = 0;
  size_t lastBreak = begin;
  for (size_t i = begin; i < cells.size(); ++i) {
    const char32_t character = cells[i].styled.character;
    // The line feed belongs to the line that it ends, so one at the very end of a text adds no
    // empty line.
    if (character == U'\n') return i + 1;
    pen += (i > begin ? cells[i].kerning : 0) + cells[i].advance;
    // Blanks may hang over the edge without causing a wrap. The check on `i` lets the first cell
    // through however narrow the width is; without it `BreakLines` would loop forever.
    if (pen > width + kSlack && i > begin && !IsBlank(character)) {
      // With advances of 0.5 and a width of 2, "aa bb" is too wide at its last letter, and the
      // line ends after the blank, at 3.
      if (lastBreak > begin) return lastBreak;
      brokeWord = true;
      return i;
    }
    if (AllowsBreakAfter(character)) lastBreak = i + 1;
  }
  return cells.size();
}

Vector2 SizeOf(const std::vector<Line>& lines, const TextFormat& format) {
  Vector2 size{0};
  for (const Line& line : lines) {
    size.x = std::max(size.x, line.width);
    size.y += line.scale * kLineHeight * (&line == &lines.back() ? 1 : format.lineSpacing);
  }
  return size;
}

/// The end of a line's visible part, without its trailing blanks.
size_t VisibleEnd(const std::vector<Cell>& cells, const Line& line) {
  size_t end = line.end;
  while (end > line.begin && IsBlank(cells[end - 1].styled.character)) --end;
  return end;
}

/// A last line of a single word, below a line that wrapped rather than ended, takes the last word
/// of that line too, where it has the room: the text keeps its number of lines, and no word hangs
/// alone at its end.
void KeepTheLastWordCompany(const std::vector<Cell>& cells, std::vector<Line>& lines, float width) {
  if (lines.size() < 2) return;
  Line& last = lines.back();
  Line& above = lines[lines.size() - 2];
  if (cells[above.end - 1].styled.character == U'\n') return;
  const size_t lastEnd = VisibleEnd(cells, last);
  // A place to break before the last visible character means that there is more than one word
  // already.
  for (size_t i = last.begin; i + 1 < lastEnd; ++i) {
    if (AllowsBreakAfter(cells[i].styled.character)) return;
  }
  const size_t aboveEnd = VisibleEnd(cells, above);
  size_t split = 0;
  // Looks backwards for the start of the last word: in "one two three " the blank at 7 gives a
  // split at 8. The bound leaves the line above at least one cell, so a split found is never 0,
  // and 0 can stand for none.
  for (size_t i = aboveEnd; i > above.begin + 1; --i) {
    if (AllowsBreakAfter(cells[i - 2].styled.character)) {
      split = i - 1;
      break;
    }
  }
  if (split == 0) return;
  const Line joined = MakeLine(cells, split, last.end);
  if (joined.width > width + kSlack) return;
  above = MakeLine(cells, above.begin, split);
  last = joined;
}

Block BreakLines(const std::vector<Cell>& cells, const TextFormat& format, float width) {
  // Without wrapping only line feeds end a line.
  if (!format.wordWrapping) width = std::numeric_limits<float>::infinity();
  Block block;
  for (size_t begin = 0; begin < cells.size(); begin = block.lines.back().end) {
    block.lines.push_back(
        MakeLine(cells, begin, FindLineEnd(cells, begin, width, block.brokeWord)));
  }
  if (format.wordWrapping && format.noLoneLastWord && !block.brokeWord) {
    KeepTheLastWordCompany(cells, block.lines, width);
  }
  block.size = SizeOf(block.lines, format);
  return block;
}

// A broken word counts as not fitting even if the size is right, so a text that may shrink does so
// until its words stay whole.
bool Fits(const Block& block, Vector2 room) {
  return !block.brokeWord && block.size.x <= room.x + kSlack && block.size.y <= room.y + kSlack;
}

float ChooseFontSize(const std::vector<Cell>& cells, const TextFormat& format, Vector2 box) {
  const auto fitsAt = [&](float size) {
    return Fits(BreakLines(cells, format, box.x / size), box / size);
  };
  float small = format.minFontSize;
  float large = format.fontSize;
  // The minimum itself is not tried: if nothing larger fits, it is returned although the text may
  // still be too big.
  if (small <= 0 || small >= large || fitsAt(large)) return large;
  for (int step = 0; step < kShrinkSteps; ++step) {
    // `large` is a size that didn't fit, `small` one that did or the minimum. From 12 and 28 the
    // first try is 20; if that fits, the next is 24.
    const float middle = (small + large) / 2;
    (fitsAt(middle) ? small : large) = middle;
  }
  return small;
}

/// Drops the lines that are too low, except the first, and the characters that are too far right.
void Truncate(Block& block, std::vector<Cell>& cells, FontAsset& font, const TextFormat& format,
              Vector2 room) {
  std::vector<Line>& lines = block.lines;
  while (lines.size() > 1 && SizeOf(lines, format).y > room.y + kSlack) lines.pop_back();

  std::vector<Cell> kept;
  for (Line& line : lines) {
    // A line is cut if it is too wide, or if it is the last one left and text follows it.
    const bool isCut = line.width > room.x + kSlack ||  //
                       (&line == &lines.back() && line.end < cells.size());
    std::optional<Cell> mark;
    if (isCut && format.overflow == TextOverflow::Ellipsis) {
      // The ellipsis takes the scale and colour of the line's last cell before cutting.
      StyledCharacter styled = cells[line.end - 1].styled;
      styled.character = kEllipsis;
      mark = MakeCell(styled, font, format);
    }
    const float width = room.x + kSlack - (mark ? mark->advance : 0);
    // Makes room for the mark and drops blanks, so that it follows a visible character directly.
    // In a room of 5 ems with a mark of 1, eight characters of 0.5 remain.
    while (isCut && line.end > line.begin &&
           (line.width > width || IsBlank(cells[line.end - 1].styled.character))) {
      line = MakeLine(cells, line.begin, line.end - 1);
    }

    const size_t begin = kept.size();
    kept.insert(kept.end(), cells.begin() + line.begin, cells.begin() + line.end);
    if (mark) kept.push_back(*mark);
    // The line must now point into `kept`. The old cells are replaced only after the loop, because
    // the lines still to come index them.
    line = MakeLine(kept, begin, kept.size());
  }
  cells = std::move(kept);
  block.size = SizeOf(lines, format);
}

}  // namespace

Vector2 SpareShares(TextAlignment alignment) {
  // Relies on the enum listing three rows of three: `Right` is 5, which gives (1, 0.5), and
  // `BottomLeft` is 6, which gives (0, 1).
  const int index = static_cast<int>(alignment);
  return Vector2(index % 3, index / 3) / 2.0f;
}

TextLayout TextLayout::Arrange(std::string_view text, FontAsset& font, const TextFormat& format,
                               const Rect& box) {
  // Also keeps the divisions by the font size below from dividing by zero.
  if (format.fontSize <= 0) return {};
  std::vector<Cell> cells = MakeCells(text, font, format);
  const Vector2 boxSize(box.width, box.height);
  const float em = ChooseFontSize(cells, format, boxSize);
  Block block = BreakLines(cells, format, box.width / em);

  TextLayout layout{.fontSize = em, .fits = Fits(block, boxSize / em)};
  if (!layout.fits && format.overflow != TextOverflow::Overflow) {
    Truncate(block, cells, font, format, boxSize / em);
  }
  layout.size = block.size * em;
  layout.lineCount = static_cast<int>(block.lines.size());
  layout.characters.reserve(cells.size());

  const Vector2 shares = SpareShares(format.alignment);
  // Centres the capitals in the line: with a cap height of 0.7 the baseline is 0.95 ems below the
  // top, leaving 0.25 above and below them.
  const float topToBaseline = (kLineHeight + font.Metrics().capHeight) / 2;
  // Y points up. A text taller than its box makes the spare room negative and sticks out by the
  // same shares.
  float top = box.y + box.height - (box.height - layout.size.y) * shares.y;
  for (const Line& line : block.lines) {
    Vector2 pen(box.x + (box.width - line.width * em) * shares.x,
                top - topToBaseline * line.scale * em);
    for (size_t i = line.begin; i < line.end; ++i) {
      const Cell& cell = cells[i];
      // Has to skip the same kerning as `MakeLine`, or the line would not be as wide as the width
      // it was aligned by.
      if (i > line.begin) pen.x += cell.kerning * em;
      layout.characters.push_back({.character = cell.styled.character,
                                   .glyph = cell.glyph,
                                   .origin = pen,
                                   .size = cell.styled.scale * em,
                                   .advance = cell.advance * em,
                                   .color = cell.styled.color});
      pen.x += cell.advance * em;
    }
    top -= kLineHeight * format.lineSpacing * line.scale * em;
  }
  return layout;
}

Vector2 TextLayout::Measure(std::string_view text, FontAsset& font, const TextFormat& format,
                            float width) {
  if (format.fontSize <= 0) return Vector2(0);
  const std::vector<Cell> cells = MakeCells(text, font, format);
  // Shrinking and cutting are left out, so this is the size that the whole text would like to
  // have.
  return BreakLines(cells, format, width / format.fontSize).size * format.fontSize;
}

}  // namespace Tarnix
