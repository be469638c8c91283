#!/usr/bin/env python3
"""Writes the chapter comics: their pictures, sheets and layout.

Eight comics, a begin and an end comic for each of the four chapters, each a
page of four panels telling a small story of Welo, the game's hero, in the
chapter's place with the items the chapter brings. Every panel speaks: its
picture carries its speech as words (content/art/comics, drawn by the content tool
in the picture's language from the texts COMIC_*), so the panels come in one
variant per language. Written here:

  content/art/comics/COMIC_CHn[_END]_PANEL_k.svg, COMIC_CHn_{BG,NEXT}.svg
  content/sprites/sheets/COMIC_CHn.sheet (both comics of chapter n)
  content/layouts/ComicScene.json

The drawings share the item pictures' style: a dark plum outline, light from
the upper left, flat colours stepped by gradients. Run it from anywhere; it
replaces the files it writes and no others. The texts themselves live in
content/texts (the comic lines are listed here only to name them).
"""
import math
import os
import re

from hero import welo

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content')
ART = os.path.join(ROOT, 'art', 'comics')
SHEETS = os.path.join(ROOT, 'sprites', 'sheets')
LAYOUT = os.path.join(ROOT, 'layouts', 'ComicScene.json')

INK = '#2b2233'
SW = 2.5  # item outline width

# The comic page: 1024 x 768, four panels in two rows, a wide and a narrow one in each.
MARGIN, GAP = 20, 16
WIDE, NARROW, PANEL_H = 560, 408, 356
BG_W, BG_H = 400, 300
NEXT = 110
# The next button's corner on the page, over the last panel: centred on (894, 693). Panels
# keep what matters out of that corner.
NEXT_X, NEXT_Y = 894 - NEXT // 2, 693 - NEXT // 2
PAGE_W, PAGE_H = 1024, 768
# The layout places the page in the middle of any screen: each entry's centre is anchored
# to the screen's centre, its "X" and "Y" giving its centre's distance from there.
CENTRED = '"Anchor": {"H": {"Self": "HCENTER"}, "V": {"Self": "VCENTER"}}'


def centred(x, y, w, h):
    return f'"X": {x + w // 2 - PAGE_W // 2}, "Y": {y + h // 2 - PAGE_H // 2}, {CENTRED}'


def f(v):
    return f'{v:.1f}'.rstrip('0').rstrip('.')


# ---------------------------------------------------------------- shapes

class Defs:
    """Gradients of one drawing, each made once."""

    def __init__(self):
        self.items = {}

    def linear(self, top, bottom, horizontal=False):
        key = ('l', top, bottom, horizontal)
        if key not in self.items:
            gid = f'g{len(self.items)}'
            x2, y2 = ('1', '0') if horizontal else ('0', '1')
            self.items[key] = (gid, f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
                                    f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
                                    f'</linearGradient>')
        return f'url(#{self.items[key][0]})'

    def ball(self, light, base, dark):
        key = ('r', light, base, dark)
        if key not in self.items:
            gid = f'g{len(self.items)}'
            self.items[key] = (gid, f'<radialGradient id="{gid}" cx="0.36" cy="0.3" r="0.8">'
                                    f'<stop offset="0" stop-color="{light}"/><stop offset="0.55" stop-color="{base}"/>'
                                    f'<stop offset="1" stop-color="{dark}"/></radialGradient>')
        return f'url(#{self.items[key][0]})'

    def text(self):
        return ''.join(v[1] for v in self.items.values())


def place(svg, x, y, s=1.0, rot=0.0, flip=False):
    sx = -s if flip else s
    return f'<g transform="translate({f(x)} {f(y)}) rotate({f(rot)}) scale({f(sx)} {f(s)})">{svg}</g>'


def shine(cx, cy, r):
    return (f'<ellipse cx="{f(cx - r * 0.35)}" cy="{f(cy - r * 0.4)}" rx="{f(r * 0.28)}" ry="{f(r * 0.16)}" '
            f'transform="rotate(-35 {f(cx - r * 0.35)} {f(cy - r * 0.4)})" fill="#fff" opacity="0.75"/>')


def ball(d, r, light, base, dark, extra=''):
    return (f'<circle r="{f(r)}" fill="{d.ball(light, base, dark)}" stroke="{INK}" stroke-width="{SW}"/>'
            + extra + shine(0, 0, r))


# ---------------------------------------------------------------- items (drawn around their centre)

def tennis_ball(d):
    seam = 'M -12 -14 C -4 -6 -4 6 -12 14 M 12 -14 C 4 -6 4 6 12 14'
    return ball(d, 16, '#f4ff9a', '#cfe83a', '#8aa020', f'<path d="{seam}" fill="none" stroke="#fff" stroke-width="2"/>')


def soccer_ball(d):
    spots = '<polygon points="0,-7 7,-2 4,6 -4,6 -7,-2" fill="#222"/>'
    for k in range(5):
        a = math.radians(72 * k - 90)
        spots += f'<circle cx="{f(math.cos(a) * 17)}" cy="{f(math.sin(a) * 17)}" r="5" fill="#222"/>'
    return ball(d, 21, '#ffffff', '#eceff2', '#a9b0ba', spots)


def bowling_ball(d):
    holes = ''.join(f'<circle cx="{x}" cy="{y}" r="2.6" fill="#101018"/>' for x, y in ((4, -9), (10, -4), (7, 2)))
    return ball(d, 22, '#7d8cff', '#3344b0', '#151c55', holes)


def billiard_ball(d):
    spot = '<circle r="7" fill="#fff"/><circle r="3" fill="none" stroke="#222" stroke-width="2"/>'
    return ball(d, 15, '#ff8a7a', '#d42a1c', '#7a0e08', spot)


def pinball(d):
    return ball(d, 12, '#ffffff', '#c4cad4', '#5d6470')


def bouncy_ball(d):
    stripes = ('<path d="M -17 -6 Q 0 4 17 -6" fill="none" stroke="#ffd840" stroke-width="5"/>'
               '<path d="M -15 8 Q 0 16 15 8" fill="none" stroke="#36c2ff" stroke-width="5"/>')
    return ball(d, 18, '#ffb3f0', '#e83ab8', '#8a1a6e', stripes)


def balloon(d, string=60):
    return (f'<path d="M 0 28 q 8 {string / 3} -4 {string * 0.6} t 2 {string * 0.4}" fill="none" stroke="{INK}" stroke-width="1.8"/>'
            f'<ellipse cy="-4" rx="24" ry="30" fill="{d.ball("#ff9a9a", "#e8323c", "#8a1018")}" stroke="{INK}" stroke-width="{SW}"/>'
            f'<path d="M -5 30 L 5 30 L 0 24 Z" fill="#c4202a" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
            + shine(0, -4, 24))


def scissors(d):
    blade = f'fill="{d.linear("#ffffff", "#9aa3b0")}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"'
    return (f'<path d="M -4 -2 L 34 -16 L 36 -12 L 2 4 Z" {blade}/>'
            f'<path d="M -4 2 L 34 16 L 36 12 L 2 -4 Z" {blade}/>'
            f'<circle cx="-16" cy="-10" r="9" fill="none" stroke="{INK}" stroke-width="7"/>'
            f'<circle cx="-16" cy="-10" r="9" fill="none" stroke="#ff8a1e" stroke-width="4"/>'
            f'<circle cx="-16" cy="10" r="9" fill="none" stroke="{INK}" stroke-width="7"/>'
            f'<circle cx="-16" cy="10" r="9" fill="none" stroke="#ff8a1e" stroke-width="4"/>'
            f'<circle r="2.5" fill="{INK}"/>')


def bucket(d):
    return (f'<path d="M -20 -16 Q 0 -44 20 -16" fill="none" stroke="{INK}" stroke-width="2.5"/>'
            f'<path d="M -24 -16 L 24 -16 L 18 22 L -18 22 Z" fill="{d.linear("#7fd0ff", "#1f78c8", True)}" '
            f'stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<ellipse cy="-16" rx="24" ry="5" fill="#0f4f8a" stroke="{INK}" stroke-width="2"/>')


def box(d, w=44, h=38):
    return (f'<rect x="{-w / 2}" y="{-h / 2}" width="{w}" height="{h}" rx="2" fill="{d.linear("#f0c888", "#c08a48")}" '
            f'stroke="{INK}" stroke-width="{SW}"/>'
            f'<rect x="-5" y="{-h / 2}" width="10" height="{h}" fill="#e8dcb0" opacity="0.8"/>'
            f'<line x1="{-w / 2}" y1="{-h / 2 + 5}" x2="{w / 2}" y2="{-h / 2 + 5}" stroke="#a06c34" stroke-width="1.5"/>')


def star(d, r=20):
    pts = ' '.join(f'{f(math.cos(math.radians(-90 + 36 * k)) * (r if k % 2 == 0 else r * 0.45))},'
                   f'{f(math.sin(math.radians(-90 + 36 * k)) * (r if k % 2 == 0 else r * 0.45))}' for k in range(10))
    return (f'<polygon points="{pts}" fill="{d.ball("#fff6b0", "#ffd23a", "#d08a10")}" stroke="{INK}" '
            f'stroke-width="{SW}" stroke-linejoin="round"/>')


