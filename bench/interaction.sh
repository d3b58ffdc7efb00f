#!/usr/bin/env bash
# Runs bench_interaction on both platforms and prints both tables: first
# offscreen, then on an X server (Xvfb, 1600 x 1000 at ratio 1, openbox as
# the window manager), where its real input goes through XTest; each at every
# device pixel ratio of LOOMDRAW_RATIOS ("1 2" by default: a normal screen,
# then one at 200 %, the X server's screen that much larger). Reports,
# asserts nothing.
#
#   bench/interaction.sh [SHAPES] [REPETITIONS] [part of action names]
#
# The arguments are bench_interaction's (10000 shapes, 15 repetitions, every
# action by default). It and the program whose export it compares the
# opening with are built in the Release tree first; what the X server, the
# window manager and the benchmark's build need is installed when missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tree="$root/build/release"

packages=(xvfb xauth openbox x11-utils qtbase5-private-dev libxtst-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi

if [ ! -f "$tree/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DLOOMDRAW_TESTS=OFF > /dev/null
else
    # A tree configured before the packages came has left the benchmark out.
    cmake "$tree" > /dev/null
fi
cmake --build "$tree" -j"$(nproc)" --target bench_interaction Loomdraw > /dev/null
bench="$tree/bench/bench_interaction"

runtime="$(mktemp -d)"
server=""
trap '[ -z "$server" ] || kill "$server" 2> /dev/null; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"

# Starts an X server of this run's own with the screen given and exports
# DISPLAY and XAUTHORITY once it accepts clients. Xvfb chooses a display
# whose socket it can bind (-displayfd), which no other server then has:
# a number chosen from the lock files beforehand, as by xvfb-run -a, can be
# taken meanwhile by a test suite or a second run beside this one. It takes
# only the cookie of an authority file of its own, and never resets.
start_x_server() {
    local folder="$runtime/x"
    rm -rf "$folder"
    mkdir -p "$folder"
    export XAUTHORITY="$folder/Xauthority"
    # One entry for any display (ffff, no address, no number): the number is
    # known only once the server runs.
    printf 'ffff 0000  0000  0012 %s 0010 %s\n' "$(printf MIT-MAGIC-COOKIE-1 | od -An -tx1 | tr -d ' \n')" \
        "$(mcookie)" | xauth -q -f "$XAUTHORITY" nmerge - 2> /dev/null
    : > "$folder/display"
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 "$1" 3> "$folder/display" \
        2> "$folder/Xvfb.log" &
    server=$!
    # It writes its number, a line, once it accepts clients.
    for _ in $(seq 600); do
        [ "$(wc -l < "$folder/display")" -gt 0 ] && break
        if ! kill -0 "$server" 2> /dev/null; then
            cat "$folder/Xvfb.log" >&2
            echo "interaction.sh: Xvfb did not start" >&2
            return 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$folder/display")"
    [ "$DISPLAY" != ":" ] || { echo "interaction.sh: Xvfb named no display in time" >&2; return 1; }
}

stop_x_server() {
    kill "$server"
    wait "$server" || true
    server=""
}

ratios="${LOOMDRAW_RATIOS:-1 2}"
for ratio in $ratios; do
    echo "######## offscreen, ratio $ratio"
    QT_QPA_PLATFORM=offscreen "$bench" --ratio "$ratio" "$@"
    echo
done

# Under the X server: the window manager first, the benchmark once it has
# taken over the screen.
under_x='
openbox > /dev/null 2>&1 &
manager=$!
for i in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
    sleep 0.1
done
status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
kill "$manager"
exit "$status"
'
for ratio in $ratios; do
    echo "######## xcb: Xvfb with openbox, ratio $ratio"
    screen="$(awk -v r="$ratio" 'BEGIN { printf "%dx%d", 1600 * r + 0.5, 1000 * r + 0.5 }')"
    start_x_server "${screen}x24"
    bash -c "$under_x" bash "$bench" --ratio "$ratio" "$@"
    stop_x_server
    echo
done
