#!/usr/bin/env python3
"""Fails, with file and line, on an include that points up a layer (see docs/architecture.md).

Inside the game's row the folders have rows of their own; so do the folders of the rows below it,
and the parts of the round (INNER_ROWS). And in every folder under src/, the children stand in one
order, the files directly in the folder counting as one child: no two include each other, and no
three or more include each other in a loop. The same holds in every folder of the trees beside
src/ (BESIDE), whose includes are written from the checkout's root; the trees themselves stand in
rows (TREE_ROWS). Every folder of the checkout's root that holds sources is one of them, or the
build's precompiled headers, which include the libraries alone; and a source's own header lies in
its folder. A wire schema stands for the header generated from it: its imports are that header's
includes. Outside the dormant game's own files only dormant/dormant_game.h of it is named, no
live schema imports a dormant one, and no live source of src/ names a dormant record.
The includes that still break a rule, until they are untied, are listed one a line, as the
including file and the included header, in tools/layer_knots.txt of the checkout; a listed include
that is gone, or no longer breaks a rule, must leave the list too."""

import collections
import pathlib
import re
import subprocess
import sys

ROWS = [
    {"base"},
    {"engine", "protocol"},
    {"core"},
    {"client", "assets", "platform"},
    {"ui", "input"},
    {"game_data", "game", "features", "dormant", "debug"},
    {"app"},
    {"message_yaml"},  # wire messages read from YAML, for the local server and the tests alone
    {"server", "tools", "tests", "bench"},  # beside src/, which may include none of them
]
STRANGERS = {"engine", "protocol"}
# Beside src/: the local server, the tools, the benchmarks and the tests, whose own includes name
# the tree ("server/features/wallet.h"), and whose includes of the game's code are relative to src/.
BESIDE = ("server", "tools", "bench", "tests")
# The trees in their order, lowest first: the local server and the tools each stand on src/ alone,
# the tests on them, the benchmarks on the tests' helpers and the server.
TREE_ROWS = [{"src"}, {"server", "tools"}, {"tests"}, {"bench"}]
TREE_ROW_OF = {tree: row for row, trees in enumerate(TREE_ROWS) for tree in trees}
# The precompiled headers of the build, which hold the libraries' headers alone, so that checkouts
# share what is compiled from them.
PRECOMPILED = "cmake"
SOURCE = (".h", ".cpp", ".inc", ".proto")
DORMANT = {"dormant", "dormant/board", "dormant/puzzle"}
# The one header of the dormant game that a file outside it may name: what installs it behind the
# live game's hooks, which src/app starts.
DORMANT_GAME = "dormant/dormant_game.h"
DORMANT_SCHEMAS = "protocol/messages/dormant/"
ROW_OF = {folder: row for row, folders in enumerate(ROWS) for folder in folders}

# The game's own rows, lowest first: a folder may include its own row and those below.
GAME_ROWS = [
    # What the whole game shares: rooms, game types, costs, currencies, items, power-ups, constants,
    # strings, user models, the game's events, navigation, the connection flow and the contract
    # through which the live game reaches the dormant one.
    {"game_data"},
    # The features, lowest first: tutorials and ads, which the economy offers, then the rest.
    {"features/ads", "features/tutorials"},
    {"features/economy"},
    {"features/collections", "features/cosmetics", "features/events", "features/quests",
     "features/settings", "features/shop", "features/social", "features/tournaments"},
    # The round, then the shell that starts the game and leads from the lobby into a room.
    {"game/bingo"},
    {"game/shell"},
    {"debug"},
    # The dormant roof: the room-building board and the puzzle game, which no screen of this game
    # opens, then what installs them behind the live game's hooks. It may include any live row; no
    # live folder includes it, but reaches it through the hooks, registries and locators that
    # src/app installs.
    {"dormant/board", "dormant/puzzle"},
    {"dormant"},
]
GAME_ROW_OF = {folder: row for row, folders in enumerate(GAME_ROWS) for folder in folders}

# Rows inside a row, lowest first, in the same rule: the folders of one row of ROWS, and the parts
# of the round. A part is a folder there; the files directly in game/bingo/ are its top part.
INNER_ROWS = [
    # Device services and their stand-ins; then requests, game context, user models and change
    # events; then bundles, downloads, templates and pools, which fetch through the client.
    ["platform", "client", "assets"],
    # Touch, camera and audio; then the views, dialogs and widgets that they drive.
    ["input", "ui"],
    # The round, from its clock and its balls up to the room that plays it. Set-up prices the
    # cards, which the energy bets' steppers and pay table read, so it stands below them.
    ["game/bingo/clock", "game/bingo/loading", "game/bingo/balls", "game/bingo/opponents",
     "game/bingo/audio",
     "game/bingo/cards", "game/bingo/free_power_ups", "game/bingo/power_ups", "game/bingo/round",
     "game/bingo/instant_power_ups", "game/bingo/views", "game/bingo/pathfinding",
     "game/bingo/hud", "game/bingo/setup", "game/bingo/energy_bets", "game/bingo/options",
     "game/bingo/post_game", "game/bingo/quests", "game/bingo/extra_balls",
     "game/bingo/auto_daub", "game/bingo/room", "game/bingo/room_expiry",
     "game/bingo/tutorials", "game/bingo"],
]
INNER_ROW_OF = {part: (family, row) for family, parts in enumerate(INNER_ROWS)
                for row, part in enumerate(parts)}
