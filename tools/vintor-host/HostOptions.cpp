/*
 * Turns the host's command-line arguments into a HostOptions value, or throws UsageError with a
 * message naming the option and what it expected. parseCommandLine takes the command from the
 * first argument. collectOptions then checks each following argument against the optionSpecs
 * table: known name, allowed for this command, value present, not repeated. It gathers the raw
 * texts into a map keyed by option name. The apply functions convert those texts into typed,
 * range-checked fields: state first, then setup, then render or snapshot. getUsageText holds the
 * help that --help prints.
 */
#include "HostOptions.h"
#include "UsageError.h"

#include "core/NumberText.h"
#include "core/RegularFile.h"

#include <map>

namespace orbo::vintor::host
{
    namespace
    {
        // Bit flags, one per command, so that an OptionSpec's commands field can be tested against
        // getCommandMask with a bitwise and; forAll is 15.
        enum CommandMask
        {
            forInfo = 1,
            forRender = 2,
            forState = 4,
            forSnapshot = 8,
            forAll = forInfo | forRender | forState | forSnapshot
        };

        // One row of the option table: the exact spelling matched against the argument, whether it
        // consumes a value, whether it may appear more than once, and the CommandMask bits of the
        // commands that accept it.
        struct OptionSpec
        {
            const char* name;
            bool takesValue;
            bool repeatable;
            int commands;
        };

        // Bounds for --scale, checked inclusively; the expected-value text in applySnapshotOptions
        // spells out the same numbers and must change with them.
        constexpr double minimumSnapshotScale = 0.5;
        constexpr double maximumSnapshotScale = 2.0;

        // What a render counts: a day at most, so that every sample position (at the highest
        // rate), a MIDI file's time and a standard MIDI file's delta times stay exact integers.
        // The transport starts within a million quarter notes of zero and, at a tempo from 0.01
        // BPM to a million, moves at most about 1.4e9 more in a day: doubles hold its positions in
        // samples, bars and quarter notes far finer than a sample.
        constexpr double longestSeconds = 86400.0;
        // Shown in the messages for --seconds and --note, so it has to stay in step with
        // longestSeconds.
        constexpr const char* secondsRange = "0 to 86400 (a day)";
        constexpr double slowestTempo = 0.01;
        constexpr double fastestTempo = 1.0e6;
        constexpr const char* tempoRange = "a number from 0.01 to 1000000";
        // Bounds --position in both directions and caps the end of --loop.
        constexpr double furthestPosition = 1.0e6;

        // Every option the parser knows. An entry here with no branch in an apply function is
        // accepted and then silently ignored; --help is the one entry handled directly by
        // parseCommandLine.
        constexpr OptionSpec optionSpecs[] {
            { "--help", false, false, forAll },
            { "--state", true, false, forAll },
            { "--program", true, false, forAll },
            { "--preset", true, false, forAll },
            { "--param", true, true, forAll },
            { "--host-sync", true, false, forAll },
            { "--oversampling", true, false, forAll },
            { "--outputs", true, false, forAll },
            { "--out", true, false, forRender | forState | forSnapshot },
            { "--scale", true, false, forSnapshot },
            { "--track", true, false, forSnapshot },
            { "--lane", true, false, forSnapshot },
            { "--settings-menu", false, false, forSnapshot },
            { "--print", true, false, forState },
            { "--seconds", true, false, forRender },
            { "--rate", true, false, forRender },
            { "--block", true, false, forRender },
            { "--random-blocks", true, false, forRender },
            { "--tempo", true, false, forRender },
            { "--transport", true, false, forRender },
            { "--position", true, false, forRender },
            { "--loop", true, false, forRender },
            { "--note", true, true, forRender },
            { "--midi-in", true, false, forRender },
            { "--offline", false, false, forRender },
            { "--events-out", true, false, forRender },
            { "--midi-out", true, false, forRender },
            { "--save-state", true, false, forRender | forSnapshot },
        };

        // Linear, case-sensitive scan; a name given in another case or abbreviated is unknown and
        // yields nullptr.
        const OptionSpec* findOption (const juce::String& name)
        {
            for (const auto& spec : optionSpecs)
                if (name == spec.name)
                    return &spec;

            return nullptr;
        }

