"""The building blocks of a factory preset and the writer of its XML file.

A preset is described in musical terms: a tempo, a kit (the voices' parameters in their own units),
the modulation lanes' destinations and intensities, and four patterns A to D of four tracks each.
A track is a step string, one character per step:

    '.'  off            'X'  accent (127)      'x'  normal (100)
    'o'  soft (80)      'g'  ghost (50)        '?'  normal, plays half of the time
    ' ', '|'  ignored (for readability: "x... x... x... x...")

A step string shorter than 16 steps makes the track that long (its last step); the steps past the
end stay off. Everything else a track can do is a keyword of `T`: speed, swing, nudge, direction,
conditions, rolls and the values of its four modulation lanes.

`write_preset` turns a `Preset` into the text of a complete VINTOR document: plain ASCII, LF line
ends, an XML declaration, the 74 PARAM elements (every parameter but syncTransportWithHost, whose
setting a preset never changes) and a SEQUENCE of four PATTERNs in the sequence model's own layout.
"""

import hashlib
import math
import struct

# --------------------------------------------------------------------------------------------------
# Parameters: id, minimum, maximum, default, in the order the parameter state writes them.

VOICES = ("kick", "drum", "snare", "cymbal")

VOICE_PARAMETERS = {
    "kick": [("Decay", 0.04, 2.7, 0.04), ("Pitch", 22.0, 380.0, 22.0), ("Bend", 0.0, 1.0, 0.0),
             ("Time", 0.1, 1.0, 0.1), ("Shape", 0.0, 1.0, 0.0), ("Click", 0.0, 1.0, 0.0),
             ("ClickType", -1.0, 1.0, 0.0), ("Pan", -1.0, 1.0, 0.0), ("Volume", -96.0, 0.0, 0.0)],
    "drum": [("Decay", 0.04, 2.7, 0.04), ("Pitch", 22.0, 380.0, 22.0), ("Bend", -1.0, 1.0, 0.0),
             ("FMInt", 0.0, 1.0, 0.0), ("FMFreq", 1.25, 550.0, 1.25), ("Shape", 0.0, 1.0, 0.0),
             ("Click", 0.0, 1.0, 0.0), ("Pan", -1.0, 1.0, 0.0), ("Volume", -96.0, 0.0, 0.0)],
    "snare": [("Noise", 0.0, 1.0, 0.0), ("NoiseDecay", 0.05, 0.35, 0.05), ("Reverb", 0.0, 1.0, 0.0),
              ("ReverbDecay", 0.25, 1.4, 0.25), ("Frequency", 80.0, 1600.0, 80.0),
              ("Resonance", 0.0, 0.5, 0.0), ("Body", 0.0, 1.0, 0.0), ("Pan", -1.0, 1.0, 0.0),
              ("Volume", -96.0, 0.0, 0.0)],
    "cymbal": [("Decay", 0.01, 4.0, 0.01), ("Pitch", 550.0, 2000.0, 550.0), ("Mix", -1.0, 1.0, 0.0),
               ("Strike", 0.0, 1.0, 0.0), ("FilterCutoff", 550.0, 9000.0, 550.0),
               ("Resonance", 0.0, 0.8, 0.0), ("Bend", -1.0, 1.0, 0.0), ("Pan", -1.0, 1.0, 0.0),
               ("Volume", -96.0, 0.0, 0.0)],
}

# The eight destinations of each voice's modulation lanes, by choice index.
MOD_DESTINATIONS = {
    "kick": ["Decay", "Pitch", "Bend", "Time", "Shape", "Click", "ClickType", "Pan"],
    "drum": ["Decay", "Pitch", "Bend", "FMInt", "FMFreq", "Shape", "Click", "Pan"],
    "snare": ["Noise", "NoiseDecay", "Reverb", "ReverbDecay", "Frequency", "Resonance", "Body", "Pan"],
    "cymbal": ["Decay", "Pitch", "Mix", "Strike", "FilterCutoff", "Bend", "Resonance", "Pan"],
}

