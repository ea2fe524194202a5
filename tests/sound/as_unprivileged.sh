#!/usr/bin/env bash
# Runs the refused-read cases of a sound test program as an unprivileged user. Root reads
# a file whatever its mode, so those cases skip in a run as root (CI's): here they run as
# nobody instead. Outside root there is nothing to add, and the test counts as skipped.
#   as_unprivileged.sh TEST_PROGRAM FIXTURES_DIR
set -euo pipefail
program=$1
fixtures=$2
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the ordinary run covers these cases"
  exit 77
fi
user=nobody
id "$user" >/dev/null 2>&1 || { echo "FAIL: no user '$user' to run as" >&2; exit 1; }

# The build folder may lie where nobody can reach it (root's home): the program and
# its fixtures are copied to a folder of their own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$program" "$work/tests"
cp -r "$fixtures" "$work/fixtures"
mkdir "$work/tmp"
# The sanitizer's suppressions go along too.
lsan=${LSAN_OPTIONS:-}
if [[ $lsan =~ suppressions=([^:]+) ]]; then
  cp "${BASH_REMATCH[1]}" "$work/lsan.supp"
  lsan=${lsan/"${BASH_REMATCH[1]}"/$work/lsan.supp}
fi
chmod -R a+rX "$work"
chown "$user" "$work/tmp"

log=$work/log
status=0
# In a folder of its own too: each case comes back to where it started.
cd "$work/tmp"
setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
  env HOME="$work/tmp" TMPDIR="$work/tmp" KOLVAIN_SOUND_FIXTURES="$work/fixtures" LSAN_OPTIONS="$lsan" \
  "$work/tests" --gtest_filter='*/unreadable*' >"$log" 2>&1 || status=$?
cat "$log"
[[ $status -eq 0 ]] || { echo "FAIL: exit $status as $user" >&2; exit 1; }
# The cases ran, not skipped: a refused read is what they are about.
ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log")
skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?,.*/\1/p' "$log")
[[ ${ran:-0} -gt 0 ]] || { echo "FAIL: no case ran" >&2; exit 1; }
[[ -z $skipped ]] || { echo "FAIL: $skipped cases skipped as $user" >&2; exit 1; }
echo "$ran cases ran as $user"
