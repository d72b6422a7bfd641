/*
 * Turns authored data into an `AnimatorGraph`: one flat list of nodes that refer to each other by
 * index. `GraphReader` first reads the parameters, then adds machines and states recursively while
 * noting the data of each, and last resolves transitions, whose targets and conditions need the
 * nodes and parameters to be there. Errors go to the context and the faulty part is left out, so a
 * graph is returned in any case. The queries at the end follow the `entry` and `parent` indices
 * set here.
 */
#include "engine/animation/animator_graph.h"

#include <sstream>

#include "base/format.h"
#include "base/lists.h"
#include "base/strings.h"
#include "engine/animation/animation_clip.h"

namespace Tarnix {
namespace {

using Condition = AnimatorGraph::Condition;
using Test = Condition::Test;
using Type = AnimatorParameterType;
using Words = std::vector<std::string>;
constexpr int kNone = AnimatorGraph::kNone;

const AssetKinds::Entry kGraphKind{
    "graph", {.read = [](const Data& data, ReadContext& context) -> Ref<Asset> {
      return AnimatorGraph::Read(data, context);
    }}};

constexpr std::pair<std::string_view, Test> kComparisons[] = {
    {"==", Test::Equal},       {"!=", Test::NotEqual}, {"<", Test::Less},
    {"<=", Test::LessOrEqual}, {">", Test::Greater},   {">=", Test::GreaterOrEqual},
};

constexpr std::pair<std::string_view, Type> kTypeNames[] = {
    {"trigger", Type::Trigger}, {"bool", Type::Bool}, {"int", Type::Int}, {"float", Type::Float}};

// Splits at whitespace, so comparison signs need spaces around them: "speed >= 2" is three words,
// while "speed>=2" is one and would be looked up as a parameter's name.
Words WordsOf(const std::string& text) {
  Words words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// Returns at least one piece, which may be empty. Empty text thus reaches `ReadCondition` as an
// empty condition and is reported; a transition without conditions has to say "always".
std::vector<Words> SplitAt(const Words& words, std::string_view separator) {
  std::vector<Words> pieces(1);
  for (const std::string& word : words) {
    if (word == separator) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(word);
    }
  }
  return pieces;
}

/// Reads in two passes: all the states first, so that transitions can name any of them.
class GraphReader {
 public:
  GraphReader(AnimatorGraph& graph, ReadContext& context) : _graph(graph), _context(context) {}

  void Read(const Data& data) {
    if (!Detail::ExpectMap(data, _context)) return;
    for (const Data& name : Items(data, "triggers")) _graph.parameters.push_back({name.text});
    for (const Data::Entry& entry : Entries(data, "parameters")) ReadParameter(entry);

    if (data.Find("layers")) {
      CheckKeys(data, {"triggers", "parameters", "layers"});
      for (const auto& [name, layer] : Entries(data, "layers")) {
        CheckKeys(layer, {"states", "any", "behaviours"});
        ReadLayer(name, layer);
      }
    } else {
      CheckKeys(data, {"triggers", "parameters", "states", "any", "behaviours"});
      // Without "layers", the map itself is the only layer, and its states get paths such as "Base
      // Layer.Idle".
      ReadLayer("Base Layer", data);
    }
    for (const auto& [node, source] : _sources) ReadTransitions(node, *source);
  }

 private:
  std::span<const Data> Items(const Data& map, std::string_view key) const {
    const Data* value = map.Find(key);
    return value && !value->IsNull() ? Detail::ItemsOf(*value) : std::span<const Data>();
  }

  std::span<const Data::Entry> Entries(const Data& map, std::string_view key) const {
    const Data* value = map.Find(key);
    if (!value || value->IsNull() || !Detail::ExpectMap(*value, _context)) return {};
    return value->entries;
  }

  void CheckKeys(const Data& map, std::initializer_list<std::string_view> known) const {
    if (map.IsNull() || !Detail::ExpectMap(map, _context)) return;
    for (const auto& [key, value] : map.entries) {
      if (!Contains(known, key)) _context.Error(value, Format("unknown key '{0}'", key));
    }
  }

  /// Written as its type, or as its first value.
  void ReadParameter(const Data::Entry& entry) {
    // "int" gives an Int that starts at 0, "3" an Int that starts at 3, "2.5" a Float and "true" a
    // Bool that starts at 1.
    const std::string& text = entry.value.text;
    AnimatorParameter& parameter = _graph.parameters.emplace_back(entry.key);
    for (const auto& [name, type] : kTypeNames) {
      if (name != text) continue;
      parameter.type = type;
      return;
    }
    if (text == "true" || text == "false") {
      parameter.type = Type::Bool;
      parameter.initialValue = text == "true";
    } else {
      parameter.type = ParseInt(text) ? Type::Int : Type::Float;
      ReadValue(parameter.initialValue, entry.value, _context);
    }
  }

