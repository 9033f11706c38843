"""The 59 factory presets, in the order of the factory list.

Each preset is a kit and four patterns in the style its name says: A is the main groove, B a
variation, C a fill or a build, D a break. The voice parameters are in their own units (seconds,
Hz, dB, -1..1 or 0..1); see presetdesign.py for the step strings and the track keywords.
"""

from presetdesign import P, Preset, Roll, T

# --------------------------------------------------------------------------------------------------
# Sounds that several kits start from.

# Kicks
K909 = {"Decay": 0.42, "Pitch": 50.0, "Bend": 0.7, "Time": 0.14, "Shape": 0.2, "Click": 0.35, "ClickType": 0.5, "Volume": -2.0}
K808 = {"Decay": 1.3, "Pitch": 45.0, "Bend": 0.45, "Time": 0.3, "Shape": 0.05, "Click": 0.1, "ClickType": -0.2, "Volume": -2.0}
KDEEP = {"Decay": 0.65, "Pitch": 42.0, "Bend": 0.5, "Time": 0.22, "Shape": 0.1, "Click": 0.12, "ClickType": 0.0, "Volume": -2.0}
KHARD = {"Decay": 0.5, "Pitch": 52.0, "Bend": 0.8, "Time": 0.12, "Shape": 0.6, "Click": 0.6, "ClickType": 0.8, "Volume": -3.0}
KTIGHT = {"Decay": 0.22, "Pitch": 62.0, "Bend": 0.65, "Time": 0.1, "Shape": 0.3, "Click": 0.4, "ClickType": 0.4, "Volume": -3.0}

# Drum voice: toms, hand drums and bleeps
TOM_LOW = {"Decay": 0.5, "Pitch": 85.0, "Bend": 0.3, "FMInt": 0.0, "Shape": 0.15, "Click": 0.2, "Pan": -0.2, "Volume": -3.0}
TOM_MID = {"Decay": 0.35, "Pitch": 130.0, "Bend": 0.3, "FMInt": 0.0, "Shape": 0.15, "Click": 0.25, "Pan": 0.2, "Volume": -4.0}
CONGA = {"Decay": 0.2, "Pitch": 210.0, "Bend": 0.15, "FMInt": 0.0, "Shape": 0.25, "Click": 0.5, "Pan": -0.3, "Volume": -5.0}
BLIP = {"Decay": 0.08, "Pitch": 330.0, "Bend": 0.2, "FMInt": 0.4, "FMFreq": 330.0, "Shape": 0.1, "Click": 0.1, "Pan": 0.25, "Volume": -8.0}
COWBELL = {"Decay": 0.14, "Pitch": 300.0, "Bend": 0.0, "FMInt": 0.5, "FMFreq": 470.0, "Shape": 0.3, "Click": 0.3, "Pan": 0.3, "Volume": -9.0}
CLAVE = {"Decay": 0.05, "Pitch": 360.0, "Bend": 0.1, "FMInt": 0.0, "Shape": 0.4, "Click": 0.8, "Pan": 0.35, "Volume": -7.0}
ACID = {"Decay": 0.22, "Pitch": 55.0, "Bend": 0.2, "FMInt": 0.35, "FMFreq": 110.0, "Shape": 0.55, "Click": 0.1, "Volume": -4.0}

# Snare voice: snares, claps and rims
S909 = {"Noise": 0.75, "NoiseDecay": 0.18, "Reverb": 0.3, "ReverbDecay": 0.3, "Frequency": 380.0, "Resonance": 0.2, "Body": 0.7, "Volume": -1.0}
S808 = {"Noise": 0.5, "NoiseDecay": 0.12, "Reverb": 0.2, "ReverbDecay": 0.25, "Frequency": 440.0, "Resonance": 0.1, "Body": 0.85, "Volume": -1.0}
CLAP = {"Noise": 0.3, "NoiseDecay": 0.08, "Reverb": 0.8, "ReverbDecay": 0.35, "Frequency": 1100.0, "Resonance": 0.25, "Body": 0.0, "Volume": -1.0}
RIM = {"Noise": 0.2, "NoiseDecay": 0.05, "Reverb": 0.6, "ReverbDecay": 0.25, "Frequency": 1500.0, "Resonance": 0.45, "Body": 0.8, "Pan": -0.1, "Volume": 0.0}
SBIG = {"Noise": 0.7, "NoiseDecay": 0.25, "Reverb": 0.7, "ReverbDecay": 1.1, "Frequency": 300.0, "Resonance": 0.1, "Body": 0.6, "Volume": -2.0}

# Cymbal voice: hats, rides, shakers
CHAT = {"Decay": 0.05, "Pitch": 1400.0, "Mix": -0.5, "Strike": 0.2, "FilterCutoff": 8000.0, "Resonance": 0.2, "Bend": 0.0, "Pan": 0.2, "Volume": -7.0}
OHAT = {"Decay": 0.35, "Pitch": 1400.0, "Mix": -0.4, "Strike": 0.2, "FilterCutoff": 7500.0, "Resonance": 0.2, "Bend": 0.0, "Pan": 0.2, "Volume": -9.0}
RIDE = {"Decay": 1.8, "Pitch": 1500.0, "Mix": 0.3, "Strike": 0.4, "FilterCutoff": 5000.0, "Resonance": 0.3, "Bend": 0.0, "Pan": -0.25, "Volume": -11.0}
SHAKER = {"Decay": 0.07, "Pitch": 1800.0, "Mix": -1.0, "Strike": 0.0, "FilterCutoff": 6500.0, "Resonance": 0.1, "Bend": 0.2, "Pan": 0.35, "Volume": -4.0}
METAL = {"Decay": 0.12, "Pitch": 900.0, "Mix": 0.6, "Strike": 0.3, "FilterCutoff": 4200.0, "Resonance": 0.5, "Bend": 0.2, "Pan": 0.25, "Volume": -10.0}


def tweak(sound, **changes):
    """A sound with some parameters changed."""
    result = dict(sound)
    result.update(changes)
    return result


def kit(kick, drum, snare, cymbal):
    return {"kick": kick, "drum": drum, "snare": snare, "cymbal": cymbal}


def lane(steps, value):
    """The same lane value on each of the given steps."""
    return {s: value for s in steps}


# Open hats on a closed-hat track: lane 1 of the Cymbal lengthens the decay where it has a value.
OPEN_HAT_MODS = {"cymbal": [("Decay", 1.0)]}

FOUR = "X... X... X... X..."

PRESETS = []


def preset(*args, **kwargs):
    PRESETS.append(Preset(*args, **kwargs))


def pitch_lane(semitones):
    """Lane values that move a Kick or Drum pitch by semitones, for a lane at intensity 1.0
    (a full lane value spans the 22 to 380 Hz range, 4932.5 cents)."""
    return {s: round(st * 100.0 / 4932.509, 6) for s, st in semitones.items()}


# --------------------------------------------------------------------------------------------------

