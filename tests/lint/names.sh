#!/usr/bin/env bash
# The code names things for what they are: no form-designer prefixes
# (Tfm..., pr..., op...Click, lb/cb/pn/... before a capital).
set -euo pipefail
cd "${TILVAR_SOURCE_DIR:?}"
pattern='\b(Tfm[A-Z]|pr[A-Z][a-z]|op[A-Z][a-zA-Z]*Click|(lb|cb|cl|pn|sb|sg|bt|ed|de|pm|mm|sd|od)[A-Z][a-z])'
folders=()
for folder in app platform holder tests updater tools cli; do [[ -d $folder ]] && folders+=("$folder"); done
if grep -rnE "$pattern" "${folders[@]}" --include='*.cpp' --include='*.h' --include='*.sh' --include='*.py' \
     --include='CMakeLists.txt' --exclude=names.sh; then
  echo "names.sh: the lines above use form-designer names" >&2
  exit 1
fi
echo "no form-designer names"
