#!/usr/bin/env python3
"""Draws the program's pictures and writes them as XPM files.

The pictures are simple vector drawings made here, rendered with 4x4
supersampling for smooth edges. Run by hand after changing a drawing:
    python3 resources/make_pictures.py
and commit the regenerated .xpm and .png files (and kobli-setup.ico, the Windows
program icon). Each picture is one function below that paints shapes onto a Canvas;
PICTURES lists name, size, characters per pixel and the drawing function. The
program's icon is also written as PNG files with a transparent background at the
usual desktop icon sizes (icons/, installed by the Linux package, and compiled in as
the window's icons). Every page picture is also drawn at 1.5 and 2 times its size
(pictures/NAME@1.5x.png, NAME@2x.png) for screens that scale the window's content;
the program decodes only the size a screen asks for.
"""
import math
import os
import string
import struct
import zlib

SS = 4  # supersampling factor


class Canvas:
    """A drawing `width` x `height` units large, rendered at `scale` pixels per unit.
    Subpixels hold premultiplied red, green, blue and coverage; a background of
    None starts transparent."""

    def __init__(self, width, height, background, scale=1):
        self.w, self.h = width, height
        self.unit = round(SS * scale)               # subpixels per drawing unit
        if self.unit != SS * scale:
            raise ValueError(f"scale {scale} is not a whole number of subpixels per unit")
        self.W, self.H = width * self.unit, height * self.unit
        start = [0.0, 0.0, 0.0, 0.0] if background is None else list(background) + [1.0]
        self.px = [list(start) for _ in range(self.W * self.H)]

    def _blend(self, i, colour, alpha):
        p = self.px[i]
        for c in range(3):
            p[c] = p[c] * (1 - alpha) + colour[c] * alpha
        p[3] = p[3] * (1 - alpha) + alpha

    def fill(self, inside, colour, alpha=1.0, box=None):
        """Paints every subpixel whose centre (in picture units) satisfies inside(x, y)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for sy in range(max(0, int(y0 * self.unit)), min(self.H, int(math.ceil(y1 * self.unit)))):
            y = (sy + 0.5) / self.unit
            row = sy * self.W
            for sx in range(max(0, int(x0 * self.unit)), min(self.W, int(math.ceil(x1 * self.unit)))):
                x = (sx + 0.5) / self.unit
                if inside(x, y):
                    self._blend(row + sx, colour, alpha)

    def spans(self, row_spans, y0, y1, colour, alpha=1.0):
        """Paints, row by row, the subpixels whose centres lie in the intervals that
        row_spans(y) returns; much faster than fill() for the common shapes."""
        for sy in range(max(0, int(y0 * self.unit)), min(self.H, int(math.ceil(y1 * self.unit)))):
            y = (sy + 0.5) / self.unit
            row = sy * self.W
            for xa, xb in row_spans(y):
                first = max(0, int(math.ceil(xa * self.unit - 0.5)))
                last = min(self.W - 1, int(math.floor(xb * self.unit - 0.5)))
                for sx in range(first, last + 1):
                    self._blend(row + sx, colour, alpha)

    @staticmethod
    def _rounded_span(x0, y0, x1, y1, radius, y):
        if not (y0 <= y <= y1):
            return None
        d = max(0.0, y0 + radius - y, y - (y1 - radius))
        if d > radius:
            return None
        inset = radius - math.sqrt(max(0.0, radius * radius - d * d))
        return (x0 + inset, x1 - inset)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0, alpha=1.0):
        def row(y):
            s = self._rounded_span(x0, y0, x1, y1, radius, y)
            return [s] if s else []
        self.spans(row, y0, y1, colour, alpha)

    def frame(self, x0, y0, x1, y1, width, colour, radius=0.0, alpha=1.0):
        """The outline of a rounded rectangle, `width` thick, drawn inside its edge."""
        inner_r = max(0.0, radius - width)

        def row(y):
            outer = self._rounded_span(x0, y0, x1, y1, radius, y)
            if not outer:
                return []
            inner = self._rounded_span(x0 + width, y0 + width, x1 - width, y1 - width, inner_r, y)
            if not inner:
                return [outer]
            return [(outer[0], inner[0] - 1e-9), (inner[1] + 1e-9, outer[1])]
        self.spans(row, y0, y1, colour, alpha)

    def circle(self, cx, cy, r, colour, alpha=1.0):
        def row(y):
            d = r * r - (y - cy) ** 2
            if d < 0:
                return []
            h = math.sqrt(d)
            return [(cx - h, cx + h)]
        self.spans(row, cy - r, cy + r, colour, alpha)

    def ring(self, cx, cy, r, width, colour, alpha=1.0):
        ri = r - width

        def row(y):
            d = r * r - (y - cy) ** 2
            if d < 0:
                return []
            h = math.sqrt(d)
            di = ri * ri - (y - cy) ** 2
            if di <= 0:
                return [(cx - h, cx + h)]
            hi = math.sqrt(di)
            return [(cx - h, cx - hi - 1e-9), (cx + hi + 1e-9, cx + h)]
        self.spans(row, cy - r, cy + r, colour, alpha)

    def polygon(self, points, colour, alpha=1.0):
        ys = [p[1] for p in points]

        def row(y):
            xs = []
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y):
                    xs.append((xj - xi) * (y - yi) / (yj - yi) + xi)
                j = i
            xs.sort()
            return [(xs[k], xs[k + 1] - 1e-9) for k in range(0, len(xs) - 1, 2)]
        self.spans(row, min(ys), max(ys), colour, alpha)

    def gradient(self, x0, y0, x1, y1, top, bottom):
        for sy in range(int(y0 * self.unit), int(y1 * self.unit)):
            t = (sy - y0 * self.unit) / max(1, (y1 - y0) * self.unit - 1)
            colour = [top[c] + (bottom[c] - top[c]) * t for c in range(3)]
            for sx in range(int(x0 * self.unit), int(x1 * self.unit)):
                self.px[sy * self.W + sx] = list(colour) + [1.0]

    def pixels(self, with_alpha=False):
        """Output pixels, row by row: (r, g, b), or (r, g, b, a) with straight alpha."""
        out = []
        n = SS * SS
        width, height = self.W // SS, self.H // SS
        for y in range(height):
            for x in range(width):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    row = (y * SS + sy) * self.W + x * SS
                    for sx in range(SS):
                        p = self.px[row + sx]
                        acc[0] += p[0]; acc[1] += p[1]; acc[2] += p[2]; acc[3] += p[3]
                if not with_alpha:
                    out.append(tuple(min(255, max(0, int(round(a / n)))) for a in acc[:3]))
                elif acc[3] <= 0:
                    out.append((0, 0, 0, 0))
                else:
                    rgb = [min(255, max(0, int(round(a / acc[3])))) for a in acc[:3]]
                    out.append(tuple(rgb) + (min(255, int(round(acc[3] / n * 255))),))
        return out


CODE_CHARS = string.ascii_letters + string.digits + "+-#@$%&*=.,:;<>()[]{}!?~^/|_"


def write_png(path, canvas):
    """Writes the canvas as an 8-bit RGBA PNG (plain zlib, so the bytes depend only on
    the drawing)."""
    width, height = canvas.W // SS, canvas.H // SS
    pixels = canvas.pixels(with_alpha=True)
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter: none
        for p in pixels[y * width:(y + 1) * width]:
            raw.extend(p)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def write_xpm(path, name, canvas, chars_per_pixel):
    pixels = canvas.pixels()
    colours = sorted(set(pixels))
    if len(colours) > len(CODE_CHARS) ** chars_per_pixel:
        raise SystemExit(f"{name}: {len(colours)} colours do not fit {chars_per_pixel} chars per pixel")
    codes = {}
    for i, colour in enumerate(colours):
        code, n = "", i
        for _ in range(chars_per_pixel):
            code = CODE_CHARS[n % len(CODE_CHARS)] + code
            n //= len(CODE_CHARS)
        codes[colour] = code
    lines = [f'"{canvas.w} {canvas.h} {len(colours)} {chars_per_pixel}",']
    for colour in colours:
        lines.append('"%s c #%02X%02X%02X",' % ((codes[colour],) + colour))
    for y in range(canvas.h):
        row = "".join(codes[pixels[y * canvas.w + x]] for x in range(canvas.w))
        lines.append(f'"{row}"' + ("," if y < canvas.h - 1 else ""))
    with open(path, "w") as f:
        f.write("/* XPM */\n")
        f.write(f"/* Generated by resources/make_pictures.py; edit the drawing there. */\n")
        f.write(f"static const char *{name}[] = {{\n")
        f.write("\n".join(lines))
        f.write("\n};\n")


def write_ico(path, canvas):
    """The Windows program icon: one opaque 32-bit image in the ICO container."""
    import struct
    pixels = canvas.pixels()
    w, h = canvas.w, canvas.h
    rows = []
    for y in reversed(range(h)):  # bottom-up, blue-green-red-alpha
        rows.append(b"".join(struct.pack("BBBB", b, g, r, 255) for r, g, b in pixels[y * w:(y + 1) * w]))
    mask_row = ((w + 31) // 32) * 4
    image = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    image += b"".join(rows) + bytes(mask_row * h)
    header = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(image), 22)
    with open(path, "wb") as f:
        f.write(header + image)


# ---- drawings -------------------------------------------------------------

DARK = (40, 40, 40)


def draw_icon(c):
    # A dark node box with two DMX sockets and a green status LED, on a warm light beam.
    c.polygon([(16, 0), (32, 0), (32, 14), (20, 8)], (250, 190, 60), 0.55)
    c.rect(2, 8, 30, 28, (70, 74, 82), radius=3)
    c.rect(3, 9, 29, 27, (50, 53, 60), radius=2.5)
    for cx in (10, 22):
        c.circle(cx, 19, 5.0, (150, 150, 150))
        c.circle(cx, 19, 3.8, (25, 25, 28))
        for a in (90, 210, 330):
            r = math.radians(a)
            c.circle(cx + 2.0 * math.cos(r), 19 - 2.0 * math.sin(r), 0.8, (200, 200, 200))
    c.circle(27, 11.5, 1.3, (60, 230, 90))


# The node: an anodised box with its two DMX sockets, the Ethernet jack and the
# status LED on the front, drawn in an oblique view.
BODY_FRONT = (62, 68, 80)
BODY_TOP = (98, 106, 122)
BODY_SIDE = (44, 48, 58)
METAL = (176, 178, 184)
HOLE = (22, 22, 25)
AMBER = (250, 190, 60)
BLUE = (45, 125, 235)
BLUE_DARK = (25, 80, 170)


def draw_xlr(c, cx, cy, r):
    """A female DMX (XLR) socket seen from the front, radius r."""
    c.circle(cx, cy + r * 0.08, r * 1.05, (20, 20, 22), 0.5)      # shadow
    c.circle(cx, cy, r, METAL)
    c.ring(cx, cy, r, r * 0.12, (215, 217, 222))
    c.circle(cx, cy, r * 0.74, HOLE)
    c.rect(cx - r * 0.16, cy - r * 1.02, cx + r * 0.16, cy - r * 0.8, (120, 122, 128), r * 0.05)  # latch
    for a in (90, 210, 330, 150, 30):
        t = math.radians(a)
        c.circle(cx + r * 0.42 * math.cos(t), cy - r * 0.42 * math.sin(t), r * 0.1, (200, 200, 205))


def draw_rj45(c, x0, y0, w, h):
    c.rect(x0, y0, x0 + w, y0 + h, (150, 152, 158), w * 0.06)
    c.rect(x0 + w * 0.1, y0 + h * 0.12, x0 + w * 0.9, y0 + h * 0.88, HOLE, w * 0.04)
    c.rect(x0 + w * 0.35, y0 + h * 0.7, x0 + w * 0.65, y0 + h * 0.88, (150, 152, 158))
    c.rect(x0 + w * 0.12, y0 + h * 0.15, x0 + w * 0.28, y0 + h * 0.3, (60, 220, 90))
    c.rect(x0 + w * 0.72, y0 + h * 0.15, x0 + w * 0.88, y0 + h * 0.3, AMBER)


def draw_node(c, x0, y0, w, h, depth):
    """The node's box: front face from (x0, y0) w wide and h high, receding depth."""
    dx, dy = depth * 0.75, depth * 0.55
    c.polygon([(x0 + 6, y0 + h + 3), (x0 + w + dx + 4, y0 + h + 3 - dy),
               (x0 + w + dx + 8, y0 + h + 9 - dy), (x0 + 2, y0 + h + 9)], (10, 10, 12), 0.45)
    c.polygon([(x0, y0), (x0 + dx, y0 - dy), (x0 + w + dx, y0 - dy), (x0 + w, y0)], BODY_TOP)
    c.polygon([(x0 + w, y0), (x0 + w + dx, y0 - dy), (x0 + w + dx, y0 + h - dy), (x0 + w, y0 + h)], BODY_SIDE)
    c.rect(x0, y0, x0 + w, y0 + h, BODY_FRONT)
    c.rect(x0, y0, x0 + w, y0 + 1.2, (130, 138, 155))                 # lit front edge
    # A brand stripe across the lid.
    c.polygon([(x0 + w * 0.08, y0 - dy * 0.45), (x0 + w * 0.08 + dx * 0.3, y0 - dy * 0.75),
               (x0 + w * 0.55 + dx * 0.3, y0 - dy * 0.75), (x0 + w * 0.55, y0 - dy * 0.45)], AMBER, 0.9)
    r = h * 0.3
    draw_xlr(c, x0 + w * 0.2, y0 + h * 0.5, r)
    draw_xlr(c, x0 + w * 0.47, y0 + h * 0.5, r)
    draw_rj45(c, x0 + w * 0.66, y0 + h * 0.3, w * 0.15, h * 0.38)
    c.circle(x0 + w * 0.9, y0 + h * 0.32, h * 0.05, (60, 230, 90))      # status LED
    c.circle(x0 + w * 0.9, y0 + h * 0.32, h * 0.11, (60, 230, 90), 0.25)
    c.rect(x0 + w * 0.86, y0 + h * 0.55, x0 + w * 0.94, y0 + h * 0.7, (150, 152, 158), 1)  # USB
    c.rect(x0 + w * 0.872, y0 + h * 0.59, x0 + w * 0.928, y0 + h * 0.66, HOLE)


