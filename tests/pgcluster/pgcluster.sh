#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# A throwaway PostgreSQL cluster for the server cases of the store suites:
#   pgcluster.sh start DIR   initdb in DIR, a server listening only on a Unix
#                            socket in DIR (no TCP port), database "quillon"
#   pgcluster.sh stop DIR    stops that server and removes DIR
#   pgcluster.sh halt DIR    stops the server at once, as a crash or a pulled
#                            cable would, and keeps DIR
#   pgcluster.sh resume DIR  starts a halted server again on its files
# As root the cluster belongs to the unprivileged user "nobody" (PostgreSQL
# refuses to run as root). The socket directory is private to the user the
# server runs as, so no other local user reaches the trusting socket; root,
# which runs the suites then, passes the directory's mode regardless. Every
# failure says why, so that server cases fail with that reason instead of
# being skipped.
set -eu
action=${1:?usage: pgcluster.sh start|stop|halt|resume DIR}
dir=${2:?usage: pgcluster.sh start|stop|halt|resume DIR}

bindir=
for d in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
    if [ -x "$d/initdb" ]; then bindir=$d; break; fi
done

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}

run_server() {
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir/socket' -c fsync=off -c max_connections=60" \
        start >/dev/null
}

case $action in
start)
    if [ -z "$bindir" ]; then
        echo "pgcluster: PostgreSQL 15 is not installed (run tools/install-deps.sh)" >&2
        exit 1
    fi
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir/data" "$dir/socket"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R nobody:nogroup "$dir"
    fi
    chmod 700 "$dir/data"
    chmod 700 "$dir/socket"
    # Trust on the socket alone: the socket lives in a directory of this run
    # and the cluster listens on nothing else.
    if ! as_owner "$bindir/initdb" -D "$dir/data" -U quillon -A trust -E UTF8 --no-locale \
            >"$dir/initdb.log" 2>&1; then
        echo "pgcluster: initdb failed:" >&2
        cat "$dir/initdb.log" >&2
        exit 1
    fi
    if ! run_server; then
        echo "pgcluster: the server did not start:" >&2
        cat "$dir/server.log" >&2
        exit 1
    fi
    if ! as_owner "$bindir/createdb" -h "$dir/socket" -U quillon quillon; then
        echo "pgcluster: the database could not be created" >&2
        exit 1
    fi
    echo "pgcluster: running, socket in $dir/socket"
    ;;
stop)
    if [ -n "$bindir" ] && [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null || true
    fi
    rm -rf "$dir"
    ;;
halt)
    if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null; then
        echo "pgcluster: the server in $dir did not stop" >&2
        exit 1
    fi
    ;;
resume)
    if ! run_server; then
        echo "pgcluster: the server did not start again:" >&2
        tail -n 20 "$dir/server.log" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: pgcluster.sh start|stop|halt|resume DIR" >&2
    exit 2
    ;;
esac
