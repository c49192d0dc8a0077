# Sourced by the scripts that run the real program: a work folder WORK and a
# private Xvfb of 1280 x 1024 pixels on a display of its own, away from the
# low numbers other servers take first, both gone when the script exits;
# DISPLAY and QT_QPA_PLATFORM point at it. Exits when Xvfb or xdotool is
# missing or no server starts.
for TOOL in Xvfb xdotool; do
    command -v "$TOOL" >/dev/null || { echo "$TOOL is not installed" >&2; exit 1; }
done
WORK=$(mktemp -d)
XVFB=
trap '[ -n "$XVFB" ] && kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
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
