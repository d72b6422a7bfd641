#include "tools/content_builder/art/atlas.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>

#include "engine/content/pack.h"
#include "engine/graphics/halving.h"
#include "tools/content_builder/art/raster.h"
#include "tools/content_builder/common/digest.h"
#include "tools/content_builder/common/process.h"

namespace Tarnix::Builder {
namespace {

constexpr int kPageSize = 2048;
/// Texels around each sprite, and the grid that they sit on: enough for two smaller mip levels.
constexpr int kMargin = 4;

/// A picture on a page, which all the sprites that look the same share.
struct Cell {
  std::vector<const SpriteRecipe*> sprites;
  std::string digest;
  int x = 0;  // from the top left
  int y = 0;
  std::optional<Raster> pixels;
};

struct Page {
  std::string key;
  int margin = 0;
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;
  std::string payload;
};

int Padded(int size) {
  return (size + 3 * kMargin - 1) / kMargin * kMargin;
}

std::vector<Cell> CellsFor(const std::vector<const SpriteRecipe*>& sprites) {
  std::map<std::string, Cell> byDigest;
  for (const SpriteRecipe* sprite : sprites) {
    const std::string digest = HexDigest(sprite->Fingerprint());
    byDigest[digest].digest = digest;
    byDigest[digest].sprites.push_back(sprite);
  }
  std::vector<Cell> cells;
  for (auto& [digest, cell] : byDigest) cells.push_back(std::move(cell));
  std::ranges::sort(cells, {}, [](const Cell& cell) {
    return std::tuple(-cell.sprites[0]->height, cell.sprites[0]->name, cell.digest);
  });
  return cells;
}

/// Fills shelves from left to right, tallest sprites first.
void LayOutShared(const std::string& name, std::vector<Cell> cells, std::vector<Page>& pages) {
  int count = 0;
  int x = 0;
  int shelf = 0;
  for (Cell& cell : cells) {
    const int width = Padded(cell.sprites[0]->width);
    const int height = Padded(cell.sprites[0]->height);
    if (x + width > kPageSize) {
      x = 0;
      shelf = pages.back().height;
    }
    if (count == 0 || shelf + height > kPageSize) {
      pages.push_back({.key = fmt::format("{}-{}.page", name, count++), .margin = kMargin});
      x = shelf = 0;
    }
    Page& page = pages.back();
    cell.x = x + kMargin;
    cell.y = shelf + kMargin;
    x += width;
    page.width = std::max(page.width, x);
    page.height = std::max(page.height, shelf + height);
    page.cells.push_back(std::move(cell));
  }
}

std::vector<Page> LayOut(const std::vector<SpriteRecipe>& sprites) {
  std::vector<Page> pages;
  std::map<std::string, std::vector<const SpriteRecipe*>> groups;
  for (const SpriteRecipe& sprite : sprites) {
    const SourceFile& source = *sprite.source;
    if (sprite.sharesAtlas) {
      const std::string& own = sprite.page.empty() ? source.feature : sprite.page;
      groups[source.bundle.empty() ? own : "bundle-" + source.bundle].push_back(&sprite);
    } else {
      pages.push_back({sprite.name + ".page", 0, sprite.width, sprite.height, CellsFor({&sprite})});
    }
  }
  for (const auto& [name, group] : groups) LayOutShared(name, CellsFor(group), pages);
  return pages;
}

std::string FingerprintOf(const Page& page) {
  std::string print = fmt::format("page in pieces of {} rows {} {} {}", kBakedPageRows, page.width,
                                  page.height, page.margin);
  for (const Cell& cell : page.cells)
    print += fmt::format(" {} {} {}", cell.digest, cell.x, cell.y);
  return print;
}

void Render(Cell& cell, const BakeCache& cache, Problems& problems) {
  const SpriteRecipe& sprite = *cell.sprites[0];
  problems.Attempt(sprite.where, [&] {
    Raster pixels = Raster::FromPng(cache.Get(
        sprite.Fingerprint(), [&] { return sprite.svg.Render(sprite.width, sprite.height); }));
    if (pixels.width != sprite.width || pixels.height != sprite.height) {
      throw Problem(sprite.where, "the drawing came out in another size than was asked for");
    }
    cell.pixels = std::move(pixels);
  });
}

Raster Magenta(int width, int height) {
  Raster raster(width, height);
  for (size_t i = 0; i < raster.pixels.size(); ++i) raster.pixels[i] = i % 4 == 1 ? '\0' : '\xFF';
  return raster;
}

/// Mipmapped pages go to the device at half their size while the screen is no larger than the
/// design, unless every sprite on them is baked at the size it is shown at.
bool IsDense(const Page& page) {
  return page.margin > 0 || page.cells[0].sprites[0]->density > 1;
}

bool AtShownSize(const Page& page) {
  return page.margin > 0 && std::ranges::all_of(page.cells, [](const Cell& cell) {
           return std::ranges::all_of(cell.sprites,
                                      [](const auto* sprite) { return sprite->density <= 1; });
         });
}

std::string_view BytesOf(std::span<Color32> texels) {
  return {reinterpret_cast<const char*>(texels.data()), texels.size_bytes()};
}

/// The page halved and the mipmap below that, each premultiplied, as the device gets them on a
/// small screen: the game only uploads them. Made from the straight texels, as the game would.
std::string HalvedForTheDevice(std::string_view rows, int width, int height) {
  RowHalver halver(width, height);
  halver.AddRows({reinterpret_cast<const Color32*>(rows.data()), rows.size() / sizeof(Color32)});
  const int halfWidth = halver.HalfWidth();
  const int halfHeight = halver.HalfHeight();
  std::vector<Color32> half = std::move(halver).Take();
  std::vector<Color32> below;
  if (std::max(halfWidth, halfHeight) > 1) {
    RowHalver mipmap(halfWidth, halfHeight, RowHalver::Sides::RoundDown);
    mipmap.AddRows(half);
    below = std::move(mipmap).Take();
  }
  std::string baked;
  for (std::vector<Color32>* level : {&half, &below}) {
    if (level->empty()) continue;
    Premultiply({reinterpret_cast<uint8_t*>(level->data()), level->size() * sizeof(Color32)});
    baked += Compress(BytesOf(*level));
  }
  return baked;
}

void Compose(Page& page, const BakeCache& cache) {
  Raster raster(page.width, page.height);
  bool whole = true;
  for (Cell& cell : page.cells) {
    if (!cell.pixels) {
      whole = false;
      cell.pixels = Magenta(cell.sprites[0]->width, cell.sprites[0]->height);
    }
    raster.Paste(*cell.pixels, cell.x, cell.y, page.margin);
    cell.pixels.reset();
  }
  const std::string rows = raster.RowsFromBottom();
  page.payload = CompressInPieces(rows, kBakedPageRows * page.width * sizeof(Color32));
  if (IsDense(page) && !AtShownSize(page)) {
    page.payload += HalvedForTheDevice(rows, page.width, page.height);
  }
  // A page with a hole isn't kept, so that the next build reports the hole again.
  if (whole) cache.Store(FingerprintOf(page), page.payload);
}

Node Describe(const SpriteRecipe& sprite, const Cell& cell, const Page& page) {
  const double bottom = page.height - cell.y - sprite.height;
  const double density = sprite.density;
  const Edges& border = sprite.border;
  Node description = Node::Map(sprite.where);
  description.Set("page", Node::Scalar(page.key));
  description.Set("area",
                  Node::Numbers({1.0 * cell.x, bottom, 1.0 * sprite.width, 1.0 * sprite.height}));
  description.Set("pivot", Node::Numbers({sprite.pivot[0], sprite.pivot[1]}));
  description.Set("border", Node::Numbers({border.left * density, border.bottom * density,
                                           border.right * density, border.top * density}));
  description.Set("pixelsPerUnit", Node::Number(sprite.pixelsPerUnit * density));
  return description;
}

void AddAssets(Page& page, AssetSet& assets) {
  const SpriteRecipe& first = *page.cells[0].sprites[0];
  for (const Cell& cell : page.cells) {
    for (const SpriteRecipe* sprite : cell.sprites) {
      assets.Add({sprite->name + ".png", first.source->bundle, Describe(*sprite, cell, page)});
    }
  }
  Node description = Node::Map(first.where);
  description.Set("width", Node::Number(page.width));
  description.Set("height", Node::Number(page.height));
  description.Set("mipmaps", Node::Scalar(IsDense(page) ? "true" : "false"));
  // A shared page whose every sprite is baked at the size it is shown at has nothing to spare for
  // a small screen: the device takes it as it is, rather than halved as the denser pages are.
  if (AtShownSize(page)) description.Set("shownSize", Node::Scalar("true"));
  // Where the page's pieces after the first begin, and then its halved copy and that copy's
  // mipmap.
  const std::vector<size_t> starts = PieceStarts(page.payload);
  const size_t pieces = (page.height + kBakedPageRows - 1) / kBakedPageRows;
  const auto list = [&](size_t from, size_t to) {
    Node offsets = Node::List(first.where);
    for (size_t piece = from; piece < to; ++piece) {
      offsets.items.push_back(Node::Scalar(fmt::format("{}", starts[piece]), first.where));
    }
    return offsets;
  };
  if (pieces > 1) description.Set("pieces", list(1, pieces));
  if (starts.size() > pieces) description.Set("halved", list(pieces, starts.size()));
  description.Set("wrap", Node::Scalar(first.wraps ? "true" : "false"));
  assets.Add({page.key, first.source->bundle, std::move(description), std::move(page.payload)});
}

}  // namespace

void BakeAtlases(const std::vector<SpriteRecipe>& sprites, const BakeCache& cache, AssetSet& assets,
                 Problems& problems) {
  std::vector<Page> pages = LayOut(sprites);
  std::vector<Page*> stalePages;
  std::vector<Cell*> staleCells;
  for (Page& page : pages) {
    if (auto baked = cache.Find(FingerprintOf(page))) {
      page.payload = std::move(*baked);
      continue;
    }
    stalePages.push_back(&page);
    for (Cell& cell : page.cells) staleCells.push_back(&cell);
  }
  InParallel(staleCells.size(), [&](size_t i) { Render(*staleCells[i], cache, problems); });
  InParallel(stalePages.size(), [&](size_t i) { Compose(*stalePages[i], cache); });
  for (Page& page : pages) AddAssets(page, assets);
}

}  // namespace Tarnix::Builder
