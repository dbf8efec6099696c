#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets that have no test fixtures of their
own, byte by byte from the file layouts (never through the program's writers):

  sequence_file/  ".tsq" files: a Play and a Stop of media 11; no action at all.
  wave_file/      WAV files: 16-bit stereo, 8-bit mono, a LIST chunk and an odd
                  chunk before the data, the extensible format record, a data
                  chunk that claims more bytes than the file has.
  settings/       profiles: typical values of every group; values out of range.
  genre_list/     a genre list extending the built-in names.
  midi_file/      Standard MIDI files: two tracks with a tempo change and running
                  status; a time-code division; the same song in a RIFF "RMID" file.
  station_playlist/ a ".pls" and an ".asx" station playlist.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u16(v):
    return struct.pack('<H', v)


def u32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def text(s):
    b = s.encode('ascii')
    assert len(b) < 255
    return bytes([len(b)]) + b


def action_fields(type_word, param0, start, length):
    b = u32(type_word) + u32(param0) + u32(0) + u32(0) + u32(0) + u32(start) + u32(length)
    b += text('') + text('')
    b += (u32(0) + u32(0) + bytes([5])) * 2          # two measures
    b += u32(0) * 4                                  # fade: shape, length, direction, enabled
    return b


def sequence(actions):
    b = text('TLsq\n') + bytes(range(0x40, 0x50))     # sequence block
    b += bytes(range(1, 17))                           # base id
    for t in ('one', 'two', 'three', 'four', 'five', 'six'):
        b += text(t)
    b += u32(30000) + u32(101) + u32(102) + u32(103) + u32(104)
    b += u32(len(actions))
    for n, (media_id, type_word, param0, start, length) in enumerate(actions):
        tag = u16(0xFFFF) + u16(2) + u16(7) + b'CAction' if n == 0 else u16(0x8001)
        b += u32(media_id) + tag + action_fields(type_word, param0, start, length)
    return b


def chunk(cid, body):
    return cid + u32(len(body)) + body + (b'\0' if len(body) % 2 else b'')


def fmt(tag, channels, rate, bits, extra=b''):
    align = channels * bits // 8
    body = u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits)
    if extra:
        body += u16(len(extra)) + extra
    return chunk(b'fmt ', body)


def riff(*chunks):
    body = b'WAVE' + b''.join(chunks)
    return b'RIFF' + u32(len(body)) + body


def pcm16(frames, channels):
    return b''.join(struct.pack('<h', (i * 977) % 30000 - 15000) for i in range(frames * channels))


def waves():
    yield 'pcm16_stereo.wav', riff(fmt(1, 2, 44100, 16), chunk(b'data', pcm16(300, 2)))
    yield 'pcm8_mono.wav', riff(fmt(1, 1, 22050, 8), chunk(b'data', bytes((i * 7) % 256 for i in range(500))))
    yield 'list_and_odd_chunk.wav', riff(fmt(1, 2, 48000, 16), chunk(b'LIST', b'INFOINAM' + u32(5) + b'Song\0\0'),
                                         chunk(b'junk', b'abc'), chunk(b'data', pcm16(200, 2)))
    guid_pcm = bytes.fromhex('0100000000001000800000aa00389b71')
    yield 'extensible.wav', riff(fmt(0xFFFE, 2, 44100, 16, u16(16) + u32(3) + guid_pcm), chunk(b'data', pcm16(200, 2)))
    short = riff(fmt(1, 2, 44100, 16), chunk(b'data', pcm16(100, 2)))
    at = short.index(b'data') + 4
    yield 'data_longer_than_file.wav', short[:at] + u32(1 << 20) + short[at + 4:]


SETTINGS_TYPICAL = """[Settings]
AVANCE=400
ACCEL=4
WARNING=10
DjName=DJ \xc3\x89t\xc3\xa9
TKFADEIN=10
PBKEY0=-3
PBKEY4=0
NBCANAL=6
KGRAVE=200
DxBuffer=500
DxInterval=50
DxLatency=10
VideoLatency=100
EQUALIZERL0=5
EQUALIZERR9=-5
MIDI=1
MIDIIN=Virtual input
VOICEMESSAGE1=Now playing &T
VOICEPITCH1=100
VIDEOX1=10
VIDEOW1=320
Mediaview=1
Actionview=0
TMODE=1
SKINSFILE=tlconfig.ini
"""

SETTINGS_OUT_OF_RANGE = """[settings]
NBCANAL=99
DxBuffer=5
DxInterval=100000
DxLatency=-1
VideoLatency=2147483648
WARNING=-2147483648
TYPMIXER=0
TMIN=300
TMAX=20
PBKEY2=abc
EQUALIZERL3=
VOICESOUND3=7
VIDEOAUDIO2=-5
[Other]
NBCANAL=8
"""

GENRES = "148 Trance Remix\n149 Hard House\n\n200 \xc3\x89lectro\n255 Last\n300 Too far\nnot a number\n12 Other again\n"

def be32(v):
    return struct.pack('>I', v & 0xFFFFFFFF)


def smf_chunk(cid, body):
    return cid + be32(len(body)) + body


def smf(fmt_, division, tracks):
    header = smf_chunk(b'MThd', struct.pack('>HHH', fmt_, len(tracks), division))
    return header + b''.join(smf_chunk(b'MTrk', t) for t in tracks)


def midis():
    tempo = (b'\x00\xff\x03\x04Song'
             b'\x00\xff\x51\x03\x07\xa1\x20'      # 500000 us a quarter
             b'\x87\x40\xff\x51\x03\x03\xd0\x90'  # at 960: 250000 us
             b'\x87\x40\xff\x2f\x00')
    notes = (b'\x00\xc0\x00'
             b'\x00\x90\x3c\x64\x00\x40\x64'          # running status
             b'\x83\x60\x80\x3c\x00\x00\x40\x00'
             b'\x00\xf0\x05\x7e\x7f\x09\x01\xf7'    # a sysex
             b'\x83\x60\xff\x2f\x00')
    song = smf(1, 480, [tempo, notes])
    timecode = smf(0, 0xE728, [b'\x00\x90\x40\x64\x8f\x50\x80\x40\x00\x00\xff\x2f\x00'])
    rmid = b'RIFF' + u32(4 + 8 + len(song)) + b'RMID' + b'data' + u32(len(song)) + song
    return [('two_tempos.mid', song), ('timecode.mid', timecode), ('wrapped.rmi', rmid)]


PLS = "[playlist]\nNumberOfEntries=2\nFile1=mms://radio.example/live\nFile2=http://radio.example:8000/live\nTitle2=Live\n"
ASX = ('<ASX version="3.0"><Entry><Ref href="mms://x.example/a"/>'
       '<REF HREF="https://x.example/live?a=1&amp;b=2"/></Entry></ASX>\n')

if __name__ == '__main__':
    files = {
        'sequence_file/play_stop.tsq': sequence([(11, 1, -100, 1000, 60000), (11, 2, 0, 30000, 0)]),
        'sequence_file/no_actions.tsq': sequence([]),
        'settings/typical.ini': SETTINGS_TYPICAL.encode('latin-1'),
        'settings/out_of_range.ini': SETTINGS_OUT_OF_RANGE.encode('ascii'),
        'genre_list/genre.txt': GENRES.encode('latin-1'),
        'station_playlist/radio.pls': PLS.encode('ascii'),
        'station_playlist/radio.asx': ASX.encode('ascii'),
    }
    for name, data in midis():
        files['midi_file/' + name] = data
    for name, data in waves():
        files['wave_file/' + name] = data
    for name, data in files.items():
        path = os.path.join(HERE, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