PROBABILITY_STYLES = ("Random", "Deterministic")


def parameter_table():
    """[(id, minimum, maximum, default)] of the 74 parameters a preset holds, in host order."""
    table = [("masterVolume", -100.0, 0.0, 0.0), ("activePattern", 0, 3, 0)]
    for voice in VOICES:
        table.append((voice + "ProbabilityStyle", 0, 1, 0))
        table += [("%sMod%dDestination" % (voice, n), 0, 7, n - 1) for n in range(1, 5)]
        table += [("%sMod%dIntensity" % (voice, n), 0.0, 1.0, 0.5) for n in range(1, 5)]
    for voice in VOICES:
        table += [(voice + name, lo, hi, default) for name, lo, hi, default in VOICE_PARAMETERS[voice]]
    return table


# --------------------------------------------------------------------------------------------------
# Sequencer vocabulary.

NOTES = {"kick": 36, "drum": 38, "snare": 40, "cymbal": 41}
CONTROLLERS = {"kick": (102, 103, 112, 113), "drum": (104, 105, 114, 115),
               "snare": (106, 107, 116, 117), "cymbal": (108, 109, 118, 119)}
TRACK_NAMES = {"kick": "Kick", "drum": "Drum", "snare": "Snare", "cymbal": "Cymbal"}

VELOCITIES = {"X": 127, "x": 100, "o": 80, "g": 50, "?": 100}



def note_length(name):
    """A note-length name in quarter notes, computed step by step as the sequencer does, so that
    the numbers written here divide there exactly as they do here."""
    fraction, _, mark = name.partition(" ")
    numerator, denominator = (float(part) for part in fraction.split("/"))
    length = numerator / denominator
    if mark == ".":
        length = length + length * 0.5
    elif mark == "T":
        length = (length + length) / 3.0
    return length * 4.0


NOTE_LENGTHS = {name: note_length(name) for name in (
    "1/1", "1/2", "1/4", "1/4 T", "1/8 .", "1/8", "1/8 T", "1/16 .", "1/16", "1/16 T",
    "1/32 .", "1/32", "1/32 T", "1/64")}

DIRECTIONS = {"forward": 0, "backward": 1, "pingpong": 2}

NUM_STEPS = 16


class Condition:
    """A step's play condition: kind 1 probability, 2 first pass, 3 all but the first, 4 X:Y."""

    def __init__(self, kind, probability=1.0, when=0, of=0):
        self.kind, self.probability, self.when, self.of = kind, probability, when, of

    @staticmethod
    def parse(value):
        """A number is a probability; "1st", "!1st" and "X:Y" are the pass conditions."""
        if isinstance(value, Condition):
            return value
        if isinstance(value, (int, float)):
            if not 0.0 <= value <= 1.0:
                raise ValueError("probability %r outside 0..1" % value)
            return Condition(1, float(value))
        text = value.replace(" ", "")
        if text == "1st":
            return Condition(2)
        if text == "!1st":
            return Condition(3)
        when, of = (int(part) for part in text.split(":"))
        if not 1 <= when <= of:
            raise ValueError("condition %r never plays" % value)
        return Condition(4, 1.0, when, of)

    def json(self):
        """The condition's JSON text, as the sequence model writes it."""
        return ('{\n    "condition": {\n        "condition.kind": %d,\n'
                '        "condition.probability": %s,\n        "condition.each": {\n'
                '            "each.when": %d,\n            "each.of": %d\n        }\n    }\n}'
                % (self.kind, json_float(self.probability), self.when, self.of))


class Roll:
    """Strokes after a step: their distance (a note-length name), how many and the velocity
    change over the roll."""

    def __init__(self, stroke="1/32", strokes=2, ramp=0.0):
        if stroke not in NOTE_LENGTHS or strokes < 1:
            raise ValueError("a roll needs a known stroke length and at least one stroke")
        self.stroke, self.strokes, self.ramp = stroke, strokes, ramp

    def duration(self):
        """The roll's length in quarter notes: the smallest number from `strokes` strokes on
        whose quotient by the stroke length still truncates to `strokes`."""
        length = NOTE_LENGTHS[self.stroke]
        duration = self.strokes * length
        while int(float(repr(duration)) / length) < self.strokes:
            duration = math.nextafter(duration, math.inf)
        return duration


