/*
 * Each test writes small YAML files with Build, makes objects or assets from them through Make,
 * Resources or Scenes, and compares the result with values worked out by hand. Probe and ProbeData
 * are the targets the content fills: their fields show which of several sources won, whether a
 * style, an override, a parameter or a default. Mistakes are checked at two stages, those the
 * builder returns as a list and those logged on loading, and the latter are announced with
 * ExpectLoggedError before the load that causes them.
 */
#include "engine/content/asset_reader.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/layers.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "tests/engine/content/content_test.h"

namespace Tarnix::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Every field is optional and starts from a value the tests can tell from a written one. Text left
// out reads "unset", and scale and offset start at 1, so a 0 in them shows that a refused number
// was stored rather than skipped.
struct Probe final : Behaviour {
  static void Describe(Fields<Probe>& fields) {
    fields.Optional("text", &Probe::text);
    fields.Optional("number", &Probe::number);
    fields.Optional("repeat", &Probe::repeat);
    fields.Optional("key", &Probe::key);
    fields.Optional("sprite", &Probe::sprite);
    fields.Optional("targets", &Probe::targets);
    fields.Optional("scale", &Probe::scale);
    fields.Optional("offset", &Probe::offset);
    // Width and height are plain keys of the component in content, beside text and number, though
    // both reach into the one size member.
    fields.Optional("width", &Probe::size, &Size::width);
    fields.Optional("height", &Probe::size, &Size::height);
  }

  std::string text = "unset";
  int number = 0;
  int repeat = 0;
  StringKey key;
  Ref<Sprite> sprite;
  std::vector<Ref<SceneObject>> targets;
  float scale = 1;
  glm::vec2 offset{1, 1};
  struct Size {
    float width = 1;
    float height = 2;
  };
  Size size;
};
REGISTER_TYPE(Probe);

struct ProbeData final : Asset {
  static void Describe(Fields<ProbeData>& fields) { fields.Optional("values", &ProbeData::values); }

  OrderedMap<std::string, int> values;
};
REGISTER_TYPE(ProbeData);

// Neither lookup is checked, so the path must name an object that exists and has a Probe. The
// result is the component itself, not a copy.
Probe& ProbeAt(const Ref<SceneObject>& root, std::string_view path) {
  return *root->FindChild(path)->GetComponent<Probe>();
}

// Names come in child order, so a comparison with ElementsAre checks the order of siblings as well
// as which ones exist.
std::vector<std::string> ChildNames(const Ref<SceneObject>& object) {
  std::vector<std::string> names;
  for (const SceneObject* child : object->Children()) names.push_back(child->Name());
  return names;
}

using Templates = ContentTest;

