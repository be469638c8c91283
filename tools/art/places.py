#!/usr/bin/env python3
"""Writes the pictures of the game's places: content/art/places/.

- <place>/background.svg: the location background of each chapter (a 1024 x
  768 frame of its page; the picture's rows map to the world from 0.432 m
  below the floor line to the top of the world, so the floor line, where
  items rest, is row FLOOR).
- foreground_0N.svg: the location foregrounds (1024 x 196 frames), drawn over
  the items: 00 the classroom's floor edge, 01 the backyard's lawn edge, 02
  the treehouse's floor planks (with the hole the treehouse's floor has
  between x = 384 and 640), 03 the treehouse's leaves hanging from the top.
  A bottom foreground's floor line is its row FG_FLOOR; above it the
  foreground stays nearly clear so that it hides no item on the floor.
- backdrops/: the menus' backdrops (BACKGROUND_BLUE, BACKGROUND_SIMPLIFIED).
- books/: the chapter selection's books, a cover and a spine each. A cover's
  title is drawn from the texts by the content tool (a <text> filling its box,
  see tools/contentc/Words.h) on a picture of its own per language, which
  the books' composites lay over the plate at the top of the cover, clear of
  the lock that a closed book shows in the middle of its cover (one cover
  picture serves both languages, so a book's sheet keeps to 512 x 512).

The places are muted and softly outlined (the items' outline is dark plum
and bolder), lit from the upper left like the items, so that the items stand
out from them. Run it from anywhere; it replaces the files it writes and no
others.
"""
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content', 'art', 'places')

W, H = 1024, 768
# Floor line: 0.432 m of the 2.557 m picture lie below it.
# Furniture and ledges painted where the level items stand are drawn faded
# into the wall, so that they read as far behind the items and never as
# platforms: whole pieces of furniture at FURNITURE, thin ledges (sills, the
# chalk tray) at SCENERY and without outlines.
FURNITURE = 0.4
SCENERY = 0.45
FLOOR = round(H - 0.432 / 3.41 * 1024)  # 638
FG_H = 196
FG_FLOOR = FG_H - (H - FLOOR)  # 66
# The treehouse floor's hole, in picture columns (level pixels 384 to 640).
HOLE = (384, 640)


def svg(w, h, body, defs=''):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def lin(gid, stops, x2=0, y2=1):
    s = ''.join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rad(gid, stops, cx=0.4, cy=0.35, r=0.7):
    s = ''.join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def rect(x, y, w, h, fill, stroke=None, sw=2, rx=0, extra=''):
    st = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ''
    r = f' rx="{rx}"' if rx else ''
    return f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}"{r} fill="{fill}"{st}{extra}/>'


def poly(points, fill, stroke=None, sw=2, extra=''):
    pts = ' '.join(f'{x:.1f},{y:.1f}' for x, y in points)
    st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if stroke else ''
    return f'<polygon points="{pts}" fill="{fill}"{st}{extra}/>'


def path(d, fill='none', stroke=None, sw=2, extra=''):
    st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linecap="round" stroke-linejoin="round"' if stroke else ''
    return f'<path d="{d}" fill="{fill}"{st}{extra}/>'


def circle(cx, cy, r, fill, stroke=None, sw=2, extra=''):
    st = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ''
    return f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="{fill}"{st}{extra}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=2, extra=''):
    st = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ''
    return f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{fill}"{st}{extra}/>'


def line(x1, y1, x2, y2, stroke, sw=2, extra=''):
    return (f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{stroke}" stroke-width="{sw}" '
            f'stroke-linecap="round"{extra}/>')


def cloud(cx, cy, s, fill='#ffffff', opacity=0.9):
    puffs = ((-0.9, 0.15, 0.5), (-0.35, -0.2, 0.65), (0.3, -0.3, 0.6), (0.85, 0.1, 0.45), (0.0, 0.25, 0.55))
    body = ''.join(circle(cx + dx * s, cy + dy * s, r * s, fill) for dx, dy, r in puffs)
    return f'<g opacity="{opacity}">{body}</g>'


def window(x, y, w, h, frame, sky_id, clouds='', sill=True, panes=(2, 2), ink='#6b5a48'):
    """A window with its frame, the sky (a gradient id) behind the panes, and crossbars."""
    out = rect(x - 10, y - 10, w + 20, h + 20, frame, ink, 2, 4)
    out += f'<g><clipPath id="clip{x}_{y}"><rect x="{x}" y="{y}" width="{w}" height="{h}"/></clipPath>'
    out += f'<g clip-path="url(#clip{x}_{y})">' + rect(x, y, w, h, f'url(#{sky_id})') + clouds + '</g></g>'
    out += rect(x, y, w, h, 'none', ink, 2)
    cols, rows = panes
    for i in range(1, cols):
        out += rect(x + w * i / cols - 4, y, 8, h, frame, ink, 1.5)
    for j in range(1, rows):
        out += rect(x, y + h * j / rows - 4, w, 8, frame, ink, 1.5)
    # A glint on the glass, from the upper left.
    out += path(f'M {x + 14} {y + 40} L {x + 40} {y + 14} M {x + 14} {y + 62} L {x + 62} {y + 14}', stroke='#ffffff',
                sw=4, extra=' opacity="0.45"')
    if sill:
        # Faded, without its outline: a sill at the items' height must not read as a ledge to stand on.
        out += rect(x - 18, y + h + 8, w + 36, 12, frame, extra=f' opacity="{SCENERY}"', rx=3)
    return out


def planks_h(x, y, w, h, n, base, seam, rnd, shade=0.06):
    """Horizontal boards filling a rectangle, each a slightly different tone, with nail dots."""
    out = ''
    bh = h / n
    for i in range(n):
        tone = tint(base, rnd.uniform(-shade, shade))
        out += rect(x, y + i * bh, w, bh, tone)
        out += line(x, y + i * bh, x + w, y + i * bh, seam, 1.5)
        # Board ends at staggered places.
        joint = x + (i * 263 + 131) % int(w)
        out += line(joint, y + i * bh, joint, y + (i + 1) * bh, seam, 1.5)
    return out


def planks_v(x, y, w, h, bw, base, seam, rnd, shade=0.06, knots=True):
    out = ''
    n = int(math.ceil(w / bw))
    for i in range(n):
        tone = tint(base, rnd.uniform(-shade, shade))
        bx = x + i * bw
        out += rect(bx, y, min(bw, x + w - bx), h, tone)
        out += line(bx, y, bx, y + h, seam, 2)
        if knots and rnd.random() < 0.5:
            ky = y + rnd.uniform(0.15, 0.85) * h
            out += ellipse(bx + bw * 0.5, ky, 5, 8, 'none', seam, 1.5, ' opacity="0.6"')
        # Grain.
        for g in range(2):
            gx = bx + bw * (0.3 + 0.4 * g)
            out += path(f'M {gx:.1f} {y} q 4 {h * 0.25:.1f} 0 {h * 0.5:.1f} t 0 {h * 0.5:.1f}', stroke=seam, sw=1,
                        extra=' opacity="0.25"')
    return out


def hexrgb(c):
    return int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)