def basket(d):
    weave = ''.join(f'<line x1="{x}" y1="-10" x2="{x * 0.8}" y2="18" stroke="#8a5a2a" stroke-width="2"/>'
                    for x in (-20, -10, 0, 10, 20))
    return (f'<path d="M -30 -10 L 30 -10 L 24 20 L -24 20 Z" fill="{d.linear("#e8b070", "#a8682c")}" stroke="{INK}" '
            f'stroke-width="{SW}" stroke-linejoin="round"/>' + weave +
            '<path d="M -27 2 L 27 2" stroke="#8a5a2a" stroke-width="2"/>'
            f'<rect x="-32" y="-14" width="64" height="7" rx="3" fill="#c88a48" stroke="{INK}" stroke-width="2"/>')


def book(d, colour='#d8403a'):
    return (f'<rect x="-26" y="-8" width="52" height="16" rx="2" fill="#fffaf0" stroke="{INK}" stroke-width="2"/>'
            f'<path d="M -28 -10 L 28 -10 L 28 -5 L -24 -5 L -24 5 L 28 5 L 28 10 L -28 10 Z" fill="{colour}" '
            f'stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
            '<line x1="-20" y1="0" x2="26" y2="0" stroke="#d8cfc0" stroke-width="1.5"/>')


def shelf(d, w=120):
    return (f'<rect x="{-w / 2}" y="-6" width="{w}" height="12" rx="2" fill="{d.linear("#d9a066", "#9a6232")}" '
            f'stroke="{INK}" stroke-width="{SW}"/>'
            f'<path d="M {-w / 2 + 14} 6 l 0 16 l 14 -16" fill="none" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M {w / 2 - 14} 6 l 0 16 l -14 -16" fill="none" stroke="{INK}" stroke-width="3"/>')


def hook(d):
    return (f'<path d="M 0 -30 L 0 8 A 10 10 0 1 1 -18 10" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="M 0 -30 L 0 8 A 10 10 0 1 1 -18 10" fill="none" stroke="#c4cad4" stroke-width="3.5" stroke-linecap="round"/>'
            f'<circle cy="-32" r="5" fill="#9aa3b0" stroke="{INK}" stroke-width="2"/>')


def rope_path(x1, y1, x2, y2, sag=20):
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2 + sag
    d = f'M {f(x1)} {f(y1)} Q {f(mx)} {f(my)} {f(x2)} {f(y2)}'
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="#c89858" stroke-width="4" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="#8a6030" stroke-width="4" stroke-dasharray="3 4" stroke-linecap="butt"/>')


def rope(d):
    return rope_path(-40, -10, 40, -10, 24)


def pipe(d, length=90):
    return (f'<rect x="{-length / 2}" y="-12" width="{length}" height="24" fill="{d.linear("#e4e8ee", "#7c8694")}" '
            f'stroke="{INK}" stroke-width="{SW}"/>'
            f'<rect x="{-length / 2 - 4}" y="-15" width="10" height="30" rx="2" fill="#aab2bc" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="{length / 2 - 6}" y="-15" width="10" height="30" rx="2" fill="#aab2bc" stroke="{INK}" stroke-width="2"/>')


def pipe90(d):
    return (f'<path d="M -30 -12 L 0 -12 A 12 12 0 0 1 12 0 L 12 30 L -12 30 L -12 12 L -30 12 Z" '
            f'fill="{d.linear("#e4e8ee", "#7c8694")}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<rect x="-34" y="-15" width="10" height="30" rx="2" fill="#aab2bc" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="-15" y="26" width="30" height="10" rx="2" fill="#aab2bc" stroke="{INK}" stroke-width="2"/>')


def skateboard(d):
    return (f'<path d="M -44 -6 Q -50 -6 -48 -12 L 48 -12 Q 50 -6 44 -6 Z" fill="{d.linear("#ff7a5a", "#c2382a")}" '
            f'stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<circle cx="-28" cy="0" r="6" fill="#ffe07a" stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="28" cy="0" r="6" fill="#ffe07a" stroke="{INK}" stroke-width="2"/>')


def seesaw(d, tilt=-12):
    return (f'<path d="M -16 30 L 0 0 L 16 30 Z" fill="{d.linear("#9ad05a", "#4a8a2a")}" stroke="{INK}" '
            f'stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<g transform="rotate({tilt})"><rect x="-80" y="-7" width="160" height="10" rx="3" '
            f'fill="{d.linear("#e0a868", "#a06432")}" stroke="{INK}" stroke-width="{SW}"/></g>'
            f'<circle r="4" fill="{INK}"/>')


def spring(d):
    coil = 'M -14 22 ' + ' '.join(f'L {14 if k % 2 == 0 else -14} {22 - 6 * (k + 1)}' for k in range(7))
    return (f'<rect x="-18" y="22" width="36" height="7" fill="#7c8694" stroke="{INK}" stroke-width="2"/>'
            f'<path d="{coil}" fill="none" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="{coil}" fill="none" stroke="#d4dae2" stroke-width="3" stroke-linejoin="round"/>'
            f'<rect x="-18" y="-27" width="36" height="7" fill="#7c8694" stroke="{INK}" stroke-width="2"/>')


def dart(d):
    return (f'<path d="M 30 0 L 14 -4 L 14 4 Z" fill="#d4dae2" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
            f'<rect x="-14" y="-4" width="28" height="8" rx="3" fill="#e8323c" stroke="{INK}" stroke-width="2"/>'
            f'<path d="M -14 0 L -30 -12 L -24 0 L -30 12 Z" fill="#ffd840" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>')


def slingshot(d):
    return (f'<path d="M 0 40 L 0 8 L -16 -24 M 0 8 L 16 -24" fill="none" stroke="{INK}" stroke-width="10" stroke-linecap="round"/>'
            f'<path d="M 0 40 L 0 8 L -16 -24 M 0 8 L 16 -24" fill="none" stroke="#b8783c" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M -16 -24 Q 0 -6 16 -24" fill="none" stroke="#5a3a8a" stroke-width="3"/>')


def boxing_glove(d):
    return (f'<path d="M -26 -6 Q -28 -26 -4 -26 L 10 -26 Q 30 -26 30 -4 Q 30 18 10 18 L -10 18 Q -26 18 -26 -6 Z" '
            f'fill="{d.ball("#ff8a7a", "#d42a1c", "#7a0e08")}" stroke="{INK}" stroke-width="{SW}"/>'
            f'<path d="M -8 -8 Q 4 -14 14 -8" fill="none" stroke="#7a0e08" stroke-width="2"/>'
            f'<rect x="-42" y="-14" width="18" height="26" rx="4" fill="#f4f4f4" stroke="{INK}" stroke-width="2"/>')


def doll(d):
    return (f'<path d="M -16 34 L -10 4 L 10 4 L 16 34 Z" fill="{d.linear("#ff9ad0", "#d04a90")}" stroke="{INK}" '
            f'stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<circle cy="-12" r="16" fill="#ffe0c4" stroke="{INK}" stroke-width="{SW}"/>'
            f'<path d="M -17 -14 Q -16 -32 0 -30 Q 16 -32 17 -14 Q 8 -22 0 -22 Q -8 -22 -17 -14 Z" fill="#ffcc3a" stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="-6" cy="-10" r="2.2" fill="{INK}"/><circle cx="6" cy="-10" r="2.2" fill="{INK}"/>'
            f'<path d="M -5 -3 Q 0 1 5 -3" fill="none" stroke="{INK}" stroke-width="1.5"/>')


def magnet(d):
    return (f'<path d="M -24 20 L -24 -4 A 24 24 0 0 1 24 -4 L 24 20 L 10 20 L 10 -4 A 10 10 0 0 0 -10 -4 L -10 20 Z" '
            f'fill="{d.linear("#ff6a5a", "#b81c1c")}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<rect x="-24" y="12" width="14" height="10" fill="#e4e8ee" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="10" y="12" width="14" height="10" fill="#e4e8ee" stroke="{INK}" stroke-width="2"/>')


def plane(d):
    return (f'<path d="M -6 -4 L -14 -30 L -2 -30 L 12 -4 Z" fill="#36a2e8" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="M -40 -2 Q -40 -10 -30 -10 L 30 -10 Q 44 -6 44 0 Q 44 6 30 8 L -30 8 Q -40 8 -40 -2 Z" '
            f'fill="{d.linear("#ffe07a", "#e8a01e")}" stroke="{INK}" stroke-width="{SW}"/>'
            f'<path d="M -40 -2 L -48 -20 L -36 -20 L -30 -10" fill="#36a2e8" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
            f'<path d="M -6 4 L -16 24 L -2 24 L 12 4 Z" fill="#2a86c8" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
            f'<circle cx="26" cy="-2" r="4" fill="#bfe6ff" stroke="{INK}" stroke-width="1.5"/>')


