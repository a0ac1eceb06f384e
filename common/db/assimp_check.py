#!/usr/bin/env python3
"""Compares the 3D Studio reader with assimp on files that assimp writes.

Makes flat OBJ models (every object in one plane, so that assimp can join
the vertices it splits per face back to the file's own list), exports each
to .3ds with `assimp export`, asks `assimp info -jiv` for the vertex and face
counts of every mesh, imports the same files with db_tests.exe under Wine,
and compares the counts mesh by mesh.
"""
import os
import re
import subprocess
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest"))
import kelmio_testprogram  # noqa: E402  (runs the test program, judges its finish line)


def grid(name, nx, ny, z, offset):
    """An (nx x ny)-quad grid in the plane z, two triangles a quad."""
    lines, faces = ["o %s" % name], []
    for j in range(ny + 1):
        for i in range(nx + 1):
            lines.append("v %g %g %g" % (i * 0.5, j * 0.25, z))
            lines.append("vt %g %g" % (i / nx, j / ny))
    for j in range(ny):
        for i in range(nx):
            a = offset + j * (nx + 1) + i + 1
            b, c, d = a + 1, a + nx + 2, a + nx + 1
            faces += ["f %d/%d %d/%d %d/%d" % (a, a, b, b, c, c), "f %d/%d %d/%d %d/%d" % (a, a, c, c, d, d)]
    return lines + faces, (nx + 1) * (ny + 1)


def models():
    one, _ = grid("Plate", 10, 10, 0.0, 0)
    big, _ = grid("Field", 60, 40, 0.0, 0)
    parts, offset = [], 0
    for k, (nx, ny) in enumerate(((1, 1), (3, 2), (5, 4))):
        lines, n = grid("Layer%d" % k, nx, ny, float(k), offset)
        parts += lines
        offset += n
    return {"plate": one, "field": big, "layers": parts}


def assimp_counts(path):
    out = subprocess.run(["assimp", "info", path, "-jiv"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         stdin=subprocess.DEVNULL, text=True, check=True).stdout
    counts, inside = [], False
    for line in out.splitlines():
        if line.startswith("Meshes:  (name)"):
            inside = True
            continue
        m = re.match(r"\s+\d+ \(.*\): \[(\d+) / \d+ / (\d+) \|", line)
        if inside and m:
            counts.append("%s/%s" % m.groups())
        elif inside and counts and not m:
            break
    return counts


def main():
    emulator, exe, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    expected, paths = {}, []
    for name, lines in models().items():
        obj, tds = os.path.join(out, name + ".obj"), os.path.join(out, name + ".3ds")
        with open(obj, "w") as f:
            f.write("\n".join(lines) + "\n")
        if os.path.exists(tds):
            os.remove(tds)
        subprocess.run(["assimp", "export", obj, tds], stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                       check=True)
        win = "Z:" + os.path.abspath(tds).replace("/", "\\")
        expected[win] = assimp_counts(tds)
        paths.append(win)
    to_win = lambda p: "Z:" + os.path.abspath(p).replace("/", "\\")
    listing, result = os.path.join(out, "list.txt"), os.path.join(out, "counts.txt")
    with open(listing, "w", newline="\n") as f:
        f.write("\n".join(paths) + "\n")
    if os.path.exists(result):
        os.remove(result)
    env = dict(os.environ, KELMIO_3DS_LIST=to_win(listing), KELMIO_3DS_OUT=to_win(result))
    run = kelmio_testprogram.run([emulator, exe, "--gtest_filter=NoxImportFilter3DSProgram.CountMeshes"], env=env,
                                 cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        sys.exit("db_tests.exe failed: %d" % run.returncode)
    errors = 0
    with open(result) as f:
        for line in f.read().splitlines():
            path, counts = line.split(":", 2)[0] + ":" + line.split(":", 2)[1], line.split(":", 2)[2].split()
            want = expected.get(path)
            status = "ok" if counts == want else "DIFFERS"
            errors += counts != want
            print("%s: ours %s, assimp %s %s" % (os.path.basename(path.replace("\\", "/")), counts, want, status))
    if errors or not expected:
        sys.exit("%d files differ" % errors)


if __name__ == "__main__":
    main()
