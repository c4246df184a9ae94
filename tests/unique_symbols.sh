#!/usr/bin/env bash
# Fails when two of the project's static libraries define the same function or variable.
# The linker takes the first archive member that defines a symbol and never looks at the
# other, so such a pair links without a word and one library silently runs the other's code.
#   tests/unique_symbols.sh <build folder>
set -euo pipefail
cd "$1"
doubled=$(find . -name 'libledra_*.a' -print0 | sort -z | while IFS= read -r -d '' lib; do
  nm -C --defined-only -g "$lib" 2>/dev/null | sed -n 's/^[0-9a-f]* [TDBR] //p' | sort -u | sed "s|^|$lib\t|"
done | awk -F'\t' '{ n[$2]++; libs[$2] = libs[$2] " " $1 } END { for (s in n) if (n[s] > 1) print s " :" libs[s] }')
if [ -n "$doubled" ]; then
  echo "defined in more than one library:"
  echo "$doubled"
  exit 1
fi
echo "every symbol is defined once"
