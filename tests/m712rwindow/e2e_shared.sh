#!/usr/bin/env bash
# Two laptops, one history, through the shipping M712R against m712-sim in private network
# namespaces under Xvfb and a PostgreSQL server the test starts: laptop A tested the 630 kVA Dyn11
# transformer three years ago (its clock set back), stored the test in its archive and synchronised
# from the archive view; laptop B, which never saw the transformer, tests it today with a contact at
# tap 3 gone bad, stores and synchronises, and its judgement view compares today's test with A's
# as the simulator's truth says. The server then holds both tests, A gets B's at its next
# synchronisation, and a crew's UPDATE of a stored test is refused by the server.
# Skips (77) where namespaces, Xvfb, xdotool, xclip, libfaketime or PostgreSQL are missing.
#   e2e_shared.sh M712R M712-SIM RUN.SH M712-ARCHIVE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/e2e_common.sh"
. "$here/../support/e2e_judge.sh"
. "$here/../support/e2e_history.sh"
. "$here/../support/e2e_pgserver.sh"
program=$1 sim=$2 runsh=$3 tool=$4
export M712_SIM_DEVICE=meter
options="--transformer 630-dyn11 --rows 2,3,4"
fault="--contact-fault 3:150"
missing=$(e2e_missing && e2e_pg_missing) || { echo "$missing: skipped"; exit 77; }

root=$(mktemp -d)
chmod 711 "$root"
trap 'e2e_pg_stop; rm -rf "$root"' EXIT
e2e_pg_start "$root/pg" || { echo "FAILED: the server did not start"; exit 1; }
"$tool" server-init --host "$E2E_PG_SOCKET" --port "$E2E_PG_PORT" --dbname m712 --user m712admin ||
    { echo "FAILED: server-init"; exit 1; }
e2e_pg_sql m712admin "CREATE ROLE crew_a LOGIN IN ROLE m712_crew" "CREATE ROLE crew_b LOGIN IN ROLE m712_crew" >/dev/null

# laptop NAME: its own home, archive and settings; the server named as an administrator would
# (TLS off: the server is reached through its socket).
laptop() {
    export E2E_HOME=$root/$1 HOME=$root/$1 XDG_CONFIG_HOME=$root/$1/.config
    mkdir -p "$E2E_HOME/Documents" "$XDG_CONFIG_HOME/m712"
    printf '[Server]\nHost=%s\nPort=%s\nDatabase=m712\nUser=crew_%s\nTls=0\n' \
        "$E2E_PG_SOCKET" "$E2E_PG_PORT" "$1" >"$XDG_CONFIG_HOME/m712/server.ini"
    e2e_nameplate M712R 75
    archive=$E2E_HOME/.local/share/m712/archive.sqlite
}

days=1096
then=$(date -d "-$days days" +%d.%m.%Y)

echo "== laptop A, three years ago: the transformer sound, stored and synchronised"
laptop a
earlier=$(e2e_earlier_program "$program" "$days") || { echo "no libfaketime: skipped"; exit 77; }
export E2E_FULL_PART=shared-store M712_SIM_ARGS="$options"
e2e_run "$earlier" "$sim" "$runsh" "$here/e2e_full_driver.sh"
what="laptop A's driver" e2e_check [ "$rc" -eq 0 ]

echo "== laptop B, today: $fault; stored, synchronised, judged"
laptop b
export E2E_FULL_PART=shared-compare M712_SIM_ARGS="$options $fault"
e2e_run "$program" "$sim" "$runsh" "$here/e2e_full_driver.sh"
what="laptop B's driver" e2e_check [ "$rc" -eq 0 ]
# shellcheck disable=SC2086 # the options are separate arguments
"$sim" $options $fault --print-truth >"$root/truth.txt"
view=$E2E_HOME/Documents/judgements-shared-compare.txt
what="B's view compares with A's test of $then" e2e_check grep -q "^Предыдущее испытание от $then" "$view"
e2e_check_comparison "$view" "$root/truth.txt" "resistance "{2,3,4}" AB"
tests=$("$tool" --archive "$archive" search E2E-630 | cut -f6)
what="B's archive holds both tests ($tests)" e2e_check [ "$tests" = 2 ]

echo "== the server"
tests=$(e2e_pg_sql m712admin "SELECT count(*) FROM m712.tests")
what="the server holds both tests once ($tests)" e2e_check [ "$tests" = 2 ]
what="a crew's UPDATE of a test refused" e2e_check ! e2e_pg_sql crew_a "UPDATE m712.tests SET note = 'changed'"
what="a crew's DELETE of a test refused" e2e_check ! e2e_pg_sql crew_b "DELETE FROM m712.tests"
laptop a
"$tool" --archive "$archive" sync --host "$E2E_PG_SOCKET" --port "$E2E_PG_PORT" --dbname m712 --user crew_a --no-tls
tests=$("$tool" --archive "$archive" search E2E-630 | cut -f6)
what="A's next synchronisation brings B's test ($tests)" e2e_check [ "$tests" = 2 ]
exit "$failed"
