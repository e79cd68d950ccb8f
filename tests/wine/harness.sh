#!/usr/bin/env bash
# The harness itself, apart from the product: the probe reads each control
# class of a fixture window exactly (Cyrillic included), and the registry
# helpers store and read back values exactly. When this fails, the other
# Wine tests' failures say nothing about Tilvar.
source "$(dirname "$0")/lib.sh"

tilvar_prefix "$TILVAR_WORK/prefix"
xvfb_start

title='Tilvar probe fixture'
start_program fixture "$TILVAR_WINDOWS_BIN/tilvar_probe_fixture.exe"
fixture=$TILVAR_PID
wait_window "$title" 30 >/dev/null || die "the fixture window did not show"

assert_lines "visible ListBox rows, hidden one skipped" \
  $'alpha\nБета\nЯ последняя' "$(probe rows "$title" ListBox)"
assert_eq "ListBox current row" 1 "$(probe current "$title" ListBox)"
assert_lines "ComboBox rows" $'root\nПользователь' "$(probe rows "$title" ComboBox)"
assert_eq "ComboBox current row" 1 "$(probe current "$title" ComboBox)"
assert_eq "status bar part 0" "Всего информационных баз: 3 , помечено: 0" \
  "$(probe text "$title" msctls_statusbar32)"
assert_lines "status bar parts" $'Всего информационных баз: 3 , помечено: 0\nвторой' \
  "$(probe rows "$title" msctls_statusbar32)"
assert_eq "second Static" 'C:\A\' "$(probe text "$title" Static 1)"
assert_lines "every Static" $'Путь:\nC:\\A\\' "$(probe texts "$title" Static)"
assert_eq "grid row, cells joined by tabs" $'Бухгалтерия\tC:\\1C\\Бух\\' \
  "$(probe rows "$title" SysListView32)"
assert_ok "a missing control is exit code 1" test "$(probe text "$title" Edit 2>/dev/null; echo $?)" = 1
assert_ok "a missing window is exit code 1" \
  test "$(probe wait 'No such window' 0.3 2>/dev/null; echo $?)" = 1
assert_has_line "children lists class, id, visibility and text" \
  $'msctls_statusbar32\t106\tvisible\tВсего информационных баз: 3 , помечено: 0' \
  "$(probe children "$title" | cut -f1-3,5)"

screenshot "$TILVAR_SCREENSHOTS/harness-fixture.png"
assert_ok "WM_CLOSE ends the fixture" stop_program "$title" "$fixture"
assert_eq "fixture exit code" 0 "${TILVAR_EXIT_CODE:-}"

# The registry helpers round-trip what the product will read.
key='HKCU\Software\Tilvar test'
reg_add "$key" 'C:\1C\Зарплата и кадры\' 'Зарплата и кадры'
reg_add "$key" 'C:\q"uote\' 'a "b" \'
cat >"$TILVAR_WORK/seed.reg" <<'EOF'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Tilvar test]
"D:\\Базы\\Склад\\"="Склад № 2 — «опт»"
EOF
reg_import "$TILVAR_WORK/seed.reg"
assert_lines "reg add and reg import store text exactly; Wine lists values by name" \
  $'C:\\1C\\Зарплата и кадры\\\tЗарплата и кадры\nC:\\q"uote\\\ta "b" \\\nD:\\Базы\\Склад\\\tСклад № 2 — «опт»' \
  "$(reg_values "$key")"
reg_delete "$key"
assert_eq "reg_delete removes the key" "" "$(reg_values "$key" 2>/dev/null)"
assert_eq "the ANSI code page follows the Russian locale" 1251 \
  "$(reg_query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP | awk '$1 == "ACP" {print $3}')"
assert_eq "the account name" "$(id -un)" "$(probe whoami)"

tilvar_finish
