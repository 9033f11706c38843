#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orbo::test
{

/** A host's play head: it reports whatever position the test has written into `info`. */
struct SettablePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

} // namespace orbo::test
