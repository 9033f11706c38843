/*
 * Draws one step cell of the step grid and toggles the step on click. The cell shows its outline,
 * the current-step mark, the modulation bars, the roll line, the condition name, and a velocity
 * dot partly covered by probability. Velocity, probability and each modulation value are animated
 * values. refresh() gives them new targets from the step, and they glide there with an ease-out
 * over 350 ms; paint() reads their current values. Mouse down toggles the step in its own undo
 * step and selects the track. A drag emits the resulting enabled state. The wheel changes
 * velocity.
 */
#include "editor/sequencer/SequencerStepComponent.h"

#include "editor/ShownModelValues.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/StepColumns.h"
#include "editor/sequencer/TrackMidiNumbers.h"
#include "ui/ColourKind.h"
#include "ui/DeriveColour.h"
#include "ui/Typeface.h"
#include "ui/TypefaceKind.h"

#include <cmath>

namespace orbo::vintor
{
    namespace
    {
        constexpr int glideMilliseconds = 350;
        constexpr int glideFrameRate = 60;

        ui::AnimatedComponentValue<float> makeGlide (juce::Component* component, float initialValue)
        {
            // All glides share this duration, easing curve and frame rate.
            return { component, initialValue, glideMilliseconds, ui::easeOutQuint<float>, glideFrameRate };
        }
    }

    SequencerStepComponent::SequencerStepComponent (std::shared_ptr<step_sequencer::Step> stepToUse,
                                                    std::shared_ptr<step_sequencer::Track> trackToUse,
                                                    SequencerGUIState& guiStateToUse,
                                                    juce::UndoManager& undoManagerToUse)
        : StepComponentBase (std::move (stepToUse), std::move (trackToUse)),
          guiState (guiStateToUse),
          undoManager (undoManagerToUse),
          trackMidiNumbers (trackMidiNumbersFor (track->getIndex())),
          velocityValue (makeGlide (this, readTargets().velocity)),
          probabilityValue (makeGlide (this, readTargets().probability))
    {
        const auto targets = readTargets();

        // The modulation glides take their start values from one readTargets snapshot.
        for (std::size_t i = 0; i < modulationValues.size(); ++i)
            modulationValues[i] = std::make_unique<ui::AnimatedComponentValue<float>> (this, targets.modulation[i], glideMilliseconds,
                                                                                       ui::easeOutQuint<float>, glideFrameRate);

        stepConnection = step->changed.connect ([this] { refresh(); });
        // A current-step change only repaints; the glide targets stay as they are.
        currentStepConnection = step->currentStepChanged.connect ([this] { repaint(); });
        // Repaints on mouse enter and exit keep the hover outline up to date.
        setRepaintsOnMouseActivity (true);
    }

    SequencerStepComponent::~SequencerStepComponent()
    {
        stepConnection.disconnect();
        currentStepConnection.disconnect();
    }

    SequencerStepComponent::Targets SequencerStepComponent::readTargets() const
    {
        Targets targets {};
        targets.velocity = shown::velocity (*step);
        // Probability counts only for a probability condition. Any other kind gives 1, so no share
        // of the dot is covered.
        targets.probability = step->condition.get().kind == step_sequencer::Condition::probabilityKind ? shown::probability (*step) : 1.0f;

        for (std::size_t i = 0; i < targets.modulation.size(); ++i)
            targets.modulation[i] = shown::controllerValue (*step, trackMidiNumbers[i + 1]);

        return targets;
    }

    void SequencerStepComponent::refresh()
    {
        const auto targets = readTargets();
        velocityValue.setTarget (targets.velocity);
        probabilityValue.setTarget (targets.probability);

        for (std::size_t i = 0; i < modulationValues.size(); ++i)
            modulationValues[i]->setTarget (targets.modulation[i]);

        repaint();
    }