def lamp(d, lit=True):
    glow = ('<path d="M 26 -22 L 80 40 L 0 40 Z" fill="#fff6a0" opacity="0.55"/>' if lit else '')
    return (glow +
            f'<rect x="-26" y="34" width="40" height="8" rx="3" fill="#5a6470" stroke="{INK}" stroke-width="2"/>'
            f'<path d="M -6 34 L -16 -6 L 14 -30" fill="none" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M -6 34 L -16 -6 L 14 -30" fill="none" stroke="#8a96a4" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M 4 -40 L 34 -24 L 22 -8 Z" fill="{d.linear("#7ad07a", "#2a8a3a")}" stroke="{INK}" stroke-width="{SW}" stroke-linejoin="round"/>')


def bumper(d):
    return (f'<circle r="20" fill="{d.ball("#9af0ff", "#1ab0d8", "#0a5a78")}" stroke="{INK}" stroke-width="{SW}"/>'
            f'<circle r="11" fill="#ffffff" stroke="{INK}" stroke-width="2"/><circle r="5" fill="#ffd840"/>')


def truck(d):
    return (f'<rect x="-44" y="-26" width="54" height="30" rx="3" fill="{d.linear("#ffd85a", "#e0a010")}" stroke="{INK}" stroke-width="{SW}"/>'
            f'<path d="M 10 4 L 10 -22 L 30 -22 L 42 -6 L 42 4 Z" fill="{d.linear("#ff7a5a", "#c2382a")}" stroke="{INK}" '
            f'stroke-width="{SW}" stroke-linejoin="round"/>'
            f'<path d="M 16 -18 L 28 -18 L 36 -8 L 16 -8 Z" fill="#bfe6ff" stroke="{INK}" stroke-width="1.5"/>'
            f'<circle cx="-28" cy="6" r="9" fill="#3a3440" stroke="{INK}" stroke-width="2"/><circle cx="-28" cy="6" r="3.5" fill="#c4cad4"/>'
            f'<circle cx="28" cy="6" r="9" fill="#3a3440" stroke="{INK}" stroke-width="2"/><circle cx="28" cy="6" r="3.5" fill="#c4cad4"/>')


def radio(d):
    return (f'<line x1="14" y1="-14" x2="24" y2="-44" stroke="{INK}" stroke-width="3"/><circle cx="24" cy="-45" r="3.5" fill="#e8323c" stroke="{INK}" stroke-width="1.5"/>'
            f'<rect x="-26" y="-16" width="52" height="32" rx="6" fill="{d.linear("#6a7480", "#2e343c")}" stroke="{INK}" stroke-width="{SW}"/>'
            f'<circle cx="-12" cy="0" r="7" fill="#1a1e24" stroke="#c4cad4" stroke-width="1.5"/><line x1="-12" y1="0" x2="-9" y2="-8" stroke="#e8323c" stroke-width="3" stroke-linecap="round"/>'
            f'<circle cx="12" cy="0" r="7" fill="#1a1e24" stroke="#c4cad4" stroke-width="1.5"/><line x1="12" y1="0" x2="16" y2="-7" stroke="#e8323c" stroke-width="3" stroke-linecap="round"/>')


def trapdoor(d, open_=False, legs=0):
    """The frame's two planks with the doors between them, shut like a floor or hanging open."""
    frame = d.linear("#b07a40", "#7c5030")
    wood = d.linear("#f0c080", "#b87a3a")
    o = ''
    if legs:
        o += (f'<rect x="-64" y="6" width="10" height="{legs}" fill="#7c5030" stroke="{INK}" stroke-width="2"/>'
              f'<rect x="54" y="6" width="10" height="{legs}" fill="#7c5030" stroke="{INK}" stroke-width="2"/>')
    o += (f'<rect x="-72" y="-7" width="42" height="14" rx="2" fill="{frame}" stroke="{INK}" stroke-width="{SW}"/>'
          f'<rect x="30" y="-7" width="42" height="14" rx="2" fill="{frame}" stroke="{INK}" stroke-width="{SW}"/>')
    angle = 72 if open_ else 0
    o += (f'<g transform="rotate({angle} -30 0)"><rect x="-30" y="-5" width="29" height="10" fill="{wood}" stroke="{INK}" stroke-width="2"/>'
          f'<line x1="-22" y1="0" x2="-8" y2="0" stroke="#8a5a2a" stroke-width="1.5"/></g>'
          f'<g transform="rotate({-angle} 30 0)"><rect x="1" y="-5" width="29" height="10" fill="{wood}" stroke="{INK}" stroke-width="2"/>'
          f'<line x1="8" y1="0" x2="22" y2="0" stroke="#8a5a2a" stroke-width="1.5"/></g>'
          f'<circle cx="-30" cy="0" r="3.5" fill="#c4cad4" stroke="{INK}" stroke-width="1.5"/>'
          f'<circle cx="30" cy="0" r="3.5" fill="#c4cad4" stroke="{INK}" stroke-width="1.5"/>')
    return o


def lever(d, thrown=False):
    angle = 40 if thrown else -30
    return (f'<g transform="rotate({angle})"><rect x="-3" y="-40" width="6" height="40" fill="#9aa3b0" stroke="{INK}" stroke-width="2"/>'
            f'<circle cy="-42" r="7" fill="#e8323c" stroke="{INK}" stroke-width="2"/></g>'
            f'<path d="M -16 8 Q -16 -6 0 -6 Q 16 -6 16 8 Z" fill="#5a6470" stroke="{INK}" stroke-width="{SW}"/>')


def piggy_bank(d):
    return (f'<rect x="-20" y="14" width="8" height="12" rx="2" fill="#f08ab0" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="12" y="14" width="8" height="12" rx="2" fill="#f08ab0" stroke="{INK}" stroke-width="2"/>'
            f'<ellipse rx="32" ry="22" fill="{d.ball("#ffd0e4", "#f590b8", "#c0507e")}" stroke="{INK}" stroke-width="{SW}"/>'
            f'<path d="M 10 -20 L 16 -32 L 22 -18 Z" fill="#f08ab0" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
            f'<ellipse cx="31" cy="2" rx="6" ry="8" fill="#f8a8c8" stroke="{INK}" stroke-width="2"/>'
            f'<circle cx="30" cy="0" r="1.3" fill="{INK}"/><circle cx="32" cy="5" r="1.3" fill="{INK}"/>'
            f'<circle cx="18" cy="-6" r="2.5" fill="{INK}"/><rect x="-8" y="-22" width="14" height="3" rx="1" fill="{INK}"/>'
            f'<path d="M -32 0 q -8 -4 -6 -10" fill="none" stroke="{INK}" stroke-width="2"/>')


def coin(d):
    return f'<circle r="7" fill="{d.ball("#fff6b0", "#ffc830", "#b07a10")}" stroke="{INK}" stroke-width="2"/>'


def zipline(x1, y1, x2, y2):
    return f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{INK}" stroke-width="3"/>'


def trolley(d):
    return (f'<circle cx="-8" r="6" fill="#c4cad4" stroke="{INK}" stroke-width="2"/><circle cx="8" r="6" fill="#c4cad4" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="-14" y="4" width="28" height="10" rx="3" fill="#e8323c" stroke="{INK}" stroke-width="2"/>'
            f'<line x1="0" y1="14" x2="0" y2="40" stroke="{INK}" stroke-width="3"/>'
            f'<rect x="-18" y="38" width="36" height="8" rx="4" fill="#ffd840" stroke="{INK}" stroke-width="2"/>')


def helicopter(d):
    return (f'<rect x="-50" y="-36" width="100" height="6" rx="3" fill="#5a6470" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="-3" y="-32" width="6" height="10" fill="#5a6470" stroke="{INK}" stroke-width="1.5"/>'
            f'<path d="M -10 -4 L -54 -8 L -58 -18 L -50 -16 L -10 -14" fill="{d.linear("#7ad07a", "#2a8a3a")}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
            f'<ellipse cy="-4" rx="24" ry="18" fill="{d.ball("#b0f0a0", "#3ab84a", "#1a6a2a")}" stroke="{INK}" stroke-width="{SW}"/>'
            f'<path d="M 4 -16 Q 22 -14 22 -2 L 4 -2 Z" fill="#bfe6ff" stroke="{INK}" stroke-width="1.5"/>'
            f'<path d="M -18 22 L 18 22 M -10 12 L -12 22 M 10 12 L 12 22" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>')


def target(d):
    return (f'<circle r="24" fill="#fff" stroke="{INK}" stroke-width="{SW}"/><circle r="17" fill="#e8323c"/>'
            f'<circle r="10" fill="#fff"/><circle r="4" fill="#e8323c"/>')


# ---------------------------------------------------------------- places (w x h panels, camera shift sx)

