#include "core/HostProgramAnnouncer.h"

#include "presets/PresetManager.h"
#include "state/StateManager.h"

namespace orbo::vintor
{

HostProgramAnnouncer::HostProgramAnnouncer (juce::AudioProcessor& processorToAnnounce,
                                            presets::PresetManager& presetManager,
                                            StateManager& stateManager,
                                            CallbackGate& gate)
    : processor (processorToAnnounce),
      announcedNames (readProgramNames()),
      announcedProgram (processor.getCurrentProgram()),
      checkSoon (gate, [this] { check(); })
{
    const auto check = [this] { checkSoon.trigger(); };
    presetLoadedConnection = presetManager.presetLoaded.connect ([check] (const juce::XmlElement&) { check(); });
    stateReplacedConnection = stateManager.stateReplaced.connect (check);
    scanConnection = presetManager.getOnDiskPacks().presetPacksChanged.connect (check);
}

HostProgramAnnouncer::~HostProgramAnnouncer()
{
    // The connections go first (declared last), so nothing asks for a check while this goes.
    checkSoon.cancel();
}

void HostProgramAnnouncer::programKnownToHost()
{
    announcedProgram = processor.getCurrentProgram();
}

juce::StringArray HostProgramAnnouncer::readProgramNames() const
{
    juce::StringArray names;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        names.add (processor.getProgramName (i));

    return names;
}

void HostProgramAnnouncer::check()
{
    auto names = readProgramNames();
    const auto program = processor.getCurrentProgram();
    const auto listChanged = names != announcedNames;

    if (! listChanged && program == announcedProgram)
        return;

    announcedNames = std::move (names);
    announcedProgram = program;

    // A changed list also carries the parameter-information flag, on which some wrappers refresh
    // what they show of the programs; the current program may have moved with the list.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true)
                                                                      .withParameterInfoChanged (listChanged));
}

} // namespace orbo::vintor
