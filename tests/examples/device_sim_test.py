"""The demo's tank under its own clock: a press of the pump button holds,
even at a limit of the level band, and the log says what the pump does."""

import contextlib
import io
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "examples"))
import device_sim  # noqa: E402

STEP = 0.2  # the simulator's own interval
HOLD = device_sim.HOLD_SECONDS


def state(pump):
    return "on" if pump else "off"


def last_pump_line(log):
    lines = [line for line in log.getvalue().splitlines() if line.startswith("pump ")]
    return lines[-1] if lines else ""


class PumpButton(unittest.TestCase):
    def test_a_press_holds_the_pump_until_the_hold_ends(self):
        # Level and pump before the press: above the band with the control's
        # pump off, below it with the pump on, and inside it.
        for level, pump in [(96.0, False), (9.0, True), (50.0, True)]:
            with self.subTest(level=level, pump=pump):
                tank = device_sim.Tank()
                tank.level, tank.pump = level, pump
                log = io.StringIO()
                with contextlib.redirect_stdout(log):
                    tank.receive(10, "F", "1")
                    for _ in range(round(HOLD / STEP) - 1):
                        tank.step(STEP)
                        self.assertEqual(tank.pump, not pump, f"undone at level {tank.level:.1f} %")
                        self.assertTrue(last_pump_line(log).startswith(f"pump {state(not pump)}"), log.getvalue())
                    # Held that long, the level has crossed the band's far
                    # limit, and the control switches the pump back.
                    for _ in range(5):
                        tank.step(STEP)
                self.assertEqual(tank.pump, pump)
                self.assertTrue(last_pump_line(log).startswith(f"pump {state(pump)}"), log.getvalue())


if __name__ == "__main__":
    unittest.main()
