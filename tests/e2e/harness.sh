#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# The end-to-end harness itself, through ownxvfb.sh with stand-ins for Xvfb:
# - a server that never answers: the script fails within its deadline,
#   naming the step it was waiting on, and leaves neither the server nor its
#   scratch folder behind;
# - a server that hangs the first time and starts the second: the hung one is
#   ended and the command runs;
# - a stop from outside (SIGTERM) while the command runs: it says where it
#   was, and the server and the scratch folder go.
#
# usage: harness.sh
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
realXvfb=$(command -v Xvfb)
sandbox=$(mktemp -d)
trap 'pkill -KILL -P $$ 2>/dev/null || true; rm -rf "$sandbox"' EXIT
mkdir "$sandbox/bin" "$sandbox/tmp"
# The stand-in notes each pid it runs as, one line a start.
cat >"$sandbox/bin/Xvfb" <<EOF
#!/bin/sh
echo \$\$ >>"$sandbox/starts"
if [ "\$(wc -l <"$sandbox/starts")" -ge "\${STAND_IN_ANSWERS_FROM:-0}" ] && [ "\${STAND_IN_ANSWERS_FROM:-0}" -gt 0 ]; then
    exec "$realXvfb" "\$@"
fi
exec sleep 120
EOF
chmod +x "$sandbox/bin/Xvfb"

fail() { echo "FAIL (harness): $*" >&2; exit 1; }

# Runs ownxvfb.sh with the stand-in first on the PATH and a scratch folder of
# its own; sets status, took (seconds) and said (stderr).
own() {
    rm -f "$sandbox/starts"
    local start=$SECONDS
    status=0
    PATH="$sandbox/bin:$PATH" TMPDIR="$sandbox/tmp" timeout 60 bash "$here/ownxvfb.sh" "$@" \
        >"$sandbox/out" 2>"$sandbox/err" || status=$?
    took=$((SECONDS - start)) said=$(<"$sandbox/err")
}

# Nothing of the run is left: no scratch folder and no server it started.
nothing_left() {
    [ -z "$(ls -A "$sandbox/tmp")" ] || fail "$1: it left $(ls -A "$sandbox/tmp") in the temporary folder"
    local started
    for started in $(cat "$sandbox/starts" 2>/dev/null); do
        ! kill -0 "$started" 2>/dev/null || fail "$1: the server $started still runs"
    done
}

KNIVES_DEADLINE=6 own echo ran
[ "$status" -eq 1 ] || fail "a server that never answers: status $status, expected 1: $said"
[ "$took" -le 15 ] || fail "a server that never answers: it took $took s against a deadline of 6 s"
grep -qF "the deadline of 6 s ran out in start_xvfb" <<<"$said" \
    || fail "a server that never answers: the step is not named: $said"
grep -qF "waiting for Xvfb's display number" <<<"$said" \
    || fail "a server that never answers: what it waited for is not said: $said"
[ ! -s "$sandbox/out" ] || fail "a server that never answers: the command ran: $(<"$sandbox/out")"
nothing_left "a server that never answers"
echo "a server that never answers: status $status after $took s: $(head -n 1 <<<"$said")"

STAND_IN_ANSWERS_FROM=2 KNIVES_DEADLINE=40 own bash -c 'echo "ran on $DISPLAY"'
[ "$status" -eq 0 ] || fail "a server that hangs once: status $status: $said"
grep -q '^ran on :[0-9]*$' "$sandbox/out" || fail "a server that hangs once: the command did not run: $said"
[ "$(wc -l <"$sandbox/starts")" -eq 2 ] || fail "a server that hangs once: $(wc -l <"$sandbox/starts") starts, expected 2"
nothing_left "a server that hangs once"
echo "a server that hangs once: $(<"$sandbox/out") after $took s and two starts"

# Stopped from outside once the command runs.
rm -f "$sandbox/starts"
STAND_IN_ANSWERS_FROM=1 PATH="$sandbox/bin:$PATH" TMPDIR="$sandbox/tmp" \
    bash "$here/ownxvfb.sh" bash -c "touch '$sandbox/running'; sleep 30" >/dev/null 2>"$sandbox/err" &
script=$!
for _ in $(seq 200); do
    [ -e "$sandbox/running" ] && break
    sleep 0.05
done
[ -e "$sandbox/running" ] || fail "stopped from outside: the command did not start within 10 s"
kill -TERM "$script"
status=0
for _ in $(seq 200); do
    kill -0 "$script" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$script" 2>/dev/null && fail "stopped from outside: it still runs 10 s after SIGTERM"
wait "$script" || status=$?
said=$(<"$sandbox/err")
[ "$status" -ne 0 ] || fail "stopped from outside: status 0"
grep -qF "stopped by SIGTERM" <<<"$said" || fail "stopped from outside: it did not say so: $said"
nothing_left "stopped from outside"
echo "stopped from outside: status $status: $(head -n 1 <<<"$said")"
# A pid kept after its process ended may by now name someone else's process:
# the clean-up leaves a process alone that is no child of the script's.
sleep 30 &
bystander=$!
bash -c 'source "$1/common.sh"; pid=$2; helpers+=("$2")' _ "$here" "$bystander"
kill -0 "$bystander" 2>/dev/null || fail "a pid that is no child of the script's: its process was ended"
kill "$bystander"
wait "$bystander" 2>/dev/null || true
echo "a pid that is no child of the script's: left alone"
echo "PASS (harness)"