def classroom(d, w, h, sx=0, view='day'):
    floor = h * 0.78
    o = [f'<rect width="{w}" height="{h}" fill="{d.linear("#fbeac0", "#efd49a")}"/>']
    o.append(f'<rect y="{h * 0.62}" width="{w}" height="{floor - h * 0.62}" fill="#c8e0c8"/>'
             f'<line x1="0" y1="{h * 0.62}" x2="{w}" y2="{h * 0.62}" stroke="#8aaa8a" stroke-width="3"/>')
    for x0 in range(-800, 1600, 520):
        x = x0 + sx
        o.append(f'<rect x="{x}" y="{h * 0.1}" width="250" height="{h * 0.36}" rx="4" fill="#8a5a2a" stroke="{INK}" stroke-width="3"/>'
                 f'<rect x="{x + 8}" y="{h * 0.1 + 8}" width="234" height="{h * 0.36 - 16}" fill="{d.linear("#3a7a5a", "#245a40")}"/>'
                 f'<path d="M {x + 30} {h * 0.22} q 20 -20 40 0 t 40 0 M {x + 140} {h * 0.3} l 30 0 l -10 -8 M {x + 170} {h * 0.3} l -10 8" '
                 f'fill="none" stroke="#e8f0e8" stroke-width="3" opacity="0.85" stroke-linecap="round"/>'
                 f'<circle cx="{x + 80}" cy="{h * 0.36}" r="14" fill="none" stroke="#e8f0e8" stroke-width="3" opacity="0.85"/>'
                 f'<rect x="{x + 40}" y="{h * 0.46}" width="170" height="6" fill="#a06c34" stroke="{INK}" stroke-width="2"/>')
        wx = x + 320
        sky = d.linear('#8fd0ff', '#d8f0ff') if view == 'day' else d.linear('#ffb070', '#ffe0a0')
        o.append(f'<rect x="{wx}" y="{h * 0.08}" width="150" height="{h * 0.42}" fill="{sky}" stroke="{INK}" stroke-width="3"/>'
                 f'<ellipse cx="{wx + 50}" cy="{h * 0.2}" rx="26" ry="10" fill="#fff"/>'
                 f'<path d="M {wx} {h * 0.42} q 40 -30 80 -6 q 40 -20 70 2 L {wx + 150} {h * 0.5} L {wx} {h * 0.5} Z" fill="#7cc15a"/>'
                 f'<line x1="{wx + 75}" y1="{h * 0.08}" x2="{wx + 75}" y2="{h * 0.5}" stroke="#f4f0e8" stroke-width="6"/>'
                 f'<line x1="{wx}" y1="{h * 0.29}" x2="{wx + 150}" y2="{h * 0.29}" stroke="#f4f0e8" stroke-width="6"/>'
                 f'<rect x="{wx}" y="{h * 0.08}" width="150" height="{h * 0.42}" fill="none" stroke="{INK}" stroke-width="3"/>')
    o.append(f'<rect y="{floor}" width="{w}" height="{h - floor}" fill="{d.linear("#d8a068", "#a86a38")}"/>'
             f'<line x1="0" y1="{floor}" x2="{w}" y2="{floor}" stroke="{INK}" stroke-width="3"/>')
    for k in range(-2, 12):
        x = k * 70 + (sx % 70)
        o.append(f'<line x1="{x}" y1="{floor}" x2="{x - 30}" y2="{h}" stroke="#96602e" stroke-width="2"/>')
    return ''.join(o)


def desk(d, x, y):
    return (f'<rect x="{x - 60}" y="{y - 56}" width="120" height="12" rx="2" fill="{d.linear("#e0b070", "#b07a40")}" stroke="{INK}" stroke-width="{SW}"/>'
            f'<rect x="{x - 52}" y="{y - 44}" width="8" height="44" fill="#7c8694" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="{x + 44}" y="{y - 44}" width="8" height="44" fill="#7c8694" stroke="{INK}" stroke-width="2"/>')


def backyard(d, w, h, sx=0, sky='day'):
    ground = h * 0.74
    skies = {'day': ('#7cc8ff', '#d8f2ff'), 'sunset': ('#ff9a5a', '#ffe0a0'), 'night': ('#1a2450', '#46508a')}
    o = [f'<rect width="{w}" height="{h}" fill="{d.linear(*skies[sky])}"/>']
    if sky == 'day':
        o.append(f'<circle cx="{w - 60}" cy="50" r="26" fill="#fff2a0" stroke="#ffd040" stroke-width="4"/>')
        for cx, cy in ((90, 60), (w * 0.55, 40)):
            o.append(f'<g fill="#fff"><ellipse cx="{cx}" cy="{cy}" rx="40" ry="14"/><ellipse cx="{cx + 18}" cy="{cy - 10}" rx="22" ry="14"/></g>')
    elif sky == 'sunset':
        o.append(f'<circle cx="{w * 0.7}" cy="{ground - 40}" r="40" fill="#ffe070" opacity="0.9"/>')
    else:
        o.append(f'<circle cx="{w - 70}" cy="55" r="22" fill="#fff8d0"/>')
        o.append(''.join(f'<circle cx="{(k * 97) % w}" cy="{20 + (k * 53) % 90}" r="1.8" fill="#fff"/>' for k in range(14)))
    for k, tx in enumerate((-140, 160, 470, 760)):
        x = tx + sx
        o.append(f'<rect x="{x - 10}" y="{ground - 150}" width="20" height="150" fill="#8a5a30" stroke="{INK}" stroke-width="2.5"/>'
                 f'<circle cx="{x}" cy="{ground - 170}" r="52" fill="{d.ball("#9ae070", "#4aa83a", "#2a6a22")}" stroke="{INK}" stroke-width="2.5"/>'
                 f'<circle cx="{x - 40}" cy="{ground - 140}" r="30" fill="#4aa83a" stroke="{INK}" stroke-width="2.5"/>'
                 f'<circle cx="{x + 38}" cy="{ground - 138}" r="32" fill="#3f9a32" stroke="{INK}" stroke-width="2.5"/>')
    fy = ground - 70
    pickets = ''.join(f'<path d="M {x} {ground} L {x} {fy + 10} L {x + 14} {fy} L {x + 28} {fy + 10} L {x + 28} {ground} Z" '
                      f'fill="{d.linear("#f0c890", "#c8904e")}" stroke="{INK}" stroke-width="2"/>'
                      for x in range(-30 + sx % 36, w + 30, 36))
    o.append(f'<rect y="{fy + 22}" width="{w}" height="10" fill="#b07a40" stroke="{INK}" stroke-width="2"/>' + pickets)
    o.append(f'<rect y="{ground}" width="{w}" height="{h - ground}" fill="{d.linear("#8ad060", "#4a9a32")}"/>'
             f'<line x1="0" y1="{ground}" x2="{w}" y2="{ground}" stroke="{INK}" stroke-width="3"/>')
    o.append(''.join(f'<path d="M {x} {ground + 30 + (x * 7) % 40} l 4 -10 l 4 10" fill="none" stroke="#2e7a22" stroke-width="2"/>'
                     for x in range(10, w, 47)))
    if sky == 'night':
        o.append(f'<rect width="{w}" height="{h}" fill="#101840" opacity="0.35"/>')
    return ''.join(o)


def bedroom(d, w, h, sx=0, night=False):
    floor = h * 0.76
    o = [f'<rect width="{w}" height="{h}" fill="{d.linear("#cfe4f8", "#a8cce8")}"/>']
    o.append(''.join(f'<circle cx="{x}" cy="{y}" r="4" fill="#ffffff" opacity="0.6"/>'
                     for x in range(20 + sx % 60, w, 60) for y in range(24, int(floor), 50)))
    for x0 in (-420, 200, 820):
        x = x0 + sx
        sky = d.linear('#1a2450', '#46508a') if night else d.linear('#8fd0ff', '#d8f0ff')
        o.append(f'<rect x="{x}" y="{h * 0.1}" width="130" height="{h * 0.36}" fill="{sky}" stroke="{INK}" stroke-width="3"/>')
        if night:
            o.append(f'<circle cx="{x + 96}" cy="{h * 0.18}" r="12" fill="#fff8d0"/>')
        o.append(f'<line x1="{x + 65}" y1="{h * 0.1}" x2="{x + 65}" y2="{h * 0.46}" stroke="#f4f0e8" stroke-width="6"/>'
                 f'<path d="M {x - 16} {h * 0.08} L {x + 24} {h * 0.08} Q {x + 14} {h * 0.3} {x + 26} {h * 0.5} L {x - 16} {h * 0.5} Z" fill="#f07a8a" stroke="{INK}" stroke-width="2"/>'
                 f'<path d="M {x + 146} {h * 0.08} L {x + 106} {h * 0.08} Q {x + 116} {h * 0.3} {x + 104} {h * 0.5} L {x + 146} {h * 0.5} Z" fill="#f07a8a" stroke="{INK}" stroke-width="2"/>')
        bx = x + 250
        o.append(f'<rect x="{bx}" y="{h * 0.2}" width="120" height="8" fill="#b07a40" stroke="{INK}" stroke-width="2"/>'
                 f'<rect x="{bx + 10}" y="{h * 0.2 - 30}" width="12" height="30" fill="#36a2e8" stroke="{INK}" stroke-width="1.5"/>'
                 f'<rect x="{bx + 24}" y="{h * 0.2 - 26}" width="12" height="26" fill="#ffd840" stroke="{INK}" stroke-width="1.5"/>'
                 f'<rect x="{bx + 38}" y="{h * 0.2 - 32}" width="12" height="32" fill="#e8323c" stroke="{INK}" stroke-width="1.5"/>')
        o.append(f'<rect x="{bx - 10}" y="{floor - 70}" width="14" height="70" fill="#b07a40" stroke="{INK}" stroke-width="2"/>'
                 f'<rect x="{bx}" y="{floor - 40}" width="200" height="30" rx="6" fill="{d.linear("#7a9cff", "#3a5ad8")}" stroke="{INK}" stroke-width="2.5"/>'
                 f'<rect x="{bx + 6}" y="{floor - 58}" width="56" height="20" rx="8" fill="#fff" stroke="{INK}" stroke-width="2"/>'
                 f'<rect x="{bx}" y="{floor - 12}" width="200" height="12" fill="#b07a40" stroke="{INK}" stroke-width="2"/>')
    o.append(f'<rect y="{floor}" width="{w}" height="{h - floor}" fill="{d.linear("#c89ad8", "#9a62b0")}"/>'
             f'<line x1="0" y1="{floor}" x2="{w}" y2="{floor}" stroke="{INK}" stroke-width="3"/>'
             f'<ellipse cx="{w / 2}" cy="{floor + (h - floor) * 0.55}" rx="{w * 0.3}" ry="{(h - floor) * 0.3}" fill="#f4d46a" opacity="0.7"/>')
    if night:
        o.append(f'<rect width="{w}" height="{h}" fill="#101840" opacity="0.3"/>')
    return ''.join(o)


