# Tests made of parts, each run in a process of its own (on an X server of its own): sourced
# before anything else of the test. run_parts ARG... runs the test again ("bash $0") once for
# each entry of the array runs, with ARG... and then the entry's words (a part, maybe what it
# runs under); every one runs, and the test fails, naming those that did, when one of them does.

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

run_parts() {
  local run words failed=()
  for run in "${runs[@]}"; do
    read -ra words <<<"$run"
    bash "$0" "$@" "${words[@]}" || failed+=("$(IFS=/; echo "${words[*]}")")
  done
  [[ ${#failed[@]} -eq 0 ]] || fail "${failed[*]}"
  echo "PASS: ${runs[*]}"
  exit 0
}