        // Used only in error messages; the final return is reached only for a value outside the
        // four enumerators.
        const char* getCommandName (Command command)
        {
            switch (command)
            {
                case Command::info:   return "info";
                case Command::render: return "render";
                case Command::state:  return "state";
                case Command::snapshot: return "snapshot";
            }

            return "";
        }

        // Zero for an unlisted command, which makes every option look inapplicable to it.
        int getCommandMask (Command command)
        {
            switch (command)
            {
                case Command::info:   return forInfo;
                case Command::render: return forRender;
                case Command::state:  return forState;
                case Command::snapshot: return forSnapshot;
            }

            return 0;
        }

        // Builds messages such as: bad value for --outputs: '6' (expected a whole number from 1 to
        // 5).
        [[noreturn]] void throwBadValue (const juce::String& option, const juce::String& text, const juce::String& expected)
        {
            throw UsageError ("bad value for " + option.toStdString() + ": '" + text.toStdString() + "' (expected "
                              + expected.toStdString() + ")");
        }

        /** The whole text must be a finite decimal number; juce::String::getDoubleValue would accept "12abc". */
        std::optional<double> readNumber (const juce::String& text)
        {
            return number_text::parse (text);
        }

        // An empty result covers text that number_text does not accept as an integer; callers
        // report it exactly like an out-of-range value.
        std::optional<long long> readInteger (const juce::String& text)
        {
            return number_text::parseInteger (text);
        }

        // Both ends are inclusive: --seconds 0 and --seconds 86400 pass, 86400.5 fails. The caller
        // supplies the expected text because the limits alone, as doubles, would read poorly in a
        // message.
        double parseNumberInRange (const juce::String& option, const juce::String& text, double minimum, double maximum,
                                   const juce::String& expected)
        {
            const auto value = readNumber (text);
            if (! value.has_value() || *value < minimum || *value > maximum)
                throwBadValue (option, text, expected);

            return *value;
        }

        // Inclusive range, and the message is built from the limits themselves, so a change to a
        // limit also changes what the user is told.
        long long parseIntegerInRange (const juce::String& option, const juce::String& text, long long minimum, long long maximum)
        {
            const auto value = readInteger (text);
            if (! value.has_value() || *value < minimum || *value > maximum)
                throwBadValue (option, text, "a whole number from " + juce::String (minimum) + " to " + juce::String (maximum));

            return *value;
        }

        // Exact, case-sensitive comparison: for --host-sync, "on" gives true, "off" gives false,
        // and "ON" or "yes" is an error. No return follows the throw because throwBadValue never
        // returns.
        bool parseChoice (const juce::String& option, const juce::String& text, const char* whenTrue, const char* whenFalse)
        {
            if (text == whenTrue)
                return true;

            if (text == whenFalse)
                return false;

            throwBadValue (option, text, juce::String (whenTrue) + " or " + whenFalse);
        }

        juce::File parseReadableFile (const juce::String& option, const juce::String& text)
        {
            // Opened as it will be read, so that a named pipe does not block here or later.
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (text);
            // An empty name would resolve to the working directory itself, so it is reported as a
            // missing file instead of being checked.
            const auto problem = text.isEmpty() ? juce::String ("no such file") : regular_file::findWhyUnreadable (file);
            if (problem.isNotEmpty())
                throw UsageError ("cannot read " + text.toStdString() + " (given to " + option.toStdString() + "): " + problem.toStdString());

            return file;
        }

        // Only an empty name and an existing folder are rejected here. Whether the file can
        // actually be created or overwritten only shows when the command writes it.
        juce::File parseOutputFile (const juce::String& option, const juce::String& text)
        {
            if (text.isEmpty())
                throwBadValue (option, text, "a file name");

            // Relative names resolve against the working directory; an absolute name is used as
            // given.
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (text);
            if (file.isDirectory())
                throw UsageError ("cannot write " + text.toStdString() + " (given to " + option.toStdString() + "): it is a folder");

            return file;
        }