class T:
    """One track of a pattern."""

    def __init__(self, steps, speed="1/16", swing=0.0, nudge=0, direction="forward", length=None,
                 conditions=None, rolls=None, lanes=None, muted=False):
        cells = [c for c in steps if c not in " |"]
        for c in cells:
            if c != "." and c not in VELOCITIES:
                raise ValueError("unknown step character %r in %r" % (c, steps))
        if not 1 <= len(cells) <= NUM_STEPS:
            raise ValueError("a track holds 1 to 16 steps: %r" % steps)
        self.length = length if length is not None else len(cells)
        self.cells = cells + ["."] * (NUM_STEPS - len(cells))
        self.speed = speed
        self.swing = swing
        self.nudge = nudge
        self.direction = direction
        self.conditions = {s: Condition.parse(c) for s, c in (conditions or {}).items()}
        for s, c in enumerate(self.cells):
            if c == "?" and s not in self.conditions:
                self.conditions[s] = Condition(1, 0.5)
        self.rolls = {s: (r if isinstance(r, Roll) else Roll(*r)) for s, r in (rolls or {}).items()}
        self.lanes = {lane: parse_lane(values) for lane, values in (lanes or {}).items()}
        self.muted = muted
        if speed not in NOTE_LENGTHS or direction not in DIRECTIONS:
            raise ValueError("unknown speed or direction: %r %r" % (speed, direction))

    def enabled_steps(self):
        return [s for s, c in enumerate(self.cells) if c != "." and s < self.length]

    def velocity(self, step):
        return VELOCITIES[self.cells[step]] / 127.0


def parse_lane(values):
    """A lane is a {step: value} map or a text of 16 blank-separated values, "-" for none."""
    if isinstance(values, dict):
        lane = dict(values)
    else:
        tokens = values.split()
        if len(tokens) > NUM_STEPS:
            raise ValueError("a lane holds at most 16 values: %r" % values)
        lane = {s: float(t) for s, t in enumerate(tokens) if t != "-"}
    for s, v in lane.items():
        if not (0 <= s < NUM_STEPS and -1.0 <= v <= 1.0):
            raise ValueError("lane value %r at step %r outside -1..1" % (v, s))
    return lane


def as_track(track):
    return track if isinstance(track, T) else T(track)


class P:
    """One pattern: a track per voice; `bpm` defaults to the preset's tempo."""

    def __init__(self, kick, drum, snare, cymbal, bpm=None):
        self.tracks = {"kick": as_track(kick), "drum": as_track(drum),
                       "snare": as_track(snare), "cymbal": as_track(cymbal)}
        self.bpm = bpm

    def but(self, **changes):
        """The same pattern with some tracks (or the tempo) replaced."""
        tracks = dict(self.tracks)
        bpm = changes.pop("bpm", self.bpm)
        tracks.update(changes)
        return P(bpm=bpm, **tracks)


class Preset:
    """A factory preset.

    kit:    {voice: {parameter: value}} in the voices' own units (seconds, Hz, dB, -1..1, 0..1);
            what is not given comes from BASE_KIT.
    mods:   {voice: [(destination name, intensity), ...]} for lanes 1 to 4 (missing lanes keep
            the defaults: destinations 0 to 3 at intensity 0.5).
    styles: {voice: "Random" | "Deterministic"}, how its probability steps draw.
    four_on_the_floor: the kick of pattern A plays every beat (checked here and by the tests).
    """

    def __init__(self, name, bpm, kit, patterns, mods=None, styles=None, schema="1.2.0",
                 four_on_the_floor=False):
        if len(patterns) != 4:
            raise ValueError("%s: a preset has four patterns" % name)
        self.name, self.bpm, self.patterns = name, bpm, patterns
        self.kit = merge_kit(kit)
        self.mods = mods or {}
        self.styles = styles or {}
        self.schema = schema
        self.four_on_the_floor = four_on_the_floor


