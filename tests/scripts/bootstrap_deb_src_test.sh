#!/usr/bin/env bash
# Runs bootstrap's deb-src derivation on the fixture apt folders under
# tests/data/bootstrap/ and compares what it writes with each case's
# "expected"; a case without one must be refused with advice on what to add.
set -uo pipefail
root=${1:?usage: $0 SOURCE_ROOT}
fixtures="$root/tests/data/bootstrap"
failed=0
for case_dir in "$fixtures"/*/; do
    name=$(basename "$case_dir")
    out=$("$root/scripts/bootstrap" --derive-deb-src "$case_dir/apt" bookworm 2>&1)
    status=$?
    if [ -f "$case_dir/expected" ]; then
        if [ $status -ne 0 ] || [ "$out" != "$(cat "$case_dir/expected")" ]; then
            echo "FAIL $name (status $status):"
            diff <(printf '%s\n' "$out") "$case_dir/expected"
            failed=1
        fi
    else
        if [ $status -ne 1 ] || ! grep -q "add a deb-src entry for bookworm" <<<"$out"; then
            echo "FAIL $name: expected a refusal naming what to add, got status $status: $out"
            failed=1
        fi
    fi
done
if grep -nE 'https?://' "$root/scripts/bootstrap"; then
    echo "FAIL: scripts/bootstrap names an address"
    failed=1
fi
[ $failed -eq 0 ] && echo "all bootstrap derivation cases pass"
exit $failed
