# Fresh minimal Debian systems in a folder (debootstrap --variant=minbase), for the checks
# that install and run the game on other releases. Sourced, not run:
#   source scripts/lib/debian-system.sh
#   system_private_mounts "$@"       first: the script goes on as root in a namespace of its own
#   system_tools [PACKAGE...]        installs debootstrap (and the packages named) where missing
#   system_new DIR RELEASE [CACHE]   makes the system; CACHE keeps downloaded packages
#   in_system DIR COMMAND...         runs a command in it as root, with a clean environment
#   system_remove DIR                unmounts what system_new mounted and removes the folder
# Needs root, and a mount namespace of its own (system_private_mounts) so that nothing
# mounted here reaches the host. KOLVAIN_MIRROR overrides the Debian mirror taken from this
# machine's apt sources.

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Re-runs the calling script in a mount namespace of its own, as root: the systems' mounts
# never reach the host and go away with the script, whatever happens. Call it with "$@".
system_private_mounts() {
  if [[ $(id -u) -ne 0 ]]; then
    exec sudo --preserve-env=KOLVAIN_MIRROR,KOLVAIN_KEEP_SYSTEMS,KOLVAIN_SYSTEM_CACHE,KOLVAIN_PACKAGE_CHECK,KOLVAIN_SANITIZER_BUILD,CI "$0" "$@"
  fi
  if [[ -z ${KOLVAIN_SYSTEM_NS:-} ]]; then
    KOLVAIN_SYSTEM_NS=1 exec unshare --mount --propagation private "$0" "$@"
  fi
}

# Installs the host's tools for making systems, where missing.
system_tools() {
  install_missing debootstrap "$@"
}

# The Debian mirror this machine uses (one-line or deb822 sources), else Debian's own.
system_mirror() {
  local mirror=${KOLVAIN_MIRROR:-}
  if [[ -z $mirror ]]; then
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null \
               | grep -E '^(deb|URIs:) ' | grep -oE 'https?://[^ ]+' | grep -v -- '-security' | head -n1 || true)
  fi
  echo "${mirror:-http://deb.debian.org/debian}"
}

system_security_mirror() {
  local security
  security=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null \
               | grep -E '^(deb|URIs:) ' | grep -oE 'https?://[^ ]*debian-security' | head -n1 || true)
  echo "${security:-http://deb.debian.org/debian-security}"
}

declare -A system_mounts=()

system_bind() {
  local dir=$1 from=$2 to=$3
  shift 3
  mkdir -p "$dir$to"
  mount "$@" "$from" "$dir$to"
  system_mounts[$dir]+="$dir$to"$'\n'
}

system_new() {
  local dir=$1 release=$2 cache=${3:-}
  local mirror log
  mirror=$(system_mirror)
  mkdir -p "$dir"
  chmod 755 "$dir" # the system's root: every user of it walks through
  log=$(mktemp)
  local cache_opt=()
  if [[ -n $cache ]]; then
    mkdir -p "$cache"
    cache_opt=(--cache-dir="$(realpath "$cache")")
  fi
  debootstrap --variant=minbase "${cache_opt[@]}" "$release" "$dir" "$mirror" >"$log" 2>&1 \
    || { tail -n 20 "$log" >&2; rm -f "$log"; fail "debootstrap $release failed"; }
  rm -f "$log"
  case $release in
    testing|unstable|sid)
      echo "deb $mirror $release main" >"$dir/etc/apt/sources.list"
      # A mirror's copy of a moving release may carry a Release file past its date;
      # that is allowed for these releases alone.
      echo 'Acquire::Check-Valid-Until "false";' >"$dir/etc/apt/apt.conf.d/50kolvain-moving-release"
      ;;
    *)
      {
        echo "deb $mirror $release main"
        echo "deb $mirror $release-updates main"
        echo "deb $(system_security_mirror) $release-security main"
      } >"$dir/etc/apt/sources.list"
      ;;
  esac
  system_bind "$dir" proc /proc -t proc
  system_bind "$dir" sysfs /sys -t sysfs
  system_bind "$dir" /dev /dev --rbind
  if [[ -n $cache ]]; then
    # Packages downloaded once serve every system of the release in this run.
    system_bind "$dir" "$(realpath "$cache")" /var/cache/apt/archives --bind
  fi
  cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
  in_system "$dir" apt-get update -qq >/dev/null || fail "apt-get update in $release failed"
}

in_system() {
  local dir=$1
  shift
  chroot "$dir" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive ${CI:+CI=$CI} "$@"
}

system_remove() {
  local dir=$1 m
  local list=${system_mounts[$dir]:-}
  # Innermost first.
  while read -r m; do
    [[ -n $m ]] && { umount -R "$m" 2>/dev/null || umount -R -l "$m" || true; }
  done < <(printf '%s' "$list" | tac)
  unset "system_mounts[$dir]"
  # Nothing of the host may be reachable through the system when it is removed.
  if findmnt -rn -o TARGET | grep -q "^$dir/"; then
    echo "left $dir in place: something is still mounted in it" >&2
  else
    rm -rf --one-file-system "$dir"
  fi
}
