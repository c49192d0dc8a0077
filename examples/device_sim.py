#!/usr/bin/env python3
"""A small tank with a heater and a pump, for the demo project demo.pelm.

It speaks the frame protocol over UDP on 127.0.0.1: five times a second it
sends one datagram with the frames

    #1F<temperature in °C>;  #2F<fill level in %>;  #3F<set point in °C>;
    #4F<pump running, 0 or 1>;  #5F<overflow alarm, 0 or 1>;

and it prints every frame it receives. It understands two of them: "#10F1;"
(the button "Pumpe ein/aus") switches the pump and holds it so for 30 s or
until the next press, "#11F<number>;" (the number sender "Sollwert") sets the
temperature the heater aims at. It prints each change of the pump and why.

Standard library only. Stop it with Ctrl+C, or give --seconds.
"""

import argparse
import math
import random
import re
import select
import socket
import time

HOST = "127.0.0.1"
FRAME = re.compile(r"#(\d+)([FS])([^;#]*);")
# How long the pump keeps the state a press of the button chose.
HOLD_SECONDS = 30.0


class Tank:
    def __init__(self):
        self.set_point = 40.0
        self.temperature = 20.0
        self.level = 30.0
        self.pump = True
        self.alarm = False
        self.held = 0.0  # seconds the button's choice still overrides the control

    # The heater closes a tenth of the gap each second; the pump fills faster
    # than the outlet drains, and a two-point control keeps the level between
    # 10 % and 95 % unless a press of the button holds the pump.
    def step(self, dt):
        self.temperature += (self.set_point - self.temperature) * min(1.0, 0.1 * dt)
        self.level += (6.0 if self.pump else 0.0) * dt - 3.0 * dt
        self.level = min(100.0, max(0.0, self.level))
        self.alarm = self.level > 90.0
        if self.held > 0.0:
            self.held = max(0.0, self.held - dt)
            if self.held == 0.0:
                print(f"pump {self.state()}: the level control takes over again", flush=True)
        elif self.level >= 95.0 and self.pump:
            self.switch(False, f"level {self.level:.1f} %")
        elif self.level <= 10.0 and not self.pump:
            self.switch(True, f"level {self.level:.1f} %")

    def state(self):
        return "on" if self.pump else "off"

    def switch(self, pump, why):
        self.pump = pump
        print(f"pump {self.state()}: {why}", flush=True)

    # A press switches the pump and holds it so, whatever the level: at a
    # limit of the band the control would otherwise undo it at the next step.
    def press(self):
        self.held = HOLD_SECONDS
        self.switch(not self.pump, f"button, held for {HOLD_SECONDS:g} s or until the next press")

    def frames(self, t):
        shown = self.temperature + 1.5 * math.sin(2 * math.pi * t / 8) + random.gauss(0, 0.2)
        return (f"#1F{shown:.2f};#2F{self.level:.1f};#3F{self.set_point:g};"
                f"#4F{int(self.pump)};#5F{int(self.alarm)};")

    def receive(self, channel, kind, payload):
        number = None
        if kind == "F":
            try:
                number = float(payload.replace(",", ".", 1))
            except ValueError:
                return
        if channel == 10 and number:
            self.press()
        elif channel == 11 and number is not None and math.isfinite(number):
            self.set_point = min(100.0, max(0.0, number))
            print(f"set point {self.set_point:g} °C", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=15006,
                        help="own UDP port (default 15006, the project's remote port)")
    parser.add_argument("--program-port", type=int, default=15005,
                        help="the program's UDP port (default 15005, the project's own port)")
    parser.add_argument("--seconds", type=float, default=0,
                        help="stop after this many seconds (default: run until Ctrl+C)")
    parser.add_argument("--interval", type=float, default=0.2,
                        help="seconds between two datagrams (default 0.2)")
    args = parser.parse_args()
    if args.interval <= 0:
        parser.error("--interval must be above 0")

    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((HOST, args.port))
    program = (HOST, args.program_port)
    print(f"device on {HOST}:{args.port}, sending to {HOST}:{args.program_port}", flush=True)

    tank = Tank()
    start = last = next_send = time.monotonic()
    try:
        while not args.seconds or time.monotonic() - start < args.seconds:
            now = time.monotonic()
            if now >= next_send:
                tank.step(now - last)
                last = now
                try:
                    sock.sendto(tank.frames(now - start).encode(), program)
                except OSError:
                    pass  # the program is not there yet
                next_send += args.interval
            ready, _, _ = select.select([sock], [], [], max(0.0, next_send - time.monotonic()))
            if ready:
                data = sock.recv(65536).decode("utf-8", "replace")
                for channel, kind, payload in FRAME.findall(data):
                    print(f"received #{channel}{kind}{payload};", flush=True)
                    tank.receive(int(channel), kind, payload)
    except KeyboardInterrupt:
        pass
    finally:
        sock.close()


if __name__ == "__main__":
    main()
