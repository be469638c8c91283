#!/usr/bin/env python3
"""Writes the interface pictures: content/art/ui/NAME.svg for every sprite of
the menu, dialog, splash, logo and border sheets and every frame of the
UIElements page.

One style for all of them: the items' dark outline (#2b2233), light from the
upper left (a lighter top, a gloss spot, a soft shadow below), white symbols
outlined in the same ink. Buttons carry symbols, not words. Where a picture
does carry words they are <text> elements filled from the texts files
("{{TEXT_ID}}"): the content tool makes one picture per language (NAME_EN,
NAME_DE) and draws the words as glyph outlines in Comic Neue.

Tray icons show their item's own picture (an <include> of content/art/items);
an icon is written only for an item whose picture exists, so run this again
after items are added:  python3 tools/art/ui.py
"""

import math
import os
import sys

from hero import welo

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "content", "art", "ui")
ITEMS = os.path.join(ROOT, "content", "art", "items")

INK = "#2b2233"
WHITE = "#ffffff"

GREEN = "#5cb83c"
RED = "#e0483a"
ORANGE = "#f59a24"
BLUE = "#3f93d8"
PURPLE = "#9b5cc8"
GREY = "#a4a8ae"
YELLOW = "#ffd23c"
PAPER = "#fff6e0"
WOOD = "#c8874a"
TEAL = "#2fb3a8"
BOARD = "#2f4660"


def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(c, d, t):
    a, b = rgb(c), rgb(d)
    return "#%02x%02x%02x" % tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def light(c, t=0.45):
    return mix(c, "#ffffff", t)


