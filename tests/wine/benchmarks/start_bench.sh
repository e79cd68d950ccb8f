#!/usr/bin/env bash
# Start-up benchmark, run by hand (it passes or fails nothing). With 1,000,
# 10,000 and 100,000 infobases: Tilvar's time from start to its status line
# against the registry editor showing the same key (until its list view holds
# every value) and against a bare window that shows nothing but its status
# line; `TilvarCmd list` against `reg export` of the key; Tilvar's peak
# working set against its empty list. Every program runs as a whole process,
# the runs are interleaved, and the medians compared.
#
#   bash tests/wine/benchmarks/start_bench.sh [RUNS [SIDE...]]
#
# The sides are tilvar, regedit, bare, list and reg, all of them unless
# named: `start_bench.sh 9 list reg` times the command line alone.
# TILVAR_WINDOWS_BIN=build/windows-x86/bin measures the i686 programs.
# TILVAR_BASELINE_BIN=DIR adds the side baseline: the Tilvar.exe of another
# build (DIR holding it, say a copy of main's bin), timed and measured as
# tilvar is in the same runs, so that a change is held against what it changes.
source "$(dirname "$0")/../lib.sh"

runs=${1:-7}
shift $(($# > 0))
sides=("$@")
((${#sides[@]})) || sides=(tilvar regedit bare list reg)
[[ -z ${TILVAR_BASELINE_BIN:-} || " ${sides[*]} " == *" baseline "* ]] || sides+=(baseline)
bin=$TILVAR_WINDOWS_BIN
for program in Tilvar.exe TilvarCmd.exe tilvar_start_timer.exe tilvar_bare_window.exe; do
  [[ -f $bin/$program ]] || die "$bin/$program is missing: build the windows presets first"
done
tilvar=$(windows_path "$bin/Tilvar.exe")
tilvar_cmd=$(windows_path "$bin/TilvarCmd.exe")
bare=$(windows_path "$bin/tilvar_bare_window.exe")
baseline=${TILVAR_BASELINE_BIN:+$(windows_path "$TILVAR_BASELINE_BIN/Tilvar.exe")}
[[ -z ${TILVAR_BASELINE_BIN:-} || -f $TILVAR_BASELINE_BIN/Tilvar.exe ]] || die "$TILVAR_BASELINE_BIN/Tilvar.exe is missing"
timer() { wine "$bin/tilvar_start_timer.exe" "$@"; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
note "load average at the start: $(load)"

xvfb_start
declare -A times
record() { times[$1]+="$2 "; }

sized=(1000 10000 100000)
sizes=("${sized[@]}")
# The empty list is a figure of the window alone.
[[ " ${sides[*]} " == *" tilvar "* || " ${sides[*]} " == *" bare "* || " ${sides[*]} " == *" baseline "* ]] &&
  sizes=(0 "${sizes[@]}")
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
    # The registry editor opens where it was left.
    print "\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit]\n";
    print "\"LastKey\"=\"HKEY_CURRENT_USER\\\\Software\\\\1C\\\\1Cv7\\\\7.7\\\\Titles\"\n";
  ' "$n" >"$TILVAR_WORK/titles-$n.reg"
  reg_import "$TILVAR_WORK/titles-$n.reg"
  note "prefix with $n values ready"
done

export_file=$(windows_path "$TILVAR_WORK/export.reg")
list_file=$(windows_path "$TILVAR_WORK/list.csv")
# One side of one run at one size.
side() { # SIDE N
  local n=$2 ms kib
  case $1 in
    tilvar | baseline)
      local program=$tilvar
      [[ $1 == tilvar ]] || program=$baseline
      [[ -n $program ]] || die "the baseline side needs TILVAR_BASELINE_BIN"
      read -r ms kib < <(timer status Tilvar "Всего информационных баз: $n , помечено: 0" "\"$program\"") ||
        die "$program did not show $n infobases"
      record "memory-$1-$n" "$kib" ;;
    regedit)
      # Its value list holds a row for the unnamed value too.
      read -r ms kib < <(timer rows 'Редактор реестра' $((n + 1)) regedit.exe) ||
        die "the registry editor did not show $n values" ;;
    bare)
      read -r ms kib < <(timer paint 'Tilvar bare window' "\"$bare\"") || die "the bare window did not paint" ;;
    list)
      read -r ms < <(timer exit "\"$tilvar_cmd\" list /format:csv" "$list_file") || die "TilvarCmd list failed"
      (($(wc -l <"$TILVAR_WORK/list.csv") == n + 1)) || die "TilvarCmd list did not list $n infobases" ;;
    reg)
      read -r ms < <(timer exit "reg.exe export \"$TILVAR_TITLES_KEY\" \"$export_file\" /y") || die "reg export failed" ;;
  esac
  record "$1-$n" "$ms"
}

# Each run takes the sides in another order, so that none is always the
# first after the switch from another prefix (whose wine server may still
# be saving its registry).
for ((run = 1; run <= runs; run++)); do
  for n in "${sizes[@]}"; do
    export WINEPREFIX=${prefix[$n]}
    for ((i = 0; i < ${#sides[@]}; i++)); do
      s=${sides[(i + run) % ${#sides[@]}]}
      ((n > 0)) || [[ $s == tilvar || $s == baseline || $s == bare ]] || continue
      side "$s" "$n"
    done
  done
  note "run $run of $runs done, load average $(load)"
done

median() { tr ' ' '\n' <<<"${times[$1]:-}" | grep . | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
spread() { tr ' ' '\n' <<<"${times[$1]:-}" | grep . | sort -n | awk '{v[NR] = $1} END {printf "%s–%s", v[1], v[NR]}'; }
row() { # FIGURE OURS PEERS PEER-NAME UNIT
  [[ -n $2 && -n $3 ]] || return 0  # a side not timed in this run
  LC_ALL=C awk -v f="$1" -v a="$2" -v b="$3" -v p="$4" -v u="$5" 'BEGIN {
    if (u == "s") printf "| %s | %.2f s | %s %.2f s | %.2f |\n", f, a / 1000, p, b / 1000, a / b;
    else printf "| %s | %.1f MiB | %s %.1f MiB | %.2f |\n", f, a / 1024, p, b / 1024, a / b }'
}
echo
echo "Medians of $runs interleaved runs, $bin; load average at the end $(load)"
echo
echo "| figure | Tilvar | peer | ratio |"
echo "|---|---|---|---|"
for n in "${sized[@]}"; do
  row "start to the status line, $n values" "$(median "tilvar-$n")" "$(median "regedit-$n")" "registry editor" s
done
for n in "${sized[@]}"; do
  row "start to the status line, $n values" "$(median "tilvar-$n")" "$(median "bare-$n")" "bare window" s
done
for n in "${sized[@]}"; do
  row "TilvarCmd list, $n values" "$(median "list-$n")" "$(median "reg-$n")" "reg export" s
done
row "start to the status line, empty list" "$(median tilvar-0)" "$(median bare-0)" "bare window" s
row "peak working set, 100000 values" "$(median memory-tilvar-100000)" "$(median memory-tilvar-0)" "empty list" MiB
for n in 0 "${sized[@]}"; do
  row "start to the status line, $n values" "$(median "tilvar-$n")" "$(median "baseline-$n")" "baseline" s
done
for n in 0 100000; do
  row "peak working set, $n values" "$(median "memory-tilvar-$n")" "$(median "memory-baseline-$n")" "baseline" MiB
done
row "baseline's peak working set, 100000 values" "$(median memory-baseline-100000)" "$(median memory-baseline-0)" "empty list" MiB
echo
for s in tilvar baseline list; do
  [[ -n ${times[$s-1000]:-} ]] || continue
  echo "Spread (ms, min–max) of the $s side: $(for n in "${sized[@]}"; do printf '%s: %s  ' "$n" "$(spread "$s-$n")"; done)"
done
echo "| Tilvar.exe | $(stat -c %s "$bin/Tilvar.exe") bytes | | |"
