#include "synth/RenderReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orbo::vintor::test::render_reference
{
namespace
{
    // The reference file: "VRR2", then the counts (programs, exponents, channels, kept samples,
    // render length) as 32-bit integers and the kept positions; then for each program, each
    // exponent and each channel the peak and the kept samples, all 32-bit floats, little-endian
    // throughout.
    constexpr const char* magic = "VRR2";

    constexpr int wholeStart = 128;       // the first samples, kept whole
    constexpr int afterEachNote = 8;      // the samples kept from each host note on
    constexpr int spreadStretch = 500;    // one sample kept in every stretch of this length

    int channelRecordSize() { return 1 + (int) keptPositions().size(); }

    juce::int64 headerSize() { return 4 + 5 * 4 + 4 * (juce::int64) keptPositions().size(); }

    juce::int64 programSize() { return (juce::int64) numExponents * numChannels * channelRecordSize() * 4; }
}

const std::vector<int>& keptPositions()
{
    static const auto positions = []
    {
        std::vector<int> p;
        for (int i = 0; i < wholeStart; ++i)
            p.push_back (i);

        for (const auto& note : hostNotes)
            for (int i = 0; i < afterEachNote; ++i)
                p.push_back ((int) std::lround (note.seconds * sampleRate) + i);

        // The place within each stretch follows the golden ratio's multiples (a Weyl sequence),
        // which never repeat a pattern the steps could line up with.
        constexpr double goldenRatioFraction = 0.6180339887498949;
        for (int stretch = 0; stretch < renderLength / spreadStretch; ++stretch)
        {
            const auto fraction = std::fmod (stretch * goldenRatioFraction, 1.0);
            p.push_back (stretch * spreadStretch + (int) (fraction * spreadStretch));
        }

        std::sort (p.begin(), p.end());
        p.erase (std::unique (p.begin(), p.end()), p.end());
        return p;
    }();
    return positions;
}

std::optional<KeptRender> keep (const juce::AudioBuffer<float>& render)
{
    if (render.getNumChannels() != numChannels || render.getNumSamples() != renderLength)
        return std::nullopt;

    KeptRender kept;
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& keptChannel = kept[(size_t) channel];
        keptChannel.peak = render.getMagnitude (channel, 0, renderLength);
        for (const auto position : keptPositions())
            keptChannel.samples.push_back (render.getSample (channel, position));
    }
    return kept;
}

juce::String filePath()
{
    return VINTOR_RENDER_REFERENCE;
}

std::optional<std::array<KeptRender, numExponents>> read (int program)
{
    juce::FileInputStream in { juce::File (filePath()) };
    if (! in.openedOk() || in.getTotalLength() != headerSize() + numPrograms * programSize())
        return std::nullopt;

    char header[4] {};
    in.read (header, 4);
    if (std::memcmp (header, magic, 4) != 0 || in.readInt() != numPrograms || in.readInt() != numExponents
        || in.readInt() != numChannels || in.readInt() != (int) keptPositions().size() || in.readInt() != renderLength)
        return std::nullopt;
    for (const auto position : keptPositions())
        if (in.readInt() != position)
            return std::nullopt;

    in.setPosition (headerSize() + program * programSize());
    std::array<KeptRender, numExponents> reference;
    for (auto& render : reference)
        for (auto& channel : render)
        {
            channel.peak = in.readFloat();
            channel.samples.resize ((size_t) channelRecordSize() - 1);
            for (auto& x : channel.samples)
                x = in.readFloat();
        }
    return reference;
}

bool write (const std::vector<std::array<KeptRender, numExponents>>& programs)
{
    if (programs.size() != (size_t) numPrograms)
        return false;

    juce::MemoryOutputStream out;
    out.write (magic, 4);
    for (const auto count : { numPrograms, numExponents, numChannels, (int) keptPositions().size(), renderLength })
        out.writeInt (count);
    for (const auto position : keptPositions())
        out.writeInt (position);

    for (const auto& renders : programs)
        for (const auto& render : renders)
            for (const auto& channel : render)
            {
                out.writeFloat (channel.peak);
                for (const auto x : channel.samples)
                    out.writeFloat (x);
            }

    return juce::File (filePath()).replaceWithData (out.getData(), out.getDataSize());
}

void expectWithinBound (const KeptRender& expected, const KeptRender& actual, int program, int exponent)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto& reference = expected[(size_t) channel];
        const auto& render = actual[(size_t) channel];

        // The kept samples one by one, and the peak of the whole render.
        auto difference = std::abs (render.peak - reference.peak);
        for (size_t i = 0; i < reference.samples.size(); ++i)
            difference = std::max (difference, std::abs (render.samples[i] - reference.samples[i]));

        const auto allowed = reference.peak * 1.0e-5f; // -100 dB
        EXPECT_LE (difference, allowed) << "program " << program << ", exponent " << exponent << ", channel " << channel << ": "
                                        << juce::Decibels::gainToDecibels (difference / reference.peak, -400.0f)
                                        << " dB of the reference's peak";
    }
}

} // namespace orbo::vintor::test::render_reference