def tint(c, amount):
    """Lighter (amount > 0) or darker (< 0) by a fraction towards white or black."""
    r, g, b = hexrgb(c)
    if amount >= 0:
        r, g, b = (v + (255 - v) * amount for v in (r, g, b))
    else:
        r, g, b = (v * (1 + amount) for v in (r, g, b))
    return '#%02x%02x%02x' % tuple(max(0, min(255, round(v))) for v in (r, g, b))


def leaf_cluster(cx, cy, s, rnd, greens=('#5f9a3e', '#4e8634', '#74ad4c'), ink='#355b25', count=9):
    out = ''
    for _ in range(count):
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(0, 0.8) * s
        x, y = cx + math.cos(a) * d, cy + math.sin(a) * d * 0.7
        r = rnd.uniform(0.45, 0.7) * s
        out += circle(x, y, r, rnd.choice(greens), ink, 2)
    # Light from the upper left.
    out += circle(cx - s * 0.35, cy - s * 0.35, s * 0.35, '#ffffff', extra=' opacity="0.12"')
    return out


def leaf(x, y, size, angle, fill, ink):
    return (f'<path transform="translate({x:.1f} {y:.1f}) rotate({angle:.1f})" '
            f'd="M 0 0 Q {size * 0.5:.1f} {-size * 0.35:.1f} {size:.1f} 0 Q {size * 0.5:.1f} {size * 0.35:.1f} 0 0 Z" '
            f'fill="{fill}" stroke="{ink}" stroke-width="1.5"/>')


def tree(x, base, h, rnd, canopy=('#6aa548', '#5a9440', '#7cb856'), ink='#3e6a2c', trunk='#8a6440'):
    out = path(f'M {x - 14} {base} Q {x - 8} {base - h * 0.5} {x - 10} {base - h * 0.75} L {x + 10} {base - h * 0.75} '
               f'Q {x + 8} {base - h * 0.5} {x + 16} {base} Z', trunk, '#5a4028', 2)
    out += path(f'M {x} {base - h * 0.55} L {x - 34} {base - h * 0.8}', stroke='#5a4028', sw=6)
    out += path(f'M {x} {base - h * 0.6} L {x + 30} {base - h * 0.85}', stroke='#5a4028', sw=5)
    for dx, dy, r in ((-0.45, -0.8, 0.42), (0.45, -0.82, 0.4), (0.0, -1.02, 0.48), (-0.2, -0.72, 0.4),
                      (0.25, -0.68, 0.38)):
        out += circle(x + dx * h * 0.55, base + dy * h, r * h * 0.5, rnd.choice(canopy), ink, 2)
    out += circle(x - h * 0.16, base - h * 0.98, h * 0.12, '#ffffff', extra=' opacity="0.14"')
    return out


# Large areas are flat colours or steps of them, not wide gradients: the game
# draws its frames at 16 bits a pixel, where a wide gradient shows bands.
WALL_CLASSROOM = '#ece4c8'
CLASSROOM_FLOOR = '#b8875a'


def sky_bands():
    """A sky of flat bands, lighter towards the horizon."""
    out = ''
    for i, c in enumerate(('#86c2ec', '#92c9ee', '#a0d0f0', '#b0d8f2', '#c2e1f5', '#d2e9f7')):
        out += rect(0, i * 90, W, H - i * 90, c)
    return out


def sun(x, y):
    """The sun with a halo of flat rings."""
    out = ''
    for r, o in ((130, 0.12), (100, 0.16), (72, 0.22)):
        out += circle(x, y, r, '#fff6c8', extra=f' opacity="{o}"')
    return out + circle(x, y, 44, '#ffe884', '#e8b848', 2)


# ---------------------------------------------------------------- classroom

def chalk_doodles(x, y):
    c = '#e8efe6'
    out = ''
    # A ball's path over a ramp: the game's own lesson.
    out += path(f'M {x + 30} {y + 170} L {x + 150} {y + 120}', stroke=c, sw=4)
    out += circle(x + 48, y + 150, 12, 'none', c, 3)
    out += path(f'M {x + 64} {y + 136} Q {x + 200} {y + 20} {x + 300} {y + 150}', stroke=c, sw=3,
                extra=' stroke-dasharray="10 10"')
    out += path(f'M {x + 288} {y + 132} L {x + 300} {y + 152} L {x + 314} {y + 134}', stroke=c, sw=3)
    # 1 + 2 = 3 in chalk strokes.
    sx, sy = x + 250, y + 30
    out += path(f'M {sx} {sy + 10} L {sx + 10} {sy} L {sx + 10} {sy + 46}', stroke=c, sw=4)
    out += path(f'M {sx + 30} {sy + 23} L {sx + 52} {sy + 23} M {sx + 41} {sy + 12} L {sx + 41} {sy + 34}', stroke=c, sw=4)
    out += path(f'M {sx + 66} {sy + 10} Q {sx + 80} {sy - 4} {sx + 92} {sy + 10} Q {sx + 94} {sy + 22} {sx + 66} {sy + 46} '
                f'L {sx + 96} {sy + 46}', stroke=c, sw=4)
    out += path(f'M {sx + 110} {sy + 18} L {sx + 132} {sy + 18} M {sx + 110} {sy + 30} L {sx + 132} {sy + 30}', stroke=c, sw=4)
    out += path(f'M {sx + 146} {sy + 6} Q {sx + 170} {sy - 4} {sx + 170} {sy + 14} Q {sx + 170} {sy + 22} {sx + 156} {sy + 22} '
                f'Q {sx + 174} {sy + 24} {sx + 172} {sy + 38} Q {sx + 166} {sy + 52} {sx + 146} {sy + 42}', stroke=c, sw=4)
    # A triangle and a little sun.
    out += path(f'M {x + 360} {y + 190} L {x + 420} {y + 190} L {x + 390} {y + 135} Z', stroke=c, sw=3)
    out += circle(x + 60, y + 50, 18, 'none', c, 3)
    for k in range(8):
        a = k * math.pi / 4
        out += line(x + 60 + math.cos(a) * 26, y + 50 + math.sin(a) * 26, x + 60 + math.cos(a) * 36,
                    y + 50 + math.sin(a) * 36, c, 3)
    return f'<g opacity="0.85">{out}</g>'


def desk(x, base, w, rnd, wood='#c79a66', metal='#7d8a96', ink='#5e4a38'):
    """A pupil's desk with its chair beside it, standing on the floor line base."""
    top = base - 150
    out = ''
    # Chair behind (to the right of) the desk.
    cx = x + w - 20
    out += rect(cx + 10, base - 190, 56, 80, tint(wood, 0.05), ink, 2, 6)
    out += line(cx + 16, base - 110, cx + 16, base, metal, 5) + line(cx + 60, base - 110, cx + 60, base, metal, 5)
    out += rect(cx + 4, base - 96, 70, 12, wood, ink, 2, 3)
    # Desk legs, book box and top.
    out += line(x + 16, top + 10, x + 16, base, metal, 7) + line(x + w - 16, top + 10, x + w - 16, base, metal, 7)
    out += line(x + 16, base - 30, x + w - 16, base - 30, metal, 4)
    out += rect(x + 8, top + 14, w - 16, 34, tint(wood, -0.12), ink, 2, 2)
    out += rect(x, top, w, 16, wood, ink, 2, 4)
    out += rect(x + 4, top + 2, w - 8, 4, '#ffffff', extra=' opacity="0.3"')
    # A book and an apple on it.
    out += rect(x + 24, top - 10, 46, 10, '#c05a4a', ink, 1.5, 2)
    out += rect(x + 28, top - 18, 40, 8, '#4a7ab0', ink, 1.5, 2)
    out += circle(x + w - 50, top - 11, 10, '#d84a3a', ink, 1.5) + line(x + w - 50, top - 20, x + w - 46, top - 27, ink, 2)
    return out