    void SequencerStepComponent::setStepEnabled (bool shouldBeEnabled)
    {
        // Asking for the state the step already has writes nothing and doesn't repaint.
        if (step->isEnabled.get() == shouldBeEnabled)
            return;

        step->isEnabled = shouldBeEnabled;
        repaint();
    }

    void SequencerStepComponent::mouseEnter (const juce::MouseEvent&)
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void SequencerStepComponent::mouseExit (const juce::MouseEvent&)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    void SequencerStepComponent::mouseDown (const juce::MouseEvent&)
    {
        // Each click is its own undo step: it toggles the step, then makes its track the selected
        // one.
        undoManager.beginNewTransaction();
        setStepEnabled (! step->isEnabled.get());
        guiState.selectTrack (track);
    }

    void SequencerStepComponent::mouseDrag (const juce::MouseEvent& event)
    {
        // Emits the state the mouse-down toggle left, together with the event.
        dragged.emit (step->isEnabled.get(), event);
    }

    void SequencerStepComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        // The wheel does nothing on a disabled step.
        if (! step->isEnabled.get())
            return;

        undoManager.beginNewTransaction();
        // deltaY is halved and the result clamped to 0..1. From 0.8 with deltaY 0.5: 0.8 + 0.25 =
        // 1.05, which becomes 1.0.
        const auto velocity = juce::jlimit (0.0f, 1.0f, shown::velocity (*step) + 0.5f * wheel.deltaY);
        step->velocity = velocity;
    }

    bool SequencerStepComponent::isInactive() const
    {
        // A step is inactive on a muted track or when its column lies past the effective last
        // step.
        return track->isMuted.get()
            || getDisplayColumn() > step_columns::effectiveLastStep (track->lastStep.get(), (std::int64_t) track->spec.numSteps);
    }

    void SequencerStepComponent::paint (juce::Graphics& g)
    {
        using ui::ColourKind;

        const auto inactive = isInactive();
        const auto dim = [inactive] (juce::Colour c)
        {
            // Inactive cells draw every colour in its disabled form.
            return ui::deriveColour (c, {}, inactive ? ui::WidgetState::Disabled : ui::WidgetState::Normal);
        };
        const auto colour = [this] (ColourKind kind) { return getSpec<ColourKind, juce::Colour> (kind); };

        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        const auto isSelectedTrack = guiState.getActivePatternTrack() == track;

        // Outline: the track colour on the selected track and under the pointer.
        auto outline = isSelectedTrack ? colour (ColourKind::Accent).withAlpha ((juce::uint8) 0xb2) : colour (ColourKind::SubtleFill);
        if (isMouseOverOrDragging())
            outline = colour (ColourKind::Accent);

        g.setColour (dim (outline));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);

        // The current-step mark, a translucent red fill and a red outline, is drawn before the
        // enabled check, so disabled steps show it too.
        if (step->isCurrentStep)
        {
            const auto red = dim (juce::Colour (0xffff0000));
            g.setColour (red.withAlpha ((juce::uint8) 0x33));
            g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));
            g.setColour (red);
            g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);
        }

        // A disabled step stops here, with only its outline and any current-step mark.
        if (! step->isEnabled.get())
            return;

        const auto main = dim (colour (step->isCurrentStep ? ColourKind::Red : ColourKind::Accent));

        // Modulation bars and the roll line are drawn only on active cells.
        if (! inactive)
        {
            g.setColour (main.withMultipliedAlpha (0.4f));
            const auto innerWidth = juce::jmax (w - 4.0f, 0.0f);
            const auto quarter = innerWidth / 4.0f;
            const auto innerHeight = juce::jmax (h - 6.0f, 0.0f);
            // Each bar takes a quarter of the inner width and grows from the midline: up for
            // positive values, down for negative. With h = 40, half is 17, so a value of 0.5 fills
            // 8.5 px above y = 20.
            const auto half = innerHeight / 2.0f;

            for (std::size_t i = 0; i < modulationValues.size(); ++i)
            {
                const auto value = modulationValues[i]->value;
                const auto x = 3.0f + (float) i * quarter;
                const auto barWidth = juce::jmax (quarter - 2.0f, 0.0f);
                const auto length = std::abs (value) * half;

                if (value >= 0.0f)
                    g.fillRect (juce::Rectangle<float> (x, 3.0f + half - length, barWidth, length));
                else
                    g.fillRect (juce::Rectangle<float> (x, 3.0f + half, barWidth, length));
            }

            const auto rollDuration = shown::rollDuration (*step);
            // The roll is measured against 16 steps of the track's step length.
            const auto trackLength = 16.0 * shown::stepLength (*track);

            if (! juce::approximatelyEqual (rollDuration, 0.0))
            {
                // The clamped share is raised to the power 0.6, which lengthens short rolls: a
                // roll of 1 against a length of 4 gives 0.25^0.6, about 0.44 of the width.
                const auto proportion = (float) std::pow (juce::jlimit (0.0, 1.0, rollDuration / trackLength), 0.6);
                const auto length = proportion * juce::jmax (w - 6.0f, 0.0f);

                // Lines shorter than 0.1 px are not drawn.
                if (length >= 0.1f)
                {
                    const float dashes[] = { 2.0f, 2.0f };
                    g.setColour (main);
                    g.drawDashedLine (juce::Line<float> (3.0f, h - 4.0f, 3.0f + length, h - 4.0f), dashes, 2, 2.0f);
                }
            }
        }

        const auto condition = step->condition.get();
        juce::String conditionText;

        // Only first-pass, not-first-pass and every-nth conditions get a name in the cell.
        // Probability shows through the dot instead.
        if (condition.kind == step_sequencer::Condition::firstPass || condition.kind == step_sequencer::Condition::notFirstPass
            || condition.kind == step_sequencer::Condition::everyNth)
            conditionText = condition.getName();

        if (conditionText.isNotEmpty())
        {
            const auto typeface = getSpec<ui::TypefaceKind, ui::Typeface> (ui::TypefaceKind::Detail);
            g.setColour (main);
            g.setFont (typeface.font);
            g.drawText (typeface.applyTextCase (conditionText), juce::Rectangle<float> (2.0f, 2.0f, w, h),
                        juce::Justification::topLeft, false);
        }

        // The velocity dot, covered from the right by the share that the probability leaves out.
        const auto velocity = juce::jlimit (0.15f, 1.0f, velocityValue.value);
        // The margin is 26% of the width on each side, and the dot scales inside the rest. With w
        // = h = 40 and velocity 0.5: margin 10.4, inner 19.2, and the dot is 9.6 across, starting
        // at 15.2. Velocity is clamped to at least 0.15, so even a zero-velocity dot stays
        // visible.
        const auto margin = 0.26f * w;
        const auto innerWidth = juce::jmax (w - 2.0f * margin, 0.0f);
        const auto innerHeight = juce::jmax (h - 2.0f * margin, 0.0f);
        const juce::Rectangle<float> dot (margin + (innerWidth - velocity * innerWidth) / 2.0f,
                                          margin + (innerHeight - velocity * innerHeight) / 2.0f,
                                          velocity * innerWidth, velocity * innerHeight);

        // Painting is clipped to the dot's box, so the shifted cover ellipse can't spill outside
        // it. The saved state restores the clip afterwards.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (dot.getSmallestIntegerContainer());
        g.setColour (main);
        g.fillEllipse (dot);

        const auto probability = probabilityValue.value;

        if (probability < 1.0f)
        {
            g.setColour (colour (ColourKind::ControlBackground));
            // The cover is a background-coloured ellipse shifted right by probability times the
            // dot's width. At probability 1 the dot shows in full; at 0 the cover lies exactly
            // over it and hides it.
            g.fillEllipse (dot.translated (probability * dot.getWidth(), 0.0f));
        }
    }
}