def dark(c, t=0.35):
    return mix(c, "#000000", t)


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Pic:
    """One SVG picture of w x h user units (the sprite's pixel size)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def gid(self):
        self.n += 1
        return "g%d" % self.n

    def linear(self, top, bottom, x2=0, y2=1):
        i = self.gid()
        self.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
                         '<stop offset="1" stop-color="%s"/></linearGradient>' % (i, f(x2), f(y2), top, bottom))
        return "url(#%s)" % i

    def radial(self, stops, cx=0.35, cy=0.3, r=0.8):
        i = self.gid()
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (f(o), c, "" if a is None else ' stop-opacity="%s"' % f(a))
                    for o, c, a in stops)
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (i, f(cx), f(cy), f(r), s))
        return "url(#%s)" % i

    def add(self, s):
        self.body.append(s)

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                '<defs>%s</defs>\n%s\n</svg>\n' % (self.w, self.h, self.w, self.h, "".join(self.defs), "\n".join(self.body)))


def stroke_w(w, h):
    return max(2.0, min(w, h) / 28.0)


# --- bodies -----------------------------------------------------------------

def disc(p, color, margin=None):
    w, h = p.w, p.h
    sw = stroke_w(w, h)
    r = min(w, h) / 2 - (margin if margin is not None else sw * 1.6)
    cx, cy = w / 2, h / 2 - sw * 0.4
    p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.3"/>' % (f(cx), f(cy + sw * 1.2), f(r), f(r), INK))
    fill = p.radial([(0, light(color, 0.5), None), (0.6, color, None), (1, dark(color, 0.25), None)])
    p.add('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (f(cx), f(cy), f(r), fill, INK, f(sw)))
    p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffffff" opacity="0.35"/>' % (
        f(cx - r * 0.1), f(cy - r * 0.55), f(r * 0.6), f(r * 0.28)))
    return cx, cy, r


def rounded(p, color, x=None, y=None, w=None, h=None, rx=None, gloss=True, shadow=True, sw=None, stroke=INK):
    W, H = p.w, p.h
    sw = stroke_w(W, H) if sw is None else sw
    x = sw * 1.2 if x is None else x
    y = sw * 1.0 if y is None else y
    w = W - 2 * x if w is None else w
    h = H - y - sw * 2.4 if h is None else h
    rx = min(w, h) * 0.28 if rx is None else rx
    if shadow:
        p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" opacity="0.3"/>' % (
            f(x), f(y + sw * 1.2), f(w), f(h), f(rx), INK))
    fill = p.linear(light(color, 0.35), dark(color, 0.12))
    p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, stroke, f(sw)))
    if gloss:
        p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#ffffff" opacity="0.3"/>' % (
            f(x + rx * 0.5), f(y + sw * 1.2), f(w - rx), f(h * 0.32), f(min(rx, h * 0.16))))
    return x, y, w, h


def icon(p, name, cx, cy, size, fill=WHITE, ink=INK):
    """Draws a symbol of the 100 x 100 icon space centred at (cx, cy), size units wide."""
    k = size / 100.0
    body = ICONS[name](fill, ink)
    p.add('<g transform="translate(%s %s) scale(%s)" stroke-linejoin="round" stroke-linecap="round">%s</g>' % (
        f(cx - 50 * k), f(cy - 50 * k), f(k), body))


def words(p, text_id, x, y, size, fit, fill=WHITE, ink=INK, sw=None):
    sw = size / 7.0 if sw is None else sw
    p.add('<text x="%s" y="%s" font-size="%s" text-anchor="middle" fit-width="%s" fill="%s" stroke="%s" '
          'stroke-width="%s" stroke-linejoin="round" paint-order="stroke">{{%s}}</text>' % (
              f(x), f(y), f(size), f(fit), fill, ink, f(sw), text_id))


def text(p, s, x, y, size, fit=0, fill=WHITE, ink=INK, sw=None, anchor="middle", extra=""):
    sw = size / 7.0 if sw is None else sw
    fitattr = ' fit-width="%s"' % f(fit) if fit else ""
    p.add('<text x="%s" y="%s" font-size="%s" text-anchor="%s"%s fill="%s" stroke="%s" stroke-width="%s" '
          'stroke-linejoin="round" paint-order="stroke"%s>%s</text>' % (f(x), f(y), f(size), anchor, fitattr, fill, ink,
                                                                        f(sw), extra, s))


# --- symbols (100 x 100, white with an ink outline) ---------------------------

def S(d, fill, ink, w=6):
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (d, fill, ink, w)


def thick_line(d, fill, ink, width=12):
    """A stroked line drawn twice: ink under, colour over."""
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (d, ink, width + 8, d, fill, width))


def star_path(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        pts.append("%s %s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return "M " + " L ".join(pts) + " Z"


def gear_path(cx, cy, r_out, r_in, teeth=8):
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4) - 90 + 360.0 / (teeth * 8))
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append("%s %s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return "M " + " L ".join(pts) + " Z"


def speaker(fill, ink):
    return S("M 16 38 L 32 38 L 52 20 L 52 80 L 32 62 L 16 62 Z", fill, ink)


ICONS = {
    "play": lambda f_, i: S("M 34 20 L 80 50 L 34 80 Z", f_, i, 7),
    "pause": lambda f_, i: S("M 28 22 h 15 v 56 h -15 Z M 57 22 h 15 v 56 h -15 Z", f_, i),
    "menu": lambda f_, i: S("M 22 24 h 56 v 12 h -56 Z M 22 44 h 56 v 12 h -56 Z M 22 64 h 56 v 12 h -56 Z", f_, i),
    "back": lambda f_, i: S("M 16 50 L 46 22 L 46 38 L 82 38 L 82 62 L 46 62 L 46 78 Z", f_, i),
    "next": lambda f_, i: S("M 84 50 L 54 22 L 54 38 L 18 38 L 18 62 L 54 62 L 54 78 Z", f_, i),
    "undo": lambda f_, i: thick_line("M 44 34 L 58 34 A 20 20 0 0 1 58 74 L 36 74", f_, i, 12)
    + S("M 18 34 L 44 14 L 44 54 Z", f_, i),
    "restart": lambda f_, i: thick_line("M 72 34 A 26 26 0 1 0 76 56", f_, i, 12) + S("M 60 20 L 86 18 L 80 44 Z", f_, i),
    "bulb": lambda f_, i: S("M 50 12 C 28 12 20 30 24 44 C 27 54 36 58 36 68 L 64 68 C 64 58 73 54 76 44 "
                            "C 80 30 72 12 50 12 Z", YELLOW, i) + S("M 38 72 h 24 v 8 h -24 Z M 41 82 h 18 v 7 h -18 Z", "#c0c4cc", i, 5)
    + '<path d="M 38 30 Q 42 22 52 22" fill="none" stroke="#ffffff" stroke-width="5"/>',
    "sound": lambda f_, i: speaker(f_, i) + thick_line("M 62 36 Q 70 50 62 64 M 72 26 Q 86 50 72 74", f_, i, 6),
    "mute": lambda f_, i: speaker(f_, i) + thick_line("M 64 38 L 86 62 M 86 38 L 64 62", RED, i, 7),
    "share": lambda f_, i: S("M 22 50 h 14 v 26 h 28 v -26 h 14 v 38 h -56 Z", f_, i)
    + S("M 50 10 L 72 34 L 58 34 L 58 62 L 42 62 L 42 34 L 28 34 Z", f_, i),
    "info": lambda f_, i: S("M 42 42 h 16 v 40 h -16 Z", f_, i) + '<circle cx="50" cy="26" r="9" fill="%s" stroke="%s" stroke-width="6"/>' % (f_, i),
    "gear": lambda f_, i: S(gear_path(50, 50, 40, 29, 8), f_, i) + '<circle cx="50" cy="50" r="12" fill="%s" stroke="%s" stroke-width="6"/>' % (GREY, i),
    "link": lambda f_, i: thick_line("M 44 40 L 30 54 A 10 10 0 0 0 44 68 L 52 60 M 56 60 L 70 46 A 10 10 0 0 0 56 32 L 48 40 "
                                     "M 42 58 L 58 42", f_, i, 8),
    "film": lambda f_, i: S("M 14 34 h 52 v 40 h -52 Z", f_, i) + S("M 66 46 L 88 34 L 88 74 L 66 62 Z", f_, i)
    + '<circle cx="28" cy="22" r="10" fill="%s" stroke="%s" stroke-width="5"/><circle cx="52" cy="22" r="10" fill="%s" stroke="%s" stroke-width="5"/>' % (f_, i, f_, i),
    "heart": lambda f_, i: S("M 50 84 C 18 60 12 44 18 32 C 24 20 42 18 50 34 C 58 18 76 20 82 32 C 88 44 82 60 50 84 Z", f_, i),
    "bird": lambda f_, i: S("M 14 58 C 22 76 56 84 72 62 C 80 52 80 40 78 34 L 90 28 L 78 26 C 72 16 58 16 54 28 "
                            "C 52 36 54 44 50 50 C 40 58 26 58 14 58 Z", f_, i)
    + S("M 36 54 C 44 42 56 44 60 50 C 54 60 44 62 36 54 Z", light(BLUE, 0.6), i, 4)
    + '<circle cx="66" cy="30" r="3.5" fill="%s"/>' % i,
    "person": lambda f_, i: '<circle cx="50" cy="32" r="16" fill="%s" stroke="%s" stroke-width="6"/>' % (f_, i)
    + S("M 20 86 C 20 62 34 54 50 54 C 66 54 80 62 80 86 Z", f_, i),
    "people": lambda f_, i: '<circle cx="66" cy="30" r="13" fill="%s" stroke="%s" stroke-width="6"/>' % (light(PURPLE, 0.6), i)
    + S("M 46 76 C 46 58 56 50 66 50 C 80 50 90 58 90 76 Z", light(PURPLE, 0.6), i)
    + '<circle cx="38" cy="36" r="15" fill="%s" stroke="%s" stroke-width="6"/>' % (f_, i)
    + S("M 10 86 C 10 64 24 56 38 56 C 52 56 66 64 66 86 Z", f_, i),
    "login": lambda f_, i: S("M 56 16 h 28 v 68 h -28", "none", i, 18) + S("M 56 16 h 28 v 68 h -28", "none", f_, 8)
    + S("M 12 40 h 26 v -16 L 64 50 L 38 76 v -16 h -26 Z", f_, i),
    "plus": lambda f_, i: S("M 40 14 h 20 v 26 h 26 v 20 h -26 v 26 h -20 v -26 h -26 v -20 h 26 Z", f_, i),
    "cross": lambda f_, i: S("M 28 14 L 50 36 L 72 14 L 86 28 L 64 50 L 86 72 L 72 86 L 50 64 L 28 86 L 14 72 L 36 50 L 14 28 Z", f_, i),
    "check": lambda f_, i: S("M 12 52 L 26 38 L 42 54 L 76 18 L 90 32 L 42 82 Z", f_, i),
    "trash": lambda f_, i: S("M 24 30 h 52 l -6 58 h -40 Z", f_, i) + S("M 18 20 h 64 v 10 h -64 Z M 40 12 h 20 v 8 h -20 Z", f_, i)
    + '<path d="M 40 42 v 34 M 50 42 v 34 M 60 42 v 34" stroke="%s" stroke-width="5"/>' % i,
    "globe": lambda f_, i: '<circle cx="50" cy="50" r="36" fill="%s" stroke="%s" stroke-width="6"/>' % (f_, i)
    + '<path d="M 50 14 C 30 30 30 70 50 86 C 70 70 70 30 50 14 M 14 50 H 86 M 20 32 H 80 M 20 68 H 80" fill="none" stroke="%s" stroke-width="5"/>' % i,
    "star": lambda f_, i: S(star_path(50, 54, 42, 18), YELLOW, i),
    "lock": lambda f_, i: thick_line("M 34 46 V 32 A 16 16 0 0 1 66 32 V 46", "#c0c4cc", i, 8)
    + S("M 22 44 h 56 v 44 h -56 Z", YELLOW, i) + '<circle cx="50" cy="62" r="6" fill="%s"/><path d="M 50 64 v 12" stroke="%s" stroke-width="6"/>' % (i, i),
    "save": lambda f_, i: S("M 16 16 h 56 l 14 14 v 56 h -70 Z", f_, i) + S("M 30 16 h 34 v 22 h -34 Z", "#c0c4cc", i, 5)
    + S("M 28 54 h 44 v 32 h -44 Z", light(BLUE, 0.7), i, 5),
    "picture": lambda f_, i: S("M 12 20 h 76 v 60 h -76 Z", "#bfe6ff", i) + S("M 16 76 L 40 46 L 56 64 L 68 52 L 84 76 Z", GREEN, i, 4)
    + '<circle cx="68" cy="34" r="8" fill="%s" stroke="%s" stroke-width="4"/>' % (YELLOW, i),
    "envelope": lambda f_, i: S("M 12 26 h 76 v 50 h -76 Z", f_, i) + '<path d="M 12 26 L 50 56 L 88 26" fill="none" stroke="%s" stroke-width="6"/>' % i,
    "exclaim": lambda f_, i: S("M 40 12 h 20 l -4 50 h -12 Z", f_, i) + '<circle cx="50" cy="78" r="9" fill="%s" stroke="%s" stroke-width="6"/>' % (f_, i),
    "toolbox": lambda f_, i: S("M 36 30 V 20 h 28 v 10", "none", i, 14) + S("M 36 30 V 20 h 28 v 10", "none", "#c0c4cc", 6)
    + S("M 12 32 h 76 v 52 h -76 Z", RED, i) + S("M 12 32 h 76 v 16 h -76 Z", light(RED, 0.25), i, 5)
    + S("M 42 44 h 16 v 10 h -16 Z", "#c0c4cc", i, 4),
    "question": lambda f_, i: thick_line("M 34 34 A 16 16 0 1 1 56 48 C 50 52 50 56 50 62", f_, i, 10)
    + '<circle cx="50" cy="80" r="7" fill="%s" stroke="%s" stroke-width="5"/>' % (f_, i),
    "document": lambda f_, i: S("M 24 10 h 38 l 16 16 v 64 h -54 Z", f_, i)
    + '<path d="M 34 36 h 32 M 34 50 h 32 M 34 64 h 24" stroke="%s" stroke-width="5"/>' % i,
    "burst": lambda f_, i: S(star_path(50, 50, 46, 32, 12, -90), f_, i),
}


# --- writing -----------------------------------------------------------------

written = []


def save(name, p):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as out:
        out.write(p.svg())
    written.append(name)


def button_disc(name, w, h, color, sym, scale=0.56):
    p = Pic(w, h)
    cx, cy, r = disc(p, color)
    icon(p, sym, cx, cy, 2 * r * scale)
    save(name, p)


def button_round(name, w, h, color, sym, scale=0.62):
    p = Pic(w, h)
    x, y, bw, bh = rounded(p, color)
    icon(p, sym, x + bw / 2, y + bh / 2, min(bw, bh) * scale)
    save(name, p)


def star_sprite(name, w, h, full):
    p = Pic(w, h)
    sw = stroke_w(w, h) * 1.1
    cx, cy = w / 2, h / 2 + h * 0.03
    ro = min(w, h) / 2 - sw * 1.4
    if full:
        p.add('<path d="%s" fill="%s" opacity="0.3"/>' % (star_path(cx, cy + sw, ro, ro * 0.48), INK))
        fill = p.radial([(0, "#fff4a8", None), (0.55, YELLOW, None), (1, "#e8a010", None)], 0.4, 0.3, 0.8)
        p.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
            star_path(cx, cy, ro, ro * 0.48), fill, INK, f(sw)))
        p.add('<path d="%s" fill="#ffffff" opacity="0.6"/>' % star_path(cx - ro * 0.18, cy - ro * 0.22, ro * 0.22, ro * 0.1, 4, -45))
    else:
        p.add('<path d="%s" fill="#ffffff" fill-opacity="0.35" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
              'stroke-dasharray="%s %s"/>' % (star_path(cx, cy, ro, ro * 0.48), "#8a8f98", f(sw), f(sw * 2.5), f(sw * 1.2)))
    save(name, p)


def panel(name, w, h, color=PAPER, border=WOOD, sides="tblr", rx=None, alpha=1.0, lines=False, bw=None, flat=False):
    """A paper panel in a wooden frame; sides says which edges have a frame. The pieces of
    a panel stacked from parts (top, stretched middle, bottom) leave the joined edges out,
    share one border width and fill flat, so that they meet without a seam."""
    p = Pic(w, h)
    if bw is None:
        bw = max(4.0, min(w, h) / 14.0) if min(w, h) > 40 else 4.0
        bw = min(bw, 14.0)
    rx = bw * 2.2 if rx is None else rx
    fill = color if flat else p.linear(light(color, 0.3), color)
    ext_t = 0 if "t" in sides else -bw * 3
    ext_b = 0 if "b" in sides else -bw * 3
    ext_l = 0 if "l" in sides else -bw * 3
    ext_r = 0 if "r" in sides else -bw * 3
    x0, y0 = bw / 2 + ext_l, bw / 2 + ext_t
    x1, y1 = w - bw / 2 - ext_r, h - bw / 2 - ext_b
    op = ' opacity="%s"' % f(alpha) if alpha < 1 else ""
    p.add('<g%s>' % op)
    p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (f(x0), f(y0), f(x1 - x0), f(y1 - y0), f(rx), fill))
    if lines:
        y = y0 + 28
        while y < y1 - 6:
            p.add('<path d="M %s %s H %s" stroke="#b7d3ea" stroke-width="2"/>' % (f(max(x0, 0) + 8), f(y), f(min(x1, w) - 8)))
            y += 26
    # Stacked pieces have flat wood too: a gradient per piece would show a step at every join.
    wood = mix(border, "#000000", 0.04) if flat else p.linear(light(border, 0.25), dark(border, 0.2))
    p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        f(x0), f(y0), f(x1 - x0), f(y1 - y0), f(rx), INK, f(bw + 3)))
    p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        f(x0), f(y0), f(x1 - x0), f(y1 - y0), f(rx), wood, f(bw - 1)))
    p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="1.5"/>' % (
        f(x0 - bw / 4), f(y0 - bw / 4), f(x1 - x0 + bw / 2), f(y1 - y0 + bw / 2), f(rx + bw / 4)))
    p.add('</g>')
    return p


def frame_only(name, w, h, color, width):
    p = Pic(w, h)
    x0 = y0 = width / 2 + 1
    p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        f(x0), f(y0), f(w - 2 * x0), f(h - 2 * y0), f(width * 0.6), INK, f(width + 2)))
    g = p.linear(light(color, 0.35), dark(color, 0.15))
    p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        f(x0), f(y0), f(w - 2 * x0), f(h - 2 * y0), f(width * 0.6), g, f(width - 2)))
    # corner studs
    for cx, cy in ((x0, y0), (w - x0, y0), (x0, h - y0), (w - x0, h - y0)):
        p.add('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="1.5"/>' % (f(cx), f(cy), f(width * 0.45), light(color, 0.6), INK))
    save(name, p)


def hand(name, tap):
    p = Pic(100, 120)
    skin = p.linear("#ffe2c4", "#f2b98a")
    sleeve = p.linear(light(BLUE, 0.3), dark(BLUE, 0.1))
    # fingertip at (20, 10): the pivot the tutorial points with
    parts = [
        '<path d="M 30 98 L 26 112 L 84 118 L 90 102 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (sleeve, INK),
        '<path d="M 12 14 C 12 4 28 4 28 14 L 29 56 C 34 50 44 50 47 56 C 52 50 62 50 65 57 C 70 52 80 54 82 62 '
        'L 86 84 C 88 96 82 104 70 104 L 36 102 C 24 100 18 94 14 84 L 4 64 C 0 56 8 50 14 56 L 14 60 Z" '
        'fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (skin, INK),
        '<path d="M 29 56 L 30 74 M 47 56 L 47 72 M 65 57 L 64 72" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % INK,
        '<path d="M 15 12 Q 20 6 25 12 L 25 18 Q 20 15 15 18 Z" fill="#ffffff" opacity="0.7"/>',
        '<path d="M 17 30 C 18 40 18 48 18 52" stroke="#ffffff" stroke-width="3" opacity="0.5" stroke-linecap="round" fill="none"/>',
    ]
    for s in parts:
        p.add(s)
    if tap:
        p.add('<path d="M 36 6 L 46 0 M 38 16 L 50 16 M 34 26 L 44 32" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % INK)
        p.add('<path d="M 36 6 L 46 0 M 38 16 L 50 16 M 34 26 L 44 32" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % YELLOW)
    save(name, p)


def logo(name, w, h, inset=0.86):
    """The word between two gears, drawn at inset of the picture's size about its centre: a
    margin all round, so that the picture does not look cut at its box's edges."""
    p = Pic(w, h)
    p.add('<g transform="translate(%s %s) scale(%s)">' % (f(w * (1 - inset) / 2), f(h * (1 - inset) / 2), f(inset)))
    # gears behind the word
    for cx, cy, r, col in ((w * 0.12, h * 0.3, h * 0.24, GREY), (w * 0.9, h * 0.68, h * 0.2, TEAL)):
        p.add('<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (gear_path(cx, cy, r, r * 0.76, 10), col, INK))
        p.add('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="4"/>' % (f(cx), f(cy), f(r * 0.3), light(col, 0.5), INK))
    size = h * 0.56
    fill = p.linear("#ffe36a", "#f5871f")
    y = h * 0.68
    text(p, "Widgetron", w / 2 + 4, y + 6, size, w * 0.84, fill=INK, ink=INK, sw=size / 4.5)
    text(p, "Widgetron", w / 2, y, size, w * 0.84, fill=fill, ink=INK, sw=size / 5)
    text(p, "Widgetron", w / 2, y, size, w * 0.84, fill="none", ink="#ffffff", sw=size / 40, extra=' opacity="0.7"')
    p.add('</g>')
    save(name, p)


def hero(name, w, h):
    """Welo, the game's hero (hero.py, the comics' own drawing), cheering among confetti."""
    p = Pic(w, h)
    # He stands on the picture's floor, about nine tenths of its height tall, centred.
    s = h * 0.9 / 158.0
    cx, feet = w / 2, h - 6 * s
    # confetti behind him
    cols = [RED, BLUE, GREEN, YELLOW, PURPLE, TEAL]
    for k in range(18):
        a = k * 2.4
        x = cx + math.cos(a) * (h * 0.57 + (k % 3) * 10)
        y = h * 0.45 + math.sin(a) * h * 0.39
        if abs(x - cx) < 60 * s and y > h * 0.5:
            continue  # hidden by him, or stuck between his legs
        p.add('<rect x="%s" y="%s" width="12" height="7" rx="2" fill="%s" stroke="%s" stroke-width="1.5" transform="rotate(%d %s %s)"/>' % (
            f(x), f(y), cols[k % 6], INK, (k * 37) % 180, f(x), f(y)))
    p.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.3"/>' % (f(cx), f(feet + 2 * s), f(52 * s), f(6 * s), INK))

    def ball(lit, base, shade):
        return p.radial([(0, lit, None), (0.55, base, None), (1, shade, None)], 0.36, 0.3, 0.8)

    p.add('<g transform="translate(%s %s) scale(%s)">%s</g>' % (
        f(cx), f(feet), f(s), welo(ball, pose="cheer", mood="grin", look=(0.0, -0.2))))
    save(name, p)


def background(name, w, h, inner, outer, rays=True, confetti=False, stars=False, hills=False):
    p = Pic(w, h)
    g = p.radial([(0, inner, None), (1, outer, None)], 0.5, 0.45, 0.75)
    p.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, g))
    if rays:
        cx, cy = w / 2, h * 0.45
        d = []
        for k in range(16):
            a0 = math.radians(k * 22.5)
            a1 = math.radians(k * 22.5 + 10)
            R = w
            d.append("M %s %s L %s %s L %s %s Z" % (f(cx), f(cy), f(cx + R * math.cos(a0)), f(cy + R * math.sin(a0)),
                                                    f(cx + R * math.cos(a1)), f(cy + R * math.sin(a1))))
        p.add('<path d="%s" fill="#ffffff" opacity="0.16"/>' % " ".join(d))
    if hills:
        p.add('<path d="M 0 %s C %s %s %s %s %s %s C %s %s %s %s %s %s L %d %d L 0 %d Z" fill="%s" stroke="%s" stroke-width="4"/>' % (
            f(h * 0.8), f(w * 0.2), f(h * 0.68), f(w * 0.35), f(h * 0.74), f(w * 0.5), f(h * 0.78), f(w * 0.7), f(h * 0.84),
            f(w * 0.85), f(h * 0.66), f(w), f(h * 0.72), w, h, h, "#8fd06a", dark("#8fd06a", 0.3)))
        p.add('<path d="M 0 %s C %s %s %s %s %d %s L %d %d L 0 %d Z" fill="%s"/>' % (
            f(h * 0.9), f(w * 0.3), f(h * 0.82), f(w * 0.6), f(h * 0.96), w, f(h * 0.86), w, h, h, "#6cbb4c"))
    if confetti or stars:
        cols = [RED, BLUE, GREEN, YELLOW, PURPLE, TEAL]
        for k in range(40):
            x = (k * 257) % w
            y = (k * 131 + (k * k) % 97) % h
            if stars:
                p.add('<path d="%s" fill="%s" opacity="0.55"/>' % (star_path(x, y, 14 + k % 3 * 5, 6 + k % 3 * 2), "#ffffff" if k % 2 else YELLOW))
            else:
                p.add('<rect x="%d" y="%d" width="16" height="9" rx="2" fill="%s" opacity="0.75" transform="rotate(%d %d %d)"/>' % (
                    x, y, cols[k % 6], (k * 47) % 180, x, y))
    save(name, p)