  void ReadLayer(const std::string& name, const Data& data) {
    const int layer = AddNode(name, kNone);
    ReadMachine(layer, data);
    // A layer without states has been reported and has no `entry`. Leaving it out means that each
    // index in `layers` is a machine with a state to start in.
    if (_graph.nodes[layer].IsMachine()) _graph.layers.push_back(layer);
  }

  // Returns an index because a reference into `nodes` would dangle once a later node makes the
  // vector grow.
  int AddNode(const std::string& name, int parent) {
    AnimatorGraph::Node node{.name = name, .parent = parent};
    node.path = parent == kNone ? name : _graph.nodes[parent].path + "." + name;
    node.info.shortNameHash = Animator::StringToHash(name);
    node.info.fullPathHash = Animator::StringToHash(node.path);
    _graph.nodes.push_back(std::move(node));
    return Count(_graph.nodes) - 1;
  }

  void ReadMachine(int machine, const Data& data) {
    ReadBehaviours(machine, data);
    // Keeps a pointer into the data, which must stay in place until the transitions have been
    // read.
    _sources.emplace_back(machine, &data);
    const std::span<const Data::Entry> states = Entries(data, "states");
    if (states.empty()) return _context.Error(data, "a machine needs at least one state");

    // The first state listed is the entry: its index is the current count, as it is the next node
    // to be added.
    _graph.nodes[machine].entry = Count(_graph.nodes);
    for (const auto& [name, state] : states) {
      const int node = AddNode(name, machine);
      if (state.Find("states")) {
        CheckKeys(state, {"states", "any", "behaviours", "to", "then"});
        ReadMachine(node, state);
        // Lets states inside the sub-machine name "exit" as a target. It has no noted data, hence
        // no transitions of its own. Layers don't get one.
        _graph.nodes[AddNode("exit", node)].isExit = true;
      } else {
        CheckKeys(state, {"clip", "tag", "blend", "behaviours", "to", "then"});
        ReadState(node, state);
      }
    }
  }

  void ReadState(int state, const Data& data) {
    ReadBehaviours(state, data);
    _sources.emplace_back(state, &data);
    // This reference stays valid because nothing below adds a node.
    AnimatorGraph::Node& node = _graph.nodes[state];
    if (const Data* tag = data.Find("tag")) node.info.tagHash = Animator::StringToHash(tag->text);
    if (const Data* blend = data.Find("blend")) ReadValue(node.blend, *blend, _context);
    if (const Data* clip = data.Find("clip"); clip && !clip->IsNull()) {
      node.clip = AnimationClip::ReadOrFind(*clip, _context);
    }
    if (node.clip && node.clip->length > 0) {
      node.info.length = node.clip->length;
      node.info.loop = node.clip->loop;
    }
  }

  /// Each item is a class's name, or a map from class names to their fields.
  void ReadBehaviours(int node, const Data& data) {
    for (const Data& item : Items(data, "behaviours")) {
      if (item.IsScalar()) AddBehaviour(node, item.text, item);
      for (const auto& [name, fields] : item.entries) AddBehaviour(node, name, fields);
    }
  }

  void AddBehaviour(int node, const std::string& name, const Data& fields) {
    const TypeInfo* type = TypeInfo::Find(name);
    // A type that can't be created, or that isn't a state behaviour, is reported just like an
    // unknown name.
    const auto behaviour = type && type->create ? As<StateBehaviour>(type->create()) : nullptr;
    if (!behaviour) return _context.Error(fields, Format("unknown state behaviour '{0}'", name));

    const Data none{.kind = Data::Kind::Map, .file = fields.file, .line = fields.line};
    // For a bare class name, `fields` is the name's own scalar, which must not be read as fields.
    // An empty map stands in for it, with the file and line kept for error messages.
    type->Read(*behaviour, fields.IsNull() || fields.text == name ? none : fields, _context);
    _graph.nodes[node].behaviours.push_back(Count(_graph.behaviours));
    _graph.behaviours.push_back(behaviour);
  }

  // Targets of "to" and "then" are looked up from the parent, so they name siblings; those of
  // "any" are looked up from the node itself, so they name states inside it. "then: Idle" means
  // the same as "to: {Idle: done}".
  void ReadTransitions(int node, const Data& data) {
    const int parent = _graph.nodes[node].parent;
    for (const auto& [target, when] : Entries(data, "to")) {
      AddTransitions(node, FindTarget(parent, target, when), when.text, when);
    }
    if (const Data* then = data.Find("then"); then && !then->IsNull()) {
      AddTransitions(node, FindTarget(parent, then->text, *then), "done", *then);
    }
    for (const auto& [target, when] : Entries(data, "any")) {
      AddTransitions(node, FindTarget(node, target, when), when.text, when);
    }
  }

