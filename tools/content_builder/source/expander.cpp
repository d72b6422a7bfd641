/*
 * Turns scenes, prefabs and other documents into plain trees. For an object it gathers an ordered
 * list of contributions and lays them over each other, so that later ones win: bases go before
 * what extends them, and styles before what names them. Then parameters are bound, the remaining
 * keys are merged, and children are drafted from the whole list and expanded the same way.
 * Contributions hold plain pointers, so the sources must outlive the expander, which itself owns
 * the scopes and path steps made on the way.
 */
#include "tools/content_builder/source/expander.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "tools/content_builder/source/placement.h"

namespace Tarnix::Builder {
namespace {

/// Keys that say how an object is put together, and are used up in doing so.
const std::set<std::string> kStructureKeys = {"extends", "style", "params",  "children",
                                              "repeat",  "step",  "columns", "before"};
const std::set<std::string> kObjectKeys = {
    "name",     "active",     "layer",  "tag",  "rect",  "pos",    "scale",  "position",
    "rotation", "components", "anchor", "size", "width", "height", "margin", "pivot"};
constexpr std::array kRectangleKeys = {"anchor", "width", "height", "margin", "pivot"};

/// Adds one authored key to an object, in the one spelling that later overrides will meet.
void MergeKey(const Node& entry, Node& merged) {
  Node over = Node::Map(merged.where);
  if (std::isupper(static_cast<uint8_t>(entry.key[0]))) {
    over.Set("components", Node::Map(entry.where)).Set(entry.key, entry);
  } else if (entry.key == "size") {
    // Split in two so that a later `width` can replace half of it: a size of 40 by 20, then
    // `width: 60`, gives 60 by 20.
    const auto [width, height] = ReadPair(entry);
    over.Set("width", Node::Number(width, entry.where));
    over.Set("height", Node::Number(height, entry.where));
  } else if (kObjectKeys.contains(entry.key)) {
    over.Set(entry.key == "pos" ? "position" : entry.key, entry);
  } else {
    throw Problem(entry.where,
                  fmt::format("'{}' is neither a key of an object nor a parameter of what it "
                              "extends (a component starts with a capital)",
                              entry.key));
  }
  merged.Merge(over);
}

/// The components by class, without the "#2" that keeps two of a class apart.
Node ComponentsOf(const Node& authored) {
  Node components = Node::Map(authored.where);
  for (const Node& entry : authored.AsMap()) {
    // Appended rather than Set, which would let `Image#2` replace `Image` once both are called
    // `Image`. A component without fields becomes an empty map.
    Node& component =
        components.items.emplace_back(entry.IsNull() ? Node::Map(entry.where) : entry);
    component.key = entry.key.substr(0, entry.key.find('#'));
  }
  return components;
}

// Without `columns` each copy moves on by the whole step; with them the copies fill rows: step
// (10, 20), 3 columns and index 5 give (10 * 2, 20 * 1) = (20, 20). Both keys are read in the
// given scope, so they may use the copy's variables.
std::array<double, 2> OffsetOfCopy(const Node& entry, const Scope& scope, int index) {
  Node grid = Node::Map(entry.where);
  for (const char* key : {"step", "columns"}) {
    const Node* value = entry.Find(key);
    if (auto applied = value ? scope.Apply(*value) : std::nullopt) grid.Set(key, *applied);
  }
  if (!grid.Find("step")) return {};
  const auto [x, y] = ReadPair(grid.Require("step"));
  const int columns = static_cast<int>(grid.NumberOr("columns", 0));
  if (columns <= 0) return {x * index, y * index};
  return {x * (index % columns), y * (index / columns)};
}

/// The names that a key such as `extends` gives, which may be none, one or a list.
std::vector<Node> NamesUnder(const Node& node, std::string_view key, const Scope& scope) {
  const Node* value = node.Find(key);
  const std::optional<Node> applied = value ? scope.Apply(*value) : std::nullopt;
  std::vector<Node> names;
  if (!applied) return names;
  // Copied, because AsList points into `applied`, which ends with this call.
  for (const Node* name : applied->AsList()) names.push_back(*name);
  return names;
}

// The lineage comes by value, so each branch has its own: two bases may share a third, but one
// that leads back to itself is refused before the recursion can run endlessly.
std::vector<const Node*> Extended(std::vector<const Node*> lineage, const Node* next,
                                  const Node& name) {
  if (std::ranges::count(lineage, next) > 0) {
    throw Problem(name.where, fmt::format("'{}' would contain itself", name.text));
  }
  lineage.push_back(next);
  return lineage;
}

}  // namespace

Expander::Expander(const SourceTree& sources, Problems& problems)
    : _sources(sources), _problems(problems) {
  for (const SourceFile* file : sources.OfKind("styles")) {
    problems.Attempt(file->Where(), [&] {
      for (const Node& style : file->yaml.AsMap()) {
        const auto [known, isNew] = _styles.emplace(style.key, &style);
        if (isNew) continue;
        problems.Add(style.where, fmt::format("the style '{}' is already defined at {}", style.key,
                                              known->second->where.ToString()));
      }
    });
  }
}

Node Expander::ExpandObjects(const SourceFile& file) {
  Scope& parameters = NewScope();
  const Draft root{file.name, {{&file.yaml, &parameters, {&file.yaml}}}};
  if (file.kind == "prefab") return ExpandObject(root, parameters, {});

  const auto contributions = WithBases(root.contributions, parameters, file.kind);
  BindParameters(contributions, parameters);
  // A scene is no object, so any key left after structure keys and parameters is reported.
  // Parameters must be bound by now, or their values would be reported too.
  for (const Node& entry : MergeOwnKeys(contributions, parameters).items) {
    _problems.Add(entry.where, "a scene has only children");
  }
  Node scene = Node::Map(file.Where());
  Node& roots = scene.Set("children", Node::List(file.Where()));
  for (const Draft& child : DraftChildren(contributions)) {
    roots.items.push_back(ExpandObject(child, NewScope(), {}));
  }
  return scene;
}

Node Expander::ExpandDocument(const SourceFile& file) {
  Scope& parameters = NewScope();
  const auto contributions =
      WithBases({{&file.yaml, &parameters, {&file.yaml}}}, parameters, file.kind);
  BindParameters(contributions, parameters);

  Node document = Node::Map(file.Where());
  for (const Contribution& contribution : contributions) {
    for (const Node& entry : contribution.node->items) {
      if (entry.key == "extends" || entry.key == "params" || parameters.Binds(entry.key)) continue;
      _problems.Attempt(entry.where, [&] {
        // Bases come first, so the file's own keys are laid over theirs. Going through Merge makes
        // nested maps combine and removals take effect.
        Node over = Node::Map(file.Where());
        over.items = contribution.scope->Spread(entry);
        document.Merge(over);
      });
    }
  }
  return document;
}

Node Expander::ExpandObject(const Draft& draft, Scope& parameters, const Inherited& parent) {
  // A parameter may choose a style, and a style may set parameters.
  auto contributions = WithBases(draft.contributions, parameters, "prefab");
  BindParameters(contributions, parameters);
  contributions = WithStyles(contributions, parameters);
  // Binds everything again in the new order, so that a style overrides the bases before it and
  // yields to the contribution that names it.
  BindParameters(contributions, parameters);

  Node authored = MergeOwnKeys(contributions, parameters);
  // The merge starts without a location, and WithBases may have dropped every contribution, so the
  // place comes from the draft, which has at least one.
  authored.where = draft.contributions.back().node->where;
  Node object = Node::Map(authored.where);
  object.Set("name", Node::Scalar(draft.name, authored.where));
  for (const char* key : {"name", "active", "tag"}) {
    if (const Node* value = authored.Find(key)) object.Set(key, *value);
  }

  Inherited own = parent;
  // Points into `authored`, which has to stay alive and unchanged until the children below are
  // expanded.
  if (const Node* layer = authored.Find("layer")) own.layer = layer;
  if (own.layer) object.Set("layer", *own.layer);
  const Node* components = authored.Find("components");
  _problems.Attempt(authored.where, [&] {
    const auto has = [&](const char* key) { return authored.Find(key) != nullptr; };
    own.isRectangle |= std::ranges::any_of(kRectangleKeys, has);
    own.isRectangle |= components && components->Find("Canvas");
    // An explicit `rect` has the last word over what the parent, the keys or a Canvas suggest, and
    // the children inherit the result.
    own.isRectangle = authored.BoolOr("rect", own.isRectangle);
    WritePlacement(authored, own.isRectangle, draft.offset, object);
  });
  if (components) {
    _problems.Attempt(authored.where, [&] { object.Set("components", ComponentsOf(*components)); });
  }

  Node children = Node::List(authored.where);
  for (const Draft& child : DraftChildren(contributions)) {
    children.items.push_back(ExpandObject(child, NewScope(), own));
  }
  if (!children.items.empty()) object.Set("children", std::move(children));
  return object;
}

// Puts the bases of each contribution right before it, deepest first: if A extends B and C, and B
// extends D, the order is D, B, C, A. Bases are read with `parameters`, the scope of the object
// being put together, while `own` keeps the scope it came with.
std::vector<Expander::Contribution> Expander::WithBases(
    const std::vector<Contribution>& contributions, Scope& parameters, const std::string& kind) {
  std::vector<Contribution> all;
  for (const Contribution& own : contributions) {
    // What isn't a map is reported and dropped here, so later steps can walk `items` unchecked.
    if (!_problems.Attempt(own.node->where, [&] { own.node->AsMap(); })) continue;
    _problems.Attempt(own.node->where, [&] {
      for (const Node& name : NamesUnder(*own.node, "extends", *own.scope)) {
        const SourceFile* base = _sources.Find(name.AsText(), kind);
        if (!base)
          throw Problem(name.where, fmt::format("nothing to extend is called '{}'", name.text));
        const Contribution inherited{&base->yaml, &parameters,
                                     Extended(own.lineage, &base->yaml, name)};
        std::ranges::move(WithBases({inherited}, parameters, kind), std::back_inserter(all));
      }
    });
    all.push_back(own);
  }
  return all;
}

// Runs after WithBases so that styles named by a base are found as well. A style may name further
// styles, which then come before it.
std::vector<Expander::Contribution> Expander::WithStyles(
    const std::vector<Contribution>& contributions, Scope& parameters) {
  std::vector<Contribution> all;
  for (const Contribution& own : contributions) {
    _problems.Attempt(own.node->where, [&] {
      for (const Node& name : NamesUnder(*own.node, "style", *own.scope)) {
        const auto found = _styles.find(name.AsText());
        if (found == _styles.end()) {
          throw Problem(name.where, fmt::format("unknown style '{}'", name.text));
        }
        found->second->AsMap();
        const Contribution style{found->second, &parameters,
                                 Extended(own.lineage, found->second, name)};
        std::ranges::move(WithStyles({style}, parameters), std::back_inserter(all));
      }
    });
    all.push_back(own);
  }
  return all;
}

// Each contribution first declares its `params` with their defaults and then gives values, in list
// order, so the last one wins. If a prefab declares `label` as Play and a scene writes `label:
// Quit`, Play is bound first and Quit after it. Each value goes with the scope of its writer,
// where its variables have their meaning.
void Expander::BindParameters(const std::vector<Contribution>& contributions, Scope& parameters) {
  for (const Contribution& contribution : contributions) {
    if (const Node* declared = contribution.node->Find("params")) {
      for (const Node& entry : declared->items) {
        if (kObjectKeys.contains(entry.key) || kStructureKeys.contains(entry.key)) {
          _problems.Add(entry.where,
                        fmt::format("a parameter can't be called '{}': every object has that key",
                                    entry.key));
          continue;
        }
        parameters.Bind(entry.key, entry, contribution.scope);
      }
    }
    for (const Node& entry : contribution.node->items) {
      if (parameters.Binds(entry.key)) parameters.Bind(entry.key, entry, contribution.scope);
    }
  }
}

// The parameters must be bound before this, or their values would be taken for keys of the object.
// A key that MergeKey refuses costs only itself.
Node Expander::MergeOwnKeys(const std::vector<Contribution>& contributions,
                            const Scope& parameters) {
  Node merged = Node::Map();
  for (const Contribution& contribution : contributions) {
    for (const Node& entry : contribution.node->items) {
      if (kStructureKeys.contains(entry.key) || parameters.Binds(entry.key)) continue;
      _problems.Attempt(entry.where, [&] {
        for (const Node& applied : contribution.scope->Spread(entry)) MergeKey(applied, merged);
      });
    }
  }
  return merged;
}

// Entries of one name from different contributions gather in one draft, so an override adds to a
// prefab's child instead of making a second. An entry can only remove or reach into children that
// earlier entries made.
std::vector<Expander::Draft> Expander::DraftChildren(
    const std::vector<Contribution>& contributions) {
  std::vector<Draft> children;
  for (const Contribution& owner : contributions) {
    const Node* entries = owner.node->Find("children");
    if (!entries || !_problems.Attempt(entries->where, [&] { entries->AsMap(); })) continue;
    for (const Node& entry : entries->items) {
      _problems.Attempt(entry.where, [&] { DraftEntry(entry, owner, children); });
    }
  }
  return children;
}

void Expander::DraftEntry(const Node& entry, const Contribution& owner,
                          std::vector<Draft>& children) {
  if (entry.key.find('/') != std::string::npos) {
    DraftDescendant(entry, owner, children);
    return;
  }
  const Node* repeat = entry.Find("repeat");
  if (!repeat) {
    DraftChild(owner.scope->ApplyToKey(entry), {&entry, owner.scope, owner.lineage}, {}, children);
    return;
  }
  int index = 0;
  for (auto& copy : owner.scope->Repeat(*repeat)) {
    const Scope& scope = *_scopes.emplace_back(std::move(copy));
    std::string name = scope.ApplyToKey(entry);
    // A key without a variable would give all copies the same name, so they are numbered: `Slot`
    // repeated three times becomes Slot0, Slot1 and Slot2.
    if (name == entry.key) name += std::to_string(index);
    DraftChild(name, {&entry, &scope, owner.lineage}, OffsetOfCopy(entry, scope, index), children);
    ++index;
  }
}

void Expander::DraftDescendant(const Node& entry, const Contribution& owner,
                               std::vector<Draft>& children) {
  // "A/B: x" is "A: {children: {B: x}}".
  const size_t slash = entry.key.find('/');
  // A deque doesn't move its elements when it grows at the end, so `&step` stays valid. Only the
  // first slash is cut: of `A/B/C`, `B/C` remains as a key and is cut again when A's children are
  // drafted.
  Node& step = _pathSteps.emplace_back(Node::Map(entry.where));
  step.key = entry.key.substr(0, slash);
  step.Set("children", Node::Map(entry.where)).Set(entry.key.substr(slash + 1), entry);

  const std::string name = owner.scope->ApplyToKey(step);
  const auto child = std::ranges::find(children, name, &Draft::name);
  if (child == children.end()) {
    throw Problem(entry.where, fmt::format("there is no child '{}' to reach into", name));
  }
  child->contributions.push_back({&step, owner.scope, owner.lineage});
}

void Expander::DraftChild(const std::string& name, Contribution child, std::array<double, 2> offset,
                          std::vector<Draft>& children) {
  auto draft = std::ranges::find(children, name, &Draft::name);
  if (child.node->IsRemoval()) {
    if (draft == children.end()) {
      throw Problem(child.node->where, fmt::format("there is no child '{}' to remove", name));
    }
    // Its contributions go with it; a later entry of that name starts anew at the end.
    children.erase(draft);
    return;
  }
  if (draft == children.end()) draft = children.insert(draft, {name, {}, offset});
  // An override without a `step` leaves the offset alone, so changing `Slot1` on its own keeps it
  // in its place in the grid.
  if (child.node->Find("step")) draft->offset = offset;
  draft->contributions.push_back(child);
  Reorder(child, name, children);
}

void Expander::Reorder(const Contribution& child, const std::string& name,
                       std::vector<Draft>& children) {
  for (const Node& before : NamesUnder(*child.node, "before", *child.scope)) {
    const auto moved = std::ranges::find(children, name, &Draft::name);
    const auto sibling = std::ranges::find(children, before.AsText(), &Draft::name);
    if (sibling == children.end()) {
      throw Problem(before.where, fmt::format("no earlier sibling is called '{}'", before.text));
    }
    // Moves the child just ahead of the sibling: D before B turns A B C D into A D B C. A child
    // that already stands earlier stays put, so with several names it ends up ahead of them all.
    if (sibling < moved) std::rotate(sibling, moved, moved + 1);
  }
}

// Each scope has its own allocation, so references to it survive the growth of the vector.
Scope& Expander::NewScope() {
  return *_scopes.emplace_back(std::make_unique<Scope>());
}

}  // namespace Tarnix::Builder
