#pragma once

#include "ui/theme_system/ThemeHoldingComponent.h"

namespace orbo::vintor
{

/** A plain area filled with its theme's subtle fill (ColourKind 3): the tool bar's separator. */
class TrackFillComponent : public ui::theme_system::ThemeHoldingComponent
{
public:
    void paint (juce::Graphics& g) override;
};

} // namespace orbo::vintor