def classroom():
    rnd = random.Random(11)
    defs = (lin('sky', [(0, '#9ccdf0'), (1, '#c4e4f8')]) +
            lin('board', [(0, '#43675a'), (1, '#35554a')], 1, 1) +
            '')
    b = rect(0, 0, W, H, WALL_CLASSROOM)
    # Soft vertical wall texture.
    for i in range(0, W, 64):
        b += rect(i, 0, 32, 470, '#ffffff', extra=' opacity="0.06"')
    # Wainscot below the chair rail.
    b += rect(0, 470, W, 150, '#b9cdb0')
    for i in range(0, W, 128):
        b += rect(i + 14, 488, 100, 114, 'none', '#97ae8d', 2, 4)
    b += rect(0, 462, W, 12, '#d6c29a', '#a08860', 1.5)
    # Windows at both sides.
    sky_clouds = cloud(110, 150, 40) + cloud(920, 190, 34)
    b += window(40, 110, 170, 250, '#f4f1e8', 'sky', sky_clouds, panes=(2, 3))
    b += window(814, 110, 170, 250, '#f4f1e8', 'sky', sky_clouds, panes=(2, 3))
    # The blackboard with its wooden frame and chalk tray.
    bx, by, bw, bh = 272, 96, 480, 260
    b += rect(bx - 14, by - 14, bw + 28, bh + 28, '#b08458', '#6b4e30', 2, 6)
    b += rect(bx, by, bw, bh, 'url(#board)', '#2a3f36', 2)
    b += rect(bx + 10, by + 8, bw - 20, 30, '#ffffff', extra=' opacity="0.05"')
    b += chalk_doodles(bx + 20, by + 20)
    # The chalk tray, faded and without outlines like the other ledges at the items' height.
    tray = rect(bx - 20, by + bh + 10, bw + 40, 12, '#a87a4e', rx=3)
    tray += rect(bx + 40, by + bh + 4, 26, 7, '#ffffff', rx=2) + rect(bx + 90, by + bh + 4, 20, 7, '#f4d4e0', rx=2)
    tray += rect(bx + bw - 90, by + bh + 1, 44, 10, '#5a4634', rx=2)
    b += f'<g opacity="{SCENERY}">{tray}</g>'
    # The clock above, between blackboard and window.
    cx, cy = 792, 46
    b += circle(cx, cy, 28, '#fbfaf4', '#6b5a48', 4)
    for k in range(12):
        a = k * math.pi / 6
        b += line(cx + math.cos(a) * 20, cy + math.sin(a) * 20, cx + math.cos(a) * 24, cy + math.sin(a) * 24, '#6b5a48', 2)
    b += line(cx, cy, cx, cy - 18, '#3a3030', 3) + line(cx, cy, cx + 13, cy + 6, '#3a3030', 3)
    # An alphabet strip is words; a row of coloured paper shapes instead.
    for i, c in enumerate(('#e58a7a', '#f2c85a', '#7ec4a8', '#8aa8e0', '#d69ad8')):
        b += poly([(230 + i * 12, 30), (246 + i * 12, 30), (238 + i * 12, 44)], c)
    b += path('M 224 28 Q 250 34 296 30', stroke='#8a7050', sw=1.5)
    # Skirting board and the floor behind the items.
    b += rect(0, 604, W, 18, '#a07a54', '#6b4e30', 1.5)
    b += floorboards(620, H, CLASSROOM_FLOOR, '#8a6038', rnd)
    # Desks at the sides, under the windows, faded into the room so that
    # they read as far behind the items.
    b += f'<g opacity="{FURNITURE}">{desk(36, 628, 190, rnd) + desk(790, 628, 190, rnd)}</g>'
    # A globe on the left desk's neighbour shelf: on the right wall below the window.
    return svg(W, H, b, defs)


# The floor's boards run towards the viewer from a vanishing point high
# above the picture's middle; a board is BOARD pixels wide at the floor line.
VANISH_Y = -900
BOARD = 72


def floorboards(y0, y1, base, seam, rnd, top=0):
    """The floor between rows y0 and y1 (picture rows, y0 below the wall; a
    foreground passes top, its first row's picture row), its boards running
    towards the viewer, continuous across the floor line."""
    out = rect(0, y0 - top, W, y1 - y0, base)
    cx = W / 2

    def at(x_floor, y):
        return cx + (x_floor - cx) * (y - VANISH_Y) / (FLOOR - VANISH_Y)

    k = -math.ceil(cx / BOARD) - 2
    while at(cx + k * BOARD, y0) < W + BOARD:
        xa, xb = cx + k * BOARD, cx + (k + 1) * BOARD
        tone = tint(base, ((k * 7919) % 13 - 6) / 90.0)
        out += poly([(at(xa, y0), y0 - top), (at(xb, y0), y0 - top), (at(xb, y1), y1 - top), (at(xa, y1), y1 - top)],
                    tone, seam, 1.5)
        # A board's end joint somewhere along it.
        yj = y0 + (y1 - y0) * (0.3 + 0.5 * (((k * 37) % 10) / 10.0))
        out += line(at(xa, yj), yj - top, at(xb, yj), yj - top, seam, 1.5)
        k += 1
    return out


def classroom_foreground():
    rnd = random.Random(12)
    b = floorboards(FLOOR, H, CLASSROOM_FLOOR, '#8a6038', rnd, top=H - FG_H)
    # Light from the upper left along the floor line.
    b += line(0, FG_FLOOR + 1, W, FG_FLOOR + 1, tint(CLASSROOM_FLOOR, 0.3), 2)
    return svg(W, FG_H, b)


# ---------------------------------------------------------------- backyard

def fence(y_top, y_bottom, rnd):
    out = rect(0, y_top + 40, W, 14, '#e8e0d0', '#9a8a74', 2) + rect(0, y_bottom - 60, W, 14, '#e8e0d0', '#9a8a74', 2)
    x = -10
    while x < W:
        h = y_bottom - y_top + rnd.uniform(-4, 4)
        top = y_bottom - h
        out += path(f'M {x} {y_bottom} L {x} {top + 16} L {x + 18} {top} L {x + 36} {top + 16} L {x + 36} {y_bottom} Z',
                    tint('#f4eee2', rnd.uniform(-0.05, 0.02)), '#9a8a74', 2)
        out += line(x + 6, top + 20, x + 6, y_bottom - 8, '#ffffff', 3, ' opacity="0.5"')
        x += 46
    return out