def treehouse(d, w, h, sx=0, sky='day'):
    floor = h * 0.8
    skies = {'day': ('#7cc8ff', '#d8f2ff'), 'sunset': ('#ff9a5a', '#ffe0a0')}
    o = [f'<rect width="{w}" height="{h}" fill="{d.linear("#c8884a", "#a0662e")}"/>']
    o.append(''.join(f'<line x1="0" y1="{y}" x2="{w}" y2="{y}" stroke="#7a4a22" stroke-width="2.5"/>' for y in range(26, int(floor), 34)))
    o.append(''.join(f'<circle cx="{(x + sx) % w}" cy="{y + 13}" r="2" fill="#5a3414"/>'
                     for x in range(30, 900, 130) for y in range(26, int(floor), 68)))
    for x0 in (-360, 240, 840):
        x = x0 + sx
        o.append(f'<rect x="{x}" y="{h * 0.1}" width="180" height="{h * 0.4}" rx="14" fill="{d.linear(*skies[sky])}" stroke="{INK}" stroke-width="3"/>'
                 f'<path d="M {x + 10} {h * 0.5} q 30 -60 90 -40 q 20 -40 70 -10 L {x + 180} {h * 0.5} Z" fill="#4aa83a"/>'
                 f'<circle cx="{x + 30}" cy="{h * 0.18}" r="24" fill="#5ab84a"/><circle cx="{x + 150}" cy="{h * 0.16}" r="20" fill="#3f9a32"/>'
                 f'<path d="M {x + 20} {h * 0.42} L {x + 120} {h * 0.34}" stroke="#7a4a22" stroke-width="8" stroke-linecap="round"/>'
                 f'<rect x="{x}" y="{h * 0.1}" width="180" height="{h * 0.4}" rx="14" fill="none" stroke="{INK}" stroke-width="3"/>')
    o.append(f'<rect y="{floor}" width="{w}" height="{h - floor}" fill="{d.linear("#a8703a", "#7a4a22")}"/>'
             f'<line x1="0" y1="{floor}" x2="{w}" y2="{floor}" stroke="{INK}" stroke-width="3"/>')
    o.append(''.join(f'<line x1="{x}" y1="{floor}" x2="{x}" y2="{h}" stroke="#5a3414" stroke-width="2"/>' for x in range(sx % 90, w, 90)))
    # Leaves hanging in at the top corners.
    for cx in (0, w):
        o.append(f'<g fill="#4aa83a" stroke="{INK}" stroke-width="2"><circle cx="{cx}" cy="0" r="46"/>'
                 f'<circle cx="{cx + (34 if cx == 0 else -34)}" cy="-8" r="30"/></g>')
    return ''.join(o)


def aerial(d, w, h, sx=0):
    """High in the evening sky, the garden far below."""
    o = [f'<rect width="{w}" height="{h}" fill="{d.linear("#ff9a5a", "#ffe0a0")}"/>']
    for cx, cy, r in ((80, 70, 40), (w - 90, 120, 50), (w * 0.5, 40, 30)):
        o.append(f'<g fill="#fff" opacity="0.85"><ellipse cx="{cx}" cy="{cy}" rx="{r}" ry="{r * 0.35}"/>'
                 f'<ellipse cx="{cx + r * 0.4}" cy="{cy - r * 0.25}" rx="{r * 0.5}" ry="{r * 0.35}"/></g>')
    base = h * 0.8
    o.append(f'<path d="M 0 {base} Q {w * 0.25} {base - 30} {w * 0.5} {base - 6} T {w} {base - 14} L {w} {h} L 0 {h} Z" fill="#6ab84a" stroke="{INK}" stroke-width="2"/>')
    for k, x in enumerate(range(30 + sx, w, 70)):
        o.append(f'<circle cx="{x}" cy="{base + 14 + (k % 2) * 8}" r="14" fill="#3f9a32" stroke="{INK}" stroke-width="1.5"/>')
    hx = w * 0.62
    o.append(f'<rect x="{hx}" y="{base + 4}" width="34" height="24" fill="#f0d8a8" stroke="{INK}" stroke-width="1.5"/>'
             f'<path d="M {hx - 4} {base + 4} L {hx + 17} {base - 10} L {hx + 38} {base + 4} Z" fill="#c2382a" stroke="{INK}" stroke-width="1.5"/>')
    return ''.join(o)


def outdoor_tree(d, w, h, night=False, sx=0):
    """The big tree with the treehouse, seen from outside."""
    sky = d.linear('#1a2450', '#46508a') if night else d.linear('#7cc8ff', '#d8f2ff')
    ground = h * 0.86
    cx = w * 0.5 + sx
    o = [f'<rect width="{w}" height="{h}" fill="{sky}"/>']
    if night:
        o.append(f'<circle cx="{w * 0.15}" cy="50" r="20" fill="#fff8d0"/>')
        o.append(''.join(f'<circle cx="{(k * 83) % w}" cy="{15 + (k * 41) % 80}" r="1.8" fill="#fff"/>' for k in range(12)))
    o.append(f'<rect y="{ground}" width="{w}" height="{h - ground}" fill="#4a9a32"/>'
             f'<path d="M {cx - 22} {ground} L {cx - 14} {h * 0.3} L {cx + 14} {h * 0.3} L {cx + 22} {ground} Z" fill="#8a5a30" stroke="{INK}" stroke-width="2.5"/>'
             f'<circle cx="{cx}" cy="{h * 0.22}" r="{h * 0.2}" fill="{d.ball("#9ae070", "#4aa83a", "#2a6a22")}" stroke="{INK}" stroke-width="2.5"/>'
             f'<circle cx="{cx - h * 0.2}" cy="{h * 0.3}" r="{h * 0.12}" fill="#3f9a32" stroke="{INK}" stroke-width="2.5"/>'
             f'<circle cx="{cx + h * 0.2}" cy="{h * 0.3}" r="{h * 0.12}" fill="#3f9a32" stroke="{INK}" stroke-width="2.5"/>'
             f'<rect x="{cx - 44}" y="{h * 0.3}" width="88" height="56" fill="#c8884a" stroke="{INK}" stroke-width="2.5"/>'
             f'<path d="M {cx - 54} {h * 0.3} L {cx} {h * 0.3 - 34} L {cx + 54} {h * 0.3} Z" fill="#e8323c" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>'
             f'<rect x="{cx - 14}" y="{h * 0.3 + 14}" width="28" height="24" fill="{"#ffe070" if night else "#5a3414"}" stroke="{INK}" stroke-width="2"/>')
    if night:
        o.append(f'<rect width="{w}" height="{h}" fill="#101840" opacity="0.25"/>'
                 f'<circle cx="{cx}" cy="{h * 0.3 + 26}" r="26" fill="#ffe070" opacity="0.35"/>')
    return ''.join(o)


# ---------------------------------------------------------------- comic furniture

