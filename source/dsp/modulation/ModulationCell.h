#pragma once

#include <functional>

namespace orbo
{

/** One cell of a modulation matrix: the weight of one source in one destination, used only
    when enabled. The weight is read through `amountSource` when set, else it is `amount`; an
    optional `transform` shapes the source value first. */
struct ModulationCell
{
    float weight() const noexcept { return amountSource != nullptr ? *amountSource : amount; }

    std::function<float (const float&)> transform;
    const float* amountSource = nullptr;
    float amount = 0.0f;
    bool enabled = false;
};

} // namespace orbo
