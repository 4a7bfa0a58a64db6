#!/usr/bin/python3
"""Encodes the game's music for the page, and writes what the page needs to decode it to the WAV's samples.

Usage: web/music.py <the music WAV> <site folder> <page script in> <page script out>

The page downloads the music compressed, not as the WAV's 16-bit samples:
music.ogg (Ogg Vorbis, oggenc) for the browsers that decode it, and
music.mp3 (lame) for those that do not (Safari). Both keep the WAV's rate and
channels, so the browser decodes them at the rate the game mixes at.

Both encodings are the same bytes for the same WAV (the service worker checks
every file by its hash): oggenc is given a fixed stream serial number instead
of a random one, and lame writes no tag.

The loop stays 36 s exact only if the decoded track is cut to the WAV's length
at the right sample:
- Ogg Vorbis marks where its samples start and end (granule positions), and a
  decoder gives exactly the WAV's samples.
- MP3 has no such marks without lame's tag, which some decoders honour and
  others do not. So it carries no tag, and every decoder gives the whole last
  frame: the music ends TAIL samples before the decoded end, whatever a
  decoder does with the delay at the start (lame's 576 samples and the
  decoder's 529). The page cuts from the end: start = decoded length - TAIL - length.
"""
import json
import os
import subprocess
import sys
import wave

VORBIS_QUALITY = "2"   # about 35 kbit/s for this mono 22050 Hz track
MP3_KBPS = "32"        # constant bit rate: the page with it within 0.6 MB gzipped
MP3_DELAY = 576 + 529  # lame's encoder delay and an MP3 decoder's own

# Bit rates (kbit/s) of MPEG-2 and 2.5 layer III (lame encodes 22050 Hz as MPEG-2), and the MPEG-1 ones.
MPEG2_RATES = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0]
MPEG1_RATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0]
SAMPLE_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def mp3_frames(data):
    """The number of layer III frames in an MP3 file with no tag; raises ValueError at anything else."""
    frames = 0
    at = 0
    while at < len(data):
        if at + 4 > len(data) or data[at] != 0xFF or (data[at + 1] & 0xE0) != 0xE0:
            raise ValueError("no MP3 frame at byte %d" % at)
        version = (data[at + 1] >> 3) & 3
        layer = (data[at + 1] >> 1) & 3
        rate_index = data[at + 2] >> 4
        freq_index = (data[at + 2] >> 2) & 3
        padding = (data[at + 2] >> 1) & 1
        if version == 1 or layer != 1 or freq_index == 3 or rate_index in (0, 15):
            raise ValueError("not a layer III frame at byte %d" % at)
        kbps = (MPEG1_RATES if version == 3 else MPEG2_RATES)[rate_index]
        freq = SAMPLE_RATES[version][freq_index]
        size = (144 if version == 3 else 72) * kbps * 1000 // freq + padding
        at += size
        frames += 1
    return frames


def main():
    wav, site, page_in, page_out = sys.argv[1:5]
    with wave.open(wav, "rb") as w:
        channels, width, rate, length = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
    if width != 2:
        sys.exit("web/music.py: %s: 16-bit samples expected" % wav)
    ogg = os.path.join(site, "music.ogg")
    mp3 = os.path.join(site, "music.mp3")
    subprocess.run(["oggenc", "--quiet", "--serial", "1", "--quality", VORBIS_QUALITY, "--output", ogg, wav], check=True)
    subprocess.run(["lame", "--quiet", "-t", "--cbr", "-b", MP3_KBPS, wav, mp3], check=True)
    with open(mp3, "rb") as f:
        frames = mp3_frames(f.read())
    # An MPEG-2 layer III frame holds 576 samples (an MPEG-1 one 1152).
    decoded = frames * (1152 if rate >= 32000 else 576)
    tail = decoded - MP3_DELAY - length
    if tail < 0:
        sys.exit("web/music.py: %s holds %d samples, fewer than the music's %d" % (mp3, decoded - MP3_DELAY, length))
    music = {
        "path": "data/snd/" + os.path.basename(wav),
        "channels": channels,
        "rate": rate,
        "length": length,
        # In the order the page tries them: the first the browser says it can play.
        "files": [
            {"name": "music.ogg", "type": 'audio/ogg; codecs="vorbis"', "tail": None},
            {"name": "music.mp3", "type": "audio/mpeg", "tail": tail},
        ],
    }
    with open(page_in) as f:
        script = f.read()
    marker = "{'@MUSIC@': ''}"
    if marker not in script:
        sys.exit("web/music.py: %s lacks %s" % (page_in, marker))
    with open(page_out, "w") as f:
        f.write(script.replace(marker, json.dumps(music)))


if __name__ == "__main__":
    main()