def bubble(x, y, w, h, tail, text_id, size=21, shout=False):
    """A speech bubble with its tail pointing at tail (x, y) and its speech mark."""
    tx, ty = tail
    cx, cy = x + w / 2, y + h / 2
    # The tail leaves the bubble's edge nearest the speaker.
    bx = min(max(tx, x + 24), x + w - 24)
    by = y + h if ty > cy else y
    side = 1 if ty > cy else -1
    if shout:
        pts = []
        n = 18
        for k in range(n):
            a = 2 * math.pi * k / n
            r = 1.0 if k % 2 == 0 else 0.8
            pts.append(f'{f(cx + math.cos(a) * w * 0.56 * r)},{f(cy + math.sin(a) * h * 0.62 * r)}')
        shape = (f'<polygon points="{" ".join(pts)}" fill="#fff6a0" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
        box = (x + w * 0.16, y + h * 0.16, w * 0.68, h * 0.68)
    else:
        shape = (f'<path d="M {f(bx - 12)} {f(by - side * 2)} L {f(tx)} {f(ty)} L {f(bx + 12)} {f(by - side * 2)} Z" '
                 f'fill="#fff" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
                 f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(min(h / 2, 26))}" fill="#fff" '
                 f'stroke="{INK}" stroke-width="3"/>'
                 f'<path d="M {f(bx - 10)} {f(by - side * 2)} L {f(bx + 10)} {f(by - side * 2)}" stroke="#fff" stroke-width="5"/>')
        box = (x + 12, y + 8, w - 24, h - 16)
    mark = (f'<text box="{f(box[0])} {f(box[1])} {f(box[2])} {f(box[3])}" font-size="{size}" '
            f'font-file="DejaVuSans-Bold.ttf" fill="{INK}">{{{{{text_id}}}}}</text>')
    return shape + mark


def caption(x, y, w, h, text_id, size=19):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#ffe27a" stroke="{INK}" stroke-width="3"/>'
            f'<text box="{x + 8} {y + 4} {w - 16} {h - 8}" font-size="{size}" font-file="DejaVuSans-Bold.ttf" '
            f'fill="{INK}">{{{{{text_id}}}}}</text>')


def motion(x, y, length=40, n=3, angle=0, gap=12):
    lines = ''.join(f'<line x1="0" y1="{k * gap}" x2="{-length + k * 8}" y2="{k * gap}" stroke="{INK}" '
                    f'stroke-width="3" stroke-linecap="round" opacity="0.6"/>' for k in range(n))
    return f'<g transform="translate({f(x)} {f(y)}) rotate({angle})">{lines}</g>'


def sparkle(x, y, r=12, colour='#ffe040'):
    return (f'<path d="M {x} {y - r} Q {x} {y} {x + r} {y} Q {x} {y} {x} {y + r} Q {x} {y} {x - r} {y} Q {x} {y} {x} {y - r} Z" '
            f'fill="{colour}" stroke="{INK}" stroke-width="1.5"/>')


def burst(x, y, r=34):
    pts = ' '.join(f'{f(x + math.cos(2 * math.pi * k / 16) * r * (1 if k % 2 == 0 else 0.55))},'
                   f'{f(y + math.sin(2 * math.pi * k / 16) * r * (1 if k % 2 == 0 else 0.55))}' for k in range(16))
    return f'<polygon points="{pts}" fill="#ffd840" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>'


def arc_path(points, dashed=True):
    d = 'M ' + ' L '.join(f'{f(x)} {f(y)}' for x, y in points)
    dash = ' stroke-dasharray="6 7"' if dashed else ''
    return f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="2.5" opacity="0.55"{dash} stroke-linecap="round"/>'


def parabola(x1, y1, x2, y2, peak, n=12):
    pts = []
    for k in range(n + 1):
        t = k / n
        x = x1 + (x2 - x1) * t
        y = y1 + (y2 - y1) * t - 4 * peak * t * (1 - t)
        pts.append((x, y))
    return pts


def panel_svg(w, h, d, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{d.text()}<clipPath id="inside"><rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="8"/></clipPath></defs>\n'
            f'<g clip-path="url(#inside)">{body}</g>\n'
            f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="8" fill="none" stroke="{INK}" stroke-width="6"/>\n'
            f'<rect x="7.5" y="7.5" width="{w - 15}" height="{h - 15}" rx="5" fill="none" stroke="#fff" stroke-width="2" opacity="0.7"/>\n'
            '</svg>\n')


# ---------------------------------------------------------------- the eight stories

def it(fn, x, y, s=1.0, rot=0.0, flip=False, **kw):
    """An item drawn by fn, placed."""
    return lambda d: place(fn(d, **kw), x, y, s, rot, flip)


def hero(x, y, s=0.8, flip=False, **kw):
    """Welo (hero.py), placed with his feet at (x, y)."""
    return lambda d: place(welo(d.ball, **kw), x, y, s, 0, flip)


def raw(text):
    return lambda d: text


# A panel: (place function, its options, drawing layers, speech). Layers draw in order; the
# speech is a list of bubble(...)/caption(...) calls made with the panel's text ids.
def ch1_begin():
    p1 = (classroom, {'sx': 0}, [
        lambda d: desk(d, 420, 278), it(book, 400, 214), it(box, 460, 206, 0.9),
        hero(200, 300, 0.95, pose='wave', mood='grin', look=(0.6, -0.2)),
        it(soccer_ball, 330, 262),
    ], [bubble(250, 18, 290, 96, (235, 140), 'COMIC_CH1_1')])
    p2 = (classroom, {'sx': -300}, [
        it(shelf, 300, 110, 1.1), it(star, 300, 82, 1.1),
        raw(sparkle(262, 62) + sparkle(338, 70, 9)),
        hero(120, 300, 0.85, pose='point', mood='o', look=(0.8, -1.0)),
        it(basket, 330, 268, 0.9), it(tennis_ball, 318, 240),
    ], [bubble(14, 18, 220, 110, (120, 160), 'COMIC_CH1_2')])
    p3 = (classroom, {'sx': -620}, [
        it(balloon, 262, 104, 1.1, string=86),
        hero(200, 300, 0.9, pose='out', mood='smile', look=(0.8, -0.6)),
        it(scissors, 138, 232, 0.9, 200),
        it(box, 330, 262, 1.1), it(bucket, 80, 272),
    ], [bubble(14, 12, 232, 128, (150, 166), 'COMIC_CH1_3')])
    p4 = (classroom, {'sx': -150}, [
        lambda d: desk(d, 100, 278), it(book, 70, 214, 1.0, -18), it(book, 132, 210, 1.0, -18, colour='#3a7ad8'),
        raw(arc_path(parabola(160, 196, 334, 250, 70))),
        it(tennis_ball, 190, 170), it(basket, 340, 270),
        hero(240, 300, 0.8, pose='up', mood='grin', look=(0.6, -0.4)),
        it(box, 530, 270),
    ], [bubble(190, 16, 350, 100, (250, 150), 'COMIC_CH1_4')])
    return [p1, p2, p3, p4]


def ch1_end():
    p1 = (classroom, {'sx': -200}, [
        hero(200, 300, 0.95, pose='carry', mood='grin', look=(0.0, -1.0)),
        it(star, 200, 170, 1.4), raw(sparkle(150, 140) + sparkle(256, 150, 10) + sparkle(240, 110, 8)),
    ], [bubble(20, 16, 190, 76, (160, 150), 'COMIC_CH1_END_1')])
    p2 = (classroom, {'sx': -500}, [
        it(box, 100, 262, 1.3), it(box, 100, 214, 1.1), it(book, 100, 186, 1.1),
        it(book, 100, 170, 1.1, 0, colour='#3a7ad8'), it(soccer_ball, 100, 139),
        hero(260, 300, 0.9, pose='hold', mood='smile', look=(-0.6, -0.5)),
        it(bucket, 420, 268), it(tennis_ball, 420, 236), it(balloon, 480, 130, 0.9, string=70),
    ], [bubble(190, 14, 330, 84, (250, 150), 'COMIC_CH1_END_2')])
    p3 = (classroom, {'sx': 0, 'view': 'day'}, [
        it(bowling_ball, 100, 158, 0.8), raw(motion(160, 150, 40)),
        hero(290, 300, 0.9, pose='point', mood='o', look=(1.0, -0.6), flip=True),
        lambda d: desk(d, 470, 278),
    ], [bubble(250, 16, 290, 80, (310, 152), 'COMIC_CH1_END_3')])
    p4 = (backyard, {'sx': 0}, [
        hero(170, 300, 0.9, pose='up', mood='grin', legs='run', look=(1.0, 0.0)),
        raw(motion(90, 220, 50) + motion(100, 250, 40)),
    ], [bubble(30, 16, 250, 80, (200, 140), 'COMIC_CH1_END_4', size=24)])
    return [p1, p2, p3, p4]


def ch2_begin():
    p1 = (backyard, {'sx': 0}, [
        it(seesaw, 420, 262, 0.9), it(skateboard, 120, 290), it(pipe, 500, 288, 0.8),
        hero(260, 300, 0.95, pose='up', mood='grin', look=(0.2, -0.6)),
    ], [bubble(20, 16, 300, 96, (240, 150), 'COMIC_CH2_1')])
    p2 = (backyard, {'sx': -300}, [
        it(seesaw, 200, 262, 1.2, tilt=16),
        it(bowling_ball, 296, 258, 1.0), raw(motion(300, 220, 20, 2, 90)),
        raw(arc_path(parabola(104, 232, 200, 120, 40))),
        it(soccer_ball, 190, 118), raw(motion(196, 150, 30, 3, 70)),
        hero(366, 300, 0.6, pose='up', mood='o', look=(-0.8, -1.0)),
    ], [bubble(14, 14, 280, 82, (340, 196), 'COMIC_CH2_2')])
    p3 = (backyard, {'sx': -520}, [
        it(hook, 110, 100, 1.2), raw(rope_path(110, 136, 260, 190, 30)),
        hero(260, 300, 0.85, pose='hold', mood='smile', look=(-0.8, -0.4)),
        it(spring, 90, 262, 1.2), it(rope, 340, 290, 0.8),
    ], [bubble(150, 14, 240, 84, (240, 150), 'COMIC_CH2_3')])
    p4 = (backyard, {'sx': -100}, [
        it(target, 490, 180, 1.2), it(dart, 420, 184, 1.0), raw(motion(390, 180, 40)),
        it(slingshot, 300, 254, 1.2),
        hero(200, 300, 0.85, pose='point', mood='smile', look=(1.0, -0.3)),
        it(pipe90, 60, 262), it(billiard_ball, 120, 306),
    ], [bubble(20, 16, 330, 84, (180, 150), 'COMIC_CH2_4')])
    return [p1, p2, p3, p4]