def flower(x, y, petal, rnd):
    out = line(x, y, x, y + 30, '#4e8a34', 3)
    out += leaf(x, y + 20, 14, -30, '#5f9a3e', '#355b25')
    for k in range(5):
        a = k * 2 * math.pi / 5
        out += circle(x + math.cos(a) * 7, y + math.sin(a) * 7, 6, petal, '#6a4a3a', 1)
    out += circle(x, y, 5, '#f6d04a', '#6a4a3a', 1)
    return out


def backyard():
    rnd = random.Random(21)
    defs = ''
    b = sky_bands()
    # The sun in the upper left, where the light comes from.
    b += sun(90, 80)
    b += cloud(330, 110, 46) + cloud(700, 70, 38) + cloud(900, 170, 44, opacity=0.8)
    # Far hills and a neighbour's roof.
    b += path('M 0 430 Q 180 340 380 410 Q 560 350 760 400 Q 900 360 1024 390 L 1024 520 L 0 520 Z', '#a8d08a', '#8ab870', 2)
    b += poly([(600, 360), (700, 300), (800, 360)], '#c0705a', '#7a4a3a', 2) + rect(616, 360, 168, 70, '#e8d8c0', '#8a7a64', 2)
    b += rect(640, 376, 30, 30, '#9cc8e8', '#8a7a64', 2) + rect(730, 376, 30, 30, '#9cc8e8', '#8a7a64', 2)
    # Trees behind the fence.
    b += tree(140, 470, 330, rnd) + tree(880, 470, 290, rnd) + tree(470, 460, 200, rnd)
    # The lawn, then the fence on it.
    b += rect(0, 500, W, H - 500, '#82bc5e')
    b += fence(380, 540, rnd)
    # Bushes and flowers at the fence's foot.
    for x in (40, 330, 610, 960):
        b += leaf_cluster(x, 540, 34, rnd, count=6)
    for x, c in ((190, '#e86a8a'), (240, '#f2f2f2'), (420, '#a88ae0'), (560, '#f29a4a'), (760, '#e86a8a'), (820, '#f2f2f2')):
        b += flower(x, 528 + rnd.uniform(-6, 6), c, rnd)
    # Mown stripes and tufts of the lawn.
    for i in range(0, W, 128):
        b += rect(i, 560, 64, H - 560, '#ffffff', extra=' opacity="0.06"')
    for _ in range(40):
        x, y = rnd.uniform(0, W), rnd.uniform(570, 630)
        b += path(f'M {x:.1f} {y:.1f} l -3 -9 M {x:.1f} {y:.1f} l 0 -12 M {x:.1f} {y:.1f} l 4 -9', stroke='#4e8a34', sw=2)
    # A birdhouse on a post at the right.
    b += rect(980, 420, 10, 130, '#8a6440', '#5a4028', 2)
    b += rect(958, 376, 54, 48, '#e0a060', '#7a5030', 2) + poly([(950, 380), (985, 350), (1020, 380)], '#b0503a', '#7a3a2a', 2)
    b += circle(985, 398, 8, '#3a2a1e')
    return svg(W, H, b, defs)


def backyard_foreground():
    rnd = random.Random(22)
    defs = lin('soil', [(0, '#6aa64a'), (0.18, '#5a9640'), (0.35, '#7a5a3a'), (1, '#5a4028')])
    y = FG_FLOOR
    b = rect(0, y, W, FG_H - y, 'url(#soil)')
    # The lawn's edge: short blades along the floor line, tall only at the picture's edges.
    blades = ''
    x = 0.0
    while x < W:
        edge = x < 60 or x > W - 60
        h = rnd.uniform(14, 30) if edge else rnd.uniform(4, 10)
        lean = rnd.uniform(-4, 4)
        blades += path(f'M {x:.1f} {y + 6} Q {x + lean:.1f} {y - h * 0.5:.1f} {x + lean * 1.6:.1f} {y - h:.1f} '
                       f'L {x + 4:.1f} {y + 6} Z', rnd.choice(('#6aa64a', '#5a9640', '#7cb856')), '#3e6a2c', 1)
        x += rnd.uniform(5, 9)
    b += blades
    # Pebbles and roots in the soil.
    for _ in range(26):
        b += ellipse(rnd.uniform(0, W), rnd.uniform(y + 40, FG_H - 8), rnd.uniform(4, 9), rnd.uniform(3, 6),
                     rnd.choice(('#9a8a78', '#b0a08a', '#7a6a58')), '#4a3a28', 1)
    b += path(f'M 120 {y + 50} q 40 20 90 10 t 80 24', stroke='#8a6a48', sw=3)
    b += path(f'M 700 {y + 60} q 50 -10 90 14 t 70 6', stroke='#8a6a48', sw=3)
    b += line(0, y + 6, W, y + 6, '#4e8a34', 2)
    # Flowers in the corners.
    b += flower(24, y - 34, '#e86a8a', rnd) + flower(W - 24, y - 30, '#f2f2f2', rnd)
    return svg(W, FG_H, b, defs)


# ---------------------------------------------------------------- bedroom

def book_row(x, y, width, rnd, ink='#5a4a5a'):
    out = ''
    cx = x
    while cx < x + width - 14:
        w = rnd.uniform(12, 20)
        h = rnd.uniform(38, 54)
        c = rnd.choice(('#d0706a', '#6a94c8', '#e8c05a', '#7ab48a', '#b08ad0', '#e89a6a'))
        if rnd.random() < 0.15:
            out += f'<g transform="rotate(-14 {cx:.1f} {y:.1f})">' + rect(cx, y - h, w, h, c, ink, 1.5, 2) + '</g>'
            cx += w + 10
        else:
            out += rect(cx, y - h, w, h, c, ink, 1.5, 2) + line(cx + 3, y - h + 8, cx + w - 3, y - h + 8, '#ffffff', 2,
                                                             ' opacity="0.5"')
            cx += w + 1
    return out


