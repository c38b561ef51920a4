#!/usr/bin/python3
"""Writes the module's sound files into a host folder.

Every file of the module's sound table, under the exact folder and name the table gives:

  Meridane/Varkel/Sounds/            chimes, ground-proximity and traffic call-outs, noises
  Sound/                             the host's own: pack noise, switches, Morse elements
  Meridane/Varkel/Cabin_FO_Sounds/   cabin and first-officer voices

Tones, chimes, clicks and noises are synthesised here; spoken call-outs are made with espeak-ng.
All files are 22050 Hz, 16-bit mono PCM. Each carries, in a "LIST" "INFO" chunk placed before
its "data" chunk, its file name ("INAM") and the sound ids that play it ("ICMT", for example
"VEK_Skarn sound 59 63"), so that a test can tell which file a sound slot was filled from.

A file that exists and is newer than this generator is left alone; the rest are made in
parallel and written through a temporary file and a rename.

  /usr/bin/python3 tools/gen_host_sounds.py --root build/debug/hostroot
"""

import argparse
import concurrent.futures
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from array import array

RATE = 22050           # samples per second
FULL_SCALE = 32767
VOICE_WORDS_PER_MINUTE = 185
SILENCE_THRESHOLD = 96  # trailing samples quieter than this are cut from a spoken file

SOUNDS = "Meridane/Varkel/Sounds"
HOST = "Sound"
VOICE = "Meridane/Varkel/Cabin_FO_Sounds"

# ---------------------------------------------------------------------------------------------
# Recipes. A synthesised sound is a list of segments played one after the other:
#   ("chime", seconds, [Hz...])    struck tone decaying to silence
#   ("tone", seconds, [Hz...])     steady tone with short attack and release
#   ("warble", seconds, Hz, Hz/s)  tone swept up and down
#   ("noise", seconds, smoothing, fade)  filtered noise; fade "in", "out" or ""
#   ("hum", seconds, Hz, fade)     mains-like hum with harmonics
#   ("click", seconds)             a switch click
#   ("rest", seconds)              silence
# ---------------------------------------------------------------------------------------------


def chimes(count, spacing):
    segments = []
    for _ in range(count):
        segments += [("chime", spacing, [880.0, 1320.0])]
    return segments


def voice(text):
    return ("voice", text)


def synth(*segments):
    return ("synth", list(segments))


