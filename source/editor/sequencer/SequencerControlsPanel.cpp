/*
 * Lays out the lane selector and the selected lane's settings side by side. It draws bracket
 * decorators from the selected lane button to the points that the settings report. When the points
 * change, the decorators are rebuilt, themed and laid out. When the selected track changes, they
 * are only re-themed.
 */
#include "editor/sequencer/SequencerControlsPanel.h"

#include "editor/TrackTheme.h"
#include "editor/sequencer/SequencerGUIState.h"

#include <cmath>

namespace orbo::vintor
{
    void SequencerControlsPanel::TrackLaneParameterDecorator::paint (juce::Graphics& g)
    {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();

        juce::Path bracket;
        bracket.startNewSubPath (0.0f, 0.0f);
        // Left side down, bottom across, right side up: the bracket stays open at the top.
        bracket.lineTo (0.0f, h);
        bracket.lineTo (w, h);
        bracket.lineTo (w, 0.0f);

        // Accent resolves through this component's theme, so the track theme set in makeTrackTheme
        // makes it the track colour.
        g.setColour (getSpec<ui::ColourKind, juce::Colour> (ui::ColourKind::Accent));
        g.strokePath (bracket, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    SequencerControlsPanel::SequencerControlsPanel (juce::AudioProcessorValueTreeState& parameterState, const Parameters& parameters,
                                                    step_sequencer::Sequence& sequenceToUse, SequencerGUIState& guiStateToUse)
        : laneSelector (sequenceToUse.spec, guiStateToUse),
          laneParameters (parameterState, parameters, sequenceToUse, guiStateToUse),
          guiState (guiStateToUse)
    {
        trackConnection = guiState.selectedTrackIndexChanged.connect ([this] (int) { makeTrackTheme(); });
        pointsConnection = laneParameters.decoratorPointsChanged.connect ([this] (const std::vector<juce::Point<int>> points) { rebuildDecorators (points); });

        addAndMakeVisible (laneSelector);
        addAndMakeVisible (laneParameters);
    }

    SequencerControlsPanel::~SequencerControlsPanel()
    {
        pointsConnection.disconnect();
        trackConnection.disconnect();
    }

    void SequencerControlsPanel::resized()
    {
        const auto w = juce::jmax (getWidth(), 0);
        // Heights of 20 or less give 0. Otherwise 10 px are kept above and below: a height of 40
        // gives a 20-pixel-tall child at y 10.
        const auto h = getHeight() < 21 ? 0 : getHeight() - 20;

        const auto selectorWidth = juce::jmin (w, (int) std::ceil (laneSelector.getDesiredSize().getWidth()));
        laneSelector.setBounds (0, 10, selectorWidth, h);

        // For example, with w 500 and a selector of 200: the gap is 10, the rest is 290, and the
        // settings get 290 - 104 = 186 px.
        const auto gap = juce::jmin (w - selectorWidth, 10);
        const auto rest = w - selectorWidth - gap;
        laneParameters.setBounds (selectorWidth + gap, 10, rest < 104 ? 0 : rest - 104, h);

        const auto selectedButton = laneSelector.getSelectedButtonBounds();
        // Without a selected button, every bracket starts at x 0.
        const auto centre = selectedButton.has_value() ? selectedButton->getX() + selectedButton->getWidth() / 2 : 0;

        for (auto& decorator : decorators)
        {
            const auto bounds = decorator->getBounds();
            // The right edge comes from the point that rebuildDecorators stored as a zero-width
            // box, and it survives each call. A point at x 300 with a centre of 50 gives x 50 and
            // width 250; a point left of the centre gives width 0.
            decorator->setBounds (centre, bounds.getY(), juce::jmax (bounds.getRight() - centre, 0), 5);
        }
    }

    void SequencerControlsPanel::rebuildDecorators (const std::vector<juce::Point<int>>& points)
    {
        decorators.clear();

        for (const auto& point : points)
        {
            auto& decorator = *decorators.emplace_back (std::make_unique<TrackLaneParameterDecorator>());
            // -1 appends the decorator at the front of the z-order, above the selector and the
            // settings.
            addAndMakeVisible (decorator, -1);
            // The points arrive in the settings' coordinates and are converted to this panel's
            // coordinates.
            const auto position = getLocalPoint (&laneParameters, point);
            decorator.setBounds (position.x, position.y, 0, 0);
        }

        // The new decorators have no theme and no width yet; theming and then resized give them
        // their colour and their span.
        makeTrackTheme();
        resized();
    }

    void SequencerControlsPanel::makeTrackTheme()
    {
        const auto track = guiState.getActivePatternTrack();
        const auto index = track != nullptr ? track->getIndex() : -1;

        // A missing track or an index outside the track colours leaves the current themes in
        // place.
        if (index < 0 || index >= (int) trackColourKinds.size())
            return;

        const auto theme = vintor::makeTrackTheme ((std::size_t) index);

        for (auto& decorator : decorators)
            decorator->setTheme (theme);
    }
}