def ch2_end():
    p1 = (backyard, {'sx': -200}, [
        it(spring, 110, 250, 1.1, -90), it(boxing_glove, 180, 250, 1.2),
        raw(burst(240, 250, 44)), it(billiard_ball, 262, 246, 1.2),
        raw(motion(300, 200, 40, 3, -20)), it(billiard_ball, 330, 186, 1.0),
        hero(350, 304, 0.55, pose='up', mood='grin', flip=True, look=(0.6, -0.6)),
    ], [bubble(150, 24, 120, 120, (250, 210), 'COMIC_CH2_END_1', size=30, shout=True)])
    p2 = (backyard, {'sx': -400}, [
        it(pipe90, 100, 170, 1.2), it(billiard_ball, 116, 224, 0.9),
        raw(arc_path([(116, 240), (140, 278), (240, 278)])),
        it(skateboard, 300, 290, 1.1), raw(motion(250, 276, 40)),
        it(target, 505, 140, 0.9), it(dart, 490, 138, 0.7, 0),
        hero(420, 300, 0.8, pose='up', mood='grin', look=(-0.8, -0.2)),
    ], [bubble(150, 14, 300, 84, (400, 150), 'COMIC_CH2_END_2')])
    p3 = (backyard, {'sx': -50, 'sky': 'sunset'}, [
        it(seesaw, 300, 262, 1.0, tilt=-10),
        hero(240, 280, 0.8, pose='down', mood='smile', legs='sit', look=(0.6, -0.6)),
        it(target, 470, 190), it(dart, 466, 188, 0.8),
        it(slingshot, 90, 270, 0.9),
    ], [bubble(20, 16, 320, 84, (220, 140), 'COMIC_CH2_END_3')])
    p4 = (backyard, {'sx': -500, 'sky': 'night'}, [
        raw(f'<rect x="100" y="60" width="150" height="236" fill="#c8884a" stroke="{INK}" stroke-width="3"/>'
            f'<rect x="120" y="80" width="110" height="216" fill="#ffe070" stroke="{INK}" stroke-width="2.5"/>'),
        hero(175, 300, 0.85, pose='wave', mood='sleepy', flip=True),
    ], [bubble(254, 16, 142, 150, (205, 190), 'COMIC_CH2_END_4')])
    return [p1, p2, p3, p4]


def ch3_begin():
    p1 = (bedroom, {'sx': 0}, [
        it(doll, 500, 206, 0.9), it(truck, 110, 280),
        hero(240, 296, 0.95, pose='out', mood='grin', look=(0.4, -0.4)),
        it(pinball, 380, 290), it(magnet, 420, 286, 0.8),
    ], [bubble(260, 14, 280, 100, (250, 150), 'COMIC_CH3_1')])
    p2 = (bedroom, {'sx': -250}, [
        hero(110, 296, 0.8, pose='hold', mood='smile', look=(1.0, 0.2)),
        it(radio, 138, 246, 0.7), raw('<path d="M 150 200 q 12 -10 0 -20 M 160 206 q 20 -16 0 -32" fill="none" stroke="#2b2233" stroke-width="2.5"/>'),
        it(truck, 300, 286, 1.1), raw(motion(250, 272, 40)),
    ], [bubble(160, 14, 230, 100, (140, 160), 'COMIC_CH3_2')])
    p3 = (bedroom, {'sx': -600}, [
        it(magnet, 140, 170, 1.4, 90), it(pinball, 210, 172, 1.2), raw(motion(250, 172, 20, 2, 0, 10)),
        it(pinball, 290, 186, 1.0), raw(arc_path([(290, 186), (230, 174)])),
        it(bumper, 330, 270, 1.1),
        hero(60, 300, 0.7, pose='hold', mood='o', look=(1.0, 0.0)),
    ], [bubble(150, 14, 240, 84, (250, 150), 'COMIC_CH3_3')])
    p4 = (bedroom, {'sx': -100}, [
        it(plane, 440, 150, 0.9, -8), raw(motion(380, 150, 50)),
        it(lamp, 60, 230, 1.0),
        it(trapdoor, 290, 308, 1.0), it(lever, 376, 304),
        hero(170, 296, 0.85, pose='point', mood='smile', look=(1.0, 0.4)),
    ], [bubble(20, 16, 300, 96, (220, 150), 'COMIC_CH3_4')])
    return [p1, p2, p3, p4]


def ch3_end():
    p1 = (bedroom, {'sx': -600}, [
        it(trapdoor, 270, 170, 1.3, open_=True), it(pinball, 270, 262, 1.2), raw(motion(270, 236, 26, 2, 90)),
        it(lever, 150, 282, 1.2, thrown=True),
        hero(80, 296, 0.7, pose='point', mood='grin', look=(1.0, 0.4)),
    ], [bubble(130, 14, 260, 84, (120, 190), 'COMIC_CH3_END_1')])
    p2 = (bedroom, {'sx': -100}, [
        it(piggy_bank, 300, 240, 2.0), it(coin, 296, 168, 1.4), raw(motion(296, 146, 20, 2, 90)),
        raw(sparkle(240, 176) + sparkle(360, 190, 9)),
        hero(140, 296, 0.85, pose='up', mood='grin', look=(1.0, -0.2)),
        it(doll, 470, 262, 0.9),
    ], [bubble(20, 14, 250, 80, (150, 150), 'COMIC_CH3_END_2')])
    p3 = (outdoor_tree, {'night': True}, [
        raw(f'<rect x="0" y="0" width="560" height="356" fill="none" stroke="#c8884a" stroke-width="40"/>'),
        hero(110, 340, 0.85, pose='point', mood='o', look=(1.0, -1.0)),
    ], [bubble(30, 30, 190, 90, (110, 200), 'COMIC_CH3_END_3')])
    p4 = (outdoor_tree, {'night': True, 'sx': -50}, [
        raw(f'<path d="M 140 120 L 140 320 M 170 120 L 170 320" stroke="{INK}" stroke-width="3"/>'
            + ''.join(f'<line x1="140" y1="{y}" x2="170" y2="{y}" stroke="#8a5a30" stroke-width="5"/>' for y in range(130, 320, 22))),
        hero(155, 250, 0.7, pose='hang', mood='grin', legs='dangle', look=(0.0, -1.0)),
    ], [bubble(226, 96, 150, 76, (176, 192), 'COMIC_CH3_END_4')])
    return [p1, p2, p3, p4]


def ch4_begin():
    p1 = (treehouse, {'sx': 0}, [
        hero(160, 304, 0.95, pose='out', mood='grin', look=(0.6, -0.4)),
        it(bouncy_ball, 330, 292, 0.9), it(box, 420, 266, 1.2), it(book, 420, 232),
    ], [bubble(220, 20, 320, 90, (200, 150), 'COMIC_CH4_1')])
    p2 = (treehouse, {'sx': -200}, [
        raw(arc_path(parabola(60, 280, 200, 280, 160) + parabola(200, 280, 330, 280, 120)[1:]
                     + parabola(330, 280, 400, 280, 70)[1:])),
        it(bouncy_ball, 330, 276, 1.1), raw(motion(330, 250, 20, 2, 90)),
        hero(70, 304, 0.6, pose='up', mood='o', look=(1.0, -1.0)),
    ], [bubble(150, 14, 240, 100, (110, 150), 'COMIC_CH4_2')])
    p3 = (backyard, {'sx': -300}, [
        raw(zipline(-10, 40, 420, 300)),
        it(trolley, 190, 161, 1.0),
        hero(190, 306, 0.7, pose='hang', mood='grin', legs='dangle', look=(1.0, 0.6)),
        raw(motion(150, 210, 40, 3, 31)),
    ], [bubble(230, 20, 160, 90, (230, 150), 'COMIC_CH4_3')])
    p4 = (treehouse, {'sx': -100, 'sky': 'day'}, [
        it(helicopter, 380, 150, 1.3), raw(motion(340, 110, 30, 2, 0, 8)),
        raw(f'<line x1="380" y1="180" x2="380" y2="220" stroke="{INK}" stroke-width="2"/>'), it(box, 380, 236, 0.9),
        it(radio, 200, 236, 0.7),
        hero(170, 304, 0.85, pose='hold', mood='grin', look=(1.0, -0.8)),
    ], [bubble(20, 16, 300, 84, (160, 150), 'COMIC_CH4_4')])
    return [p1, p2, p3, p4]