# A neutral kit: a round kick, a mid tom, a snare and a closed hat; presets change what they need.
BASE_KIT = {
    "kick": {"Decay": 0.45, "Pitch": 48.0, "Bend": 0.6, "Time": 0.16, "Shape": 0.15, "Click": 0.25,
             "ClickType": 0.3, "Pan": 0.0, "Volume": -2.0},
    "drum": {"Decay": 0.3, "Pitch": 140.0, "Bend": 0.25, "FMInt": 0.0, "FMFreq": 60.0, "Shape": 0.1,
             "Click": 0.2, "Pan": 0.0, "Volume": -4.0},
    "snare": {"Noise": 0.7, "NoiseDecay": 0.16, "Reverb": 0.35, "ReverbDecay": 0.4,
              "Frequency": 420.0, "Resonance": 0.15, "Body": 0.6, "Pan": 0.0, "Volume": -1.0},
    "cymbal": {"Decay": 0.06, "Pitch": 1200.0, "Mix": -0.4, "Strike": 0.2, "FilterCutoff": 7500.0,
               "Resonance": 0.15, "Bend": 0.0, "Pan": 0.0, "Volume": -7.0},
}


def merge_kit(kit):
    merged = {voice: dict(values) for voice, values in BASE_KIT.items()}
    for voice, values in kit.items():
        for name, value in values.items():
            if name not in merged[voice]:
                raise ValueError("unknown %s parameter %r" % (voice, name))
            merged[voice][name] = value
    return merged


# --------------------------------------------------------------------------------------------------
# Writing.

def json_float(value):
    """A probability as the model writes it: the float's value as a double, shortest form."""
    as_float = struct.unpack("<f", struct.pack("<f", value))[0]
    return repr(as_float)


def number(value):
    """A property value: whole numbers with ".0", others in a short exact-enough form."""
    if float(value).is_integer():
        return "%.1f" % value
    return ("%.6f" % value).rstrip("0")


def attribute(text):
    return (text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
            .replace(">", "&gt;").replace("\n", "&#10;"))


def controller_id(*parts):
    """A lane's identifier: 32 lower-case hex digits, fixed per preset, pattern, track and lane so
    that regenerating the files changes nothing."""
    return hashlib.md5("/".join(str(p) for p in parts).encode("ascii")).hexdigest()


def element(indent, tag, attributes, children=None):
    text = " " * indent + "<" + tag
    for key, value in attributes:
        text += ' %s="%s"' % (key, attribute(value))
    if not children:
        return [text + "/>"]
    return [text + ">"] + children + [" " * indent + "</" + tag + ">"]


def parameter_values(preset):
    """{id: value} of the 74 parameters."""
    values = {pid: default for pid, _, _, default in parameter_table()}
    for voice in VOICES:
        for name, value in preset.kit[voice].items():
            values[voice + name] = value
        for n, (destination, intensity) in enumerate(preset.mods.get(voice, []), start=1):
            values["%sMod%dDestination" % (voice, n)] = MOD_DESTINATIONS[voice].index(destination)
            values["%sMod%dIntensity" % (voice, n)] = intensity
        values[voice + "ProbabilityStyle"] = PROBABILITY_STYLES.index(preset.styles.get(voice, "Random"))
    return values