# A disco beat: open hats on the off-beats, a ringing snare on two and four, congas.
preset("Absolutely", 118, kit(
    tweak(K909, Pitch=56.0, Decay=0.32, Bend=0.6),
    tweak(CONGA, Pitch=190.0),
    tweak(S909, Frequency=400.0, Reverb=0.45, ReverbDecay=0.45),
    CHAT),
    mods={"cymbal": [("Decay", 1.0)], "drum": [("Pitch", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR,
          T("...g ..o. ...g .o..", lanes={1: {3: 0.0, 6: 0.1, 11: 0.0, 13: 0.1}}),
          "....X.......X...",
          T("x.X. x.X. x.X. x.X.", lanes={1: lane([2, 6, 10, 14], 0.07)})),
        P(FOUR,
          T("..o. ..o. ...o .o.o", lanes={1: {2: 0.1, 6: 0.1, 11: 0.0, 13: 0.14, 15: 0.1}}),
          "....X..g....X..x",
          T("xgXg xgXg xgXg xgXo", lanes={1: lane([2, 6, 10, 14], 0.07)})),
        P("X... X... X... X.X.",
          T("........x.x.xxxX", lanes={1: pitch_lane({8: 7, 10: 5, 12: 3, 13: 0, 14: -2, 15: -5})}),
          T("....X.......X.XX", rolls={15: Roll("1/32", 2, 0.2)}),
          T("x.X. x.X. x.X. xxxx", lanes={1: lane([2, 6, 10], 0.07)})),
        P("X...............",
          T("..o...o...o..o..", lanes={1: {2: 0.0, 6: 0.1, 10: 0.0, 13: 0.14}}),
          "....X.......X...",
          T("x.X. x.X. x.X. x.X.", lanes={1: lane([2, 6, 10, 14], 0.1)})),
    ])

preset("Alien Contact", 108, kit(
    tweak(KDEEP, Pitch=40.0, Bend=0.9, Time=0.5, Decay=0.9),
    tweak(BLIP, Pitch=260.0, FMInt=0.7, FMFreq=37.0, Decay=0.35, Bend=-0.5, Volume=-9.0),
    tweak(RIM, Frequency=900.0, Resonance=0.5, Reverb=0.9, ReverbDecay=1.2, Noise=0.1, Volume=-2.0),
    tweak(METAL, Pitch=1900.0, Bend=-0.8, Decay=0.3, Resonance=0.7, Volume=-12.0)),
    mods={"drum": [("Pitch", 1.0), ("FMFreq", 0.6)], "cymbal": [("FilterCutoff", 0.8)]},
    patterns=[
        P("X......x ..X.....",
          T("x..x ..x. x..x .x..", direction="pingpong",
            lanes={1: pitch_lane({0: 0, 3: 12, 6: 7, 8: -5, 11: 10, 13: 3}), 2: {3: 0.2, 11: -0.2}}),
          "....X.......X..g",
          T("x.xx .x.x x.x. xx.x", direction="backward",
            lanes={1: {0: -0.3, 2: -0.1, 3: 0.1, 5: 0.2, 7: 0.3, 8: -0.2, 10: 0.0, 12: 0.25, 13: 0.3, 15: -0.25}})),
        P("X......x ..X...x.",
          T("x.xx .x.x x.xx", speed="1/16 T",
            lanes={1: pitch_lane({0: 0, 2: 5, 3: 12, 5: 17, 7: 10, 8: 3, 10: -2, 11: 7}), 2: {5: 0.3}}),
          "....X.......X...",
          T("x.xx .x.x x.x. xx.x", direction="backward", conditions={3: 0.6, 13: 0.6},
            lanes={1: {0: -0.3, 2: -0.1, 3: 0.1, 5: 0.2, 7: 0.3, 8: -0.2, 10: 0.0, 12: 0.25, 13: 0.3, 15: -0.25}})),
        P("X......x ..X.x.x.",
          T("x... x... x.x. x.x.", rolls={8: Roll("1/32 T", 6, 0.3), 14: Roll("1/64", 4, -0.4)},
            lanes={1: pitch_lane({0: 0, 4: 12, 8: 19, 10: 7, 14: 24}), 2: {8: 0.4, 14: -0.3}}),
          T("....X.......X.XX", rolls={14: Roll("1/32", 2, 0.3)}),
          T("xxxx xxxx xxxx xxxx", direction="pingpong",
            lanes={1: {0: -0.4, 2: -0.2, 4: 0.0, 6: 0.2, 8: 0.4, 10: 0.2, 12: 0.0, 14: -0.2}})),
        P("X...............",
          T("x..x ..x. x..x .x..", direction="pingpong", nudge=2,
            lanes={1: pitch_lane({0: 0, 3: 12, 6: 7, 8: -5, 11: 10, 13: 3}), 2: {3: 0.2, 11: -0.2}}),
          "............X...",
          T("x... ..x. .... x...", lanes={1: {0: -0.3, 6: 0.3, 12: 0.0}})),
    ])

preset("Caffeine", 140, kit(
    KTIGHT,
    tweak(TOM_MID, Pitch=150.0, Decay=0.18),
    tweak(S909, NoiseDecay=0.12, Frequency=450.0, Volume=-2.0),
    tweak(CHAT, Decay=0.035, FilterCutoff=8500.0)),
    four_on_the_floor=True,
    patterns=[
        P(FOUR,
          "..x. ..x. ..x. ..xx",
          "....X..g ....X.g.",
          T("xgog xgog xgog xgoX", conditions={1: 0.7, 5: 0.7, 9: 0.7, 13: 0.7},
            rolls={7: Roll("1/32", 1, 0.0), 15: Roll("1/32", 2, 0.2)})),
        P(FOUR,
          "..x. .x.. ..x. x.xx",
          "....X..g .g..X.gg",
          T("xgog xgog xgog xgoX", conditions={1: 0.7, 5: 0.7, 9: 0.7, 13: 0.7},
            rolls={3: Roll("1/32", 1, -0.2), 11: Roll("1/32 T", 3, 0.0), 15: Roll("1/64", 4, 0.3)})),
        P("X... X... X... X.XX",
          "........ xxoo xxXX",
          T("....X..g ....XgXX", rolls={12: Roll("1/32", 4, 0.3)}),
          T("xxxx xxxx xxxx xxxx", rolls={15: Roll("1/64", 4, 0.3)})),
        P("X.......X.......",
          "..x. ..x. ..x. ..x.",
          "....X.......X...",
          T("x.x. x.x. x.x. x.xx", conditions={14: "1:2", 15: "2:2"})),
    ])

CANTINA_CONGA = pitch_lane({6: 0, 7: -5, 14: 0, 15: -5})
preset("Cantina", 116, kit(
    tweak(KDEEP, Decay=0.35, Pitch=55.0, Volume=-1.0),
    tweak(CONGA, Pitch=230.0, Decay=0.22),
    tweak(RIM, Frequency=1300.0, Volume=-1.0),
    tweak(SHAKER, Decay=0.06, Volume=-6.0)),
    mods={"drum": [("Pitch", 1.0), ("Decay", 0.3)]},
    patterns=[
        P(T("x..x ..x. x..x ..x.", swing=0.35),
          T("g.g. g.xx g.g. g.xx", swing=0.35, lanes={1: CANTINA_CONGA}),
          T("X..X ..X. ..X. X...", swing=0.35),
          T("xgog xgog xgog xgog", swing=0.35)),
        P(T("x..x ..x. x..x ..x.", swing=0.35),
          T("g.gx g.xx g.gx g.xX", swing=0.35,
            lanes={1: pitch_lane({3: 5, 6: 0, 7: -5, 11: 5, 14: 0, 15: -5}), 2: {15: 0.2}}),
          T("..X. X... X..X ..X.", swing=0.35),
          T("xgog xgog xgog xgoX", swing=0.35, conditions={5: 0.75, 13: 0.75})),
        P(T("x..x ..x. x..x x.x.", swing=0.35),
          T("xxxx xxxx xxXX XXXX", swing=0.35,
            lanes={1: pitch_lane({0: 5, 1: 5, 2: 0, 3: 0, 4: 5, 5: 5, 6: 0, 7: 0, 8: 5, 9: 0,
                                  10: -5, 11: -5, 12: 5, 13: 0, 14: -5, 15: -7})},
            rolls={15: Roll("1/32", 2, -0.3)}),
          T("X..X ..X. ..X. X...", swing=0.35),
          T("xgog xgog xgog xgog", swing=0.35)),
        P(T("x...............", swing=0.35),
          T("g.g. g.xx g.g. g.xx", swing=0.35, lanes={1: CANTINA_CONGA}),
          T("X..X ..X. ..X. X...", swing=0.35, conditions={12: "1:2"}),
          T("xgog xgog xgog xgog", swing=0.35)),
    ])

preset("Club Bathroom", 126, kit(
    tweak(KDEEP, Decay=0.8, Pitch=44.0, Shape=0.05, Click=0.0, ClickType=-1.0, Volume=-1.0),
    tweak(TOM_LOW, Pitch=55.0, Decay=0.25, Click=0.0, Shape=0.3, Volume=-5.0),
    tweak(CLAP, Frequency=420.0, Resonance=0.05, Reverb=0.6, ReverbDecay=1.0, Noise=0.1, Volume=0.0),
    tweak(CHAT, FilterCutoff=1200.0, Resonance=0.05, Mix=-0.8, Strike=0.0, Volume=-6.0)),
    four_on_the_floor=True,
    patterns=[
        P(FOUR, "..x. ..x. ..x. ..x.", "....X.......X...", "..x. ..x. ..x. ..x."),
        P(FOUR, "..xx ..x. ..xx ..x.", "....X.......X...", "x.x. x.x. x.x. x.x."),
        P(FOUR, "..x. ..x. ..x. ..x.", T("....X.......X..X", conditions={15: "! 1st"}), "xxxx xxxx xxxx xxxx"),
        P(FOUR, "..x. ..x. ..x. ..x.", T("............X...", conditions={12: "1:4"}), "..x. ..x. ..x. ..x."),
    ])

JOY_TOMS = pitch_lane({0: -5, 3: -5, 6: 0, 8: -5, 11: -5, 14: 0})
preset("Divisions Of Joy", 150, kit(
    tweak(KTIGHT, Pitch=55.0, Decay=0.3, Shape=0.2, Click=0.3),
    tweak(TOM_MID, Pitch=120.0, Decay=0.45, Bend=0.4, Shape=0.2, Volume=-3.0),
    tweak(SBIG, Frequency=260.0, ReverbDecay=1.3, Reverb=0.75),
    tweak(CHAT, Decay=0.045, Mix=-0.2, Volume=-9.0)),
    mods={"drum": [("Pitch", 1.0)]},
    patterns=[
        P("X....... X.x.....", "..........x...x.", "....X.......X...", "x.x.x.x.x.x.x.x."),
        P("X..x.... X.x.....", T("x..x..x.x..x..x.", lanes={1: JOY_TOMS}), "....X.......X...", "x.x.x.x.x.x.x.x."),
        P("X....... X.x.....",
          T("....x.x.x.x.xxXX", lanes={1: pitch_lane({4: 7, 6: 7, 8: 3, 10: 3, 12: 0, 13: 0, 14: -5, 15: -5})}),
          T("....X.......X...", rolls={12: Roll("1/16 T", 3, 0.2)}),
          "x.x.x.x.x.x.x.xX"),
        P("X....... X.......", T("x..x..x.x..x..x.", lanes={1: JOY_TOMS}), "....X.......X...", "x...x...x...x..."),
    ])

preset("Electro Pop", 118, kit(
    tweak(K808, Decay=0.6, Pitch=50.0),
    tweak(TOM_MID, Pitch=140.0, Bend=0.35, Decay=0.3),
    tweak(CLAP, Frequency=1200.0, Body=0.2),
    CHAT),
    mods={"drum": [("Pitch", 1.0)], "cymbal": [("Decay", 1.0)]},
    patterns=[
        P("X.....x.X.......", "...........x....", "....X.......X...", "x.x.x.x.x.x.x.x."),
        P("X.....x.X..x....", "...........x...x", "....X.......X..g",
          T("x.x.x.X.x.x.x.X.", lanes={1: lane([6, 14], 0.06)})),
        P("X.....x.X.......",
          T("........x.x.xxxx", lanes={1: pitch_lane({8: 12, 10: 7, 12: 5, 13: 2, 14: 0, 15: -3})}),
          "....X.......X...", "x.x.x.x.x.x.x.x."),
        P("X...............", T("x...x...x...x...", lanes={1: pitch_lane({0: 0, 4: 3, 8: 7, 12: 5})}),
          "....X.......X...", "x.x.x.x.x.x.x.x."),
    ])

preset("H 1 Easy 4-4", 122, kit(
    tweak(K909, Decay=0.45, Pitch=50.0, Bend=0.65, Shape=0.15, Click=0.25),
    tweak(CONGA, Pitch=180.0, Volume=-7.0),
    tweak(CLAP, Volume=-2.0),
    tweak(CHAT, Decay=0.045, Volume=-8.0)),
    mods={"cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, "..............o.", "....X.......X...", T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, "......o.......o.", "....X.......X...",
          T("gxXg gxXg gxXg gxXg", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, "......o.....o.oo", "....X.......X.x.",
          T("gxXg gxXg gxXg gxXx", lanes={1: lane([2, 6, 10], 0.05)})),
        P("X...............", "..o...o...o...o.", "....X.......X...",
          T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.05)})),
    ])

ACID_LINE = pitch_lane({0: 0, 1: 0, 2: 12, 3: 0, 4: 3, 6: 0, 7: 15, 9: 0, 10: 7, 11: 0, 12: 10, 13: 12, 15: 3})
preset("H Acid Machine", 128, kit(
    K909,
    ACID,
    CLAP,
    tweak(CHAT, Decay=0.04)),
    mods={"drum": [("Pitch", 1.0), ("FMInt", 0.6), ("Decay", 0.3)], "cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("xxox x.xX .xxo xX.x", lanes={1: ACID_LINE, 2: {7: 0.5, 13: 0.4}}), "....X.......X...",
          T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.06)})),
        P(FOUR, T("xxox x.xX .xxo xX.x", conditions={1: "1:2", 9: "2:2"},
                  lanes={1: ACID_LINE, 2: {0: 0.3, 4: 0.5, 7: 0.7, 10: 0.4, 13: 0.6}, 3: {7: 0.3, 15: 0.4}}),
          "....X.......X...",
          T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.06)})),
        P(FOUR, T("xxox x.xX .xxo xX.x", lanes={1: ACID_LINE, 2: {0: 0.6, 1: 0.6, 2: 0.7, 3: 0.7, 4: 0.8, 6: 0.8, 7: 0.9}}),
          T("....X...X.X.XXXX", rolls={15: Roll("1/32", 2, 0.3)}),
          "xxxx xxxx xxxx xxxx"),
        P("X...............", T("xxox x.xX .xxo xX.x", lanes={1: ACID_LINE, 2: {7: 0.5, 13: 0.4}}), "............X...",
          T("..X. ..X. ..X. ..X.", lanes={1: lane([2, 6, 10, 14], 0.06)})),
    ])

preset("H Android Break", 130, kit(
    tweak(KTIGHT, Pitch=58.0, Shape=0.4),
    tweak(BLIP, Pitch=280.0, FMInt=0.6, FMFreq=415.0, Decay=0.06),
    tweak(S909, Frequency=500.0, Resonance=0.3),
    tweak(METAL, Decay=0.06, Mix=0.2, FilterCutoff=6500.0)),
    mods={"drum": [("Pitch", 1.0), ("FMFreq", 0.5)]},
    patterns=[
        P("X.X. .... ..XX ....", T("...x ..x. ...x .x..", lanes={1: pitch_lane({3: 0, 6: 7, 11: 12, 13: 5})}),
          "....X..g .g..X..g", "xgxg xgxg xgxg xgxg"),
        P("X.X. ...x ..X. ..x.", T("...x ..x. ...x .xx.", lanes={1: pitch_lane({3: 0, 6: 7, 11: 12, 13: 5, 14: 17}), 2: {14: 0.3}}),
          T("....X..g .g..X..X", rolls={15: Roll("1/32", 2, -0.4)}), "xgxg xgxg xgxg xgxX"),
        P("X.X. .... ..XX ....", T("x.x. x.x. xxxx xxxx", lanes={1: pitch_lane({0: 0, 2: 2, 4: 4, 6: 5, 8: 7, 9: 9, 10: 11, 11: 12, 12: 14, 13: 16, 14: 17, 15: 19})}),
          T("....X..X .XX.X.XX", rolls={12: Roll("1/32 T", 3, 0.2)}),
          T("xgxg xgxg xgxg xgxg", direction="pingpong")),
        P("X.......X.......", T("...x ..x. ...x .x..", lanes={1: pitch_lane({3: 0, 6: 7, 11: 12, 13: 5})}),
          "....X.......X...", T("x.x. x.x. x.x. xxxx", direction="backward")),
    ])

preset("H Android House", 124, kit(
    tweak(K909, Pitch=55.0, Shape=0.3),
    COWBELL,
    tweak(CLAP, Frequency=1300.0),
    tweak(METAL, Decay=0.05, Pitch=1700.0, Mix=0.4, FilterCutoff=7000.0)),
    mods={"drum": [("FMFreq", 0.5), ("Pitch", 1.0)], "cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("..x. .x.. x.x. .x..", lanes={2: pitch_lane({2: 0, 5: 7, 8: 0, 10: 12, 13: 7})}), "....X.......X...",
          T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("..x. .x.. x.x. .xx.", lanes={1: {5: 0.2, 14: -0.2}, 2: pitch_lane({2: 0, 5: 7, 8: 0, 10: 12, 13: 7, 14: 5})}),
          "....X.......X..g", T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("x.x. x.x. xxxx xxxx", lanes={1: {8: 0.1, 9: 0.2, 10: 0.3, 11: 0.4, 12: 0.5, 13: 0.6, 14: 0.7, 15: 0.8}}),
          "....X.......X.XX", "xxxx xxxx xxxx xxxx"),
        P("X.......X.......", T("..x. .x.. x.x. .x..", lanes={2: pitch_lane({2: 0, 5: 7, 8: 0, 10: 12, 13: 7})}),
          "............X...", T("..X. ..X. ..X. ..X.", lanes={1: lane([2, 6, 10, 14], 0.08)})),
    ])

