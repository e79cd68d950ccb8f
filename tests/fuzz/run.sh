#!/usr/bin/env bash
# Builds the fuzz harness with clang's libFuzzer and the address and
# undefined-behaviour sanitizers, then runs it.
#   run.sh SECONDS      runs for that long (the test suite's brief run)
#   run.sh -runs=N      runs N inputs (the long run by hand)
# Findings go to build/fuzz/findings; the corpus grows in build/fuzz/corpus.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out=$source_dir/build/fuzz
mkdir -p "$out/corpus" "$out/findings"
exe=$out/version_file_fuzz
sources=("$source_dir/tests/fuzz/version_file_fuzz.cpp" "$source_dir/updater/version_file.cpp"
         "$source_dir/platform/text.cpp")
if [[ ! -x $exe ]] || [[ -n $(find "${sources[@]}" "$source_dir/updater/version_file.h" -newer "$exe") ]]; then
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$source_dir" "${sources[@]}" -o "$exe"
fi
# Seeds: the forms the version file takes.
printf '1.6\r\nНовое\r\n' >"$out/corpus/seed-news"
printf '1.10\n' >"$out/corpus/seed-plain"
printf ' 2. 0\n\n' >"$out/corpus/seed-blanks"
case ${1:-20} in
  -runs=*) limit=$1 ;;
  *) limit=-max_total_time=${1:-20} ;;
esac
cd "$out/findings"
exec "$exe" "$limit" -print_final_stats=1 "$out/corpus"
