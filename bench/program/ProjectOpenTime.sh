#!/usr/bin/env bash
# How much longer the real program takes to open a large project than an empty
# one: start-up from the command line, under a private Xvfb, until the window
# carries the project's name (the title is set once the load is over and the
# edit page shows the first sheet), and until it then answers Ctrl+S by saving
# the project (the shown sheet has been painted by then); then how long a
# second Ctrl+S takes, the window idle.
#
#   bench/program/ProjectOpenTime.sh [build/src/app/pelmora] [runs]
#
# Prints, per project, the medians of RUNS starts: milliseconds to the title
# and to the save, of the second save, the processor time the program took by
# the first save, and the largest resident memory it reached by then. PROJECTS
# ("empty numeric mixed pictures bigpicture") chooses which projects are
# opened; besides these there are "forwarders500" to "forwarders4000" (value
# forwarders of 160 x 60 in rows of 8 on one sheet; beyond 9000 pixels the
# positions are refused and the rest stay at the top), "large1", "large3" (one
# or three numeric displays of 9000 x 9000) and "largeall" (one instrument of
# every class at 9000 x 9000, where the class takes a size). OPTIONS are given
# to the program after the project (for example -runmode). A start that takes
# longer than SECONDS_LIMIT (60 s) is given up.
set -euo pipefail
PROGRAM=$(realpath "${1:-build/src/app/pelmora}")
RUNS=${2:-5}
source "$(dirname "${BASH_SOURCE[0]}")/PrivateDisplay.sh"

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

