#!/usr/bin/env bash
# Configures and builds Ledra into build/<type>: everything, or only the targets named.
# Usage: scripts/build.sh Release|Debug [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-Release}"
shift || true
dir="build/${type,,}"
launcher=()
# The launcher carries ccache's settings, so that every build of this folder uses them,
# also `cmake --build` run by hand: relative paths in the hashes let a fresh clone reuse
# an earlier build's objects; the sloppiness lets ccache cache compiles that use the
# precompiled headers; the inode cache hashes each precompiled header (hundreds of MB)
# once instead of once per compile; the size holds a Debug and a Release build. The launcher
# script gives each precompiled header a checksum that ccache hashes in its place.
if command -v ccache >/dev/null; then
  ccache_run="env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;CCACHE_SLOPPINESS=pch_defines,time_macros;CCACHE_PCH_EXTSUM=1;CCACHE_MAXSIZE=20G;CCACHE_INODECACHE=true;$PWD/scripts/ccache-compile.sh"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$ccache_run" -DCMAKE_C_COMPILER_LAUNCHER="$ccache_run")
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$dir" "${targets[@]}"
echo "$dir"