def badge(name, number, size=56):
    p = Pic(size, size)
    cx, cy, r = disc(p, RED, margin=3)
    text(p, number, cx, cy + r * 0.36, r * 1.05, fit=r * 1.5, sw=2.2)
    save(name, p)


def cloud(name, w, h):
    p = Pic(w, h)
    d = ("M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % tuple(
        f(v) for v in (w * 0.12, h * 0.86, 0, h * 0.86, 0, h * 0.4, w * 0.22, h * 0.46, w * 0.24, h * 0.1, w * 0.56, 0,
                       w * 0.6, h * 0.3, w * 0.72, h * 0.12, w * 0.98, h * 0.26, w * 0.9, h * 0.56, w, h * 0.7, w, h * 0.86,
                       w * 0.86, h * 0.86)))
    p.add('<path d="%s" fill="#ffffff" stroke="#9ec9e6" stroke-width="4" opacity="0.9"/>' % d)
    save(name, p)


def banner(name, w, h, color):
    """A ribbon banner with folded ends and three stars on it (no words)."""
    p = Pic(w, h)
    sw = 5
    end = p.linear(dark(color, 0.1), dark(color, 0.35))
    for s in (-1, 1):
        x0 = w / 2 + s * (w / 2 - 4)
        x1 = w / 2 + s * (w / 2 - w * 0.16)
        p.add('<path d="M %s %s L %s %s L %s %s L %s %s L %s %s Z" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
            f(x1), f(h * 0.3), f(x0), f(h * 0.3), f(x0 - s * w * 0.05), f(h * 0.58), f(x0), f(h * 0.86), f(x1), f(h * 0.86), end, INK, sw))
    x, y, bw, bh = rounded(p, color, x=w * 0.1, y=h * 0.12, w=w * 0.8, h=h * 0.62, rx=h * 0.12, sw=sw)
    for k, dx in enumerate((-0.22, 0, 0.22)):
        star_r = bh * (0.36 if k == 1 else 0.3)
        p.add('<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (
            star_path(w / 2 + dx * w, y + bh * 0.52, star_r, star_r * 0.48), YELLOW, INK))
    save(name, p)