  /// Looks in `machine`, then in the machines around it.
  int FindTarget(int machine, const std::string& name, const Data& at) const {
    // The nearest match wins. From a state in "Base Layer.Attack", the name "Idle" is tried as
    // "Base Layer.Attack.Idle" and then as "Base Layer.Idle".
    for (; machine != kNone; machine = _graph.nodes[machine].parent) {
      const std::string path = _graph.nodes[machine].path + "." + name;
      const auto found = std::ranges::find(_graph.nodes, path, &AnimatorGraph::Node::path);
      if (found != _graph.nodes.end()) return static_cast<int>(found - _graph.nodes.begin());
    }
    _context.Error(at, Format("unknown state '{0}'", name));
    return kNone;
  }

  /// One for each side of an "or".
  void AddTransitions(int node, int target, const std::string& text, const Data& at) {
    if (target == kNone) return;
    // "and" binds tighter than "or": "jump and speed > 2 or done" becomes one transition with two
    // conditions and another with one.
    for (const Words& alternative : SplitAt(WordsOf(text), "or")) {
      AnimatorGraph::Transition transition{.target = target};
      for (const Words& words : SplitAt(alternative, "and")) {
        if (words == Words{"always"}) continue;
        const std::optional<Condition> condition = ReadCondition(words, at);
        // Drops this alternative and those after it; transitions already added for earlier ones
        // stay.
        if (!condition) return;
        transition.conditions.push_back(*condition);
        // `Done` and `After` have no parameter, so kNone must be ruled out before indexing.
        transition.usesTrigger |= condition->parameter != kNone &&
                                  _graph.parameters[condition->parameter].type == Type::Trigger;
      }
      _graph.nodes[node].transitions.push_back(std::move(transition));
    }
  }

  std::optional<Condition> ReadCondition(const Words& words, const Data& at) const {
    const std::optional<double> number = words.empty() ? std::nullopt : ParseDouble(words.back());
    // Comes before the single-word case, so "done" is never taken for a parameter here.
    if (words == Words{"done"}) return Condition{.test = Test::Done};
    // A name alone holds for any value but 0: a set trigger, a true bool or a non-zero number.
    if (words.size() == 1) return Compare(words[0], Test::NotEqual, 0, at);
    if (words.size() == 2 && words[0] == "not") return Compare(words[1], Test::Equal, 0, at);
    if (words.size() == 2 && words[0] == "after" && number) {
      return Condition{.test = Test::After, .value = *number};
    }
    for (const auto& [sign, test] : kComparisons) {
      if (words.size() != 3 || words[1] != sign || !number) continue;
      return Compare(words[0], test, *number, at);
    }
    _context.Error(at, Format("'{0}' is not a condition", Join(words, " ")));
    return std::nullopt;
  }

  std::optional<Condition> Compare(const std::string& name, Test test, double value,
                                   const Data& at) const {
    const int parameter = _graph.FindParameter(name);
    if (parameter == kNone) {
      _context.Error(at, Format("unknown animator parameter '{0}'", name));
      return std::nullopt;
    }
    // `SetFloat` stores a float widened to double, and 0.1f widened is not the double 0.1.
    // Rounding the constant the same way lets "speed == 0.1" hold after `SetFloat("speed", 0.1f)`.
    if (_graph.parameters[parameter].type == Type::Float) value = static_cast<float>(value);
    return Condition{test, parameter, value};
  }

  AnimatorGraph& _graph;
  ReadContext& _context;
  std::vector<std::pair<int, const Data*>> _sources;
};

}  // namespace

Ref<AnimatorGraph> AnimatorGraph::Read(const Data& data, ReadContext& context) {
  const Ref<AnimatorGraph> graph = New<AnimatorGraph>();
  GraphReader(*graph, context).Read(data);
  return graph;
}

int AnimatorGraph::FindParameter(std::string_view name) const {
  // If a name occurs twice, the first parameter is found.
  const auto found = std::ranges::find(parameters, name, &AnimatorParameter::name);
  return found == parameters.end() ? kNone : static_cast<int>(found - parameters.begin());
}

// Descends through nested machines: if layer 0 enters machine 1, and that enters state 2, the
// result is 2. A plain state returns itself.
int AnimatorGraph::FirstState(int node) const {
  while (nodes[node].IsMachine()) node = nodes[node].entry;
  return node;
}

// Climbs the parents until it meets `machine` or passes the root, so kNone as `node` is within
// nothing.
bool AnimatorGraph::IsWithin(int node, int machine) const {
  while (node != kNone && node != machine) node = nodes[node].parent;
  return node != kNone;
}

}  // namespace Tarnix
