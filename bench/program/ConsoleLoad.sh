#!/usr/bin/env bash
# What a device that floods the console costs the real program: started as a
# user starts it ("pelmora console.pelm -connect") under a private Xvfb, the
# console page shown, a UDP device on 127.0.0.1 sends "#0S" and 240 "x" (no
# line end) or 238 "x" and "\n" (a line end in each), 244 bytes a frame, at
# RATE bytes a second for SENDTIME seconds.
#
#   bench/program/ConsoleLoad.sh [build/src/app/pelmora] [unended|ended]...
#
# Prints per case the processor time of the GUI thread while the device sends
# and until a second after, and how long each page switch took that is
# clicked while it sends: from the click on the run page's tab until the
# screen shows the run page, and back to the console. RATE (1000000) and
# SENDTIME (10) may be given in the environment.
set -euo pipefail
PROGRAM=$(realpath "${1:-build/src/app/pelmora}")
shift || true
CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || CASES=(unended ended)
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/PrivateDisplay.sh"
# Homes of its own, so that no settings of the user's take part.
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache"

for CASE in "${CASES[@]}"; do
    python3 - "$PROGRAM" "$WORK" "$CASE" "${RATE:-1000000}" "${SENDTIME:-10}" <<'PY'
import ctypes, os, socket, subprocess, sys, tempfile, threading, time

program, work, case, rate, seconds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
FRAME = (b"#0S" + b"x" * 240 + b";") if case == "unended" else (b"#0S" + b"x" * 238 + b"\\n;")

# The screen, a pixel at a time, through Xlib.
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint32))]

display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)
libc = ctypes.CDLL(None)
# Clicks through the X test extension, as xdotool gives them, without starting a program each.
xtst = ctypes.CDLL("libXtst.so.6")
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]

def click(x, y):
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)

def pixel(x, y):
    image = x11.XGetImage(display, root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
    value = ctypes.cast(image, ctypes.POINTER(XImage)).contents.data[0] & 0xFFFFFF
    libc.free(ctypes.cast(image, ctypes.POINTER(XImage)).contents.data)
    libc.free(ctypes.c_void_p(image))
    return value

def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]

own, peer = free_port(), free_port()
folder = tempfile.mkdtemp(dir=work)
with open(os.path.join(folder, "console.pelm"), "w") as f:
    f.write("PMGENERAL\nversion \"V1.1\"\nconsoleActive true\n"
            "PMUDPPORT\ndisabled false\nip \"127.0.0.1\"\nport \"%d\"\nclientIp \"127.0.0.1\"\n"
            "clientPort \"%d\"\nfilterActive false\nfilterBounds x=50 y=999\n"
            "PMSHEET\nname \"Anlage\"\n" % (own, peer))
log = open(os.path.join(folder, "program.log"), "w")
run = subprocess.Popen([program, "console.pelm", "-connect"], cwd=folder, stdout=log, stderr=log)

def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()

deadline = time.time() + 60
window = ""
while not window:
    if run.poll() is not None or time.time() > deadline:
        sys.exit("no window titled \"console - Pelmora\"")
    window = xdotool("search", "--onlyvisible", "--name", "^console - Pelmora$").split("\n")[0]
    time.sleep(0.05)
geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split("\n"))
left, top = int(geometry["X"]), int(geometry["Y"])
time.sleep(2)  # the run is up, the run page shown

# The page tabs stand at the window's top; a point in the page area tells the
# run page (the sheet's colour) from the console (the memo).
RUN_TAB, CONSOLE_TAB, PAGE = (left + 170, top + 17), (left + 373, top + 17), (left + 500, top + 300)
run_colour = pixel(*PAGE)

def switch(tab, shown):
    start = time.monotonic()
    click(*tab)
    while not shown(pixel(*PAGE)):
        if time.monotonic() - start > 60:
            return float("nan")
        time.sleep(0.002)
    return time.monotonic() - start

to_console = lambda: switch(CONSOLE_TAB, lambda p: p != run_colour)
to_run = lambda: switch(RUN_TAB, lambda p: p == run_colour)
to_console()  # the console shown before the device starts

def gui_cpu():
    fields = open("/proc/%d/task/%d/stat" % (run.pid, run.pid)).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

device = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
device.bind(("127.0.0.1", peer))
per_datagram = 60  # well inside a datagram
sent = 0
done = threading.Event()

def send():
    global sent
    start = time.monotonic()
    while (now := time.monotonic()) - start < seconds:
        due = int(rate * (now - start) / len(FRAME))
        while sent < due:
            n = min(per_datagram, due - sent)
            device.sendto(FRAME * n, ("127.0.0.1", own))
            sent += n
        time.sleep(0.001)
    done.set()

cpu0 = gui_cpu()
begun = time.monotonic()
sender = threading.Thread(target=send)
sender.start()
# A switch to the run page and back every two seconds while the device sends.
switches = []
for at in range(2, int(seconds), 2):
    time.sleep(max(0.0, begun + at - time.monotonic()))
    if done.is_set():
        break
    switches.append(("run", to_run()))
    switches.append(("console", to_console()))
sender.join()
cpu_sent = gui_cpu() - cpu0
time.sleep(1)
cpu_after = gui_cpu() - cpu0
run.terminate()
run.wait()
print("%-8s %d bytes/s for %.0f s (%d frames): GUI thread %.2f s of processor while sending, %.2f s until 1 s after;"
      " page switches: %s" % (case, rate, seconds, sent, cpu_sent, cpu_after,
                              ", ".join("%s %.2f s" % s for s in switches)))
PY
done
