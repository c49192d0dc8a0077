"""run.sh as a user starts it, with the commands it calls replaced by stand-ins
that log their arguments: cmake, dpkg-query, apt-get and the program itself.
What it builds and how often it configures is what decides how soon the
window comes up."""

import os
import pathlib
import shlex
import subprocess
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]

# Configure writes what a configured folder has; a build of the program writes
# a program that logs its arguments and folder.
CMAKE = r"""#!/bin/bash
echo "cmake $*" >>"$LOG"
if [ "$1" = --build ]; then
  mkdir -p "$2/src/app"
  printf '#!/bin/bash\necho "pelmora $* in $PWD" >>"$LOG"\n' >"$2/src/app/pelmora"
  chmod +x "$2/src/app/pelmora"
  exit 0
fi
while [ $# -gt 0 ]; do
  case "$1" in
    -B) dir=$2; shift ;;
    -DCMAKE_BUILD_TYPE=*) type=${1#*=} ;;
  esac
  shift
done
mkdir -p "$dir"
touch "$dir/build.ninja"
echo "CMAKE_BUILD_TYPE:STRING=$type" >"$dir/CMakeCache.txt"
"""

# Answers for the packages in $INSTALLED (name and state), unknown ones as
# dpkg-query does: on standard error, with exit code 1.
DPKG_QUERY = r"""#!/bin/bash
echo "dpkg-query $*" >>"$LOG"
shift 2
declare -A state
for entry in $INSTALLED; do state[${entry%%=*}]=${entry#*=}; done
rc=0
for p; do
  if [ "${state[$p]:-}" = none ]; then echo "dpkg-query: no packages found matching $p" >&2; rc=1
  else echo "${state[$p]:-ii } $p"; fi
done
exit $rc
"""

APT_GET = r"""#!/bin/bash
echo "apt-get $*" >>"$LOG"
"""

# Root, as the set-up needs to install, whoever runs the test; another user
# where $UID_SEEN says so.
ID = r"""#!/bin/bash
echo "${UID_SEEN:-0}"
"""


class RunSh(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.bin = self.dir / "bin"
        self.bin.mkdir()
        for name, text in [("cmake", CMAKE), ("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("id", ID)]:
            (self.bin / name).write_text(text)
            (self.bin / name).chmod(0o755)
        self.log = self.dir / "log"
        self.caller = self.dir / "caller"
        self.caller.mkdir()
        self.build = self.dir / "build"

    def start(self, installed="", **env_extra):
        """Starts run.sh; gives its exit code, what it printed and what the stand-ins logged."""
        env = dict(os.environ, PATH=f"{self.bin}:{os.environ['PATH']}", LOG=str(self.log),
                   INSTALLED=installed, PELMORA_BUILD_DIR=str(self.build))
        for name in ("PELMORA_BUILD_TYPE", "PELMORA_JOBS", "UID_SEEN"):
            env.pop(name, None)
        env.update(env_extra)
        self.log.write_text("")
        done = subprocess.run([str(ROOT / "run.sh"), "demo.pelm", "-connect"], cwd=self.caller, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return done.returncode, done.stdout, self.log.read_text().splitlines()

    def run_sh(self, installed="", **env_extra):
        rc, output, lines = self.start(installed, **env_extra)
        self.assertEqual(rc, 0, output)
        return lines

    def cmake_calls(self, lines):
        return [line for line in lines if line.startswith("cmake ")]

    def test_builds_the_program_alone_and_configures_only_a_new_folder(self):
        first = self.run_sh()
        self.assertEqual(len(self.cmake_calls(first)), 2, first)
        configure, build = self.cmake_calls(first)
        self.assertIn("-DPELMORA_TESTS=OFF", configure.split())
        self.assertIn("-DPELMORA_BENCH=OFF", configure.split())
        self.assertTrue(build.endswith("--target pelmora"), build)
        self.assertIn(f"pelmora demo.pelm -connect in {self.caller}", first)
        # Nothing changed: straight to the build tool, which finds nothing to do.
        second = self.run_sh()
        self.assertEqual(self.cmake_calls(second), [build], second)

    def test_a_folder_of_another_build_type_is_configured_again(self):
        self.run_sh()
        cache = self.build / "CMakeCache.txt"
        cache.write_text("CMAKE_BUILD_TYPE:STRING=Debug\n")
        self.assertEqual(len(self.cmake_calls(self.run_sh())), 2)

    def test_installs_only_the_missing_packages_of_the_program(self):
        # Installed, removed with its configuration left, unknown to dpkg.
        lines = self.run_sh("cmake=ii python3=rc qt6-base-dev=none")
        queries = [line for line in lines if line.startswith("dpkg-query ")]
        self.assertEqual(len(queries), 1, "one query for all packages")
        self.assertNotIn("googletest", queries[0].split(), "a test package for the program")
        installs = [shlex.split(line) for line in lines if line.startswith("apt-get install")]
        self.assertEqual(len(installs), 1, lines)
        self.assertEqual(sorted(p for p in installs[0][2:] if not p.startswith("-")), ["python3", "qt6-base-dev"])
        self.assertFalse([line for line in self.run_sh() if line.startswith("apt-get")])

    def test_a_relative_build_folder_counts_from_where_run_sh_is_started(self):
        lines = self.run_sh(PELMORA_BUILD_DIR="mine")
        configure, build = self.cmake_calls(lines)
        self.assertIn(f"-B {self.caller / 'mine'} ", configure + " ")
        self.assertIn(f"--build {self.caller / 'mine'} ", build + " ")
        self.assertTrue((self.caller / "mine" / "src/app/pelmora").exists())
        self.assertFalse((ROOT / "mine").exists())

    def test_another_user_is_told_first_that_installing_needs_root(self):
        rc, output, lines = self.start("python3=none", UID_SEEN="1000")
        self.assertNotEqual(rc, 0)
        self.assertIn("Installing the missing packages (python3) needs root", output)
        self.assertNotIn("Installing missing packages:", output)
        self.assertFalse([line for line in lines if not line.startswith("dpkg-query ")], lines)


if __name__ == "__main__":
    unittest.main()
