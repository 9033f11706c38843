/*
 * Fills the whole component with the subtle-fill colour that its theme resolves.
 */
#include "editor/TrackFillComponent.h"
#include "ui/ColourKind.h"

namespace orbo::vintor
{

void TrackFillComponent::paint (juce::Graphics& g)
{
    g.fillAll (getSpec<ui::ColourKind, juce::Colour> (ui::ColourKind::SubtleFill));
}

} // namespace orbo::vintor