INCLUDE = re.compile(r'\s*#\s*include\s*["<]([^">]+)[">]')
OWN_INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
# A wire schema's import is an include of the imported schema's generated header, which the
# header generated from the importing schema writes.
IMPORT = re.compile(r'\s*import\s+(?:public\s+|weak\s+)?"([^"]+)\.proto"\s*;')


def includes(path):
    """The line number and the header of each include of a source, or of each import of a schema,
    as the header that it makes its generated header include."""
    schema = path.suffix == ".proto"
    for number, line in enumerate(path.read_text().splitlines(), 1):
        if schema:
            if imported := IMPORT.match(line):
                yield number, imported[1] + ".gen.h"
        elif include := INCLUDE.match(line):
            yield number, include[1]


def game_folder(path):
    """The folder of the game's row that a path under src/ lies in, or None."""
    parts = path.split("/")
    if ROW_OF.get(parts[0]) != ROW_OF["game"]:
        return None
    nested = parts[0] in ("game", "features", "dormant") and len(parts) > 2
    return "/".join(parts[:2]) if nested else parts[0]


def inner_part(path):
    """The part of an inner row that a path under src/ lies in, or None."""
    parts = path.split("/")
    if parts[:2] == ["game", "bingo"]:
        return "/".join(parts[:3]) if len(parts) > 3 else "game/bingo"
    return parts[0] if parts[0] in INNER_ROW_OF else None


def inner_fault(part, included):
    if part not in INNER_ROW_OF or included not in INNER_ROW_OF:
        return None
    (family, row), (other_family, other_row) = INNER_ROW_OF[part], INNER_ROW_OF[included]
    if family == other_family and other_row > row:
        return f"{part}/ may not include {included}/, which stands above it in its row"
    return None


def fault(folder, included):
    if included == "..":
        return "includes are relative to src/"
    if ROW_OF.get(included, 0) > ROW_OF[folder] or {folder, included} == STRANGERS:
        return f"{folder}/ may not include {included}/"
    return None


def game_fault(folder, included):
    if included not in GAME_ROW_OF or folder not in GAME_ROW_OF:
        return None
    if included in DORMANT and folder not in DORMANT:
        return f"{folder}/ may not include {included}/, which is dormant: reach it through a hook"
    if GAME_ROW_OF[included] > GAME_ROW_OF[folder]:
        return f"{folder}/ may not include {included}/, which is on a higher row of the game"
    return None


def dormant_own(name):
    """Whether a file of the checkout is the dormant game's own: under src/dormant/, its schemas
    under src/protocol/messages/dormant/, its tests under tests/dormant/ and its journeys under
    tests/journeys/dormant/."""
    below = pathlib.PurePath(name).parts[1:]
    return (below[:1] == ("dormant",) or below[:2] == ("journeys", "dormant")
            or below[:3] == ("protocol", "messages", "dormant"))


def dormant_fault(name, target):
    """Why a file may not name a header of the dormant game, or None. Outside the dormant game's
    own files only dormant/dormant_game.h is named, no live schema imports a dormant one, and no
    live source of src/ names a dormant record (the server and the tests, which speak the wire,
    may)."""
    if dormant_own(name):
        return None
    if target.split("/")[0] == "dormant" and target != DORMANT_GAME:
        return (f"names {target} of the dormant game: outside it only {DORMANT_GAME} is named,"
                " which installs it behind the live game's hooks")
    if target.startswith(DORMANT_SCHEMAS) and name.startswith("src/protocol/messages/"):
        return f"a live schema imports {target.removesuffix('.gen.h')}.proto of the dormant game"
    if target.startswith(DORMANT_SCHEMAS) and name.startswith("src/"):
        return (f"names {target} of the dormant game's records: the live game reaches them through"
                " a hook that dormant/dormant_game serves")
    return None


def read_knots(root):
    listed = root / "tools" / "layer_knots.txt"
    if not listed.exists():
        return {}
    knots = {}
    for number, line in enumerate(listed.read_text().splitlines(), 1):
        words = line.split("#", 1)[0].split()
        if words:
            knots[(words[0], words[1])] = number
    return knots


