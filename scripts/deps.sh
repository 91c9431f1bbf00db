#!/usr/bin/env bash
# scripts/deps.sh [GROUP...]: installs the Debian packages a command needs,
# when any is missing (apt-get; sudo when not root). Alone it installs what
# building and playing the game needs; each GROUP adds its tools:
#   headless  Xvfb and the tools that drive and photograph a game on it
#   test      the test suites' tools, headless included
#   bench     Google Benchmark, headless included
#   fuzz      clang and its libFuzzer and sanitizer runtime
#   web       emscripten, Chromium and Python (the web release and its tests)
#   windows   the mingw-w64 cross compiler, Wine and zip (the Windows release)
#   release   what packs the .deb (with windows and web: the whole release)
#   ci        debootstrap (the Debian systems .ci/debian.sh makes)
# Every name is a package of both Debian 12 and Debian 13. apt's own output
# goes to a log, shown only when the install fails.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl1.2-dev libgl-dev libglu1-mesa-dev libglut-dev libgl1-mesa-dri)
headless=(xvfb xauth x11-utils xdotool imagemagick)
for group in "$@"; do
    case "$group" in
        headless) packages+=("${headless[@]}") ;;
        # SDL 2 is what sdl12-compat runs on, where the tests fetch it beside the classic SDL 1.2.
        test) packages+=("${headless[@]}" libgtest-dev dpkg-dev file lintian desktop-file-utils appstream
            libsdl2-2.0-0) ;;
        bench) packages+=("${headless[@]}" libbenchmark-dev) ;;
        fuzz) packages+=(clang libclang-rt-dev) ;;
        web) packages+=(emscripten chromium python3) ;;
        windows) packages+=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 xz-utils zip unzip) ;;
        release) packages+=(dpkg-dev file) ;;
        ci) packages+=(debootstrap) ;;
        *) echo "deps.sh: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
log=$(mktemp "${TMPDIR:-/tmp}/cubegame-deps-XXXXXX.log")
echo "Installing: ${missing[*]} (apt's log: $log)" >&2
started=$SECONDS
install() {
    $sudo apt-get update -q &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}
# Another install may hold apt's locks for a while: wait for it.
for try in $(seq 1 40); do
    install >"$log" 2>&1 && break
    if [ "$try" -lt 40 ] && grep -q "Could not get lock" "$log"; then
        sleep 30
        continue
    fi
    tail -n 30 "$log" >&2
    echo "deps.sh: apt-get failed (whole log in $log)" >&2
    exit 1
done
echo "Installed in $((SECONDS - started)) s." >&2
rm -f "$log"
