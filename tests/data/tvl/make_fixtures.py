#!/usr/bin/env python3
"""Writes the media-base fixtures of this folder, byte by byte from the file
layout (tag, base id, header texts, media objects, action section, mix fields,
channel slots), independent of the program's own archive code.

  golden.tvl        current format: a CMusic and a CAudio, three actions (the
                    second names media id 0 and must be dropped), six slots,
                    one naming an unknown media.
  golden_saved.tvl  what saving golden.tvl after reading it must give back:
                    the dropped action gone, stored value A 1, frozen clock 0,
                    the unknown slot empty, the mix end the sequence's length.
  sonarbeam.tvl     old format: no id, no header texts, a schema-1 CVideo.
  windows_cues.tvl  as written on Windows: a CMusic whose title and ten cue names
                    are Windows-1252 bytes, each cue name exactly 100 accented
                    characters (the longest a cue name can be).
  effects.tvl       a CMusic carrying one effect of each built-in class, written
                    as the effects' own stream: type id, slot, three reserved
                    fields, enabled, then each parameter's kind and value text.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(v):
    return struct.pack('<i', v)


def u32(v):
    return struct.pack('<I', v)


def u16(v):
    return struct.pack('<H', v)


def f32(v):
    return struct.pack('<f', v)


def f64(v):
    return struct.pack('<d', v)


def text(s):
    """The archive's text form; a str must be ASCII, bytes are written as they are."""
    b = s if isinstance(s, bytes) else s.encode('ascii')
    if len(b) < 255:
        return bytes([len(b)]) + b
    assert len(b) < 0xFFFE
    return b'\xff' + u16(len(b)) + b


def new_class(name, schema):
    return u16(0xFFFF) + u16(schema) + u16(len(name)) + name.encode('ascii')


def known_class(index):
    return u16(0x8000 | index)


def media(m, schema=2):
    """Items 1 to 51 of the media stream."""
    b = u32(m['id']) + text(m['title']) + text(m['path']) + text(m['author']) + text(m['genre'])
    b += i32(m['keyshift']) + i32(m['rate']) + f32(m['tagtempo']) + f64(m['pitch'])
    b += text('')                                    # 10 reserved, always empty
    b += i32(m['start']) + i32(m['end']) + i32(m['filetime'])
    b += i32(m['volume']) + i32(m['gain']) + i32(m['balance']) + u32(m['flags'])
    b += text(m['year']) + text('') + text('') + text(m['locations'])
    b += text(m['album']) + text('') + text('') + text(m['comment'])
    b += i32(0) + i32(0) + i32(m['channel']) + i32(0) + i32(m['output'])
    b += i32(m['treble']) + i32(m['mid']) + i32(m['bass'])
    b += i32(0) + i32(0) + i32(m['streamsize']) + i32(m['length'])
    b += u32(0) + u32(0) + u32(0)                    # colours
    b += i32(0) + text('') + i32(0)                  # voice flag, text, number
    b += text('') + text('') + text('')              # frame-length text, pick, remix
    b += i32(len(m.get('effects', []))) + i32(m['stereo'])  # effect count, stereo mode
    if schema == 2:
        b += bytes(m['format'])
    for fade in (m['fadein'], m['fadeout']):         # shape, length, direction, enabled
        b += i32(fade[0]) + i32(fade[1]) + i32(fade[2]) + i32(fade[3])
    for e in m.get('effects', []):                   # each effect object follows the fields
        b += effect(*e)
    return b


def effect(name, type_id, slot, enabled, params, reserved=(0.0, 0.0, 0)):
    """An effect object of schema 1; params are (kind, value text) in index order."""
    b = new_class(name, 1) + i32(type_id) + i32(slot)
    b += f64(reserved[0]) + f64(reserved[1]) + i32(reserved[2]) + i32(enabled)
    for kind, value in params:
        b += i32(kind) + text(value)
    return b


def mesure(beat, fraction, kind):
    return u32(beat) + f32(fraction) + bytes([kind])


def action(type_word, params, start, length, fade=(0, 0, 0, 0)):
    """A CAction of schema 2: type word, four parameters, start, length, the two
    (unkept) time texts, two measures, the fade's four fields."""
    b = u32(type_word) + b''.join(u32(p & 0xFFFFFFFF) for p in params)
    b += i32(start) + i32(length) + text('') + text('')
    b += mesure(0, 0.0, 0) + mesure(0, 0.0, 0)
    b += b''.join(i32(v) for v in fade)
    return b


BASE_ID = bytes([0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 1, 2, 3, 4, 5, 6, 7, 8])

MUSIC = dict(id=11, title='Opening', path='C:\\Music\\a.mp3', author='DJ A', genre='House',
             keyshift=-2, rate=44100, tagtempo=124.0, pitch=2.5, start=1000, end=200000,
             filetime=0x5F000000, volume=-100, gain=3, balance=-250, flags=0x41,
             year='2001', locations='1500\tIntro\n-1\t\n9000\tDrop\n', album='Live',
             comment='first', channel=0, output=1, treble=10, mid=-10, bass=5,
             streamsize=0x123456, length=210000, stereo=0,
             format=[3, 3, 1, 16, 192, 0, 0, 0], fadein=(0, 2000, 0, 1), fadeout=(0, 3000, 1, 1))

AUDIO = dict(id=22, title='Jingle', path='D:\\x\\b.mid', author='', genre='',
             keyshift=0, rate=0, tagtempo=0.0, pitch=0.0, start=0, end=30000,
             filetime=0, volume=0, gain=0, balance=0, flags=0,
             year='', locations='', album='', comment='', channel=1, output=0,
             treble=0, mid=0, bass=0, streamsize=4000, length=30000, stereo=0,
             format=[50, 0, 0, 0, 0, 0, 0, 0], fadein=(0, 0, 0, 0), fadeout=(0, 0, 1, 0))

