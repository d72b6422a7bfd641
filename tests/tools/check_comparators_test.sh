#!/usr/bin/env bash
# The comparator check must name each ordering that subtracts, and pass the safe forms.
set -eu
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src" "$tree/tools"
cat >"$tree/src/orders.cpp" <<'CPP'
int QuestDisplayComparison(const Quest& a, const Quest& b) {
  if (a.Priority() != b.Priority()) return a.Priority() < b.Priority() ? -1 : 1;
  return a.Id() - b.Id();
}
int Slot::CompareTo(const Slot& other) const {
  return _y == other.Y() ? _x - other.X() : _y - other.Y();
}
void Sorts(std::vector<Quest>& quests) {
  std::sort(quests.begin(), quests.end(),
            [](const Quest& lhs, const Quest& rhs) { return lhs.score - rhs.score < 0; });
  Max(quests, [](const Quest& a, const Quest& b) { return (a->Rank() - b->Rank()); });
  // Safe: the difference of two comparisons, a comparison, a difference that is no order.
  Sort(quests, [](int a, int b) { return (a > b) - (a < b); });
  Sort(quests, [](int a, int b) { return a < b ? -1 : a > b ? 1 : 0; });
  Sum(quests, [](int total, int each) { return total - 1; });
  const char* text = "return a.Id() - b.Id();";  // return a.Id() - b.Id();
}
float SwipeAngle(Vector2 previous, Vector2 current) { return Angle(current) - Angle(previous); }
int RewardComparer(const Reward& a, const Reward& b) { return (a.Id() > b.Id()) - (a.Id() < b.Id()); }
CPP
cat >"$tree/tools/order.py" <<'PY'
rows.sort(key=cmp_to_key(lambda a, b: a.rank - b.rank))
rows.sort(key=cmp_to_key(lambda a, b: (a.rank > b.rank) - (a.rank < b.rank)))
def compare_rows(a, b):
    return a["id"] - b["id"]
def gap(a, b):
    return a - b
PY

if report=$("$(dirname "$0")/../../tools/check_comparators.py" "$tree/src" "$tree/tools" 2>&1); then exit 1; fi
diff - <(echo "$report" | sed "s|^.*/\(src\|tools\)/|\1/|") <<'TEXT'
src/orders.cpp:3: an ordering by subtraction
src/orders.cpp:6: an ordering by subtraction
src/orders.cpp:10: an ordering by subtraction
src/orders.cpp:11: an ordering by subtraction
tools/order.py:1: an ordering by subtraction
tools/order.py:4: an ordering by subtraction
TEXT