        // Splits at the first '='. For example, "cutoff=0.25" gives id "cutoff" and value 0.25,
        // while "a=b=1" fails because its value text is "b=1". Only the id is trimmed. Whether the
        // id names a real parameter, and whether the value is in range, is checked once the
        // plug-in exists.
        ParameterSetting parseParameterSetting (const juce::String& option, const juce::String& text)
        {
            const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto valueText = text.fromFirstOccurrenceOf ("=", false, false);
            const auto value = readNumber (valueText);

            // The explicit check for '=' is needed because, without one, the id would be the whole
            // text and the value text empty.
            if (! text.contains ("=") || id.isEmpty() || ! value.has_value())
                throwBadValue (option, text, "ID=VALUE with a plain numeric value");

            return { id, *value };
        }

        // Four colon-separated fields. For example, "0.5:36:127:0.1" is a note 36 at velocity 127
        // starting at 0.5 s and lasting 0.1 s. The start may be 0 but the length must be above 0,
        // and both stay within a day.
        ScheduledNote parseNote (const juce::String& option, const juce::String& text)
        {
            const auto fields = juce::StringArray::fromTokens (text, ":", "");
            const auto expected = juce::String ("SECONDS:NOTE:VELOCITY:LENGTH, e.g. 0.5:36:127:0.1 (seconds ") + secondsRange
                                + ", note 0-127, velocity 1-127, length above 0 and at most 86400)";
            if (fields.size() != 4)
                throwBadValue (option, text, expected);

            const auto start = readNumber (fields[0]);
            const auto note = readInteger (fields[1]);
            const auto velocity = readInteger (fields[2]);
            const auto length = readNumber (fields[3]);

            if (! start.has_value() || *start < 0.0 || *start > longestSeconds
                || ! note.has_value() || *note < 0 || *note > 127
                || ! velocity.has_value() || *velocity < 1 || *velocity > 127
                || ! length.has_value() || *length <= 0.0 || *length > longestSeconds)
                throwBadValue (option, text, expected);

            // The narrowing casts cannot lose anything, since note and velocity were already
            // limited to 0-127 and 1-127.
            return { *start, (int) *note, (int) *velocity, *length };
        }

        // Exactly two fields in quarter notes, e.g. "4:8" loops from 4 to 8. Unlike --position,
        // the start may not be negative, and an empty or reversed loop such as "8:8" is refused.
        LoopRange parseLoop (const juce::String& option, const juce::String& text)
        {
            const auto fields = juce::StringArray::fromTokens (text, ":", "");
            const auto start = fields.size() == 2 ? readNumber (fields[0]) : std::nullopt;
            const auto end = fields.size() == 2 ? readNumber (fields[1]) : std::nullopt;

            if (! start.has_value() || ! end.has_value() || *start < 0.0 || *end <= *start || *end > furthestPosition)
                throwBadValue (option, text, "START:END in quarter notes with 0 <= START < END <= 1000000");

            return { *start, *end };
        }

        // Exact lowercase names only; "Render" is an unknown command.
        Command parseCommand (const juce::String& text)
        {
            if (text == "info")
                return Command::info;

            if (text == "render")
                return Command::render;

            if (text == "state")
                return Command::state;

            if (text == "snapshot")
                return Command::snapshot;

            throw UsageError ("unknown command '" + text.toStdString() + "' (expected info, render, state or snapshot; see --help)");
        }

        using OptionValues = std::map<juce::String, juce::StringArray>;