def trophy(name, w, h):
    p = Pic(w, h)
    gold = p.linear("#fff0a0", "#e0a010", 1, 0.3)
    p.add('<path d="M %s %s C %s %s %s %s %s %s" fill="none" stroke="%s" stroke-width="16"/>' % (
        f(w * 0.2), f(h * 0.14), f(0), f(h * 0.14), f(w * 0.02), f(h * 0.5), f(w * 0.32), f(h * 0.5), INK))
    p.add('<path d="M %s %s C %s %s %s %s %s %s" fill="none" stroke="%s" stroke-width="16"/>' % (
        f(w * 0.8), f(h * 0.14), f(w), f(h * 0.14), f(w * 0.98), f(h * 0.5), f(w * 0.68), f(h * 0.5), INK))
    for side in (0, 1):
        pts = (w * 0.2, h * 0.14, 0, h * 0.14, w * 0.02, h * 0.5, w * 0.32, h * 0.5) if side == 0 else (
            w * 0.8, h * 0.14, w, h * 0.14, w * 0.98, h * 0.5, w * 0.68, h * 0.5)
        p.add('<path d="M %s %s C %s %s %s %s %s %s" fill="none" stroke="%s" stroke-width="8"/>' % (tuple(f(v) for v in pts) + (YELLOW,)))
    p.add('<path d="M %s %s H %s C %s %s %s %s %s %s L %s %s H %s L %s %s C %s %s %s %s %s %s Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (
        f(w * 0.16), f(h * 0.08), f(w * 0.84), f(w * 0.84), f(h * 0.45), f(w * 0.7), f(h * 0.58), f(w * 0.56), f(h * 0.6),
        f(w * 0.56), f(h * 0.72), f(w * 0.44), f(w * 0.44), f(h * 0.6), f(w * 0.3), f(h * 0.58), f(w * 0.16), f(h * 0.45),
        f(w * 0.16), f(h * 0.08), gold, INK))
    p.add('<rect x="%s" y="%s" width="%s" height="%s" rx="6" fill="%s" stroke="%s" stroke-width="5"/>' % (
        f(w * 0.26), f(h * 0.72), f(w * 0.48), f(h * 0.2), WOOD, INK))
    p.add('<path d="%s" fill="#ffffff" stroke="%s" stroke-width="3"/>' % (star_path(w / 2, h * 0.3, w * 0.14, w * 0.06), INK))
    p.add('<path d="M %s %s C %s %s %s %s %s %s" fill="none" stroke="#ffffff" stroke-width="6" opacity="0.6" stroke-linecap="round"/>' % (
        f(w * 0.26), f(h * 0.14), f(w * 0.26), f(h * 0.3), f(w * 0.3), f(h * 0.4), f(w * 0.36), f(h * 0.46)))
    save(name, p)


