#!/usr/bin/env python3
"""Writes the sample colour data into data/ beside this script (run once; the output is kept in
the repository). Each item's bytes are a SHA-256 chain seeded by its type and id, so a run gives
the same files every time. They stand in for a maker's data and mean nothing.

    make_samples.py [DATA_FOLDER]
"""

import hashlib
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # leaves no cache beside the data
from make_rc import COMMON_HEADER, HEADERLESS_LIST, ITEM_COUNTS  # noqa: E402

# The sample's type-2000 items 151 to 162 carry no header.
HEADERLESS_IDS = range(151, 163)


def filler(seed, size):
    out = b""
    block = seed.encode("ascii")
    while len(out) < size:
        block = hashlib.sha256(block).digest()
        out += block
    return out[:size]


def item_bytes(resource_type, item_id):
    seed = f"colortab sample {resource_type}/{item_id}"
    if resource_type == 1001:
        return filler(seed, 48 + 8 * (item_id % 5))
    if resource_type == 2000:
        body = filler(seed, 24 + 4 * (item_id % 9))
        if item_id in HEADERLESS_IDS:
            # Opaque data that cannot be mistaken for the header.
            return b"\x00" + body
        return COMMON_HEADER + body
    return filler(seed, 32 + 4 * (item_id % 4))


def main(argv):
    data = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent / "data"
    for resource_type, count in ITEM_COUNTS.items():
        folder = data / str(resource_type)
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("*.bin"):
            old.unlink()
        for item_id in range(1, count + 1):
            (folder / f"{item_id:04d}.bin").write_bytes(item_bytes(resource_type, item_id))
    listing = "# Type-2000 items that do not begin with the common header.\n"
    listing += "".join(f"{item_id}\n" for item_id in HEADERLESS_IDS)
    (data / "2000" / HEADERLESS_LIST).write_text(listing, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
