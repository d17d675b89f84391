#!/usr/bin/env bash
# Fails when a built plug-in file holds a fused multiply-add instruction: the meters' arithmetic
# rounds every product on its own, in every loop copy, so one fused instruction would change the
# needles' bits.   NoFusedMultiplyAdd.sh <folder holding VST2/*.so and AAX/*.aaxplugin>
set -euo pipefail
shopt -s nullglob
files=("$1"/VST2/*.so "$1"/AAX/*.aaxplugin)
if ((${#files[@]} == 0)); then
  echo "no plug-in files under $1"
  exit 1
fi
status=0
for f in "${files[@]}"; do
  # The disassembly must show the meters' double-precision products at all.
  products=$(objdump -d --no-show-raw-insn "$f" | grep -cP '\tv?mul[sp]d\s' || true)
  fused=$(objdump -d --no-show-raw-insn "$f" | grep -P '\tv?f(n)?m(add|sub)' || true)
  if ((products == 0)); then
    echo "$f: no double-precision multiplications found; is this a plug-in file?"
    status=1
  elif [[ -n $fused ]]; then
    echo "$f: $(wc -l <<<"$fused") fused multiply-add instructions, e.g.:"
    head -3 <<<"$fused"
    status=1
  else
    echo "$f: $products products, none fused"
  fi
done
exit $status