def siblings(source, target):
    """The folder that holds both, and the two of its children that they lie in, or None when they
    lie in one child. A file directly in the folder lies in its files ("*"), a child of their own."""
    own, other = source.split("/"), target.split("/")
    depth = 0
    while depth < min(len(own), len(other)) - 1 and own[depth] == other[depth]:
        depth += 1
    one = own[depth] if depth < len(own) - 1 else "*"
    two = other[depth] if depth < len(other) - 1 else "*"
    return None if one == two else ("/".join(own[:depth]), one, two)


def child_name(parent, child):
    if child == "*":
        return f"the files in {parent}/"
    return f"{parent}/{child}/" if parent else f"{child}/"


def loops(between):
    """One fault for each loop of three or more children of one folder (a strongly connected part
    of the graph of their includes), which the pairwise rule lets pass: it names the children and
    one include of each step of a shortest round through them. Includes that another rule refuses
    are left to it, as for a pair; two children alone are the pairwise rule's."""
    graphs = collections.defaultdict(lambda: collections.defaultdict(dict))
    for (parent, one, two), places in between.items():
        if not any(faulted for *_, faulted in places):
            graphs[parent][one][two] = min(places)[:3]
    for parent, graph in sorted(graphs.items()):
        for part in strongly_connected(graph):
            if len(part) < 3:
                continue
            start = min(part)
            # A shortest round from the first child back to it, through the part alone.
            came = {start: None}
            queue = collections.deque([start])
            while queue:
                child = queue.popleft()
                if start in graph[child] and child != start:
                    break
                for other in sorted(graph[child]):
                    if other in part and other not in came:
                        came[other] = child
                        queue.append(other)
            round_ = [child]
            while came[round_[-1]] is not None:
                round_.append(came[round_[-1]])
            round_.reverse()
            steps = list(zip(round_, round_[1:] + [start]))
            first, number, _ = graph[steps[0][0]][steps[0][1]]
            names = [child_name(parent, child) for child in sorted(part)]
            where = ", ".join(f"{name}:{line} includes {header}"
                              for name, line, header in (graph[one][two] for one, two in steps))
            yield (f"{first}:{number}: {', '.join(names[:-1])} and {names[-1]} include each other"
                   f" in a loop: {where}")


