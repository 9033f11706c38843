#pragma once

#include "core/Signal.h"
#include "editor/Screen.h"
#include "editor/SynthPanel.h"
#include "editor/TopBarPanel.h"
#include "editor/VintorPluginEditor.h"
#include "ui/Background.h"
#include "ui/DesiredSize.h"
#include "ui/TooltipWindow.h"

/** The editor's content, always 1049 x 720: from back to front the background picture, the top
    bar, the synthesis panel, the screen and the tooltip window. It follows the zoom setting by
    its transform and the tooltip switch of the default settings. */
class VintorPluginEditor::Impl : public juce::Component,
                                 public orbo::ui::DesiredSize
{
public:
    explicit Impl (orbo::vintor::DependencyManager& dependencies);
    ~Impl() override;

    void resized() override;
    juce::Rectangle<float> getDesiredSize() override
    {
        return { 0.0f, 0.0f, (float) contentWidth, (float) contentHeight };
    }

    orbo::vintor::TopBarPanel& getTopBar() noexcept { return topBar; }
    orbo::vintor::SynthPanel& getSynthPanel() noexcept { return synthPanel; }
    orbo::vintor::Screen& getScreen() noexcept { return screen; }
    orbo::ui::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }
    orbo::ui::Background& getBackground() noexcept { return background; }

private:
    void applyZoom();

    orbo::vintor::DependencyManager& dependencies;
    orbo::vintor::DefaultSettings& defaultSettings;
    orbo::vintor::Settings& settings;
    orbo::ui::Background background;
    orbo::vintor::TopBarPanel topBar;
    orbo::vintor::SynthPanel synthPanel;
    orbo::vintor::Screen screen;
    orbo::ui::TooltipWindow tooltipWindow;
    orbo::Connection zoomConnection;
    orbo::Connection tooltipsConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Impl)
};
