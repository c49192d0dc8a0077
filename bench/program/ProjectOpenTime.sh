#!/usr/bin/env bash
# How much longer the real program takes to open a large project than an empty
# one: start-up from the command line, under a private Xvfb, until the window
# carries the project's name (the title is set once the load is over and the
# edit page shows the first sheet), and until it then answers Ctrl+S by saving
# the project (the shown sheet has been painted by then).
#
#   bench/program/ProjectOpenTime.sh [build/src/app/pelmora] [runs]
#
# Prints the medians of RUNS starts per project, in milliseconds; PROJECTS
# ("empty numeric mixed") chooses which projects are opened. A start that takes
# longer than 60 s is given up.
set -euo pipefail
PROGRAM=$(realpath "${1:-build/src/app/pelmora}")
RUNS=${2:-5}
for TOOL in Xvfb xdotool; do
    command -v "$TOOL" >/dev/null || { echo "$TOOL is not installed" >&2; exit 1; }
done

WORK=$(mktemp -d)
XVFB=
trap '[ -n "$XVFB" ] && kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
# A display of its own, away from the low numbers other servers take first.
for ((TRY = 0; TRY < 20; ++TRY)); do
    NUMBER=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$NUMBER-lock" ] || [ -e "/tmp/.X11-unix/X$NUMBER" ] && continue
    Xvfb ":$NUMBER" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB=$!
    for ((WAIT = 0; WAIT < 100; ++WAIT)); do
        [ -e "/tmp/.X11-unix/X$NUMBER" ] && break
        sleep 0.05
    done
    [ -e "/tmp/.X11-unix/X$NUMBER" ] && break
    kill $XVFB 2>/dev/null; XVFB=
done
[ -n "$XVFB" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$NUMBER" QT_QPA_PLATFORM=xcb

# One sheet; 1000 instruments of the kinds given, in a grid of 60 pixels.
write_project() {
    local FILE=$1 COUNT=$2; shift 2
    local KINDS=("$@")
    {
        echo "PMSHEET"
        echo 'name "Anlage"'
        for ((I = 0; I < COUNT; ++I)); do
            echo "${KINDS[I % ${#KINDS[@]}]}"
            echo "denom \"Instrument $I\""
            echo "source \"#$((I % 100))\""
            echo "position x=$(((I % 20) * 60)) y=$(((I / 20) * 60))"
        done
    } > "$FILE"
}

# Milliseconds from the start to the window titled after the project, and to
# the project saved by Ctrl+S typed then.
open_time() {
    local NAME=$1 DIR
    DIR=$(mktemp -d -p "$WORK")
    cp "$WORK/$NAME.pelm" "$DIR/"
    touch -d '1 hour ago' "$DIR/$NAME.pelm"
    local START TITLED SAVED PID WINDOW LIMIT=$(($(date +%s) + 60))
    START=$(date +%s%N)
    (cd "$DIR" && exec "$PROGRAM" "$NAME.pelm" >"$DIR/program.log" 2>&1) &
    PID=$!
    until WINDOW=$(xdotool search --name "^$NAME - Pelmora\$" 2>/dev/null); do
        kill -0 $PID 2>/dev/null || { echo "the program ended:" >&2; cat "$DIR/program.log" >&2; return 1; }
        (($(date +%s) < LIMIT)) || { echo "no window titled \"$NAME - Pelmora\"" >&2; kill $PID; return 1; }
        sleep 0.005
    done
    TITLED=$(date +%s%N)
    xdotool key --window "${WINDOW%%$'\n'*}" ctrl+s 2>/dev/null
    until [ "$DIR/$NAME.pelm" -nt "$DIR/program.log" ]; do
        (($(date +%s) < LIMIT)) || { echo "Ctrl+S did not save $NAME.pelm" >&2; kill $PID; return 1; }
        sleep 0.005
    done
    SAVED=$(date +%s%N)
    kill $PID; wait $PID 2>/dev/null || true
    echo "$(((TITLED - START) / 1000000)) $(((SAVED - START) / 1000000))"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

write_project "$WORK/empty.pelm" 0 PMNUMERICDISP
write_project "$WORK/numeric.pelm" 1000 PMNUMERICDISP
write_project "$WORK/mixed.pelm" 1000 PMNUMERICDISP PMLED PMBarGraph PMANALOGDISP PMBUTTON \
    PMSTRINGSEND PMSWITCH PMREMOTELABEL PMNUMERICOUT PMMultiLED

for NAME in ${PROJECTS:-empty numeric mixed}; do
    TITLED=() SAVED=()
    for ((R = 0; R < RUNS; ++R)); do
        read -r T S < <(open_time "$NAME") || exit 1
        TITLED+=("$T") SAVED+=("$S")
    done
    printf '%-8s titled: median %5d ms (%s)   saved: median %5d ms (%s)\n' "$NAME" \
        "$(printf '%s\n' "${TITLED[@]}" | median)" "${TITLED[*]}" \
        "$(printf '%s\n' "${SAVED[@]}" | median)" "${SAVED[*]}"
done