preset("H Banger 1", 130, kit(
    KHARD,
    tweak(TOM_LOW, Pitch=50.0, Decay=0.28, Shape=0.5, Click=0.1, Volume=-5.0),
    tweak(CLAP, Reverb=0.9, ReverbDecay=0.6, Volume=0.0),
    tweak(CHAT, Decay=0.05, Volume=-8.0)),
    mods={"cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, "..x...x...x...x.", "....X.......X...", T("x.X.x.X.x.X.x.X.", lanes={1: lane([2, 6, 10, 14], 0.07)})),
        P(FOUR, "..x...x...x...xx", "....X.......X.x.", T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.07)})),
        P(FOUR, "..x...x...x...x.",
          T("X.X.X.X.XXXXXXXX", rolls={15: Roll("1/32", 2, 0.2)},
            conditions={0: 0.5, 2: 0.5}),
          T("X.x.x.x.x.x.x.x.", lanes={1: {0: 0.6}})),
        P("X...............", "..x...x...x...x.", "............X...", T("..X...X...X...X.", lanes={1: lane([2, 6, 10, 14], 0.1)})),
    ])

preset("H Banger 2", 132, kit(
    tweak(KHARD, Shape=0.8, Click=0.8, Pitch=50.0, Decay=0.55),
    tweak(ACID, Pitch=45.0, FMInt=0.45, FMFreq=92.0, Decay=0.2, Shape=0.7, Volume=-6.0),
    tweak(S909, Frequency=420.0, Resonance=0.25, Reverb=0.45, Volume=0.0),
    tweak(METAL, Decay=0.05, Pitch=1800.0, Mix=-0.2, FilterCutoff=8000.0, Volume=-9.0)),
    mods={"cymbal": [("Decay", 1.0), ("FilterCutoff", 0.5)]},
    schema="1.2.0-beta.2",
    four_on_the_floor=True,
    patterns=[
        P(FOUR, "..x...x...x...xx", "....X.......X...",
          T("X.x.x.x.x.x.x.x.", conditions={0: "1st"}, lanes={1: {0: 0.6}, 2: {0: -0.3}})),
        P(FOUR, "..xx..x...xx..xx", "....X.......X..g", T("x.xxx.xxx.xxx.xx", lanes={1: lane([4, 12], 0.05)})),
        P(FOUR, "..x...x...x...x.",
          T("X...X...X.X.XXXX", rolls={12: Roll("1/16", 2, 0.2), 14: Roll("1/32", 4, 0.3)}),
          T("xxxx xxxx xxxx xxxx", lanes={2: {s: -0.4 + s * 0.05 for s in range(16)}})),
        P("X.......X.......", "..x...x...x...xx", "....X.......X...", T("x.x.x.x.x.x.x.x.", lanes={1: lane([6, 14], 0.1)})),
    ])

preset("H Booty Melt", 130, kit(
    tweak(K808, Decay=0.9, Pitch=48.0, Shape=0.15, Click=0.2),
    tweak(COWBELL, Pitch=320.0, Volume=-10.0),
    tweak(CLAP, Body=0.3, Volume=-1.0),
    tweak(CHAT, Decay=0.03, Volume=-9.0)),
    four_on_the_floor=True,
    patterns=[
        P("X..x X... X..x X...", "x.x. ..x. x.x. ..x.", "....X..X ....X...", "xxxx xxxx xxxx xxxx"),
        P("X..x X.x. X..x X...", "x.x. ..x. x.x. x.x.", "....X..X ....X..X", "xgxX xgxX xgxX xgxX"),
        P("X..x X.x. X..x X.XX", "x.x. ..x. x.x. ..x.",
          T("....X..X ..X.XXXX", rolls={15: Roll("1/32", 2, 0.25)}), "xxxx xxxx xxxx xxxx"),
        P("X...............", "x.x. ..x. x.x. ..x.", "....X.......X...", "..x. ..x. ..x. ..x."),
    ])

preset("H Booty Move", 128, kit(
    tweak(K808, Decay=0.7, Pitch=52.0, Shape=0.2, Click=0.25),
    tweak(CONGA, Pitch=200.0),
    tweak(CLAP, Frequency=1000.0),
    tweak(CHAT, Decay=0.04, Mix=-0.3)),
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("..x. ..xx ..x. .x.x", swing=0.25), "....X.......X...", T("xgxg xgxg xgxg xgxg", swing=0.25)),
        P("X... X... X..x X...", T("..x. ..xx ..x. .x.x", swing=0.25), "....X..g ....X...",
          T("xgxX xgxg xgxX xgxg", swing=0.25)),
        P("X... X... X..x X.x.", T("..x. ..xx xxxx xxxx", swing=0.25), T("....X..g ..X.X.XX", swing=0.25),
          T("xgxg xgxg xxxx xxxx", swing=0.25)),
        P("X.......X.......", T("..x. ..xx ..x. .x.x", swing=0.25), "............X...", T("x.x. x.x. x.x. x.x.", swing=0.25)),
    ])

preset("H D&B Runner", 174, kit(
    tweak(KTIGHT, Pitch=56.0, Decay=0.35, Shape=0.25),
    tweak(TOM_MID, Pitch=160.0, Decay=0.2),
    tweak(S909, Frequency=420.0, NoiseDecay=0.2, Volume=0.0),
    tweak(CHAT, Decay=0.04, Volume=-8.0)),
    mods={"drum": [("Pitch", 1.0)], "cymbal": [("Decay", 1.0)]},
    patterns=[
        P("X.........X.....", "..........x.....", "....X..g.g..X..g", "x.x. x.x. x.x. x.x."),
        P("X.........XX....", "......x...x...x.", "....X..g .g..X...", T("xgxg xgxX xgxg xgxX", lanes={1: lane([7, 15], 0.05)})),
        P("X.........X.X...",
          T("........x.x.xxxx", lanes={1: pitch_lane({8: 7, 10: 5, 12: 2, 13: 0, 14: -3, 15: -5})}),
          T("....X...X.X.XXXX", rolls={10: Roll("1/32", 2, 0.1), 14: Roll("1/32", 2, 0.3)}),
          "x.x. x.x. x.x. x.x."),
        P("X.X.......XX....", "..........x.....", "....X..X.X..X..X", T("x.x. x.x. x.x. x.X.", lanes={1: {14: 0.2}})),
    ])

preset("H D&B Tech", 172, kit(
    tweak(KHARD, Pitch=48.0, Decay=0.4, Shape=0.45, Volume=-3.0),
    tweak(ACID, Pitch=45.0, FMInt=0.5, FMFreq=90.0, Decay=0.35, Shape=0.6, Volume=-6.0),
    tweak(SBIG, Frequency=330.0, ReverbDecay=0.6, Reverb=0.5, Volume=0.0),
    tweak(METAL, Decay=0.04, Pitch=1600.0, Mix=-0.1, FilterCutoff=8000.0, Volume=-10.0)),
    mods={"drum": [("FMInt", 0.5), ("Pitch", 1.0)]},
    patterns=[
        P("X.........X.....", T("..x.....x.....x.", lanes={1: {2: 0.3, 8: 0.0, 14: 0.5}}), "....X.......X...", "x.xx x.xx x.xx x.xx"),
        P("X......X..X.....", T("..x...x.x.....x.", lanes={1: {2: 0.3, 6: 0.6, 14: 0.5}, 2: pitch_lane({6: -2, 14: 3})}),
          T("....X.......X...", conditions={12: "! 1st"}), T("x.xx x.xx x.xx x.xx", nudge=1)),
        P("X.........X..X..", T("..x...x.x.xxxxxx", lanes={2: pitch_lane({10: 0, 11: -2, 12: -3, 13: -5, 14: -7, 15: -9})}),
          T("....X...X..XXXXX", rolls={11: Roll("1/32", 3, -0.3), 15: Roll("1/64", 4, 0.4)}), "xxxx xxxx xxxx xxxx"),
        P("X...............", T("..x.....x.....x.", lanes={1: {2: 0.3, 8: 0.0, 14: 0.5}}), "....X.......X...", "x...x...x...x..."),
    ])

preset("H Electro Bot", 126, kit(
    tweak(K808, Decay=0.8, Pitch=47.0),
    COWBELL,
    S808,
    tweak(CHAT, Decay=0.04, Mix=-0.2)),
    mods={"drum": [("Pitch", 1.0)]},
    patterns=[
        P("X.....X...X.....", "..x...x...x.x...", "....X.......X...", "xxxx xxxx xxxx xxxx"),
        P("X.....X...X..x..", T("..x...x...x.x...", lanes={1: pitch_lane({2: 0, 6: 0, 10: 5, 12: 7})}), "....X.......X..g", "xgxg xgxg xgxg xgxg"),
        P("X.....X...X.....", "..x...x...xxxxxx", T("....X.......XXXX", rolls={15: Roll("1/32", 2, 0.2)}), "xxxx xxxx xxxx xxxx"),
        P("X.....X.........", "..x...x...x.x...", "....X...........", "x.x. x.x. x.x. x.x."),
    ])

preset("H Electro Break 1", 122, kit(
    tweak(K808, Decay=0.55, Pitch=50.0, Click=0.2),
    tweak(TOM_MID, Pitch=110.0, Bend=0.4, Decay=0.35),
    tweak(S808, Reverb=0.45, Frequency=520.0),
    CHAT),
    mods={"drum": [("Pitch", 1.0)], "cymbal": [("Decay", 1.0)]},
    patterns=[
        P("X..X ..X. .X.. ....", "..............x.", "....X.......X...", T("x.x. x.x. x.x. x.X.", lanes={1: {14: 0.06}})),
        P("X..X ..X. .X.. ..x.", "..........x...x.", "....X..g ....X..g", T("xxx. xxx. xxx. x.X.", lanes={1: {14: 0.06}})),
        P("X..X ..X. .X.. ....",
          T("........xxx.xxxx", lanes={1: pitch_lane({8: 12, 9: 10, 10: 7, 12: 5, 13: 3, 14: 0, 15: -2})}),
          "....X.......X...", "x.x. x.x. x.x. x.x."),
        P("X...............", "..........x...x.", "....X.......X...", T("x.x. x.x. x.x. x.X.", lanes={1: {14: 0.06}})),
    ])

preset("H Electro Break 2", 128, kit(
    tweak(K808, Decay=0.45, Pitch=54.0, Shape=0.2, Click=0.3),
    tweak(CLAVE, Pitch=340.0),
    tweak(CLAP, Frequency=950.0, Body=0.4),
    tweak(CHAT, Decay=0.05, Mix=0.0, Pitch=1100.0)),
    patterns=[
        P("X.....X. ..X.....", "...x ..x. ...x ..x.", "....X.......X...", "x.xx x.xx x.xx x.xx"),
        P("X.....X. ..X..X..", "...x ..x. ...x ..x.", "....X.......X.g.", T("x.xx x.xx x.xx x.xx", nudge=2)),
        P("X.....X. ..X.....", "...x ..x. .xxx xxxx", T("....X.......XXXX", rolls={12: Roll("1/16 T", 3, -0.2)}), "x.xx x.xx x.xx x.xx"),
        P("X...............", "...x ..x. ...x ..x.", "....X.......X...", "x... x... x... x..."),
    ])

preset("H Electro Mothership", 112, kit(
    tweak(K808, Decay=1.4, Pitch=42.0, Bend=0.55, Time=0.4),
    tweak(TOM_MID, Pitch=170.0, Bend=0.7, Decay=0.6, Shape=0.1, Volume=-6.0),
    tweak(S808, Reverb=0.6, ReverbDecay=0.9, Volume=-2.0),
    tweak(METAL, Decay=0.5, Pitch=1250.0, Mix=0.5, Resonance=0.6, Bend=-0.5, Volume=-13.0)),
    mods={"drum": [("Pitch", 1.0), ("Bend", 0.5)], "cymbal": [("FilterCutoff", 0.6)]},
    patterns=[
        P("X.....X. ..X.....", T("...x ...x ...x ..x.", lanes={1: pitch_lane({3: 0, 7: 5, 11: -2, 14: 7})}), "....X.......X...",
          T("x..x ..x. x..x ..x.", lanes={1: {0: -0.2, 3: 0.0, 6: 0.2, 8: -0.1, 11: 0.1, 14: 0.3}})),
        P("X.....X. ..X..x..", T("...x ...x ...x .xx.", lanes={1: pitch_lane({3: 0, 7: 5, 11: -2, 13: 12, 14: 7}), 2: {13: -0.4}}),
          "....X.......X...", T("x..x ..x. x..x ..x.", direction="pingpong", lanes={1: {0: -0.2, 3: 0.0, 6: 0.2, 8: -0.1, 11: 0.1, 14: 0.3}})),
        P("X.....X. ..X.....", T("x.x. x.x. x.xx xxxx", rolls={15: Roll("1/32", 2, -0.5)},
                                 lanes={1: pitch_lane({0: 12, 2: 10, 4: 7, 6: 5, 8: 3, 10: 0, 11: -2, 12: -4, 13: -5, 14: -7, 15: -9})}),
          "....X.......X...", "x..x ..x. x..x ..x."),
        P("X...............", T("...x ...x ...x ..x.", lanes={1: pitch_lane({3: 0, 7: 5, 11: -2, 14: 7})}), "............X...",
          T("x....... x.......", lanes={1: {0: -0.3, 8: 0.3}})),
    ])