# (sound ids, folder, file name, recipe), in id order.
TABLE = [
    ([0], SOUNDS, "single_chimne.wav", synth(*chimes(1, 0.6))),
    ([1], SOUNDS, "double_chimne.wav", synth(*chimes(2, 0.4))),
    ([2], SOUNDS, "tripple_chimne.wav", synth(*chimes(3, 0.35))),
    ([3], SOUNDS, "-SNKRATE.wav", voice("Sink rate, sink rate")),
    ([4], SOUNDS, "-PULLUP.wav", voice("Pull up")),
    ([5], SOUNDS, "-terrain.wav", voice("Terrain, terrain")),
    ([6], SOUNDS, "-dontsnk.wav", voice("Don't sink")),
    ([7], SOUNDS, "-toolowt.wav", voice("Too low, terrain")),
    ([8], SOUNDS, "-gear.wav", voice("Too low, gear")),
    ([9], SOUNDS, "-flaps.wav", voice("Too low, flaps")),
    ([10], SOUNDS, "-gs.wav", voice("Glide slope")),
    ([11], SOUNDS, "-gs_soft.wav", voice("glide slope")),
    ([12], SOUNDS, "-500.wav", voice("Five hundred")),
    ([13], SOUNDS, "-100.wav", voice("One hundred")),
    ([14], SOUNDS, "-50.wav", voice("Fifty")),
    ([15], SOUNDS, "-40.wav", voice("Forty")),
    ([16], SOUNDS, "-30.wav", voice("Thirty")),
    ([17], SOUNDS, "-20.wav", voice("Twenty")),
    ([18], SOUNDS, "-10.wav", voice("Ten")),
    ([19], SOUNDS, "-min.wav", voice("Minimums")),
    ([20], SOUNDS, "-bnkangl.wav", voice("Bank angle, bank angle")),
    ([21], SOUNDS, "cavallery.wav", synth(("tone", 0.12, [392.0]), ("tone", 0.12, [523.3]),
                                          ("tone", 0.12, [659.3]), ("tone", 0.2, [784.0]),
                                          ("tone", 0.1, [659.3]), ("tone", 0.35, [784.0]))),
    ([22], SOUNDS, "cchord.wav", synth(("chime", 1.0, [523.3, 659.3, 784.0]))),
    ([23], SOUNDS, "whooler.wav", synth(("warble", 0.8, 700.0, 6.0))),
    ([24], SOUNDS, "Tavro_TCAS_01.wav", voice("Climb, climb")),
    ([25], SOUNDS, "Tavro_TCAS_02.wav", voice("Descend, descend")),
    ([26], SOUNDS, "Tavro_TCAS_03.wav", voice("Climb, crossing climb")),
    ([27], SOUNDS, "Tavro_TCAS_04.wav", voice("Descend, crossing descend")),
    ([28], SOUNDS, "Tavro_TCAS_05.wav", voice("Adjust vertical speed, adjust")),
    ([29], SOUNDS, "Tavro_TCAS_06.wav", voice("Increase climb")),
    ([30], SOUNDS, "Tavro_TCAS_07.wav", voice("Increase descent")),
    ([31], SOUNDS, "Tavro_TCAS_08.wav", voice("Climb, climb now")),
    ([32], SOUNDS, "Tavro_TCAS_09.wav", voice("Descend, descend now")),
    ([33], SOUNDS, "Tavro_TCAS_10.wav", voice("Maintain vertical speed, maintain")),
    ([34], SOUNDS, "Tavro_TCAS_11.wav", voice("Maintain vertical speed, crossing maintain")),
    ([35], SOUNDS, "Tavro_TCAS_12.wav", voice("Monitor vertical speed")),
    ([36], SOUNDS, "Tavro_TCAS_13.wav", voice("Clear of conflict")),
    ([37], SOUNDS, "Tavro_TCAS_14.wav", voice("Traffic, traffic")),
    ([38], SOUNDS, "Tavro_TCAS_16.wav", voice("TCAS system test OK")),
    ([39], HOST, "737LP.WAV", synth(("noise", 1.0, 0.08, ""))),
    ([40], SOUNDS, "Bat_fi.wav", synth(("hum", 0.5, 400.0, "in"))),
    ([41], SOUNDS, "Bat_lp.wav", synth(("hum", 0.5, 400.0, ""))),
    ([42], SOUNDS, "Bat_fo.wav", synth(("hum", 0.5, 400.0, "out"))),
    ([43], SOUNDS, "main_cooling_fi.wav", synth(("noise", 0.8, 0.3, "in"))),
    ([44], SOUNDS, "main_cooling_lp.wav", synth(("noise", 0.5, 0.3, ""))),
    ([45], SOUNDS, "main_cooling_fo.wav", synth(("noise", 0.8, 0.3, "out"))),
    ([46], HOST, "switch_large.wav", synth(("click", 0.06))),
    ([47], HOST, "switch_rotary.wav", synth(("click", 0.04))),
    ([48], HOST, "switch_small.wav", synth(("click", 0.025))),
    ([49], SOUNDS, "skarn_flap.wav", synth(("click", 0.05), ("noise", 0.25, 0.05, "out"))),
    ([50], SOUNDS, "tcas_fail.wav", synth(("tone", 0.15, [1000.0]), ("rest", 0.1),
                                          ("tone", 0.15, [1000.0]))),
    ([51], SOUNDS, "cabcall.WAV", synth(("chime", 0.45, [1046.5]), ("chime", 0.6, [784.0]))),
    ([52], VOICE, "secure.WAV", voice("Cabin secure")),
    ([53], VOICE, "prepto.WAV", voice("Cabin crew, prepare for take off")),
    ([54], VOICE, "preplnd.WAV", voice("Cabin crew, prepare for landing")),
    ([55], VOICE, "fwdcold.WAV", voice("Captain, it is too cold in the forward cabin")),
    ([56], VOICE, "fwdwarm.WAV", voice("Captain, it is too warm in the forward cabin")),
    ([57], VOICE, "fwdcab.WAV", voice("Captain, please call the forward cabin")),
    ([58], VOICE, "fwdturb.WAV", voice("Captain, we have turbulence in the cabin")),
    ([59, 63], HOST, "MRSDITL.wav", synth(("tone", 0.07, [1020.0]), ("rest", 0.07))),
    ([60, 64], HOST, "MRSDAHL.wav", synth(("tone", 0.21, [1020.0]), ("rest", 0.07))),
    ([61, 65], HOST, "MRSSP.wav", synth(("rest", 0.21))),
    ([62, 66], SOUNDS, "morsepause.WAV", synth(("rest", 1.5))),
    ([67], VOICE, "engstart1.WAV", voice("Starting engine one")),
    ([68], VOICE, "engn1_1.WAV", voice("N one rising")),
    ([69], VOICE, "engff.WAV", voice("Fuel flow")),
    ([70], VOICE, "engstab1.WAV", voice("Engine one stabilised")),
    ([71], VOICE, "engstart2.WAV", voice("Starting engine two")),
    ([72], VOICE, "engstab2.WAV", voice("Engine two stabilised")),
    ([73], VOICE, "toga.WAV", voice("Thrust set")),
    ([74], VOICE, "80.WAV", voice("Eighty knots")),
    ([75], VOICE, "v1.WAV", voice("V one")),
    ([76], VOICE, "vr.WAV", voice("Rotate")),
    ([77], VOICE, "v2.WAV", voice("V two")),
    ([78], VOICE, "posgear.WAV", voice("Positive rate, gear up")),
    ([79], VOICE, "flap.WAV", voice("Flaps")),
    ([80], VOICE, "profarm.WAV", voice("Profile armed")),
    ([81], VOICE, "profcap.WAV", voice("Profile capture")),
    ([82], VOICE, "desarm.WAV", voice("Descent armed")),
    ([83], VOICE, "descap.WAV", voice("Descent capture")),
    ([84], VOICE, "locarm.WAV", voice("Localiser armed")),
    ([85], VOICE, "loccap.WAV", voice("Localiser capture")),
    ([86], VOICE, "vorarm.WAV", voice("V O R armed")),
    ([87], VOICE, "vorcap.WAV", voice("V O R capture")),
    ([88], VOICE, "vorarm2.WAV", voice("V O R two armed")),
    ([89], VOICE, "vorcap2.WAV", voice("V O R two capture")),
    ([90], VOICE, "landarm.WAV", voice("Land armed")),
    ([91], VOICE, "gscap.WAV", voice("Glide slope capture")),
    ([92], VOICE, "land2.WAV", voice("Land two")),
    ([93], VOICE, "ap1.WAV", voice("Autopilot one")),
    ([94], VOICE, "ap2.WAV", voice("Autopilot two")),
    ([95], VOICE, "apdis.WAV", voice("Autopilot disconnected")),
    ([96], VOICE, "ll_off.WAV", voice("Landing lights off")),
    ([97], VOICE, "ll_on.WAV", voice("Landing lights on")),
    ([98], VOICE, "geardn.WAV", voice("Gear down")),
    ([99], VOICE, "ldarm.WAV", voice("Land mode armed")),
    ([100], VOICE, "ga.WAV", voice("Go around")),
    ([101], VOICE, "ga15.WAV", voice("Go around, flaps fifteen")),
    ([102], VOICE, "700tg.WAV", voice("Seven hundred to go")),
    ([103], VOICE, "altcap.WAV", voice("Altitude capture")),
    ([104], VOICE, "clbpwr.WAV", voice("Climb power set")),
    ([105], HOST, "bastall.wav", synth(("hum", 0.6, 110.0, "out"))),
    ([106], VOICE, "taxi.wav", voice("Cleared to taxi")),
    ([107], VOICE, "transition.wav", voice("Transition level")),
    ([108], VOICE, "lineup.wav", voice("Lining up")),
    ([109], VOICE, "vacate.wav", voice("Runway vacated")),
    ([110], VOICE, "navarm.WAV", voice("Nav armed")),
    ([111], VOICE, "navcap.WAV", voice("Nav capture")),
    ([112], VOICE, "positive.WAV", voice("Positive climb")),
    ([113], VOICE, "apu_ready.wav", voice("A P U ready")),
    ([114], VOICE, "apu_starting.wav", voice("A P U starting")),
    ([115], VOICE, "apu_elec.wav", voice("A P U generator on line")),
    ([116], VOICE, "apu_bleed.wav", voice("A P U bleed on")),
    ([117], VOICE, "apu_fails.wav", voice("A P U failed")),
    ([118], SOUNDS, "clacker.wav", synth(*([("click", 0.02), ("rest", 0.08)] * 10))),
    ([119], SOUNDS, "dingdong.wav", synth(("chime", 0.4, [659.3]), ("chime", 0.6, [523.3]))),
    ([120], SOUNDS, "dong.wav", synth(("chime", 0.5, [392.0]))),
]

