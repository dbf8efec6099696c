#!/bin/sh
# Regenerates the decoder-interface fixtures (api-*.mp3) from a short synthetic signal. The
# reference figures in tests/mpegaudio/MpaCodecFileTest.cpp and tests/audio/MpegStreamTest.cpp come
# from ffprobe on these files.
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
sox -n -r 44100 -c 2 "$tmp/s44.wav" synth 1.2 sine 200-3000 sine 440
sox -n -r 22050 -c 2 "$tmp/s22.wav" synth 1.2 sine 200-3000 sine 440
# Constant 64 kbit/s without a VBR header: the duration comes from the bit rate.
lame --quiet -t -b 64 --resample 44.1 "$tmp/s44.wav" api-cbr.mp3
# VBR with a Xing header and its table of contents.
lame --quiet -V 6 "$tmp/s44.wav" api-xing.mp3
# MPEG-2 at 22.05 kHz.
lame --quiet -t -b 32 --resample 22.05 "$tmp/s22.wav" api-mpeg2-22k.mp3
# ID3v1 tag at the end; ID3v2 tag of 2048 bytes in front.
lame --quiet -t -b 64 --resample 44.1 --id3v1-only --tt "Night Drive" --ta "The Testers" --tl "Fixtures" --ty 1999 \
    --tc "made for tests" --tg Jazz "$tmp/s44.wav" api-id3v1.mp3
lame --quiet -t -b 64 --resample 44.1 --id3v2-only --tt "Tagged Title" --pad-id3v2-size 2000 "$tmp/s44.wav" "$tmp/v2.mp3"
# Frames alternating 128 and 160 kbit/s, each without reservoir use, and no VBR header.
lame --quiet -t --nores -b 128 --resample 44.1 "$tmp/s44.wav" "$tmp/a128.mp3"
lame --quiet -t --nores -b 160 --resample 44.1 "$tmp/s44.wav" "$tmp/a160.mp3"
# VBR without a header, to put a hand-made VBRI frame in front of.
lame --quiet -t -V 6 "$tmp/s44.wav" "$tmp/vbr.mp3"
python3 - "$tmp" <<'PY'
import struct, sys
tmp = sys.argv[1]
# ID3v2: pad the tag to exactly 2048 bytes (size field 2038).
data = open(f'{tmp}/v2.mp3', 'rb').read()
size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
frames = data[10 + size:]
body = data[10:10 + size].rstrip(b'\0')
body += b'\0' * (2038 - len(body))
syncsafe = bytes([(2038 >> 21) & 127, (2038 >> 14) & 127, (2038 >> 7) & 127, 2038 & 127])
open('api-id3v2.mp3', 'wb').write(data[:6] + syncsafe + body + frames)
# VBRI: a silent 128 kbit/s MPEG-1 frame whose header sits 32 bytes after the frame header.
vbr = open(f'{tmp}/vbr.mp3', 'rb').read()
count, pos = 0, 0
while pos + 4 <= len(vbr):
    h = struct.unpack('>I', vbr[pos:pos + 4])[0]
    rates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
    length = 144000 * rates[(h >> 12) & 15] // 44100 + ((h >> 9) & 1)
    pos += length
    count += 1
frame = bytearray(417)
frame[0:4] = bytes([0xFF, 0xFB, 0x90, 0x64])
toc = [0] * 4
vbri = b'VBRI' + struct.pack('>HHHII', 1, 1104, 75, len(vbr) + len(frame), count + 1)
vbri += struct.pack('>HHHH', len(toc), 1, 2, count // len(toc)) + b''.join(struct.pack('>H', t) for t in toc)
frame[36:36 + len(vbri)] = vbri
open('api-vbri.mp3', 'wb').write(bytes(frame) + vbr)
# Cut in the middle of a frame; garbage (with a false sync) in front of a stream.
cbr = open('api-cbr.mp3', 'rb').read()
open('api-cut.mp3', 'wb').write(cbr[:len(cbr) // 2 + 100])
garbage = bytes((i * 37 + 11) & 255 for i in range(700))
garbage = garbage[:300] + bytes([0xFF, 0xFB, 0x90, 0x64]) + garbage[304:]
open('api-garbage.mp3', 'wb').write(garbage + cbr)
def frames(data):
    out, pos = [], 0
    rates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
    while pos + 4 <= len(data):
        h = struct.unpack('>I', data[pos:pos + 4])[0]
        length = 144000 * rates[(h >> 12) & 15] // 44100 + ((h >> 9) & 1)
        out.append(data[pos:pos + length])
        pos += length
    return out
a, b = frames(open(f'{tmp}/a128.mp3', 'rb').read()), frames(open(f'{tmp}/a160.mp3', 'rb').read())
open('api-alt.mp3', 'wb').write(b''.join(a[i] if i % 2 == 0 else b[i] for i in range(20)))
PY
rm -rf "$tmp"
