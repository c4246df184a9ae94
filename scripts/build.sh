#!/usr/bin/env bash
# Configures and builds Ledra into build/<type>. Usage: scripts/build.sh Release|Debug
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-Release}"
dir="build/${type,,}"
launcher=()
# Relative paths in ccache's hashes let a fresh clone reuse an earlier build's objects;
# the sloppiness lets ccache cache compiles that use the precompiled headers.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" >/dev/null
cmake --build "$dir"
echo "$dir"
