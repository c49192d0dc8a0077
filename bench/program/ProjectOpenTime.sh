#!/usr/bin/env bash
# How much longer the real program takes to open a large project than an empty
# one: start-up from the command line, under a private Xvfb, until the window
# carries the project's name (the title is set once the load is over and the
# edit page shows the first sheet), and until it then answers Ctrl+S by saving
# the project (the shown sheet has been painted by then).
#
#   bench/program/ProjectOpenTime.sh [build/src/app/pelmora] [runs]
#
# Prints, per project, the medians of RUNS starts: milliseconds to the title
# and to the save, the processor time the program took by the save, and the
# largest resident memory it reached by then. PROJECTS ("empty numeric mixed
# pictures bigpicture") chooses which projects are opened. A start that takes
# longer than 60 s is given up.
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

# Milliseconds from the start to the window titled after the project, and to
# the project saved by Ctrl+S typed then.
open_time() {
    local NAME=$1 DIR
    DIR=$(mktemp -d -p "$WORK")
    cp "$WORK/$NAME.pelm" "$DIR/"
    cp "$WORK"/*.png "$DIR/" 2>/dev/null || true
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
    local PEAK CPU
    PEAK=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$PID/status")
    # User and system time of the process, in clock ticks, after its name.
    CPU=$(sed 's/.*) //' "/proc/$PID/stat" | awk -v hz="$(getconf CLK_TCK)" '{ print int(($12 + $13) * 1000 / hz) }')
    kill $PID; wait $PID 2>/dev/null || true
    echo "$(((TITLED - START) / 1000000)) $(((SAVED - START) / 1000000)) $PEAK $CPU"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

write_project "$WORK/empty.pelm" 0 PMNUMERICDISP
write_project "$WORK/numeric.pelm" 1000 PMNUMERICDISP
write_project "$WORK/mixed.pelm" 1000 PMNUMERICDISP PMLED PMBarGraph PMANALOGDISP PMBUTTON \
    PMSTRINGSEND PMSWITCH PMREMOTELABEL PMNUMERICOUT PMMultiLED
NAMES=${PROJECTS:-empty numeric mixed pictures bigpicture}
[[ " $NAMES " == *" pictures "* ]] && write_pictures_project "$WORK/pictures.pelm"
[[ " $NAMES " == *" bigpicture "* ]] && write_big_picture_project "$WORK/bigpicture.pelm"

for NAME in $NAMES; do
    TITLED=() SAVED=() PEAKS=() CPUS=()
    for ((R = 0; R < RUNS; ++R)); do
        read -r T S P C < <(open_time "$NAME") || exit 1
        TITLED+=("$T") SAVED+=("$S") PEAKS+=("$P") CPUS+=("$C")
    done
    printf '%-10s titled: median %5d ms (%s)   saved: median %5d ms (%s)   processor: median %5d ms   peak: median %4d MB\n' \
        "$NAME" "$(printf '%s\n' "${TITLED[@]}" | median)" "${TITLED[*]}" \
        "$(printf '%s\n' "${SAVED[@]}" | median)" "${SAVED[*]}" \
        "$(printf '%s\n' "${CPUS[@]}" | median)" "$(printf '%s\n' "${PEAKS[@]}" | median)"
done
