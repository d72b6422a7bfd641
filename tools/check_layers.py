#!/usr/bin/env python3
"""Fails, with file and line, on an include that points up a layer (see docs/architecture.md)."""

import pathlib
import re
import sys

ROWS = [
    {"base"},
    {"engine", "protocol"},
    {"core"},
    {"client", "assets", "platform"},
    {"ui", "input"},
    {"game", "features", "legacy", "debug"},
    {"app"},
    {"server", "tools", "tests", "bench"},  # beside src/, which may include none of them
]
STRANGERS = {"engine", "protocol"}
ROW_OF = {folder: row for row, folders in enumerate(ROWS) for folder in folders}
INCLUDE = re.compile(r'\s*#\s*include\s*["<]([^/">]+)/')


def fault(folder, included):
    if included == "..":
        return "includes are relative to src/"
    if ROW_OF.get(included, 0) > ROW_OF[folder] or {folder, included} == STRANGERS:
        return f"{folder}/ may not include {included}/"
    return None


def faults(root):
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp", ".inc"):
            continue
        name = path.relative_to(root)
        folder = name.parts[1]
        if folder not in ROW_OF:
            yield f"{name}:1: src/{folder} belongs to no layer"
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            include = INCLUDE.match(line)
            if include and (why := fault(folder, include[1])):
                yield f"{name}:{number}: {why}"


if __name__ == "__main__":
    checkout = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent
    sys.exit("\n".join(faults(checkout)) or None)
