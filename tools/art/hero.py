"""Welo, the game's hero, drawn once for every picture he appears in.

The comics (comics.py) and the interface (ui.py, the results screen) both
call welo() here, so he is the same character wherever the player meets him:
a round orange tinkerer with a yellow-tipped antenna, big eyes, orange arms
with mitten hands and blue shoes, in the items' dark plum outline with light
from the upper left.

welo() returns an SVG fragment with his feet at (0, 0), about 150 units tall,
facing right; the caller places it (translate, scale, mirror). The fragment
takes its two round gradients from the caller's picture through
ball(light, base, dark), which returns a paint ("url(#id)") defined there,
so it drops into any generator's own <defs>.
"""

INK = '#2b2233'

# Hand positions (left, right) of each pose, from the shoulders at (-38, -74) and (38, -74).
ARMS = {
    'down': ((-50, -40), (50, -40)),
    'up': ((-56, -128), (56, -128)),
    'cheer': ((-74, -126), (74, -126)),
    'wave': ((-50, -40), (58, -122)),
    'point': ((-50, -40), (80, -84)),
    'hold': ((-34, -58), (34, -58)),
    'out': ((-66, -76), (66, -76)),
    'carry': ((-40, -122), (40, -122)),
    'hang': ((-20, -146), (20, -146)),
}

# Feet (left, right) of each stance.
LEGS = {
    'stand': ((-20, 0), (20, 0)),
    'run': ((-30, -6), (22, 0)),
    'sit': ((-8, -18), (30, -16)),
    'dangle': ((-16, 4), (16, 6)),
}

MOODS = ('smile', 'grin', 'o', 'sleepy')


def f(v):
    return f'{v:.1f}'.rstrip('0').rstrip('.')


def welo(ball, pose='down', mood='smile', look=(0.3, 0.0), legs='stand'):
    """Welo in a pose (ARMS), stance (LEGS) and mood (MOODS), his pupils shifted by look (-1 to 1 each way)."""
    if pose not in ARMS or legs not in LEGS or mood not in MOODS:
        raise ValueError(f'no such pose, stance or mood: {pose}, {legs}, {mood}')
    body = ball('#ffc890', '#ff8a30', '#c9561a')
    out = []
    for (hx, hy), sx in zip(LEGS[legs], (-16, 16)):
        out.append(f'<path d="M {sx} -34 L {hx} {hy - 6}" stroke="{INK}" stroke-width="14" stroke-linecap="round"/>'
                   f'<path d="M {sx} -34 L {hx} {hy - 6}" stroke="#e07a2e" stroke-width="9" stroke-linecap="round"/>'
                   f'<ellipse cx="{hx + 4}" cy="{hy - 4}" rx="15" ry="8" fill="#3d6fd1" stroke="{INK}" stroke-width="2.5"/>')
    arm_svg = ''
    for (hx, hy), sx in zip(ARMS[pose], (-38, 38)):
        arm_svg += (f'<path d="M {sx} -74 L {hx} {hy}" stroke="{INK}" stroke-width="15" stroke-linecap="round"/>'
                    f'<path d="M {sx} -74 L {hx} {hy}" stroke="#ff9a40" stroke-width="10" stroke-linecap="round"/>'
                    f'<circle cx="{hx}" cy="{hy}" r="9" fill="#ffb070" stroke="{INK}" stroke-width="2.5"/>')
    out.append(f'<path d="M 0 -116 Q 2 -132 10 -142" fill="none" stroke="{INK}" stroke-width="3.5"/>'
               f'<circle cx="11" cy="-145" r="8" fill="{ball("#fffbd0", "#ffd840", "#c89a10")}" stroke="{INK}" stroke-width="2.5"/>')
    out.append(f'<ellipse cy="-72" rx="46" ry="47" fill="{body}" stroke="{INK}" stroke-width="3"/>'
               f'<ellipse cx="4" cy="-54" rx="25" ry="19" fill="#ffe2c4" opacity="0.9"/>'
               f'<path d="M -30 -110 Q -22 -118 -10 -116" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round" opacity="0.7"/>')
    lx, ly = look
    for ex in (-15, 15):
        if mood == 'sleepy':
            out.append(f'<path d="M {ex - 10} -88 Q {ex} -80 {ex + 10} -88" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>')
            continue
        out.append(f'<ellipse cx="{ex}" cy="-88" rx="12" ry="15" fill="#fff" stroke="{INK}" stroke-width="2.5"/>'
                   f'<circle cx="{f(ex + lx * 5)}" cy="{f(-88 + ly * 6)}" r="6.5" fill="{INK}"/>'
                   f'<circle cx="{f(ex + lx * 5 - 2)}" cy="{f(-88 + ly * 6 - 2.5)}" r="2.2" fill="#fff"/>')
    out.append('<ellipse cx="-29" cy="-68" rx="7" ry="4.5" fill="#ff5a6a" opacity="0.45"/>'
               '<ellipse cx="29" cy="-68" rx="7" ry="4.5" fill="#ff5a6a" opacity="0.45"/>')
    if mood == 'grin':
        out.append(f'<path d="M -17 -68 Q 0 -40 17 -68 Z" fill="#8a1e2a" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>'
                   '<path d="M -9 -50 Q 0 -46 9 -50 Q 0 -56 -9 -50 Z" fill="#ff7a8a"/>')
    elif mood == 'o':
        out.append(f'<ellipse cy="-60" rx="7" ry="9" fill="#8a1e2a" stroke="{INK}" stroke-width="2.5"/>')
    elif mood == 'sleepy':
        out.append(f'<ellipse cy="-60" rx="8" ry="6" fill="#8a1e2a" stroke="{INK}" stroke-width="2.5"/>')
    else:
        out.append(f'<path d="M -13 -66 Q 0 -54 13 -66" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>')
    out.append(arm_svg)
    return ''.join(out)