# ---------------------------------------------------------------------------------------------
# Synthesis
# ---------------------------------------------------------------------------------------------


def samples_of(seconds):
    return max(1, int(seconds * RATE))


def envelope_edges(i, n, edge):
    """Short linear attack and release so that tones start and end without a click."""
    return min(1.0, i / edge, (n - 1 - i) / edge) if edge > 0 else 1.0


def render_segment(segment, rng):
    kind, seconds = segment[0], segment[1]
    n = samples_of(seconds)
    out = [0.0] * n
    if kind == "chime":
        for i in range(n):
            t = i / RATE
            s = sum(math.sin(2 * math.pi * f * t) for f in segment[2]) / len(segment[2])
            out[i] = 0.7 * s * math.exp(-4.0 * t / seconds) * envelope_edges(i, n, 40)
    elif kind == "tone":
        for i in range(n):
            t = i / RATE
            s = sum(math.sin(2 * math.pi * f * t) for f in segment[2]) / len(segment[2])
            out[i] = 0.6 * s * envelope_edges(i, n, 60)
    elif kind == "warble":
        base, rate_hz = segment[2], segment[3]
        phase = 0.0
        for i in range(n):
            t = i / RATE
            phase += 2 * math.pi * base * (1.0 + 0.3 * math.sin(2 * math.pi * rate_hz * t)) / RATE
            out[i] = 0.6 * math.sin(phase) * envelope_edges(i, n, 60)
    elif kind == "noise":
        smoothing, fade = segment[2], segment[3]
        level = 0.0
        for i in range(n):
            level += smoothing * (rng.uniform(-1.0, 1.0) - level)
            gain = i / n if fade == "in" else (1 - i / n) if fade == "out" else 1.0
            out[i] = 1.5 * level * gain * envelope_edges(i, n, 40)
    elif kind == "hum":
        base, fade = segment[2], segment[3]
        for i in range(n):
            t = i / RATE
            s = (math.sin(2 * math.pi * base * t) + 0.4 * math.sin(4 * math.pi * base * t) +
                 0.2 * math.sin(6 * math.pi * base * t)) / 1.6
            gain = i / n if fade == "in" else (1 - i / n) if fade == "out" else 1.0
            out[i] = 0.4 * s * gain
    elif kind == "click":
        for i in range(n):
            out[i] = 0.8 * rng.uniform(-1.0, 1.0) * math.exp(-8.0 * i / n)
    # "rest" stays silent
    return out