def strongly_connected(graph):
    """The strongly connected parts of a graph given as {node: {node: ...}}, each a set."""
    index, low, stack, on_stack, parts = {}, {}, [], set(), []
    for root in sorted(set(graph) | {node for edges in graph.values() for node in edges}):
        if root in index:
            continue
        # Tarjan's walk, without recursion: each frame is a node and what is left of its edges.
        work = [(root, iter(sorted(graph.get(root, {}))))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            node, edges = work[-1]
            for other in edges:
                if other not in index:
                    index[other] = low[other] = len(index)
                    stack.append(other)
                    on_stack.add(other)
                    work.append((other, iter(sorted(graph.get(other, {})))))
                    break
                if other in on_stack:
                    low[node] = min(low[node], index[other])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    part = set()
                    while True:
                        other = stack.pop()
                        on_stack.discard(other)
                        part.add(other)
                        if other == node:
                            break
                    parts.append(part)
    return parts


def sources_by_folder(root):
    """The sources under each folder of the checkout's root: in a git checkout those that git
    keeps, elsewhere every one."""
    found = collections.defaultdict(list)
    try:
        listed = subprocess.run(["git", "-C", str(root), "ls-files", "--cached", "--others",
                                 "--exclude-standard"], capture_output=True, text=True, check=True)
        paths = [root / line for line in listed.stdout.splitlines()]
    except (OSError, subprocess.CalledProcessError):
        paths = list(root.rglob("*"))
    for path in paths:
        parts = path.relative_to(root).parts
        if len(parts) > 1 and path.suffix in SOURCE and not parts[0].startswith("."):
            found[root / parts[0]].append(path)
    return {folder: sorted(paths) for folder, paths in found.items()}


def placed(root):
    """A fault for each folder of the checkout's root that holds sources and is no tree of the
    order (src/, BESIDE), nor the build's precompiled headers, and for each include of a header of
    the checkout in those."""
    for folder, sources in sorted(sources_by_folder(root).items()):
        if folder.name == "src" or folder.name in BESIDE:
            continue
        if folder.name != PRECOMPILED:
            if sources:
                yield (f"{sources[0].relative_to(root)}:1: {folder.name}/ belongs to no tree of the"
                       " order: put its sources in src/ or a tree beside it, and name it in BESIDE")
            continue
        for path in sources:
            for number, line in enumerate(path.read_text().splitlines(), 1):
                if include := OWN_INCLUDE.match(line):
                    yield (f"{path.relative_to(root)}:{number}: {PRECOMPILED}/ holds the libraries'"
                           f" headers alone, not {include[1]}")


def own_headers(root):
    """A fault for each source whose own header, the first that it includes when that one bears its
    name, lies in another folder: what a header declares is defined beside it, so that a folder's
    bodies stand where its contracts do, and an include can't hide that a lower folder's contract
    is written in a higher one."""
    for path in sorted(path for tree in ("src",) + BESIDE for path in (root / tree).rglob("*.cpp")):
        name = path.relative_to(root)
        for number, line in enumerate(path.read_text().splitlines(), 1):
            if not (include := OWN_INCLUDE.match(line)):
                continue
            target = include[1]
            header = pathlib.PurePath(target)
            if header.stem == path.stem and "/" in target:
                first = target.split("/")[0]
                folder = root / header.parent if first in BESIDE else root / "src" / header.parent
                if folder != path.parent:
                    yield (f"{name}:{number}: defines what {target} declares, in another folder:"
                           " write a header's bodies beside it")
            break


def faults(root):
    yield from placed(root)
    yield from own_headers(root)
    knots = read_knots(root)
    seen_knots = set()
    # (parent, from, to) -> [(file, line, header, faulted by another rule)]: includes between two
    # children of one folder.
    between = collections.defaultdict(list)
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in SOURCE:
            continue
        name = path.relative_to(root)
        source = str(path.relative_to(root / "src"))
        folder = name.parts[1]
        if folder not in ROW_OF:
            yield f"{name}:1: src/{folder} belongs to no layer"
            continue
        own = game_folder(source)
        if own and own not in GAME_ROW_OF:
            yield (f"{name}:1: src/{own} belongs to no row of the game: name it in GAME_ROWS, "
                   "where what it includes puts it, and in docs/architecture.md's table of rows")
            own = None
        for number, target in includes(path):
            if "/" not in target:
                continue
            if why := fault(folder, target.split("/")[0]):
                yield f"{name}:{number}: {why}"
                continue
            if not (own and game_folder(target)) and (why := dormant_fault(str(name), target)):
                yield f"{name}:{number}: {why}"
                continue
            knot = (str(name), target) in knots
            faulted = False
            part, included = inner_part(source), inner_part(target)
            if part and included and part != included and (why := inner_fault(part, included)):
                faulted = True
                if knot:
                    seen_knots.add((str(name), target))
                else:
                    yield f"{name}:{number}: {why}"
            other = game_folder(target)
            if own and other and other != own and (why := game_fault(own, other)):
                faulted = True
                if knot:
                    seen_knots.add((str(name), target))
                else:
                    yield f"{name}:{number}: {why}"
            if pair := siblings(source, target):
                between[pair].append((name, number, target, faulted))
    for path in sorted(path for tree in BESIDE for path in (root / tree).rglob("*")):
        if path.suffix not in SOURCE:
            continue
        name = path.relative_to(root)
        for number, target in includes(path):
            if "/" not in target:
                continue
            first = target.split("/")[0]
            if first == "..":
                yield f"{name}:{number}: includes are relative to the checkout, or to src/"
                continue
            faulted = False
            if first in BESIDE:
                reached = target
                own = name.parts[0]
                if first != own and TREE_ROW_OF[first] >= TREE_ROW_OF[own]:
                    faulted = True
                    where = "beside" if TREE_ROW_OF[first] == TREE_ROW_OF[own] else "above"
                    yield (f"{name}:{number}: {own}/ may not include {first}/, which stands {where}"
                           " it among the trees")
            elif first in ROW_OF:
                reached = f"src/{target}"
                if why := dormant_fault(str(name), target):
                    faulted = True
                    yield f"{name}:{number}: {why}"
            else:
                continue  # a library's header
            if pair := siblings(str(name), reached):
                between[pair].append((name, number, target, faulted))
    # No two children of one folder include each other. A pair that another rule already refuses
    # one way is left to that rule; a listed include is let pass while the pair is still tied.
    for (parent, one, two), places in sorted(between.items()):
        back = between.get((parent, two, one))
        if not back or any(faulted for *_, faulted in places + back):
            continue
        for name, number, target, _ in places:
            if (str(name), target) in knots:
                seen_knots.add((str(name), target))
        if all((str(name), target) in knots for name, _, target, _ in places) or all(
                (str(name), target) in knots for name, _, target, _ in back):
            continue
        for name, number, target, _ in places:
            if (str(name), target) not in knots:
                yield (f"{name}:{number}: {child_name(parent, one)} and {child_name(parent, two)}"
                       " include each other")
    yield from loops(between)
    for (name, target), number in sorted(knots.items(), key=lambda knot: knot[1]):
        if (name, target) not in seen_knots:
            yield (f"tools/layer_knots.txt:{number}: {name} no longer includes {target} up a row"
                   " or both ways: strike it")


if __name__ == "__main__":
    checkout = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent
    sys.exit("\n".join(faults(checkout)) or None)
