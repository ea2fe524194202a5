#!/usr/bin/env bash
# Runs a test program on a private Xvfb: run_under_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../../scripts/lib/xserver.sh"
trap stop_xserver EXIT
start_xserver
"$@"
