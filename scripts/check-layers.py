#!/usr/bin/env python3
"""Checks that the game's layers include one way only.

Usage: check-layers.py [ROOT]          (ROOT: the repository, default the one holding this script)
       check-layers.py --list [ROOT]   prints the layers, top first, with the files of each

Every folder directly under ROOT/src is a layer; a file may include headers of its own layer and of the
layers below it, never of a layer above (docs/architecture.md draws the order). The engine libraries
(SDL and its companions, Box2D, SQLite/SQLCipher, OpenSSL, libzip, cpp-httplib, fontconfig) may be
included only under src/platform/: the game sees them through the platform's own headers.

Prints one line per breach ("FILE:LINE: ...") and exits 1 when there is any, 0 otherwise, 2 when ROOT
has no src/ folder or a folder under src/ is not in the order.
"""
import os
import re
import sys

# Bottom first. src/main.cpp (the program) stands above all of them.
LAYERS = ["platform", "util", "data", "audio", "services", "game", "ui", "core", "debug", "scenes", "app"]
PROGRAM = "(program)"
RANK = {name: i for i, name in enumerate(LAYERS)}
RANK[PROGRAM] = len(LAYERS)

# Headers of the engine libraries, by the path an include writes.
ENGINE_HEADERS = [
    (re.compile(r"^SDL2?/|^SDL(_[A-Za-z0-9_]+)?\.h$|^begin_code\.h$"), "SDL"),
    (re.compile(r"^box2d/"), "Box2D"),
    (re.compile(r"^sqlite3(ext)?\.h$|^sqlcipher/"), "SQLite/SQLCipher"),
    (re.compile(r"^openssl/"), "OpenSSL"),
    (re.compile(r"^zip(conf)?\.h$"), "libzip"),
    (re.compile(r"^httplib\.h$"), "cpp-httplib"),
    (re.compile(r"^fontconfig/"), "fontconfig"),
]

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")


def strip_block_comments(text):
    """Blanks /* ... */ comments but keeps the line breaks, so line numbers stay right."""
    return re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)


def layer_of(src, path):
    """The layer of a file under src (None outside src)."""
    rel = os.path.relpath(path, src)
    if rel.startswith(".."):
        return None
    parts = rel.split(os.sep)
    return PROGRAM if len(parts) == 1 else parts[0]


def resolve(src, including_file, written, quoted):
    """The file an include names, as the compiler finds it: a quoted include first beside the including
    file, then under src. None when it is not a file of the tree (a system or library header)."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(including_file), written))
    candidates.append(os.path.join(src, written))
    for candidate in candidates:
        if os.path.isfile(candidate):
            return os.path.normpath(candidate)
    return None


def engine_library(written):
    for pattern, name in ENGINE_HEADERS:
        if pattern.search(written):
            return name
    return None


def check(root):
    src = os.path.join(root, "src")
    if not os.path.isdir(src):
        print(f"check-layers: no src/ folder under {root}", file=sys.stderr)
        return 2, []
    unknown = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)) and d not in RANK)
    if unknown:
        print("check-layers: folders not in the layer order: " + ", ".join(unknown) +
              " (add them to LAYERS in scripts/check-layers.py and to docs/architecture.md)", file=sys.stderr)
        return 2, []
    breaches = []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            own = layer_of(src, path)
            shown = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = strip_block_comments(f.read())
            for number, line in enumerate(text.split("\n"), start=1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quoted, written = m.group(1) == '"', m.group(2).strip()
                library = engine_library(written)
                if library and own != "platform":
                    breaches.append(f"{shown}:{number}: {library} header <{written}> outside src/platform/ "
                                    f"(reach it through a platform header)")
                    continue
                target = resolve(src, path, written, quoted)
                if target is None:
                    continue
                theirs = layer_of(src, target)
                if theirs is None or theirs == own:
                    continue
                if RANK[theirs] > RANK[own]:
                    breaches.append(f"{shown}:{number}: upward include of {os.path.relpath(target, src)} "
                                    f"({own} is below {theirs})")
    return (1 if breaches else 0), breaches


def list_layers(root):
    """The layers, top first, each with its files grouped by folder (the lists of docs/architecture.md)."""
    src = os.path.join(root, "src")
    for layer in reversed(LAYERS):
        base = os.path.join(src, layer)
        if not os.path.isdir(base):
            continue
        print(f"{layer}/")
        groups = {}
        for folder, _, files in os.walk(base):
            stems = sorted({os.path.splitext(f)[0] for f in files if f.endswith(SOURCE_SUFFIXES)})
            if stems:
                groups[os.path.relpath(folder, src)] = stems
        for folder in sorted(groups):
            print(f"  {folder}/: " + " ".join(groups[folder]))
    return 0


def main(argv):
    args = argv[1:]
    listing = bool(args) and args[0] == "--list"
    if listing:
        args = args[1:]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if listing:
        return list_layers(os.path.abspath(root))
    code, breaches = check(os.path.abspath(root))
    for breach in breaches:
        print(breach)
    if code == 0:
        print("check-layers: every include goes down: " + " < ".join(LAYERS))
    elif code == 1:
        print(f"check-layers: {len(breaches)} breach(es) of the layer order " + " < ".join(LAYERS))
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv))
