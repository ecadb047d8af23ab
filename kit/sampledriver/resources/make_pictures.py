#!/usr/bin/env python3
"""Draws the sample driver's pictures and icons (standard library only) and writes them beside
this script: 24-bit BMPs for the status and progress pictures, .ico files for the icons, and the
pictures of the bitmap library (bmp_lib/). Run it again after changing a drawing; the outputs are
committed so that a build needs no Python."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# A 5 x 7 font for the few letters the pictures print.
FONT = {
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'Z': ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    'J': ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    '5': ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    '0': ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    '!': ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    '?': ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    ' ': ["00000"] * 7,
}


class Canvas:
    """RGBA pixels, top row first; alpha 0 is transparent (icons only)."""

    def __init__(self, width, height, colour=(255, 255, 255), alpha=255):
        self.w, self.h = width, height
        self.px = [[(colour[0], colour[1], colour[2], alpha) for _ in range(width)]
                   for _ in range(height)]

    def put(self, x, y, colour, alpha=255):
        if 0 <= x < self.w and 0 <= y < self.h:
            if alpha >= 255:
                self.px[y][x] = (colour[0], colour[1], colour[2], 255)
            else:
                r, g, b, a = self.px[y][x]
                k = alpha / 255.0
                self.px[y][x] = (int(r + (colour[0] - r) * k), int(g + (colour[1] - g) * k),
                                 int(b + (colour[2] - b) * k), max(a, alpha))

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.put(x, y, colour)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            self.rect(x0, y, x1, y + 1, c)

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    def disc(self, cx, cy, r, colour):
        # Edge pixels are blended by coverage (4 x 4 samples) for smooth circles.
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                inside = sum(1 for sy in range(4) for sx in range(4)
                             if (x + (sx + 0.5) / 4 - cx) ** 2 + (y + (sy + 0.5) / 4 - cy) ** 2
                             <= r * r)
                if inside:
                    self.put(x, y, colour, inside * 255 // 16)

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(self.w):
                cover = 0
                for sy in range(4):
                    for sx in range(4):
                        if self._inside(points, x + (sx + 0.5) / 4, y + (sy + 0.5) / 4):
                            cover += 1
                if cover:
                    self.put(x, y, colour, cover * 255 // 16)

    @staticmethod
    def _inside(points, x, y):
        inside = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside

    def text(self, x, y, s, colour, scale=1):
        for ch in s:
            rows = FONT[ch]
            for ry, row in enumerate(rows):
                for rx, bit in enumerate(row):
                    if bit == '1':
                        self.rect(x + rx * scale, y + ry * scale, x + (rx + 1) * scale,
                                  y + (ry + 1) * scale, colour)
            x += 6 * scale


def write_bmp(path, canvas):
    row_bytes = (canvas.w * 3 + 3) & ~3
    data = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = bytearray()
        for r, g, b, _ in canvas.px[y]:
            row += bytes((b, g, r))
        row += b'\0' * (row_bytes - len(row))
        data += row
    header = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h, 1, 24, 0, len(data), 2835,
                         2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(struct.pack('<2sIHHI', b'BM', 14 + 40 + len(data), 0, 0, 14 + 40))
        f.write(header)
        f.write(data)


def icon_image(canvas):
    xor = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        for r, g, b, a in canvas.px[y]:
            xor += bytes((b, g, r, a))
    mask_row = ((canvas.w + 31) // 32) * 4
    mask = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(canvas.px[y]):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def write_ico(path, canvases):
    images = [icon_image(c) for c in canvases]
    offset = 6 + 16 * len(images)
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    for c, img in zip(canvases, images):
        out += struct.pack('<BBBBHHII', c.w % 256, c.h % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    with open(path, 'wb') as f:
        f.write(out)


# Colours of the product.
BODY = (226, 229, 233)
BODY_DARK = (168, 174, 182)
BODY_EDGE = (96, 104, 116)
SLOT = (58, 64, 74)
PAPER = (255, 255, 255)
PAPER_EDGE = (178, 184, 192)
GREEN = (46, 170, 80)
AMBER = (240, 160, 20)
RED = (214, 48, 40)
BLUE = (24, 96, 170)


def printer(c, body=BODY, dark=BODY_DARK, lamp=GREEN, paper_out=14, paper_in=True,
            ox=0, oy=0, scale=1.0):
    """A desktop inkjet printer seen from the front, slightly from above."""
    def s(v):
        return int(round(v * scale))
    x0, y0 = ox, oy
    # Sheets standing in the rear tray.
    if paper_in:
        c.polygon([(x0 + s(30), y0 + s(30)), (x0 + s(38), y0 + s(6)), (x0 + s(78), y0 + s(6)),
                   (x0 + s(82), y0 + s(30))], PAPER_EDGE)
        c.polygon([(x0 + s(31), y0 + s(30)), (x0 + s(39), y0 + s(8)), (x0 + s(77), y0 + s(8)),
                   (x0 + s(81), y0 + s(30))], PAPER)
        for k in range(3):
            c.rect(x0 + s(44), y0 + s(13 + 4 * k), x0 + s(72), y0 + s(14 + 4 * k), (214, 218, 224))
    # Top cover and body.
    c.polygon([(x0 + s(14), y0 + s(36)), (x0 + s(24), y0 + s(26)), (x0 + s(88), y0 + s(26)),
               (x0 + s(98), y0 + s(36))], dark)
    c.vgradient(x0 + s(10), y0 + s(36), x0 + s(102), y0 + s(70), body, dark)
    c.frame(x0 + s(10), y0 + s(36), x0 + s(102), y0 + s(70), BODY_EDGE)
    # Output slot and the sheet coming out of it.
    c.rect(x0 + s(24), y0 + s(54), x0 + s(88), y0 + s(58), SLOT)
    if paper_out > 0:
        c.polygon([(x0 + s(28), y0 + s(57)), (x0 + s(84), y0 + s(57)),
                   (x0 + s(86), y0 + s(57 + paper_out)), (x0 + s(26), y0 + s(57 + paper_out))],
                  PAPER_EDGE)
        c.polygon([(x0 + s(29), y0 + s(57)), (x0 + s(83), y0 + s(57)),
                   (x0 + s(85), y0 + s(56 + paper_out)), (x0 + s(27), y0 + s(56 + paper_out))],
                  PAPER)
        for k in range(0, paper_out - 4, 4):
            c.rect(x0 + s(36), y0 + s(60 + k), x0 + s(76), y0 + s(61 + k), (150, 170, 200))
    # Control panel: power button and status lamp.
    c.disc(x0 + s(92), y0 + s(44), s(3.2), BODY_EDGE)
    c.disc(x0 + s(92), y0 + s(44), s(2.2), (240, 242, 245))
    c.disc(x0 + s(84), y0 + s(44), s(2.6), lamp)
    # Feet.
    c.rect(x0 + s(16), y0 + s(70), x0 + s(24), y0 + s(72), BODY_EDGE)
    c.rect(x0 + s(88), y0 + s(70), x0 + s(96), y0 + s(72), BODY_EDGE)


def badge(c, cx, cy, r, colour, mark):
    c.disc(cx, cy, r + 1.5, (255, 255, 255))
    c.disc(cx, cy, r, colour)
    scale = max(1, int(r // 5))
    c.text(int(cx - 2.5 * scale), int(cy - 3.5 * scale), mark, (255, 255, 255), scale)


def triangle(c, cx, cy, size, colour):
    h = size * 0.9
    c.polygon([(cx, cy - h / 2 - 1.5), (cx + size / 2 + 1.5, cy + h / 2 + 1),
               (cx - size / 2 - 1.5, cy + h / 2 + 1)], (255, 255, 255))
    c.polygon([(cx, cy - h / 2), (cx + size / 2, cy + h / 2), (cx - size / 2, cy + h / 2)],
              colour)
    scale = max(1, int(size // 14))
    c.text(int(cx - 2.5 * scale), int(cy - 2 * scale), '!', (40, 30, 0), scale)


def ink_row(c, x, y, levels):
    colours = [(30, 30, 30), (0, 170, 230), (230, 0, 140), (250, 210, 0)]
    for k, (colour, level) in enumerate(zip(colours, levels)):
        cx = x + k * 11
        c.rect(cx, y, cx + 8, y + 16, (255, 255, 255))
        c.frame(cx - 1, y - 1, cx + 9, y + 17, BODY_EDGE)
        c.rect(cx, y + 16 - level, cx + 8, y + 16, colour)


STATUS_W, STATUS_H = 111, 88


def status_picture(lamp, extra=None, body=BODY, dark=BODY_DARK, background=(255, 255, 255)):
    c = Canvas(STATUS_W, STATUS_H, background)
    printer(c, body=body, dark=dark, lamp=lamp, ox=0, oy=6)
    if extra:
        extra(c)
    return c


def ready_picture():
    return status_picture(GREEN)


def ink_picture():
    def ink(c):
        c.rect(78, 2, 110, 22, (255, 255, 255))
        ink_row(c, 66, 3, [12, 3, 10, 8])
        triangle(c, 101, 28, 16, AMBER)
    return status_picture(AMBER, ink)


def error_picture():
    def cross(c):
        badge(c, 96, 14, 10, RED, '!')
    return status_picture(RED, cross)


def printing_frame(step):
    c = Canvas(STATUS_W, STATUS_H, (255, 255, 255))
    printer(c, lamp=GREEN, paper_out=6 + step * 6, ox=0, oy=2)
    # Motion marks beside the sheet.
    for k in range(step + 1):
        c.rect(100, 64 + k * 5, 108, 66 + k * 5, (120, 160, 210))
    return c


def banner():
    c = Canvas(120, 42)
    c.vgradient(0, 0, 120, 42, (28, 86, 160), (14, 52, 110))
    c.rect(0, 38, 120, 42, (250, 190, 20))
    c.text(8, 8, 'KAVRO', (255, 255, 255), 3)
    c.text(8, 30, 'ZJ5000', (200, 220, 245), 1)
    # Three ink drops: the maker's mark.
    for k, colour in enumerate([(0, 180, 235), (235, 0, 140), (250, 215, 0)]):
        c.disc(102, 9 + k * 10, 4, colour)
    return c


def app_icon(size):
    c = Canvas(size, size, (0, 0, 0), 0)
    scale = size / 112.0
    printer(c, ox=0, oy=int(size * 0.12), scale=scale)
    return c


def info_icon(size, colour, mark):
    c = Canvas(size, size, (0, 0, 0), 0)
    r = size / 2 - 1
    c.disc(size / 2, size / 2, r, colour)
    scale = max(1, size // 12)
    c.text(int(size / 2 - 2.5 * scale), int(size / 2 - 3.5 * scale), mark, (255, 255, 255), scale)
    return c


def overlay_paper(width, height):
    """Blinks over the status picture: the sheet tray marked with a warning."""
    c = Canvas(width, height, (0, 0, 0), 0)
    sx, sy = width / STATUS_W, height / STATUS_H
    c.polygon([(30 * sx, 36 * sy), (38 * sx, 12 * sy), (78 * sx, 12 * sy), (82 * sx, 36 * sy)],
              (255, 220, 60))
    triangle(c, 58 * sx, 24 * sy, 18 * min(sx, sy), AMBER)
    return c


def overlay_head(width, height):
    """Blinks over the status picture: the print head area marked with an error."""
    c = Canvas(width, height, (0, 0, 0), 0)
    sx, sy = width / STATUS_W, height / STATUS_H
    c.rect(int(24 * sx), int(58 * sy), int(88 * sx), int(66 * sy), (250, 120, 30))
    badge(c, 56 * sx, 62 * sy, 8 * min(sx, sy), RED, '!')
    return c


# The ink meters' marks (15000-15015 of the resource library): a warning triangle and an error
# disc in four sizes, each with a monochrome mask. The meter merges the mask first (MERGEPAINT:
# black where the mark shows turns that area white) and then ANDs the picture in (SRCAND), so a
# picture is white wherever its mask is white.
MARK_SIZES = (16, 12, 10, 8)  # 15000/15001, then the smaller sets (+4, +8, +12)
WARNING_FILL = (255, 196, 0)
WARNING_EDGE = (150, 96, 0)
ERROR_FILL = (220, 36, 28)
ERROR_EDGE = (128, 0, 0)


def warning_mark(size):
    c = Canvas(size, size, (255, 255, 255), 0)
    top, bottom = 0.3, size - 0.6
    c.polygon([(size / 2, top), (size - 0.2, bottom), (0.2, bottom)], WARNING_EDGE)
    inset = 1.0 if size < 12 else 1.3
    c.polygon([(size / 2, top + inset * 2.1), (size - 0.2 - inset * 1.8, bottom - inset),
               (0.2 + inset * 1.8, bottom - inset)], WARNING_FILL)
    # The exclamation mark, two pixels wide and crisp: bar rows and dot rows per size.
    bar, dot = {16: ((5, 10), (12, 14)), 12: ((4, 7), (8, 10)), 10: ((3, 6), (7, 8)),
                8: ((2, 4), (5, 6))}[size]
    x = size // 2 - 1
    c.rect(x, bar[0], x + 2, bar[1], (0, 0, 0))
    c.rect(x, dot[0], x + 2, dot[1], (0, 0, 0))
    return c


def error_mark(size):
    c = Canvas(size, size, (255, 255, 255), 0)
    r = size / 2
    c.disc(r, r, r - 0.1, ERROR_EDGE)
    c.disc(r, r, r - 1.1, ERROR_FILL)
    # A white cross, drawn pixel by pixel so that it stays sharp at every size; two pixels
    # thick from 12 pixels up.
    margin = int(round(size * 0.28))
    for i in range(margin, size - margin):
        for x in (i, size - 1 - i):
            c.put(x, i, (255, 255, 255))
            if size >= 12:
                c.put(x + (1 if x < size / 2 else -1), i, (255, 255, 255))
    return c


def mark_shows(canvas, x, y):
    return canvas.px[y][x][3] >= 128


def mark_picture(canvas):
    """The mark on white, white wherever the mask leaves the meter visible."""
    out = Canvas(canvas.w, canvas.h)
    for y in range(canvas.h):
        for x in range(canvas.w):
            if mark_shows(canvas, x, y):
                r, g, b, _ = canvas.px[y][x]
                out.px[y][x] = (r, g, b, 255)
    return out


def write_mask_bmp(path, canvas):
    """A 1-bit BMP: black (0) where the mark shows, white (1) elsewhere."""
    row_bytes = ((canvas.w + 31) // 32) * 4
    data = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(canvas.w):
            if not mark_shows(canvas, x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        data += row
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    header = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h, 1, 1, 0, len(data), 2835, 2835,
                         2, 2)
    offset = 14 + 40 + len(palette)
    with open(path, 'wb') as f:
        f.write(struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset))
        f.write(header)
        f.write(palette)
        f.write(data)


def write_ink_marks(out):
    marks = os.path.join(out, 'marks')
    os.makedirs(marks, exist_ok=True)
    for size in MARK_SIZES:
        for name, draw in (('warning', warning_mark), ('error', error_mark)):
            canvas = draw(size)
            write_bmp(os.path.join(marks, '%s_%d.bmp' % (name, size)), mark_picture(canvas))
            write_mask_bmp(os.path.join(marks, '%s_%d_mask.bmp' % (name, size)), canvas)


# The sector graph's pictures (15110 ink low, 15111 ink out or unknown; bitmap library): an ink
# drop, half full with a warning triangle, or empty with a red error disc. 32 x 32 icons.
def ink_drop(c, fill_from):
    """A drop (pointed top, round bottom) with ink below the row fill_from."""
    import math

    def drop(tip, radius):
        return [(16, tip)] + [(16 + radius * math.sin(k * math.pi / 20),
                               20 + radius * math.cos(k * math.pi / 20)) for k in range(-10, 11)]
    c.polygon(drop(2, 10), (60, 70, 90))
    inner = drop(5, 8.4)
    c.polygon(inner, (255, 255, 255))
    if fill_from < 29:
        c.polygon([(x, max(y, fill_from)) for x, y in inner], (0, 150, 220))


def ink_low_icon():
    c = Canvas(32, 32, (0, 0, 0), 0)
    ink_drop(c, 22)
    triangle(c, 24, 23, 13, AMBER)
    return c


def ink_out_icon():
    c = Canvas(32, 32, (0, 0, 0), 0)
    ink_drop(c, 40)
    badge(c, 24, 24, 7, RED, '!')
    return c


def write_sector_pictures(out):
    lib = os.path.join(out, 'bmp_lib')
    os.makedirs(lib, exist_ok=True)
    write_ico(os.path.join(lib, 'ink_low.ico'), [ink_low_icon()])
    write_ico(os.path.join(lib, 'ink_out.ico'), [ink_out_icon()])



# The tray icon entry dialog's animation (105 x 80): a printer beside a notification area whose
# icon lights up in one frame and is plain in the other.
ENTRY_W, ENTRY_H = 105, 80


def entry_icon_frame(highlight):
    c = Canvas(ENTRY_W, ENTRY_H, (255, 255, 255))
    printer(c, lamp=GREEN, paper_out=8, ox=0, oy=0, scale=0.62)
    # The task bar's notification area at the bottom right, with the printer's small icon.
    c.rect(44, 62, 104, 79, (40, 56, 80))
    c.rect(46, 64, 102, 77, (58, 76, 104))
    if highlight:
        c.disc(89, 70, 9, (255, 214, 90))
        c.disc(89, 70, 7, (255, 240, 180))
    c.rect(83, 66, 95, 74, (235, 238, 242))
    c.rect(85, 64, 93, 66, (255, 255, 255))
    c.disc(92, 70, 1.3, GREEN)
    for k in range(3):
        c.rect(50 + k * 10, 68, 56 + k * 10, 72, (150, 164, 186))
    if highlight:
        # An arrow from the printer to its icon.
        c.polygon([(70, 40), (78, 40), (78, 52), (82, 52), (74, 60), (66, 52), (70, 52)], BLUE)
    return c


def write_entry_pictures(out):
    folder = os.path.join(out, 'entry')
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, 'tray_icon_on.bmp'), entry_icon_frame(True))    # 501
    write_bmp(os.path.join(folder, 'tray_icon_off.bmp'), entry_icon_frame(False))  # 500


# The tray program's icons (700, 701, 702; bitmap library and resource library), 16 and 32
# pixels: the printer in three finishes, each with its own lamp and a coloured base line, so that
# the icon choice can be told apart in the notification area.
TRAY_DESIGNS = [
    ((232, 234, 238), (176, 182, 192), GREEN),
    ((70, 76, 86), (38, 42, 50), AMBER),
    ((120, 170, 225), (50, 100, 170), BLUE),
]


def tray_icon(size, design):
    body, dark, lamp = TRAY_DESIGNS[design]
    c = Canvas(size, size, (0, 0, 0), 0)
    printer(c, body=body, dark=dark, lamp=lamp, ox=0, oy=int(size * 0.05), scale=size / 112.0)
    band = max(2, size // 8)
    c.rect(1, size - band - 1, size - 2, size - 2, lamp)
    return c


def write_tray_icons(out):
    folder = os.path.join(out, 'tray')
    os.makedirs(folder, exist_ok=True)
    for design in range(3):
        write_ico(os.path.join(folder, 'tray_%d.ico' % design),
                  [tray_icon(16, design), tray_icon(32, design)])


# The tray menu's maintenance items (920-923, bitmap library), 16 pixels on the menu's grey: a
# nozzle pattern, a cleaning drop, two aligned bars and a drop with a clock, each in its own colour.
def menu_picture(kind):
    c = Canvas(16, 16, (240, 240, 240))
    if kind == 'nozzle':
        c.frame(1, 1, 14, 14, (90, 96, 108))
        for k in range(4):
            x = 3 + k * 3
            for y in range(3, 13, 2):
                c.put(x, y, (30, 110, 200) if y < 8 else (210, 60, 120))
    elif kind == 'clean':
        c.polygon([(8, 1), (13, 9), (8, 14), (3, 9)], (30, 110, 200))
        c.disc(8, 10, 4, (30, 110, 200))
        c.disc(6, 9, 1.2, (200, 230, 255))
    elif kind == 'align':
        c.rect(2, 3, 13, 5, (60, 140, 70))
        c.rect(2, 10, 13, 12, (60, 140, 70))
        c.rect(7, 1, 8, 14, (200, 60, 60))
    else:  # automatic cleaning
        c.disc(6, 9, 4, (30, 110, 200))
        c.polygon([(6, 2), (10, 8), (2, 8)], (30, 110, 200))
        c.disc(11, 11, 4, (250, 250, 250))
        c.frame(7, 7, 15, 15, (90, 96, 108))
        c.rect(11, 8, 11, 11, (40, 40, 40))
        c.rect(11, 11, 13, 11, (40, 40, 40))
    return c


def write_menu_pictures(out):
    folder = os.path.join(out, 'menu')
    os.makedirs(folder, exist_ok=True)
    for kind in ('nozzle', 'clean', 'align', 'auto_clean'):
        write_bmp(os.path.join(folder, kind + '.bmp'), menu_picture(kind))


# The monitoring preferences (bitmap library): the notification list's off and on marks (400, two
# 16-pixel images side by side on the mask colour RGB(0, 0, 128)), the tray icon previews (500
# without the icon, 501-503 with designs 0-2, 105 x 80 like the entry dialog's frames), and the
# small icons beside the tray icon switch (611) and the sound switch (612).
PREVIEW_MASK = (0, 0, 128)


def notify_marks():
    c = Canvas(32, 16, PREVIEW_MASK)
    # Off: a grey ring.
    c.disc(7.5, 7.5, 6.5, (140, 146, 156))
    c.disc(7.5, 7.5, 5, (236, 238, 241))
    # On: a green disc with a tick.
    c.disc(23.5, 7.5, 6.5, GREEN)
    for x, y in [(19, 7), (20, 8), (21, 9), (22, 10), (23, 9), (24, 8), (25, 7), (26, 6),
                 (27, 5)]:
        c.rect(x, y, x, y + 1, (255, 255, 255))
    return c


def preview_frame(design):
    c = Canvas(ENTRY_W, ENTRY_H, (255, 255, 255))
    printer(c, lamp=GREEN, paper_out=8, ox=0, oy=0, scale=0.62)
    c.rect(44, 62, 104, 79, (40, 56, 80))
    c.rect(46, 64, 102, 77, (58, 76, 104))
    for k in range(3):
        c.rect(50 + k * 10, 68, 56 + k * 10, 72, (150, 164, 186))
    if design is not None:
        c.disc(90, 70, 9, (255, 214, 90))
        icon = tray_icon(16, design)
        for y in range(16):
            for x in range(16):
                r, g, b, a = icon.px[y][x]
                if a:
                    c.put(82 + x, 62 + y, (r, g, b))
        c.polygon([(70, 40), (78, 40), (78, 52), (82, 52), (74, 60), (66, 52), (70, 52)], BLUE)
    return c


def speaker_icon(size):
    c = Canvas(size, size, (0, 0, 0), 0)
    s = size / 16.0
    c.rect(int(2 * s), int(6 * s), int(5 * s), int(10 * s) - 1, (60, 66, 78))
    c.polygon([(5 * s, 6 * s), (10 * s, 2 * s), (10 * s, 14 * s), (5 * s, 10 * s)], (60, 66, 78))
    for k, r in enumerate((3, 5)):
        for a in range(-3, 4):
            x = int(10 * s + r * s * (1 - abs(a) / 6.0))
            c.put(min(size - 1, x), int(8 * s + a * s * (0.6 + k * 0.3)), BLUE)
    return c


def write_preference_pictures(out):
    folder = os.path.join(out, 'prefs')
    os.makedirs(folder, exist_ok=True)
    write_bmp(os.path.join(folder, 'notify_marks.bmp'), notify_marks())         # 400
    write_bmp(os.path.join(folder, 'preview_off.bmp'), preview_frame(None))     # 500
    for design in range(3):                                                      # 501-503
        write_bmp(os.path.join(folder, 'preview_%d.bmp' % design), preview_frame(design))
    write_ico(os.path.join(folder, 'tray_switch.ico'), [tray_icon(16, 0)])      # 611
    write_ico(os.path.join(folder, 'sound.ico'), [speaker_icon(16)])            # 612


# The shop's package pop-up: one cartridge per colour code, drawn with few flat colours and
# written as 8-bit pictures with a colour table (the pop-up builds its palette from it).
SHOP_INKS = [
    (31199, (96, 120, 150), 'CL'), (31200, (30, 30, 34), 'BK'), (31201, (0, 160, 220), 'C'),
    (31202, (220, 0, 130), 'M'), (31203, (250, 215, 0), 'Y'), (31204, (120, 210, 240), 'LC'),
    (31205, (240, 140, 200), 'LM'), (31206, (200, 170, 40), 'DY'), (31207, (120, 120, 120), 'GR'),
    (31208, (20, 20, 20), 'PH'), (31209, (60, 60, 60), 'MB'), (31210, (210, 30, 40), 'RD'),
    (31221, (40, 70, 200), 'BL'), (31222, (235, 235, 240), 'CLR'), (31223, (170, 170, 175), 'LGY'),
]


def shop_cartridge(colour):
    c = Canvas(120, 150, (255, 255, 255))
    c.rect(22, 14, 98, 140, (200, 204, 210))       # the cartridge's shell
    c.rect(26, 18, 94, 136, (236, 238, 242))
    c.rect(30, 40, 90, 128, colour)                # the ink window
    c.rect(44, 4, 76, 14, (150, 154, 162))         # the outlet
    c.rect(30, 22, 90, 34, (255, 255, 255))        # the label
    c.text(34, 25, 'KAVRO', (60, 60, 70), 1)
    return c


def write_bmp8(path, canvas):
    colours = []
    index = {}
    for row in canvas.px:
        for r, g, b, _ in row:
            if (r, g, b) not in index:
                index[(r, g, b)] = len(colours)
                colours.append((r, g, b))
    assert len(colours) <= 256
    row_bytes = (canvas.w + 3) & ~3
    data = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        row = bytes(index[(r, g, b)] for r, g, b, _ in canvas.px[y])
        data += row + b'\0' * (row_bytes - len(row))
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in colours)
    header = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h, 1, 8, 0, len(data), 2835, 2835,
                         len(colours), 0)
    with open(path, 'wb') as f:
        offset = 14 + 40 + len(table)
        f.write(struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset))
        f.write(header)
        f.write(table)
        f.write(data)


def write_shop_pictures(out):
    folder = os.path.join(out, 'shop')
    os.makedirs(folder, exist_ok=True)
    for number, colour, code in SHOP_INKS:
        write_bmp8(os.path.join(folder, 'ink_%s.bmp' % code.lower()), shop_cartridge(colour))


# The cartridge warnings' icon (32125, and 32124 where a library has no icon of that number): a
# cartridge behind a warning mark; the double-sided dialog's picture (30500, 418 x 102): a sheet
# printed on its front, turned over, and fed in again.
def cartridge_warning_icon(size):
    c = Canvas(size, size, (255, 255, 255), 0)
    s = size / 32.0
    c.rect(int(4 * s), int(2 * s), int(18 * s), int(28 * s), (235, 235, 240))
    c.frame(int(4 * s), int(2 * s), int(18 * s), int(28 * s), (90, 90, 100))
    c.rect(int(7 * s), int(8 * s), int(15 * s), int(24 * s), (0, 170, 230))
    c.polygon([(22 * s, 10 * s), (31.5 * s, 31 * s), (12.5 * s, 31 * s)], WARNING_EDGE)
    c.polygon([(22 * s, 14 * s), (29 * s, 29.5 * s), (15 * s, 29.5 * s)], WARNING_FILL)
    c.rect(int(21 * s), int(18 * s), int(21 * s) + max(1, int(2 * s)), int(25 * s), (0, 0, 0))
    c.rect(int(21 * s), int(26 * s), int(21 * s) + max(1, int(2 * s)), int(28 * s), (0, 0, 0))
    return c


def double_sided_picture():
    c = Canvas(418, 102, (255, 255, 255))
    c.vgradient(0, 0, 418, 102, (246, 249, 255), (222, 232, 248))
    for k, x in enumerate([24, 164, 304]):
        c.rect(x, 14, x + 70, 90, (255, 255, 255))
        c.frame(x, 14, x + 70, 90, (110, 120, 140))
        if k != 1:
            for row in range(6):
                c.rect(x + 8, 24 + row * 10, x + 62 - (row % 3) * 8, 28 + row * 10, (60, 70, 90))
        if k < 2:
            c.polygon([(x + 86, 44), (x + 112, 44), (x + 112, 36), (x + 128, 52),
                       (x + 112, 68), (x + 112, 60), (x + 86, 60)], (40, 120, 210))
    return c


def write_cartridge_pictures(out):
    folder = os.path.join(out, 'cartridge')
    os.makedirs(folder, exist_ok=True)
    write_ico(os.path.join(folder, 'warning.ico'),
              [cartridge_warning_icon(16), cartridge_warning_icon(32), cartridge_warning_icon(48)])
    write_bmp(os.path.join(folder, 'double_sided.bmp'), double_sided_picture())


# The cartridge information dialog's icons (779-791): a cartridge with the ink's colour.
CARTRIDGE_ICON_COLOURS = {
    779: (30, 30, 30), 780: (90, 90, 90), 781: (0, 170, 230), 782: (230, 0, 140),
    783: (120, 210, 240), 784: (240, 130, 200), 785: (250, 220, 0), 786: (150, 150, 150),
    787: (200, 30, 30), 788: (30, 60, 200), 789: (0, 150, 70), 790: (240, 120, 0),
    791: (200, 200, 200),
}


def cartridge_icon(size, colour):
    c = Canvas(size, size, (255, 255, 255), 0)
    s = size / 32.0
    c.rect(int(8 * s), int(4 * s), int(24 * s), int(30 * s), (235, 235, 240))
    c.frame(int(8 * s), int(4 * s), int(24 * s), int(30 * s), (90, 90, 100))
    c.rect(int(11 * s), int(10 * s), int(21 * s), int(27 * s), colour)
    c.rect(int(13 * s), int(1 * s), int(19 * s), int(4 * s), (90, 90, 100))
    return c


def write_cartridge_info_icons(out):
    folder = os.path.join(out, 'cartridge')
    os.makedirs(folder, exist_ok=True)
    for number, colour in CARTRIDGE_ICON_COLOURS.items():
        write_ico(os.path.join(folder, 'ink_%d.ico' % number),
                  [cartridge_icon(16, colour), cartridge_icon(32, colour)])


def main():
    out = HERE
    write_bmp(os.path.join(out, 'status_ink.bmp'), ink_picture())        # 510
    write_bmp(os.path.join(out, 'status_ready.bmp'), ready_picture())    # 511
    write_bmp(os.path.join(out, 'status_error.bmp'), error_picture())    # 512
    for k in range(3):                                                   # 589-591
        write_bmp(os.path.join(out, 'printing_%d.bmp' % (k + 1)), printing_frame(k))
    write_bmp(os.path.join(out, 'banner.bmp'), banner())                 # 595
    write_ico(os.path.join(out, 'monitor.ico'), [app_icon(16), app_icon(32), app_icon(48)])
    write_ico(os.path.join(out, 'tip.ico'),
              [info_icon(16, BLUE, 'i'), info_icon(32, BLUE, 'i')])
    write_ico(os.path.join(out, 'overlay_paper.ico'),
              [overlay_paper(STATUS_W, STATUS_H), overlay_paper(32, 32)])
    write_ico(os.path.join(out, 'overlay_head.ico'),
              [overlay_head(STATUS_W, STATUS_H), overlay_head(32, 32)])
    # The bitmap library's pictures: the same printer in the darker finish of another model.
    lib = os.path.join(out, 'bmp_lib')
    os.makedirs(lib, exist_ok=True)
    dark_body, dark_shade = (70, 76, 86), (38, 42, 50)
    write_bmp(os.path.join(lib, 'status_ready.bmp'),
              status_picture(GREEN, body=dark_body, dark=dark_shade))
    write_bmp(os.path.join(lib, 'status_error.bmp'),
              status_picture(RED, lambda c: badge(c, 96, 14, 10, RED, '!'), body=dark_body,
                             dark=dark_shade))
    write_ink_marks(out)                                                 # 15000-15015
    write_sector_pictures(out)                                           # 15110, 15111
    write_tray_icons(out)                                                # 700-702
    write_entry_pictures(out)                                            # 500, 501
    write_menu_pictures(out)                                             # 920-923
    write_preference_pictures(out)                                       # 400, 500-503, 611, 612
    write_shop_pictures(out)                                             # 31199-31223
    write_cartridge_pictures(out)                                        # 32124, 32125, 30500
    write_cartridge_info_icons(out)                                      # 779-791


if __name__ == '__main__':
    main()