def bedroom():
    rnd = random.Random(31)
    defs = (lin('sky', [(0, '#9ccdf0'), (1, '#c4e4f8')]) +
            lin('blanket', [(0, '#f0a8a0'), (1, '#d8827a')]) +
            '<pattern id="paper" width="64" height="64" patternUnits="userSpaceOnUse">'
            '<rect width="64" height="64" fill="none"/>'
            '<path d="M 16 12 l 3 7 7 1 -5 5 1 7 -6 -3 -6 3 1 -7 -5 -5 7 -1 z" fill="#ffffff" opacity="0.55"/>'
            '<circle cx="48" cy="44" r="4" fill="#b8c2e0"/>'
            '<rect x="30" y="0" width="4" height="64" fill="#ffffff" opacity="0.25"/></pattern>')
    # Striped wallpaper with stars.
    b = rect(0, 0, W, H, '#d8dff0')
    for x in range(0, W, 128):
        b += rect(x, 0, 64, 612, '#d0d8ec')
    b += rect(0, 0, W, 612, 'url(#paper)')
    # The window with curtains.
    wx, wy, ww, wh = 110, 120, 220, 250
    b += window(wx, wy, ww, wh, '#faf6ee', 'sky', cloud(wx + 70, wy + 80, 36) + cloud(wx + 190, wy + 170, 28), panes=(2, 2))
    for side in (-1, 1):
        x0 = wx - 40 if side < 0 else wx + ww + 40
        x1 = wx + 30 if side < 0 else wx + ww - 30
        b += path(f'M {x0} {wy - 30} L {x1} {wy - 30} Q {x1 - side * 30} {wy + 120} {x1 - side * 10} {wy + wh + 30} '
                  f'L {x0} {wy + wh + 40} Z', '#9ab8e0', '#5a6a90', 2)
        for k in range(1, 4):
            xf = x0 + (x1 - x0) * k / 4
            b += path(f'M {xf} {wy - 28} Q {xf + side * 6} {wy + 140} {xf - side * 4} {wy + wh + 34}', stroke='#7a94c0', sw=2)
    b += rect(wx - 56, wy - 40, ww + 112, 12, '#b08458', '#6b4e30', 2, 6)
    # Wall shelves with books and toys, and the bed, faded into the room so
    # that they read as far behind the items.
    b += f'<g opacity="{FURNITURE}">'
    for sy in (230, 340):
        b += rect(440, sy, 200, 12, '#c69a6a', '#7a5a3a', 2, 2)
        b += path(f'M 460 {sy + 12} l 0 16 l 16 -16 z', '#a87a4e', '#7a5a3a', 1.5)
        b += path(f'M 620 {sy + 12} l 0 16 l -16 -16 z', '#a87a4e', '#7a5a3a', 1.5)
    b += book_row(450, 230, 110, rnd)
    b += circle(600, 210, 18, '#e8604a', '#5a4a5a', 1.5) + path('M 584 206 Q 600 200 616 206', stroke='#ffffff', sw=3)
    b += book_row(530, 340, 100, rnd)
    # A small robot toy on the lower shelf.
    b += rect(458, 300, 40, 36, '#a0b0c0', '#5a4a5a', 1.5, 4) + rect(464, 280, 28, 20, '#b8c6d4', '#5a4a5a', 1.5, 4)
    b += circle(472, 290, 3, '#3a3a4a') + circle(484, 290, 3, '#3a3a4a') + line(478, 280, 478, 270, '#5a4a5a', 2)
    b += circle(478, 268, 3, '#e8604a')
    b += '</g>'
    # A picture frame with a drawn rocket.
    b += rect(700, 110, 120, 150, '#f8f4ea', '#8a6a48', 6, 3)
    b += path('M 760 140 Q 790 170 780 220 L 740 220 Q 730 170 760 140 Z', '#e8e8f0', '#5a4a5a', 2)
    b += circle(760, 180, 9, '#8ac0e8', '#5a4a5a', 1.5) + path('M 746 222 l 14 22 l 14 -22 z', '#f2a44a', '#5a4a5a', 1.5)
    # Skirting, floor boards and a rug.
    b += rect(0, 600, W, 16, '#f4f0e6', '#a8a090', 1.5)
    b += floorboards(614, H, '#b48a5e', '#86603a', rnd)
    # The bed on the right: headboard, mattress, blanket, pillow.
    bx = 690
    b += f'<g opacity="{FURNITURE}">'
    b += rect(bx + 290, 380, 28, 258, '#b08458', '#6b4e30', 2, 6)
    b += rect(bx - 6, 470, 24, 168, '#b08458', '#6b4e30', 2, 6)
    b += rect(bx + 10, 520, 286, 70, '#f6f2ea', '#9a9080', 2, 8)
    b += rect(bx + 200, 486, 90, 40, '#ffffff', '#9a9080', 2, 16)
    b += path(f'M {bx + 10} 520 L {bx + 210} 512 Q {bx + 220} 560 {bx + 214} 600 L {bx + 10} 600 Z', 'url(#blanket)', '#8a4a48', 2)
    for k in range(4):
        b += line(bx + 20 + k * 50, 522, bx + 20 + k * 50, 596, '#ffffff', 3, ' opacity="0.35"')
    b += rect(bx + 10, 590, 286, 20, '#b08458', '#6b4e30', 2, 3)
    b += line(bx + 30, 610, bx + 30, 636, '#6b4e30', 8) + line(bx + 280, 610, bx + 280, 636, '#6b4e30', 8)
    # A teddy on the bed.
    b += circle(bx + 140, 498, 16, '#c89058', '#6a4a30', 2) + circle(bx + 128, 484, 6, '#c89058', '#6a4a30', 1.5)
    b += circle(bx + 152, 484, 6, '#c89058', '#6a4a30', 1.5) + ellipse(bx + 140, 520, 18, 14, '#c89058', '#6a4a30', 2)
    b += circle(bx + 135, 496, 2, '#2a1a10') + circle(bx + 145, 496, 2, '#2a1a10')
    b += '</g>'
    # The near floor (this place has no foreground), with the rug's near half.
    b += line(0, FLOOR + 1, W, FLOOR + 1, tint('#b48a5e', 0.3), 2)
    # A round rug on the floor.
    b += ellipse(400, FLOOR + 14, 290, 34, '#7aa8c8', '#4a6a88', 2)
    b += ellipse(400, FLOOR + 14, 250, 24, 'none', '#e8f0f8', 2, ' stroke-dasharray="12 8"')
    return svg(W, H, b, defs)


# ---------------------------------------------------------------- treehouse

