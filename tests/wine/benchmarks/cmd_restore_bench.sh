#!/usr/bin/env bash
# Benchmark, run by hand (it prints figures and checks nothing): TilvarCmd
# restore of a 10,000-entry list file into an account that has 10,000
# other entries, against `reg import` of the same values into the same
# account, in one Wine prefix. The import is timed twice: the Titles values
# alone, and with the infobase key beside each, which Restore also makes.
# The runs are interleaved and the medians printed.
#   bash tests/wine/benchmarks/cmd_restore_bench.sh [COUNT] [RUNS]
source "$(dirname "$0")/../lib.sh"

count=${1:-10000}
runs=${2:-5}
tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start
program=$(unix_path 'C:\Program Files\Tilvar')
mkdir -p "$program"
cp "$TILVAR_WINDOWS_BIN/TilvarCmd.exe" "$program/"
account=$(probe whoami) || die "the probe cannot name the running account"

others=$TILVAR_WORK/others.reg
values=$TILVAR_WORK/values.reg
keys=$TILVAR_WORK/keys.reg
list=$(unix_path 'C:\restore.ib')
python3 - "$count" "$account" "$others" "$values" "$keys" "$list" <<'PY'
import sys
count, account, others, values, keys, listfile = int(sys.argv[1]), *sys.argv[2:]
head = "Windows Registry Editor Version 5.00\n\n"
titles = "[HKEY_CURRENT_USER\\Software\\1C\\1Cv7\\7.7\\Titles]\n"
esc = lambda s: s.replace("\\", "\\\\").replace('"', '\\"')
bs = "\\"
new = [("D:" + bs + "Базы" + bs + "Новая %05d" % i + bs, "Новая база %05d" % i) for i in range(count)]
old = [("C:" + bs + "Старые" + bs + "База %05d" % i + bs, "Старая база %05d" % i) for i in range(count)]
line = lambda p, t: '"' + esc(p) + '"="' + esc(t) + '"\n'
with open(others, "w", encoding="utf-8") as f:
    f.write(head + titles + "".join(line(p, t) for p, t in old))
body = "".join(line(p, t) for p, t in new)
with open(values, "w", encoding="utf-8") as f:
    f.write(head + titles + body)
with open(keys, "w", encoding="utf-8") as f:
    f.write(head + titles + body +
            "".join("\n[HKEY_CURRENT_USER" + bs + "Software" + bs + "1C" + bs + "1Cv7" + bs + "7.7" + bs + t + "]\n"
                    for _, t in new))
with open(listfile, "wb") as f:
    f.write(("*" + account + "\r\n" + "".join(p + "\r\n" + t + "\r\n" for p, t in new)).encode("cp1251"))
PY

# fresh: the account's 1C keys hold the other entries only.
fresh() {
  reg_delete 'HKCU\Software\1C'
  reg_import "$others"
}
restore_list() {
  wine "$program/TilvarCmd.exe" restore 'C:\restore.ib' /format:csv >"$TILVAR_WORK/restore.csv" 2>"$TILVAR_WORK/restore.err"
  local code=$? rows=$(($(wc -l <"$TILVAR_WORK/restore.csv") - 1))
  ((code == 0 && rows == count)) || die "restore ended with $code after $rows rows: $(cat "$TILVAR_WORK/restore.err")"
}
# The files converted to the UTF-16 reg import reads before the clock starts.
utf16() { { printf '\xff\xfe'; sed 's/\r*$/\r/' "$1" | iconv -f UTF-8 -t UTF-16LE; } >"$1.utf16"; }
utf16 "$values"
utf16 "$keys"
import_values() { wine_checked "reg import $values" reg import "$(windows_path "$values.utf16")" || exit 1; }
import_keys() { wine_checked "reg import $keys" reg import "$(windows_path "$keys.utf16")" || exit 1; }

# Each run from a fresh account, the three in turn; Wine's start-up is in
# every figure alike.
load() { cut -d' ' -f1-3 /proc/loadavg; }
note "load average at the start: $(load)"
declare -A times
for ((run = 1; run <= runs; run++)); do
  for side in restore_list import_values import_keys; do
    fresh
    started=$(date +%s%N)
    "$side"
    times[$side]+="$((($(date +%s%N) - started) / 1000000)) "
  done
  note "run $run of $runs done, load average $(load)"
done
median() { tr ' ' '\n' <<<"${times[$1]}" | grep . | sort -n | LC_ALL=C awk '{v[NR] = $1} END {printf "%.2f", v[int((NR + 1) / 2)] / 1000}'; }
restore=$(median restore_list)
import_values=$(median import_values)
import_keys=$(median import_keys)

ratio() { python3 -c "import sys; print(f'{float(sys.argv[1]) / float(sys.argv[2]):.2f}')" "$1" "$2"; }
printf '\nMedians of %d interleaved runs; load average at the end %s\n' "$runs" "$(load)"
printf 'TilvarCmd restore of %d entries over %d others: %s s\n' "$count" "$count" "$restore"
printf 'reg import of the %d values:                  %s s (ratio %s)\n' "$count" "$import_values" \
  "$(ratio "$restore" "$import_values")"
printf 'reg import of the values and infobase keys:   %s s (ratio %s)\n' "$import_keys" \
  "$(ratio "$restore" "$import_keys")"
