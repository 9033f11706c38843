#pragma once

#include <vector>

namespace orbo::presets
{

/** The packs of one source of presets, in the order they are searched. */
template <typename PackType>
struct PresetPackCollection
{
    std::vector<PackType> packs;
};

} // namespace orbo::presets
