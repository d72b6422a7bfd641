#!/usr/bin/env bash
# A wrong pattern for the formatter, or for the log that uses it, must fail the build, and a right
# one must not. Usage: format_check_test.sh COMPILER SOURCES
set -eu
compiler=$1 sources=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

compiles() {
  printf '#include "base/log.h"\nvoid Try(int count, double share, const char* name) {\n  %s;\n}\n' \
    "$1" >"$tree/try.cpp"
  "$compiler" -std=c++20 -fsyntax-only -I "$sources" "$tree/try.cpp" >"$tree/report" 2>&1
}

status=0
while IFS= read -r call; do
  if ! compiles "$call"; then
    echo "refused, though right: $call"
    cat "$tree/report"
    status=1
  fi
done <<'RIGHT'
Tarnix::Format("{0} of {1:n0}", name, count)
Tarnix::Format("{{{0,-5}}} {1:0.#} {1:P0}", count, share)
Tarnix::Format("{0:X2} {0, -30}", count)
Tarnix::Log::Warning("Level {0}", count)
Tarnix::Log::Warning("{} is written as it stands without arguments")
Tarnix::FormatRuntime(name, count)
RIGHT

while IFS= read -r call; do
  if compiles "$call"; then
    echo "built, though wrong: $call"
    status=1
  elif ! grep -q InvalidFormatString "$tree/report"; then
    echo "refused for another reason: $call"
    cat "$tree/report"
    status=1
  fi
done <<'WRONG'
Tarnix::Format("repeats event {}", count)
Tarnix::Format("{1}", count)
Tarnix::Format("{0} and {2}", count, name)
Tarnix::Format("{0", count)
Tarnix::Format("}", count)
Tarnix::Format("{x}", count)
Tarnix::Format("{0,2000}", count)
Tarnix::Format("{0:Q}", count)
Tarnix::Format("{0:D2}", share)
Tarnix::Log::Warning("BingoEventList repeats event {}", count)
Tarnix::Log::Error("{0} {1}", count)
WRONG
exit $status
