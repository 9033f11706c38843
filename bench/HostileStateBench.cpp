// What a damaged or hand-made file costs to load, through each door a file comes in by: a host's
// state block restored into an instance (the sequence rebuilt on the message thread), a user
// preset chosen from the list, and the default settings file that a new instance reads. The
// shapes: texts of character or entity references, a condition nested a hundred thousand levels
// deep, files at a limit of the untrusted-XML gate whose saved form the plug-in would refuse, and
// sequences that took seconds to minutes (and up to a gigabyte) before loading became linear in
// the file. Every file below 1 MB should load or be refused within a second, every file below
// 16 MB within a few. The largest state the editor writes is the reference for what an honest
// file costs to load (the check of its saved form included) and to save.
//
// The program runs in a temporary home folder (the user preset folder and the default settings
// file lie below it), removed at the end. The sizes of about 16 MB, which take long where loading
// is not linear, run only when asked for:
//   ninja -C build vintor-bench && build/bench/vintor-bench --benchmark_filter=Hostile --hostile_large

#include "LargestState.h"
#include "MessageLoop.h"
#include "StateBlocks.h"
#include "TemporaryHome.h"
#include "core/DataPaths.h"
#include "core/VintorPluginProcessor.h"
#include "state/DefaultSettings.h"
#include "state/UntrustedXml.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr const char* homeMarker = "VINTOR_BENCH_HOME";
    constexpr const char* largeMarker = "VINTOR_BENCH_HOSTILE_LARGE";
    constexpr const char* largeFlag = "--hostile_large";

    /** The plug-in's folders are fixed from the environment when the program is loaded, before
        main: the program starts itself again, before any benchmark is registered, with HOME and
        the XDG folders in a fresh temporary folder (and with `--hostile_large` taken off the
        command line, which the benchmark library would not accept). */
    const bool runsInTemporaryHome = []
    {
        if (const char* home = std::getenv (homeMarker))
        {
            static const std::string folder (home);
            std::atexit ([] { std::error_code ignored; std::filesystem::remove_all (folder, ignored); });
            return true;
        }

        std::ifstream commandLine ("/proc/self/cmdline", std::ios::binary);
        const std::string all ((std::istreambuf_iterator<char> (commandLine)), std::istreambuf_iterator<char>());
        std::vector<std::string> arguments;
        for (std::size_t start = 0; start < all.size();)
        {
            const auto end = all.find ('\0', start);
            arguments.push_back (all.substr (start, end - start));
            start = end == std::string::npos ? all.size() : end + 1;
        }

        char folder[] = "/tmp/vintor-bench-home-XXXXXX";
        if (arguments.empty() || mkdtemp (folder) == nullptr)
            std::abort();

        orbo::test::moveHomeTo (folder, homeMarker);

        std::vector<char*> argv;
        for (auto& argument : arguments)
        {
            if (argument == largeFlag)
                setenv (largeMarker, "1", 1);
            else
                argv.push_back (argument.data());
        }

        argv.push_back (nullptr);
        execv ("/proc/self/exe", argv.data());
        std::abort();
    }();

    //==============================================================================
    juce::String repeated (const juce::String& text, int times)
    {
        juce::MemoryOutputStream stream;
        for (int i = 0; i < times; ++i)
            stream << text;
        return stream.toUTF8();
    }

    juce::String attributes (int first, int count)
    {
        juce::MemoryOutputStream stream;
        for (int i = first; i < first + count; ++i)
            stream << " a" << i << "=\"\"";
        return stream.toUTF8();
    }

    /** `head`, as many `unit`s as make the whole text at most `megabytes` MiB less 1 KiB (the gate
        takes 16 MiB), then `tail`. */
    juce::String filled (const juce::String& head, const juce::String& unit, const juce::String& tail, int megabytes)
    {
        const auto target = (std::size_t) megabytes * 1024 * 1024 - 1024;
        const auto fixed = head.getNumBytesAsUTF8() + tail.getNumBytesAsUTF8();
        return head + repeated (unit, (int) ((target - fixed) / unit.getNumBytesAsUTF8())) + tail;
    }

    juce::String makeState (const juce::String& sequence, const juce::String& extra = {})
    {
        return "<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.5\"/>" + extra
               + "</PARAMETERS><SEQUENCE>" + sequence + "</SEQUENCE></VINTOR>";
    }

    const juce::String threeSettings (" uiScale=\"1.0\" tooltipsEnabled=\"1\" oversamplingFactor=\"1\"");

    juce::String makeSettings (const juce::String& attributesAndChildren)
    {
        return "<DEFAULT_SETTINGS" + attributesAndChildren + "</DEFAULT_SETTINGS>";
    }

    /** Children of new names under an element, sixty new attribute names each, up to `numNames`
        names with the `alreadyUsed` of the document. */
    juce::String namedChildren (int alreadyUsed, int numNames)
    {
        juce::MemoryOutputStream stream;
        for (int element = 0, missing = numNames - alreadyUsed; missing > 0; ++element)
        {
            stream << "<n" << element;
            --missing;

            for (int attribute = 0; attribute < 60 && missing > 0; ++attribute, --missing)
                stream << " n" << element << "_" << attribute << "=\"\"";

            stream << "/>";
        }

        return stream.toUTF8();
    }

    /** The largest state the editor writes: every step of every track with every property, a
        condition and a value on each of its lanes, the tracks with long names. */
    juce::String makeLargestState()
    {
        VintorPluginProcessor processor;
        orbo::test::runPendingMessages();

        orbo::test::fillWithTheLargestSequence (processor, repeated ("N", 64));

        return processor.getDependencies().stateManager.createStateXml()->toString (juce::XmlElement::TextFormat().singleLine());
    }

    //==============================================================================
    /** Drops the log line that each refused or trimmed file writes, once per iteration. */
    struct SilentLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    /** JUCE and a silent log for one benchmark. */
    struct Environment
    {
        Environment() { juce::Logger::setCurrentLogger (&silent); }
        ~Environment() { juce::Logger::setCurrentLogger (nullptr); }

        juce::ScopedJuceInitialiser_GUI juce;
        SilentLogger silent;
    };

    void setSize (benchmark::State& benchState, const juce::String& text)
    {
        benchState.counters["megabytes"] = (double) text.getNumBytesAsUTF8() / (1024.0 * 1024.0);
    }

    void loadStateBlock (benchmark::State& benchState, const juce::String& text)
    {
        VintorPluginProcessor processor;
        orbo::test::runPendingMessages();
        const auto block = orbo::test::stateBlockOf (text);

        for (auto _ : benchState)
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
            orbo::test::runPendingMessages();
        }

        setSize (benchState, text);
    }

    /** The file in the user preset folder, listed by the scan, chosen from the list. */
    void loadUserPreset (benchmark::State& benchState, const juce::String& text)
    {
        const auto file = orbo::vintor::userPresetFolder.getChildFile ("Hostile.xml");

        if (! file.create().wasOk() || ! file.replaceWithText (text))
        {
            benchState.SkipWithError ("the preset file could not be written");
            return;
        }

        {
            VintorPluginProcessor processor;
            auto& presets = processor.getDependencies().presetManager;
            orbo::test::runMessageLoopUntil ([&] { return ! presets.getOnDiskPacks().isScanPending(); });
            orbo::test::runPendingMessages();
            const auto index = presets.indexOf ({ orbo::presets::PresetKind::OnDisk, "User", "Hostile" });

            if (! index.has_value())
                benchState.SkipWithError ("the preset is not listed");
            else
                for (auto _ : benchState)
                {
                    presets.loadPresetAtIndex (*index);
                    orbo::test::runPendingMessages();
                }
        }

        file.deleteFile();
        setSize (benchState, text);
    }

    /** The file that a new instance reads its default settings from. */
    void loadDefaultSettings (benchmark::State& benchState, const juce::String& text)
    {
        const auto& file = orbo::vintor::defaultSettingsFile;

        if (! file.create().wasOk() || ! file.replaceWithText (text))
        {
            benchState.SkipWithError ("the settings file could not be written");
            return;
        }

        for (auto _ : benchState)
        {
            const orbo::vintor::DefaultSettings settings (file);
            benchmark::DoNotOptimize (settings.defaultSettings.getNumProperties());
        }

        file.deleteFile();
        setSize (benchState, text);
    }

    void saveLargestState (benchmark::State& benchState)
    {
        const Environment environment;
        VintorPluginProcessor processor;
        orbo::test::runPendingMessages();
        const auto block = orbo::test::stateBlockOf (makeLargestState());
        processor.setStateInformation (block.getData(), (int) block.getSize());
        orbo::test::runPendingMessages();

        juce::MemoryBlock saved;
        for (auto _ : benchState)
        {
            saved.reset();
            processor.getStateInformation (saved);
        }

        benchState.counters["megabytes"] = (double) saved.getSize() / (1024.0 * 1024.0);
    }

    //==============================================================================
    namespace gate = orbo::vintor::untrusted_xml;

    using TextOfSize = std::function<juce::String (int megabytes)>;

    /** A shape as a state (for a state block and a user preset) and as default settings; either
        may be missing. Sizes of 0 mean one fixed size. */
    struct HostileShape
    {
        const char* name;
        TextOfSize state;
        TextOfSize settings;
        std::vector<int> megabytes;
    };

    std::vector<HostileShape> makeShapes()
    {
        const auto referenceName = [] (const juce::String& unit)
        {
            return HostileShape {
                nullptr,
                [unit] (int mb) { return filled ("<VINTOR schemaVersion=\"1.2.0\"><SEQUENCE><PATTERN><TRACK name=\"", unit,
                                                 "\"/></PATTERN></SEQUENCE></VINTOR>", mb); },
                [unit] (int mb) { return filled ("<DEFAULT_SETTINGS" + threeSettings + " name=\"", unit, "\"/>", mb); },
                { 1, 16 }
            };
        };

        auto characterReferences = referenceName ("&#65;");
        characterReferences.name = "a track name of character references";
        auto entityReferences = referenceName ("x&amp;");
        entityReferences.name = "a track name of entity references";

        // "{"a":" nested a hundred thousand times for each megabyte argument (16: 10 MB).
        const auto nestedCondition = [] (int mb) { return "condition='" + repeated ("{\"a\":", 100000 * mb) + "'"; };

        const HostileShape fixedShapes[] = {
            characterReferences,
            entityReferences,
            { "a condition nested 100,000 times per argument",
              [nestedCondition] (int mb) { return makeState ("<PATTERN><TRACK><STEP isEnabled=\"1\" " + nestedCondition (mb) + "/></TRACK></PATTERN>"); },
              [nestedCondition] (int mb) { return makeSettings (threeSettings + "><STEP " + nestedCondition (mb) + "/>"); },
              { 1, 16 } },

            // The four shapes whose saved form the plug-in would refuse.
            { "a lane of the most attributes without identity",
              [] (int) { return makeState ("<PATTERN><TRACK><CC controllerNumber=\"7\"" + attributes (1, gate::maximumAttributesPerElement - 1) + "/></TRACK></PATTERN>"); },
              [] (int) { return makeSettings (attributes (0, gate::maximumAttributesPerElement) + ">"); },
              { 0 } },
            { "all names in the settings and no sequence",
              [] (int) { return "<VINTOR schemaVersion=\"1.2.0\"><SETTINGS uiScale=\"1.0\">" + namedChildren (4, gate::maximumNames) + "</SETTINGS></VINTOR>"; },
              [] (int) { return makeSettings (">" + namedChildren (1, gate::maximumNames)); },
              { 0 } },
            { "all elements in one pattern",
              [] (int) { return "<VINTOR schemaVersion=\"1.2.0\"><SEQUENCE><PATTERN>" + repeated ("<TRACK/>", gate::maximumElements - 3)
                                + "</PATTERN></SEQUENCE></VINTOR>"; },
              [] (int) { return makeSettings (threeSettings + ">" + repeated ("<X/>", gate::maximumElements - 1)); },
              { 0 } },
            // Lanes without identity in a state (99,000 of them at 16 MB); elements thirty levels
            // deep in the default settings, which are saved indented.
            { "bytes that grow when saved",
              [] (int mb) { return filled ("<VINTOR schemaVersion=\"1.2.0\"><SEQUENCE><PATTERN><TRACK>",
                                           "<CC controllerNumber=\"7\" p=\"" + repeated ("p", 138 * mb / 16) + "\"/>",
                                           "</TRACK></PATTERN></SEQUENCE></VINTOR>", mb); },
              [] (int mb) { return filled ("<DEFAULT_SETTINGS" + threeSettings + ">" + repeated ("<W>", 30),
                                           "<X" + attributes (0, 60) + "/>", repeated ("</W>", 30) + "</DEFAULT_SETTINGS>", mb); },
              { 1, 16 } },

            { "the largest state the editor writes", [] (int) { return makeLargestState(); }, {}, { 0 } },
        };

        return { std::begin (fixedShapes), std::end (fixedShapes) };
    }

    /** Shapes that only the state block door measures: loading the sequence. */
    std::vector<std::pair<const char*, std::function<juce::String()>>> makeSequenceShapes()
    {
        return {
            { "NaN tempo", [] { return makeState ("<PATTERN bpm=\"nan\"/>"); } },
            { "99,000 bare patterns", [] { return makeState (repeated ("<PATTERN/>", 99000)); } },
            { "99,000 tracks in one pattern", [] { return makeState ("<PATTERN>" + repeated ("<TRACK/>", 99000) + "</PATTERN>"); } },
            { "99,000 steps on one track", [] { return makeState ("<PATTERN><TRACK>" + repeated ("<STEP isEnabled=\"1\"/>", 99000) + "</TRACK></PATTERN>"); } },
            { "99,000 lanes on one track", [] { return makeState ("<PATTERN><TRACK>" + repeated ("<CC controllerNumber=\"7\"/>", 99000)
                                                                 + repeated ("<STEP isEnabled=\"1\"/>", 16) + "</TRACK></PATTERN>"); } },
            { "99,000 lane values on one step", [] { return makeState ("<PATTERN><TRACK><STEP isEnabled=\"1\">"
                                                                      + repeated ("<CCVALUE controllerValue=\"0.5\"/>", 99000) + "</STEP></TRACK></PATTERN>"); } },
            { "35,000 elements of 64 attributes (15.7 MB)", [] { return makeState ({}, repeated ("<X" + attributes (0, 64) + "/>", 35000)); } },
            { "200,000 names on one element (refused)", [] { return makeState ({}, "<X" + attributes (0, 200000) + "/>"); } },
            { "1,300,000 names on one element (refused)", [] { return makeState ({}, "<X" + attributes (0, 1300000) + "/>"); } },
            { "99,000 element names (refused)", [] { return makeState ({}, [] { juce::String names; for (int e = 0; e < 99000; ++e) names += "<X" + juce::String (e) + "/>"; return names; }()); } },
        };
    }

    void registerLoad (const juce::String& name, void (*load) (benchmark::State&, const juce::String&), const TextOfSize& makeText, int megabytes)
    {
        auto* benchmark = benchmark::RegisterBenchmark (name.toRawUTF8(), [load, makeText, megabytes] (benchmark::State& benchState)
        {
            const Environment environment;
            load (benchState, makeText (megabytes));
        });

        if (megabytes > 0)
            benchmark->Arg (megabytes);

        benchmark->Unit (benchmark::kMillisecond)->MinTime (0.5);
    }
}

static const int registered = []
{
    if (! runsInTemporaryHome)
        return 0;

    const auto includeLarge = std::getenv (largeMarker) != nullptr;

    for (const auto& shape : makeShapes())
        for (const auto megabytes : shape.megabytes)
        {
            if (megabytes > 1 && ! includeLarge)
                continue;

            if (shape.state != nullptr)
            {
                registerLoad (juce::String ("Hostile/state block/") + shape.name, loadStateBlock, shape.state, megabytes);
                registerLoad (juce::String ("Hostile/user preset/") + shape.name, loadUserPreset, shape.state, megabytes);
            }

            if (shape.settings != nullptr)
                registerLoad (juce::String ("Hostile/default settings/") + shape.name, loadDefaultSettings, shape.settings, megabytes);
        }

    for (const auto& [name, makeText] : makeSequenceShapes())
        registerLoad (juce::String ("Hostile/state block/") + name, loadStateBlock, [makeText = makeText] (int) { return makeText(); }, 0);

    benchmark::RegisterBenchmark ("Hostile/saving the largest state the editor writes", saveLargestState)
        ->Unit (benchmark::kMillisecond)->MinTime (0.5);

    return 0;
}();
