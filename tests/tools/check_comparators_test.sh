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
void MoreSorts(std::vector<Room*>& rooms) {
  Sort(rooms, [](const Room* x, const Room* y) { return x->Id() - y->Id() < 0; });
  Sort(rooms, []<typename T>(const T& x, const T& y) { return x.Level() - y.Level(); });
  Sort(rooms, [](const std::pair<int, Room*>& x, const std::pair<int, Room*>& y) {
    return x.second->Id() - y.second->Id() > 0;
  });
  // Safe: a pointer's member compared, a shift.
  Sort(rooms, [](const Room* x, const Room* y) { return x->Id() < y->Id(); });
  Sort(rooms, [](int x, int y) { return (x << 2) - (y << 2) > 0 ? x : y; });
}
struct ByLevel {
  bool operator()(const Room& x, const Room& y) const { return x.Level() - y.Level() < 0; }
};
bool Earlier(const Room& x, const Room& y) { return x.Opens() - y.Opens() < 0; }
// Safe: a named function of two that returns a difference, and one of two types.
int Gap(const Room& x, const Room& y) { return x.Level() - y.Level(); }
bool Behind(const Room& x, int level) { return x.Level() - level < 0; }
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
src/orders.cpp:21: an ordering by subtraction
src/orders.cpp:22: an ordering by subtraction
src/orders.cpp:24: an ordering by subtraction
src/orders.cpp:31: an ordering by subtraction
src/orders.cpp:33: an ordering by subtraction
tools/order.py:1: an ordering by subtraction
tools/order.py:4: an ordering by subtraction
TEXT
