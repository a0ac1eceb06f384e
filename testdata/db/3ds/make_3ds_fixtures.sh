#!/bin/sh
# Writes the 3D Studio fixtures from their OBJ sources with assimp's exporter
# (Debian's assimp-utils), independently of the library's reader.
set -e
cd "$(dirname "$0")"
for obj in *.obj; do
  assimp export "$obj" "${obj%.obj}.3ds" >/dev/null
done
