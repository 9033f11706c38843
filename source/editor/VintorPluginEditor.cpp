/*
 * Builds the plug-in window in two layers. The outer editor installs a new hardware theme as the
 * process default, then owns an Impl of fixed 1049 x 720 content, listens to it, and sizes itself
 * to the content's bounds as seen through the content's transform. Impl decodes the background
 * picture, builds the top bar, synthesis panel and screen from the DependencyManager's shared
 * objects, and connects to the zoom and tooltip signals. A zoom change alters only Impl's scale
 * transform, which JUCE reports as a move or resize, and the editor then refits itself.
 */
#include "editor/VintorPluginEditor.h"
#include "editor/VintorPluginEditorImpl.h"
#include "core/DependencyManager.h"
#include "state/SettingsLimits.h"
#include "ui/themes/vintor/hardware/Theme.h"
#include "ui/themes/vintor/hardware/TooltipTheme.h"
#include "ui/theme_system/DefaultThemeSingleton.h"

#include <BackgroundImageData.h>

#include <cmath>

namespace
{
    juce::Image decodeBackground()
    {
        // false tells JUCE to read the embedded bytes in place rather than copy them.
        juce::MemoryInputStream stream (BackgroundImageData::background_png, (size_t) BackgroundImageData::background_pngSize, false);
        // Returns an invalid Image if the data cannot be decoded.
        return juce::ImageFileFormat::loadFrom (stream);
    }

    /** The zoom the editor draws at: the setting, or 1 when it is unusable. */
    float getZoom (orbo::vintor::Settings& settings)
    {
        return orbo::vintor::settings_limits::saneUiScale (settings.uiScale.get(), 1.0f);
    }
}

VintorPluginEditor::Impl::Impl (orbo::vintor::DependencyManager& dependencyManager)
    : dependencies (dependencyManager),
      defaultSettings (dependencyManager.defaultSettings),
      settings (dependencyManager.settings),
      background (orbo::ui::BackgroundKind::Image, this),
      topBar (settings, defaultSettings, dependencies.presetManager, dependencies.stateManager,
              dependencies.padMidiQueue, dependencies.undoManager),
      synthPanel (dependencies.parameterState, dependencies.visualisations, dependencies.padMidiQueue,
                  dependencies.sequencerState, dependencies.manualPlayHead, dependencies.undoManager),
      screen (dependencies.parameterState, dependencies.parameters, dependencies.sequencerState,
              dependencies.sequencerGUIState, dependencies.clipboard, dependencies.undoManager),
      tooltipWindow (this, 700)
{
    background.image = decodeBackground();

    // The connections are kept in members so the destructor can cut them before the objects the
    // lambdas capture are destroyed.
    zoomConnection = settings.uiScaleChanged.connect ([this] (float) { applyZoom(); });
    tooltipsConnection = defaultSettings.tooltipsEnabledChanged.connect ([this] (bool enabled)
    {
        tooltipWindow.setTooltipsEnabled (enabled);
    });

    // Another instance may have written new defaults since this one read them.
    defaultSettings.loadFromFile();

    tooltipWindow.setTheme (new orbo::ui::themes::vintor::hardware::TooltipTheme());
    // Read after loadFromFile, so the window starts with the switch as it is stored on disk.
    tooltipWindow.setTooltipsEnabled (defaultSettings.tooltipsEnabled.get());

    addAndMakeVisible (topBar);
    addAndMakeVisible (synthPanel);
    addAndMakeVisible (screen);

    // The content's size stays fixed; only the transform carries the zoom.
    applyZoom();
    setSize (contentWidth, contentHeight);
}

// Disconnects the signals first, so none reaches a half-destroyed content, then turns tooltips
// off.
VintorPluginEditor::Impl::~Impl()
{
    tooltipsConnection.disconnect();
    zoomConnection.disconnect();
    tooltipWindow.setTooltipsEnabled (false);
}

void VintorPluginEditor::Impl::applyZoom()
{
    const auto zoom = getZoom (settings);
    setTransform (juce::AffineTransform::scale (zoom));
}

void VintorPluginEditor::Impl::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // Desired heights are rounded up to whole pixels.
    const auto desiredHeight = [] (orbo::ui::DesiredSize& child) { return (int) std::ceil (child.getDesiredSize().getHeight()); };

    // The top bar gets its desired height, capped at the total height.
    const auto topHeight = juce::jmin (height, desiredHeight (topBar));
    topBar.setBounds (0, 0, width, topHeight);

    const auto rest = height - topHeight;
    // r is at least 8, so free never drops below 0; for example, height 720 with a 28-pixel top
    // bar gives rest 692, and free 684.
    const auto r = rest >= 9 ? rest : 8;
    auto free = r - 8;

    // The 38-pixel margins on both sides take 76 pixels; anything narrower gives a content width
    // of 0.
    const auto contentAreaWidth = width >= 77 ? width - 76 : 0;

    const auto gap = juce::jmin (free, 41);
    free -= gap;

    const auto screenHeight = juce::jmin (free, desiredHeight (screen));
    free -= screenHeight;
    // The screen sits 4 pixels below the gap under the top bar.
    screen.setBounds (38, topHeight + gap + 4, contentAreaWidth, screenHeight);

    const auto synthHeight = juce::jmin (free, desiredHeight (synthPanel));
    // The synthesis panel is anchored to the bottom: r + topHeight - 4 equals height - 4 whenever
    // rest is at least 9. It takes only the height left after the gap and the screen.
    synthPanel.setBounds (38, r + topHeight - 4 - synthHeight, contentAreaWidth, synthHeight);
}

//==============================================================================
namespace
{
    /** Every opening draws with a new hardware theme, shared by all instances in the process. */
    void installDefaultTheme()
    {
        if (auto* singleton = orbo::ui::theme_system::DefaultThemeSingleton::getInstance())
            singleton->theme = new orbo::ui::themes::vintor::hardware::Theme();
    }
}

VintorPluginEditor::VintorPluginEditor (juce::AudioProcessor& pluginProcessor, orbo::vintor::DependencyManager& dependencies)
    : juce::AudioProcessorEditor (pluginProcessor)
{
    // Installed before Impl is built, so anything that reads the default theme during construction
    // sees the new theme.
    installDefaultTheme();

    impl = std::make_unique<Impl> (dependencies);
    impl->addComponentListener (this);
    addAndMakeVisible (*impl);
    // Called directly because Impl already had its size and transform before this listener
    // existed.
    fitToContent();
}

VintorPluginEditor::~VintorPluginEditor()
{
    // The listener is removed before reset, so deleting impl cannot call back into the editor.
    impl->removeComponentListener (this);
    impl.reset();
}

void VintorPluginEditor::componentMovedOrResized (juce::Component&, bool, bool)
{
    fitToContent();
}

void VintorPluginEditor::fitToContent()
{
    if (impl == nullptr)
        return;

    // getLocalArea maps the content's own 1049 x 720 bounds through its transform; at zoom 2.0 the
    // editor becomes 2098 x 1440.
    const auto area = getLocalArea (impl.get(), impl->getLocalBounds());
    setSize (area.getRight(), area.getBottom());
}