// Title's number is written three times: 1 in the frame, 2 in the style and 3 beside the style's
// name, and 3 wins. Its text stops at the style's "styled", and repeat, which only the frame
// gives, stays 4. The layer is written on the frame's root alone, yet Title has it too.
TEST_F(Templates, OverridesBeatStylesWhichBeatWhatIsInherited) {
  Build({{"kit/styles.yaml", "loud: {Probe: {text: styled, number: 2}}"},
         {"kit/frame.yaml", R"(
layer: UI
children:
  Panel:
    children:
      Title: {Probe: {text: base, number: 1, repeat: 4}}
      Close:
      Body: {Probe: {text: body}})"},
         {"shop/offer.yaml", R"(
extends: kit/frame
children:
  Panel/Title: {style: loud, Probe: {number: 3}}
  Panel/Close: remove
  Panel/Body: {Probe: remove, active: false}
  Panel/Glow: {before: Title})"}});

  // The folders in this name are not those of shop/offer.yaml; the last part is what finds the
  // template.
  const Ref<SceneObject> offer = Make("Prefabs/Dialogs/offer");
  EXPECT_THAT(ChildNames(offer->FindChild("Panel")), ElementsAre("Glow", "Title", "Body"));
  const Probe& title = ProbeAt(offer, "Panel/Title");
  EXPECT_EQ(title.text, "styled");
  EXPECT_EQ(title.number, 3);
  EXPECT_EQ(title.repeat, 4);
  EXPECT_EQ(title.Owner().Layer(), Layers::kUi);
  EXPECT_FALSE(offer->FindChild("Panel/Body")->GetComponent<Probe>());
  EXPECT_FALSE(offer->FindChild("Panel/Body")->IsActiveSelf());
}

// A struct kept whole by a component takes its values one field at a time; a copy of the object
// keeps them.
TEST_F(Templates, FieldsOfAStructMemberAreSetOneByOne) {
  Build({{"kit/cell.yaml", "Probe: {width: 5}"}});

  const Ref<SceneObject> cell = Make("cell");
  const Probe& probe = *cell->GetComponent<Probe>();
  EXPECT_EQ(probe.size.width, 5);
  EXPECT_EQ(probe.size.height, 2) << "left out, so the class's own";
  const Ref<SceneObject> copy = Instantiate(*cell);
  EXPECT_EQ(copy->GetComponent<Probe>()->size.width, 5);
}

// Label and button both have a count, and neither sees the other's. Label's number is 1 from its
// own default because button passes it no count, while repeat is written in button's file and so
// reads 7. Page's "Buy" replaces OK in button, where "${text}! $$x $5" becomes "Buy! $x $5": a
// doubled dollar gives one, and $5 stays as written. Blank passes no text, and label's ~ then
// leaves the field at the class's "unset" instead of taking button's text.
TEST_F(Templates, ParametersBelongToTheFileThatUsesThem) {
  Build({{"kit/label.yaml", "params: {text: ~, count: 1}\nProbe: {text: $text, number: $count}"},
         {"kit/button.yaml", R"(
params: {text: OK, count: 7}
children:
  Label: {extends: label, text: "${text}! $$x $5", Probe: {repeat: $count}}
  Blank: {extends: label})"},
         {"a/page.yaml", "children: {Buy: {extends: button, text: Buy}}"}});

  const Ref<SceneObject> page = Make("page");
  EXPECT_EQ(ProbeAt(page, "Buy/Label").text, "Buy! $x $5");
  EXPECT_EQ(ProbeAt(page, "Buy/Label").number, 1);
  EXPECT_EQ(ProbeAt(page, "Buy/Label").repeat, 7);
  EXPECT_EQ(ProbeAt(page, "Buy/Blank").text, "unset");
}

// $i counts from 0, so four repeats make Tile0 to Tile3. The separate Tile3 entry adds to the
// repeated child rather than making a fifth.
TEST_F(Templates, RepeatsMakeChildrenListsAndMaps) {
  Build({{"a/card.yaml", R"(
Probe: {targets: [{repeat: 4, value: Tile$i}]}
children:
  Tile$i: {repeat: 4, position: [1, 2], step: [10, -20], columns: 2, Probe: {number: $n}}
  Tile3: {Probe: {text: last}})"},
         {"a/base.asset.yaml", "type: ProbeData\nvalues: {kept: 1}"},
         {"a/table.asset.yaml", "extends: base\nvalues: {v$item: {repeat: 5..6, value: $item}}"}});

  const Ref<SceneObject> card = Make("card");
  EXPECT_THAT(ChildNames(card), ElementsAre("Tile0", "Tile1", "Tile2", "Tile3"));
  // With two columns, index 3 is column 1 of row 1: x is 1 + 10 and y is 2 - 20.
  EXPECT_EQ(card->Child(3).LocalPosition(), Vector3(11, -18, 0));
  EXPECT_EQ(ProbeAt(card, "Tile3").number, 4);
  EXPECT_EQ(ProbeAt(card, "Tile3").text, "last");
  EXPECT_EQ(card->GetComponent<Probe>()->targets.at(2), &card->Child(2));

  // The range 5..6 includes both ends, so v6 exists, and the extending asset adds its keys to the
  // base's map instead of replacing it.
  const auto table = Resources::Load<ProbeData>("table");
  EXPECT_EQ(table->values["kept"], 1);
  EXPECT_EQ(table->values["v6"], 6);
}

// Four margins run left, top, right, bottom: [1, 2, 3, 4] gives left -100 + 1, top 50 - 2, right
// 100 - 3 and bottom -50 + 4. Two are horizontal then vertical, so [8, 2] leaves -92 to 92 across
// and starts at -48. A pivot on a filled rectangle does not move it.
TEST_F(Templates, AnchorsAndMarginsPlaceRectangles) {
  // The parent spans -100..100 by -50..50.
  const std::pair<std::string, Vector4> cases[] = {
      {"{}", {-50, -50, 50, 50}},
      {"{anchor: fill, margin: [1, 2, 3, 4]}", {-99, -46, 97, 48}},
      {"{anchor: fill, margin: [1, 2, 3, 4], pivot: top-left}", {-99, -46, 97, 48}},
      {"{anchor: top-right, size: [20, 10], margin: 5}", {75, 35, 95, 45}},
      {"{anchor: fill-bottom, height: 30, margin: [8, 2]}", {-92, -48, 92, -18}},
      {"{anchor: left, size: 10, pos: [3, 20, 9]}", {-97, 15, -87, 25}},
      {"{anchor: [0.5, 0, 1, 1]}", {0, -50, 100, 50}},
  };
  std::string yaml = "size: [200, 100]\nchildren:\n";
  // The text grows with each case, so its length gives each child a key of its own. The children
  // are later matched to the cases by index, which relies on them keeping the written order.
  for (const auto& [keys, corners] : cases) yaml += Format("  C{0}: {1}\n", yaml.size(), keys);
  Build({{"a/page.yaml", yaml}});

  const Ref<SceneObject> page = Make("page");
  int index = 0;
  for (const auto& [keys, expected] : cases) {
    // Corners 0 and 2 are opposite, lower left and upper right, so together they fix the whole
    // rectangle.
    const auto corners = page->Child(index++).GetRectTransform()->WorldCorners();
    EXPECT_EQ(Vector4(corners[0].x, corners[0].y, corners[2].x, corners[2].y), expected) << keys;
  }
}

// Names are resolved from Left, which holds the Probe. Icon finds the one nested in Left/Inner
// before Left's sibling, "../Icon" asks for the sibling, and Right/Deep is found although it is
// outside Left. No object is called row, so that name falls through to the template. Row and list
// also refer to each other, so loading either must cope with the cycle.
TEST_F(Templates, NamesFindTheNearestObjectAndThenATemplate) {
  Build({{"a/row.yaml", "Probe: {targets: list}"}, {"a/list.yaml", R"(
children:
  Icon:
  Left:
    Probe: {targets: [Icon, ../Icon, Right/Deep, ., row]}
    children: {Inner: {children: {Icon: }}}
  Right: {children: {Deep: }})"}});

  const Ref<SceneObject> list = Make("list");
  const auto row = Resources::Load<SceneObject>("row.prefab");
  EXPECT_THAT(ProbeAt(list, "Left").targets,
              ElementsAre(list->FindChild("Left/Inner/Icon"), list->FindChild("Icon"),
                          list->FindChild("Right/Deep"), list->FindChild("Left"), row));
  EXPECT_THAT(row->GetComponent<Probe>()->targets,
              ElementsAre(Resources::Load<SceneObject>("list")));
}

// One refers to a root written after it, so the name can't be resolved from the objects read so
// far.
TEST_F(Templates, RootsOfAScenePointAtEachOther) {
  Build({{"a/hall.scene.yaml", "children: {One: {Probe: {targets: Two}}, Two: }"}});
  EXPECT_THAT(Scenes::BuiltInNames(), ElementsAre("hall"));
  Scenes::Load("hall");
  RunFrames();
  EXPECT_THAT(Scenes::FindComponent<Probe>()->targets, ElementsAre(SceneObject::Find("Two")));
}

// The list runs by file and then by line, and one file's bad YAML doesn't hide the mistakes of the
// next. Page and page clash, so names that differ only in case count as the same. An unquoted #
// after a space starts a YAML comment, which would leave the colour's value empty.
TEST_F(Templates, TheBuilderListsEveryMistakeAndKeepsTheRest) {
  const auto problems = BuildWithMistakes({{"a/broken.yaml", "size: 3\nchildren: {A: [}"},
                                           {"a/page.yaml", R"(anchor: middle
sise: 3
children:
  A: {extends: nothing}
  B: {extends: page}
  C/D: {active: false}
  E: {style: plain, Probe: {text: $who}}
  Good:
    Probe:
      number: 5
      text: #FFC94A)"},
                                           {"b/Page.yaml", ""},
                                           {"b/strings.yaml", "hello: Hi"},
                                           {"c/strings.yaml", "\nhello: Ho"}});
  EXPECT_THAT(problems,
              ElementsAre(StartsWith("content/a/broken.yaml:2: bad YAML"),
                          StartsWith("content/a/page.yaml:1: unknown place 'middle'"),
                          StartsWith("content/a/page.yaml:2: 'sise' is neither"),
                          StartsWith("content/a/page.yaml:4: nothing to extend"),
                          StartsWith("content/a/page.yaml:5: 'page' would contain itself"),
                          StartsWith("content/a/page.yaml:6: there is no child 'C'"),
                          StartsWith("content/a/page.yaml:7: unknown parameter '$who'"),
                          StartsWith("content/a/page.yaml:7: unknown style 'plain'"),
                          StartsWith("content/a/page.yaml:11: a colour needs quotes"),
                          StartsWith("content/b/Page.yaml:1: 'page.prefab' is already defined"),
                          StartsWith("content/c/strings.yaml:2: the string 'hello' already")));
  // Number is kept although text, in the same component, was a mistake.
  EXPECT_EQ(ProbeAt(Make("page"), "Good").number, 5);
}

// A mistake is blamed on the file and line that wrote the value, not the one that used it:
// 'nothing' is reported at page.yaml:2, though base.yaml is where $icon reaches the sprite. Twin
// is refused because A and B each hold one equally near.
TEST_F(Templates, LoadingNamesTheLineThatWroteEachMistake) {
  Build({{"kit/base.yaml", "params: {icon: ~}\nProbe:\n  numbr: 1\n  sprite: $icon"},
         {"a/page.yaml", R"(extends: base
icon: nothing
Prob:
Probe:
  key: no_such_key
  targets: [./Gone, Twin]
children: {A: {children: {Twin: }}, B: {children: {Twin: }}})"}});
  // The keys must be set before the load below, which checks no_such_key against them.
  AssetReader::SetKnownStringKeys({"hello"});
  for (const char* error :
       {"content/kit/base.yaml:3: ", "page.yaml:2: unknown Sprite 'nothing'",
        "page.yaml:3: unknown component 'Prob'", "page.yaml:5: unknown string key 'no_such_key'",
        "page.yaml:6: there is no object at './Gone'",
        "page.yaml:6: 'Twin' could be page/A/Twin or page/B/Twin"}) {
    ExpectLoggedError(error);
  }
  EXPECT_TRUE(Resources::Load<SceneObject>("page"));
}

// A template may come in a downloaded bundle: a number that is none, or past what its field can
// hold, is a mistake that names its line, and the field reads 0 rather than a value without end or
// an undefined float.
TEST_F(Templates, ANumberWithoutEndOrPastItsFieldsReachIsAMistake) {
  // 1e39 is finite but past the largest float, about 3.4e38, so it gets a message of its own.
  Build({{"a/page.yaml", R"(children:
  A: {Probe: {scale: nan}}
  B: {Probe: {scale: -inf}}
  C: {Probe: {scale: 1e39}}
  D: {Probe: {offset: [2, inf]}}
  E: {Probe: {scale: 2.5, offset: [3, -4]}})"}});
  for (const char* error : {"page.yaml:2: expected a finite number, not 'nan'",
                            "page.yaml:3: expected a finite number, not '-inf'",
                            "page.yaml:4: expected a number of at most",
                            "page.yaml:5: expected a finite number, not 'inf'"}) {
    ExpectLoggedError(error);
  }
  const Ref<SceneObject> page = Make("page");
  for (const char* name : {"A", "B", "C"}) EXPECT_EQ(ProbeAt(page, name).scale, 0) << name;
  // Only the refused element reads 0; the 2 beside it is kept.
  EXPECT_EQ(ProbeAt(page, "D").offset, glm::vec2(2, 0));
  EXPECT_EQ(ProbeAt(page, "E").scale, 2.5f);
  EXPECT_EQ(ProbeAt(page, "E").offset, glm::vec2(3, -4));
}

}  // namespace
}  // namespace Tarnix::Testing
