#!/usr/bin/env python3
"""The colour-data resource script generator: it writes a script for the shipped data and
refuses, naming the file, data that break the counts or the header rule, writing nothing then."""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2] / "deliverables" / "colortab"
GENERATOR = SOURCE / "make_rc.py"


def run_generator(data, output):
    return subprocess.run([sys.executable, str(GENERATOR), str(data), str(output)],
                          capture_output=True, text=True)


def header():
    return bytes.fromhex(subprocess.run([sys.executable, str(GENERATOR), "--header"],
                                        capture_output=True, text=True, check=True).stdout)


class MakeRcTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.data = self.folder / "data"
        shutil.copytree(SOURCE / "data", self.data)
        self.output = self.folder / "colortab.rc"

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_shipped_data_give_one_line_per_item(self):
        result = run_generator(self.data, self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = self.output.read_text().splitlines()[1:]
        self.assertEqual(len(lines), 10 + 162 + 47)
        self.assertIn(f'17 2000 "{(self.data / "2000" / "0017.bin").resolve().as_posix()}"', lines)

    def test_refuses_faulty_data_naming_the_file(self):
        def remove(path):
            return lambda: path.unlink()

        def write(path, content):
            return lambda: path.write_bytes(content)

        d = self.data
        cases = [
            ("an item missing", remove(d / "3000" / "0047.bin"), "3000: type 3000 needs 47"),
            ("an item too many", write(d / "1001" / "0011.bin", b"x"), "type 1001 needs 10"),
            ("a header item without it", write(d / "2000" / "0003.bin", b"\0" * 40),
             "0003.bin: does not begin with the common header"),
            ("a header cut short", write(d / "2000" / "0004.bin", header()[:7]),
             "0004.bin: does not begin with the common header"),
            ("a headerless item with it", write(d / "2000" / "0151.bin", header() + b"x"),
             "0151.bin: listed in headerless.txt but begins with the common header"),
            ("half the items headerless",
             write(d / "2000" / "headerless.txt", "\n".join(map(str, range(1, 82))).encode()),
             "81 of 162 items without the header"),
            ("a file named without an id", write(d / "1001" / "first.bin", b"x"), "first.bin"),
            ("the same id twice", write(d / "3000" / "00005.bin", b"x"), "item id 5"),
            ("an empty item", write(d / "3000" / "0009.bin", b""), "0009.bin: empty item"),
            ("an unknown type folder", lambda: (d / "4000").mkdir(), "4000: not a resource type"),
        ]
        for name, fault, message in cases:
            with self.subTest(name):
                shutil.rmtree(self.data)
                shutil.copytree(SOURCE / "data", self.data)
                self.output.unlink(missing_ok=True)
                fault()
                result = run_generator(self.data, self.output)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse(self.output.exists())


if __name__ == "__main__":
    unittest.main()
