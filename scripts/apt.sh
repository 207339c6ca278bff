# Sourced by the scripts that call apt-get. The test run's lanes install side by
# side, and apt takes one update or install at a time: each holds this lock first.
apt_lock() {
  exec 9>"${TMPDIR:-/tmp}/soramine-install-deps.lock"
  flock 9
}

apt_sudo=()
[ "$(id -u)" -ne 0 ] && apt_sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
apt_get() { "${apt_sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# The package lists once an hour will do: each stage would ask for them otherwise.
apt_updated=${TMPDIR:-/tmp}/soramine-apt-updated
apt_lists_fresh() { [ -n "$(find "$apt_updated" -mmin -60 2>/dev/null)" ]; }
apt_update() { apt_get update -qq && touch "$apt_updated"; }
