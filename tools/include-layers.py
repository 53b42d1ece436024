#!/usr/bin/env python3
"""Draws the game's structure from its own includes and checks that it points down.

Reads every #include "folder/file" of the game's source folders (tests, benchmarks and tools are
users of the game, not part of it), then prints:
  - the edges between layers with how many includes make each one; a layer is one top-level
    folder, and the layer order is the list in layers.txt at the root, bottom first,
  - pairs of modules that need each other (a module is a .h/.cpp pair, folder/name, and needs
    another when its .cpp includes the other's header), and longer cycles of modules,
  - layer cycles (strongly connected sets of layers),
  - every include that points up, given the layer order below,
  - the CMake link edges between the game's libraries that point up or form a pair.
It ends with one line of counts and exits 1 when anything points up or needs itself.
With --readme FILE it also holds the Layers table of that file (its rows' numbers and folders) to
layers.txt, and exits 1 when they differ.

    tools/include-layers.py [--root DIR] [--quiet] [--readme FILE]

A layer may include itself and the layers below it.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"(([a-z0-9_]+)/[^"]+)"', re.M)
SOURCE_ENDINGS = (".h", ".cpp")


def game_folders(root):
    return sorted(
        d for d in os.listdir(root)
        if os.path.isfile(os.path.join(root, d, "CMakeLists.txt")) and d not in ("tests", "bench", "tools", "cmake")
    )


def read_includes(root, folders):
    """(from_file, to_file) pairs, paths relative to root."""
    edges = []
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    if m.group(2) in folders:
                        edges.append((rel, m.group(1)))
    return edges


def read_layers(root):
    """The folders of layers.txt, bottom first: the first word of each line that is not a comment."""
    layers = []
    with open(os.path.join(root, "layers.txt"), encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if words and not words[0].startswith("#"):
                layers.append(words[0])
    return layers


# A row of the README's Layers table: | 3 | `input/` | ...
TABLE_ROW = re.compile(r"^\|\s*(\d+)\s*\|\s*`([^`]+?)/?`\s*\|", re.M)


def readme_problems(readme, layers):
    """How the Layers table of the README differs from layers.txt: [] when it lists the same
    folders in the same order, numbered from 1."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^## Layers\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if not section:
        return ["no Layers section"]
    rows = [(int(n), folder) for n, folder in TABLE_ROW.findall(section.group(1))]
    problems = []
    if [folder for _, folder in rows] != layers:
        problems.append("table folders " + " ".join(folder for _, folder in rows) +
                        " differ from layers.txt " + " ".join(layers))
    if [n for n, _ in rows] != list(range(1, len(rows) + 1)):
        problems.append("table numbers are not 1 to %d in order" % len(rows))
    return problems


def module(path):
    return os.path.splitext(path)[0]


def layer_of(path):
    """The layer a file belongs to: its top-level folder."""
    return path.split("/", 1)[0]


def strongly_connected(nodes, edges):
    """Tarjan's algorithm; returns the sets with more than one member."""
    graph = {n: sorted({b for a, b in edges if a == n and b != n}) for n in nodes}
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in graph.get(v, []):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                result.append(sorted(group))

    sys.setrecursionlimit(10000)
    for n in sorted(nodes):
        if n not in index:
            visit(n)
    return sorted(result)


# add_library(name ...) and target_link_libraries(name PUBLIC|PRIVATE|INTERFACE a b ...)
ADD_LIBRARY = re.compile(r"add_library\(\s*(kestrane_\w+)")
LINK = re.compile(r"target_link_libraries\(\s*(\$\{\w+\}|\w+)([^)]*)\)", re.S)