def treehouse():
    rnd = random.Random(41)
    defs = (lin('below', [(0, '#7aae5a'), (1, '#5e8c44')]) +
            lin('beam', [(0, '#9a6a3e'), (1, '#6a4426')]))
    # Outside: sky and leaves, seen through the window, the gaps and the hole.
    b = sky_bands()
    b += cloud(560, 190, 40)
    # The back wall of vertical planks, with a window opening.
    wall = planks_v(0, 0, W, 636, 64, '#b88a5a', '#7a5634', rnd)
    b += ('<mask id="walls"><rect width="1024" height="768" fill="white"/>'
          '<rect x="520" y="130" width="200" height="170" rx="6" fill="black"/></mask>'
          f'<g mask="url(#walls)">{wall}</g>')
    # Leaves and a branch beyond the window.
    b += '<g><clipPath id="win"><rect x="520" y="130" width="200" height="170" rx="6"/></clipPath><g clip-path="url(#win)">'
    b += path('M 500 280 Q 600 240 740 250', stroke='#7a5634', sw=14)
    b += leaf_cluster(560, 260, 40, rnd) + leaf_cluster(690, 150, 46, rnd)
    b += '</g></g>'
    b += rect(514, 124, 212, 182, 'none', '#6a4426', 10, 8)
    b += rect(508, 300, 224, 14, '#a8784a', extra=f' opacity="{SCENERY}"', rx=3)
    # Cross beams and a post.
    b += rect(0, 60, W, 22, '#8a5e36', '#5a3a20', 2) + rect(150, 0, 30, 636, '#9a6a3e', '#5a3a20', 2)
    b += rect(880, 0, 30, 636, '#9a6a3e', '#5a3a20', 2)
    # A branch growing through the wall, faded so that it reads as behind the items.
    branch = path('M 1024 420 Q 940 400 860 430 Q 820 445 780 440', stroke='#6a4a2c', sw=26)
    branch += path('M 1024 420 Q 940 400 860 430 Q 820 445 780 440', stroke='#8a6440', sw=18)
    branch += leaf(780, 440, 30, 200, '#6aa548', '#3e6a2c') + leaf(820, 436, 26, 240, '#5a9440', '#3e6a2c')
    b += f'<g opacity="{FURNITURE}">{branch}</g>'
    # Things of the den: a rope ladder coil, a lantern, a pennant string, a map.
    b += path('M 200 90 Q 330 130 460 96', stroke='#6a5040', sw=2)
    for i, c in enumerate(('#e86a5a', '#f2c85a', '#6ab0e0', '#7ac48a', '#e89ad0')):
        x = 224 + i * 48
        yy = 90 + 40 * (1 - ((x - 330) / 130) ** 2) * 0.6
        b += poly([(x - 12, yy), (x + 12, yy), (x, yy + 26)], c, '#5a4030', 1.5)
    b += rect(250, 200, 150, 110, '#f0e2b8', '#8a6a48', 2, 3)
    b += path('M 270 290 Q 300 240 330 260 T 380 220', stroke='#b05a3a', sw=3, extra=' stroke-dasharray="8 6"')
    b += path('M 370 214 l 14 14 M 384 214 l -14 14', stroke='#c03a2a', sw=4)
    b += path('M 262 220 q 20 -10 40 6 q 10 20 -10 30 q -30 0 -30 -36', '#9ac87a', '#6a8a50', 1.5)
    b += line(800, 82, 800, 150, '#4a3a2a', 2)
    b += rect(784, 150, 32, 40, '#f2d27a', '#5a4020', 2, 4) + rect(778, 146, 44, 8, '#5a4020', rx=2)
    b += circle(800, 172, 8, '#fff6c0', extra=' opacity="0.9"')
    # Below the floor: the outside, the trunk and leaves.
    b += rect(0, FLOOR, W, H - FLOOR, 'url(#below)')
    b += rect(60, FLOOR, 80, H - FLOOR, '#8a6440', '#5a4028', 2) + rect(880, FLOOR, 80, H - FLOOR, '#8a6440', '#5a4028', 2)
    for x in (300, 512, 720):
        b += leaf_cluster(x, 730, 50, rnd, count=7)
    # The floor's planks, with the hole; the foreground draws their front edge.
    b += rect(0, 600, HOLE[0], FLOOR - 600, '#a8784a', '#6a4426', 2)
    b += rect(HOLE[1], 600, W - HOLE[1], FLOOR - 600, '#a8784a', '#6a4426', 2)
    for x in range(0, W, 96):
        if not (HOLE[0] <= x < HOLE[1]):
            b += line(x, 600, x + 20, FLOOR, '#7a5634', 1.5)
    # Through the hole: the dark underside of the floor at the back.
    b += poly([(HOLE[0], 600), (HOLE[1], 600), (HOLE[1] - 20, FLOOR), (HOLE[0] + 20, FLOOR)], '#4a6a34', '#3a2a1a', 2)
    return svg(W, H, b, defs)


def treehouse_foreground_bottom():
    rnd = random.Random(42)
    y = FG_FLOOR
    b = ''
    for x0, x1 in ((0, HOLE[0]), (HOLE[1], W)):
        b += rect(x0, y, x1 - x0, 30, 'url(#beam)', '#4a2e18', 2)
        b += line(x0 + 2, y + 2, x1 - 2, y + 2, '#d8a870', 3)
        for x in range(x0 + 24, x1 - 10, 90):
            b += circle(x, y + 15, 3, '#3a2414')
        # Joists below the planks.
        b += rect(x0, y + 30, x1 - x0, 16, tint('#7a5030', rnd.uniform(-0.05, 0.05)), '#4a2e18', 2)
    # Hinged trapdoor hanging open at the hole's left edge.
    b += path(f'M {HOLE[0] - 14} {y + 30} L {HOLE[0] - 2} {y + 30} L {HOLE[0] - 2} {y + 120} L {HOLE[0] - 14} {y + 118} Z',
              '#8a5e36', '#4a2e18', 2)
    b += rect(HOLE[0] - 18, y + 24, 18, 12, '#9aa0a8', '#4a4a50', 1.5, 2)
    # The branch that carries the floor, left and right of the hole, and leaves.
    b += path(f'M 0 {y + 100} Q 150 {y + 70} 330 {y + 52}', stroke='#5a4028', sw=30)
    b += path(f'M 0 {y + 100} Q 150 {y + 70} 330 {y + 52}', stroke='#8a6440', sw=22)
    b += path(f'M {W} {y + 96} Q 860 {y + 74} 700 {y + 52}', stroke='#5a4028', sw=28)
    b += path(f'M {W} {y + 96} Q 860 {y + 74} 700 {y + 52}', stroke='#8a6440', sw=20)
    b += leaf_cluster(40, FG_H - 10, 40, rnd, count=7) + leaf_cluster(W - 50, FG_H - 6, 44, rnd, count=7)
    defs = lin('beam', [(0, '#b8864e'), (1, '#8a5e36')])
    return svg(W, FG_H, b, defs)


def treehouse_foreground_top():
    rnd = random.Random(43)
    b = rect(0, 0, W, 20, '#8a5e36', '#4a2e18', 2) + line(0, 18, W, 18, '#5a3a20', 2)
    # Leaf clusters in the two top corners, a few leaves along the beam.
    b += leaf_cluster(30, 30, 56, rnd, count=10) + leaf_cluster(110, 10, 44, rnd, count=7)
    b += leaf_cluster(W - 40, 36, 60, rnd, count=10) + leaf_cluster(W - 130, 8, 40, rnd, count=6)
    for x in range(180, W - 180, 70):
        b += leaf(x, 20, rnd.uniform(18, 26), rnd.uniform(60, 120), rnd.choice(('#6aa548', '#5a9440')), '#3e6a2c')
    # A vine hanging down at the left.
    b += path('M 70 40 Q 80 100 64 150 Q 58 172 70 190', stroke='#4e7a3a', sw=4)
    for k, yy in enumerate((80, 120, 160)):
        b += leaf(68 + (k % 2) * 6, yy, 20, 20 if k % 2 else 160, '#6aa548', '#3e6a2c')
    return svg(W, FG_H, b)


# ---------------------------------------------------------------- menu backdrops

def backdrop_blue():
    rnd = random.Random(51)
    defs = ''
    b = sky_bands() + sun(120, 110)
    for cx, cy, s, o in ((230, 150, 54, 0.85), (620, 90, 44, 0.8), (880, 210, 60, 0.85), (420, 300, 36, 0.6)):
        b += cloud(cx, cy, s, opacity=o)
    # Soft rolling hills at the bottom.
    b += path('M 0 600 Q 220 520 460 590 Q 700 520 1024 580 L 1024 768 L 0 768 Z', '#a8d48a', '#8ebc72', 2)
    b += path('M 0 680 Q 300 610 620 680 Q 820 640 1024 670 L 1024 768 L 0 768 Z', '#8cc46a', '#74aa58', 2)
    for x in (90, 300, 760, 950):
        b += tree(x, 620 + rnd.uniform(-10, 10), 110 + rnd.uniform(-10, 20), rnd)
    return svg(W, H, b, defs)