        // Accepts both "--rate 44100" and "--rate=44100". A value-taking option without '='
        // consumes the next argument whatever it looks like, so "--preset --offline" names a
        // preset called "--offline". An argument not starting with "-" is refused as unexpected,
        // since there are no positional arguments after the command. Values are stored raw; range
        // checks come later.
        OptionValues collectOptions (Command command, const juce::StringArray& arguments, int first)
        {
            OptionValues values;

            for (int i = first; i < arguments.size(); ++i)
            {
                auto name = arguments[i];
                std::optional<juce::String> inlineValue;

                // Only arguments starting with "--" are split at '='. "--out=" gives an empty
                // inline value, which parseOutputFile rejects later.
                if (name.startsWith ("--") && name.contains ("="))
                {
                    inlineValue = name.fromFirstOccurrenceOf ("=", false, false);
                    name = name.upToFirstOccurrenceOf ("=", false, false);
                }

                const auto* spec = findOption (name);
                if (spec == nullptr)
                    throw UsageError (name.startsWith ("-") ? "unknown option " + name.toStdString()
                                                            : "unexpected argument '" + name.toStdString() + "'");

                if ((spec->commands & getCommandMask (command)) == 0)
                    throw UsageError ("option " + name.toStdString() + " does not apply to the " + getCommandName (command) + " command");

                // The map key doubles as the duplicate check, so a repeated non-repeatable option
                // fails even if both values are equal.
                if (! spec->repeatable && values.count (name) != 0)
                    throw UsageError ("option " + name.toStdString() + " given twice");

                juce::String value;
                if (spec->takesValue)
                {
                    if (inlineValue.has_value())
                        value = *inlineValue;
                    else if (i + 1 < arguments.size())
                        value = arguments[++i];
                    else
                        throw UsageError ("option " + name.toStdString() + " needs a value");
                }
                else if (inlineValue.has_value())
                {
                    throw UsageError ("option " + name.toStdString() + " takes no value");
                }

                // A flag stores an empty string, so later code tests only that its name is
                // present.
                values[name].add (value);
            }

            return values;
        }

        // The map is visited in key order rather than command-line order. Each branch sets its own
        // field, so the order does not change the result. Options meant for other commands are
        // passed over.
        void applySetupOptions (HostOptions& options, const OptionValues& values)
        {
            for (const auto& [name, texts] : values)
            {
                // For a non-repeatable option the map holds exactly one text; repeatable ones are
                // read whole in their own branch.
                const auto& text = texts[0];

                if (name == "--state")
                    options.stateFile = parseReadableFile (name, text);
                else if (name == "--program")
                    options.programIndex = (int) parseIntegerInRange (name, text, 0, std::numeric_limits<int>::max());
                else if (name == "--preset")
                    options.presetName = text;
                else if (name == "--host-sync")
                    options.hostSync = parseChoice (name, text, "on", "off");
                else if (name == "--oversampling")
                    options.oversamplingFactor = (int) parseIntegerInRange (name, text, 0, 2);
                else if (name == "--outputs")
                    options.enabledOutputs = (int) parseIntegerInRange (name, text, 1, 5);
                else if (name == "--param")
                    for (const auto& setting : texts)
                        options.parameters.push_back (parseParameterSetting (name, setting));
            }

            // Checked after the loop because the map visits the two names in sorted order, not in
            // the order given.
            if (options.programIndex.has_value() && options.presetName.has_value())
                throw UsageError ("give either --program or --preset, not both");
        }

        // Fields not given keep the defaults HostOptions sets, such as the 48000 Hz rate.
        // --offline ignores its empty stored text and only its presence counts.
        void applyRenderOptions (HostOptions& options, const OptionValues& values)
        {
            for (const auto& [name, texts] : values)
            {
                const auto& text = texts[0];

                if (name == "--out")
                    options.outputWav = parseOutputFile (name, text);
                else if (name == "--seconds")
                    options.seconds = parseNumberInRange (name, text, 0.0, longestSeconds, juce::String ("a number from ") + secondsRange);
                else if (name == "--rate")
                    options.sampleRate = (double) parseIntegerInRange (name, text, 8000, 768000);
                else if (name == "--block")
                    options.blockSize = (int) parseIntegerInRange (name, text, 1, 65536);
                else if (name == "--random-blocks")
                    options.randomBlocksSeed = (juce::uint32) parseIntegerInRange (name, text, 0, 0xffffffffLL);
                else if (name == "--tempo")
                    options.tempo = parseNumberInRange (name, text, slowestTempo, fastestTempo, tempoRange);
                else if (name == "--transport")
                    options.transportPlaying = parseChoice (name, text, "play", "stop");
                else if (name == "--position")
                    options.startPPQ = parseNumberInRange (name, text, -furthestPosition, furthestPosition,
                                                           "a number from -1000000 to 1000000");
                else if (name == "--loop")
                    options.loop = parseLoop (name, text);
                else if (name == "--offline")
                    options.offline = true;
                else if (name == "--midi-in")
                    options.midiIn = parseReadableFile (name, text);
                else if (name == "--events-out")
                    options.eventsOut = parseOutputFile (name, text);
                else if (name == "--midi-out")
                    options.midiOut = parseOutputFile (name, text);
                else if (name == "--save-state")
                    options.saveState = parseOutputFile (name, text);
                else if (name == "--note")
                    for (const auto& note : texts)
                        options.notes.push_back (parseNote (name, note));
            }

            // Checked last so that a bad value in any other render option is reported first.
            if (! options.outputWav.has_value())
                throw UsageError ("render needs --out FILE.wav");
        }