# An RGB PNG of w x h pixels at path, with a coarse pattern so that it is no
# plain colour; written line by line, never held whole.
write_png() {
    python3 - "$@" <<'PY'
import struct, sys, zlib
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
base = bytes(v for x in range(w) for v in ((x // 40) % 256, (x // 97) % 256, 128))
pack = zlib.compressobj(6)
with open(path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
    data = b""
    for y in range(h):
        shift = (y // 40) % 256
        data += pack.compress(b"\0" + base.translate(bytes((v + shift) % 256 for v in range(256))))
        if len(data) > 1 << 20:
            f.write(chunk(b"IDAT", data)); data = b""
    f.write(chunk(b"IDAT", data + pack.flush()) + chunk(b"IEND", b""))
PY
}

# 500 picture instruments naming one 320 x 240 picture, in a grid of 60 pixels.
write_pictures_project() {
    local FILE=$1
    write_png "$WORK/plant.png" 320 240
    {
        echo "PMSHEET"
        echo 'name "Anlage"'
        for ((I = 0; I < 500; ++I)); do
            echo "PMPICTURE"
            echo "denom \"Bild $I\""
            echo "position x=$(((I % 20) * 60)) y=$(((I / 20) * 60))"
            echo "size x=56 y=56"
            echo 'picFile1 "plant.png"'
        done
    } > "$FILE"
}

# A picture instrument (300 x 300, stretched) and a bitmap button naming one
# 9000 x 9000 picture, the largest that is read.
write_big_picture_project() {
    local FILE=$1
    write_png "$WORK/huge.png" 9000 9000
    {
        echo "PMSHEET"
        echo 'name "Anlage"'
        echo "PMPICTURE"
        echo "viewMode stretch"
        echo "position x=10 y=10"
        echo "size x=300 y=300"
        echo 'picFile1 "huge.png"'
        echo "PMBMPBUTTON"
        echo "position x=400 y=10"
        echo 'fileImageUp "huge.png"'
    } > "$FILE"
}

# COUNT value forwarders of 160 x 60 in rows of 8, 170 x 65 pixels apart.
write_forwarders() {
    local FILE=$1 COUNT=$2
    {
        echo "PMSHEET"
        echo 'name "Anlage"'
        for ((I = 0; I < COUNT; ++I)); do
            echo "PMINOUT"
            echo "denom \"Weiter $I\""
            echo "inSource \"#$((I % 100 + 1))\""
            echo "outSource \"#$((I % 100 + 101))\""
            echo "position x=$(((I % 8) * 170 + 10)) y=$(((I / 8) * 65 + 10))"
            echo "size x=160 y=60"
        done
    } > "$FILE"
}

# Instruments of 9000 x 9000 pixels, 10 pixels apart, of the set names given.
write_large() {
    local FILE=$1; shift
    local I=0
    {
        echo "PMSHEET"
        echo 'name "Anlage"'
        for KIND in "$@"; do
            echo "$KIND"
            echo "denom \"Groß $I\""
            echo "position x=$((I * 10)) y=$((I * 10))"
            echo "size x=9000 y=9000"
            I=$((I + 1))
        done
    } > "$FILE"
}

# Milliseconds from the start to the window titled after the project, to the
# project saved by Ctrl+S typed then, and of a second Ctrl+S typed after it.
open_time() {
    local NAME=$1 DIR
    DIR=$(mktemp -d -p "$WORK")
    cp "$WORK/$NAME.pelm" "$DIR/"
    cp "$WORK"/*.png "$DIR/" 2>/dev/null || true
    touch -d '1 hour ago' "$DIR/$NAME.pelm"
    local START TITLED SAVED PID WINDOW LIMIT=$(($(date +%s) + ${SECONDS_LIMIT:-60}))
    START=$(date +%s%N)
    # shellcheck disable=SC2086 # the options are words of their own
    (cd "$DIR" && exec "$PROGRAM" "$NAME.pelm" ${OPTIONS:-} >"$DIR/program.log" 2>&1) &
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
    local PEAK CPU AGAIN RESAVED
    PEAK=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$PID/status")
    # User and system time of the process, in clock ticks, after its name.
    CPU=$(sed 's/.*) //' "/proc/$PID/stat" | awk -v hz="$(getconf CLK_TCK)" '{ print int(($12 + $13) * 1000 / hz) }')
    # The first save has closed its progress form by now; the second one is
    # timed from the key to the file written again.
    sleep 1
    touch -d '1 hour ago' "$DIR/$NAME.pelm"
    touch "$DIR/program.log"
    AGAIN=$(date +%s%N)
    xdotool key --window "${WINDOW%%$'\n'*}" ctrl+s 2>/dev/null
    until [ "$DIR/$NAME.pelm" -nt "$DIR/program.log" ]; do
        (($(date +%s) < LIMIT + ${SECONDS_LIMIT:-60})) || { echo "a second Ctrl+S did not save $NAME.pelm" >&2; kill $PID; return 1; }
        sleep 0.005
    done
    RESAVED=$(date +%s%N)
    kill $PID; wait $PID 2>/dev/null || true
    echo "$(((TITLED - START) / 1000000)) $(((SAVED - START) / 1000000)) $PEAK $CPU $(((RESAVED - AGAIN) / 1000000))"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

write_project "$WORK/empty.pelm" 0 PMNUMERICDISP
write_project "$WORK/numeric.pelm" 1000 PMNUMERICDISP
write_project "$WORK/mixed.pelm" 1000 PMNUMERICDISP PMLED PMBarGraph PMANALOGDISP PMBUTTON \
    PMSTRINGSEND PMSWITCH PMREMOTELABEL PMNUMERICOUT PMMultiLED
NAMES=${PROJECTS:-empty numeric mixed pictures bigpicture}
[[ " $NAMES " == *" pictures "* ]] && write_pictures_project "$WORK/pictures.pelm"
[[ " $NAMES " == *" bigpicture "* ]] && write_big_picture_project "$WORK/bigpicture.pelm"
for COUNT in 500 1000 2000 4000; do
    [[ " $NAMES " == *" forwarders$COUNT "* ]] && write_forwarders "$WORK/forwarders$COUNT.pelm" "$COUNT"
done
[[ " $NAMES " == *" large1 "* ]] && write_large "$WORK/large1.pelm" PMNUMERICDISP
[[ " $NAMES " == *" large3 "* ]] && write_large "$WORK/large3.pelm" PMNUMERICDISP PMNUMERICDISP PMNUMERICDISP
[[ " $NAMES " == *" largeall "* ]] && write_large "$WORK/largeall.pelm" PMANALOGDISP PMNUMERICDISP PMTIMECHART \
    PMXYCHART PMREMOTELABEL PMSTRINGSEND PMBUTTON PMLED PMBLINKLED PMFILEREC PMPICTURE PMSWITCH PMINOUT PMBarGraph \
    PMNUMERICOUT PMCLOCK PMBEEP PMMultiLED PMLUT PMBMPBUTTON PMBmpSwitch PMBmpSlider PMTrayIcon

for NAME in $NAMES; do
    TITLED=() SAVED=() PEAKS=() CPUS=() AGAIN=()
    for ((R = 0; R < RUNS; ++R)); do
        read -r T S P C A < <(open_time "$NAME") || exit 1
        TITLED+=("$T") SAVED+=("$S") PEAKS+=("$P") CPUS+=("$C") AGAIN+=("$A")
    done
    printf '%-14s titled: median %5d ms (%s)   saved: median %5d ms (%s)   saved again: median %5d ms   processor: median %5d ms   peak: median %4d MB\n' \
        "$NAME" "$(printf '%s\n' "${TITLED[@]}" | median)" "${TITLED[*]}" \
        "$(printf '%s\n' "${SAVED[@]}" | median)" "${SAVED[*]}" "$(printf '%s\n' "${AGAIN[@]}" | median)" \
        "$(printf '%s\n' "${CPUS[@]}" | median)" "$(printf '%s\n' "${PEAKS[@]}" | median)"
done