def cmake_links(root, layers):
    """Library -> layer whose CMakeLists.txt defines it, and (from_lib, to_lib, layer) link edges."""
    owner, links = {}, []
    for f in layers:
        path = os.path.join(root, f, "CMakeLists.txt")
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as fh:
            text = re.sub(r"#.*", "", fh.read())
        for m in ADD_LIBRARY.finditer(text):
            owner[m.group(1)] = f
        for m in LINK.finditer(text):
            target = m.group(1)
            for word in m.group(2).split():
                if word.startswith("kestrane_"):
                    links.append((target, word, f))
    return owner, links


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--quiet", action="store_true", help="only the problems and the counts")
    parser.add_argument("--readme", help="a README whose Layers table must list layers.txt")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    layers = read_layers(root)
    if args.readme:
        problems = readme_problems(args.readme, layers)
        for problem in problems:
            print("README Layers table: " + problem)
        if problems:
            return 1
        print("README Layers table: the layers of layers.txt, in order")
    folders = game_folders(root)
    unknown = [f for f in folders if f not in layers]
    units = [f for f in layers if f in folders]
    if unknown:
        print("folders missing from the layer order: " + ", ".join(unknown))
        return 1
    rank = {f: i for i, f in enumerate(layers)}
    edges = read_includes(root, folders)

    # Folder edges with their weights.
    weights = {}
    for a, b in edges:
        fa, fb = layer_of(a), layer_of(b)
        if fa != fb:
            weights[(fa, fb)] = weights.get((fa, fb), 0) + 1
    if not args.quiet:
        print("layers, bottom first: " + " < ".join(units))
        print("layer edges (includes):")
        for (fa, fb), n in sorted(weights.items(), key=lambda e: (rank[e[0][0]], rank[e[0][1]])):
            mark = "  UP" if rank[fb] > rank[fa] else ""
            print(f"  {fa} -> {fb} ({n}){mark}")

    # Modules that need each other. A module needs another when its implementation (.cpp)
    # includes the other's header; a header that includes a header only borrows declarations
    # (the public/private header pairs of the D3DX layer's areas do so by design).
    module_edges = {(module(a), module(b)) for a, b in edges if module(a) != module(b) and a.endswith(".cpp")}
    pairs = sorted({tuple(sorted((a, b))) for a, b in module_edges if (b, a) in module_edges})
    print(f"module pairs that include each other: {len(pairs)}")
    for a, b in pairs:
        print(f"  {a} <-> {b}")
    module_cycles = strongly_connected({m for e in module_edges for m in e}, module_edges)
    print(f"module cycles: {len(module_cycles)}")
    for group in module_cycles:
        print("  " + " ".join(group))

    layer_cycles = strongly_connected(set(units), set(weights))
    print(f"layer cycles: {len(layer_cycles)}")
    for group in layer_cycles:
        print("  " + " ".join(group))

    upward_layers = sorted({(fa, fb) for (fa, fb) in weights if rank[fb] > rank[fa]},
                            key=lambda e: (rank[e[0]], rank[e[1]]))
    upward_includes = [(a, b) for a, b in edges if rank[layer_of(b)] > rank[layer_of(a)]]
    print(f"upward layer edges: {len(upward_layers)} ({len(upward_includes)} includes)")
    for a, b in upward_includes:
        print(f"  {a} includes {b}")

    owner, links = cmake_links(root, units)
    link_pairs = sorted({tuple(sorted((a, b))) for a, b, _ in links if (b, a) in {(x, y) for x, y, _ in links}})
    upward_links = [(a, b, f) for a, b, f in links
                    if a in owner and b in owner and rank[owner[b]] > rank[owner[a]]]
    print(f"library pairs that link each other: {len(link_pairs)}")
    for a, b in link_pairs:
        print(f"  {a} <-> {b}")
    print(f"upward library links: {len(upward_links)}")
    for a, b, f in upward_links:
        print(f"  {a} ({owner[a]}) links {b} ({owner[b]}), in {f}/CMakeLists.txt")

    print(f"summary: {len(upward_layers)} upward layer edges, {len(pairs)} module pairs, "
          f"{len(layer_cycles)} layer cycles, {len(link_pairs)} library pairs, {len(upward_links)} upward links")
    bad = upward_layers or pairs or module_cycles or layer_cycles or link_pairs or upward_links
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