def backdrop_simplified():
    # A calm paper wall with a faint grid, like an exercise book's page.
    defs = ('<pattern id="grid" width="32" height="32" patternUnits="userSpaceOnUse">'
            '<path d="M 32 0 L 0 0 0 32" fill="none" stroke="#d8c8a0" stroke-width="1"/></pattern>')
    b = rect(0, 0, W, H, '#f6eed6') + rect(0, 0, W, H, 'url(#grid)', extra=' opacity="0.6"')
    b += line(70, 0, 70, H, '#e8a8a0', 2)
    # Faint pencil doodles near the edges, away from where texts and books lie:
    # a paper plane with its loop, a ball rolling down a ramp, a star.
    pencil = '#b8a888'
    d = path('M 90 120 Q 150 40 210 90 T 300 70', stroke=pencil, sw=2, extra=' stroke-dasharray="6 6"')
    d += poly([(300, 62), (340, 66), (306, 82)], 'none', pencil, 2) + line(306, 82, 312, 68, pencil, 2)
    d += path('M 900 700 L 1000 640', stroke=pencil, sw=2) + circle(918, 678, 10, 'none', pencil, 2)
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = 22 if k % 2 == 0 else 9
        pts.append((960 + math.cos(a) * rr, 90 + math.sin(a) * rr))
    d += poly(pts, 'none', pencil, 2)
    b += f'<g opacity="0.7">{d}</g>'
    return svg(W, H, b, defs)


# ---------------------------------------------------------------- books

COVER_W, COVER_H = 300, 380
# The title (a picture of its own per language, laid over the cover's plate
# by the books' composites) is centred 120 units above the cover's centre;
# the plate is 256 x 96. The sheets draw the books at 0.8 of these units
# (a cover of 240 x 304 pixels), so that three books stand side by side on
# the chapter selection's smallest screen.
TITLE_W, TITLE_H = 250, 96
# The titles' face: a font file of the content tool's fonts folder.
TITLE_FACE = 'DejaVuSans-Bold.ttf'


def cover(base, dark, scene, defs=''):
    """A cloth-bound cover: the scene in an inset window, the plate for the title at the top."""
    b = rect(3, 3, COVER_W - 6, COVER_H - 6, base, dark, 4, 14)
    b += rect(10, 10, COVER_W - 20, COVER_H - 20, 'none', tint(base, 0.35), 2, 10)
    # The illustration's window.
    b += f'<clipPath id="art"><rect x="24" y="126" width="252" height="230" rx="10"/></clipPath>'
    b += f'<g clip-path="url(#art)">{scene}</g>'
    b += rect(24, 126, 252, 230, 'none', dark, 3, 10)
    # The title plate with the title, outlined so that it reads on any plate colour.
    b += rect(22, 22, 256, 96, '#fbf4e2', dark, 3, 12)
    b += rect(28, 28, 244, 84, 'none', tint(base, 0.2), 2, 9)
    # The light from the upper left along the cover's edge.
    b += path('M 8 40 Q 8 8 40 8 L 200 8', stroke='#ffffff', sw=3, extra=' opacity="0.35"')
    return svg(COVER_W, COVER_H, b, defs)


def title(dark, text_id):
    """The title over the cover's plate, one picture per language, outlined so that it reads on any plate."""
    b = (f'<text box="10 10 {TITLE_W - 20} {TITLE_H - 20}" fit="fill" font-file="{TITLE_FACE}" '
         f'fill="{dark}" stroke="#ffffff" stroke-width="4" stroke-linejoin="round" paint-order="stroke">'
         f'{{{{{text_id}}}}}</text>')
    return svg(TITLE_W, TITLE_H, b)


def spine(base, dark):
    b = rect(2, 2, 36, COVER_H - 4, base, dark, 3, 6)
    b += rect(8, 2, 10, COVER_H - 4, tint(base, 0.18))
    for y in (40, 56, COVER_H - 56, COVER_H - 40):
        b += line(4, y, 36, y, '#f2d27a', 4)
    b += circle(20, COVER_H / 2, 8, '#f2d27a', dark, 2)
    return svg(40, COVER_H, b)


def scene_classroom():
    s = rect(24, 126, 252, 230, '#efe8cf')
    s += rect(54, 150, 150, 92, '#3f6254', '#6b4e30', 6)
    s += path('M 70 224 L 110 200 M 90 200 Q 140 150 180 220', stroke='#e8efe6', sw=3)
    s += circle(80, 216, 6, 'none', '#e8efe6', 2)
    s += rect(218, 150, 44, 70, '#9cd0f0', '#f4f1e8', 5) + line(240, 150, 240, 220, '#f4f1e8', 4)
    s += rect(24, 290, 252, 70, '#c08e5c') + rect(24, 286, 252, 6, '#a07a54')
    s += rect(60, 262, 100, 10, '#c79a66', '#5e4a38', 2, 3) + line(70, 272, 70, 300, '#7d8a96', 5)
    s += line(150, 272, 150, 300, '#7d8a96', 5) + circle(140, 254, 7, '#d84a3a', '#5e4a38', 1.5)
    s += circle(210, 268, 16, '#cfe83a', '#2b2233', 2.5)
    return s


def scene_backyard():
    rnd = random.Random(61)
    s = rect(24, 126, 252, 230, '#a8d8f4') + circle(60, 160, 18, '#ffe884', '#e8b848', 2)
    s += cloud(180, 170, 20)
    s += tree(230, 300, 150, rnd)
    x = 20
    while x < 280:
        s += path(f'M {x} 320 L {x} 266 L {x + 9} 256 L {x + 18} 266 L {x + 18} 320 Z', '#f4eee2', '#9a8a74', 1.5)
        x += 24
    s += rect(24, 300, 252, 60, '#7cb856')
    s += circle(90, 312, 14, '#f4f4f4', '#2b2233', 2.5) + path('M 80 304 l 8 6 8 -4 M 84 320 l 6 -6 6 6', stroke='#2b2233', sw=2)
    return s


