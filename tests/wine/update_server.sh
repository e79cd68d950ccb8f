# shellcheck shell=bash
# Source after lib.sh. update_server_start DIR: the loopback update server
# (update_server.py) serving DIR, ended with the test. It sets UPDATE_ROOT,
# UPDATE_LOG (every request's head) and UPDATE_URL, the base address the
# updater is given.
update_server_start() {
  UPDATE_ROOT=$1
  UPDATE_LOG=$TILVAR_WORK/requests.log
  local port_file=$TILVAR_WORK/server.port
  rm -rf "$UPDATE_ROOT" "$port_file" "$UPDATE_LOG"
  mkdir -p "$UPDATE_ROOT"
  python3 "$TILVAR_SOURCE_DIR/tests/wine/update_server.py" "$UPDATE_ROOT" "$port_file" "$UPDATE_LOG" \
    >"$TILVAR_WORK/server.log" 2>&1 &
  UPDATE_SERVER_PID=$!
  echo "xvfb $UPDATE_SERVER_PID" >>"$TILVAR_LEFTOVERS"
  # The server writes its port once it listens.
  wait_for "the update server's port" 30 test -s "$port_file" ||
    die "the update server did not start: $(cat "$TILVAR_WORK/server.log")"
  UPDATE_URL=http://127.0.0.1:$(cat "$port_file")/update
}
