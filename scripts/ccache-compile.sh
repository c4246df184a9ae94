#!/usr/bin/env bash
# The compiler launcher: compiles through ccache, and beside each precompiled header it makes
# writes a checksum of what the header was made from (the command and every file it read).
# GCC does not write a precompiled header byte for byte alike twice, so ccache, which keys each
# object on the header it used, would tie the objects to one build folder's copy; with
# CCACHE_PCH_EXTSUM it hashes this checksum instead, which every clone computes alike.
set -uo pipefail
ccache "$@" || exit
args=("$@")
out=
for i in "${!args[@]}"; do
  [ "${args[i]}" = -o ] && out=${args[i+1]}
done
case "$out" in *.gch) ;; *) exit 0 ;; esac
base=${CCACHE_BASEDIR:-/}
{
  printf '%s\n' "${args[@]}"
  # The dependency file names every header read; its first name is the output itself.
  sed -e 's/\\$//' "$out.d" | tr ' ' '\n' | grep -v -e '^$' -e ':$' | xargs sha256sum | sort -u
} | sed "s|$base||g" | sort | sha256sum >"$out.sum"