        // Reads options by name instead of looping, since each one is optional and there are few.
        // --out becomes the PNG path, not a WAV as in render.
        void applySnapshotOptions (HostOptions& options, const OptionValues& values)
        {
            if (values.count ("--out") != 0)
                options.snapshotPng = parseOutputFile ("--out", values.at ("--out")[0]);

            if (values.count ("--save-state") != 0)
                options.saveState = parseOutputFile ("--save-state", values.at ("--save-state")[0]);

            if (values.count ("--scale") != 0)
            {
                options.uiScale = parseNumberInRange ("--scale", values.at ("--scale")[0], minimumSnapshotScale,
                                                      maximumSnapshotScale, "a number from 0.5 to 2.0");
            }

            // Names as the editor shows them, in the editor's order.
            const auto readName = [&values] (const char* option, const juce::StringArray& names) -> std::optional<int>
            {
                if (values.count (option) == 0)
                    return std::nullopt;

                const auto& text = values.at (option)[0];
                const auto index = names.indexOf (text, true);
                if (index < 0)
                    throwBadValue (option, text, "one of " + names.joinIntoString (", "));

                return index;
            };

            // For example, --track snare gives 2.
            options.selectedTrack = readName ("--track", { "kick", "drum", "snare", "cymbal" });
            // For example, --lane m1 gives 4.
            options.selectedLane = readName ("--lane", { "steps", "velocity", "conditions", "rolls", "m1", "m2", "m3", "m4" });
            options.settingsMenuOpen = values.count ("--settings-menu") != 0;

            if (! options.snapshotPng.has_value())
                throw UsageError ("snapshot needs --out FILE.png");
        }

        // Runs before the setup options so that --print's exclusivity is enforced before any setup
        // value is parsed or any --state file is checked.
        void applyStateOptions (HostOptions& options, const OptionValues& values)
        {
            if (values.count ("--out") != 0)
                options.stateOut = parseOutputFile ("--out", values.at ("--out")[0]);

            if (values.count ("--print") != 0)
                options.statePrint = parseReadableFile ("--print", values.at ("--print")[0]);

            // Comparing the two presence flags rejects both "neither given" and "both given" with
            // one test.
            if (options.stateOut.has_value() == options.statePrint.has_value())
                throw UsageError ("state needs exactly one of --out FILE and --print FILE");

            // values.size() counts distinct option names, including --print itself, so any second
            // option makes it larger than 1.
            if (options.statePrint.has_value() && values.size() > 1)
                throw UsageError ("state --print takes no other option");
        }
    }

    // --help and -h count as help only in the first position. After a command, only --help is
    // known, and collectOptions still validates every argument first. So "render --bogus --help"
    // fails, while "render --rate 5 --help" shows help because values are not range-checked until
    // the apply functions run.
    HostOptions parseCommandLine (const juce::StringArray& arguments)
    {
        HostOptions options;

        if (arguments.isEmpty())
            throw UsageError ("no command given (expected info, render, state or snapshot; see --help)");

        if (arguments[0] == "--help" || arguments[0] == "-h")
        {
            options.helpRequested = true;
            return options;
        }

        options.command = parseCommand (arguments[0]);
        const auto values = collectOptions (options.command, arguments, 1);

        if (values.count ("--help") != 0)
        {
            options.helpRequested = true;
            return options;
        }

        // The apply order matters for errors: state checks come before setup, and setup before the
        // render or snapshot checks. The first failing option decides the message shown.
        if (options.command == Command::state)
            applyStateOptions (options, values);

        applySetupOptions (options, values);

        if (options.command == Command::render)
            applyRenderOptions (options, values);

        if (options.command == Command::snapshot)
            applySnapshotOptions (options, values);

        return options;
    }

