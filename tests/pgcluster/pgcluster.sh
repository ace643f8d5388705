#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# A throwaway PostgreSQL cluster for the server cases of the store suites:
#   pgcluster.sh start DIR   initdb in DIR, a server listening only on a Unix
#                            socket in DIR (no TCP port), database "quillon"
#   pgcluster.sh start DIR tls
#                            the same, and listening with TLS on a free port
#                            of 127.0.0.1 too (written to DIR/port), with a
#                            certificate for "localhost" made for the run and
#                            signed by a CA of its own (DIR/ca.crt); there it
#                            checks passwords (SCRAM) and takes no link
#                            without TLS. DIR/role and DIR/password name a
#                            role that logs on there.
#   pgcluster.sh stop DIR    stops that server and removes DIR
#   pgcluster.sh halt DIR    stops the server at once, as a crash or a pulled
#                            cable would, and keeps DIR
#   pgcluster.sh resume DIR  starts a halted server again on its files
# On the socket the owner "quillon" is trusted; every other role gives its
# password.
# As root the cluster belongs to the unprivileged user "nobody" (PostgreSQL
# refuses to run as root). The socket directory is private to the user the
# server runs as, so no other local user reaches the trusting socket; root,
# which runs the suites then, passes the directory's mode regardless. Every
# failure says why, so that server cases fail with that reason instead of
# being skipped.
set -eu
action=${1:?usage: pgcluster.sh start|stop|halt|resume DIR [tls]}
dir=${2:?usage: pgcluster.sh start|stop|halt|resume DIR [tls]}
tls=${3:-}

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

# Starts the server with the settings the start wrote to DIR/options, so
# that a resume runs it as it ran before.
run_server() {
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "$(cat "$dir/options")" start >/dev/null
}

# A CA of the run's own and the server's certificate for "localhost" signed
# by it; the key is the server owner's alone, as PostgreSQL demands.
make_certificates() {
    if ! command -v openssl >/dev/null; then
        echo "pgcluster: openssl is not installed (run tools/install-deps.sh)" >&2
        exit 1
    fi
    (
        cd "$dir"
        openssl req -x509 -new -nodes -newkey rsa:2048 -days 2 -subj "/CN=Quillon test CA" \
            -keyout ca.key -out ca.crt
        openssl req -new -nodes -newkey rsa:2048 -subj "/CN=localhost" \
            -keyout data/server.key -out server.csr
        printf 'subjectAltName=DNS:localhost\n' >server.ext
        openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
            -extfile server.ext -out data/server.crt
        rm -f ca.key ca.srl server.csr server.ext
    ) >"$dir/openssl.log" 2>&1 || {
        echo "pgcluster: the test certificate could not be made:" >&2
        cat "$dir/openssl.log" >&2
        exit 1
    }
    chmod 600 "$dir/data/server.key"
    chmod 644 "$dir/ca.crt"
    if [ "$(id -u)" -eq 0 ]; then
        chown -R nobody:nogroup "$dir"
    fi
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
    # Trust for the owner on the socket alone: the socket lives in a
    # directory of this run, private to the server's user.
    if ! as_owner "$bindir/initdb" -D "$dir/data" -U quillon -A trust -E UTF8 --no-locale \
            >"$dir/initdb.log" 2>&1; then
        echo "pgcluster: initdb failed:" >&2
        cat "$dir/initdb.log" >&2
        exit 1
    fi
    cat >"$dir/data/pg_hba.conf" <<EOF
local all quillon trust
local all all scram-sha-256
EOF
    options="-c unix_socket_directories='$dir/socket' -c fsync=off -c max_connections=60"
    port=5432
    if [ "$tls" = tls ]; then
        make_certificates
        cat >>"$dir/data/pg_hba.conf" <<EOF
hostssl all all 127.0.0.1/32 scram-sha-256
hostnossl all all 127.0.0.1/32 reject
EOF
        options="$options -c ssl=on -c ssl_cert_file='$dir/data/server.crt'"
        options="$options -c ssl_key_file='$dir/data/server.key'"
        # A free port: the first of a few, from one this directory names,
        # where the server comes up.
        port=$(( 20000 + $(printf '%s' "$dir" | cksum | cut -d' ' -f1) % 20000 ))
        started=
        for try in 1 2 3 4 5 6 7 8 9 10; do
            echo "$options -c listen_addresses='127.0.0.1' -c port=$port" >"$dir/options"
            if run_server; then
                started=yes
                break
            fi
            port=$((port + 1))
        done
        if [ -z "$started" ]; then
            echo "pgcluster: the server did not start on any of ten ports:" >&2
            cat "$dir/server.log" >&2
            exit 1
        fi
        echo "$port" >"$dir/port"
    else
        echo "$options -c listen_addresses=''" >"$dir/options"
        if ! run_server; then
            echo "pgcluster: the server did not start:" >&2
            cat "$dir/server.log" >&2
            exit 1
        fi
    fi
    if ! as_owner "$bindir/createdb" -h "$dir/socket" -p "$port" -U quillon quillon; then
        echo "pgcluster: the database could not be created" >&2
        exit 1
    fi
    if [ "$tls" = tls ]; then
        # A password of this run's own, for the role that logs on over TCP.
        (umask 077 && od -An -N12 -tx1 /dev/urandom | tr -d ' \n' >"$dir/password")
        echo ann >"$dir/role"
        if ! as_owner "$bindir/psql" -h "$dir/socket" -p "$port" -U quillon -d quillon -q -v ON_ERROR_STOP=1 \
                -c "CREATE ROLE ann LOGIN PASSWORD '$(cat "$dir/password")'"; then
            echo "pgcluster: the password role could not be made" >&2
            exit 1
        fi
        echo "pgcluster: running, socket in $dir/socket, TLS on 127.0.0.1:$(cat "$dir/port")"
    else
        echo "pgcluster: running, socket in $dir/socket"
    fi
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
    echo "usage: pgcluster.sh start|stop|halt|resume DIR [tls]" >&2
    exit 2
    ;;
esac
