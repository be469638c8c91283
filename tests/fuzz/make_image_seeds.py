#!/usr/bin/env python3
"""Writes the seed corpora of the BMP, TGA, PVR and NTX reader fuzz targets
into tests/data/fuzz/<target>/. Run from anywhere; output is deterministic."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'fuzz')


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def pattern(n, seed):
    return bytes((seed + i * 7) & 0xFF for i in range(n))


def bmp(width, height, bpp, palette=b'', colors_used=0, gap=0, info_size=40):
    pitch = ((bpp * width + 7) // 8 + 3) & ~3
    offset = 14 + info_size + len(palette) + gap
    if info_size == 12:
        info = struct.pack('<IHHHH', 12, width, height, 1, bpp)
    else:
        info = struct.pack('<IiiHHIIiiII', info_size, width, height, 1, bpp, 0, 0, 2835, 2835, colors_used, 0)
        info += bytes(info_size - len(info))
    return (b'BM' + struct.pack('<IHHI', 0, 0, 0, offset) + info + palette + b'\xee' * gap
            + pattern(pitch * height, width + bpp))


def tga(image_type, width, height, bpp, descriptor=0, cmap=b'', cmap_len=0, cmap_bits=0, ident=b'', pixels=None):
    cmap_type = 1 if cmap_len else 0
    header = struct.pack('<BBBHHBHHHHBB', len(ident), cmap_type, image_type, 0, cmap_len, cmap_bits, 0, 0,
                         width, height, bpp, descriptor)
    if pixels is None:
        pixels = pattern(width * height * (bpp // 8), bpp)
    return header + ident + cmap + pixels


def pvr(width, height, mips, flags, data_sizes, faces=1, bpp=32):
    header = struct.pack('<13I', 52, height, width, mips, flags, sum(data_sizes), bpp, 0, 0, 0, 0, 0x21525650, faces)
    return header + b''.join(pattern(n, i) for i, n in enumerate(data_sizes))


def ntx(width, height, fmt, body, palette_entries=0, version=260):
    return struct.pack('<7H', version, width, height, fmt, palette_entries, 0, 0) + body


def huffman16(words):
    """Fixed 8-bit code over 256 symbols (distinct words padded with others)."""
    symbols = sorted(set(words))
    v = 0
    while len(symbols) < 256:
        if v not in symbols:
            symbols.append(v)
        v += 1
    symbols.sort()
    rank = {s: i for i, s in enumerate(symbols)}
    out = bytes([1, 8]) + struct.pack('<H', 256) + b''.join(struct.pack('<H', s) for s in symbols)
    out += struct.pack('<I', 8 * len(words))
    for w in words:
        r = rank[w]
        out += bytes([int('{:08b}'.format(r)[::-1], 2)])
    return out


def ntx_packed(width, height, fmt, words):
    return (struct.pack('<7H', 260, width, height, fmt, 0, 2, 0) + struct.pack('<I', len(words))
            + huffman16(words))


ramp16 = b''.join(struct.pack('<I', i * 0x010101) for i in range(16))
ramp256 = b''.join(struct.pack('<I', i * 0x010101) for i in range(256))
write('bmp_reader', '24bit_3x2.bmp', bmp(3, 2, 24))
write('bmp_reader', '32bit_2x2.bmp', bmp(2, 2, 32))
write('bmp_reader', '16bit_3x1.bmp', bmp(3, 1, 16))
write('bmp_reader', '8bit_256.bmp', bmp(4, 2, 8, ramp256))
write('bmp_reader', '8bit_used2_gap10.bmp', bmp(2, 2, 8, ramp256[:8], colors_used=2, gap=10))
write('bmp_reader', '4bit_3x2.bmp', bmp(3, 2, 4, ramp16))
write('bmp_reader', 'core_24bit.bmp', bmp(2, 2, 24, info_size=12))
write('bmp_reader', 'info64_24bit.bmp', bmp(2, 1, 24, info_size=64))

write('tga_reader', '24bit_top_down.tga', tga(2, 2, 2, 24, descriptor=0x20))
write('tga_reader', '24bit_bottom_up.tga', tga(2, 2, 2, 24))
write('tga_reader', '32bit.tga', tga(2, 2, 1, 32, descriptor=0x28))
write('tga_reader', '16bit.tga', tga(2, 3, 1, 16))
write('tga_reader', 'grey.tga', tga(3, 3, 2, 8))
write('tga_reader', 'mapped.tga', tga(1, 2, 2, 8, cmap=pattern(6, 1), cmap_len=2, cmap_bits=24, ident=b'id',
                                      pixels=bytes([1, 0, 0, 1])))
write('tga_reader', 'rle_run.tga', tga(10, 4, 2, 24, descriptor=0x20,
                                       pixels=b'\x85\x56\x34\x12' + b'\x04' + pattern(15, 3)))
write('tga_reader', 'rle_grey.tga', tga(11, 3, 2, 8, pixels=b'\x82\x10\x02\x20\x30\x40'))

write('pvr_reader', 'pvrtc4_mips.pvr', pvr(32, 16, 5, 25, [256, 64, 32, 32, 32, 32], bpp=4))
write('pvr_reader', 'pvrtc2_alpha.pvr', pvr(16, 8, 0, 24 | 0x8000, [32], bpp=2))
write('pvr_reader', 'argb_mips.pvr', pvr(4, 2, 2, 26, [32, 8, 4]))
write('pvr_reader', 'rgb565.pvr', pvr(2, 2, 0, 19, [8], bpp=16))
write('pvr_reader', 'l8_a8l8.pvr', pvr(3, 1, 0, 22, [3], bpp=8) )
write('pvr_reader', 'etc1.pvr', pvr(4, 4, 0, 54, [8], bpp=4))
write('pvr_reader', 'cube.pvr', pvr(2, 2, 0, 18 | 0x1000, [16] * 6, faces=6))

write('ntx_reader', 'argb_2x2.ntx', ntx(2, 2, 3, pattern(16, 1)))
write('ntx_reader', 'v259_rgb565.ntx', ntx(3, 2, 7, pattern(12, 2), version=259))
write('ntx_reader', 'palette_rgb565.ntx', ntx(3, 2, 7, struct.pack('<4H', 0xF800, 0x07E0, 0x001F, 0xFFFF)
                                              + bytes([0, 1, 2, 3, 2, 1]), palette_entries=4))
write('ntx_reader', 'palette_argb.ntx', ntx(2, 2, 3, pattern(8, 9) + bytes([1, 0, 1, 1]), palette_entries=2))
write('ntx_reader', 'packed_rgb565.ntx', ntx_packed(10, 1, 7, [0x1000 * (i % 3) + i for i in range(10)]))
write('ntx_reader', 'packed_short.ntx', ntx_packed(4, 2, 7, [5, 6, 7, 8]))