def synthesise(segments, seed):
    rng = random.Random(seed)
    pcm = array("h")
    for segment in segments:
        pcm.extend(int(max(-1.0, min(1.0, v)) * FULL_SCALE) for v in render_segment(segment, rng))
    return pcm


def speak(text, work_dir):
    """Spoken text as 22050 Hz mono 16-bit samples, trailing silence cut."""
    espeak = shutil.which("espeak-ng")
    if espeak is None:
        raise RuntimeError("espeak-ng is needed for the spoken call-outs (scripts/install-deps)")
    with tempfile.NamedTemporaryFile(suffix=".wav", dir=work_dir, delete=False) as tmp:
        path = tmp.name
    try:
        subprocess.run([espeak, "-s", str(VOICE_WORDS_PER_MINUTE), "-w", path, text],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        with wave.open(path, "rb") as w:
            if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 2, RATE):
                raise RuntimeError("espeak-ng wrote an unexpected format for %r" % text)
            pcm = array("h")
            pcm.frombytes(w.readframes(w.getnframes()))
    finally:
        os.unlink(path)
    if sys.byteorder != "little":
        pcm.byteswap()
    end = len(pcm)
    while end > 1 and abs(pcm[end - 1]) < SILENCE_THRESHOLD:
        end -= 1
    return pcm[:end + RATE // 20]  # keep 50 ms of tail

# ---------------------------------------------------------------------------------------------
# Files
# ---------------------------------------------------------------------------------------------


def info_subchunk(tag, text):
    body = text.encode("ascii") + b"\0"
    if len(body) % 2:
        body += b"\0"
    return tag + struct.pack("<I", len(body)) + body


def wave_bytes(pcm, name, ids):
    """A RIFF WAVE file: "fmt ", a "LIST" "INFO" chunk naming the file and its ids, "data"."""
    if sys.byteorder != "little":
        pcm = array("h", pcm)
        pcm.byteswap()
    data = pcm.tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    info = b"INFO" + info_subchunk(b"INAM", name) + info_subchunk(
        b"ICMT", "VEK_Skarn sound " + " ".join(str(i) for i in ids))
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt +
            b"LIST" + struct.pack("<I", len(info)) + info +
            b"data" + struct.pack("<I", len(data)) + data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def make_file(root, entry, work_dir):
    ids, folder, name, recipe = entry
    target = os.path.join(root, folder, name)
    if recipe[0] == "voice":
        pcm = speak(recipe[1], work_dir)
    else:
        pcm = synthesise(recipe[1], seed=ids[0])
    os.makedirs(os.path.dirname(target), exist_ok=True)
    temporary = target + ".tmp%d" % os.getpid()
    with open(temporary, "wb") as out:
        out.write(wave_bytes(pcm, name, ids))
    os.replace(temporary, target)
    return target


def up_to_date(path, generator_time):
    try:
        return os.path.getmtime(path) >= generator_time
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the host folder to write into")
    args = parser.parse_args()

    generator_time = os.path.getmtime(os.path.abspath(__file__))
    todo = [e for e in TABLE if not up_to_date(os.path.join(args.root, e[1], e[2]), generator_time)]
    if not todo:
        return 0
    os.makedirs(args.root, exist_ok=True)
    failures = 0
    with tempfile.TemporaryDirectory() as work_dir:
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
            jobs = {pool.submit(make_file, args.root, e, work_dir): e for e in todo}
            for job in concurrent.futures.as_completed(jobs):
                try:
                    job.result()
                except (OSError, RuntimeError, subprocess.CalledProcessError, wave.Error) as error:
                    failures += 1
                    print("gen_host_sounds: %s: %s" % (jobs[job][2], error), file=sys.stderr)
    print("gen_host_sounds: %d of %d sound files written" % (len(todo) - failures, len(TABLE)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
