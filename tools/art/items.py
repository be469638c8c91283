#!/usr/bin/env python3
"""Writes the item pictures content/art/items/NAME.svg.

Every item is drawn to the size of its physics body inside its frame (the
content tool's shape check holds each picture to its body), in one style:
a dark plum outline of 2 pixels, light from the upper left (a highlight
towards it, a shade away from it), flat colours stepped by gradients.

Run it from anywhere; it replaces the files it writes and no others.
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content', 'art', 'items')
INK = '#2b2233'
STROKE = 2

# Sprite pixels per metre are 1 / P; item sizes come from frame widths times U.
P = 0.0033300782
U = 0.0016650391


def svg(w, h, body, defs=''):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def ball_gradient(gid, light, base, dark):
    # Light from the upper left: the bright spot up and to the left of centre.
    return (f'<radialGradient id="{gid}" cx="0.38" cy="0.32" r="0.75">'
            f'<stop offset="0" stop-color="{light}"/><stop offset="0.55" stop-color="{base}"/>'
            f'<stop offset="1" stop-color="{dark}"/></radialGradient>')


def linear(gid, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def shine(cx, cy, r):
    return (f'<ellipse cx="{cx - r * 0.35:.2f}" cy="{cy - r * 0.42:.2f}" rx="{r * 0.28:.2f}" ry="{r * 0.17:.2f}" '
            f'transform="rotate(-35 {cx - r * 0.35:.2f} {cy - r * 0.42:.2f})" fill="#ffffff" opacity="0.7"/>')


def ball(w, h, r, colours, extra=''):
    cx, cy = w / 2, h / 2
    r -= 0.2
    defs = ball_gradient('g', *colours)
    body = (f'<circle cx="{cx}" cy="{cy}" r="{r - STROKE / 2:.2f}" fill="url(#g)" stroke="{INK}" stroke-width="{STROKE}"/>'
            + extra.format(cx=cx, cy=cy, r=r) + shine(cx, cy, r))
    return svg(w, h, body, defs)


def tennis(w, h, r):
    seam = ('<path d="M {x0:.2f} {y0:.2f} C {x1:.2f} {y1:.2f} {x1:.2f} {y2:.2f} {x0:.2f} {y3:.2f}" fill="none" '
            'stroke="#ffffff" stroke-width="1.6"/>')
    cx, cy = w / 2, h / 2
    extra = (seam.format(x0=cx - r * 0.75, y0=cy - r * 0.65, x1=cx - r * 0.15, y1=cy - r * 0.2, y2=cy + r * 0.2, y3=cy + r * 0.65)
             + seam.format(x0=cx + r * 0.75, y0=cy - r * 0.65, x1=cx + r * 0.15, y1=cy - r * 0.2, y2=cy + r * 0.2, y3=cy + r * 0.65))
    return ball(w, h, r, ('#f4ff9a', '#cfe83a', '#8aa020'), extra.replace('{', '{{').replace('}', '}}'))


def bowling(w, h, r):
    cx, cy = w / 2, h / 2
    holes = ''.join(f'<circle cx="{cx + dx * r:.2f}" cy="{cy + dy * r:.2f}" r="{r * 0.11:.2f}" fill="#101018"/>'
                    for dx, dy in ((0.18, -0.38), (0.42, -0.2), (0.3, 0.08)))
    return ball(w, h, r, ('#7d8cff', '#3344b0', '#151c55'), holes.replace('{', '{{').replace('}', '}}'))


def soccer(w, h, r):
    cx, cy = w / 2, h / 2
    def pent(x, y, s, rot):
        pts = ' '.join(f'{x + s * math.cos(math.radians(rot + 72 * k - 90)):.2f},'
                       f'{y + s * math.sin(math.radians(rot + 72 * k - 90)):.2f}' for k in range(5))
        return f'<polygon points="{pts}" fill="#222"/>'
    patches = pent(cx, cy, r * 0.3, 0)
    for k in range(5):
        a = math.radians(72 * k - 90)
        patches += pent(cx + math.cos(a) * r * 0.8, cy + math.sin(a) * r * 0.8, r * 0.22, 36)
        patches += (f'<line x1="{cx + math.cos(a) * r * 0.3:.2f}" y1="{cy + math.sin(a) * r * 0.3:.2f}" '
                    f'x2="{cx + math.cos(a) * r * 0.62:.2f}" y2="{cy + math.sin(a) * r * 0.62:.2f}" stroke="#444" stroke-width="1"/>')
    clip = f'<clipPath id="c"><circle cx="{cx}" cy="{cy}" r="{r - 1.5:.2f}"/></clipPath>'
    defs = ball_gradient('g', '#ffffff', '#f0f0f0', '#a8a8b0') + clip
    body = (f'<circle cx="{cx}" cy="{cy}" r="{r - 1:.2f}" fill="url(#g)"/>'
            f'<g clip-path="url(#c)">{patches}</g>'
            f'<circle cx="{cx}" cy="{cy}" r="{r - 1:.2f}" fill="none" stroke="{INK}" stroke-width="{STROKE}"/>'
            + shine(cx, cy, r))
    return svg(w, h, body, defs)


def billiards(w, h, r):
    cx, cy = w / 2, h / 2
    # The white spot with its 8 drawn as two rings (no text: drawings carry no fonts).
    extra = (f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.45:.2f}" fill="#fffdf0"/>'
             f'<circle cx="{cx:.2f}" cy="{cy - r * 0.13:.2f}" r="{r * 0.11:.2f}" fill="none" stroke="#202020" stroke-width="1.3"/>'
             f'<circle cx="{cx:.2f}" cy="{cy + r * 0.15:.2f}" r="{r * 0.14:.2f}" fill="none" stroke="#202020" stroke-width="1.3"/>')
    return ball(w, h, r, ('#5a5a66', '#1c1c24', '#050508'), extra.replace('{', '{{').replace('}', '}}'))


def pinball(w, h, r):
    return ball(w, h, r, ('#ffffff', '#b8bcc8', '#50566a'))


def bouncy(w, h, r):
    cx, cy = w / 2, h / 2
    band = (f'<path d="M {cx - r:.2f} {cy:.2f} Q {cx:.2f} {cy + r * 0.5:.2f} {cx + r:.2f} {cy:.2f}" fill="none" '
            f'stroke="#ffe14a" stroke-width="{r * 0.25:.2f}"/>')
    return ball(w, h, r, ('#ffb0e0', '#ff4fa8', '#a01a60'), band.replace('{', '{{').replace('}', '}}'))


def crate(w, h, hw, hh, colours):
    light, base, dark = colours
    x0, y0 = w / 2 - hw, h / 2 - hh
    bw, bh = 2 * hw, 2 * hh
    defs = linear('g', light, dark, 1, 1)
    plank = bh / 4
    boards = ''.join(f'<line x1="{x0 + 2:.2f}" y1="{y0 + plank * k:.2f}" x2="{x0 + bw - 2:.2f}" y2="{y0 + plank * k:.2f}" '
                     f'stroke="{dark}" stroke-width="1.2"/>' for k in (1, 2, 3))
    frame_ = bw * 0.14
    body = (f'<rect x="{x0 + 1:.2f}" y="{y0 + 1:.2f}" width="{bw - 2:.2f}" height="{bh - 2:.2f}" rx="2" fill="url(#g)"/>'
            + boards
            + f'<path d="M {x0 + frame_:.2f} {y0 + frame_:.2f} L {x0 + bw - frame_:.2f} {y0 + bh - frame_:.2f}" '
              f'stroke="{base}" stroke-width="{frame_ * 0.8:.2f}" stroke-linecap="round"/>'
            + f'<rect x="{x0 + frame_ / 2 + 1:.2f}" y="{y0 + frame_ / 2 + 1:.2f}" width="{bw - frame_ - 2:.2f}" height="{bh - frame_ - 2:.2f}" '
              f'fill="none" stroke="{base}" stroke-width="{frame_ * 0.8:.2f}"/>'
            + f'<rect x="{x0 + 1:.2f}" y="{y0 + 1:.2f}" width="{bw - 2:.2f}" height="{bh - 2:.2f}" rx="2" fill="none" '
              f'stroke="{INK}" stroke-width="{STROKE}"/>'
            + f'<line x1="{x0 + 3:.2f}" y1="{y0 + 2.5:.2f}" x2="{x0 + bw - 3:.2f}" y2="{y0 + 2.5:.2f}" stroke="#ffffff" '
              f'stroke-opacity="0.45" stroke-width="1.2"/>')
    return svg(w, h, body, defs)


def shelf(w, h, hw, hh):
    x0, y0 = w / 2 - hw, h / 2 - hh
    defs = linear('g', '#d7a26a', '#8a5a2e')
    grain = ''.join(f'<path d="M {x0 + hw * f:.2f} {h / 2:.2f} q {hw * 0.12:.2f} -1 {hw * 0.25:.2f} 0" fill="none" '
                    f'stroke="#7a4c24" stroke-width="0.8"/>' for f in (0.2, 0.8, 1.3, 1.6))
    body = (f'<rect x="{x0 + 0.5:.2f}" y="{y0 + 0.5:.2f}" width="{2 * hw - 1:.2f}" height="{2 * hh - 1:.2f}" rx="1.5" '
            f'fill="url(#g)" stroke="{INK}" stroke-width="{STROKE * 0.75}"/>' + grain)
    return svg(w, h, body, defs)


def bucket(w, h, s):
    # Body: the floor 2s/2 wide at -0.9s/1.3, walls out to 0.75s at 0.85s/1.3, the rim above.
    # The wire bail rises from the rim's ends to its wooden grip, which lies
    # on the bucket's tie point 0.26 m above its centre: a rope ties there.
    ox, oy = w / 2, h / 2
    hb, t = 0.9 * s / 1.3, 0.85 * s / 1.3
    tie = 0.26 / P
    def at(x, y):
        return f'{ox + x:.2f},{oy - y:.2f}'
    rim_top = t + 3.2
    body_pts = f'{at(-0.5 * s, -hb)} {at(0.5 * s, -hb)} {at(0.75 * s, t)} {at(-0.75 * s, t)}'
    defs = (linear('g', '#7fc4ff', '#2f6fb8', 1, 0) + linear('r', '#c8e6ff', '#4f8fd0')
            + linear('w', '#e8b878', '#9a6430'))
    ribs = ''.join(f'<line x1="{ox - 0.5 * s - (0.25 * s) * f:.2f}" y1="{oy + hb - (hb + t) * f:.2f}" '
                   f'x2="{ox + 0.5 * s + (0.25 * s) * f:.2f}" y2="{oy + hb - (hb + t) * f:.2f}" stroke="#1f4f88" stroke-width="1"/>'
                   for f in (0.3, 0.62))
    # A quadratic through the rim's ends whose top is the tie point.
    control = 2 * tie - (t + 1)
    grip_w, grip_h = 12, 5
    body = (f'<path d="M {at(-0.72 * s, t + 1)} Q {ox:.2f},{oy - control:.2f} {at(0.72 * s, t + 1)}" fill="none" '
            f'stroke="#6a6a78" stroke-width="1.2"/>'
            f'<polygon points="{body_pts}" fill="url(#g)" stroke="{INK}" stroke-width="{STROKE}" stroke-linejoin="round"/>'
            + ribs
            + f'<rect x="{ox - 0.75 * s - 1:.2f}" y="{oy - rim_top:.2f}" width="{1.5 * s + 2:.2f}" height="4.5" rx="2" '
              f'fill="url(#r)" stroke="{INK}" stroke-width="{STROKE * 0.75}"/>'
            + f'<path d="M {at(-0.55 * s, t - 4)} L {at(-0.4 * s, -hb + 4)}" stroke="#ffffff" stroke-opacity="0.5" '
              f'stroke-width="2.5" stroke-linecap="round"/>'
            + f'<rect x="{ox - grip_w / 2:.2f}" y="{oy - tie - grip_h / 2:.2f}" width="{grip_w}" height="{grip_h}" rx="3" '
              f'fill="url(#w)" stroke="{INK}" stroke-width="1.2"/>')
    return svg(w, h, body, defs)


def balloon(w, h, r, offset):
    # Body: a circle of radius r about the item's origin and a neck down to
    # 0.25 m, where its knot is: the tie point.
    ox, oy = w / 2, h / 2 + offset  # the item's origin in the frame
    tip = 0.25 / P
    neck = 0.1 / P
    defs = ball_gradient('g', '#ff9a8a', '#e2302a', '#8a1010')
    # The knot on the tie point, where a rope ties.
    knot_y = min(oy + tip - 1, h - 5)
    # The neck: the body's knot triangle (corners 0.1 m out and down), from
    # where it leaves the round part down to the knot.
    kx = knot_half = 0.1 / P
    px_ = (tip - knot_y + oy) / tip  # how much of the triangle's height is above the knot
    body = (f'<path d="M {ox - r * 0.92:.2f} {oy + r * 0.4:.2f} L {ox - kx:.2f} {oy + neck:.2f} '
            f'L {ox - 8:.2f} {knot_y - 1:.2f} L {ox + 8:.2f} {knot_y - 1:.2f} L {ox + kx:.2f} {oy + neck:.2f} '
            f'L {ox + r * 0.92:.2f} {oy + r * 0.4:.2f} Z" fill="#c42620" stroke="{INK}" stroke-width="{STROKE}" '
            f'stroke-linejoin="round"/>'
            f'<circle cx="{ox:.2f}" cy="{oy:.2f}" r="{r - 1:.2f}" fill="url(#g)" stroke="{INK}" stroke-width="{STROKE}"/>'
            f'<path d="M {ox - neck + 2:.2f} {oy + neck:.2f} L {ox + neck - 2:.2f} {oy + neck:.2f}" stroke="url(#g)" stroke-width="3"/>'
            f'<path d="M {ox - 5:.2f} {knot_y + 3:.2f} L {ox:.2f} {knot_y - 3:.2f} L {ox + 5:.2f} {knot_y + 3:.2f} Z" '
            f'fill="#a01c18" stroke="{INK}" stroke-width="1.5" stroke-linejoin="round"/>'
            f'<path d="M {ox:.2f} {knot_y + 3:.2f} q 3 1.5 0 2" fill="none" stroke="#f0e6d0" stroke-width="1.2"/>'
            + shine(ox, oy, r)
            + f'<ellipse cx="{ox + r * 0.45:.2f}" cy="{oy + r * 0.35:.2f}" rx="{r * 0.12:.2f}" ry="{r * 0.06:.2f}" '
              f'fill="#ffffff" opacity="0.35"/>')
    return svg(w, h, body, defs)


def ring(side, width, ticks=0):
    # A ring of light around an item, clear inside so the item shows as it
    # is; white (the game tints it). Ticks mark a turning ring.
    c = side / 2
    r = c - width / 2 - 1
    body = (f'<circle cx="{c}" cy="{c}" r="{r:.2f}" fill="none" stroke="#ffffff" stroke-opacity="0.35" '
            f'stroke-width="{width + 2:.2f}"/>'
            f'<circle cx="{c}" cy="{c}" r="{r:.2f}" fill="none" stroke="#ffffff" stroke-width="{width * 0.55:.2f}"/>')
    for k in range(ticks):
        a = 2 * math.pi * k / ticks
        x1, y1 = c + math.cos(a) * (r - width), c + math.sin(a) * (r - width)
        x2, y2 = c + math.cos(a) * (r + width * 0.45), c + math.sin(a) * (r + width * 0.45)
        body += f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" stroke="#ffffff" stroke-width="2"/>'
    return svg(side, side, body)


def marker_ring(step, steps=5):
    # The goal's ring around an item: a blue ring that swells and fades
    # over its frames, clear inside so the item shows as it is.
    side = 80
    c = side / 2
    t = step / (steps - 1)
    r = 30 + 6 * t
    glow = 0.55 * (1 - t) + 0.15
    body = (f'<circle cx="{c}" cy="{c}" r="{r:.2f}" fill="none" stroke="#9fe0ff" stroke-opacity="{glow:.2f}" stroke-width="7"/>'
            f'<circle cx="{c}" cy="{c}" r="{r:.2f}" fill="none" stroke="#2aa8f0" stroke-width="3"/>'
            f'<circle cx="{c}" cy="{c}" r="{r - 2.2:.2f}" fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="1"/>')
    return svg(side, side, body)


def pts(points, w, h, fx=0.0, fy=0.0):
    """Body points (sprite pixels from the item's origin, y down) in a frame of w x h whose centre lies at (fx, fy)."""
    return [(x - fx + w / 2, y - fy + h / 2) for x, y in points]


def inset(points, d):
    """The polygon moved in by about d pixels (each corner towards the centre), so its outline's stroke stays inside the body."""
    cx = sum(x for x, _ in points) / len(points)
    cy = sum(y for _, y in points) / len(points)
    out = []
    for x, y in points:
        length = math.hypot(x - cx, y - cy) or 1.0
        out.append((x - (x - cx) / length * d, y - (y - cy) / length * d))
    return out


def path(points, close=True):
    d = 'M ' + ' L '.join(f'{x:.2f} {y:.2f}' for x, y in points)
    return d + (' Z' if close else '')


def outline(points, fill, width=STROKE, extra=''):
    return (f'<path d="{path(points)}" fill="{fill}" stroke="{INK}" stroke-width="{width}" '
            f'stroke-linejoin="round" {extra}/>')


def hook(w, h):
    # A brass screw eye: the round body (r 9) with its hole and a curl below.
    cx, cy, r = w / 2, h / 2, 9.0
    defs = ball_gradient('g', '#ffe9a0', '#d8a53a', '#8a5a14')
    body = (f'<path d="M {cx + 1.5:.2f} {cy + r - 1:.2f} q 0 4.5 -3 4.5 q -2.2 0 -2.2 -2" fill="none" stroke="{INK}" '
            f'stroke-width="3.2" stroke-linecap="round"/>'
            f'<path d="M {cx + 1.5:.2f} {cy + r - 1:.2f} q 0 4.5 -3 4.5 q -2.2 0 -2.2 -2" fill="none" stroke="#d8a53a" '
            f'stroke-width="1.6" stroke-linecap="round"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r - 0.8:.2f}" fill="url(#g)" stroke="{INK}" stroke-width="1.6"/>'
            f'<circle cx="{cx}" cy="{cy}" r="3.4" fill="#5a3a10" stroke="{INK}" stroke-width="1"/>'
            f'<circle cx="{cx - 3:.2f}" cy="{cy - 3.5:.2f}" r="1.6" fill="#ffffff" opacity="0.75"/>')
    return svg(w, h, body, defs)


def fish_bowl(w, h):
    # The glass bowl fills the body's box: a rim at the top, rounded sides and a flat base.
    x0, y0, x1, y1 = w / 2 - 36.1, h / 2 - 31.8, w / 2 + 36.1, h / 2 + 31.8
    defs = (linear('glass', '#e8f8ff', '#9fd0ea', 1, 0)
            + '<linearGradient id="shine" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#ffffff" stop-opacity="0.8"/>'
              '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
    d = (f'M {x0 + 6:.2f} {y0 + 4:.2f} L {x1 - 6:.2f} {y0 + 4:.2f} C {x1 + 1:.2f} {y0 + 18:.2f} {x1 + 1:.2f} {y1 - 12:.2f} '
         f'{x1 - 9:.2f} {y1 - 1:.2f} L {x0 + 9:.2f} {y1 - 1:.2f} C {x0 - 1:.2f} {y1 - 12:.2f} {x0 - 1:.2f} {y0 + 18:.2f} '
         f'{x0 + 6:.2f} {y0 + 4:.2f} Z')
    body = (f'<path d="{d}" fill="url(#glass)" fill-opacity="0.85" stroke="{INK}" stroke-width="{STROKE}"/>'
            f'<rect x="{x0 + 3:.2f}" y="{y0 + 0.5:.2f}" width="{x1 - x0 - 6:.2f}" height="6" rx="3" fill="#d8f2ff" '
            f'stroke="{INK}" stroke-width="1.5"/>'
            f'<path d="M {x0 + 8:.2f} {y0 + 14:.2f} C {x0 + 4:.2f} {y0 + 26:.2f} {x0 + 5:.2f} {y1 - 18:.2f} {x0 + 11:.2f} {y1 - 8:.2f}" '
            f'fill="none" stroke="url(#shine)" stroke-width="4" stroke-linecap="round"/>'
            f'<rect x="{x0 + 14:.2f}" y="{y1 - 4:.2f}" width="{x1 - x0 - 28:.2f}" height="3" fill="#c8b890"/>')
    return svg(w, h, body, defs)


def fish_bowl_water(w, h):
    body = (f'<path d="M 3 8 Q {w / 4:.2f} 4 {w / 2:.2f} 8 T {w - 3} 8 L {w - 6} {h - 6} Q {w / 2:.2f} {h + 1:.2f} 6 {h - 6} Z" '
            f'fill="#3aa0e0" fill-opacity="0.45"/>'
            f'<path d="M 3 8 Q {w / 4:.2f} 4 {w / 2:.2f} 8 T {w - 3} 8" fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="1.5"/>'
            + ''.join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="none" stroke="#ffffff" stroke-opacity="0.7"/>'
                      for x, y, r in ((16, 30, 2), (20, 22, 1.4), (54, 40, 1.6))))
    return svg(w, h, body)


def fish(w, h):
    body = (f'<path d="M 2 {h / 2} L 6 3 L 6 {h - 3} Z" fill="#ff8a20" stroke="{INK}" stroke-width="1"/>'
            f'<ellipse cx="{w / 2 + 2}" cy="{h / 2}" rx="{w / 2 - 4}" ry="{h / 2 - 2}" fill="#ffa030" stroke="{INK}" stroke-width="1"/>'
            f'<circle cx="{w - 6}" cy="{h / 2 - 1.5}" r="1.3" fill="{INK}"/>')
    return svg(w, h, body)


def rounded(points, r):
    """A closed path through the polygon with its corners rounded by about r."""
    n = len(points)
    d = ''
    for i in range(n):
        (px_, py_), (x, y), (nx, ny) = points[i - 1], points[i], points[(i + 1) % n]
        a = math.hypot(px_ - x, py_ - y) or 1.0
        b = math.hypot(nx - x, ny - y) or 1.0
        ra, rb = min(r, a / 2), min(r, b / 2)
        sx, sy = x + (px_ - x) / a * ra, y + (py_ - y) / a * ra
        ex, ey = x + (nx - x) / b * rb, y + (ny - y) / b * rb
        d += f'{"M" if i == 0 else "L"} {sx:.2f} {sy:.2f} Q {x:.2f} {y:.2f} {ex:.2f} {ey:.2f} '
    return d + 'Z'


def piggy(w, h):
    # The piggy bank faces right: its body fills the body's outline, with the
    # ear and the coin slot on its back, the snout, the legs and the tail.
    hull = inset(pts([(-38.4, -15.6), (-15.6, -30.6), (27.6, -30.6), (27.6, -23.4), (26.4, 27.6), (-38.4, 27.6)], w, h), 1.0)
    defs = ball_gradient('g', '#ffd8e4', '#f59ab8', '#c0607e')
    (ax, ay), (bx, by), (cx_, cy_), (dx, dy), (ex, ey), (fx_, fy_) = hull
    body = (f'<path d="{rounded(hull, 5)}" fill="url(#g)" stroke="{INK}" stroke-width="{STROKE}" stroke-linejoin="round"/>'
            + ''.join(f'<rect x="{x:.2f}" y="{ey - 9:.2f}" width="11" height="8" rx="2" fill="#e07f9f" stroke="{INK}" stroke-width="1.2"/>'
                      for x in (fx_ + 5, fx_ + 21, ex - 28, ex - 14))
            + f'<path d="M {cx_ - 16:.2f} {cy_ + 12:.2f} L {cx_ - 10:.2f} {cy_ + 1:.2f} L {cx_ - 5:.2f} {cy_ + 11:.2f} Z" fill="#e87fa2" stroke="{INK}" stroke-width="1.5" stroke-linejoin="round"/>'
            + f'<rect x="{bx + 2:.2f}" y="{by + 4:.2f}" width="15" height="3.2" rx="1.6" fill="{INK}"/>'
            + f'<ellipse cx="{dx - 7:.2f}" cy="{dy + 20:.2f}" rx="5.5" ry="7.5" fill="#f7a8c2" stroke="{INK}" stroke-width="1.5"/>'
            + f'<circle cx="{dx - 8:.2f}" cy="{dy + 17.5:.2f}" r="1.2" fill="{INK}"/><circle cx="{dx - 8:.2f}" cy="{dy + 22.5:.2f}" r="1.2" fill="{INK}"/>'
            + f'<circle cx="{dx - 15:.2f}" cy="{dy + 10:.2f}" r="2.4" fill="{INK}"/><circle cx="{dx - 15.8:.2f}" cy="{dy + 9.2:.2f}" r="0.8" fill="#ffffff"/>'
            + f'<path d="M {ax + 7:.2f} {ay + 8:.2f} q -3 -3 0 -5 q 3 -1 1 3" fill="none" stroke="{INK}" stroke-width="1.4"/>'
            + f'<ellipse cx="{bx + 2:.2f}" cy="{by + 16:.2f}" rx="10" ry="4" fill="#ffffff" opacity="0.45" transform="rotate(-20 {bx + 2:.2f} {by + 16:.2f})"/>')
    return svg(w, h, body, defs)


def piggy_piece(w, h, k):
    # A shard of the broken piggy bank.
    shapes = [[(3, 8), (22, 2), (37, 12), (30, 33), (8, 28)], [(2, 14), (18, 3), (38, 6), (34, 30), (12, 34)],
              [(4, 4), (30, 3), (37, 22), (20, 34), (3, 24)], [(6, 10), (24, 2), (36, 18), (28, 33), (4, 30)]]
    defs = ball_gradient('g', '#ffd8e4', '#f59ab8', '#c0607e')
    body = outline(shapes[k], 'url(#g)', 1.6) + f'<path d="{path(shapes[k][:3], False)}" fill="none" stroke="#ffffff" stroke-opacity="0.5" stroke-width="1.5" transform="translate(1.5 2)"/>'
    return svg(w, h, body, defs)


def coin(w, h, k):
    # A coin of the piggy's burst, turning over its frames.
    sx = [1.0, 0.7, 0.3, 0.7][k]
    cx, cy = w / 2, h / 2
    defs = ball_gradient('g', '#fff4b0', '#f0c030', '#a07010')
    body = (f'<ellipse cx="{cx}" cy="{cy}" rx="{(w / 2 - 1) * sx:.2f}" ry="{h / 2 - 1}" fill="url(#g)" stroke="#6a4a08" stroke-width="1.2"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{(w / 2 - 4) * sx:.2f}" ry="{h / 2 - 4}" fill="none" stroke="#a07010" stroke-width="0.8"/>')
    return svg(w, h, body, defs)


def pipe(w, h, back=False):
    x0, x1, y0, y1 = w / 2 - 69.8, w / 2 + 69.8, h / 2 - 18, h / 2 + 18
    if back:
        defs = linear('g', '#2c3a40', '#506068')
        body = f'<rect x="{x0:.2f}" y="{y0:.2f}" width="{x1 - x0:.2f}" height="{y1 - y0:.2f}" fill="url(#g)"/>'
        return svg(w, h, body, defs)
    defs = ('<linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7fd090"/>'
            '<stop offset="0.3" stop-color="#c8f0d0"/><stop offset="0.6" stop-color="#48a060"/><stop offset="1" stop-color="#24603a"/></linearGradient>')
    body = (f'<rect x="{x0 + 1:.2f}" y="{y0 + 1:.2f}" width="{x1 - x0 - 2:.2f}" height="{y1 - y0 - 2:.2f}" fill="url(#g)" stroke="{INK}" stroke-width="{STROKE}"/>'
            + ''.join(f'<rect x="{x:.2f}" y="{y0 + 0.5:.2f}" width="9" height="{y1 - y0 - 1:.2f}" rx="1.5" fill="url(#g)" stroke="{INK}" stroke-width="1.5"/>'
                      for x in (x0 + 1, x1 - 10))
            + f'<line x1="{x0 + 14:.2f}" y1="{y0 + 8:.2f}" x2="{x1 - 14:.2f}" y2="{y0 + 8:.2f}" stroke="#ffffff" stroke-opacity="0.6" stroke-width="2" stroke-linecap="round"/>')
    return svg(w, h, body, defs)


def pipe_rim(w, h):
    defs = linear('g', '#7fd090', '#24603a', 1, 0)
    body = f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 2}" ry="{h / 2 - 2}" fill="url(#g)" stroke="{INK}" stroke-width="1.5"/>'
    return svg(w, h, body, defs)


def pipe90(w, h, back=False):
    hull = pts([(-33.5, -2.0), (-0.7, -33.5), (32.9, -33.5), (24.5, 0), (0.7, 24.5), (-0.3, 25.2), (-33.5, 31.5)], w, h)
    ox, oy = w / 2 - 33.5, h / 2 - 33.5  # the bend's centre (the frame's top left)
    if back:
        defs = linear('g', '#2c3a40', '#506068')
        return svg(w, h, f'<path d="{path(hull)}" fill="url(#g)"/>', defs)
    defs = (f'<radialGradient id="g" cx="{ox}" cy="{oy}" r="67" gradientUnits="userSpaceOnUse">'
            '<stop offset="0.45" stop-color="#24603a"/><stop offset="0.62" stop-color="#7fd090"/><stop offset="0.75" stop-color="#c8f0d0"/>'
            '<stop offset="1" stop-color="#2f7a48"/></radialGradient>')
    body = (outline(hull, 'url(#g)')
            + f'<path d="M {ox + 50:.2f} {oy:.2f} A 50 50 0 0 1 {ox:.2f} {oy + 50:.2f}" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="2.5"/>'
            + f'<rect x="{ox + 33:.2f}" y="{oy + 1:.2f}" width="{33.6:.2f}" height="8" rx="1.5" fill="#5ab870" stroke="{INK}" stroke-width="1.5"/>'
            + f'<rect x="{ox + 1:.2f}" y="{oy + 33:.2f}" width="8" height="{33.6:.2f}" rx="1.5" fill="#5ab870" stroke="{INK}" stroke-width="1.5"/>')
    return svg(w, h, body, defs)


def pulley(w, h):
    cx, cy, r = w / 2, h / 2, 15.0
    defs = ball_gradient('g', '#e0c090', '#a07a48', '#5a4020')
    body = (f'<circle cx="{cx}" cy="{cy}" r="{r - 0.8:.2f}" fill="url(#g)" stroke="{INK}" stroke-width="1.6"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r - 4:.2f}" fill="none" stroke="#5a4020" stroke-width="2"/>'
            + ''.join(f'<line x1="{cx}" y1="{cy}" x2="{cx + math.cos(a) * (r - 5):.2f}" y2="{cy + math.sin(a) * (r - 5):.2f}" stroke="#5a4020" stroke-width="1.6"/>'
                      for a in (0.3, 0.3 + 2.094, 0.3 + 4.189))
            + f'<circle cx="{cx}" cy="{cy}" r="3" fill="#c0c4cc" stroke="{INK}" stroke-width="1"/>')
    return svg(w, h, body, defs)


def pulley_back(w, h):
    # The fork holding the wheel, seen behind it.
    c = w / 2
    body = (f'<path d="M {c - 12} 4 L {c - 12} {h - 8} Q {c} {h - 1} {c + 12} {h - 8} L {c + 12} 4" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="M {c - 12} 4 L {c - 12} {h - 8} Q {c} {h - 1} {c + 12} {h - 8} L {c + 12} 4" fill="none" stroke="#9aa0aa" stroke-width="3" stroke-linecap="round"/>')
    return svg(w, h, body)


def small_ring(w, h, fill='#c0c4cc'):
    c = w / 2
    return svg(w, h, f'<circle cx="{c}" cy="{h / 2}" r="{c - 1.8:.2f}" fill="none" stroke="{INK}" stroke-width="3.2"/>'
                     f'<circle cx="{c}" cy="{h / 2}" r="{c - 1.8:.2f}" fill="none" stroke="{fill}" stroke-width="1.6"/>')


def pulley_arm(w, h):
    defs = linear('g', '#c0c4cc', '#70747c', 1, 0)
    return svg(w, h, f'<rect x="3" y="1" width="{w - 6}" height="{h - 2}" rx="3" fill="url(#g)" stroke="{INK}" stroke-width="1.5"/>'
                     f'<circle cx="{w / 2}" cy="6" r="2" fill="{INK}"/><circle cx="{w / 2}" cy="{h - 6}" r="2" fill="{INK}"/>', defs)


def seesaw_plank(w, h):
    # Half the plank: its outer end at the left, the middle at the right edge.
    x0, y0, y1 = w - 117.6 + 0.8, h / 2 - 5.2, h / 2 + 5.2
    defs = linear('g', '#f0b070', '#a0602a')
    body = (f'<rect x="{x0:.2f}" y="{y0:.2f}" width="{w - x0 + 3:.2f}" height="{y1 - y0:.2f}" rx="2" fill="url(#g)" stroke="{INK}" stroke-width="1.6"/>'
            f'<line x1="{x0 + 3:.2f}" y1="{y0 + 2.5:.2f}" x2="{w:.2f}" y2="{y0 + 2.5:.2f}" stroke="#ffffff" stroke-opacity="0.5" stroke-width="1.2"/>'
            + ''.join(f'<line x1="{x:.2f}" y1="{y0 + 1:.2f}" x2="{x:.2f}" y2="{y1 - 1:.2f}" stroke="#8a5020" stroke-width="1"/>' for x in (x0 + 30, x0 + 70))
            + f'<rect x="{x0:.2f}" y="{y0:.2f}" width="8" height="{y1 - y0:.2f}" rx="2" fill="#e04848" stroke="{INK}" stroke-width="1.2"/>')
    return svg(w, h, body, defs)


def seesaw_base(w, h):
    hull = pts([(24, 0), (9.6, -13.2), (-9.6, -13.2), (-24, 0), (0, 24)], w, h)
    defs = linear('g', '#ff8a6a', '#b83a28')
    body = (outline(hull, 'url(#g)')
            + f'<circle cx="{w / 2}" cy="{h / 2 - 4}" r="4" fill="#f0d0a0" stroke="{INK}" stroke-width="1.2"/>')
    return svg(w, h, body, defs)


def star_token(w, h):
    # The goal star: a round golden token (its body a circle) with a star on it.
    cx, cy, r = w / 2, h / 2, 16.5
    defs = ball_gradient('g', '#fff6b0', '#ffc828', '#c07808')
    star = ' '.join(f'{cx + math.cos(math.radians(-90 + 36 * k)) * (11 if k % 2 == 0 else 4.6):.2f},'
                    f'{cy + math.sin(math.radians(-90 + 36 * k)) * (11 if k % 2 == 0 else 4.6) + 0.5:.2f}' for k in range(10))
    body = (f'<circle cx="{cx}" cy="{cy}" r="{r - 0.7:.2f}" fill="url(#g)" stroke="#7a4a04" stroke-width="1.6"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r - 3.2:.2f}" fill="none" stroke="#fff2a0" stroke-width="1"/>'
            f'<polygon points="{star}" fill="#fff9d0" stroke="#b06a04" stroke-width="1.2" stroke-linejoin="round"/>')
    return svg(w, h, body, defs)


def twinkle(w, h, k, n=12):
    # A sparkle that grows and fades over the frames.
    t = k / (n - 1)
    r = 7 + 9 * math.sin(math.pi * t)
    c = w / 2
    a = math.radians(15 * k)
    p = []
    for j in range(8):
        rr = r if j % 2 == 0 else r * 0.22
        p.append((c + math.cos(a + j * math.pi / 4) * rr, c + math.sin(a + j * math.pi / 4) * rr))
    return svg(w, h, f'<polygon points="{" ".join(f"{x:.2f},{y:.2f}" for x, y in p)}" fill="#fffbe0" fill-opacity="{0.9 - 0.5 * t:.2f}"/>')


def magnet(w, h):
    # A horseshoe magnet opening to the right: red bow, silver poles (the body leaves no gap between them).
    cx, cy = w / 2 - 4.5, h / 2
    top, bot, tip = h / 2 - 26.7, h / 2 + 26.1, w / 2 + 30
    pole = w / 2 + 18
    defs = linear('g', '#ff7a6a', '#b01818') + linear('s', '#ffffff', '#9098a8')
    bow = (f'M {pole:.2f} {top:.2f} L {cx:.2f} {top + 1:.2f} A 25.5 25.5 0 0 0 {cx:.2f} {bot - 1:.2f} L {pole:.2f} {bot:.2f} '
           f'L {pole:.2f} {cy + 1:.2f} L {cx + 2:.2f} {cy + 1:.2f} L {cx + 2:.2f} {cy - 1:.2f} L {pole:.2f} {cy - 1:.2f} Z')
    body = (f'<path d="{bow}" fill="url(#g)" stroke="{INK}" stroke-width="{STROKE}" stroke-linejoin="round"/>'
            f'<rect x="{pole:.2f}" y="{top:.2f}" width="{tip - pole - 1:.2f}" height="{cy - 1 - top:.2f}" fill="url(#s)" stroke="{INK}" stroke-width="1.6"/>'
            f'<rect x="{pole:.2f}" y="{cy + 1:.2f}" width="{tip - pole - 1:.2f}" height="{bot - cy - 1:.2f}" fill="url(#s)" stroke="{INK}" stroke-width="1.6"/>'
            f'<path d="M {cx + 4:.2f} {top + 5:.2f} A 20 20 0 0 0 {cx - 16:.2f} {cy - 6:.2f}" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="2.5" stroke-linecap="round"/>')
    return svg(w, h, body, defs)


def magnet_field(w, h, k, n=6):
    # Waves of the field moving out from the poles.
    t = k / n
    body = ''
    for j in range(3):
        f = (j + t) / 3
        body += (f'<path d="M {w / 2 - 10 - 20 * f:.2f} {h - 2} Q {w / 2:.2f} {h - 8 - 16 * f:.2f} {w / 2 + 10 + 20 * f:.2f} {h - 2}" '
                 f'fill="none" stroke="#7ab8ff" stroke-opacity="{0.8 * (1 - f):.2f}" stroke-width="2"/>')
    return svg(w, h, body)


def plane(w, h):
    # A paper plane flying right; its outline is the body's.
    hull = inset(pts([(36, 4.9), (36, 0), (-36, -14.6), (-25.9, 16.2)], w, h), 1.2)
    (ax, ay), (bx, by), (cx_, cy_), (dx, dy) = hull
    body = (outline(hull, '#ffffff')
            + f'<path d="M {bx:.2f} {by:.2f} L {cx_ + 14:.2f} {cy_ + 14:.2f} L {dx:.2f} {dy:.2f} Z" fill="#d8e2ee"/>'
            + f'<path d="M {bx:.2f} {by:.2f} L {cx_ + 14:.2f} {cy_ + 14:.2f}" stroke="{INK}" stroke-width="1"/>'
            + f'<path d="M {ax:.2f} {ay:.2f} L {dx + 6:.2f} {dy - 4:.2f}" stroke="#9aa8b8" stroke-width="1"/>'
            + outline(hull, 'none'))
    return svg(w, h, body)


def lamp(w, h):
    # A hanging lamp: its cord from the frame's top, the shade (the body's
    # outline) and its light below, faint enough to count as no picture.
    hull = inset(pts([(-36.1, 19.4), (-36, 12), (0, -27), (36, 12), (36.1, 19.4), (33.1, 24.6), (-33.1, 24.6)], w, h), 1.2)
    cx = w / 2
    apex_y = hull[2][1]
    rim = hull[5][1]
    defs = (linear('g', '#ffd27a', '#d0782a', 1, 0)
            + f'<linearGradient id="l" x1="0" y1="{rim}" x2="0" y2="{h}" gradientUnits="userSpaceOnUse">'
              '<stop offset="0" stop-color="#fff6b0" stop-opacity="0.45"/><stop offset="1" stop-color="#fff6b0" stop-opacity="0"/></linearGradient>')
    body = (f'<path d="M {cx - 30:.2f} {rim - 2:.2f} L {cx + 30:.2f} {rim - 2:.2f} L {w:.2f} {h:.2f} L 0 {h:.2f} Z" fill="url(#l)"/>'
            f'<line x1="{cx}" y1="0" x2="{cx}" y2="{apex_y + 2:.2f}" stroke="{INK}" stroke-width="2"/>'
            + outline(hull, 'url(#g)')
            + f'<ellipse cx="{cx}" cy="{rim - 3:.2f}" rx="12" ry="5" fill="#fff6c0" stroke="{INK}" stroke-width="1.2"/>'
            + f'<path d="M {cx - 8:.2f} {apex_y + 16:.2f} L {cx - 20:.2f} {rim - 12:.2f}" stroke="#ffffff" stroke-opacity="0.55" stroke-width="3" stroke-linecap="round"/>')
    return svg(w, h, body, defs)


def basket(w, h, back=False):
    # A laundry basket, wider at the top: rim, woven walls, base.
    top, bot = h / 2 - 21.8, h / 2 + 20.7
    hull = pts([(-42.7, -21.8), (42.7, -21.8), (42.7, -18), (33.7, 21.8 - 1.1), (-33.7, 21.8 - 1.1), (-42.7, -18)], w, h)
    if back:
        defs = linear('g', '#8a5a2a', '#c89050')
        return svg(w, h, f'<path d="{path(hull)}" fill="url(#g)"/>', defs)
    defs = (linear('g', '#f0c880', '#b07a38')
            + f'<clipPath id="c"><path d="{path(hull)}"/></clipPath>')
    weave = ''.join(f'<line x1="0" y1="{y:.2f}" x2="{w}" y2="{y:.2f}" stroke="#8a5a24" stroke-width="1.2"/>'
                    for y in (top + 14, top + 24, top + 34))
    weave += ''.join(f'<line x1="{x:.2f}" y1="{top}" x2="{x + (x - w / 2) * -0.2:.2f}" y2="{bot}" stroke="#8a5a24" stroke-width="1"/>'
                     for x in range(8, w - 4, 9))
    body = (outline(hull, 'url(#g)')
            + f'<g clip-path="url(#c)">{weave}</g>'
            + f'<rect x="{w / 2 - 43:.2f}" y="{top:.2f}" width="86" height="6" rx="3" fill="#e8b870" stroke="{INK}" stroke-width="1.5"/>'
            + f'<rect x="{w / 2 - 10:.2f}" y="{top + 8:.2f}" width="20" height="6" rx="3" fill="#5a3a14"/>')
    return svg(w, h, body, defs)


def dart(w, h):
    # A dart lying along the frame: flights at the left, needle at the right.
    ox = w / 2 - 0.007 / P
    hull = pts([(-34.2, -7.2), (34.2, -1.5), (34.2, 1.5), (-34.2, 7.2)], w, h, 0.007 / P, 0)
    x0, x1 = hull[0][0], hull[1][0]
    cy = h / 2
    defs = linear('g', '#ff8080', '#c02030')
    body = (f'<path d="M {x0 + 0.5:.2f} {cy - 6.5:.2f} L {x0 + 24:.2f} {cy - 4.6:.2f} L {x0 + 24:.2f} {cy + 4.6:.2f} L {x0 + 0.5:.2f} {cy + 6.5:.2f} Z" fill="url(#g)" stroke="{INK}" stroke-width="1.4" stroke-linejoin="round"/>'
            f'<line x1="{x0 + 2:.2f}" y1="{cy:.2f}" x2="{x0 + 22:.2f}" y2="{cy:.2f}" stroke="#8a1020" stroke-width="1"/>'
            f'<rect x="{x0 + 22:.2f}" y="{cy - 4.2:.2f}" width="28" height="8.4" rx="3" fill="#e8e0d0" stroke="{INK}" stroke-width="1.4"/>'
            + ''.join(f'<line x1="{x0 + x:.2f}" y1="{cy - 3.4:.2f}" x2="{x0 + x:.2f}" y2="{cy + 3.4:.2f}" stroke="#8a7a60" stroke-width="1"/>' for x in (28, 32, 36))
            + f'<path d="M {x0 + 49:.2f} {cy - 3:.2f} L {x1 - 0.5:.2f} {cy - 1:.2f} L {x1 - 0.5:.2f} {cy + 1:.2f} L {x0 + 49:.2f} {cy + 3:.2f} Z" fill="#c8ccd4" stroke="{INK}" stroke-width="1" stroke-linejoin="round"/>')
    return svg(w, h, body, defs)


def rrect(x, y, w, h, r, fill, sw=1.6, extra=''):
    return (f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{r}" fill="{fill}" stroke="{INK}" '
            f'stroke-width="{sw}" {extra}/>')


def blade(w, h, upper):
    # One half of the scissors as its body lies in the frame (the frame's
    # centre on the body, which turns about the pivot): the handle's loop at
    # the left, the broad blade from the pivot to the tip at the right. The
    # upper half's handle lies below its blade, the lower half's above.
    if upper:
        edge = [(24, 6.5), (54, 1.0), (71, 1.0), (88.5, 13), (30, 27.5)]
        hx, hy, bevel = 19.5, 20.5, [(50, 4.5), (70, 4.5), (84, 12.5)]
    else:
        edge = [(24, 4.5), (88.5, 23.6), (75, 29.2), (54.6, 29.2), (33, 21.5)]
        hx, hy, bevel = 20.5, 9.8, [(50, 25.5), (70, 25.5), (84, 22.5)]
    defs = linear('b', '#ffffff', '#8a94a4', 0, 1 if upper else -1) + linear('hd', '#ff7a5a', '#c02a1a', 0, 1)
    body = (outline(edge, 'url(#b)', 1.5)
            + f'<path d="{path(bevel, False)}" fill="none" stroke="#ffffff" stroke-opacity="0.8" stroke-width="1.2"/>'
            + f'<ellipse cx="{hx}" cy="{hy}" rx="16.5" ry="10.6" fill="url(#hd)" stroke="{INK}" stroke-width="1.6"/>'
            + f'<ellipse cx="{hx + 1}" cy="{hy}" rx="9" ry="4.8" fill="#f4e8d8" stroke="{INK}" stroke-width="1.2"/>'
            + f'<circle cx="{w / 2}" cy="{h / 2}" r="2.6" fill="#c0c4cc" stroke="{INK}" stroke-width="1"/>')
    return svg(w, h, body, defs)


def glint(w, h, k, n=5):
    t = k / (n - 1)
    x = 4 + (w - 8) * t
    return svg(w, h, f'<path d="M {x:.2f} 3 L {x + 2:.2f} {h / 2 - 2:.2f} L {x + 8:.2f} {h / 2:.2f} L {x + 2:.2f} {h / 2 + 2:.2f} '
                     f'L {x:.2f} {h - 3} L {x - 2:.2f} {h / 2 + 2:.2f} L {x - 8:.2f} {h / 2:.2f} L {x - 2:.2f} {h / 2 - 2:.2f} Z" '
                     f'fill="#ffffff" fill-opacity="{0.95 - 0.4 * abs(t - 0.5):.2f}"/>')


def spark(w, h):
    c = w / 2
    pts_ = ' '.join(f'{c + math.cos(j * math.pi / 4) * (c - 1 if j % 2 == 0 else 4):.2f},{c + math.sin(j * math.pi / 4) * (c - 1 if j % 2 == 0 else 4):.2f}' for j in range(8))
    return svg(w, h, f'<polygon points="{pts_}" fill="#fff8c0"/><circle cx="{c}" cy="{c}" r="3" fill="#ffffff"/>')


def shadow(w, h):
    return svg(w, h, f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 1}" ry="{h / 2 - 2}" fill="#000000" fill-opacity="0.25"/>')


def book(w, h, standing=False):
    # The tray's book: a standing book seen from its cover.
    defs = linear('g', '#6a9cff', '#2a4ab0', 1, 0)
    body = (rrect(6, 2, w - 12, h - 4, 2, 'url(#g)')
            + rrect(6, 2, 8, h - 4, 2, '#1e3890')
            + f'<rect x="{w / 2 - 4}" y="14" width="{w / 2 - 4}" height="4" fill="#ffd860"/>'
            + f'<rect x="{w / 2 - 4}" y="{h - 18}" width="{w / 2 - 4}" height="4" fill="#ffd860"/>')
    return svg(w, h, body, defs)


def book_spine(w, h, bw, bh):
    # A book standing on end with its spine towards us, bw x bh like the
    # largest book's box (the game scales the picture to the smaller books):
    # gilt bands near both ends and a title label between them.
    x0, y0 = (w - bw) / 2, (h - bh) / 2
    defs = linear('g', '#7aa8ff', '#1e3890', 1, 0)
    body = (f'<rect x="{x0 + 0.75:.2f}" y="{y0 + 0.75:.2f}" width="{bw - 1.5:.2f}" height="{bh - 1.5:.2f}" rx="2" '
            f'fill="url(#g)" stroke="{INK}" stroke-width="1.5"/>'
            + ''.join(f'<rect x="{x0 + 2:.2f}" y="{y:.2f}" width="{bw - 4:.2f}" height="2.5" fill="#ffd860"/>'
                      for y in (y0 + 7, y0 + 11, y0 + bh - 13.5, y0 + bh - 9.5))
            + f'<rect x="{x0 + 3:.2f}" y="{y0 + bh * 0.3:.2f}" width="{bw - 6:.2f}" height="{bh * 0.26:.2f}" rx="1" '
              f'fill="#fff4d8" stroke="#8a6a30" stroke-width="0.8"/>'
            + ''.join(f'<line x1="{w / 2:.2f}" y1="{y0 + bh * f:.2f}" x2="{w / 2:.2f}" y2="{y0 + bh * (f + 0.07):.2f}" '
                      f'stroke="#3a2a20" stroke-width="1.6" stroke-linecap="round"/>' for f in (0.33, 0.45))
            + f'<line x1="{x0 + 2.5:.2f}" y1="{y0 + 4:.2f}" x2="{x0 + 2.5:.2f}" y2="{y0 + bh - 4:.2f}" stroke="#ffffff" '
              f'stroke-opacity="0.45" stroke-width="1.2"/>')
    return svg(w, h, body, defs)


def bucket_inside(w, h, s):
    # The dark opening, drawn behind the bucket with the frame's centre
    # (-0.01 m, s) from the bucket's centre (s the bucket's size in pixels):
    # an ellipse inside the rim's ends, centred on the rim's top edge, whose
    # far half shows above the rim and whose near half the rim and the walls
    # cover.
    rim_top = 0.85 * s / 1.3 + 3.2
    cx = w / 2 + 0.01 / P
    cy = h / 2 + s - rim_top
    rx = 0.75 * s - 2
    return svg(w, h, f'<ellipse cx="{cx:.2f}" cy="{cy:.2f}" rx="{rx:.2f}" ry="5.5" fill="#1f4f88"/>')


def bumper(w, h, r, hit=False):
    # A round kicker as large as its circle: a red rim, a white ring and a
    # domed cap; lit yellow with a star on the cap while it kicks.
    cx, cy = w / 2, h / 2
    rim = ('#ffe890', '#ffb020', '#b05a00') if hit else ('#ff9090', '#d82020', '#7a0c0c')
    cap = ('#ffffff', '#fff4a0', '#ffc828') if hit else ('#ffffff', '#ffd0d0', '#e07070')
    defs = ball_gradient('g', *rim) + ball_gradient('c', *cap)
    body = (f'<circle cx="{cx}" cy="{cy}" r="{r - STROKE / 2:.2f}" fill="url(#g)" stroke="{INK}" stroke-width="{STROKE}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.7:.2f}" fill="none" stroke="#ffffff" stroke-width="2.5" stroke-opacity="0.9"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.48:.2f}" fill="url(#c)" stroke="{INK}" stroke-width="1.4"/>')
    if hit:
        star = ' '.join(f'{cx + math.cos(math.radians(-90 + 36 * k)) * r * (0.36 if k % 2 == 0 else 0.15):.2f},'
                        f'{cy + math.sin(math.radians(-90 + 36 * k)) * r * (0.36 if k % 2 == 0 else 0.15):.2f}' for k in range(10))
        body += f'<polygon points="{star}" fill="#ff7a10" stroke="#b04000" stroke-width="0.8" stroke-linejoin="round"/>'
    return svg(w, h, body + shine(cx, cy, r), defs)


def billboard(w, h, lit):
    # A square board filling the billboard's touch area (0.4 m a side): a
    # framed picture of hills under a sky, lit or dark, with bulbs along its top.
    defs = (linear('g', '#fff2a0' if lit else '#8a8a9a', '#ffc828' if lit else '#50505e')
            + linear('f', '#c88a4a', '#7a4a20'))
    body = (rrect(1, 1, w - 2, h - 2, 5, 'url(#f)', 2)
            + rrect(9, 9, w - 18, h - 18, 3, 'url(#g)', 1.5)
            + ''.join(f'<circle cx="{x}" cy="5" r="2.5" fill="{"#ffffff" if lit else "#707080"}"/>' for x in range(14, w - 8, 16))
            + f'<path d="M 10 {h - 30} l 28 -30 l 18 18 l 22 -26 l 32 38 L {w - 10} {h - 10} L 10 {h - 10} Z" fill="{"#60b040" if lit else "#3a4a40"}" stroke="{INK}" stroke-width="1.2" stroke-linejoin="round"/>'
            + f'<circle cx="{w - 32}" cy="34" r="9" fill="{"#ff8a30" if lit else "#c8c8d0"}"/>')
    return svg(w, h, body, defs)


def glove(w, h, k):
    # The glove on the fist's body: the ball 0.2 m across, its centre 0.045 m
    # right of the frame's centre, and the cuff over the wrist box (0.12 x
    # 0.10 m, 0.13 m behind the ball's centre). It squashes a little over its
    # frames as it punches.
    sq = [0, 1.5, 3][k]
    r = 0.1 / P
    bx, by = w / 2 + 0.045 / P, h / 2
    cuff = (bx - 0.19 / P, bx - 0.07 / P)
    defs = ball_gradient('g', '#ff9a8a', '#e02020', '#8a1010')
    body = (rrect(cuff[0] + 0.8, by - 0.05 / P + 0.8, cuff[1] - cuff[0] + 6, 0.1 / P - 1.6, 3, '#f4f0e8', 1.5)
            + f'<line x1="{cuff[0] + 8:.2f}" y1="{by - 12:.2f}" x2="{cuff[0] + 8:.2f}" y2="{by + 12:.2f}" stroke="#b0a898" stroke-width="1.4"/>'
            + f'<ellipse cx="{bx:.2f}" cy="{by:.2f}" rx="{r - 0.8 - sq:.2f}" ry="{r - 0.8 + sq * 0.3:.2f}" fill="url(#g)" stroke="{INK}" stroke-width="1.6"/>'
            + f'<path d="M {bx - 4:.2f} {by + 6:.2f} C {bx + 8:.2f} {by + 2:.2f} {bx + 12:.2f} {by + 14:.2f} {bx + 2:.2f} {by + 22:.2f}" fill="none" stroke="#8a1010" stroke-width="1.6"/>'
            + f'<ellipse cx="{bx + 4:.2f}" cy="{by - r * 0.6:.2f}" rx="10" ry="4.5" fill="#ffffff" opacity="0.5"/>')
    return svg(w, h, body, defs)


def glove_box(w, h, front):
    if front:
        # The trigger button: a dome 0.1 m across on top of the post.
        r = 0.05 / P
        defs = ball_gradient('g', '#ff9a8a', '#e02020', '#8a1010')
        return svg(w, h, f'<circle cx="{w / 2}" cy="{h / 2}" r="{r - 0.8:.2f}" fill="url(#g)" stroke="{INK}" stroke-width="1.6"/>'
                         f'<circle cx="{w / 2 - 4}" cy="{h / 2 - 5}" r="3.5" fill="#ffffff" opacity="0.6"/>', defs)
    # The cabinet over the base's post (0.1 m wide, from -0.198 to 0.218 m)
    # narrowing to the mouth (0.2 m high at x 0.1 m) the arm comes out of;
    # the frame's centre lies at (-0.075, 0.04) from the glove's place.
    def at(x, y):
        return (w / 2 + (x + 0.075) / P, h / 2 - (y - 0.04) / P)
    outline = [at(-0.25, -0.198), at(-0.15, -0.198), at(0.1, -0.1), at(0.1, 0.1), at(-0.15, 0.218), at(-0.25, 0.218)]
    inset = [(x + (1 if i in (0, 1, 4, 5) and x < w / 2 else -1), y) for i, (x, y) in enumerate(outline)]
    d = 'M ' + ' L '.join(f'{x:.2f} {y:.2f}' for x, y in inset) + ' Z'
    defs = linear('g', '#ffd060', '#c07a10')
    mouth = at(0.075, 0.08), at(0.1, -0.08)
    body = (f'<path d="{d}" fill="url(#g)" stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"/>'
            + f'<rect x="{mouth[0][0]:.2f}" y="{mouth[0][1]:.2f}" width="{mouth[1][0] - mouth[0][0] - 1.5:.2f}" height="{mouth[1][1] - mouth[0][1]:.2f}" rx="2" fill="#5a3808" stroke="{INK}" stroke-width="1.2"/>'
            + f'<line x1="{at(-0.15, 0)[0]:.2f}" y1="{at(0, 0.2)[1]:.2f}" x2="{at(-0.15, 0)[0]:.2f}" y2="{at(0, -0.18)[1]:.2f}" stroke="#a06008" stroke-width="1.4"/>'
            + ''.join(f'<circle cx="{at(-0.2, y)[0]:.2f}" cy="{at(-0.2, y)[1]:.2f}" r="2.5" fill="#9aa0aa" stroke="{INK}" stroke-width="0.8"/>' for y in (0.17, -0.15)))
    return svg(w, h, body, defs)


def coil(w, h, turns=5, k=0):
    # A steel coil spring, upright.
    body = ''
    step = (h - 4) / turns
    for j in range(turns):
        y = 2 + j * step
        body += (f'<path d="M 3 {y + step / 2:.2f} Q {w / 2:.2f} {y - step * 0.3:.2f} {w - 3} {y + step / 2:.2f}" fill="none" stroke="{INK}" stroke-width="4.5" stroke-linecap="round"/>'
                 f'<path d="M 3 {y + step / 2:.2f} Q {w / 2:.2f} {y - step * 0.3:.2f} {w - 3} {y + step / 2:.2f}" fill="none" stroke="#c8ccd8" stroke-width="2.5" stroke-linecap="round"/>')
    return svg(w, h, body)


def link(w, h):
    defs = linear('g', '#d8dce4', '#7a808c')
    return svg(w, h, rrect(1, 1, w - 2, h - 2, (h - 2) / 2, 'url(#g)', 1.2)
               + f'<circle cx="{h / 2}" cy="{h / 2}" r="1.5" fill="{INK}"/><circle cx="{w - h / 2}" cy="{h / 2}" r="1.5" fill="{INK}"/>', defs)


def bolt(w, h, fill='#c0c4cc'):
    c = w / 2
    return svg(w, h, f'<circle cx="{c}" cy="{h / 2}" r="{c - 1:.2f}" fill="{fill}" stroke="{INK}" stroke-width="1.4"/>'
                     f'<circle cx="{c - c * 0.3:.2f}" cy="{h / 2 - c * 0.3:.2f}" r="{c * 0.25:.2f}" fill="#ffffff" opacity="0.7"/>')


def doll_part(w, h, part):
    # Each part fills the shape of its own body, centred in its frame: the
    # head a circle 0.14 m across, the torso a box 0.12 x 0.16 m, an arm
    # 0.03 x 0.10 m, a leg 0.05 x 0.14 m.
    skin = ball_gradient('s', '#ffe8d0', '#f2c9a0', '#c08a60')
    cx, cy = w / 2, h / 2
    if part == 'head':
        r = 0.07 / P
        body = (f'<circle cx="{cx}" cy="{cy}" r="{r - 0.8:.2f}" fill="url(#s)" stroke="{INK}" stroke-width="1.6"/>'
                f'<path d="M {cx - r + 1.5:.2f} {cy - 2:.2f} C {cx - r + 2:.2f} {cy - r - 1:.2f} {cx + r - 2:.2f} {cy - r - 1:.2f} {cx + r - 1.5:.2f} {cy - 2:.2f} '
                f'C {cx + r - 6:.2f} {cy - r + 8:.2f} {cx - r + 8:.2f} {cy - r + 8:.2f} {cx - r + 1.5:.2f} {cy - 2:.2f} Z" fill="#b8642a" stroke="{INK}" stroke-width="1.2"/>'
                f'<circle cx="{cx - 7}" cy="{cy + 3}" r="2.2" fill="{INK}"/><circle cx="{cx + 7}" cy="{cy + 3}" r="2.2" fill="{INK}"/>'
                f'<path d="M {cx - 6} {cy + 10} Q {cx} {cy + 15} {cx + 6} {cy + 10}" fill="none" stroke="#b03030" stroke-width="1.6" stroke-linecap="round"/>'
                f'<circle cx="{cx - 12}" cy="{cy + 8}" r="2.8" fill="#ff9aa0" opacity="0.7"/><circle cx="{cx + 12}" cy="{cy + 8}" r="2.8" fill="#ff9aa0" opacity="0.7"/>')
        return svg(w, h, body, skin)
    if part == 'torso':
        bw, bh = 0.12 / P, 0.16 / P
        x0, y0 = cx - bw / 2, cy - bh / 2
        defs = linear('d', '#ff9ad0', '#d0408a')
        body = (rrect(x0 + 0.8, y0 + 0.8, bw - 1.6, bh - 1.6, 5, 'url(#d)', 1.6)
                + f'<path d="M {x0 + 2:.2f} {y0 + bh * 0.62:.2f} L {x0 + bw - 2:.2f} {y0 + bh * 0.62:.2f}" stroke="#a02a6a" stroke-width="1.4"/>'
                + f'<path d="M {cx - 7:.2f} {y0 + 1.5:.2f} Q {cx:.2f} {y0 + 8:.2f} {cx + 7:.2f} {y0 + 1.5:.2f}" fill="#ffffff" stroke="{INK}" stroke-width="1"/>'
                + f'<circle cx="{cx}" cy="{y0 + 15:.2f}" r="2" fill="#ffffff"/><circle cx="{cx}" cy="{y0 + 23:.2f}" r="2" fill="#ffffff"/>')
        return svg(w, h, body, defs)
    if part == 'hair':
        return svg(w, h, f'<path d="M {w / 2} 1 C {w - 1} 4 {w - 1} {h - 4} {w / 2} {h - 1} C 1 {h - 4} 1 4 {w / 2} 1 Z" fill="#b8642a" stroke="{INK}" stroke-width="1.2"/>')
    bw, bh = (0.03 / P, 0.10 / P) if part == 'arm' else (0.05 / P, 0.14 / P)
    x0, y0 = cx - bw / 2, cy - bh / 2
    colour = 'url(#s)' if part == 'arm' else '#5a78d8'
    body = rrect(x0 + 0.6, y0 + 0.6, bw - 1.2, bh - 1.2, 2.5, colour, 1.2)
    if part == 'leg':
        body += f'<rect x="{x0 + 0.6:.2f}" y="{y0 + bh - 10:.2f}" width="{bw - 1.2:.2f}" height="9.4" rx="2.5" fill="#6a3a20" stroke="{INK}" stroke-width="1.2"/>'
    return svg(w, h, body, skin)


def helicopter(w, h):
    # The helicopter's body as its fixtures lie (frame centred on the body's
    # origin, nose to the left): the cabin's bubble over its box, the skid
    # below it, the boom to the tail and the mast up to the rotor.
    s, d = 0.225, 1.0
    H = 0.25 * s
    cx, cy = w / 2, h / 2

    def px(x, y):
        return cx + x / P, cy - y / P

    x0, y0 = px(-0.4 * s - 0.65 * s, H)
    x1, y1 = px(-0.4 * s + 0.65 * s, -H)
    sx0, sy0 = px(-0.43 * s - 0.53 * s, -1.4 * H + 0.4 * H)
    sx1, sy1 = px(-0.43 * s + 0.53 * s, -1.4 * H - 0.4 * H)
    bx1, by0 = px(0.57 * s + 0.32 * s, 0.28 * H + 0.3 * H)
    _, by1 = px(0.0, 0.28 * H - 0.3 * H)
    mx, my = px(-0.36 * s, 1.9 * H - 0.2 * H)
    defs = linear('g', '#ffe070', '#e0a010') + linear('m', '#c0c4cc', '#70747c', 1, 0)
    e = 1.0
    cabin = (f'<path d="M {x0 + 17:.2f} {y0 + e:.2f} L {x1 - 8:.2f} {y0 + e:.2f} Q {x1 - e:.2f} {y0 + e:.2f} {x1 - e:.2f} {y0 + 8:.2f} '
             f'L {x1 - e:.2f} {y1 - 4:.2f} Q {x1 - e:.2f} {y1 - e:.2f} {x1 - 5:.2f} {y1 - e:.2f} L {x0 + 12:.2f} {y1 - e:.2f} '
             f'Q {x0 + e:.2f} {y1 - e:.2f} {x0 + e:.2f} {(y0 + y1) / 2 + 4:.2f} L {x0 + e:.2f} {(y0 + y1) / 2 - 2:.2f} '
             f'Q {x0 + e:.2f} {y0 + e:.2f} {x0 + 17:.2f} {y0 + e:.2f} Z" fill="url(#g)" stroke="{INK}" stroke-width="2"/>')
    window = (f'<path d="M {x0 + 5:.2f} {(y0 + y1) / 2 - 1:.2f} Q {x0 + 6:.2f} {y0 + 5:.2f} {x0 + 19:.2f} {y0 + 5:.2f} '
              f'L {x0 + 34:.2f} {y0 + 5:.2f} L {x0 + 34:.2f} {(y0 + y1) / 2 - 1:.2f} Z" fill="#bfe6ff" stroke="{INK}" stroke-width="1.5"/>'
              f'<path d="M {x0 + 10:.2f} {(y0 + y1) / 2 - 4:.2f} Q {x0 + 12:.2f} {y0 + 9:.2f} {x0 + 20:.2f} {y0 + 8:.2f}" fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round" opacity="0.8"/>'
              f'<path d="M {x0 + 44:.2f} {y0 + 6:.2f} L {x0 + 44:.2f} {y1 - 6:.2f}" stroke="#b07808" stroke-width="1.4"/>')
    # The skid: a rail along the box's bottom, turned up at the front, on two
    # broad struts under the cabin.
    rail = rrect(sx0 + e, sy1 - 7, sx1 - sx0 - 2 * e, 6, 3, '#606070', 1.5)
    struts = ''.join(f'<path d="M {x - 5:.2f} {sy0 - 1:.2f} L {x + 5:.2f} {sy0 - 1:.2f} L {x + 7:.2f} {sy1 - 6:.2f} L {x - 7:.2f} {sy1 - 6:.2f} Z" '
                     f'fill="#888894" stroke="{INK}" stroke-width="1.4"/>' for x in (sx0 + 16, sx1 - 16))
    plate = rrect(sx0 + 8, sy0 - 2, sx1 - sx0 - 16, 6, 2, '#888894', 1.4)
    boom = (f'<path d="M {x1 - 6:.2f} {by0 + e:.2f} L {bx1 - e:.2f} {by0 + 2:.2f} L {bx1 - e:.2f} {by1 - 2:.2f} L {x1 - 6:.2f} {by1 - e:.2f} Z" '
            f'fill="url(#g)" stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"/>')
    mast = rrect(mx - 3.5, my - 1, 7, y0 - my + 3, 1.5, 'url(#m)', 1.4)
    return svg(w, h, plate + struts + rail + boom + mast + cabin + window, defs)


def rotor(w, h, k, n=10):
    # The main rotor's blades turning edge on, across the whole span of its
    # fixture: the turning blade (shortening and lengthening) over the blur
    # of its sweep, and the hub.
    t = abs(math.cos(math.pi * k / n))
    span = 2.475 * 0.225 / P
    x0 = w / 2 - span / 2 + 0.8
    blade = (span / 2 - 6) * (0.2 + 0.8 * t)
    return svg(w, h, f'<rect x="{x0:.2f}" y="{h / 2 - 3}" width="{span - 1.6:.2f}" height="6" rx="3" fill="#8a8a98" fill-opacity="0.75" stroke="{INK}" stroke-opacity="0.6" stroke-width="0.8"/>'
                     f'<rect x="{w / 2 - blade:.2f}" y="{h / 2 - 2.5}" width="{2 * blade:.2f}" height="5" rx="2.5" fill="#3a3a46" stroke="{INK}" stroke-width="1"/>'
                     f'<rect x="{w / 2 - 5}" y="{h / 2 - 4}" width="10" height="8" rx="2" fill="#c0c4cc" stroke="{INK}" stroke-width="1"/>')


def heli_tail(w, h):
    # The tail rotor's box at the boom's end: an upright fin with the small
    # rotor's blurred disc and hub on it.
    defs = linear('g', '#ffe070', '#e0a010', 1, 0)
    fw, fh = 0.24 * 0.225 / P, 2.4 * 0.25 * 0.225 / P
    x0, y0 = (w - fw) / 2 + 0.8, (h - fh) / 2 + 0.8
    return svg(w, h, f'<path d="M {x0 + 4:.2f} {y0:.2f} L {x0 + fw - 1.6:.2f} {y0 + 2:.2f} L {x0 + fw - 1.6:.2f} {y0 + fh - 1.6:.2f} '
                     f'L {x0:.2f} {y0 + fh - 1.6:.2f} L {x0:.2f} {y0 + 6:.2f} Q {x0:.2f} {y0:.2f} {x0 + 4:.2f} {y0:.2f} Z" fill="url(#g)" stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"/>'
                     f'<circle cx="{w / 2:.2f}" cy="{h * 0.38:.2f}" r="{fw / 2 + 3:.2f}" fill="#c8ccd8" fill-opacity="0.45" stroke="{INK}" stroke-opacity="0.5" stroke-width="0.8"/>'
                     f'<circle cx="{w / 2:.2f}" cy="{h * 0.38:.2f}" r="2.5" fill="#70747c" stroke="{INK}" stroke-width="1"/>', defs)


def truck(w, h):
    # The truck's chassis as its fixtures lie, the frame's centre 0.04 m above
    # the chassis origin (front to the right): the bed behind, the cab box in
    # front with the windscreen's slope over it. The chassis is 4 pixels wider
    # than the frame, which keeps its width (the truck's size comes from it):
    # the ends fall 2 pixels short.
    s = (w - 2) * U + 0.03996094
    W, H = 0.85 * s, 0.47454542 * s
    cx, cy = w / 2, h / 2 + 0.04 / P

    def px(x, y):
        return f'{min(max(cx + x / P, 1.0), w - 1.0):.2f} {cy - y / P:.2f}'

    defs = linear('g', '#7ad0ff', '#1a70c0') + linear('c', '#ffb060', '#e05a10')
    bed = (f'<path d="M {px(-0.94 * W, 0.0)} L {px(0.0, 0.0)} L {px(0.0, -0.4 * H)} L {px(-0.94 * W, -0.4 * H)} Z" '
           f'fill="url(#g)" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
           f'<path d="M {px(-0.9 * W, -0.2 * H)} L {px(-0.05 * W, -0.2 * H)}" stroke="#1a5090" stroke-width="1.2"/>')
    cab = (f'<path d="M {px(0.0, 0.98 * H)} L {px(0.6 * W, 0.4 * H)} L {px(0.94 * W, 0.4 * H)} L {px(0.94 * W, -0.4 * H)} '
           f'L {px(0.0, -0.4 * H)} Z" fill="url(#c)" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
           f'<path d="M {px(0.05 * W, 0.85 * H)} L {px(0.45 * W, 0.45 * H)} L {px(0.05 * W, 0.45 * H)} Z" fill="#d8f2ff" stroke="{INK}" stroke-width="1.2"/>'
           f'<path d="M {px(0.5 * W, 0.3 * H)} L {px(0.5 * W, -0.3 * H)}" stroke="#a04008" stroke-width="1.2"/>'
           f'<circle cx="{px(0.86 * W, 0.15 * H).split()[0]}" cy="{px(0.86 * W, 0.15 * H).split()[1]}" r="2.2" fill="#fff6b0" stroke="{INK}" stroke-width="1"/>')
    return svg(w, h, bed + cab, defs)


def truck_hitch(w, h):
    # The tow hitch behind the truck's chassis: a bar from the chassis' end
    # to a ring whose centre, 5 pixels from the frame's left edge, lies on
    # the truck's tie point (-s, -0.02 m), where a rope ties.
    cy = h / 2
    return svg(w, h, f'<path d="M 5 {cy} L {w} {cy}" stroke="{INK}" stroke-width="3.2"/>'
                     f'<path d="M 5 {cy} L {w} {cy}" stroke="#9aa0aa" stroke-width="1.4"/>'
                     f'<circle cx="5" cy="{cy}" r="3.6" fill="#9aa0aa" stroke="{INK}" stroke-width="1.2"/>')


def wheel(w, h, tyre='#303038', hub='#d0d4dc'):
    c = w / 2
    return svg(w, h, f'<circle cx="{c}" cy="{h / 2}" r="{c - 1:.2f}" fill="{tyre}" stroke="{INK}" stroke-width="1.4"/>'
                     f'<circle cx="{c}" cy="{h / 2}" r="{c * 0.45:.2f}" fill="{hub}" stroke="{INK}" stroke-width="1"/>'
                     f'<circle cx="{c}" cy="{h / 2}" r="{max(c * 0.12, 1):.2f}" fill="{INK}"/>')


def radio_icon(w, h, what):
    body = rrect(1, 1, w - 2, h - 2, 5, '#ffffff', 1.4)
    if what == 'truck':
        body += (f'<rect x="7" y="8" width="14" height="8" fill="#1a70c0"/><path d="M 21 10 L 28 10 L 31 13 L 31 16 L 21 16 Z" fill="#e05a10"/>'
                 f'<circle cx="11" cy="17" r="2.5" fill="{INK}"/><circle cx="27" cy="17" r="2.5" fill="{INK}"/>')
    elif what == 'helicopter':
        body += (f'<ellipse cx="20" cy="14" rx="8" ry="5" fill="#e0a010"/><path d="M 12 13 L 5 12" stroke="#e0a010" stroke-width="2"/>'
                 f'<line x1="10" y1="7" x2="30" y2="7" stroke="{INK}" stroke-width="1.6"/><line x1="20" y1="7" x2="20" y2="10" stroke="{INK}" stroke-width="1.4"/>')
    else:
        body += f'<circle cx="{w / 2}" cy="{h / 2}" r="6" fill="none" stroke="#b0b0b8" stroke-width="2"/><line x1="{w / 2 - 4}" y1="{h / 2 + 4}" x2="{w / 2 + 4}" y2="{h / 2 - 4}" stroke="#b0b0b8" stroke-width="2"/>'
    return svg(w, h, body)


def radio_button(w, h):
    # The button's box (0.1 x 0.076 m): a red cap over a grey collar, which
    # sinks into the controller's base when the button is pressed.
    bw, bh = 0.1 / P, 0.076 / P
    x0, y0 = (w - bw) / 2 + 0.7, (h - bh) / 2 + 0.7
    defs = ball_gradient('g', '#ff9a8a', '#e02020', '#8a1010')
    return svg(w, h, rrect(x0 + 2, y0 + bh * 0.45, bw - 5.4, bh * 0.55 - 1.4, 1.5, '#60606c', 1.2)
               + f'<path d="M {x0:.2f} {y0 + bh * 0.6:.2f} L {x0:.2f} {y0 + bh * 0.35:.2f} Q {x0:.2f} {y0:.2f} {w / 2:.2f} {y0:.2f} '
                 f'Q {x0 + bw - 1.4:.2f} {y0:.2f} {x0 + bw - 1.4:.2f} {y0 + bh * 0.35:.2f} L {x0 + bw - 1.4:.2f} {y0 + bh * 0.6:.2f} Z" '
                 f'fill="url(#g)" stroke="{INK}" stroke-width="1.4"/>', defs)


def radio_controller(w, h):
    # The controller's base box (0.2 x 0.08 m): a grey case with a light and
    # a grille; the button stands out of its top.
    bw, bh = 0.2 / P, 0.08 / P
    x0, y0 = (w - bw) / 2 + 0.8, (h - bh) / 2 + 0.8
    defs = linear('g', '#8a8a9a', '#4a4a58')
    body = (rrect(x0, y0, bw - 1.6, bh - 1.6, 4, 'url(#g)', 1.6)
            + f'<circle cx="{x0 + 8:.2f}" cy="{h / 2:.2f}" r="3" fill="#7ae060" stroke="{INK}" stroke-width="1"/>'
            + ''.join(f'<line x1="{x0 + bw - 24 + 5 * k:.2f}" y1="{y0 + 7:.2f}" x2="{x0 + bw - 24 + 5 * k:.2f}" y2="{y0 + bh - 8:.2f}" stroke="#30303a" stroke-width="2" stroke-linecap="round"/>' for k in range(4)))
    return svg(w, h, body, defs)


def radio_wave(w, h):
    body = ''.join(f'<path d="M {4 + 6 * j} {h / 2 - 6 - 5 * j} Q {10 + 7 * j} {h / 2} {4 + 6 * j} {h / 2 + 6 + 5 * j}" fill="none" stroke="#60c0ff" stroke-width="2.5" stroke-linecap="round" stroke-opacity="{1 - 0.25 * j:.2f}"/>' for j in range(3))
    return svg(w, h, body)


def knot(w, h):
    c = w / 2
    return svg(w, h, f'<circle cx="{c}" cy="{h / 2}" r="{c - 1.5:.2f}" fill="#d8b070" stroke="{INK}" stroke-width="1.4"/>'
                     f'<path d="M {c - 3} {h / 2 - 2} Q {c} {h / 2 + 3} {c + 3} {h / 2 - 2}" fill="none" stroke="#8a6030" stroke-width="1.2"/>')


def rope(w, h):
    # Fibres twisted along the rope, drawn along its length (the frame's
    # height); the frame's width is the rope's thickness, its links' diameter.
    body = f'<rect x="0.5" y="0" width="{w - 1}" height="{h}" fill="#d8b070"/>'
    body += ''.join(f'<line x1="0.5" y1="{y}" x2="{w - 0.5}" y2="{y + w * 0.6:.2f}" stroke="#8a6030" stroke-width="1.8"/>' for y in range(-w, h, 6))
    body += f'<line x1="0.8" y1="0" x2="0.8" y2="{h}" stroke="#6a4420" stroke-width="1.6"/><line x1="{w - 0.8}" y1="0" x2="{w - 0.8}" y2="{h}" stroke="#6a4420" stroke-width="1.6"/>'
    return svg(w, h, body)


def zip_handle(w, h):
    return svg(w, h, f'<path d="M {w / 2} 2 L {w / 2} {h - 16}" stroke="{INK}" stroke-width="2.5"/>'
                     + rrect(3, h - 16, w - 6, 9, 4.5, '#e05a20', 1.5))


def zip_trolley(w, h):
    # The hanger on the handle's body: a triangle from the cable (0.26 m
    # wide, 0.04 m above the body's place) down to its tip 0.15 m below,
    # with two wheels riding the cable, and the shackle below its tip where a
    # rope ties (the tie point, 0.17 m below); the frame's centre lies
    # 0.055 m below the body's place.
    def at(x, y):
        return (w / 2 + x / P, h / 2 - (y + 0.055) / P)
    corners = [at(-0.13, 0.04), at(0.13, 0.04), at(0.0, -0.15)]
    d = 'M ' + ' L '.join(f'{x:.2f} {y:.2f}' for x, y in corners) + ' Z'
    defs = linear('g', '#e0e4ec', '#7a808c')
    inner = [at(-0.075, 0.015), at(0.075, 0.015), at(0.0, -0.09)]
    hole = 'M ' + ' L '.join(f'{x:.2f} {y:.2f}' for x, y in inner) + ' Z'
    tip, eye = at(0.0, -0.15), at(0.0, -0.17)
    body = (f'<path d="M {tip[0]:.2f} {tip[1] - 2:.2f} L {eye[0]:.2f} {eye[1]:.2f}" stroke="{INK}" stroke-width="2.4"/>'
            f'<circle cx="{eye[0]:.2f}" cy="{eye[1]:.2f}" r="3.6" fill="#7a808c" stroke="{INK}" stroke-width="1.2"/>'
            f'<path d="{d}" fill="url(#g)" stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"/>'
            + f'<path d="{hole}" fill="#5a5a66" stroke="{INK}" stroke-width="1.2" stroke-linejoin="round"/>'
            + ''.join(f'<circle cx="{at(x, 0.02)[0]:.2f}" cy="{at(x, 0.02)[1]:.2f}" r="5" fill="#5a5a66" stroke="{INK}" stroke-width="1.2"/>' for x in (-0.06, 0.06)))
    return svg(w, h, body, defs)


def bracket(w, h):
    # The shelf's two brackets against the wall, below its ends.
    defs = linear('g', '#d0d4dc', '#7a808c')
    body = ''
    for x in (14, w - 24):
        body += (f'<path d="M {x} 1 L {x + 10} 1 L {x + 10} 4 L {x + 4} 4 L {x + 4} {h - 2} L {x} {h - 2} Z" fill="url(#g)" stroke="{INK}" stroke-width="1.2"/>'
                 f'<path d="M {x + 4} {h - 8} L {x + 10} 4" stroke="{INK}" stroke-width="1.6"/>')
    return svg(w, h, body, defs)


def skateboard(w, h):
    # The deck as its three boxes lie, the frame's centre 5 pixels above the
    # deck's origin (its nose to the right): the board, the tail turned up
    # at the left, the nose turned up at the right.
    s = (w - 2) * U
    t = 0.014
    cx, cy = w / 2, h / 2 + 5

    def box(x, y, hx, angle):
        c, sn = math.cos(angle), math.sin(angle)
        pts = []
        for ux, uy in ((-hx, -t), (hx, -t), (hx, t), (-hx, t)):
            pts.append((cx + (x + c * ux - sn * uy) / P, cy - (y + sn * ux + c * uy) / P))
        return pts

    board = box(-0.02, 0.0, 0.67 * s, 0.0)
    tail = box(-0.81 * s, 0.025, 0.15 * s, -(2 / 11) * math.pi)
    nose = box(0.78 * s, 0.025, 0.19 * s, (2 / 17) * math.pi)
    defs = linear('g', '#ff7ab0', '#c02a70')

    def poly(pts, shrink=0.8):
        mx = sum(p[0] for p in pts) / 4
        my = sum(p[1] for p in pts) / 4
        q = []
        for x, y in pts:
            dx, dy = mx - x, my - y
            n = math.hypot(dx, dy)
            q.append(f'{x + dx / n * shrink:.2f} {y + dy / n * shrink:.2f}')
        return 'M ' + ' L '.join(q) + ' Z'

    outline = ''.join(f'<path d="{poly(p)}" fill="url(#g)" stroke="{INK}" stroke-width="1.6" stroke-linejoin="round"/>'
                      for p in (tail, nose, board))
    # The joints between board and kicks, drawn over the outlines.
    joints = ''.join(f'<path d="{poly(p, 1.8)}" fill="url(#g)"/>' for p in (
        [board[3], board[0], tail[1], tail[2]], [board[1], board[2], nose[3], nose[0]]))
    grip = f'<line x1="{board[3][0] + 3:.2f}" y1="{board[3][1] + 2:.2f}" x2="{board[2][0] - 3:.2f}" y2="{board[2][1] + 2:.2f}" stroke="#3a2a40" stroke-width="2"/>'
    return svg(w, h, outline + joints + grip, defs)


def bolted_wheel(w, h, tyre, hub, bolts):
    # A wheel of radius r (the frame's half width less a pixel); bolts on
    # the hub show it turn.
    c = w / 2
    r = c - 1
    body = (f'<circle cx="{c}" cy="{h / 2}" r="{r - 0.7:.2f}" fill="{tyre}" stroke="{INK}" stroke-width="1.4"/>'
            f'<circle cx="{c}" cy="{h / 2}" r="{r * 0.5:.2f}" fill="{hub}" stroke="{INK}" stroke-width="1"/>'
            f'<circle cx="{c}" cy="{h / 2}" r="{max(r * 0.12, 1):.2f}" fill="{INK}"/>')
    for k in range(bolts):
        a = 2 * math.pi * k / bolts
        body += f'<circle cx="{c + r * 0.3 * math.cos(a):.2f}" cy="{h / 2 + r * 0.3 * math.sin(a):.2f}" r="{max(r * 0.06, 0.9):.2f}" fill="{INK}"/>'
    return svg(w, h, body)


def skateboard_hanger(w, h):
    # The metal hanger that holds a wheel's axle under the deck.
    defs = linear('g', '#d0d4dc', '#7a808c', 1, 0)
    return svg(w, h, rrect(1, 1, w - 2, 4, 1, '#9aa0aa', 1.2)
               + f'<path d="M {w / 2 - 4} 4 L {w / 2 + 4} 4 L {w / 2 + 2} {h - 2} L {w / 2 - 2} {h - 2} Z" fill="url(#g)" stroke="{INK}" stroke-width="1.2"/>', defs)
def band(w, h):
    return svg(w, h, f'<rect x="0" y="{h / 2 - 2}" width="{w}" height="4" rx="2" fill="#8a3a20"/>')


def slingshot(w, h, back=False):
    # The frame's centre is the slingshot's place. The handle (front) is its
    # one solid body, a box 0.04 x 0.12 m centred 0.05 m right of and below
    # the place; the fork's arms (back, a frame centred at (0.04, 0.08)) rise
    # from the handle's top to the band's two ends and hold no body.
    defs = linear('g', '#d89a5a', '#8a5a2a', 1, 0)
    if not back:
        hx, hy = w / 2 + 0.05 / P, h / 2 + 0.05 / P
        bw, bh = 0.04 / P, 0.12 / P
        return svg(w, h, rrect(hx - bw / 2 + 0.8, hy - bh / 2 + 0.8, bw - 1.6, bh - 1.6, 3, 'url(#g)', 1.6)
                   + f'<line x1="{hx - bw / 2 + 2:.2f}" y1="{hy + bh / 4:.2f}" x2="{hx + bw / 2 - 2:.2f}" y2="{hy + bh / 4:.2f}" stroke="#6a3a18" stroke-width="1.2"/>', defs)
    def at(x, y):
        return (w / 2 + (x - 0.04) / P, h / 2 - (y - 0.08) / P)
    crotch, tip_back, tip_front = at(0.05, 0.0), at(0.042, 0.1), at(-0.022, 0.062)
    path = (f'M {crotch[0]:.2f} {crotch[1]:.2f} L {tip_back[0]:.2f} {tip_back[1]:.2f} '
            f'M {crotch[0]:.2f} {crotch[1]:.2f} L {tip_front[0]:.2f} {tip_front[1]:.2f}')
    return svg(w, h, f'<path d="{path}" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>'
                     f'<path d="{path}" fill="none" stroke="url(#g)" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>', defs)


def pocket(w, h):
    return svg(w, h, f'<path d="M 2 4 Q {w / 2} {h + 2} {w - 2} 4 Q {w / 2} 10 2 4 Z" fill="#8a4a20" stroke="{INK}" stroke-width="1.4"/>')


def spring_coil(w, h, cw, turns=7):
    # The spring's coil, cw wide like its body, over the frame's whole height:
    # the game stretches it between the plates, behind which its ends pass.
    # The back strands run dark against the front ones, thick enough that
    # the coil reads as one spring.
    x0, x1 = (w - cw) / 2 + 2.4, (w + cw) / 2 - 2.4
    step = h / turns
    back = front = ''
    for j in range(-1, turns + 1):
        y = j * step
        back += (f'<line x1="{x1:.2f}" y1="{y + step / 2:.2f}" x2="{x0:.2f}" y2="{y + step:.2f}" stroke="#4a4e5a" '
                 f'stroke-width="4.6" stroke-linecap="round"/>')
        front += (f'<line x1="{x0:.2f}" y1="{y:.2f}" x2="{x1:.2f}" y2="{y + step / 2:.2f}" stroke="{INK}" '
                  f'stroke-width="4.8" stroke-linecap="round"/>'
                  f'<line x1="{x0:.2f}" y1="{y:.2f}" x2="{x1:.2f}" y2="{y + step / 2:.2f}" stroke="#d8dce6" '
                  f'stroke-width="2.6" stroke-linecap="round"/>')
    clip = f'<clipPath id="k"><rect x="0" y="0" width="{w}" height="{h}"/></clipPath>'
    return svg(w, h, f'<g clip-path="url(#k)">{back}{front}</g>', clip)


def spring_plate(w, h, pw, ph):
    # One of the spring's plates, pw x ph like its body.
    x0, y0 = (w - pw) / 2, (h - ph) / 2
    defs = linear('g', '#f0f2f6', '#6a707c')
    return svg(w, h, rrect(x0 + 0.75, y0 + 0.75, pw - 1.5, ph - 1.5, 3, 'url(#g)', 1.5)
               + f'<line x1="{x0 + 4:.2f}" y1="{y0 + 4:.2f}" x2="{x0 + pw - 4:.2f}" y2="{y0 + 4:.2f}" stroke="#ffffff" '
                 f'stroke-opacity="0.7" stroke-width="1.2"/>'
               + ''.join(f'<circle cx="{x:.2f}" cy="{h / 2:.2f}" r="1.6" fill="#50545e"/>' for x in (x0 + 6, x0 + pw - 6)),
               defs)


def plank(w, h, fill1='#e8b070', fill2='#a0642a'):
    defs = linear('g', fill1, fill2)
    return svg(w, h, rrect(1, 1, w - 2, h - 2, 2, 'url(#g)', 1.5)
               + f'<line x1="4" y1="{h / 2}" x2="{w - 4}" y2="{h / 2}" stroke="#8a5020" stroke-width="0.8"/>', defs)


def spring_whole(s):
    # The whole spring at rest, as the tray shows it: the coil between the
    # plates of the spring of size s (metres).
    pw, ph = 1.8 * s / P, 0.06 / P
    gap = 2 * (s - 0.007) / P
    w, h = pw + 2, gap + ph + 2
    cw = 1.2 * s / P
    coil_h = gap
    x0, x1 = (w - cw) / 2 + 2.4, (w + cw) / 2 - 2.4
    turns = 6
    step = coil_h / turns
    top = (h - coil_h) / 2
    strands = ''
    for j in range(turns):
        y = top + j * step
        strands += (f'<line x1="{x1:.2f}" y1="{y + step / 2:.2f}" x2="{x0:.2f}" y2="{y + step:.2f}" stroke="#4a4e5a" stroke-width="4.6" stroke-linecap="round"/>'
                    f'<line x1="{x0:.2f}" y1="{y:.2f}" x2="{x1:.2f}" y2="{y + step / 2:.2f}" stroke="{INK}" stroke-width="4.8" stroke-linecap="round"/>'
                    f'<line x1="{x0:.2f}" y1="{y:.2f}" x2="{x1:.2f}" y2="{y + step / 2:.2f}" stroke="#d8dce6" stroke-width="2.6" stroke-linecap="round"/>')
    plates = ''.join(rrect(1.75, cy - ph / 2 + 0.75, pw - 1.5, ph - 1.5, 3, 'url(#g)', 1.5)
                     for cy in (h / 2 - gap / 2, h / 2 + gap / 2))
    return svg(round(w), round(h), strands + plates, linear('g', '#f0f2f6', '#6a707c'))


def lever_stick(w, h, sw):
    # The lever's stick, sw wide like its box, from its top end down across
    # the frame (its foot passes behind the base): a steel bar, a red grip.
    x0 = (w - sw) / 2
    defs = linear('g', '#e0e4ec', '#7a808c', 1, 0) + linear('r', '#ff7a6a', '#b01010', 1, 0)
    return svg(w, h, rrect(x0 + 0.7, 0.7, sw - 1.4, h, 2, 'url(#g)', 1.4)
               + rrect(x0 + 0.7, 0.7, sw - 1.4, 18, 3, 'url(#r)', 1.4)
               + ''.join(f'<line x1="{x0 + 2.5:.2f}" y1="{y}" x2="{x0 + sw - 2.5:.2f}" y2="{y}" stroke="#7a0c0c" stroke-width="1"/>'
                         for y in (6, 10, 14)), defs)


def lever_base(w, h, bw, bh):
    # The lever's base, bw x bh like its box: a steel block with a slot for the stick.
    x0, y0 = (w - bw) / 2, (h - bh) / 2
    defs = linear('g', '#b0b6c0', '#50545e')
    return svg(w, h, rrect(x0 + 0.75, y0 + 0.75, bw - 1.5, bh - 1.5, 3, 'url(#g)', 1.5)
               + f'<rect x="{w / 2 - 5:.2f}" y="{y0 + 2.5:.2f}" width="10" height="5" rx="2" fill="#2e3038"/>'
               + ''.join(f'<circle cx="{x:.2f}" cy="{y0 + bh * 0.6:.2f}" r="2" fill="#e0e4ec" stroke="{INK}" stroke-width="0.8"/>'
                         for x in (x0 + 6, x0 + bw - 6)), defs)


def trapdoor_post_shape(cx, cy, pw, ph, gid):
    # One post of the trapdoor's frame, pw x ph, centred at (cx, cy): a wooden block with a bolt.
    x0, y0 = cx - pw / 2, cy - ph / 2
    return (rrect(x0 + 0.75, y0 + 0.75, pw - 1.5, ph - 1.5, 2.5, f'url(#{gid})', 1.5)
            + ''.join(f'<path d="M {x0 + 3:.2f} {y0 + ph * f:.2f} q {pw * 0.3:.2f} -1.5 {pw - 6:.2f} 0" fill="none" '
                      f'stroke="#6a4420" stroke-width="0.8"/>' for f in (0.3, 0.72))
            + f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="2.2" fill="#c0c4cc" stroke="{INK}" stroke-width="0.8"/>')


def trapdoor_door_shape(cx, cy, dw, dh, left, gid):
    # One door, dw x dh, centred at (cx, cy): a plank with an iron strap at its hinged (outer) end.
    x0, y0 = cx - dw / 2, cy - dh / 2
    strap = x0 + 2 if left else x0 + dw - 12
    return (rrect(x0 + 0.6, y0 + 0.6, dw - 1.2, dh - 1.2, 1.5, f'url(#{gid})', 1.2)
            + f'<rect x="{strap:.2f}" y="{y0 + 1.2:.2f}" width="10" height="{dh - 2.4:.2f}" fill="#50545e"/>'
            + f'<line x1="{x0 + 14:.2f}" y1="{cy:.2f}" x2="{x0 + dw - 14:.2f}" y2="{cy:.2f}" stroke="#8a5020" stroke-width="0.7"/>')


def trapdoor_post(w, h, pw, ph):
    return svg(w, h, trapdoor_post_shape(w / 2, h / 2, pw, ph, 'g'), linear('g', '#c89058', '#6a4420'))


def trapdoor_door(w, h, dw, dh, left):
    return svg(w, h, trapdoor_door_shape(w / 2, h / 2, dw, dh, left, 'g'), linear('g', '#f0c080', '#a0642a'))


def hinge_pin(w, h):
    # The pin a door turns on (a joint, no body of its own).
    defs = ball_gradient('g', '#ffffff', '#b0b6c0', '#50545e')
    return svg(w, h, f'<circle cx="{w / 2}" cy="{h / 2}" r="3.6" fill="url(#g)" stroke="{INK}" stroke-width="1.2"/>', defs)


def trapdoor_whole(s):
    # The whole trapdoor shut, as the tray shows it: posts, doors and pins as
    # the trapdoor of size s (metres) lays them out.
    L = 0.3 * s
    post_w, post_h = 0.32 * s / P, 0.24 * s / P
    w, h = 2 * (0.8 * s / P + post_w / 2) + 4, post_h + 12
    cx, cy = w / 2, h / 2 - 3
    defs = linear('p', '#c89058', '#6a4420') + linear('d', '#f0c080', '#a0642a') + ball_gradient('h', '#ffffff', '#b0b6c0', '#50545e')
    body = ''
    for side in (-1, 1):
        body += trapdoor_post_shape(cx + side * 0.8 * s / P, cy - 0.01 / P, post_w, post_h, 'p')
        body += trapdoor_door_shape(cx + side * 1.09 * L / P, cy, 2 * L / P, 0.08 * s / P, side < 0, 'd')
        body += (f'<circle cx="{cx + side * (2 * L + 0.025) / P:.2f}" cy="{cy + 0.03 / P:.2f}" r="3.6" fill="url(#h)" '
                 f'stroke="{INK}" stroke-width="1.2"/>')
    return svg(round(w), round(h), body, defs)


def flip_marker(w, h):
    c = w / 2
    body = (f'<circle cx="{c}" cy="{c}" r="{c - 2}" fill="#ffffff" stroke="{INK}" stroke-width="2"/>'
            f'<path d="M {c - 14} {c} L {c - 4} {c - 9} L {c - 4} {c + 9} Z" fill="#3a8ae0"/>'
            f'<path d="M {c + 14} {c} L {c + 4} {c - 9} L {c + 4} {c + 9} Z" fill="#3a8ae0"/>'
            f'<line x1="{c}" y1="{c - 13}" x2="{c}" y2="{c + 13}" stroke="{INK}" stroke-width="1.5" stroke-dasharray="3 2"/>')
    return svg(w, h, body)


def rotation_handle(w, h):
    c = w / 2
    return svg(w, h, f'<circle cx="{c}" cy="{c}" r="{c - 2}" fill="#ffffff" stroke="{INK}" stroke-width="2"/>'
                     f'<path d="M {c - 7} {c + 3} A 7 7 0 1 1 {c + 5} {c + 5}" fill="none" stroke="#3a8ae0" stroke-width="2.5"/>'
                     f'<path d="M {c + 2} {c + 8} L {c + 7} {c + 2} L {c + 9} {c + 9} Z" fill="#3a8ae0"/>')


def marker_pointer(k, n=6):
    # A hand pointing down at the goal, bobbing over its frames.
    side = 64
    dy = 5 * math.sin(2 * math.pi * k / n)
    defs = linear('g', '#fff2e0', '#f2c9a0')
    body = (f'<g transform="translate(0 {dy:.2f})">'
            f'<path d="M 27 52 L 27 20 Q 27 14 32 14 Q 37 14 37 20 L 37 30 Q 44 28 46 32 Q 52 31 52 36 L 52 46 Q 52 58 40 60 L 32 60 Q 27 58 27 52 Z" '
            f'fill="url(#g)" stroke="{INK}" stroke-width="2" stroke-linejoin="round" transform="rotate(180 {side / 2} 36)"/>'
            f'</g>')
    return svg(side, side, body, defs)


def marker_arrow(k, n=9):
    # A green arrow pointing down, moving towards its target over the frames.
    w, h = 48, 80
    dy = 10 * k / (n - 1)
    defs = linear('g', '#a0f080', '#3a9a20')
    body = (f'<path d="M 17 {4 + dy:.2f} L 31 {4 + dy:.2f} L 31 {40 + dy:.2f} L 44 {40 + dy:.2f} L 24 {68 + dy:.2f} L 4 {40 + dy:.2f} L 17 {40 + dy:.2f} Z" '
            f'fill="url(#g)" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>')
    return svg(w, h, body, defs)


def marker_cross(k, n=6):
    side = 56
    s_ = 1 + 0.08 * math.sin(2 * math.pi * k / n)
    c = side / 2
    arm = 20 * s_
    body = ''.join(f'<line x1="{c - arm:.2f}" y1="{c - arm * sy:.2f}" x2="{c + arm:.2f}" y2="{c + arm * sy:.2f}" stroke="{col}" stroke-width="{wd}" stroke-linecap="round"/>'
                   for col, wd in ((INK, 12), ('#f04040', 8)) for sy in (1, -1))
    return svg(side, side, body)


def balloon_pop(w, h, k, n=4):
    # The burst: a white flash and red shreds flying apart, fading.
    t = (k + 1) / n
    cx, cy = w / 2, h / 2 - 10
    flash = ' '.join(f'{cx + math.cos(j * math.pi / 6) * (10 + 20 * t) * (1 if j % 2 == 0 else 0.45):.2f},'
                     f'{cy + math.sin(j * math.pi / 6) * (10 + 20 * t) * (1 if j % 2 == 0 else 0.45):.2f}' for j in range(12))
    body = f'<polygon points="{flash}" fill="#ffffff" fill-opacity="{0.9 * (1 - t) + 0.1:.2f}"/>'
    for j in range(7):
        a = j * 2 * math.pi / 7 + 0.4
        d = 12 + 26 * t
        x, y = cx + math.cos(a) * d, cy + math.sin(a) * d + 8 * t * t
        body += (f'<path d="M {x:.2f} {y:.2f} q 4 -3 7 0 q -2 4 -7 0 Z" fill="#e2302a" stroke="{INK}" stroke-width="1" '
                 f'transform="rotate({math.degrees(a):.1f} {x:.2f} {y:.2f})" opacity="{1 - 0.6 * t:.2f}"/>')
    return svg(w, h, body)


def ball_radius(size):
    return 0.9 * size / P


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        'tennis_ball': tennis(39, 39, ball_radius(37 * U * 0.98)),
        'bowling_ball': bowling(62, 62, ball_radius(60 * U)),
        'soccer_ball': soccer(54, 54, ball_radius(52 * U * 1.05)),
        'billiards_ball': billiards(36, 36, ball_radius(0.056611)),
        'pinball': pinball(31, 31, ball_radius(0.048286)),
        'bouncy_ball': bouncy(26, 26, ball_radius(0.04)),
        'box_medium': crate(102, 98, 100 * U * 0.9 / P, 100 * U * 0.9 * 0.96 / P, ('#e8b878', '#b07a3e', '#7a4e22')),
        'box_small': crate(69, 66, 67 * U * 0.9 / P, 67 * U * 0.9 * 0.96 / P, ('#f0c890', '#b88850', '#805a2a')),
        'shelf': shelf(186, 20, 184 * U * 0.98 / P, 0.05 * 184 * U * 0.98 / P),
        'bucket': bucket(82, 168, 80 * U * 0.9 / P),
        # The game draws the balloon's frame 0.025 m below its origin.
        'balloon': balloon(74, 144, 72 * U / P, -0.025 / P),
        'selection_ring': ring(128, 5),
        'rotation_ring': ring(256, 7, 24),
        **{f'marker_ring_{k}': marker_ring(k) for k in range(5)},
        'hook': hook(20, 28),
        'fish_bowl': fish_bowl(78, 72),
        'fish_bowl_water': fish_bowl_water(70, 56),
        'fish_bowl_fish': fish(20, 14),
        'piggy': piggy(82, 64),
        **{f'piggy_piece_{k}': piggy_piece(40, 36, k) for k in range(4)},
        **{f'coin_{k}': coin(18, 18, k) for k in range(4)},
        'pipe': pipe(146, 61),
        'pipe_back': pipe(146, 61, back=True),
        'pipe_rim_left': pipe_rim(16, 63),
        'pipe_rim_right': pipe_rim(16, 63),
        'pipe_90': pipe90(76, 76),
        'pipe_90_back': pipe90(76, 76, back=True),
        'pipe_90_rim': pipe90(76, 76, back=True),
        'pulley': pulley(32, 32),
        'pulley_wheel_back': pulley_back(34, 34),
        'pulley_axle': small_ring(10, 10),
        'seesaw_plank': seesaw_plank(122, 16),
        'seesaw_base': seesaw_base(50, 40),
        'star': star_token(35, 35),
        **{f'star_twinkle_{k}': twinkle(35, 35, k) for k in range(12)},
        'magnet': magnet(62, 70),
        **{f'magnet_field_{k}': magnet_field(70, 30, k) for k in range(6)},
        'plane': plane(74, 30),
        'lamp': lamp(74, 120),
        'basket': basket(92, 74),
        'basket_back': basket(92, 70, back=True),
        'dart': dart(74, 14),
        **{f'balloon_pop_{k}': balloon_pop(80, 96, k) for k in range(4)},
        'scissors': blade(92, 30, True),
        'scissors_lower_blade': blade(92, 30, False),
        **{f'scissors_cut_{k}': glint(46, 26, k) for k in range(5)},
        'spark': spark(32, 32),
        'box_medium_shadow': shadow(104, 24),
        'box_small_shadow': shadow(72, 18),
        # The largest book's box; the game scales the picture to the others.
        'book': book_spine(20, 106, 2 * 26 * 0.0009990236 / P, 2 * 108 * 0.0015817871 / P),
        'book_standing': book(40, 62, standing=True),
        'bucket_inside': bucket_inside(70, 46, 80 * U * 0.9 / P),
        # The bumper's circle in the simulation: 0.95 of its size (60 U).
        'bumper': bumper(62, 62, 0.95 * 60 * U / P),
        'bumper_hit': bumper(62, 62, 0.95 * 60 * U / P, hit=True),
        'billboard_sign_lit': billboard(120, 120, True),
        'billboard_sign_dark': billboard(120, 120, False),
        **{f'glove_{k}': glove(92, 62, k) for k in range(3)},
        'glove_box_front': glove_box(32, 32, True),
        'glove_box_back': glove_box(108, 146, False),
        **{f'glove_spring_{k}': coil(20, 40, 4 + k % 2) for k in range(4)},
        'glove_arm_link_long': link(44, 10),
        'glove_arm_link_short': link(30, 10),
        'glove_arm_joint': bolt(12, 12),
        'glove_arm_mount': bolt(24, 24, '#9aa0aa'),
        'doll_head': doll_part(44, 44, 'head'),
        'doll_torso': doll_part(38, 50, 'torso'),
        'doll_arm_left': doll_part(14, 40, 'arm'),
        'doll_arm_right': doll_part(14, 40, 'arm'),
        'doll_leg_left': doll_part(18, 46, 'leg'),
        'doll_leg_right': doll_part(18, 46, 'leg'),
        'doll_hair': doll_part(14, 20, 'hair'),
        'doll_hand_knot': knot(12, 12),
        'helicopter': helicopter(144, 62),
        **{f'helicopter_rotor_{k}': rotor(152, 10, k) for k in range(10)},
        'helicopter_tail': heli_tail(20, 44),
        'pulley_arm': pulley_arm(16, 60),
        'radio_icon_truck': radio_icon(38, 24, 'truck'),
        'radio_icon_helicopter': radio_icon(38, 24, 'helicopter'),
        'radio_icon_none': radio_icon(38, 24, 'none'),
        'radio_button': radio_button(32, 24),
        'radio_controller': radio_controller(62, 26),
        'radio_wave': radio_wave(24, 40),
        'truck': truck(68, 48),
        'truck_hitch': truck_hitch(18, 10),
        'truck_wheel': bolted_wheel(54, 54, '#303038', '#d0d4dc', 5),
        'rope_knot': knot(14, 14),
        'rope': rope(20, 32),
        'zip_line_handle': zip_handle(30, 50),
        'zip_line_pulley': wheel(24, 24, '#9aa0aa', '#e0e4ec'),
        'zip_line_anchor': bolt(14, 14, '#9aa0aa'),
        'zip_line_trolley': zip_trolley(82, 80),
        'shelf_bracket': bracket(180, 30),
        'skateboard': skateboard(92, 20),
        'skateboard_wheel': bolted_wheel(26, 26, '#f0e060', '#ffffff', 3),
        'skateboard_hanger': skateboard_hanger(16, 22),
        'slingshot_band_back': band(32, 8),
        'slingshot_band_front': band(32, 8),
        'slingshot_back': slingshot(60, 100, back=True),
        'slingshot': slingshot(64, 122),
        'slingshot_pocket_back': pocket(28, 20),
        'slingshot_pocket': pocket(28, 20),
        # The spring of size s = 48 U: the coil 1.2s wide, plates 1.8s x 0.06 m.
        'spring': spring_coil(40, 50, 1.2 * 48 * U / P),
        'spring_cap': spring_plate(46, 20, 1.8 * 48 * U / P, 0.06 / P),
        # No frame of the page: the tray's icon of the spring.
        'spring_whole': spring_whole(48 * U),
        # The trapdoor of size s = 180 U: posts 0.32s x 0.24s, doors 0.6s x
        # 0.08s; the lever's stick 0.04 m wide, its base 0.16 x 0.08 m.
        'trapdoor_hinge': hinge_pin(32, 14),
        'trapdoor_lever': lever_stick(14, 74, 0.04 / P),
        'trapdoor_lever_base': lever_base(52, 28, 0.16 / P, 0.08 / P),
        'trapdoor_frame': trapdoor_post(32, 24, 0.32 * 180 * U / P, 0.24 * 180 * U / P),
        'trapdoor_door_left': trapdoor_door(62, 20, 0.6 * 180 * U / P, 0.08 * 180 * U / P, True),
        'trapdoor_door_right': trapdoor_door(62, 20, 0.6 * 180 * U / P, 0.08 * 180 * U / P, False),
        # No frame of the page: the tray's icon of the trapdoor.
        'trapdoor': trapdoor_whole(180 * U),
        'flip_marker': flip_marker(48, 48),
        'rotation_handle': rotation_handle(28, 28),
        **{f'marker_pointer_{k}': marker_pointer(k) for k in range(6)},
        **{f'marker_arrow_{k}': marker_arrow(k) for k in range(9)},
        **{f'marker_cross_{k}': marker_cross(k) for k in range(6)},
    }
    for name, text in sorted(pictures.items()):
        with open(os.path.join(OUT, name + '.svg'), 'w') as f:
            f.write(text)


if __name__ == '__main__':
    main()
