#!/usr/bin/env bash
# Instructions of one run of each bench_tsql case, every case in a fresh process under
# callgrind (valgrind must be installed; the build does not need it).
# Usage: bench/tsql_instructions.sh [build/release/bench/bench_tsql]
set -euo pipefail
bench="${1:-build/release/bench/bench_tsql}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for case in $("$bench" --benchmark_list_tests); do
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$bench" --benchmark_filter="^${case}\$" \
        --benchmark_min_time=0.000001 >/dev/null 2>&1
    for f in "$out"/cg.*; do
        [ -e "$f" ] || continue
        printf '%-28s %15s instructions\n' "$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")" \
            "$(sed -n 's/^totals: //p' "$f")"
    done
    rm -f "$out"/cg*
done
