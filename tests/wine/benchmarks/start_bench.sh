#!/usr/bin/env bash
# Start-up benchmark, run by hand (it passes or fails nothing): Tilvar's time
# from start to its status line with 1,000, 10,000 and 100,000 infobases,
# against `reg export` of the same key, and its time to the first paint of
# an empty list against a bare window with a list box and a status bar.
# The runs are interleaved and the medians compared.
#
#   bash tests/wine/benchmarks/start_bench.sh [RUNS]
#
# TILVAR_WINDOWS_BIN=build/windows-x86/bin measures the i686 programs.
source "$(dirname "$0")/../lib.sh"

runs=${1:-5}
bin=$TILVAR_WINDOWS_BIN
for program in Tilvar.exe tilvar_start_timer.exe tilvar_bare_window.exe; do
  [[ -f $bin/$program ]] || die "$bin/$program is missing: build the windows presets first"
done
tilvar=$(windows_path "$bin/Tilvar.exe")
bare=$(windows_path "$bin/tilvar_bare_window.exe")
timer() { wine "$bin/tilvar_start_timer.exe" "$@"; }

xvfb_start
declare -A times
record() { times[$1]+="$2 "; }

# First paint, before the large keys are made: a wine server still busy
# with those would slow whichever program runs beside it.
tilvar_prefix "$TILVAR_WORK/prefix-0"
reg_delete "$TILVAR_TITLES_KEY"
for ((run = 1; run <= runs; run++)); do
  read -r ms kib < <(timer paint Tilvar "\"$tilvar\"") || die "Tilvar did not paint its window"
  record paint-tilvar "$ms"
  read -r ms kib < <(timer paint 'Tilvar bare window' "\"$bare\"") || die "the bare window did not paint"
  record paint-bare "$ms"
  record memory-bare "$kib"
done
note "first paint measured"

sizes=(1000 10000 100000)
declare -A prefix
for n in "${sizes[@]}"; do
  tilvar_prefix "$TILVAR_WORK/prefix-$n"
  prefix[$n]=$WINEPREFIX
  reg_delete "$TILVAR_TITLES_KEY"
  # Titles in another order than the paths, as in a real list.
  perl -e '
    my $n = shift;
    print "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\1C\\1Cv7\\7.7\\Titles]\n";
    printf "\"C:\\\\1C\\\\База %d\\\\\"=\"Информационная база %d\"\n", $_, ($_ * 7919) % $n for 0 .. $n - 1;
  ' "$n" >"$TILVAR_WORK/titles-$n.reg"
  reg_import "$TILVAR_WORK/titles-$n.reg"
  note "prefix with $n values ready"
done

export_file=$(windows_path "$TILVAR_WORK/export.reg")
for ((run = 1; run <= runs; run++)); do
  for n in "${sizes[@]}"; do
    export WINEPREFIX=${prefix[$n]}
    read -r ms kib < <(timer status Tilvar "Всего информационных баз: $n , помечено: 0" "\"$tilvar\"") ||
      die "Tilvar did not show $n infobases"
    record "tilvar-$n" "$ms"
    record "memory-$n" "$kib"
    read -r ms < <(timer exit "reg.exe export \"$TILVAR_TITLES_KEY\" \"$export_file\" /y") || die "reg export failed"
    record "reg-$n" "$ms"
  done
  note "run $run of $runs done"
done

median() { tr ' ' '\n' <<<"${times[$1]}" | grep . | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
row() { # FIGURE OURS PEERS PEER-NAME UNIT
  LC_ALL=C awk -v f="$1" -v a="$2" -v b="$3" -v p="$4" -v u="$5" 'BEGIN {
    if (u == "s") printf "| %s | %.2f s | %s %.2f s | %.2f |\n", f, a / 1000, p, b / 1000, a / b;
    else printf "| %s | %.0f MiB | %s %.0f MiB | %.2f |\n", f, a / 1024, p, b / 1024, a / b }'
}
echo
echo "Medians of $runs interleaved runs, $bin"
echo
echo "| figure | Tilvar | peer | ratio |"
echo "|---|---|---|---|"
for n in 1000 10000 100000; do
  row "start to the status line, $n values" "$(median "tilvar-$n")" "$(median "reg-$n")" "reg export" s
done
row "start to first paint, empty list" "$(median paint-tilvar)" "$(median paint-bare)" "bare window" s
row "peak working set, 100000 values" "$(median memory-100000)" "$(median memory-bare)" "bare window" MiB
echo "| Tilvar.exe | $(stat -c %s "$bin/Tilvar.exe") bytes | | |"
