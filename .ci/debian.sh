#!/usr/bin/env bash
# .ci/debian.sh [--fresh] RELEASE [COMMAND...]: runs COMMAND (default
# ./run-tests.sh) as root in a copy of this checkout (committed or not)
# inside a Debian RELEASE (12 or 13) system that debootstrap makes from
# Debian's archive. The system, with what the commands installed into it, is
# kept for the next runs in CUBEGAME_DEBIAN_CACHE/debian-RELEASE (default
# ~/.cache/cubegame/) and made anew once it is a week old, or with --fresh;
# the copy of the checkout and /tmp (where failed tests keep their files) are
# fresh every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fresh=""
[ "${1:-}" = --fresh ] && { fresh=yes; shift; }
release=${1:-}
case "$release" in
    12) suite=bookworm ;;
    13) suite=trixie ;;
    *) echo "usage: .ci/debian.sh [--fresh] 12|13 [COMMAND...]" >&2; exit 2 ;;
esac
shift
cache=${CUBEGAME_DEBIAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cubegame}
system=$(realpath -m "$cache/debian-$release")
mirror=http://deb.debian.org/debian
checkout=/root/cubegame
[ $# -gt 0 ] || set -- ./run-tests.sh

# debootstrap, mount and chroot want root.
if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=CUBEGAME_DEBIAN_CACHE "$0" ${fresh:+--fresh} "$release" "$@"
fi
say() { echo "debian $release: $*" >&2; }

"$root/scripts/deps.sh" ci

# A fresh system as Debian's installer leaves it, plus git to clone with.
make_system() {
    if [ -z "$fresh" ] && [ -e "$system/.ready" ] && [ -n "$(find "$system/.ready" -mtime -7)" ]; then
        return 0
    fi
    say "making a Debian $release ($suite) system in $system with debootstrap"
    rm -rf "$system" "$system.part"
    if ! debootstrap --include=git,ca-certificates "$suite" "$system.part" "$mirror" >"$system.log" 2>&1; then
        tail -n 20 "$system.log" >&2
        say "debootstrap failed (whole log in $system.log)"
        exit 1
    fi
    rm -f "$system.part/etc/apt/sources.list"
    cat >"$system.part/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    # No services start inside it.
    printf '#!/bin/sh\nexit 101\n' >"$system.part/usr/sbin/policy-rc.d"
    chmod +x "$system.part/usr/sbin/policy-rc.d"
    mv "$system.part" "$system"
    touch "$system/.ready"
}

# The checkout as it stands: a clone of its commit, then its changed and new
# files over it and its deleted ones gone.
copy_checkout() {
    local dest=$system$checkout
    rm -rf "$dest"
    git clone -q --no-hardlinks "$root" "$dest"
    git -C "$dest" checkout -q --detach "$(git -C "$root" rev-parse HEAD)"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -xf - -C "$dest"
    (cd "$root" && git ls-files -z --deleted) | (cd "$dest" && xargs -0 -r rm -f)
}

# One run at a time uses the system.
mkdir -p "$(dirname "$system")"
exec 9>"$system.lock"
flock -n 9 || { say "waiting for another run to leave $system"; flock 9; }
make_system
copy_checkout
find "$system/tmp" -mindepth 1 -delete
cp -L /etc/resolv.conf "$system/etc/resolv.conf"
say "running $* in $checkout on Debian $(cat "$system/etc/debian_version") (its /tmp is $system/tmp)"
# The command's processes live in a PID namespace and its mounts in a mount
# namespace of their own: when it ends, however it ends, every process it
# left is killed and every mount goes. unshare ignores SIGTERM and SIGINT,
# so they reach it as SIGKILL, which takes the namespace's processes with
# it. The system's root is a mount point, as a booted system's is, or
# `unshare -m` inside it fails.
run_inside() {  # in a subshell of its own, which it becomes
    exec unshare --pid --fork --kill-child --mount --propagation private bash -euo pipefail -c '
        system=$1; checkout=$2; shift 2
        mount --bind "$system" "$system"
        mount -t proc proc "$system/proc"
        mount -t sysfs sys "$system/sys"
        mount --rbind /dev "$system/dev"
        mount -t tmpfs -o mode=1777 shm "$system/dev/shm"
        exec chroot "$system" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
            PATH=/usr/sbin:/usr/bin:/sbin:/bin bash -c "cd \"\$0\" && exec \"\$@\"" "$checkout" "$@"
    ' _ "$system" "$checkout" "$@"
}
run_inside "$@" </dev/null &
inside=$!
trap 'kill -KILL "$inside" 2>/dev/null' INT TERM HUP
status=0
while kill -0 "$inside" 2>/dev/null; do
    wait "$inside" || status=$?
done
exit "$status"
