# Sourced by the end-to-end tests of the shared archive: a PostgreSQL server of the test's own,
# listening only on a socket in a temporary folder (the programs reach it from inside their private
# network namespace through the file system), stopped when the test ends.
#   e2e_pg_missing: prints what this machine lacks for the server and fails, or succeeds silently;
#   e2e_pg_start FOLDER: initdb and pg_ctl there (its parent must let the server's user pass); sets
#       E2E_PG_SOCKET and E2E_PG_PORT; fails with the reason. As root the server runs as "postgres";
#   e2e_pg_stop: stops it at once and removes its folder (for the caller's EXIT trap);
#   e2e_pg_sql USER SQL...: psql on the database m712 as USER; the output, or the failure.

E2E_PG_PORT=5499 # names the socket only: no TCP port is opened
E2E_PG_DIR=
E2E_PG_CTL=true

e2e_pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

e2e_pg_bin() { ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1; }

e2e_pg_missing() {
    [ -x "$(e2e_pg_bin)/initdb" ] && command -v psql >/dev/null || { echo "no PostgreSQL"; return 1; }
}

e2e_pg_start() {
    local bin
    bin=$(e2e_pg_bin)
    E2E_PG_CTL=$bin/pg_ctl
    E2E_PG_DIR=$1
    E2E_PG_SOCKET=$1/socket
    mkdir -p "$1/data" "$E2E_PG_SOCKET"
    [ "$(id -u)" -ne 0 ] || chown -R postgres: "$1"
    # The socket's folder open to the namespace's root, which does not map the server's user.
    chmod 755 "$1" "$E2E_PG_SOCKET"
    e2e_pg_as_owner "$bin/initdb" -D "$1/data" -U m712admin --auth=trust -E UTF8 --locale=C.UTF-8 \
        >"$1/initdb.log" 2>&1 || { cat "$1/initdb.log"; return 1; }
    e2e_pg_as_owner "$bin/pg_ctl" -D "$1/data" -l "$1/server.log" -w -o "-c listen_addresses='' \
        -c unix_socket_directories=$E2E_PG_SOCKET -c port=$E2E_PG_PORT -c fsync=off" start >/dev/null ||
        { cat "$1/server.log"; return 1; }
    psql -h "$E2E_PG_SOCKET" -p "$E2E_PG_PORT" -U m712admin -d postgres -qAtc "CREATE DATABASE m712"
}

e2e_pg_stop() {
    [ -n "$E2E_PG_DIR" ] || return 0
    e2e_pg_as_owner "$E2E_PG_CTL" -D "$E2E_PG_DIR/data" -m immediate stop >/dev/null 2>&1
    rm -rf "$E2E_PG_DIR"
}

e2e_pg_sql() {
    local user=$1
    shift
    psql -h "$E2E_PG_SOCKET" -p "$E2E_PG_PORT" -U "$user" -d m712 -qAt -v ON_ERROR_STOP=1 "${@/#/-c}" 2>&1
}