def draw_arrow(c, cx, tip_y, tail_y, width, colour):
    """A thick arrow along x = cx from tail_y to tip_y (either direction)."""
    sign = 1 if tail_y > tip_y else -1          # 1: pointing up
    head = width * 1.1
    neck = tip_y + sign * head
    half = width / 2
    c.polygon([(cx - half, tail_y), (cx + half, tail_y), (cx + half, neck), (cx + width, neck),
               (cx, tip_y), (cx - width, neck), (cx - half, neck)], colour)
    # A lighter left half gives the arrow some body.
    c.polygon([(cx - half, tail_y), (cx, tail_y), (cx, tip_y), (cx - width, neck), (cx - half, neck)],
              (255, 255, 255), 0.18)


def draw_floor_glow(c, w, h):
    """A faint glow on the floor under the drawing; the picture's edges keep the page's
    own background colour, so the picture blends into the page."""
    c.fill(lambda x, y: ((x - w * 0.45) / (w * 0.5)) ** 2 + ((y - h * 0.8) / (h * 0.25)) ** 2 <= 1.0,
           (255, 255, 255), 0.035, (0, h * 0.55, w, h))


def draw_detect(c):
    draw_floor_glow(c, c.w, c.h)
    # Signal waves from the node: it has been found.
    for r, a in ((62, 0.18), (48, 0.28), (34, 0.4)):
        c.ring(112, 78, r, 3, (60, 230, 90), a)
    draw_node(c, 18, 92, 130, 56, 40)


