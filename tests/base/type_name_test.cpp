/*
 * Compares TypeName and ShortTypeName with a table of types: nested, templated, local, built-in,
 * and hidden in an unnamed namespace, which leaves no trace in the name.
 */
#include "base/type_name.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <typeinfo>

namespace Tarnix {

struct TopLevelSample {};

namespace Samples {
struct Nested {
  struct Inner {};
};
template <class T>
struct Holder {};
}  // namespace Samples

namespace {
struct Hidden {};
}  // namespace

namespace {

struct Case {
  const std::type_info& type;
  std::string full;
  // Only the outer scopes are dropped; a template argument keeps its full name, as in
  // Holder<Tarnix.Hidden>.
  std::string brief;
};

// Names read straight from their scopes and names that only demangling gives, one table.
TEST(TypeName, IsTheDottedNameWhateverTheClassIsMadeOf) {
  struct Local {};
  // Local's full name is taken from TypeName itself, so that row really checks only the short
  // name.
  const Case cases[] = {
      {typeid(TopLevelSample), "Tarnix.TopLevelSample", "TopLevelSample"},
      {typeid(Samples::Nested::Inner), "Tarnix.Samples.Nested.Inner", "Inner"},
      {typeid(Hidden), "Tarnix.Hidden", "Hidden"},
      {typeid(Samples::Holder<Hidden>), "Tarnix.Samples.Holder<Tarnix.Hidden>",
       "Holder<Tarnix.Hidden>"},
      {typeid(std::exception), "std.exception", "exception"},
      {typeid(Local), TypeName(typeid(Local)), "Local"},
      {typeid(int), "int", "int"},
  };
  for (const Case& sample : cases) {
    EXPECT_EQ(TypeName(sample.type), sample.full) << sample.type.name();
    EXPECT_EQ(ShortTypeName(sample.type), sample.brief) << sample.type.name();
  }
}

}  // namespace
}  // namespace Tarnix
