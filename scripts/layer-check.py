#!/usr/bin/env python3
"""Proves that the build keeps the layers apart: with each layer's own compiler flags (from BUILD's
compile_commands.json), a file including a header of a layer above it, or a Qt module the layer must
not see, fails to compile, while one including its own header compiles. A relative include
("../x/Y.h") could step around the include folders, so the sources may have none.

Usage: scripts/layer-check.py BUILD
Exits 1 naming every include that compiled where it must not."""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")

# Qt modules a layer may not see below the first layer allowed them.
QT_FROM = {"QtWidgets/QWidget": "gui", "QtGui/QFont": "ui"}
# Qt's print module includes Widgets' global header, so the print layer's own sources see Widgets
# (the layers above it do not: print's headers keep QPrinter behind forward declarations).
QT_EXCEPT = {("QtWidgets/QWidget", "print")}


def layer_order():
    text = open(os.path.join(SRC, "CMakeLists.txt"), encoding="utf-8").read()
    return re.search(r"foreach\(layer ([a-z ]+)\)", text).group(1).split()


def some_header(layer):
    for folder, _, files in sorted(os.walk(os.path.join(SRC, layer))):
        for name in sorted(files):
            if name.endswith(".h"):
                return os.path.relpath(os.path.join(folder, name), SRC)
    return None


def flags_of(commands, layer):
    """The compile command of one of the layer's own sources, as a list, without its input and output."""
    prefix = os.path.join(SRC, layer) + os.sep
    for entry in commands:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if path.startswith(prefix) and path.endswith(".cpp"):
            args = entry.get("arguments") or shlex.split(entry["command"])
            if os.path.basename(args[0]) == "ccache":
                args = args[1:]
            kept, skip = [], False
            for a in args:
                if skip:
                    skip = False
                elif a in ("-o", "-c", "-MF", "-MT", "-MQ"):
                    skip = a != "-c"
                elif a in (entry["file"], path) or a in ("-MD", "-MMD"):
                    pass
                else:
                    kept.append(a)
            return entry["directory"], kept
    return None, None


def compiles(directory, flags, include, probe_dir):
    probe = os.path.join(probe_dir, "probe.cpp")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(f"#include {include}\n")
    # Preprocessing is enough: a header that is not there and a fence's #error both stop it.
    run = subprocess.run(flags + ["-E", "-o", os.devnull, probe], cwd=directory, capture_output=True, text=True)
    return run.returncode == 0, run.stderr


def relative_includes():
    found = []
    pattern = re.compile(r'^\s*#\s*include\s*[<"](\.\.|/)')
    for folder, _, files in os.walk(SRC):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if pattern.match(line):
                        found.append(f"{os.path.relpath(path, ROOT)}:{number}: {line.strip()}")
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    commands = json.load(open(os.path.join(sys.argv[1], "compile_commands.json"), encoding="utf-8"))
    order = [layer for layer in layer_order() if os.path.isdir(os.path.join(SRC, layer))]
    failures = relative_includes()
    probes = 0
    with tempfile.TemporaryDirectory() as probe_dir:
        for i, layer in enumerate(order):
            directory, flags = flags_of(commands, layer)
            if flags is None:
                failures.append(f"{layer}: no compile command of its own in {sys.argv[1]}")
                continue
            ok, why = compiles(directory, flags, f'"{some_header(layer)}"', probe_dir)
            if not ok:
                failures.append(f"{layer}: its own header does not compile alone:\n{why}")
                continue
            forbidden = [f'"{some_header(above)}"' for above in order[i + 1 :]]
            forbidden += [
                f"<{h}>" for h, first in QT_FROM.items() if i < order.index(first) and (h, layer) not in QT_EXCEPT
            ]
            for include in forbidden:
                probes += 1
                if compiles(directory, flags, include, probe_dir)[0]:
                    failures.append(f"{layer}: #include {include} compiles, though it is above the layer")
    for failure in failures:
        print(f"layer-check: {failure}", file=sys.stderr)
    print(f"layer-check: {probes} forbidden includes tried in {len(order)} layers, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
