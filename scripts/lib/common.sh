# What the project's scripts share. Sourced, not run (from a script in scripts/):
#   source "$(dirname "$0")/lib/common.sh"
#   fail MESSAGE...              says "FAIL: MESSAGE" on standard error and exits 1 (with
#                                "FAIL (CONTEXT): ..." when fail_context is set: which part failed)
#   as_root COMMAND...           runs a command as root: through sudo when not root already
#   apt_get ARGUMENT...          apt-get as root, never asking, waiting for another apt of
#                                this machine to finish instead of failing at once
#   install_missing PACKAGE...   installs those of the Debian packages that are not installed,
#                                without their recommended ones (the package lists are
#                                brought up to date first, once a run)

fail() {
  echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
  exit 1
}

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  else
    sudo "$@"
  fi
}

apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# Whether apt-get update has run in this script (install_missing and the package build share it).
apt_updated=

apt_update_once() {
  [[ -n $apt_updated ]] && return 0
  apt_get update -qq
  apt_updated=1
}

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Installing: ${missing[*]}"
  apt_update_once
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
}