DJEMBE = pitch_lane({0: -7, 3: 0, 4: 0, 6: 5, 8: -7, 11: 0, 12: 0, 14: 5, 15: 5})
preset("H Ethno Dance", 124, kit(
    tweak(K909, Pitch=48.0, Decay=0.5, Click=0.2),
    tweak(CONGA, Pitch=170.0, Decay=0.25, Shape=0.3, Click=0.6),
    tweak(RIM, Frequency=1200.0),
    SHAKER),
    mods={"drum": [("Pitch", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("x..x x.x. x..x x.xx", lanes={1: DJEMBE}), "...X ..X. ...X ....", "xgog xgog xgog xgog"),
        P(FOUR, T("x..x x.x. x..x x.xx", lanes={1: DJEMBE}, conditions={3: "2:2", 11: "1:2"}), "...X ..X. ...X ..X.", "xgog xgog xgog xgoX"),
        P(FOUR, T("x.xx x.xx xxxx XXXX", lanes={1: pitch_lane({s: (5 if s % 2 else 0) for s in range(8, 16)})},
                  rolls={15: Roll("1/32", 2, -0.3)}), "...X ..X. ...X ....", "xxxx xxxx xxxx xxxx"),
        P("X...............", T("x..x x.x. x..x x.xx", lanes={1: DJEMBE}), "...X ..X. ...X ....", "xgog xgog xgog xgog"),
    ])

preset("H Ethno Entrancer", 138, kit(
    tweak(K909, Pitch=50.0, Decay=0.38, Shape=0.25),
    tweak(CONGA, Pitch=250.0, Decay=0.15),
    tweak(CLAP, Volume=-4.0),
    tweak(OHAT, Decay=0.05, Volume=-8.0)),
    mods={"drum": [("Pitch", 1.0)], "cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("x.xx.xx.xx.x", speed="1/8 T", lanes={1: pitch_lane({0: 0, 2: 5, 3: 0, 5: -5, 6: 0, 8: 5, 9: 0, 11: -5})}),
          "....X.......X...", T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.07)})),
        P(FOUR, T("x.xx.xx.xx.x", speed="1/8 T", lanes={1: pitch_lane({0: 0, 2: 7, 3: 0, 5: -5, 6: 0, 8: 7, 9: 0, 11: -5})}),
          "....X.......X...", T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.07)})),
        P(FOUR, T("xxxxxxxxxxxx", speed="1/8 T", lanes={1: pitch_lane({s: 12 - s for s in range(12)})},
                  rolls={11: Roll("1/16 T", 2, 0.3)}),
          "....X.......XXXX", "xxxx xxxx xxxx xxxx"),
        P("X...............", T("x.xx.xx.xx.x", speed="1/8 T", lanes={1: pitch_lane({0: 0, 2: 5, 3: 0, 5: -5, 6: 0, 8: 5, 9: 0, 11: -5})}),
          "............X...", T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.1)})),
    ])

BELL = "x.x.xx.x.x.x"
preset("H Ethno Fire", 120, kit(
    tweak(KDEEP, Pitch=50.0, Decay=0.4),
    tweak(COWBELL, Pitch=360.0, FMFreq=505.0, Volume=-10.0),
    tweak(SBIG, Frequency=200.0, Noise=0.2, Body=0.9, Reverb=0.4, ReverbDecay=0.5, Volume=0.0),
    tweak(SHAKER, Decay=0.05)),
    mods={"drum": [("Pitch", 1.0)], "snare": [("Frequency", 0.4)]},
    patterns=[
        P(T("X..X..X..X..", speed="1/8 T"), T(BELL, speed="1/8 T"),
          T("..x..x..xx.x", speed="1/8 T", lanes={1: {2: 0.0, 5: 0.2, 8: -0.1, 9: 0.0, 11: 0.2}}),
          T("xgxgxgxgxgxg", speed="1/8 T")),
        P(T("X..X..X..X.x", speed="1/8 T"), T(BELL, speed="1/8 T", lanes={1: pitch_lane({4: 5, 9: 5})}),
          T(".xx..x.xxx.x", speed="1/8 T", lanes={1: {1: 0.2, 2: 0.0, 5: 0.2, 7: -0.1, 8: 0.0, 9: 0.1, 11: 0.2}}),
          T("xgxgxgxgxgxX", speed="1/8 T")),
        P(T("X..X..X..X..", speed="1/8 T"), T(BELL, speed="1/8 T"),
          T("xxxxxxxxxxXX", speed="1/8 T", lanes={1: {s: 0.3 - s * 0.04 for s in range(12)}},
            rolls={11: Roll("1/32 T", 4, 0.2)}),
          T("xxxxxxxxxxxx", speed="1/8 T")),
        P(T("X.....X.....", speed="1/8 T"), T(BELL, speed="1/8 T"), T("...........x", speed="1/8 T"),
          T("xgxgxgxgxgxg", speed="1/8 T")),
    ])

preset("H Ethno Poly", 122, kit(
    tweak(K909, Pitch=47.0, Decay=0.5, Shape=0.1),
    tweak(CONGA, Pitch=200.0, Decay=0.18),
    tweak(RIM, Frequency=1100.0, Resonance=0.4),
    tweak(SHAKER, Decay=0.08, Bend=0.4)),
    mods={"drum": [("Pitch", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("x..x..x.x.x.", lanes={1: pitch_lane({0: -5, 3: 0, 6: 0, 8: 5, 10: 0})}), T("x..x.x..x.", length=10),
          T("x.xx.x.", length=7)),
        P(FOUR, T("x..x..x.x.x.", lanes={1: pitch_lane({0: -5, 3: 0, 6: 0, 8: 5, 10: 0})}), T("x..x.x..x.", length=10),
          T("xgxxgxg", speed="1/16 T")),
        P(FOUR, T("x.xx.xx.x", lanes={1: pitch_lane({0: -5, 2: 0, 3: 5, 5: 0, 6: 5, 8: 7})}), T("x..x.x..x.xx.x", length=14),
          T("x.xx.x.", length=7, direction="pingpong")),
        P("X.......X.......", T("x..x..x.x.x.", lanes={1: pitch_lane({0: -5, 3: 0, 6: 0, 8: 5, 10: 0})}), T("x....", length=5),
          T("x.xx.x.", length=7)),
    ])

GOA_LINE = pitch_lane({1: 0, 2: 0, 3: 0, 5: 0, 6: 0, 7: 3, 9: 0, 10: 0, 11: 0, 13: 0, 14: 5, 15: 7})
preset("H Goa Acid Trip", 145, kit(
    tweak(KTIGHT, Pitch=52.0, Decay=0.3, Bend=0.75, Shape=0.35),
    tweak(ACID, Pitch=48.0, Decay=0.12, FMInt=0.3, FMFreq=96.0, Volume=-5.0),
    tweak(CLAP, Volume=-4.0),
    tweak(OHAT, Decay=0.06, Volume=-9.0)),
    mods={"drum": [("Pitch", 1.0), ("FMInt", 0.7), ("FMFreq", 0.2)], "cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T(".xxx .xxx .xxx .xxx", lanes={1: GOA_LINE, 2: {3: 0.3, 7: 0.5, 11: 0.3, 15: 0.6}}), "....X.......X...",
          T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.06)})),
        P(FOUR, T(".xxx .xxx .xxx .xxx", lanes={1: GOA_LINE, 2: {s: 0.1 * (s % 4) for s in range(16) if s % 4},
                                               3: {7: 0.2, 15: -0.2}}), "....X.......X...",
          T("x.x. x.x. x.x. x.x.", lanes={1: lane([2, 6, 10, 14], 0.06)})),
        P(FOUR, T(".xxx .xxx .xxx .xxx", lanes={1: GOA_LINE, 2: {s: s / 20.0 for s in range(16) if s % 4}}),
          T("x.x.x.x.xxxxXXXX", rolls={12: Roll("1/32", 4, 0.2), 14: Roll("1/64", 4, 0.3)}),
          "xxxx xxxx xxxx xxxx"),
        P("X...............", T(".xxx .xxx .xxx .xxx", lanes={1: GOA_LINE, 2: {3: 0.3, 7: 0.5, 11: 0.3, 15: 0.6}}), "............X...",
          T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.1)})),
    ])

preset("H Goa Bounce", 142, kit(
    tweak(K909, Pitch=54.0, Decay=0.32, Shape=0.3),
    tweak(ACID, Pitch=52.0, Decay=0.15, FMInt=0.2, Shape=0.4, Volume=-5.0),
    tweak(CLAP, Frequency=1250.0, Volume=-3.0),
    tweak(CHAT, Decay=0.04)),
    mods={"drum": [("Pitch", 1.0)], "cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("..x. ..xx ..x. ..xx", lanes={1: pitch_lane({2: 0, 6: 0, 7: 7, 10: 0, 14: 0, 15: 10})}), "....X.......X...",
          T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("..x. ..xx ..x. .xxx", lanes={1: pitch_lane({2: 0, 6: 0, 7: 7, 10: 0, 13: 12, 14: 10, 15: 7})}), "....X.......X..g",
          T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("..x. ..xx ..x. ..xx", lanes={1: pitch_lane({2: 0, 6: 0, 7: 7, 10: 0, 14: 0, 15: 10})}),
          T("....X...X...XXXX", rolls={15: Roll("1/32", 2, 0.2)}), "xxxx xxxx xxxx xxxx"),
        P("X.......X.......", T("..x. ..xx ..x. ..xx", lanes={1: pitch_lane({2: 0, 6: 0, 7: 7, 10: 0, 14: 0, 15: 10})}),
          "............X...", T("..X. ..X. ..X. ..X.", lanes={1: lane([2, 6, 10, 14], 0.06)})),
    ])

preset("H House Beat 1", 124, kit(
    K909,
    TOM_MID,
    tweak(CLAP, Body=0.2),
    tweak(CHAT, Decay=0.045)),
    mods={"cymbal": [("Decay", 1.0)], "drum": [("Pitch", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, "..............x.", "....X.......X...", T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.07)})),
        P(FOUR, T("..........x...x.", lanes={1: pitch_lane({10: 5, 14: 0})}), "....X.......X..x",
          T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.07)})),
        P(FOUR, T("..........xxx.xx", lanes={1: pitch_lane({10: 7, 11: 5, 12: 3, 14: 0, 15: -3})}), "....X.......X...",
          T("xxXx xxXx xxXx xxxx", lanes={1: lane([2, 6, 10], 0.07)})),
        P("X.......X.......", "..............x.", "....X.......X...", T("..X. ..X. ..X. ..X.", lanes={1: lane([2, 6, 10, 14], 0.07)})),
    ])