VIDEO = dict(id=33, title='Clip', path='E:\\v\\clip.mpg', author='', genre='',
             keyshift=0, rate=0, tagtempo=0.0, pitch=0.0, start=0, end=60000,
             filetime=1234, volume=-50, gain=0, balance=0, flags=0,
             year='', locations='', album='', comment='', channel=0, output=0,
             treble=0, mid=0, bass=0, streamsize=0, length=60000, stereo=0,
             format=None, fadein=(0, 4000, 0, 1), fadeout=(0, 0, 1, 0))


def tail(storedA, frozen, slots, mix_end=90000):
    b = u32(100) + u32(mix_end) + i32(1)             # mix start, mix end, loop
    b += i32(storedA) + i32(2) + i32(0) + i32(9)     # A, B, unlocked, C
    b += i32(10) + i32(11) + i32(12) + bytes([0x7F]) # D, E, F, G
    b += u32(frozen) + i32(61) + f32(128.5)          # frozen clock, H, tempo
    b += i32(len(slots)) + i32(0x55)                 # slot count, slot word
    b += b''.join(i32(s) for s in slots)
    return b


def golden(saved):
    b = text('Sbqx2') + BASE_ID
    b += text('TVL01') + text('Creator') + text('two') + text('three') + text('Note')
    b += u32(2)
    b += new_class('CMusic', 2) + media(MUSIC)      # map: class 1, object 2
    b += new_class('CAudio', 2) + media(AUDIO)      # map: class 3, object 4
    actions = [(11, action(1, [0, 0, 0, 0], 1000, 60000, (0, 0, 0, 0)))]
    if not saved:
        actions.append((0, action(1, [0, 0, 0, 0], 2000, 1000)))
    actions.append((22, action(2, [7, -1, 0, 0], 5000, 0, (3, 1500, 1, 1))))
    b += u32(len(actions))
    for n, (media_id, body) in enumerate(actions):
        b += u32(media_id) + (new_class('CAction', 2) if n == 0 else known_class(5)) + body
    if saved:
        # Opening sets the mix end to the sequence's length: the Play at 1000
        # runs 60000 ms.
        b += tail(1, 0, [11, -1, 22, -1, -1, -1], mix_end=61000)
    else:
        b += tail(7, 4321, [11, -1, 22, 99, -1, -1])
    return b


EFFECTS = [
    ('CEcho', 8, 1, 1, [(6, '30'), (0, ''), (1, '250'), (1, '12')], (0.5, -1.0, 7)),
    ('CFlanging', 12, 2, 0, [(6, '60'), (0, ''), (1, '3'), (1, '5'), (1, '40'), (9, '2'), (11, '2.50'), (0, '0')]),
    ('CChorus', 11, 0, 0, [(6, '50'), (0, ''), (1, '1T'), (1, '4'), (0, '0'), (9, '5'), (11, '10'), (0, '0')]),
    ('CModulation', 17, 0, 1, [(6, '25'), (0, ''), (9, '3'), (1, '440'), (4, '1')]),
    ('CPhasing', 10, 3, 1, [(6, '70'), (0, ''), (1, '800'), (1, '300'), (1, '10'), (9, '1'), (8, '2.5')]),
    ('CFXFilter', 20, 0, 0, [(6, '90'), (0, ''), (1, '500'), (1, '4000'), (10, '2'), (9, '4'), (11, '0.50')]),
    ('CReverb', 9, 0, 1, [(6, '40'), (0, ''), (1, '1500')]),
]


def effects_base():
    m = dict(MUSIC, effects=EFFECTS)
    b = text('Sbqx2') + BASE_ID
    b += text('TVL01') + text('') + text('') + text('') + text('')
    b += u32(1) + new_class('CMusic', 2) + media(m)
    b += u32(0)
    b += tail(1, 0, [11, -1], mix_end=0)
    return b


def sonarbeam():
    b = text('Sonarbeam')
    b += u32(1) + new_class('CVideo', 1) + media(VIDEO, schema=1)
    b += u32(1) + u32(33) + new_class('CAction', 2) + action(1, [0, 0, 0, 0], 0, 60000)
    b += tail(1, 0, [33, -1])
    return b


# Ten names of exactly 100 characters, every one of them outside ASCII in some.
WINDOWS_CUE_NAMES = [('\u00c9t\u00e9 \u00e0 c\u00f4t\u00e9 ' * 20)[k:k + 100] if k % 2 else '\u00e9' * 100
                     for k in range(10)]


def windows_cues():
    assert all(len(n) == 100 for n in WINDOWS_CUE_NAMES)
    cues = b''.join(str(500 + 1000 * k).encode('ascii') + b'\t' + n.encode('cp1252') + b'\n'
                    for k, n in enumerate(WINDOWS_CUE_NAMES))
    music = dict(MUSIC, id=5, title='Caf\u00e9 \u00e0 Paris'.encode('cp1252'), locations=cues)
    b = text('Sbqx2') + BASE_ID
    b += text('TVL01') + text('Creator') + text('two') + text('three') + text('')
    b += u32(1) + new_class('CMusic', 2) + media(music)
    b += u32(0)                                      # no actions
    b += tail(1, 0, [5, -1, -1, -1], mix_end=0)
    return b


if __name__ == '__main__':
    for name, data in (('golden.tvl', golden(False)), ('golden_saved.tvl', golden(True)),
                       ('sonarbeam.tvl', sonarbeam()), ('windows_cues.tvl', windows_cues()),
                       ('effects.tvl', effects_base())):
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(data)
