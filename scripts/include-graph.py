#!/usr/bin/env python3
"""Prints which folder of src/core includes which, floor by floor from the bottom, and fails
when the folders include each other in a cycle.

Every folder of the core may include the folders on the floors below it and nothing above: the
file primitives (files/) at the bottom, the domain in between, the analyses and the hand-overs
on top. A cycle means two folders lean on each other and neither can be understood, tested or
moved alone."""
import re
import sys
from pathlib import Path

CORE = Path(__file__).resolve().parent.parent / "src" / "core"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"', re.MULTILINE)


def folder_graph():
    folders = sorted(p.name for p in CORE.iterdir() if p.is_dir())
    edges = {f: {} for f in folders}
    for folder in folders:
        for source in sorted((CORE / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for target in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if target != folder and target in edges:
                    edges[folder].setdefault(target, set()).add(source.relative_to(CORE).as_posix())
    return edges


def floors(edges):
    """Folders by floor: a folder's floor is one above the highest floor it includes. None when
    the graph has a cycle."""
    floor = {}
    remaining = set(edges)
    while remaining:
        ready = [f for f in remaining if all(t in floor for t in edges[f])]
        if not ready:
            return None
        for f in ready:
            floor[f] = 1 + max((floor[t] for t in edges[f]), default=-1)
        remaining -= set(ready)
    return floor


def cycle(edges):
    """One cycle of folders, for the error message."""
    state = {}
    path = []

    def visit(f):
        state[f] = 1
        path.append(f)
        for t in sorted(edges[f]):
            if state.get(t) == 1:
                return path[path.index(t):] + [t]
            if t not in state:
                found = visit(t)
                if found:
                    return found
        path.pop()
        state[f] = 2
        return None

    for f in sorted(edges):
        if f not in state:
            found = visit(f)
            if found:
                return found
    return []


def main():
    edges = folder_graph()
    floor = floors(edges)
    if floor is None:
        loop = cycle(edges)
        print("src/core: the folders include each other in a cycle: " + " -> ".join(loop), file=sys.stderr)
        for a, b in zip(loop, loop[1:]):
            print(f"  {a} -> {b}: " + ", ".join(sorted(edges[a][b])), file=sys.stderr)
        return 1
    for level in range(max(floor.values()) + 1):
        for f in sorted(k for k, v in floor.items() if v == level):
            below = ", ".join(sorted(edges[f])) or "-"
            print(f"floor {level}: {f:<11} includes {below}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
