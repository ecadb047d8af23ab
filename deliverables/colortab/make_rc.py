#!/usr/bin/env python3
"""Checks the colour data in a data folder and writes the resource script of colortab.dll.

    make_rc.py DATA_FOLDER OUTPUT_RC    check the data, then write OUTPUT_RC
    make_rc.py --header                 print the common header of type 2000 in hexadecimal

The data folder holds one folder per resource type (1001, 2000, 3000), each with one file per
item named by its decimal id ("0001.bin" is id 1). Folder 2000 may hold "headerless.txt": the
ids of its items that do not begin with the common header, one a line ("#" starts a comment).
Any fault stops the build with a message naming the file; nothing is written then.
"""

import re
import sys
from pathlib import Path

# The 8 bytes that begin every type-2000 item but the headerless ones: "ZCLR", layout version 1
# (16-bit, little-endian), 2 reserved zero bytes. Only this library's data carry it; nothing in
# the system reads it, so this is the one place that defines it.
COMMON_HEADER = b"ZCLR\x01\x00\x00\x00"

# Resource type -> number of items the library holds.
ITEM_COUNTS = {1001: 10, 2000: 162, 3000: 47}
HEADER_TYPE = 2000
HEADERLESS_LIST = "headerless.txt"
FOLDER_NOTES = {"README.md"}

ITEM_NAME = re.compile(r"^([0-9]{1,5})\.bin$")


class DataError(Exception):
    pass


def read_headerless(path):
    ids = set()
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        text = line.split("#", 1)[0].strip()
        if not text:
            continue
        if not text.isdigit():
            raise DataError(f"{path}:{number}: not an item id: {text!r}")
        ids.add(int(text))
    return ids


def collect_items(folder, resource_type):
    """The items of one type folder as {id: path}."""
    items = {}
    for path in sorted(folder.iterdir()):
        if resource_type == HEADER_TYPE and path.name == HEADERLESS_LIST:
            continue
        match = ITEM_NAME.match(path.name)
        if not path.is_file() or not match:
            raise DataError(f"{path}: not an item file (expected a decimal id, e.g. 0001.bin)")
        item_id = int(match.group(1))
        if not 1 <= item_id <= 65535:
            raise DataError(f"{path}: item id {item_id} is outside 1 to 65535")
        if item_id in items:
            raise DataError(f"{path}: item id {item_id} is also given by {items[item_id]}")
        if path.stat().st_size == 0:
            raise DataError(f"{path}: empty item")
        items[item_id] = path
    return items


def check_headers(folder, items):
    headerless = set()
    listing = folder / HEADERLESS_LIST
    if listing.exists():
        headerless = read_headerless(listing)
    unknown = sorted(headerless - items.keys())
    if unknown:
        raise DataError(f"{listing}: lists ids without an item file: {unknown}")
    # Most items carry the header.
    if len(headerless) * 2 >= len(items):
        raise DataError(f"{listing}: {len(headerless)} of {len(items)} items without the header; "
                        "most items must carry it")
    for item_id, path in items.items():
        starts_with_header = path.read_bytes()[:len(COMMON_HEADER)] == COMMON_HEADER
        if item_id in headerless and starts_with_header:
            raise DataError(f"{path}: listed in {HEADERLESS_LIST} but begins with the common "
                            f"header {COMMON_HEADER.hex()}")
        if item_id not in headerless and not starts_with_header:
            raise DataError(f"{path}: does not begin with the common header "
                            f"{COMMON_HEADER.hex()} (and is not listed in {HEADERLESS_LIST})")


def read_data(data_folder):
    """All items as {type: {id: path}}, after every check."""
    if not data_folder.is_dir():
        raise DataError(f"{data_folder}: no such data folder")
    expected_folders = {str(t) for t in ITEM_COUNTS}
    for path in data_folder.iterdir():
        if path.name not in expected_folders and path.name not in FOLDER_NOTES:
            raise DataError(f"{path}: not a resource type folder "
                            f"(expected {', '.join(sorted(expected_folders))})")
    data = {}
    for resource_type, count in ITEM_COUNTS.items():
        folder = data_folder / str(resource_type)
        if not folder.is_dir():
            raise DataError(f"{folder}: missing folder of type {resource_type}")
        items = collect_items(folder, resource_type)
        if len(items) != count:
            raise DataError(f"{folder}: type {resource_type} needs {count} items, "
                            f"found {len(items)}")
        if resource_type == HEADER_TYPE:
            check_headers(folder, items)
        data[resource_type] = items
    return data


def resource_script(data):
    lines = ["// Generated from the colour data folder by make_rc.py: edit the data, not this."]
    for resource_type, items in data.items():
        for item_id, path in sorted(items.items()):
            text = path.resolve().as_posix()
            if '"' in text:
                raise DataError(f"{path}: a path with a quote cannot go into a resource script")
            lines.append(f'{item_id} {resource_type} "{text}"')
    return "\n".join(lines) + "\n"


def main(argv):
    if argv[1:] == ["--header"]:
        print(COMMON_HEADER.hex())
        return 0
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        script = resource_script(read_data(Path(argv[1])))
    except DataError as fault:
        print(f"colour data: {fault}", file=sys.stderr)
        return 1
    output = Path(argv[2])
    output.parent.mkdir(parents=True, exist_ok=True)
    temporary = output.with_name(output.name + ".tmp")
    temporary.write_text(script, encoding="utf-8")
    temporary.replace(output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