def scene_bedroom():
    s = rect(24, 126, 252, 230, '#dfe4f2')
    for x in range(30, 280, 26):
        for y in range(136, 300, 26):
            s += circle(x + (y // 26 % 2) * 13, y, 2.5, '#ffffff')
    s += rect(50, 150, 80, 80, '#9cd0f0', '#faf6ee', 6) + line(90, 150, 90, 230, '#faf6ee', 4)
    s += path('M 40 146 L 60 146 Q 52 200 60 240 L 40 244 Z', '#9ab8e0', '#5a6a90', 1.5)
    s += path('M 140 146 L 120 146 Q 128 200 120 240 L 140 244 Z', '#9ab8e0', '#5a6a90', 1.5)
    s += rect(170, 180, 80, 8, '#c69a6a', '#7a5a3a', 1.5)
    for i, c in enumerate(('#d0706a', '#6a94c8', '#e8c05a', '#7ab48a')):
        s += rect(176 + i * 12, 156, 10, 24, c, '#5a4a5a', 1)
    s += rect(24, 300, 252, 60, '#b48a5c')
    s += rect(150, 250, 120, 40, '#f6f2ea', '#9a9080', 2, 6) + rect(150, 262, 90, 30, '#e8908a', '#8a4a48', 2, 4)
    s += rect(262, 226, 10, 74, '#b08458', '#6b4e30', 1.5) + rect(230, 254, 30, 14, '#ffffff', '#9a9080', 1.5, 6)
    s += rect(150, 290, 122, 10, '#b08458', '#6b4e30', 1.5)
    return s


def scene_treehouse():
    rnd = random.Random(62)
    s = rect(24, 126, 252, 230, '#a8d8f4')
    s += rect(136, 250, 28, 110, '#8a6440', '#5a4028', 2)
    s += leaf_cluster(90, 170, 40, rnd, count=8) + leaf_cluster(220, 160, 44, rnd, count=8)
    s += rect(80, 210, 140, 70, '#b88a5a', '#6a4426', 2)
    for x in range(96, 220, 24):
        s += line(x, 210, x, 280, '#7a5634', 1.5)
    s += poly([(66, 214), (150, 176), (234, 214)], '#9a5a3a', '#5a3a20', 2)
    s += rect(130, 230, 40, 30, '#6ab0e0', '#5a3a20', 2)
    s += rect(70, 278, 160, 10, '#8a5e36', '#4a2e18', 1.5)
    for y in range(292, 350, 14):
        s += line(96, y, 116, y, '#c0a070', 3)
    s += line(96, 288, 96, 350, '#c0a070', 2) + line(116, 288, 116, 350, '#c0a070', 2)
    s += rect(24, 340, 252, 20, '#7cb856')
    return s


def scene_weekly():
    # A calendar page with a big star: new levels every week.
    s = rect(24, 126, 252, 230, '#fff3d6')
    s += rect(64, 146, 172, 190, '#ffffff', '#8a6a48', 2, 8) + rect(64, 146, 172, 36, '#e86a5a', '#8a6a48', 2, 8)
    for i in range(5):
        s += circle(86 + i * 32, 146, 6, '#f4f4f4', '#8a6a48', 2)
    for r in range(4):
        for c in range(5):
            s += rect(74 + c * 32, 192 + r * 34, 24, 26, '#f2eadc', rx=3)
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = 54 if k % 2 == 0 else 24
        pts.append((150 + math.cos(a) * rr, 262 + math.sin(a) * rr))
    s += poly(pts, '#ffd34a', '#b07a10', 3)
    s += circle(134, 248, 8, '#ffffff', extra=' opacity="0.6"')
    return s


def scene_shared():
    # Two houses and a paper plane carrying a level between them.
    s = rect(24, 126, 252, 230, '#bfe0f6') + rect(24, 310, 252, 50, '#8cc466')
    for x, roof in ((40, '#c0705a'), (196, '#6a8ac0')):
        s += rect(x, 262, 64, 50, '#f4ead8', '#8a7a64', 2) + poly([(x - 6, 264), (x + 32, 236), (x + 70, 264)], roof, '#6a4a3a', 2)
        s += rect(x + 22, 284, 20, 28, '#8a6440', '#5a4028', 1.5)
    s += path('M 90 230 Q 150 140 220 220', stroke='#5a6a8a', sw=3, extra=' stroke-dasharray="8 8"')
    s += poly([(130, 176), (186, 160), (150, 196)], '#ffffff', '#4a5a7a', 2) + poly([(150, 196), (186, 160), (156, 182)], '#dde6f2', '#4a5a7a', 2)
    return s


def scene_own():
    # A blueprint with a ramp and a ball, and a pencil: levels of one's own.
    s = rect(24, 126, 252, 230, '#3a6aa8')
    for x in range(24, 280, 20):
        s += line(x, 126, x, 356, '#5a8ac4', 1)
    for y in range(126, 360, 20):
        s += line(24, y, 276, y, '#5a8ac4', 1)
    c = '#eaf2ff'
    s += path('M 50 320 L 180 250', stroke=c, sw=4) + circle(70, 292, 14, 'none', c, 3)
    s += path('M 200 320 L 240 320 L 220 290 Z', stroke=c, sw=3) + line(170, 300, 250, 280, c, 4)
    s += path('M 88 280 Q 150 190 210 240', stroke=c, sw=2, extra=' stroke-dasharray="6 6"')
    s += ('<g transform="rotate(-35 200 190)">' + rect(140, 180, 110, 18, '#f2c85a', '#5a4020', 2) +
          poly([(250, 180), (272, 189), (250, 198)], '#f0d8b0', '#5a4020', 2) + rect(126, 180, 16, 18, '#e88aa0', '#5a4020', 2, 3) + '</g>')
    return s


BOOKS = (
    ('CLASSROOM', '#3f7ab8', '#1e3a5c', 'CHAPTER_CLASSROOM', scene_classroom),
    ('BACKYARD', '#5a9a3a', '#2a4a1a', 'CHAPTER_BACKYARD', scene_backyard),
    ('BEDROOM', '#b85a80', '#5a2238', 'CHAPTER_BEDROOM', scene_bedroom),
    ('TREEHOUSE', '#8a5a34', '#3e2410', 'CHAPTER_TREEHOUSE', scene_treehouse),
    ('LEVELSOFTHEWEEK', '#2a9a9a', '#10484a', 'MENU_FEATURED_LEVELS', scene_weekly),
    ('ZORIZOVIROZEZORIR', '#6a4aa0', '#2e1c50', 'MENU_DOWNLOADED_LEVELS', scene_shared),
    ('MYWIDGETRONS', '#d0862a', '#5a3410', 'MENU_MY_WIDGETRONS', scene_own),
)


def write(rel, text):
    full = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w', encoding='utf-8') as f:
        f.write(text)


def main():
    write('classroom/background.svg', classroom())
    write('backyard/background.svg', backyard())
    write('bedroom/background.svg', bedroom())
    write('treehouse/background.svg', treehouse())
    write('foregrounds/foreground_00.svg', classroom_foreground())
    write('foregrounds/foreground_01.svg', backyard_foreground())
    write('foregrounds/foreground_02.svg', treehouse_foreground_bottom())
    write('foregrounds/foreground_03.svg', treehouse_foreground_top())
    write('backdrops/BACKGROUND_BLUE.svg', backdrop_blue())
    write('backdrops/BACKGROUND_SIMPLIFIED.svg', backdrop_simplified())
    for name, base, dark, text_id, scene in BOOKS:
        write(f'books/BOOK_{name}_COVER.svg', cover(base, dark, scene()))
        write(f'books/BOOK_{name}_TITLE.svg', title(dark, text_id))
        write(f'books/BOOK_{name}_SPINE.svg', spine(base, dark))


if __name__ == '__main__':
    main()