def lined_page(name, w, h, margin_line=True):
    p = Pic(w, h)
    p.add('<rect width="%d" height="%d" fill="#fbf6e6"/>' % (w, h))
    y = 22
    while y < h:
        p.add('<path d="M 0 %d H %d" stroke="#b9d4ea" stroke-width="2"/>' % (y, w))
        y += 22
    if margin_line:
        p.add('<path d="M 34 0 V %d" stroke="#f0a0a0" stroke-width="2"/>' % h)
    save(name, p)


def spine(name, w, h, color):
    p = Pic(w, h)
    g = p.linear(dark(color, 0.2), light(color, 0.2), 1, 0)
    p.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, g))
    p.add('<path d="M %s 0 V %d" stroke="%s" stroke-width="2" opacity="0.6"/>' % (f(w * 0.7), h, dark(color, 0.4)))
    save(name, p)


def binding(name, w, h):
    p = Pic(w, h)
    p.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, "#7a3a20"))
    for y in range(12, h, 24):
        p.add('<ellipse cx="%s" cy="%d" rx="%s" ry="5" fill="#d0d4da" stroke="%s" stroke-width="2"/>' % (f(w / 2), y, f(w / 2 - 1), INK))
    save(name, p)


def tile(name, w, h, color, border):
    p = Pic(w, h)
    rounded(p, color, rx=16, gloss=False, sw=4, stroke=border)
    save(name, p)


def page_dot(name, color, ring=None):
    p = Pic(18, 18)
    g = p.radial([(0, light(color, 0.5), None), (1, color, None)], 0.35, 0.3, 0.8)
    p.add('<circle cx="9" cy="9" r="7" fill="%s" stroke="%s" stroke-width="2"/>' % (g, INK if ring is None else ring))
    p.add('<circle cx="7" cy="6.5" r="2" fill="#ffffff" opacity="0.7"/>')
    save(name, p)


# --- the pictures ---------------------------------------------------------------

def build_common():
    button_disc("COMMON_BACK", 110, 110, ORANGE, "back")
    button_disc("COMMON_NEXT", 110, 110, ORANGE, "next")
    star_sprite("COMMON_STAR", 64, 64, True)
    star_sprite("COMMON_STAR_EMPTY", 64, 64, False)
    p = Pic(64, 80)
    icon(p, "lock", 32, 42, 72)
    save("COMMON_LOCK", p)


def build_ingame():
    button_disc("INGAME_START", 120, 120, GREEN, "play")
    button_disc("INGAME_STOP", 120, 120, RED, "pause")
    button_round("INGAME_MENU", 96, 96, ORANGE, "menu")
    button_round("INGAME_UNDO", 96, 96, BLUE, "undo")
    save("INGAME_GOAL_PANEL", panel("INGAME_GOAL_PANEL", 420, 120, alpha=0.92))
    save("INGAME_SIDEBAR_TAB", panel("INGAME_SIDEBAR_TAB", 310, 130, color="#f0e0b8"))
    save("INGAME_SIDEBAR_PANEL", panel("INGAME_SIDEBAR_PANEL", 200, 640, color="#f0e0b8"))
    # The play button's plinth stands in the floor band, below the stage.
    save("INGAME_SIDEBAR_RIGHT", panel("INGAME_SIDEBAR_RIGHT", 150, 130, color="#f0e0b8", alpha=0.85, sides="tlr"))
    button_round("INGAME_PAUSE", 90, 90, ORANGE, "pause")
    button_round("INGAME_PAUSEMENU_MENU", 140, 110, BLUE, "menu")
    button_round("INGAME_PAUSEMENU_RESTART", 140, 110, GREEN, "restart")
    button_round("INGAME_PAUSEMENU_SOLUTIONS", 140, 110, PURPLE, "bulb")
    button_round("INGAME_PAUSEMENU_SOUND_ON", 140, 110, ORANGE, "sound")
    button_round("INGAME_PAUSEMENU_SOUND_OFF", 140, 110, GREY, "mute")
    hand("INGAME_HAND_POINT", False)
    hand("INGAME_HAND_TAP", True)
    lined_page("SOLUTIONS_LINED", 256, 192)
    p = panel("SOLUTIONS_TOP", 1024, 110, color="#e8d8b0", sides="b")
    save("SOLUTIONS_TOP", p)
    binding("SOLUTIONS_BINDING", 20, 192)
    button_round("SOLUTIONS_PLAYER", 150, 110, ORANGE, "person")
    button_round("SOLUTIONS_FRIENDS", 150, 110, PURPLE, "people")
    button_disc("SOLUTIONS_BACK", 110, 110, ORANGE, "back")
    button_round("SOLUTIONS_LOGIN", 240, 90, GREEN, "login", 0.7)


