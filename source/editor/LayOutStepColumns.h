#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace orbo::vintor
{

/** The sequencer grid's columns: 38 pixels wide, 3 pixels apart, with 12 pixels after every
    fourth column so that beats read as groups. Columns start at 0, 41, 82, 123, 173, ...; the
    last ones shrink to what the width leaves, down to zero. */
inline std::vector<juce::Rectangle<int>> stepColumnBounds (int count, int width, int height)
{
    constexpr int columnWidth = 38;
    constexpr int gap = 3;
    constexpr int beatGap = 12;

    std::vector<juce::Rectangle<int>> columns;
    columns.reserve ((size_t) std::max (count, 0));

    int x = 0;
    int remaining = std::max (width, 0);

    for (int k = 1; k <= count; ++k)
    {
        const auto w = std::min (remaining, columnWidth);
        columns.emplace_back (x, 0, w, height);

        const auto g = std::min ((k % 4 == 0) ? beatGap : gap, remaining - w);
        x += w + g;
        remaining -= w + g;
    }

    return columns;
}

/** A component laid over one of the grid's columns (for example a marker on the playing step). */
struct StepColumnOverlay
{
    juce::Component* component = nullptr;
    int columnIndex = 0;
};

namespace detail
{
    inline juce::Component& asComponent (juce::Component& c) noexcept { return c; }
    inline juce::Component& asComponent (juce::Component* c) noexcept { return *c; }
    template <typename T> juce::Component& asComponent (const std::unique_ptr<T>& c) noexcept { return *c; }
    template <typename T> juce::Component& asComponent (const std::shared_ptr<T>& c) noexcept { return *c; }
    template <typename T> juce::Component& asComponent (std::reference_wrapper<T> c) noexcept { return c.get(); }
}

/** Places the components [first, last) on the grid's columns, left to right, in a space of
    width x height; the overlay, if any, gets the bounds of its column. The range may hold
    components, pointers or smart pointers to them. */
template <typename Iterator>
void layOutStepColumns (Iterator first, Iterator last, int width, int height,
                        std::optional<StepColumnOverlay> overlay = std::nullopt)
{
    const auto count = (int) std::distance (first, last);
    const auto columns = stepColumnBounds (count, width, height);

    int index = 0;
    for (auto it = first; it != last; ++it, ++index)
    {
        detail::asComponent (*it).setBounds (columns[(size_t) index]);

        if (overlay.has_value() && overlay->component != nullptr && overlay->columnIndex == index)
            overlay->component->setBounds (columns[(size_t) index]);
    }
}

} // namespace orbo::vintor