preset("H House Beat 2", 122, kit(
    tweak(K909, Decay=0.5, Bend=0.6),
    tweak(CONGA, Pitch=220.0),
    tweak(RIM, Volume=-1.0),
    tweak(SHAKER, Decay=0.06)),
    mods={"drum": [("Pitch", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("...x ..x. ...x .x..", swing=0.3, lanes={1: pitch_lane({3: 0, 6: -5, 11: 0, 13: -5})}),
          T("....X.......X...", swing=0.3), T("xgog xgog xgog xgog", swing=0.3)),
        P(FOUR, T("...x ..x. ...x .xx.", swing=0.3, lanes={1: pitch_lane({3: 0, 6: -5, 11: 0, 13: -5, 14: 0})}),
          T("....X..x ....X...", swing=0.3), T("xgog xgog xgog xgoX", swing=0.3)),
        P(FOUR, T("...x ..x. .xxx xxxx", swing=0.3, lanes={1: pitch_lane({9: 5, 10: 3, 11: 0, 12: -2, 13: -5, 14: -7, 15: -9})}),
          T("....X.......X.xx", swing=0.3), T("xgog xgog xgog xgog", swing=0.3)),
        P("X...............", T("...x ..x. ...x .x..", swing=0.3, lanes={1: pitch_lane({3: 0, 6: -5, 11: 0, 13: -5})}),
          T("....X.......X...", swing=0.3), T("xgog xgog xgog xgog", swing=0.3)),
    ])

preset("H House Beat 3", 120, kit(
    tweak(KDEEP, Decay=0.55, Pitch=46.0),
    tweak(CONGA, Pitch=180.0, Decay=0.25, Volume=-6.0),
    tweak(RIM, Frequency=1400.0, Reverb=0.5),
    tweak(SHAKER, Decay=0.09, Volume=-7.0)),
    mods={"drum": [("Pitch", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("..x. ...x ..x. ....", swing=0.2, lanes={1: pitch_lane({2: 0, 7: 5, 10: 0})}),
          T("...X ..X. .... X...", swing=0.2), T("x.xo x.xo x.xo x.xo", swing=0.2)),
        P(FOUR, T("..x. ...x ..x. .x.x", swing=0.2, lanes={1: pitch_lane({2: 0, 7: 5, 10: 0, 13: 7, 15: 5})}),
          T("...X ..X. .... X...", swing=0.2), T("x.xo x.xo x.xo x.xo", swing=0.2, conditions={7: 0.6, 15: 0.6})),
        P(FOUR, T("..x. ...x ..xx xxxx", swing=0.2, lanes={1: pitch_lane({2: 0, 7: 5, 10: 7, 11: 5, 12: 0, 13: -2, 14: -5, 15: -7})}),
          T("...X ..X. ...X X.X.", swing=0.2), T("x.xo x.xo x.xo x.xo", swing=0.2)),
        P("X.......X.......", T("..x. ...x ..x. ....", swing=0.2, lanes={1: pitch_lane({2: 0, 7: 5, 10: 0})}),
          T("...X ..X. .... X...", swing=0.2), T("x.xo x.xo x.xo x.xo", swing=0.2)),
    ])

preset("H House Beat 4", 126, kit(
    tweak(K909, Pitch=54.0, Decay=0.38, Shape=0.3, Click=0.45),
    tweak(COWBELL, Volume=-11.0),
    tweak(CLAP, Reverb=0.85, Volume=-1.0),
    tweak(CHAT, Decay=0.04, Volume=-7.0)),
    four_on_the_floor=True,
    patterns=[
        P(FOUR, "..x. .... ..x. .x..", "....X.......X...", "xXxX xXxX xXxX xXxX"),
        P(FOUR, "..x. .... ..x. .x..", "....X..x ....X...", "xXxX xXxX xXxX xXxX"),
        P(FOUR, "..x. ..x. ..x. xxxx", "X...X...X...X.XX", "xXxX xXxX xXxX xXxX"),
        P("X...............", "..x. .... ..x. .x..", "....X.......X...", "..X. ..X. ..X. ..X."),
    ])

preset("H House Beat 5", 123, kit(
    tweak(K909, Decay=0.4, Pitch=51.0),
    tweak(TOM_MID, Pitch=150.0, Decay=0.25),
    tweak(S909, Frequency=460.0, Volume=-2.0),
    tweak(CHAT, Decay=0.05)),
    mods={"cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(T(FOUR, swing=0.5), T("...x ..x. .... ....", swing=0.5), T("....X..g .g..X...", swing=0.5),
          T("xxXx xxXx xxXx xxXx", swing=0.5, lanes={1: lane([2, 10], 0.05)})),
        P(T(FOUR, swing=0.5), T("...x ..x. ...x ..x.", swing=0.5), T("....X..g .g..X.g.", swing=0.5),
          T("xxXx xxXx xxXx xxXx", swing=0.5, lanes={1: lane([2, 10], 0.05)})),
        P(T("X... X... X... X.x.", swing=0.5), T("...x ..x. .xxx .xxx", swing=0.5), T("....X..g .g..X.XX", swing=0.5),
          T("xxXx xxXx xxXx xxXx", swing=0.5)),
        P(T("X...............", swing=0.5), T("...x ..x. .... ....", swing=0.5), T("....X..g .g..X...", swing=0.5),
          T("xxXx xxXx xxXx xxXx", swing=0.5, lanes={1: lane([2, 10], 0.05)})),
    ])

preset("H House Is Clean", 124, kit(
    tweak(KTIGHT, Pitch=56.0, Decay=0.3, Shape=0.0, Click=0.3, ClickType=1.0),
    CLAVE,
    RIM,
    tweak(CHAT, Decay=0.03, Strike=0.4, Resonance=0.1, Volume=-8.0)),
    four_on_the_floor=True,
    patterns=[
        P(FOUR, "......x. ......x.", "....X.......X...", "..x...x...x...x."),
        P(FOUR, "...x ..x. ...x ....", "....X.......X...", "..x...x...x...xx"),
        P(FOUR, "...x ..x. ...x .xxx", "....X.......X.X.", T("..x...x...x.xxxx", conditions={12: "3:4", 13: "4:4"})),
        P("X.......X.......", "......x. ......x.", "............X...", "..x...x...x...x."),
    ])

preset("H Low Grind", 100, kit(
    tweak(KHARD, Shape=0.9, Decay=0.7, Pitch=40.0, Bend=0.6, Time=0.2, Click=0.4, ClickType=-0.5, Volume=-4.0),
    tweak(TOM_LOW, Pitch=60.0, FMInt=0.6, FMFreq=31.0, Shape=0.8, Decay=0.5, Volume=-7.0),
    tweak(SBIG, Frequency=220.0, Resonance=0.3, Noise=0.9, NoiseDecay=0.3, Volume=-2.0),
    tweak(METAL, FilterCutoff=3000.0, Mix=0.3, Resonance=0.6, Decay=0.1, Volume=-11.0)),
    mods={"drum": [("FMFreq", 0.4)]},
    patterns=[
        P("X..X ..X. .... ..x.", T("..x. .... ..x. x...", lanes={1: {2: 0.0, 10: 0.2, 12: -0.2}}), "....X.......X...", "x.x. x.x. x.x. x.x."),
        P("X..X ..X. ..X. ..x.", T("..x. ...x ..x. x...", lanes={1: {2: 0.0, 7: 0.3, 10: 0.2, 12: -0.2}}), "....X.......X..g", "x.xx x.x. x.xx x.x."),
        P("X..X ..X. .... XXXX", T("..x. .... xxxx xxxx", lanes={1: {s: (s - 8) * 0.06 for s in range(8, 16)}}),
          T("....X.......X.XX", rolls={15: Roll("1/16 T", 2, -0.3)}), "x.x. x.x. x.x. x.x."),
        P("X...............", T("..x. .... ..x. x...", lanes={1: {2: 0.0, 10: 0.2, 12: -0.2}}), "....X.......X...", "x... x... x... x..."),
    ])

preset("H Low Rider", 92, kit(
    tweak(K808, Decay=1.6, Pitch=44.0, Bend=0.4, Time=0.35),
    tweak(CLAVE, Pitch=300.0, Decay=0.07, Volume=-9.0),
    tweak(S909, NoiseDecay=0.22, Frequency=360.0, Reverb=0.4, Volume=0.0),
    tweak(CHAT, Decay=0.05, Mix=-0.3, Volume=-8.0)),
    patterns=[
        P(T("X..x ..x. ..X. ....", swing=0.45), T("...x .... ..x. ....", swing=0.45),
          T("....X.......X...", swing=0.45), T("x.x. x.x. x.x. x.x.", swing=0.45)),
        P(T("X..x ..x. ..X. .x..", swing=0.45), T("...x .... ..x. ...x", swing=0.45),
          T("....X..g ....X..g", swing=0.45), T("x.xx x.x. x.xx x.x.", swing=0.45)),
        P(T("X..x ..x. ..X. ....", swing=0.45), T("...x .... ..x. xxxx", swing=0.45),
          T("....X..g ..g.X.XX", swing=0.45, rolls={14: Roll("1/32", 2, -0.2)}), T("x.x. x.x. xxxx xxxx", swing=0.45)),
        P(T("X.......X.......", swing=0.45), T("...x .... ..x. ....", swing=0.45),
          T("....X.......X...", swing=0.45), T("x... x... x... x...", swing=0.45)),
    ])

TAIKO = pitch_lane({0: 0, 3: 0, 6: 5, 8: 0, 10: -3, 12: 7, 14: 5})
preset("H Movie Ethno Action", 100, kit(
    tweak(K808, Decay=1.8, Pitch=38.0, Bend=0.5, Shape=0.25, Volume=-2.0),
    tweak(TOM_LOW, Pitch=60.0, Decay=1.0, Bend=0.45, Shape=0.3, Click=0.4, Volume=-5.0),
    tweak(SBIG, ReverbDecay=1.4, Reverb=0.9, Frequency=240.0, Volume=-2.0),
    tweak(RIDE, Decay=3.0, Mix=-0.6, Strike=0.5, FilterCutoff=6000.0, Resonance=0.1, Volume=-12.0)),
    mods={"drum": [("Pitch", 1.0), ("Decay", 0.2)]},
    patterns=[
        P("X.......X.......", T("x..x ..x. x.x. x.x.", lanes={1: TAIKO}), "....X.......X...", T("X...............", conditions={0: "1:2"})),
        P("X.....X.X.......", T("x..x ..x. x.x. x.xx", lanes={1: {**TAIKO, **pitch_lane({15: 3})}}), "....X.......X..x",
          T("X.......x.......", conditions={0: "1:2"})),
        P("X.......X...X...", T("xxxx xxxx xxxx XXXX", lanes={1: pitch_lane({s: 12 - s for s in range(16)})},
                               rolls={12: Roll("1/32", 2, 0.2), 14: Roll("1/32", 4, 0.3)}),
          T("....X...X...XXXX", rolls={15: Roll("1/32 T", 3, 0.3)}), "X...X...X...X..."),
        P("X...............", T("x..x ..x. x.x. x.x.", lanes={1: TAIKO, 2: {0: 0.3}}), "............X...", "X..............."),
    ])

ROBO_MELODY = pitch_lane({0: 0, 2: 12, 4: 7, 6: 12, 8: 3, 10: 15, 12: 7, 14: 10})
preset("H Robotik", 120, kit(
    tweak(KTIGHT, Pitch=60.0, Decay=0.25, Shape=0.1, Click=0.2),
    tweak(BLIP, Pitch=180.0, FMInt=0.25, FMFreq=360.0, Decay=0.1, Bend=0.1, Volume=-8.0),
    tweak(S808, Noise=0.9, NoiseDecay=0.1, Body=0.3, Reverb=0.1, Volume=-2.0),
    tweak(METAL, Decay=0.04, Pitch=1500.0, Mix=0.5)),
    mods={"drum": [("Pitch", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("x.x.x.x.x.x.x.x.", lanes={1: ROBO_MELODY}), "....X.......X...", "x.x.x.x.x.x.x.x."),
        P(FOUR, T("x.x.x.x.x.x.x.xx", lanes={1: {**ROBO_MELODY, **pitch_lane({15: 19})}}), "....X.......X...", "xxx.xxx.xxx.xxx."),
        P(FOUR, T("xxxxxxxxxxxxxxxx", lanes={1: pitch_lane({s: (s * 7) % 24 for s in range(16)})}), "....X.......X.XX", "x.x.x.x.x.x.x.x."),
        P("X...............", T("x.x.x.x.x.x.x.x.", lanes={1: ROBO_MELODY}), "............X...", "x...x...x...x..."),
    ])

preset("H Synthetic Machine 1", 126, kit(
    tweak(KHARD, Shape=0.4, Click=0.5, Decay=0.42),
    tweak(BLIP, Pitch=220.0, FMInt=0.5, FMFreq=165.0, Decay=0.09),
    tweak(CLAP, Frequency=1400.0, Resonance=0.35, Volume=-2.0),
    tweak(METAL, Decay=0.05, Pitch=1600.0, Mix=0.1, FilterCutoff=7500.0, Volume=-9.0)),
    mods={"drum": [("Pitch", 1.0)]},
    styles={"cymbal": "Deterministic", "drum": "Deterministic"},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("x..x..x..x.x", direction="pingpong", lanes={1: pitch_lane({0: 0, 3: 7, 6: 12, 9: 5, 11: 10})}),
          "....X.......X...", T("xxxx xxxx xxxx xxxx", conditions={1: 0.5, 3: 0.8, 5: 0.5, 7: 0.8, 9: 0.5, 11: 0.8, 13: 0.5, 15: 0.8})),
        P(FOUR, T("x..x..x..x.x", direction="pingpong", conditions={3: 0.5, 9: 0.5},
                  lanes={1: pitch_lane({0: 0, 3: 7, 6: 12, 9: 5, 11: 10})}),
          "....X.......X...", T("xxXx xxXx xxXx xxXx", conditions={1: 0.6, 3: 0.6, 9: 0.6, 11: 0.6})),
        P(FOUR, T("xxxxxxxxxxxx", direction="pingpong", lanes={1: pitch_lane({s: s for s in range(12)})}),
          "....X.......XXXX", "xxxx xxxx xxxx xxxx"),
        P("X.......X.......", T("x..x..x..x.x", direction="pingpong", lanes={1: pitch_lane({0: 0, 3: 7, 6: 12, 9: 5, 11: 10})}),
          "............X...", T("xxxx xxxx xxxx xxxx", conditions={s: 0.4 for s in range(16)})),
    ])

