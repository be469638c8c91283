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
    ox, oy = w / 2, h / 2
    hb, t = 0.9 * s / 1.3, 0.85 * s / 1.3
    def at(x, y):
        return f'{ox + x:.2f},{oy - y:.2f}'
    rim_top = t + 3.2
    body_pts = f'{at(-0.5 * s, -hb)} {at(0.5 * s, -hb)} {at(0.75 * s, t)} {at(-0.75 * s, t)}'
    defs = linear('g', '#7fc4ff', '#2f6fb8', 1, 0) + linear('r', '#c8e6ff', '#4f8fd0')
    ribs = ''.join(f'<line x1="{ox - 0.5 * s - (0.25 * s) * f:.2f}" y1="{oy + hb - (hb + t) * f:.2f}" '
                   f'x2="{ox + 0.5 * s + (0.25 * s) * f:.2f}" y2="{oy + hb - (hb + t) * f:.2f}" stroke="#1f4f88" stroke-width="1"/>'
                   for f in (0.3, 0.62))
    body = (f'<path d="M {at(-0.72 * s, t + 1)} Q {ox:.2f},{oy - t - 0.9 * s:.2f} {at(0.72 * s, t + 1)}" fill="none" '
            f'stroke="#6a6a78" stroke-width="1.6"/>'
            f'<polygon points="{body_pts}" fill="url(#g)" stroke="{INK}" stroke-width="{STROKE}" stroke-linejoin="round"/>'
            + ribs
            + f'<rect x="{ox - 0.75 * s - 1:.2f}" y="{oy - rim_top:.2f}" width="{1.5 * s + 2:.2f}" height="4.5" rx="2" '
              f'fill="url(#r)" stroke="{INK}" stroke-width="{STROKE * 0.75}"/>'
            + f'<path d="M {at(-0.55 * s, t - 4)} L {at(-0.4 * s, -hb + 4)}" stroke="#ffffff" stroke-opacity="0.5" '
              f'stroke-width="2.5" stroke-linecap="round"/>')
    return svg(w, h, body, defs)


def balloon(w, h, r, offset):
    # Body: a circle of radius r about the item's origin and a neck down to 0.25 m.
    ox, oy = w / 2, h / 2 + offset  # the item's origin in the frame
    tip = 0.25 / P
    neck = 0.1 / P
    defs = ball_gradient('g', '#ff9a8a', '#e2302a', '#8a1010')
    knot_y = min(oy + tip - 4, h - 5)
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
        'bucket': bucket(82, 76, 80 * U * 0.9 / P),
        # The game draws the balloon's frame 0.025 m below its origin.
        'balloon': balloon(74, 92, 72 * U / P, -0.025 / P),
        'selection_ring': ring(128, 5),
        'rotation_ring': ring(256, 7, 24),
        **{f'marker_ring_{k}': marker_ring(k) for k in range(5)},
    }
    for name, text in sorted(pictures.items()):
        with open(os.path.join(OUT, name + '.svg'), 'w') as f:
            f.write(text)


if __name__ == '__main__':
    main()
