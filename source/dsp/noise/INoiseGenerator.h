#pragma once

namespace orbo::dsp::noise
{

/** A source of noise samples. Generators are members of their modules and never deleted
    through this interface. */
class INoiseGenerator
{
public:
    virtual double nextSample() noexcept = 0;

protected:
    ~INoiseGenerator() = default;
};

} // namespace orbo::dsp::noise
