#!/usr/bin/env bash
# Runs install-deps with stand-ins for the commands that would change the
# machine (sudo, apt-get) or wait (sleep), and checks what apt-get receives
# and how a held lock is met. Usage: install_deps_test.sh <install-deps>
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fakes=$work/bin
mkdir "$fakes"

# Not root, so install-deps goes through sudo; nothing is installed yet.
printf '#!/bin/sh\necho "${FAKE_UID:-1000}"\n' >"$fakes/id"
printf '#!/bin/sh\nexit 1\n' >"$fakes/dpkg-query"
# The i386 architecture that the 32-bit Wine needs is already there.
printf '#!/bin/sh\necho i386\n' >"$fakes/dpkg"
# Like the real sudo, the command starts in a reset environment.
cat >"$fakes/sudo" <<FAKE
#!/bin/sh
echo sudo >>"$work/sudo.log"
exec env -i PATH="\$PATH" "\$@"
FAKE
# Logs what it got. While "lock-held" counts down it fails as apt-get does on
# a lock another process holds; "fail-with" makes it fail otherwise.
cat >"$fakes/apt-get" <<FAKE
#!/bin/sh
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} \$*" >>"$work/apt-get.log"
held=\$(cat "$work/lock-held" 2>/dev/null || echo 0)
if [ "\$held" -gt 0 ]; then
    echo \$((held - 1)) >"$work/lock-held"
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
    exit 100
fi
if [ -s "$work/fail-with" ]; then
    cat "$work/fail-with" >&2
    exit 100
fi
FAKE
printf '#!/bin/sh\necho "$1" >>"%s/sleep.log"\n' "$work" >"$fakes/sleep"
chmod +x "$fakes"/*

failures=0
fail() {
    echo "FAILED: $case_name: $*" >&2
    failures=$((failures + 1))
}

# Runs install-deps in a fresh state; the exit status goes to $status.
run() {
    case_name=$1
    shift
    rm -f "$work"/*.log "$work/lock-held" "$work/fail-with"
    touch "$work/apt-get.log" "$work/sleep.log" "$work/sudo.log"
    "$@"
    status=0
    env PATH="$fakes:$PATH" DEBIAN_FRONTEND= "$script" >"$work/out" 2>"$work/err" || status=$?
}

calls() { wc -l <"$work/apt-get.log"; }
slept() { awk '{ s += $1 } END { print s + 0 }' "$work/sleep.log"; }

run "free lock"
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/err")"
[ "$(wc -l <"$work/sudo.log")" -eq 2 ] || fail "apt-get not run through sudo"
grep -q '^DEBIAN_FRONTEND=noninteractive update' "$work/apt-get.log" || fail "update: $(cat "$work/apt-get.log")"
grep -q '^DEBIAN_FRONTEND=noninteractive install -y .*--no-install-recommends .*cmake' "$work/apt-get.log" ||
    fail "install: $(cat "$work/apt-get.log")"

FAKE_UID=0 run "as root"
[ "$status" -eq 0 ] || fail "exit status $status"
[ ! -s "$work/sudo.log" ] || fail "sudo used by root"
[ "$(grep -c '^DEBIAN_FRONTEND=noninteractive ' "$work/apt-get.log")" -eq 2 ] ||
    fail "environment lost: $(cat "$work/apt-get.log")"

run "lock released after a while" eval 'echo 5 >"$work/lock-held"'
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/err")"
[ "$(calls)" -eq 7 ] || fail "$(calls) calls of apt-get, not 5 refused and 2 done"
[ "$(slept)" -le 120 ] || fail "slept $(slept) s"
grep -q 'Waiting for another package manager' "$work/err" || fail "no word of the wait"

run "lock never released" eval 'echo 1000 >"$work/lock-held"'
[ "$status" -ne 0 ] || fail "succeeded"
[ "$(slept)" -eq 120 ] || fail "gave up after $(slept) s, not 120"
grep -q "held apt's lock for 120 s" "$work/err" || fail "unclear message: $(cat "$work/err")"
! grep -q ' install ' "$work/apt-get.log" || fail "installed without the lists"

run "another failure" eval 'echo "E: Unable to locate package qt6-base-dev" >"$work/fail-with"'
[ "$status" -ne 0 ] || fail "succeeded"
[ "$(calls)" -eq 1 ] || fail "retried a failure that is no lock"
[ ! -s "$work/sleep.log" ] || fail "waited"
grep -q 'Unable to locate package' "$work/err" || fail "apt-get's message lost"

[ "$failures" -eq 0 ] && echo "install-deps: all cases passed"
exit $((failures > 0))