preset("H Synthetic Machine 2", 130, kit(
    tweak(K909, Pitch=53.0, Shape=0.45, Click=0.5, ClickType=0.9),
    tweak(COWBELL, Pitch=250.0, FMFreq=370.0, Decay=0.1),
    tweak(S909, Frequency=560.0, Resonance=0.35, Body=0.5),
    tweak(CHAT, Decay=0.04, Mix=0.2, Pitch=1700.0, Resonance=0.4)),
    mods={"drum": [("FMInt", 0.5)], "cymbal": [("FilterCutoff", 0.5)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("..x..x..x..x..x.", direction="backward", lanes={1: {2: 0.2, 5: -0.2, 8: 0.4, 11: 0.0, 14: 0.6}}),
          T("....X.......X...", conditions={12: "1:3"}),
          T("x.xx x.xx x.xx x.xx", lanes={1: {0: -0.2, 2: 0.0, 3: 0.1, 4: -0.2, 6: 0.0, 7: 0.2, 8: -0.2, 10: 0.0, 11: 0.3, 12: -0.2, 14: 0.0, 15: 0.4}})),
        P(FOUR, T("..x..x..x..x..x.", direction="backward", nudge=1, lanes={1: {2: 0.2, 5: -0.2, 8: 0.4, 11: 0.0, 14: 0.6}}),
          "....X.......X...", "x.xx x.xx x.xx x.xx"),
        P(FOUR, T("xxxxxxxxxxxxxxxx", direction="backward", lanes={1: {s: s / 16.0 for s in range(16)}}),
          T("....X...X.X.XXXX", rolls={12: Roll("1/32", 4, 0.25)}), "xxxx xxxx xxxx xxxx"),
        P("X...............", T("..x..x..x..x..x.", direction="backward"), "....X.......X...", "x.xx x.xx x.xx x.xx"),
    ])