def track_lines(preset, pattern_index, voice, track):
    ids = [controller_id(preset.name, pattern_index, voice, lane) for lane in range(4)]
    children = []
    for lane in range(4):
        children += element(8, "CC", [("controllerId", ids[lane]),
                                      ("controllerNumber", str(CONTROLLERS[voice][lane]))])
    for s in range(NUM_STEPS):
        enabled = s in track.enabled_steps()
        attributes = [("isEnabled", "1" if enabled else "0")]
        values = []
        if enabled:
            attributes.append(("velocity", number(track.velocity(s))))
            if s in track.conditions:
                attributes.append(("condition", track.conditions[s].json()))
            if s in track.rolls:
                roll = track.rolls[s]
                attributes += [("rollDurationPPQ", repr(roll.duration())),
                               ("rollStrokeLength", roll.stroke),
                               ("rollVelocityRamp", number(roll.ramp))]
            for lane in sorted(track.lanes):
                if s in track.lanes[lane]:
                    values += element(10, "CCVALUE", [("controllerId", ids[lane - 1]),
                                                      ("controllerValue", number(track.lanes[lane][s]))])
        children += element(8, "STEP", attributes, values)
    return element(6, "TRACK", [
        ("name", TRACK_NAMES[voice]), ("midiChannel", "10"), ("isMuted", "1" if track.muted else "0"),
        ("midiNoteNumber", str(NOTES[voice])), ("gateLength", "0.125"),
        ("stepLengthPPQ", repr(NOTE_LENGTHS[track.speed])), ("lastStep", str(track.length - 1)),
        ("stepNudge", str(track.nudge)), ("playbackDirection", str(DIRECTIONS[track.direction])),
        ("swing", number(track.swing))], children)


def write_preset(preset):
    """The preset file's text."""
    values = parameter_values(preset)
    params = []
    for pid, _, _, _ in parameter_table():
        params += element(4, "PARAM", [("id", pid), ("value", number(values[pid]))])
    patterns = []
    for index, pattern in enumerate(preset.patterns):
        tracks = []
        for voice in VOICES:
            tracks += track_lines(preset, index, voice, pattern.tracks[voice])
        patterns += element(4, "PATTERN", [("bpm", number(pattern.bpm or preset.bpm))], tracks)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "",
             '<VINTOR schemaVersion="%s">' % preset.schema]
    lines += element(2, "PARAMETERS", [], params)
    lines += element(2, "SEQUENCE", [], patterns)
    lines.append("</VINTOR>")
    return "\n".join(lines) + "\n"


# --------------------------------------------------------------------------------------------------
# Checks of one preset; the collection's checks are in make_factory_presets.py.

def check_preset(preset):
    problems = []
    values = parameter_values(preset)
    for pid, lo, hi, _ in parameter_table():
        if not lo <= values[pid] <= hi:
            problems.append("%s = %r outside %r..%r" % (pid, values[pid], lo, hi))
    for index, pattern in enumerate(preset.patterns):
        for voice, track in pattern.tracks.items():
            where = "%s pattern %s %s" % (preset.name, "ABCD"[index], voice)
            if not track.enabled_steps():
                problems.append(where + ": no enabled step")
            if not 1 <= track.length <= NUM_STEPS:
                problems.append(where + ": length %d" % track.length)
            if not 0.0 <= track.swing <= 1.0:
                problems.append(where + ": swing %r" % track.swing)
            for s in list(track.conditions) + list(track.rolls):
                if s not in track.enabled_steps():
                    problems.append(where + ": condition or roll on the disabled step %d" % s)
            for lane, steps in track.lanes.items():
                if lane not in (1, 2, 3, 4):
                    problems.append(where + ": lane %r" % lane)
                for s in steps:
                    if s not in track.enabled_steps():
                        problems.append(where + ": lane value on the disabled step %d" % s)
    if preset.four_on_the_floor:
        kick = preset.patterns[0].tracks["kick"]
        # Swing delays only the odd steps, so it leaves the beats in place.
        plain = (kick.speed == "1/16" and kick.nudge == 0 and kick.direction == "forward"
                 and kick.length == 16)
        beats = all(b in kick.enabled_steps() and b not in kick.conditions for b in (0, 4, 8, 12))
        if not (plain and beats):
            problems.append(preset.name + ": the kick of pattern A does not play every beat")
    return problems