    // Raw string literal, so its layout is printed exactly as written here. The value ranges it
    // lists must be kept in step with the limits used in the parsing functions above.
    juce::String getUsageText()
    {
        return R"(vintor-host: a headless host for the Vintor plug-in

Usage:
  vintor-host info   [SETUP...]
  vintor-host render --out FILE.wav [SETUP...] [RENDER...]
  vintor-host state  --out FILE [SETUP...]
  vintor-host state  --print FILE
  vintor-host snapshot --out FILE.png [--scale S] [--track T] [--lane L] [--settings-menu]
                       [--save-state FILE] [SETUP...]
  vintor-host --help

info     prints JSON: name, latency (what a host is told once it prepared the instance, at
         48000 Hz and blocks of 512), buses, programs, current program and the parameters in
         host order (index, id, name, group, label, minimum, maximum, default, default text).
render   renders the instance block by block into a 32-bit float WAV file.
state    writes the state block of a new instance, or prints a state block's XML.
snapshot paints the instance's editor, after one stopped block, into a PNG without opening a
         window (no display needed): --scale S sets the editor zoom (0.5 to 2.0, default: the
         state's); --track kick|drum|snare|cymbal and --lane steps|velocity|conditions|rolls|
         m1|m2|m3|m4 select what the sequencer shows; --settings-menu paints the settings menu
         open (this one needs the X display that DISPLAY names, such as xvfb-run's, and is
         refused without one); --save-state FILE writes the state block after the editor closed.

SETUP (every command; applied in this order):
  --state FILE            restore a state block (one the plug-in refuses is an error)
  --program N             select program N of the host program list
  --preset NAME           select the program named NAME (one that does not load is an error)
  --oversampling 0|1|2    the oversamplingFactor setting (none, 2x, 4x)
  --param ID=VALUE        set a parameter to a plain value within its range as info lists
                          it, both ends included (repeatable)
  --host-sync on|off      the syncTransportWithHost parameter
  --outputs N             enable the first N output buses, 1-5 (the WAV has 2N channels)

RENDER:
  --out FILE.wav          the WAV file to write (required)
  --seconds S             length in seconds, 0 to 86400 (default 4)
  --rate HZ               sample rate, 8000 to 768000 (default 48000)
  --block N               block size, 1 to 65536 (default 512)
  --random-blocks SEED    draw each block size between 1 and --block
  --tempo BPM             host tempo, 0.01 to 1000000 (default 120)
  --transport play|stop   host transport (default play)
  --position PPQ          start position in quarter notes, -1000000 to 1000000 (default 0;
                          below 0 a count-in)
  --loop START:END        loop the host transport between two positions in quarter notes,
                          0 to 1000000
  --note S:NOTE:VEL:LEN   a host note at S seconds, LEN seconds long, channel 10 (repeatable;
                          S and LEN at most 86400)
  --midi-in FILE.mid      host MIDI from a standard MIDI file (format 0, 1 or 2; at most 64 MiB)
  --offline               render as non-realtime
  --events-out FILE.tsv   every MIDI event the plug-in outputs: sample position, then the
                          bytes in hex, tab separated
  --midi-out FILE.mid     the plug-in's MIDI output as a standard MIDI file: 960 ticks per
                          quarter note at the tempo, or SMPTE time (1000 ticks a second) where
                          the format cannot hold the tempo (below about 3.58 BPM) or the length
  --save-state FILE       write the state block after rendering

Errors (unknown option, bad value, unreadable or refused file, a preset that does not load, a
failed write) print a message and exit with code 2.
)";
    }
}