def draw_save(c):
    draw_floor_glow(c, c.w, c.h)
    draw_node(c, 18, 110, 130, 56, 40)
    draw_arrow(c, 98, 6, 94, 22, BLUE)


def draw_load(c):
    draw_floor_glow(c, c.w, c.h)
    draw_node(c, 18, 110, 130, 56, 40)
    draw_arrow(c, 98, 98, 6, 22, BLUE)


SEGMENTS = {  # a b c d e f g
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc",
    "5": "afgcd", "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def draw_digit(c, x, y, w, h, digit, colour, t=None):
    """A seven-segment digit in the box (x, y, w, h), strokes t thick."""
    t = t or w * 0.22
    m = y + h / 2
    seg = {
        "a": (x, y, x + w, y + t), "d": (x, y + h - t, x + w, y + h), "g": (x, m - t / 2, x + w, m + t / 2),
        "f": (x, y, x + t, m), "b": (x + w - t, y, x + w, m),
        "e": (x, m, x + t, y + h), "c": (x + w - t, m, x + w, y + h),
    }
    for s in SEGMENTS[digit]:
        c.rect(*seg[s], colour, radius=t * 0.3)


def draw_port(c, which):
    """Close-up of the node's front with both DMX sockets; socket `which` (0 or 1) outlined."""
    draw_floor_glow(c, c.w, c.h)
    c.rect(4, 18, 196, 142, (30, 32, 38), 10)                  # shadow
    c.rect(0, 12, 196, 136, BODY_FRONT, 10)
    c.rect(0, 12, 196, 15, (130, 138, 155), 3, alpha=0.8)
    centres = (54, 142)
    for i, cx in enumerate(centres):
        draw_xlr(c, cx, 68, 34)
        draw_digit(c, cx - 6, 110, 12, 18, str(i + 1), (205, 205, 210), 2.6)
    cx = centres[which]
    c.frame(cx - 46, 24, cx + 46, 133, 4, AMBER, 12)
    c.frame(cx - 50, 20, cx + 50, 137, 3, AMBER, 15, alpha=0.3)


def draw_port1(c):
    draw_port(c, 0)


def draw_port2(c):
    draw_port(c, 1)


def draw_remote(c):
    """The node's browser remote: a tablet showing a keypad of lighting-console keys."""
    draw_floor_glow(c, c.w, c.h)
    c.rect(14, 8, 190, 270, (16, 16, 18), 14)                  # shadow
    c.rect(10, 4, 186, 266, (70, 72, 80), 14)                  # bezel
    c.rect(18, 14, 178, 256, (24, 25, 29), 6)                  # screen
    c.rect(24, 20, 172, 36, (200, 202, 208), 8)                # address bar
    c.circle(33, 28, 4, (60, 180, 90))
    for i in range(6):
        c.rect(44 + i * 14, 26, 52 + i * 14, 30, (120, 122, 128), 2)
    key = (88, 92, 102)
    top = (120, 126, 140)
    digits = ["7", "8", "9", "4", "5", "6", "1", "2", "3", None, "0", None]
    x0, y0, kw, kh, gap = 28, 48, 30, 26, 6
    for n, d in enumerate(digits):
        col, row = n % 3, n // 3
        x, y = x0 + col * (kw + gap), y0 + row * (kh + gap)
        c.rect(x, y + 2, x + kw, y + kh + 2, (10, 10, 12), 4)
        c.rect(x, y, x + kw, y + kh, key, 4)
        c.rect(x + 2, y + 1.5, x + kw - 2, y + kh * 0.45, top, 3, alpha=0.5)
        if d:
            draw_digit(c, x + kw / 2 - 4.5, y + 5, 9, 16, d, (235, 235, 240), 2.2)
        elif n == 9:
            c.circle(x + kw / 2, y + kh / 2, 3, (235, 235, 240))          # decimal point
        else:
            c.rect(x + 9, y + kh / 2 - 1.5, x + kw - 9, y + kh / 2 + 1.5, (235, 235, 240))  # "thru"
    # Function keys down the right: channel, at, full and clear, each its own colour.
    fx = x0 + 3 * (kw + gap)
    for row, colour in enumerate(((70, 110, 190), (70, 110, 190), (200, 160, 50), (170, 70, 60))):
        y = y0 + row * (kh + gap)
        c.rect(fx, y + 2, fx + kw + 8, y + kh + 2, (10, 10, 12), 4)
        c.rect(fx, y, fx + kw + 8, y + kh, colour, 4)
        c.rect(fx + 2, y + 1.5, fx + kw + 6, y + kh * 0.45, (255, 255, 255), 3, alpha=0.18)
    # A fader row and the big "go" key.
    y = y0 + 4 * (kh + gap) + 4
    for i in range(4):
        x = 34 + i * 36
        c.rect(x + 4, y, x + 8, y + 44, (12, 12, 14), 2)
        knob = y + 6 + (i * 11) % 30
        c.rect(x - 2, knob, x + 14, knob + 8, (190, 192, 198), 2)
    y += 54
    c.rect(28, y + 2, 172, y + 36, (10, 10, 12), 6)
    c.rect(28, y, 172, y + 34, (50, 170, 80), 6)
    c.rect(30, y + 2, 170, y + 14, (255, 255, 255), 5, alpha=0.2)
    c.polygon([(92, y + 8), (92, y + 26), (110, y + 17)], (235, 255, 235))


PICTURES = [
    # name,              file,          width, height, chars/pixel, background, drawing
    ("kobli_icon_xpm",   "icon.xpm",     32,  32, 2, (0, 0, 0), draw_icon),
    ("kobli_detect_xpm", "detect.xpm",  200, 193, 3, DARK, draw_detect),
    ("kobli_save_xpm",   "save.xpm",    200, 193, 3, DARK, draw_save),
    ("kobli_load_xpm",   "load.xpm",    200, 193, 3, DARK, draw_load),
    ("kobli_port1_xpm",  "port1.xpm",   200, 160, 3, DARK, draw_port1),
    ("kobli_port2_xpm",  "port2.xpm",   200, 160, 3, DARK, draw_port2),
    ("kobli_remote_xpm", "remote.xpm",  200, 274, 2, DARK, draw_remote),
]


# The icon for desktop menus: the window icon's drawing (32 units square) on a
# transparent background, at the hicolor theme's usual sizes.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)

# The larger drawings of the page pictures, for 150 % and 200 % content scale.
SCALES = (1.5, 2)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, filename, w, h, cpp, background, draw in PICTURES:
        canvas = Canvas(w, h, background)
        draw(canvas)
        write_xpm(os.path.join(here, filename), name, canvas, cpp)
        if filename == "icon.xpm":
            write_ico(os.path.join(here, "kobli-setup.ico"), canvas)
        print(f"wrote {filename}")
        if filename != "icon.xpm":
            os.makedirs(os.path.join(here, "pictures"), exist_ok=True)
            for scale in SCALES:
                big = Canvas(w, h, background, scale=scale)
                draw(big)
                png = f"pictures/{filename[:-4]}@{scale:g}x.png"
                write_png(os.path.join(here, png), big)
                print(f"wrote {png}")
    os.makedirs(os.path.join(here, "icons"), exist_ok=True)
    for size in ICON_SIZES:
        canvas = Canvas(32, 32, None, scale=size / 32)
        draw_icon(canvas)
        filename = f"icons/kobli-setup-{size}.png"
        write_png(os.path.join(here, filename), canvas)
        print(f"wrote {filename}")


if __name__ == "__main__":
    main()