def ch4_end():
    p1 = (aerial, {}, [
        it(helicopter, 130, 80, 1.3),
        raw(f'<line x1="118" y1="109" x2="122" y2="150" stroke="{INK}" stroke-width="2.5"/><line x1="142" y1="109" x2="138" y2="150" stroke="{INK}" stroke-width="2.5"/>'),
        hero(130, 252, 0.7, pose='hang', mood='grin', legs='dangle', look=(1.0, 0.6)),
    ], [bubble(210, 120, 180, 100, (170, 190), 'COMIC_CH4_END_1')])
    p2 = (outdoor_tree, {'night': False, 'sx': 120}, [
        raw(f'<rect x="30" y="200" width="150" height="106" fill="#f0d8a8" stroke="{INK}" stroke-width="2.5"/>'
            f'<path d="M 20 200 L 105 140 L 190 200 Z" fill="#c2382a" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>'
            f'<rect x="52" y="226" width="34" height="30" fill="#8fd0ff" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="122" y="226" width="34" height="30" fill="#ffe070" stroke="{INK}" stroke-width="2"/>'),
        it(star, 60, 130, 0.7), it(star, 200, 120, 0.7), it(star, 330, 60, 0.7),
        it(helicopter, 270, 130, 0.6),
        hero(270, 204, 0.34, pose='hang', mood='grin', legs='dangle'),
    ], [bubble(20, 14, 310, 92, (250, 130), 'COMIC_CH4_END_2')])
    p3 = (treehouse, {'sx': -300, 'sky': 'sunset'}, [
        it(balloon, 80, 120, 1.0, string=80), it(balloon, 470, 110, 1.0, string=90),
        it(soccer_ball, 120, 290), it(truck, 420, 290, 0.9), it(doll, 500, 262, 0.8),
        it(piggy_bank, 200, 292, 0.7),
        hero(300, 304, 0.9, pose='wave', mood='grin', look=(-0.2, 0.2)),
    ], [bubble(120, 14, 300, 76, (300, 140), 'COMIC_CH4_END_3')])
    p4 = (treehouse, {'sx': -50, 'sky': 'sunset'}, [
        raw(f'<rect x="190" y="150" width="180" height="120" rx="4" fill="#3a7ad8" stroke="{INK}" stroke-width="3" transform="rotate(-6 280 210)"/>'
            f'<g transform="rotate(-6 280 210)" stroke="#dff0ff" stroke-width="2" fill="none"><path d="M 205 250 L 260 200 L 300 230 L 350 170"/>'
            f'<circle cx="350" cy="170" r="8"/><rect x="210" y="170" width="30" height="20"/></g>'),
        hero(110, 304, 0.85, pose='point', mood='grin', look=(1.0, 0.0)),
        it(spring, 196, 294, 0.8),
    ], [bubble(170, 14, 220, 90, (120, 150), 'COMIC_CH4_END_4')])
    return [p1, p2, p3, p4]


# The chapters' comics and colours. Both comics of a chapter share one sheet (the
# begin comic's group and the end comic's group load the same file), so only one
# chapter's comics are in memory at a time and the bundle keeps its page budget;
# they also share the page background and next button.
CHAPTERS = [
    (1, ch1_begin, ch1_end, '#4a7ac8', '#ffd23a'),
    (2, ch2_begin, ch2_end, '#3a9a4a', '#ffb040'),
    (3, ch3_begin, ch3_end, '#8a5ac8', '#ff8ab0'),
    (4, ch4_begin, ch4_end, '#b0682a', '#7ad06a'),
]


def panel_boxes(end):
    """The panels' rectangles on the page: begin comics open wide, end comics narrow."""
    row1 = (NARROW, WIDE) if end else (WIDE, NARROW)
    row2 = (WIDE, NARROW) if end else (NARROW, WIDE)
    boxes = []
    for y, row in ((MARGIN, row1), (MARGIN + PANEL_H + GAP, row2)):
        x = MARGIN
        for w in row:
            boxes.append((x, y, w, PANEL_H))
            x += w + GAP
    return boxes


def page_background(base, accent):
    d = Defs()
    dots = ''.join(f'<circle cx="{x + (10 if (y // 20) % 2 else 0)}" cy="{y}" r="4" fill="{accent}" opacity="0.35"/>'
                   for y in range(10, BG_H, 20) for x in range(10, BG_W, 20))
    body = (f'<rect width="{BG_W}" height="{BG_H}" fill="{d.linear(base, "#1e2436")}"/>' + dots +
            ''.join(f'<path d="M {BG_W / 2} {BG_H / 2} L {f(BG_W / 2 + math.cos(a) * 400)} {f(BG_H / 2 + math.sin(a) * 400)} '
                    f'L {f(BG_W / 2 + math.cos(a + 0.2) * 400)} {f(BG_H / 2 + math.sin(a + 0.2) * 400)} Z" fill="#fff" opacity="0.06"/>'
                    for a in [k * math.pi / 6 for k in range(12)]))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{BG_W}" height="{BG_H}" viewBox="0 0 {BG_W} {BG_H}">\n'
            f'<defs>{d.text()}</defs>\n{body}\n</svg>\n')


def next_button(accent):
    d = Defs()
    c = NEXT / 2
    body = (f'<circle cx="{c}" cy="{c + 3}" r="{c - 6}" fill="{INK}" opacity="0.35"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 7}" fill="{d.ball("#ffe0a0", "#ff9a30", "#c2561a")}" stroke="{INK}" stroke-width="4"/>'
            f'<path d="M {c - 14} {c - 24} L {c + 22} {c} L {c - 14} {c + 24} Z" fill="#fff" stroke="{INK}" '
            f'stroke-width="4" stroke-linejoin="round"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 14}" fill="none" stroke="{accent}" stroke-width="3" opacity="0.8"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{NEXT}" height="{NEXT}" viewBox="0 0 {NEXT} {NEXT}">\n'
            f'<defs>{d.text()}</defs>\n{body}\n</svg>\n')


def write(path, text):
    # Paint opacity instead of element opacity: librsvg draws an element with
    # opacity through a layer of the whole picture, which makes it slow.
    text = re.sub(r' opacity="([0-9.]+)"', r' fill-opacity="\1" stroke-opacity="\1"', text)
    with open(path, 'w', encoding='utf-8') as out:
        out.write(text)


def main():
    os.makedirs(ART, exist_ok=True)
    layout = ['// The chapter comics: a background, the panels in the order they appear (twenty at',
              '// most) and the next button. Written by tools/art/comics.py; both comics of a chapter',
              '// share its sheet, and their panels speak the player\'s language ("LocalizedImage").',
              '// The page of panels stands in the middle of the screen: "X" and "Y" are the distances',
              '// of each centre from the screen\'s centre.', '{']
    entries = []
    for chapter, begin_story, end_story, base, accent in CHAPTERS:
        sheet = f'COMIC_CH{chapter}'
        lines = [f'# The begin and end comics of chapter {chapter}: drawn from content/art/comics '
                 '(tools/art/comics.py), one panel picture per language.', 'art comics']
        for end, story in ((False, begin_story), (True, end_story)):
            comic = sheet + ('_END' if end else '')
            panels = story()
            boxes = panel_boxes(end)
            assert len(panels) == len(boxes)
            frames = []
            for k, ((scene, options, layers, speech), (x, y, w, h)) in enumerate(zip(panels, boxes), 1):
                d = Defs()
                body = scene(d, w, h, **options) + ''.join(layer(d) for layer in layers) + ''.join(speech)
                name = f'{comic}_PANEL_{k}'
                write(os.path.join(ART, name + '.svg'), panel_svg(w, h, d, body))
                for lang in ('EN', 'DE'):
                    lines.append(f'sprite {name}_{lang} {w} {h}')
                frames.append(f'      {{"LocalizedImage": "{name}", "AutoResize": true, {centred(x, y, w, h)}}}')
            key = f'ComicView{"End" if end else "Begin"}{chapter}'
            entries.append(f'  "{key}": {{\n'
                           f'    "Background": "{sheet}_BG",\n'
                           f'    "ButtonNext": {{"ImageStateNormal": "{sheet}_NEXT", {centred(NEXT_X, NEXT_Y, NEXT, NEXT)}}},\n'
                           f'    "Frames": [\n' + ',\n'.join(frames) + '\n    ]\n  }')
        write(os.path.join(ART, f'{sheet}_BG.svg'), page_background(base, accent))
        write(os.path.join(ART, f'{sheet}_NEXT.svg'), next_button(accent))
        lines.append(f'sprite {sheet}_BG {BG_W} {BG_H}')
        lines.append(f'sprite {sheet}_NEXT {NEXT} {NEXT} pivot {NEXT // 2} {NEXT // 2}')
        write(os.path.join(SHEETS, sheet + '.sheet'), '\n'.join(lines) + '\n')
    layout.append(',\n'.join(entries))
    layout.append('}')
    write(LAYOUT, '\n'.join(layout) + '\n')


if __name__ == '__main__':
    main()