def build_results():
    save("RESULTS_PANEL", panel("RESULTS_PANEL", 360, 470))
    star_sprite("RESULTS_STAR", 100, 100, True)
    star_sprite("RESULTS_STAR_EMPTY", 100, 100, False)
    hero("RESULTS_WELO", 400, 300)
    save("RESULTS_BOTTOM", panel("RESULTS_BOTTOM", 360, 60, color="#e0d0a0", sides="blr", bw=14))
    # the new-best rosette
    p = Pic(160, 60)
    for s in (-1, 1):
        p.add('<path d="M %s 30 L %s 58 L %s 50 L %s 58 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (
            f(80 + s * 8), f(80 + s * 22), f(80 + s * 14), f(80 + s * 4), BLUE, INK))
    p.add('<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (star_path(80, 28, 27, 21, 14), RED, INK))
    p.add('<circle cx="80" cy="28" r="17" fill="%s" stroke="%s" stroke-width="2.5"/>' % (YELLOW, INK))
    p.add('<path d="%s" fill="#ffffff" stroke="%s" stroke-width="2"/>' % (star_path(80, 29, 11, 5), INK))
    for s in (-1, 1):
        p.add('<path d="%s" fill="%s" stroke="%s" stroke-width="2"/>' % (star_path(80 + s * 52, 30, 12, 5), YELLOW, INK))
    save("RESULTS_BEST", p)
    button_disc("RESULTS_MENU", 100, 100, BLUE, "menu")
    button_disc("RESULTS_RETRY", 100, 100, ORANGE, "restart")
    button_disc("RESULTS_FORWARD", 100, 100, GREEN, "next")
    button_disc("RESULTS_SHARE", 100, 100, PURPLE, "share")
    save("RESULTS_SOLUTION_PANEL", panel("RESULTS_SOLUTION_PANEL", 220, 768))
    button_round("RESULTS_FRIENDS_ICON", 180, 90, PURPLE, "people", 0.78)
    button_round("RESULTS_LOGIN", 180, 80, GREEN, "login", 0.72)


def build_editor():
    button_round("EDITOR_SAVE", 110, 110, GREEN, "save")
    button_round("EDITOR_SHARE", 110, 110, BLUE, "share")
    button_round("EDITOR_DELETE", 110, 110, RED, "trash")
    p = Pic(48, 48)
    disc(p, "#ffffff", margin=3)
    icon(p, "gear", 24, 23, 26, fill=GREY)
    save("EDITOR_TOOL_BADGE", p)
    save("EDITOR_SIDEBAR_LEFT", panel("EDITOR_SIDEBAR_LEFT", 140, 130, color="#f0e0b8"))
    button_round("EDITOR_BACK", 90, 90, ORANGE, "back")
    button_round("EDITOR_BACKGROUND", 150, 80, BLUE, "picture", 0.8)
    button_disc("EDITOR_READY_ON", 120, 120, GREEN, "check")
    button_disc("EDITOR_READY_OFF", 120, 120, ORANGE, "check")
    # hazard stripes along the construction area
    p = Pic(12, 768)
    p.add('<rect width="12" height="768" fill="%s"/>' % YELLOW)
    p.add('<path d="%s" fill="%s"/>' % (" ".join("M 0 %d L 12 %d L 12 %d L 0 %d Z" % (y, y - 12, y + 4, y + 16) for y in range(0, 780, 32)), INK))
    save("EDITOR_CONSTRUCTION_BORDER", p)
    save("EDITOR_SIDEBAR_RIGHT", panel("EDITOR_SIDEBAR_RIGHT", 150, 540, color="#f0e0b8", alpha=0.85))
    # the sharing notepad: top with its spiral, ruled middle (tiles downwards), bottom
    p = Pic(560, 100)
    p.add('<rect x="2" y="30" width="556" height="70" fill="#fffbe0"/>')
    p.add('<path d="M 2 100 V 36 Q 2 30 8 30 H 552 Q 558 30 558 36 V 100" fill="none" stroke="%s" stroke-width="4"/>' % INK)
    p.add('<rect x="2" y="30" width="556" height="22" fill="%s" stroke="%s" stroke-width="4"/>' % (RED, INK))
    for x in range(40, 540, 40):
        p.add('<path d="M %d 42 C %d 10 %d 10 %d 26" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % (x, x - 2, x + 12, x + 12, INK))
        p.add('<path d="M %d 42 C %d 10 %d 10 %d 26" fill="none" stroke="#d0d4da" stroke-width="3.5" stroke-linecap="round"/>' % (x, x - 2, x + 12, x + 12))
    p.add('<path d="M 10 86 H 550" stroke="#b9d4ea" stroke-width="2"/>')
    save("SHARING_NOTEPAD_TOP", p)
    p = Pic(560, 64)
    p.add('<rect x="2" y="0" width="556" height="64" fill="#fffbe0"/>')
    p.add('<path d="M 2 0 V 64 M 558 0 V 64" stroke="%s" stroke-width="4"/>' % INK)
    p.add('<path d="M 10 22 H 550 M 10 54 H 550" stroke="#b9d4ea" stroke-width="2"/>')
    save("SHARING_NOTEPAD_MIDDLE", p)
    p = Pic(560, 50)
    p.add('<path d="M 2 0 V 40 Q 2 46 8 46 H 552 Q 558 46 558 40 V 0" fill="#fffbe0" stroke="%s" stroke-width="4"/>' % INK)
    p.add('<path d="M 10 14 H 550" stroke="#b9d4ea" stroke-width="2"/>')
    save("SHARING_NOTEPAD_BOTTOM", p)
    p = Pic(120, 120)
    p.add('<path d="%s" fill="%s" opacity="0.3"/>' % (star_path(60, 64, 56, 42, 14), INK))
    p.add('<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (star_path(60, 60, 56, 42, 14), YELLOW, INK))
    icon(p, "exclaim", 60, 60, 58, fill=RED)
    save("SHARING_STICKER", p)
    # the dialog writes its words over the middle: the symbol goes to the left end
    for name, col, sym in (("SHARING_EMAIL", BLUE, "envelope"), ("SHARING_WEB", GREEN, "globe"),
                           ("SHARING_WEB_DISABLED", GREY, "globe")):
        p = Pic(280, 90)
        x, y, bw, bh = rounded(p, col)
        icon(p, sym, x + bh * 0.62, y + bh / 2, bh * 0.72)
        save(name, p)
    button_disc("SHARING_MENU", 110, 110, ORANGE, "menu")


def build_levelmenu():
    tile("LEVEL_TILE", 180, 140, "#ffffff", "#8a7a50")
    tile("LEVEL_TILE_LOCKED", 180, 140, "#c8c8c8", "#707070")
    tile("LEVEL_TILE_SELECTED", 180, 140, "#fff0b0", ORANGE)
    for i, col in enumerate(("#d0603a", "#3a8ad0", "#5aae44", "#e0b020"), 1):
        frame_only("LEVEL_FRAME_%d" % i, 180, 135, col, 10)
    for i, col in enumerate(("#d0603a", "#3a8ad0", "#5aae44"), 1):
        frame_only("RESULTS_FRAME_%d" % i, 144, 108, col, 8)
    p = Pic(180, 135)
    p.add('<rect x="5" y="5" width="170" height="125" rx="12" fill="#ffffff" fill-opacity="0.55" stroke="%s" stroke-width="5" stroke-dasharray="14 8"/>' % "#8a7a50")
    icon(p, "plus", 90, 67, 60, fill=GREEN)
    save("LEVEL_FRAME_EMPTY", p)
    star_sprite("LEVEL_STAR", 32, 32, True)
    star_sprite("LEVEL_STAR_EMPTY", 32, 32, False)
    p = Pic(40, 44)
    icon(p, "trash", 20, 22, 40, fill=light(RED, 0.3))
    save("LEVEL_TRASH", p)
    lined_page("LEVELMENU_LINED", 256, 192)
    spine("LEVELMENU_SIDE", 32, 192, "#b05a30")
    binding("LEVELMENU_BINDING", 20, 192)
    page_dot("PAGE_DOT", "#e8e8e8", "#606060")
    page_dot("PAGE_DOT_ACTIVE", ORANGE)
    page_dot("PAGE_DOT_NEW", "#80d060")
    page_dot("PAGE_DOT_NEW_ACTIVE", YELLOW)
    # the star total: the star and, above the count the chapter selection writes, what it counts
    p = panel("TOTAL_STARS_PANEL", 220, 70, color="#fff4d0")
    p.add('<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (star_path(40, 36, 24, 11), YELLOW, INK))
    words(p, "PICTURE_TOTAL_STARS", 145, 26, 17, 120, fill="#5a4630", ink="#fff4d0", sw=1)
    save("TOTAL_STARS_PANEL", p)
    # the new-featured-levels badge: a burst with a star, no words
    p = Pic(96, 52)
    p.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>' % (star_path(48, 26, 25, 19, 12), RED))
    p.add('<path d="%s" fill="#ffffff" stroke="%s" stroke-width="2"/>' % (star_path(48, 27, 12, 5), INK))
    for s in (-1, 1):
        p.add('<path d="%s" fill="%s" stroke="%s" stroke-width="1.5"/>' % (star_path(48 + s * 36, 26, 9, 4), YELLOW, INK))
    save("BUTTON_LEVELAD", p)
    button_disc("MYLEVELS_ADD", 110, 110, GREEN, "plus")
    button_disc("MYLEVELS_TRASH", 110, 110, GREY, "trash")
    button_disc("MYLEVELS_TRASH_ON", 110, 110, RED, "trash")
    button_disc("DOWNLOADED_WEB", 110, 110, BLUE, "globe")
    button_disc("FEATURED_KEEP", 64, 64, GREEN, "plus", 0.6)
    button_disc("FEATURED_KEEP_DISABLED", 64, 64, "#c8c8c8", "plus", 0.6)
    p = Pic(96, 96)
    for k in range(8):
        a = math.radians(k * 45 - 90)
        col = mix(ORANGE, "#ffffff", k / 10.0)
        p.add('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (
            f(48 + 32 * math.cos(a)), f(48 + 32 * math.sin(a)), f(11 - k * 0.8), col, INK))
    save("DOWNLOADING_INDICATOR", p)


def build_mainmenu():
    for name, pressed in (("MAINMENU_PLAY", False), ("MAINMENU_PLAY_PRESSED", True)):
        p = Pic(260, 110)
        col = dark(GREEN, 0.15) if pressed else GREEN
        x, y, bw, bh = rounded(p, col, rx=36)
        icon(p, "play", x + 46, y + bh / 2, 58)
        words(p, "MENU_PLAY", x + 46 + (bw - 46) / 2 + 6, y + bh * 0.68, 50, bw - 110)
        save(name, p)
    button_disc("MAINMENU_CREDITS", 120, 120, BLUE, "info")
    button_disc("MAINMENU_SETTINGS", 120, 120, GREY, "gear", 0.66)
    button_disc("MAINMENU_LINKS", 120, 120, "#e07040", "link", 0.62)
    button_disc("MAINMENU_SOUND_ON", 100, 100, GREEN, "sound")
    button_disc("MAINMENU_SOUND_OFF", 100, 100, GREY, "mute")
    button_disc("MAINMENU_SHARE_ON", 100, 100, GREEN, "people", 0.62)
    p = Pic(100, 100)
    cx, cy, r = disc(p, GREY)
    icon(p, "person", cx, cy, 2 * r * 0.58)
    save("MAINMENU_SHARE_OFF", p)
    button_disc("MAINMENU_VIDEO", 100, 100, RED, "film", 0.6)
    button_disc("MAINMENU_FACEBOOK", 100, 100, "#4060b0", "heart", 0.56)
    button_disc("MAINMENU_TWITTER", 100, 100, "#40a0e0", "bird", 0.6)
    p = Pic(1024, 150)
    g = p.linear("#000000", "#000000")
    p.add('<rect width="1024" height="150" fill="%s" opacity="0.19"/>' % g)
    p.add('<path d="M 0 2 H 1024" stroke="#ffffff" stroke-width="3" opacity="0.35"/>')
    save("MAINMENU_PANEL", p)
    logo("CREDITS_HEADER", 600, 160)
    for name, w, h, col, tid, size in (("CREDITS_SUBHEADER", 500, 60, GREEN, "PICTURE_TEAM", 38),
                                        ("CREDITS_FOOTER", 400, 80, BLUE, "PICTURE_THANKS", 40)):
        p = Pic(w, h)
        x, y, bw, bh = rounded(p, col, rx=bh_r(h))
        words(p, tid, w / 2, y + bh * 0.7, size, bw - 40)
        save(name, p)
    for name, tid, sym in (("CREDITS_EULA", "PICTURE_LICENCE", "document"), ("CREDITS_PRIVACY", "PICTURE_PRIVACY", "lock")):
        p = Pic(260, 70)
        x, y, bw, bh = rounded(p, "#ffffff", rx=20, sw=3)
        icon(p, sym, x + 32, y + bh / 2, 42, fill="#ffffff")
        words(p, tid, x + 32 + (bw - 32) / 2, y + bh * 0.7, 34, bw - 80, fill="#3a2410", ink="#ffffff", sw=3)
        save(name, p)


def bh_r(h):
    return h * 0.35


def build_chapter_completion():
    banner("CHAPTER_COMPLETE_BANNER", 700, 160, RED)
    trophy("CHAPTER_COMPLETE_TROPHY", 200, 240)
    background("CHAPTER_COMPLETE_BG", 1024, 768, "#fff3cc", "#f4c870", confetti=True)
    background("CHAPTER_COMPLETE_3STARS_BG", 1024, 768, "#e6f4ff", "#8cc4ec", stars=True)
    button_round("CHAPTER_COMPLETE_NEXT", 220, 96, GREEN, "next", 0.7)
    # what each chapter unlocks: its items' pictures on a card, no words
    for chapter, items in CHAPTER_ITEMS.items():
        p = Pic(820, 140)
        rounded(p, "#ffffff", rx=22, sw=4, stroke="#8a7a50", gloss=False)
        shown = [i for i in items if item_picture(i)]
        n = max(1, len(items))
        cell = min(120.0, 780.0 / n)
        x0 = 410 - cell * n / 2
        for k, item in enumerate(items):
            cx = x0 + cell * (k + 0.5)
            if item in shown:
                p.add('<include href="items/%s" x="%s" y="%s" width="%s" height="%s"/>' % (
                    item_picture(item), f(cx - cell * 0.42), f(70 - cell * 0.42), f(cell * 0.84), f(min(cell * 0.84, 104))))
            else:
                p.add('<circle cx="%s" cy="70" r="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (f(cx), f(cell * 0.3), light(ORANGE, 0.4), INK))
                icon(p, "question", cx, 70, cell * 0.45)
        save("CHAPTER_ITEMS_" + chapter, p)


# the kinds each chapter unlocks, by their item pictures (the last one: the stars' reward)
CHAPTER_ITEMS = {
    "CLASSROOM": ["shelf", "tennis_ball", "soccer_ball", "balloon", "scissors", "bucket", "box_medium", "star", "basket", "book"],
    "BACKYARD": ["bowling_ball", "billiards_ball", "hook", "rope", "pipe", "skateboard", "seesaw", "spring", "dart", "slingshot", "glove"],
    "BEDROOM": ["doll", "magnet", "pinball", "plane", "lamp", "bumper", "truck", "trapdoor", "piggy"],
    "TREEHOUSE": ["bouncy_ball", "zip_line", "helicopter"],
}


def item_picture(item):
    """The item picture an icon shows: the first of the candidate frame names that has a source."""
    for name in ITEM_PICTURES.get(item, [item]):
        if os.path.exists(os.path.join(ITEMS, name + ".svg")):
            return name
    return None


ITEM_PICTURES = {
    "billboard": ["billboard_sign_lit", "billboard"],
    "book": ["book_standing", "book"],
    "spring": ["spring_whole", "spring"],
    "boxing_glove": ["glove_0", "glove_box_front"],
    "glove": ["glove_0", "glove_box_front"],
    "medium_box": ["box_medium"],
    "small_box": ["box_small"],
    "doll": ["doll", "doll_head"],
    "seesaw": ["seesaw", "seesaw_plank"],
    "pipe90": ["pipe_90"],
    "trapdoor": ["trapdoor", "trapdoor_frame"],
    "zip_line": ["zip_line", "zip_line_trolley"],
    "slingshot": ["slingshot"],
}


def build_thumbnail():
    frame_only("THUMBNAIL_FRAME", 256, 180, "#c8874a", 12)
    for name, w, h in (("THUMBNAIL_EMPTY", 256, 180), ("DEFAULT_THUMBNAIL", 180, 135), ("DEFAULT_THUMBNAIL_SMALL", 144, 108)):
        p = Pic(w, h)
        p.add('<rect width="%d" height="%d" fill="#dde9f2"/>' % (w, h))
        icon(p, "picture", w / 2, h / 2, min(w, h) * 0.7)
        save(name, p)


def build_popup():
    save("POPUP_FRAME", panel("POPUP_FRAME", 600, 400, bw=12))
    button_round("POPUP_BUTTON", 200, 80, GREEN, "check", 0)
    p = Pic(80, 80)
    p.add('<circle cx="40" cy="40" r="30" fill="none" stroke="%s" stroke-width="12" opacity="0.25"/>' % INK)
    p.add('<path d="M 40 10 A 30 30 0 0 1 70 40" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>' % INK)
    p.add('<path d="M 40 10 A 30 30 0 0 1 70 40" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % ORANGE)
    save("POPUP_SPINNER", p)
    save("POPUP_TOP", panel("POPUP_TOP", 600, 40, sides="tlr", bw=12, flat=True))
    save("POPUP_MIDDLE", panel("POPUP_MIDDLE", 600, 64, sides="lr", bw=12, flat=True))
    save("POPUP_BOTTOM", panel("POPUP_BOTTOM", 600, 40, sides="blr", bw=12, flat=True))
    # The wide frame is a dark board in the same wood: the information dialog writes on it in white.
    for part, h, sides in (("TOP", 40, "tlr"), ("MIDDLE", 64, "lr"), ("BOTTOM", 40, "blr")):
        name = "POPUP_%s_WIDE" % part
        save(name, panel(name, 800, h, color=BOARD, sides=sides, bw=12, flat=True))


def build_splash_logo_border():
    background("SPLASH_BACKGROUND", 1024, 768, "#fff4dc", "#f0c88c")
    logo("SPLASH_TITLE", 640, 160)
    # The legal line alone: the page goes on by itself after two seconds (a tap only hurries it).
    p = Pic(760, 60)
    rounded(p, "#ffffff", rx=22, sw=3, stroke="#8a7a50", gloss=False, shadow=False)
    words(p, "PICTURE_SPLASH_LEGAL", 380, 39, 30, 700, fill="#3a2410", ink="#ffffff", sw=3)
    save("SPLASH_LEGAL", p)
    logo("LOGO", 620, 220)
    background("MENU_BG", 1024, 768, "#e2f3fc", "#9fd0ee", rays=False, hills=True)
    cloud("MENU_BG_CLOUD", 240, 110)
    for name, flip in (("BORDER_LEFT", False), ("BORDER_RIGHT", True)):
        p = Pic(64, 768)
        g = p.linear(dark(WOOD, 0.35), dark(WOOD, 0.1), 1, 0) if not flip else p.linear(dark(WOOD, 0.1), dark(WOOD, 0.35), 1, 0)
        p.add('<rect width="64" height="768" fill="%s"/>' % g)
        for x in (10, 30, 50):
            p.add('<path d="M %d 0 C %d 200 %d 400 %d 768" fill="none" stroke="%s" stroke-width="2" opacity="0.5"/>' % (
                x, x + 6, x - 6, x + 3, dark(WOOD, 0.5)))
        edge = 62 if not flip else 2
        p.add('<path d="M %d 0 V 768" stroke="%s" stroke-width="4"/>' % (edge, INK))
        p.add('<path d="M %d 0 V 768" stroke="%s" stroke-width="2" opacity="0.4"/>' % (edge - 4 if not flip else edge + 4, "#ffffff"))
        save(name, p)


def build_ui_elements():
    for icon_name, item in ICON_ITEMS:
        picture = item_picture(item)
        if picture is None:
            continue
        p = Pic(72, 72)
        p.add('<include href="items/%s" x="3" y="3" width="66" height="66"/>' % picture)
        save(icon_name, p)
    p = Pic(72, 72)
    icon(p, "lock", 36, 36, 60)
    save("icon_locked", p)
    p = Pic(80, 80)
    g = p.radial([(0, "#fff6b0", 0.95), (0.5, YELLOW, 0.5), (1, YELLOW, 0)], 0.5, 0.5, 0.5)
    p.add('<circle cx="40" cy="40" r="40" fill="%s"/>' % g)
    save("icon_glow", p)
    numbers = sorted(str(n) for n in range(2, 33))
    for k, number in enumerate(numbers):
        badge("badge_%02d" % k, number)
    for name, col in (("tray_button", ORANGE), ("tray_button_pressed", dark(ORANGE, 0.2))):
        p = Pic(96, 96)
        cx, cy, r = disc(p, col)
        icon(p, "toolbox", cx, cy + 2, 2 * r * 0.66)
        save(name, p)
    for name, d in (("tray_arrow_left", "M 24 6 L 6 24 L 24 42 Z"), ("tray_arrow_right", "M 8 6 L 26 24 L 8 42 Z")):
        p = Pic(32, 48)
        p.add('<path d="%s" fill="#ffffff" stroke="%s" stroke-width="3.5" stroke-linejoin="round"/>' % (d, INK))
        save(name, p)
    p = Pic(64, 80)
    g = p.linear(light(WOOD, 0.35), dark(WOOD, 0.1))
    p.add('<rect x="0" y="6" width="64" height="70" fill="%s"/>' % g)
    p.add('<path d="M 0 7 H 64 M 0 75 H 64" stroke="%s" stroke-width="4"/>' % INK)
    p.add('<path d="M 0 12 H 64" stroke="#ffffff" stroke-width="2" opacity="0.5"/>')
    p.add('<path d="M 0 40 C 20 36 44 44 64 40" fill="none" stroke="%s" stroke-width="1.5" opacity="0.4"/>' % dark(WOOD, 0.4))
    save("tray_strip", p)
    p = Pic(12, 80)
    p.add('<path d="M 0 6 H 2 Q 10 6 10 16 V 66 Q 10 76 2 76 H 0 Z" fill="%s" stroke="%s" stroke-width="3"/>' % (dark(WOOD, 0.05), INK))
    save("tray_strip_end", p)


# tray icons: frame name, the item it shows
ICON_ITEMS = [
    ("icon_billiards_ball", "billiards_ball"), ("icon_balloon", "balloon"), ("icon_billboard", "billboard"),
    ("icon_book", "book"), ("icon_bouncy_ball", "bouncy_ball"), ("icon_bowling_ball", "bowling_ball"),
    ("icon_boxing_glove", "boxing_glove"), ("icon_bucket", "bucket"), ("icon_bumper", "bumper"),
    ("icon_medium_box", "medium_box"), ("icon_small_box", "small_box"), ("icon_dart", "dart"), ("icon_doll", "doll"),
    ("icon_fish_bowl", "fish_bowl"), ("icon_star", "star"), ("icon_helicopter", "helicopter"), ("icon_hook", "hook"),
    ("icon_lamp", "lamp"), ("icon_basket", "basket"), ("icon_magnet", "magnet"), ("icon_plane", "plane"),
    ("icon_piggy", "piggy"), ("icon_pinball", "pinball"), ("icon_pipe", "pipe"), ("icon_pipe90", "pipe90"),
    ("icon_pulley", "pulley"), ("icon_truck", "truck"), ("icon_rope", "rope"), ("icon_scissors", "scissors"),
    ("icon_seesaw", "seesaw"), ("icon_shelf", "shelf"), ("icon_skateboard", "skateboard"),
    ("icon_slingshot", "slingshot"), ("icon_soccer_ball", "soccer_ball"), ("icon_spring", "spring"),
    ("icon_tennis_ball", "tennis_ball"), ("icon_trapdoor", "trapdoor"), ("icon_zip_line", "zip_line"),
]


def main():
    if os.path.isdir(OUT):
        for old in os.listdir(OUT):
            if old.endswith(".svg"):
                os.remove(os.path.join(OUT, old))
    build_common()
    build_ingame()
    build_results()
    build_editor()
    build_levelmenu()
    build_mainmenu()
    build_chapter_completion()
    build_thumbnail()
    build_popup()
    build_splash_logo_border()
    build_ui_elements()
    print("%d pictures in %s" % (len(written), os.path.relpath(OUT, ROOT)))


if __name__ == "__main__":
    sys.exit(main())