preset("H Techno Blip", 130, kit(
    tweak(K909, Pitch=49.0, Decay=0.4, Shape=0.35),
    tweak(BLIP, Pitch=300.0, Decay=0.06, FMInt=0.35, FMFreq=600.0 / 2.0),
    tweak(RIM, Frequency=1550.0, Volume=-2.0),
    tweak(CHAT, Decay=0.035, FilterCutoff=8800.0)),
    mods={"drum": [("Pitch", 1.0), ("FMFreq", 0.4), ("Decay", 0.15)], "cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("..x. x..x .x.. x.x.", lanes={1: pitch_lane({2: 0, 4: 12, 7: 7, 9: 0, 12: 15, 14: 10})}), "....X.......X...",
          T("x.X. x.X. x.X. x.X.", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("..x. x..x .x.. x.xx", lanes={1: pitch_lane({2: 0, 4: 12, 7: 7, 9: 0, 12: 15, 14: 10, 15: 22}), 2: {7: 0.3, 15: -0.3},
                                            3: {15: 0.5}}), "....X..x ....X...",
          T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("xxxx xxxx xxxx xxxx", lanes={1: pitch_lane({s: [0, 12, 7, 3][s % 4] + (s // 4) * 2 for s in range(16)}),
                                              2: {s: -0.3 + s * 0.04 for s in range(16)}}),
          "....X.......X...", T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P("X.......X.......", T("..x. x..x .x.. x.x.", conditions={4: "1st", 12: "! 1st"},
                                lanes={1: pitch_lane({2: 0, 4: 12, 7: 7, 9: 0, 12: 15, 14: 10})}),
          "............X...", T("x.X. x.X. x.X. x.X.", lanes={1: lane([2, 6, 10, 14], 0.05)})),
    ])

preset("H Techno Dark", 132, kit(
    tweak(KDEEP, Decay=0.9, Pitch=43.0, Shape=0.5, Bend=0.55, Click=0.2, Volume=-3.0),
    tweak(TOM_LOW, Pitch=48.0, Decay=0.18, FMInt=0.3, FMFreq=24.0, Shape=0.6, Click=0.0, Volume=-6.0),
    tweak(SBIG, Frequency=240.0, Reverb=0.6, ReverbDecay=0.9, Noise=0.5, Body=0.3, Volume=0.0),
    tweak(CHAT, FilterCutoff=5000.0, Resonance=0.35, Decay=0.05, Volume=-9.0)),
    mods={"cymbal": [("Decay", 1.0), ("FilterCutoff", 0.5)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, ".xx. .xx. .xx. .xx.", "....X.......X...", T("..x. ..x. ..x. ..x.", lanes={1: lane([2, 6, 10, 14], 0.04)})),
        P(FOUR, ".xx. .xx. .xx. .xxx", "....X.......X...",
          T("x.x. x.x. x.x. x.x.", lanes={1: lane([2, 6, 10, 14], 0.04), 2: {0: -0.3, 4: -0.2, 8: -0.1, 12: 0.0}})),
        P(FOUR, ".xx. .xx. .xx. .xx.", T("....X.......X..X", rolls={15: Roll("1/16 T", 3, -0.4)}),
          T("xxxx xxxx xxxx xxxx", lanes={2: {s: -0.5 + s * 0.05 for s in range(16)}})),
        P("X...............", ".xx. .xx. .xx. .xx.", "............X...", T("..x. ..x. ..x. ..x.", lanes={1: lane([2, 6, 10, 14], 0.1)})),
    ])

preset("H Techno FM", 128, kit(
    tweak(K909, Pitch=50.0, Shape=0.3),
    tweak(BLIP, Pitch=160.0, FMInt=0.6, FMFreq=240.0, Decay=0.12, Shape=0.2, Volume=-8.0),
    tweak(CLAP, Frequency=1150.0),
    tweak(METAL, Decay=0.06, Pitch=1050.0, Mix=0.7, Resonance=0.3, FilterCutoff=6000.0)),
    mods={"drum": [("FMInt", 0.8), ("FMFreq", 0.5), ("Pitch", 1.0)], "cymbal": [("Pitch", 0.5), ("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("..xx ..x. ..xx ..x.", lanes={1: {2: -0.2, 3: 0.1, 6: 0.3, 10: -0.2, 11: 0.1, 14: 0.4}, 2: {6: 0.2, 14: -0.2}}),
          "....X.......X...", T("x.X. x.X. x.X. x.X.", lanes={2: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("..xx ..x. ..xx .xx.", lanes={1: {2: -0.2, 3: 0.1, 6: 0.3, 10: -0.2, 11: 0.1, 13: 0.5, 14: 0.4},
                                              2: {6: 0.2, 13: 0.3, 14: -0.2}, 3: pitch_lane({13: 7})}),
          "....X.......X...", T("x.X. x.X. x.X. x.X.", lanes={1: {2: 0.1, 10: -0.1}, 2: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("xxxx xxxx xxxx xxxx", lanes={1: {s: -0.4 + s * 0.06 for s in range(16)}, 2: {s: 0.3 - s * 0.04 for s in range(16)}}),
          "....X.......X...", "xxxx xxxx xxxx xxxx"),
        P("X.......X.......", T("..xx ..x. ..xx ..x.", lanes={1: {2: -0.2, 3: 0.1, 6: 0.3, 10: -0.2, 11: 0.1, 14: 0.4}}),
          "............X...", T("x.X. x.X. x.X. x.X.", lanes={2: lane([2, 6, 10, 14], 0.08)})),
    ])

preset("H Techno Jerky", 130, kit(
    tweak(KTIGHT, Pitch=54.0, Decay=0.28, Shape=0.4),
    tweak(CONGA, Pitch=240.0, Decay=0.12, FMInt=0.2, FMFreq=48.0),
    tweak(S909, Frequency=480.0, NoiseDecay=0.1, Volume=-2.0),
    tweak(CHAT, Decay=0.03)),
    mods={"drum": [("Pitch", 1.0)]},
    patterns=[
        P("X..X ..X. .X.. X...", "..x. .x.. x..x .x..", "....X.......X...", "x.xx .x.x x.xx .x.x"),
        P("X..X ..X. .X.. X...", T("..x. .x.. x..x .x..", nudge=1), T("....X.......X...", nudge=-1, conditions={12: "1:2"}),
          T("x.xx .x.x x.xx .x.x", nudge=2)),
        P(T("X..X ..X. .X.. X...", nudge=3), T("..x. .x.. x..x .x..", nudge=-2, lanes={1: pitch_lane({2: 0, 5: 7, 8: -5, 11: 12, 13: 3})}),
          T("....X..X ..X.X..X", conditions={7: "! 1st", 10: "1st"}), T("x.xx .x.x x.xx .x.x", direction="backward")),
        P("X...............", T("..x. .x.. x..x .x..", nudge=1), "....X.......X...", "x.xx .x.x x.xx .x.x"),
    ])

preset("H Techno Perx", 128, kit(
    tweak(K909, Pitch=51.0, Decay=0.38, Shape=0.25),
    tweak(TOM_MID, Pitch=180.0, Decay=0.16, Shape=0.3, Click=0.45),
    tweak(RIM, Frequency=1350.0, Resonance=0.4),
    tweak(SHAKER, Decay=0.05, Volume=-5.0)),
    mods={"drum": [("Pitch", 1.0)], "snare": [("Frequency", 0.3)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("x..x..x..x..x..x", lanes={1: pitch_lane({0: 0, 3: 5, 6: 0, 9: 7, 12: 0, 15: 5})}), "..x....x..x....x",
          "xgog xgog xgog xgog"),
        P(FOUR, T("x..x..x..x..x..x", lanes={1: pitch_lane({0: 0, 3: 5, 6: 0, 9: 7, 12: 0, 15: 5})}),
          T("..x....x..x....x", lanes={1: {2: 0.0, 7: 0.2, 10: -0.1, 15: 0.3}}), "xgog xgog xgog xgoX"),
        P(FOUR, T("x.xx.xx.xx.xxxxx", lanes={1: pitch_lane({s: (s % 3) * 5 for s in range(16) if s % 3 != 1 or s > 11})}),
          T("..x....x..x.xxxx", rolls={15: Roll("1/32", 2, 0.2)}), "xxxx xxxx xxxx xxxx"),
        P("X...............", T("x..x..x..x..x..x", lanes={1: pitch_lane({0: 0, 3: 5, 6: 0, 9: 7, 12: 0, 15: 5})}), "..x....x..x....x",
          "xgog xgog xgog xgog"),
    ])

TRIBE = pitch_lane({0: -5, 2: 0, 3: 3, 6: -5, 8: 0, 10: 5, 11: 0, 13: 3, 14: -5})
preset("H Techno Tribe 1", 126, kit(
    tweak(K909, Pitch=47.0, Decay=0.45),
    tweak(TOM_LOW, Pitch=100.0, Decay=0.35, Bend=0.35, Click=0.3, Volume=-4.0),
    tweak(RIM, Frequency=950.0, Reverb=0.5),
    tweak(CHAT, Decay=0.045)),
    mods={"drum": [("Pitch", 1.0)], "cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("x.xx ..x. x.xx .xx.", lanes={1: TRIBE}), "....x.......x...", T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("x.xx ..x. x.xx .xx.", lanes={1: TRIBE}, conditions={13: 0.5}), "....x..x....x...",
          T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("x.xx x.xx x.xx XXXX", lanes={1: pitch_lane({s: 7 - s for s in range(16) if s % 4 != 1 or s > 12})}, rolls={15: Roll("1/32", 2, 0.2)}),
          "....x.......x...", "xxxx xxxx xxxx xxxx"),
        P("X...............", T("x.xx ..x. x.xx .xx.", lanes={1: TRIBE}), "............x...", T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.05)})),
    ])

preset("H Techno Tribe 2", 128, kit(
    tweak(KDEEP, Pitch=46.0, Decay=0.55, Shape=0.3),
    tweak(CONGA, Pitch=150.0, Decay=0.3, Bend=0.25),
    tweak(SBIG, Frequency=280.0, Noise=0.3, Body=0.8, ReverbDecay=0.7, Volume=-4.0),
    tweak(SHAKER, Decay=0.06)),
    mods={"drum": [("Pitch", 1.0), ("Bend", 0.3)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("x..x ..x. ..x. x..x", speed="1/16", lanes={1: pitch_lane({0: 0, 3: 7, 6: 0, 10: 5, 12: 0, 15: 7})}),
          "......x.......x.", "xgxg xgxg xgxg xgxg"),
        P(FOUR, T("x..x..x..x.x", speed="1/16 T", lanes={1: pitch_lane({0: 0, 3: 7, 6: 0, 9: 5, 11: 10})}),
          "......x.......x.", "xgxg xgxg xgxg xgxg"),
        P(FOUR, T("xxxx xxxx xxxx xxxx", lanes={1: pitch_lane({s: [0, 7, 5, 12][s % 4] for s in range(16)}), 2: {15: 0.5}}),
          T("......x...x.xxxx", rolls={15: Roll("1/32", 2, -0.2)}), "xxxx xxxx xxxx xxxx"),
        P("X.......X.......", T("x..x ..x. ..x. x..x", lanes={1: pitch_lane({0: 0, 3: 7, 6: 0, 10: 5, 12: 0, 15: 7})}),
          "..............x.", "xgxg xgxg xgxg xgxg"),
    ])

preset("H Techno Tribe 3", 130, kit(
    tweak(KHARD, Pitch=49.0, Decay=0.45, Shape=0.5, Click=0.4),
    tweak(TOM_MID, Pitch=115.0, Decay=0.4, Bend=0.5, Shape=0.35, Volume=-4.0),
    tweak(CLAP, Frequency=900.0, Reverb=0.7, Volume=-3.0),
    tweak(METAL, Decay=0.05, Pitch=1300.0, Mix=0.0, FilterCutoff=7000.0)),
    mods={"drum": [("Pitch", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("..x. x.x. ..x. x..x", lanes={1: pitch_lane({2: 0, 4: -5, 6: 3, 10: 0, 12: -5, 15: 5})}), "....X.......X...",
          T("x.xx x.xx x.xx x.xx", swing=0.15)),
        P(FOUR, T("..x. x.x. ..x. x..x", direction="pingpong", lanes={1: pitch_lane({2: 0, 4: -5, 6: 3, 10: 0, 12: -5, 15: 5})}),
          "....X.......X...", T("x.xx x.xx x.xx x.xx", swing=0.15)),
        P(FOUR, T("x.x. x.x. xxxx xxxx", lanes={1: pitch_lane({0: 5, 2: 3, 4: 0, 6: -2, 8: 5, 9: 3, 10: 0, 11: -2, 12: -5, 13: -7, 14: -9, 15: -12})}),
          T("....X.......X.XX", rolls={14: Roll("1/32", 2, 0.2)}), T("xxxx xxxx xxxx xxxx", swing=0.15)),
        P("X...............", T("..x. x.x. ..x. x..x", lanes={1: pitch_lane({2: 0, 4: -5, 6: 3, 10: 0, 12: -5, 15: 5})}), "............X...",
          T("x.xx x.xx x.xx x.xx", swing=0.15)),
    ])

preset("H Tiny House 1", 122, kit(
    tweak(KTIGHT, Pitch=68.0, Decay=0.18, Bend=0.55, Click=0.3),
    tweak(CLAVE, Pitch=380.0, Decay=0.04, Volume=-9.0),
    tweak(CLAP, Reverb=0.6, ReverbDecay=0.25, Frequency=1500.0, Volume=0.0),
    tweak(CHAT, Decay=0.02, Pitch=2000.0, FilterCutoff=9000.0, Volume=-10.0)),
    four_on_the_floor=True,
    patterns=[
        P(FOUR, "...x ...x ...x ....", "....X.......X...", "..x...x...x...x."),
        P(FOUR, "...x ...x ...x ..x.", "....X.......X...", "x.x.x.x.x.x.x.x."),
        P(FOUR, "...x ...x .xxx xxxx", "....X.......X.X.", "xxxx xxxx xxxx xxxx"),
        P("X.......X.......", "...x ...x ...x ....", "............X...", "..x...x...x...x."),
    ])

preset("H Tiny House 2", 124, kit(
    tweak(KTIGHT, Pitch=64.0, Decay=0.2, Shape=0.2),
    tweak(CONGA, Pitch=300.0, Decay=0.1, Volume=-8.0),
    tweak(RIM, Frequency=1600.0, Volume=-2.0),
    tweak(SHAKER, Decay=0.04, Volume=-7.0)),
    mods={"drum": [("Pitch", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("..x. ...x ..x. .x..", swing=0.2, lanes={1: pitch_lane({2: 0, 7: 5, 10: 0, 13: 7})}), T("....X.......X...", swing=0.2),
          T("xgxg xgxg xgxg xgxg", swing=0.2)),
        P(FOUR, T("..x. ...x ..x. .x.x", swing=0.2, lanes={1: pitch_lane({2: 0, 7: 5, 10: 0, 13: 7, 15: 12})}), T("....X..x ....X...", swing=0.2),
          T("xgxg xgxg xgxg xgxg", swing=0.2)),
        P(FOUR, T("..x. ..xx xxxx xxxx", swing=0.2, lanes={1: pitch_lane({s: 12 - s for s in range(6, 16)})}), T("....X.......X.x.", swing=0.2),
          T("xxxx xxxx xxxx xxxx", swing=0.2)),
        P("X...............", T("..x. ...x ..x. .x..", swing=0.2), T("....X.......X...", swing=0.2), T("x.x. x.x. x.x. x.x.", swing=0.2)),
    ])

preset("H Tiny House 3", 125, kit(
    tweak(KTIGHT, Pitch=72.0, Decay=0.15, Bend=0.7, Time=0.1, Click=0.5, ClickType=1.0),
    tweak(BLIP, Pitch=380.0, Decay=0.04, FMInt=0.3, FMFreq=550.0, Volume=-10.0),
    tweak(S808, Frequency=700.0, NoiseDecay=0.06, Body=0.5, Volume=0.0),
    tweak(CHAT, Decay=0.025, Pitch=1900.0, Volume=-9.0)),
    four_on_the_floor=True,
    patterns=[
        P(FOUR, ".x.. .x.. .x.. .x..", "....X.......X...", "..x...x...x...x."),
        P(FOUR, ".x.. .x.x .x.. .x.x", "....X.......X...", "..xx..x...xx..x."),
        P(FOUR, ".x.x .x.x .xxx xxxx", "....X.......XXXX", "..x...x...x...x."),
        P("X...............", ".x.. .x.. .x.. .x..", "....X.......X...", "..x...x...x...x."),
    ])

preset("H Vintage Beat 1", 110, kit(
    tweak(KDEEP, Pitch=58.0, Decay=0.3, Bend=0.3, Shape=0.0, Click=0.05, Volume=-3.0),
    tweak(TOM_MID, Pitch=125.0, Decay=0.25, Bend=0.1, Shape=0.0, Click=0.1),
    tweak(S808, Noise=0.6, NoiseDecay=0.14, Frequency=500.0, Body=0.6, Reverb=0.15),
    tweak(CHAT, Decay=0.06, Mix=-1.0, FilterCutoff=6000.0, Strike=0.0, Resonance=0.05)),
    mods={"drum": [("Pitch", 1.0)]},
    patterns=[
        P("X.......X.x.....", "..............x.", "....X.......X...", "x.x.x.x.x.x.x.x."),
        P("X.......X.x.....", "..............x.", "....X.......X...", "x.xxx.x.x.xxx.x."),
        P("X.......X.x.....", T("........x.x.x.x.", lanes={1: pitch_lane({8: 7, 10: 3, 12: 0, 14: -4})}), "....X.......X...", "x.x.x.x.x.x.x.x."),
        P("X.......X.......", "..............x.", "....X.......X...", "x...x...x...x..."),
    ])

preset("H Vintage Beat 2", 120, kit(
    tweak(KDEEP, Pitch=60.0, Decay=0.25, Bend=0.25, Shape=0.0, Click=0.05, Volume=-4.0),
    tweak(CONGA, Pitch=190.0, Decay=0.18, Shape=0.0, Click=0.3, Volume=-7.0),
    tweak(RIM, Frequency=1250.0, Reverb=0.3, Noise=0.1),
    tweak(SHAKER, Decay=0.05, Mix=-0.9, Volume=-7.0)),
    mods={"drum": [("Pitch", 1.0)]},
    patterns=[
        P("X..x X..x X..x X..x", T("...x ..x. .x.. x...", lanes={1: pitch_lane({3: 0, 6: -5, 9: 0, 12: -5})}),
          "X..X ..X. ..X. .X..", "xxxx xxxx xxxx xxxx"),
        P("X..x X..x X..x X..x", T("...x ..x. .x.. x.x.", lanes={1: pitch_lane({3: 0, 6: -5, 9: 0, 12: -5, 14: 0})}),
          "..X. .X.. X..X ..X.", "xxxx xxxx xxxx xxxx"),
        P("X..x X..x X..x X..x", T("...x ..x. .xxx xxxx", lanes={1: pitch_lane({s: 5 - s for s in range(9, 16)})}),
          "X..X ..X. ..X. .X..", "xxxx xxxx xxxx xxxx"),
        P("X..x ....X..x ....", T("...x ..x. .x.. x...", lanes={1: pitch_lane({3: 0, 6: -5, 9: 0, 12: -5})}),
          "X..X ..X. ..X. .X..", "x.x. x.x. x.x. x.x."),
    ])

# Jazz at eighth-note steps: a 16-step track is two bars, and swing 2/3 of a half step puts every
# off-beat eighth on the last triplet of its beat.
JAZZ = 2.0 / 3.0
preset("It Swings", 150, kit(
    tweak(KDEEP, Pitch=60.0, Decay=0.35, Bend=0.3, Click=0.0, Shape=0.0, Volume=-1.0),
    tweak(CLAVE, Pitch=380.0, Decay=0.045, FMInt=0.6, FMFreq=550.0, Click=0.3, Volume=-11.0),
    tweak(SBIG, Noise=0.8, NoiseDecay=0.3, Reverb=0.25, ReverbDecay=0.5, Body=0.3, Frequency=320.0, Volume=0.0),
    tweak(RIDE, Decay=2.2, Mix=0.4, FilterCutoff=5500.0, Volume=-9.0)),
    patterns=[
        P(T("o.o.o.o.o.o.o.o.", speed="1/8", conditions={14: 0.4}), T("..x...x...x...x.", speed="1/8"),
          T("...g..o....g.o..", speed="1/8", swing=JAZZ, conditions={3: 0.7, 11: 0.7}),
          T("x.Xxx.Xx x.Xxx.Xx", speed="1/8", swing=JAZZ)),
        P(T("o.o.o.o.o.o.oX..", speed="1/8"), T("..x...x...x...x.", speed="1/8"),
          T(".g.o..g..g.o.x.g", speed="1/8", swing=JAZZ, conditions={1: 0.6, 6: 0.6, 9: 0.5, 15: 0.5}),
          T("x.Xxx.Xx x.Xxx.Xx", speed="1/8", swing=JAZZ)),
        P(T("o.o.o.o.X.o.X...", speed="1/8"), T("..x...x...x...x.", speed="1/8"),
          T("...g..o...x.xxXX", speed="1/8", swing=JAZZ, rolls={12: Roll("1/8 T", 1, 0.2), 14: Roll("1/16 T", 3, 0.3)}),
          T("x.Xxx.Xx x.Xxx.Xx", speed="1/8", swing=JAZZ)),
        P(T("X.......o.......", speed="1/8"), T("..x...x...x...x.", speed="1/8"),
          T(".......o.......o", speed="1/8", swing=JAZZ, conditions={15: "1:2"}),
          T("x.Xxx.Xx x.Xxx.Xx", speed="1/8", swing=JAZZ)),
    ])

preset("Jittery", 136, kit(
    tweak(KTIGHT, Pitch=58.0, Decay=0.2),
    tweak(BLIP, Pitch=240.0, Decay=0.05, FMInt=0.45, FMFreq=180.0),
    tweak(S909, NoiseDecay=0.08, Frequency=520.0, Reverb=0.15, Volume=-2.0),
    tweak(CHAT, Decay=0.025, FilterCutoff=8800.0)),
    mods={"drum": [("Pitch", 1.0)]},
    styles={"cymbal": "Deterministic"},
    patterns=[
        P("X..x ..X. .x.. X...", T("x.xx.x.x.x", speed="1/32", conditions={2: 0.5, 5: 0.7, 9: 0.3},
                                   lanes={1: pitch_lane({0: 0, 2: 12, 3: 7, 5: 19, 7: 5, 9: 24})}),
          T("....X.......X..x", conditions={15: "1:3"}),
          T("xxxxx.xxx.x", speed="1/32", conditions={1: 0.6, 3: 0.6, 6: 0.4, 8: 0.7})),
        P(T("X..x ..X. .x.. X...", nudge=1), T("x.xx.x.x.x", speed="1/32", nudge=3, conditions={2: 0.5, 5: 0.7, 9: 0.3}),
          T("....X.......X..x", nudge=-1, conditions={15: "2:3"}),
          T("xxxxx.xxx.x", speed="1/16 T", conditions={1: 0.6, 3: 0.6, 6: 0.4, 8: 0.7})),
        P(T("X..x ..X. .x.. X.x.", direction="backward"), T("x.xx.x.x.x", speed="1/32", direction="pingpong"),
          T("....X..x ..X.X.xX", rolls={15: Roll("1/64", 4, -0.5)}, conditions={7: "! 1st", 10: "1st"}),
          T("xxxxx.xxx.x", speed="1/32", nudge=5)),
        P("X...............", T("x.xx.x.x.x", speed="1/32", length=7),
          T("....X.......X...", nudge=2), T("xxxxx.xxx.x", speed="1/32", length=5, conditions={2: 0.5})),
    ])

preset("Modularish", 118, kit(
    tweak(KDEEP, Pitch=50.0, Decay=0.4, Shape=0.3),
    tweak(BLIP, Pitch=150.0, Decay=0.2, FMInt=0.3, FMFreq=75.0, Shape=0.2, Volume=-6.0),
    tweak(S909, Frequency=600.0, Resonance=0.3, Reverb=0.5, Volume=-3.0),
    tweak(METAL, Decay=0.1, Pitch=1000.0, Mix=0.0, FilterCutoff=4000.0, Resonance=0.5, Volume=-10.0)),
    mods={"kick": [("Pitch", 0.4), ("Decay", 0.5), ("Shape", 0.8), ("Bend", 0.6)],
          "drum": [("Pitch", 1.0), ("FMInt", 0.7), ("FMFreq", 0.6), ("Decay", 0.3)],
          "snare": [("Frequency", 0.6), ("Resonance", 0.9), ("Reverb", 0.8), ("Pan", 0.7)],
          "cymbal": [("FilterCutoff", 0.7), ("Pitch", 0.5), ("Mix", 0.8), ("Pan", 0.6)]},
    patterns=[
        P(T("X..x ..X. ..x. x...", lanes={1: {3: 0.1, 10: -0.1}, 3: {12: 0.6}}),
          T("x.xx x.x. xx.x x.x.", lanes={1: pitch_lane({0: 0, 2: 7, 3: 12, 4: 3, 6: 10, 8: 0, 9: 15, 11: 5, 12: 7, 14: 19}),
                                        2: {0: 0.5, 4: -0.2, 8: 0.3, 12: 0.6}, 3: {3: 0.3, 9: -0.3}}),
          T("....X..x ....X.x.", lanes={1: {4: 0.0, 7: 0.3, 12: -0.2, 14: 0.4}, 2: {7: 0.5}, 4: {7: -0.8, 14: 0.8}}),
          T("x.xx x.xx x.xx x.xx", direction="pingpong",
            lanes={1: {s: (s - 8) / 10.0 for s in range(16) if s % 4 != 1}, 3: {3: 0.6, 11: -0.6}, 4: {0: -0.5, 8: 0.5}})),
        P(T("X..x ..X. ..x. x...", lanes={2: {0: 0.3, 6: -0.3}, 4: {3: 0.5, 12: 0.5}}),
          T("x.xx x.x. xx.x", length=12, lanes={1: pitch_lane({0: 0, 2: 5, 3: 12, 4: 3, 6: 10, 8: 0, 9: 17, 11: 7}),
                                                 4: {0: 0.5, 6: -0.5}}),
          T("....X..x ....X.x.", lanes={3: {4: 0.5, 12: 0.8}, 4: {7: -0.8, 14: 0.8}}),
          T("x.xx x.xx x.xx x.xx", direction="pingpong", lanes={2: {s: 0.4 if s % 4 == 0 else -0.2 for s in range(16) if s % 4 != 1}})),
        P(T("X..x ..X. ..xx xxxx", lanes={1: {s: (s - 10) * 0.05 for s in range(10, 16)}, 3: {15: 0.9}}),
          T("xxxx xxxx xxxx xxxx", lanes={1: pitch_lane({s: (s * 5) % 24 for s in range(16)}), 2: {s: s / 16.0 for s in range(16)}}),
          T("....X..x ..X.XXXX", rolls={15: Roll("1/32", 2, 0.2)}, lanes={1: {s: (s - 12) * 0.2 for s in range(12, 16)}}),
          T("xxxx xxxx xxxx xxxx", lanes={1: {s: -0.6 + s * 0.08 for s in range(16)}})),
        P("X...............",
          T("x.xx x.x. xx.x x.x.", direction="backward", lanes={1: pitch_lane({0: 0, 2: 7, 3: 12, 4: 3, 6: 10, 8: 0, 9: 15, 11: 5, 12: 7, 14: 19})}),
          T("............X...", lanes={3: {12: 1.0}}),
          T("x.xx x.xx x.xx x.xx", direction="pingpong", lanes={1: {0: -0.5, 8: 0.5}})),
    ])

preset("Poly Break", 128, kit(
    tweak(K909, Pitch=52.0, Decay=0.35, Shape=0.3),
    tweak(TOM_MID, Pitch=145.0, Decay=0.22),
    tweak(S909, Frequency=470.0, Volume=-1.0),
    tweak(CHAT, Decay=0.04)),
    mods={"drum": [("Pitch", 1.0)], "cymbal": [("Decay", 1.0)]},
    styles={"snare": "Deterministic"},
    patterns=[
        P("X.X. ...x ..X. ....", T("x..x.x..x.x.", lanes={1: pitch_lane({0: 0, 3: 5, 5: 7, 8: 0, 10: 3})}),
          T("....X..g .g..X..", length=15, conditions={7: 0.6, 9: 0.6}),
          T("xxXxxXxxX", speed="1/16 T", lanes={1: lane([2, 5, 8], 0.04)})),
        P("X.X. ...x ..X. ....", T("x..x.x..x.x.", nudge=2, lanes={1: pitch_lane({0: 0, 3: 5, 5: 7, 8: 0, 10: 3})}),
          T("....X..g .g..X..", length=15, nudge=1, conditions={7: 0.6, 9: 0.6}),
          T("xxXxxXxxX", speed="1/16 T", direction="pingpong", lanes={1: lane([2, 5, 8], 0.04)})),
        P("X.X. ...x ..XX ..x.", T("x..x.x..x.x.", speed="1/32", lanes={1: pitch_lane({0: 0, 3: 5, 5: 7, 8: 0, 10: 3})}),
          T("....X..X .XX.X.XX", conditions={9: "1:2", 10: "2:2"}, rolls={14: Roll("1/32", 2, 0.3)}),
          T("xxXxxXxxX", speed="1/16 T", direction="backward")),
        P("X...............", T("x..x.x..x.x.", direction="backward"), T("....X..", length=7),
          T("xxXxxXxxX", speed="1/8 T", lanes={1: lane([2, 5, 8], 0.06)})),
    ])

DRIPS = pitch_lane({3: 0, 7: 7, 10: -3, 13: 12})
preset("Sewer Rave", 138, kit(
    tweak(KHARD, Shape=0.7, Pitch=47.0, Decay=0.6, Click=0.5),
    tweak(BLIP, Pitch=250.0, Bend=-0.8, Decay=0.15, FMInt=0.0, Click=0.0, Volume=-9.0),
    tweak(SBIG, ReverbDecay=1.4, Reverb=1.0, Frequency=500.0, Resonance=0.45, Noise=0.4, Body=0.4, Volume=-4.0),
    tweak(METAL, FilterCutoff=2500.0, Resonance=0.7, Bend=0.5, Decay=0.08, Volume=-10.0)),
    mods={"drum": [("Pitch", 1.0), ("Bend", 0.4)], "cymbal": [("Decay", 1.0)]},
    four_on_the_floor=True,
    patterns=[
        P(FOUR, T("...x ...x ..x. .x..", conditions={3: 0.8, 7: 0.5, 10: 0.6, 13: 0.8}, lanes={1: DRIPS}), "....X.......X...",
          T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("...x ...x ..x. .xx.", conditions={3: 0.8, 7: 0.5, 10: 0.6, 13: 0.8}, lanes={1: {**DRIPS, **pitch_lane({14: 19})}, 2: {14: -0.5}}),
          "....X.......X...", T("xxXx xxXx xxXx xxXx", lanes={1: lane([2, 6, 10, 14], 0.05)})),
        P(FOUR, T("x.x. x.x. xxxx xxxx", lanes={1: pitch_lane({s: s for s in range(16) if s % 2 == 0 or s >= 8})}),
          T("....X...X.X.XXXX", rolls={12: Roll("1/32", 4, 0.25), 14: Roll("1/64", 8, 0.35)}), "xxxx xxxx xxxx xxxx"),
        P("X...............", T("...x ...x ..x. .x..", lanes={1: DRIPS}), "............X...",
          T("..x...x...x...x.", lanes={1: lane([2, 6, 10, 14], 0.15)})),
    ])

preset("Trap", 140, kit(
    tweak(K808, Decay=2.2, Pitch=42.0, Bend=0.35, Time=0.4, Shape=0.2, Click=0.15, Volume=-2.0),
    tweak(CLAVE, Pitch=350.0, Decay=0.05, Volume=-10.0),
    tweak(S808, Noise=0.6, Reverb=0.7, ReverbDecay=0.4, Frequency=900.0, Body=0.5, Volume=-1.0),
    tweak(CHAT, Decay=0.035, Pitch=1600.0, FilterCutoff=8500.0, Volume=-9.0)),
    mods={"kick": [("Pitch", 0.5)], "cymbal": [("Decay", 1.0)]},
    patterns=[
        P(T("X......x ..X.....", lanes={1: {7: 0.0, 10: -0.05}}), "...x .... ..x. ....", "........X.......",
          T("x.x. x.x. x.x. x.x.", rolls={6: Roll("1/32", 2, 0.0), 14: Roll("1/16 T", 3, -0.3)})),
        P(T("X......x ..X..x..", lanes={1: {7: 0.0, 10: -0.05, 13: 0.06}}), "...x .... ..x. ....", "........X......g",
          T("x.x. x.x. x.x. x.xx", rolls={2: Roll("1/64", 4, 0.4), 10: Roll("1/32", 3, -0.4), 15: Roll("1/32 T", 3, 0.2)})),
        P(T("X......x ..X.....", lanes={1: {7: 0.0, 10: -0.05}}), "...x ...x ..x. ..xx",
          T("........X...XXXX", rolls={12: Roll("1/32", 4, 0.2), 14: Roll("1/64", 8, 0.4)}),
          T("xxxx xxxx xxxx", speed="1/16 T", rolls={11: Roll("1/64", 5, 0.5)})),
        P("X...............", "...x .... ..x. ....", "........X.......",
          T("x.x. x.x. x.x. x.X.", rolls={6: Roll("1/32", 2, 0.0)}, lanes={1: {14: 0.12}})),
    ])

preset("Up Periscope", 105, kit(
    tweak(KDEEP, Pitch=36.0, Decay=1.2, Bend=0.4, Time=0.35, Click=0.0),
    tweak(BLIP, Pitch=360.0, Decay=1.8, FMInt=0.15, FMFreq=2.5, Bend=0.0, Click=0.2, Shape=0.0, Volume=-10.0),
    tweak(SBIG, Reverb=0.9, ReverbDecay=1.4, Noise=0.3, Body=0.2, Frequency=450.0, Volume=-4.0),
    tweak(METAL, Pitch=2000.0, Bend=-1.0, Decay=0.08, Resonance=0.8, Mix=0.5, Volume=-13.0)),
    mods={"drum": [("Pitch", 1.0)], "cymbal": [("FilterCutoff", 0.6)]},
    patterns=[
        P("X.......x.......", T("X...............", conditions={0: "1:2"}), "............x...",
          T("x..x .x.. x.xx ..x.", direction="backward", conditions={3: 0.5, 5: 0.5, 10: 0.5, 11: 0.5},
            lanes={1: {0: 0.3, 3: -0.2, 5: 0.1, 8: -0.4, 10: 0.2, 11: 0.0, 14: -0.1}})),
        P("X.......x..x....", T("X.......x.......", conditions={8: "2:2"}, lanes={1: pitch_lane({8: -5})}), "............x...",
          T("x..x .x.. x.xx ..x.", direction="backward", conditions={3: 0.5, 5: 0.5, 10: 0.5, 11: 0.5})),
        P("X.......x.......", T("X.X.X...........", lanes={1: pitch_lane({0: 0, 2: 0, 4: 0})}),
          T("............x.xx", rolls={15: Roll("1/32", 4, -0.4)}),
          T("xxxx xxxx xxxx xxxx", direction="pingpong", lanes={1: {s: -0.5 + s * 0.06 for s in range(16)}})),
        P("X...............", T("X...............", lanes={1: pitch_lane({0: -12})}), "............x...",
          T("x..x .x.. x.xx ..x.", direction="backward")),
    ])
