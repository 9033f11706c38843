#!/usr/bin/env python3
"""Writes the factory presets into resources/presets/ and checks them.

    python3 tools/preset-designer/make_factory_presets.py          write all, then check
    python3 tools/preset-designer/make_factory_presets.py --check  only check the files against the descriptions

The files are committed; the build only embeds them. Run this after changing a description.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from presetdesign import NUM_STEPS, check_preset, write_preset  # noqa: E402
from factory_presets import PRESETS  # noqa: E402

NAMES = [
    "Absolutely", "Alien Contact", "Caffeine", "Cantina", "Club Bathroom", "Divisions Of Joy",
    "Electro Pop", "H 1 Easy 4-4", "H Acid Machine", "H Android Break", "H Android House",
    "H Banger 1", "H Banger 2", "H Booty Melt", "H Booty Move", "H D&B Runner", "H D&B Tech",
    "H Electro Bot", "H Electro Break 1", "H Electro Break 2", "H Electro Mothership",
    "H Ethno Dance", "H Ethno Entrancer", "H Ethno Fire", "H Ethno Poly", "H Goa Acid Trip",
    "H Goa Bounce", "H House Beat 1", "H House Beat 2", "H House Beat 3", "H House Beat 4",
    "H House Beat 5", "H House Is Clean", "H Low Grind", "H Low Rider", "H Movie Ethno Action",
    "H Robotik", "H Synthetic Machine 1", "H Synthetic Machine 2", "H Techno Blip",
    "H Techno Dark", "H Techno FM", "H Techno Jerky", "H Techno Perx", "H Techno Tribe 1",
    "H Techno Tribe 2", "H Techno Tribe 3", "H Tiny House 1", "H Tiny House 2", "H Tiny House 3",
    "H Vintage Beat 1", "H Vintage Beat 2", "It Swings", "Jittery", "Modularish", "Poly Break",
    "Sewer Rave", "Trap", "Up Periscope",
]

PRERELEASE = {"H Banger 2": "1.2.0-beta.2"}

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "presets")


def tracks(presets):
    for p in presets:
        for pattern in p.patterns:
            for voice, track in pattern.tracks.items():
                yield p, voice, track


def feature_problems(presets):
    """Together the presets must show every sequencer feature."""
    everything = list(tracks(presets))
    kinds = {c.kind for _, _, t in everything for c in t.conditions.values()}
    features = {
        "probability condition": 1 in kinds,
        "first-pass condition": 2 in kinds,
        "not-first-pass condition": 3 in kinds,
        "X:Y condition": 4 in kinds,
        "probability with the Random style": any(
            p.styles.get(v, "Random") == "Random" and any(c.kind == 1 for c in t.conditions.values())
            for p, v, t in everything),
        "probability with the Deterministic style": any(
            p.styles.get(v) == "Deterministic" and any(c.kind == 1 for c in t.conditions.values())
            for p, v, t in everything),
        "roll": any(t.rolls for _, _, t in everything),
        "roll with a rising ramp": any(r.ramp > 0 for _, _, t in everything for r in t.rolls.values()),
        "roll with a falling ramp": any(r.ramp < 0 for _, _, t in everything for r in t.rolls.values()),
        "swing": any(t.swing > 0 for _, _, t in everything),
        "nudge": any(t.nudge != 0 for _, _, t in everything),
        "backward": any(t.direction == "backward" for _, _, t in everything),
        "ping-pong": any(t.direction == "pingpong" for _, _, t in everything),
        "track length": any(t.length != NUM_STEPS for _, _, t in everything),
        "track speed": any(t.speed != "1/16" for _, _, t in everything),
        "modulation lane": any(t.lanes for _, _, t in everything),
        "lane destination": any(p.mods for p in presets),
        "lane intensity": any(i != 0.5 for p in presets for m in p.mods.values() for _, i in m),
    }
    return ["no preset shows: " + name for name, shown in features.items() if not shown]


def check_all(texts):
    problems = []
    names = [p.name for p in PRESETS]
    if names != NAMES:
        problems.append("the names differ from the factory list: %r" % sorted(set(names) ^ set(NAMES)))
    for p in PRESETS:
        problems += check_preset(p)
        if p.schema != PRERELEASE.get(p.name, "1.2.0"):
            problems.append("%s: schemaVersion %s" % (p.name, p.schema))
    problems += feature_problems(PRESETS)
    seen = {}
    for name, text in texts.items():
        if text in seen:
            problems.append("%s is the same as %s" % (name, seen[text]))
        seen[text] = name
        if not all(ord(c) < 128 for c in text) or "\r" in text:
            problems.append(name + ": not plain ASCII with LF line ends")
    return problems


def main():
    only_check = "--check" in sys.argv[1:]
    texts = {p.name: write_preset(p) for p in PRESETS}
    if only_check:
        for name, text in texts.items():
            with open(os.path.join(OUTPUT, name + ".xml"), newline="") as f:
                if f.read() != text:
                    print("%s.xml differs from its description" % name)
                    return 1
    else:
        os.makedirs(OUTPUT, exist_ok=True)
        for name, text in texts.items():
            with open(os.path.join(OUTPUT, name + ".xml"), "w", newline="\n", encoding="ascii") as f:
                f.write(text)
    problems = check_all(texts)
    for problem in problems:
        print(problem)
    print("%d presets, %d problems" % (len(texts), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
