#!/usr/bin/env python3
"""Make a deterministic folder tree for the speed benchmark.

    make_tree.py DIR N [--seed S]

N files in folders of about 30 files each, 3 to 5 levels deep, mixed extensions,
sizes 0-4 KiB. Half of the files are back-dated (mtime and atime) by 30 to 400 days,
the rest are at most 2 days old. The same N and seed give the same names, sizes,
contents and ages (ages are relative to the moment of the run).
"""

import argparse
import os
import random
import sys
import time

FILES_PER_FOLDER = 30
EXTENSIONS = (".log", ".txt", ".dat", ".tmp", ".csv", ".bak", ".gz", ".json", ".xml", "")
# Common kinds first: most files are logs and text, as in a folder worth cleaning.
EXTENSION_WEIGHTS = (25, 15, 12, 10, 10, 8, 6, 6, 5, 3)
DAY = 86400
PAYLOAD = bytes(range(256)) * 16  # 4 KiB to slice contents from


def folder_paths(root, count, rng):
    """Leaf folders at depth 3 to 5, grouped under shared parents as real trees are."""
    paths = []
    seen = set()
    while len(paths) < count:
        top = len(paths) // 40
        depth = rng.randint(3, 5)
        parts = ["d%03d" % top]
        for level in range(1, depth):
            parts.append("s%d_%02d" % (level, rng.randint(0, 7)))
        path = os.path.join(root, *parts)
        if path not in seen:
            seen.add(path)
            paths.append(path)
    return paths


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("count", type=int)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    root = os.path.abspath(args.dir)
    now = time.time()
    folders = folder_paths(root, max(1, (args.count + FILES_PER_FOLDER - 1) // FILES_PER_FOLDER), rng)
    for folder in folders:
        os.makedirs(folder, exist_ok=True)

    exts = rng.choices(EXTENSIONS, weights=EXTENSION_WEIGHTS, k=args.count)
    flags = os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_CLOEXEC
    for index in range(args.count):
        folder = folders[index % len(folders)]
        path = os.path.join(folder, "f%07d%s" % (index, exts[index]))
        size = rng.randint(0, 4096)
        fd = os.open(path, flags, 0o644)
        try:
            if size:
                os.write(fd, PAYLOAD[:size])
        finally:
            os.close(fd)
        if index % 2:
            age = 30 * DAY + rng.randint(1, 370 * DAY)
        else:
            age = rng.randint(0, 2 * DAY)
        stamp = now - age
        os.utime(path, (stamp, stamp))
    return 0


if __name__ == "__main__":
    sys.exit(main())
