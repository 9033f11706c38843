#include "core/ValueTexts.h"
#include "ui/CoordinateCheckingContext.h"
#include "ui/Dial.h"
#include "ui/DialParameterAttachment.h"
#include "ui/Fader.h"
#include "ui/FiniteInRange.h"
#include "ui/GuiTest.h"
#include "ui/Slider.h"
#include "ui/ValueSpinner.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/themes/legacy/DefaultTheme.h"
#include "ui/themes/vintor/hardware/Theme.h"
#include "ui/themes/vintor/lcd/Theme.h"

#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace finite_in_range_test
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    TEST (FiniteInRange, NaNGivesItsStandInAndEveryOtherNumberTheNearestValueOfTheRange)
    {
        using orbo::ui::finiteInRange;

        const std::pair<double, double> cases[] = {
            { notANumber, 0.25 }, { infinity, 1.0 }, { -infinity, -1.0 }, { 1.0e300, 1.0 }, { -1.0e300, -1.0 }, { 1.0000001, 1.0 },
            { -1.0, -1.0 }, { 1.0, 1.0 }, { 0.3, 0.3 }, { std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::denorm_min() },
        };

        for (const auto& [value, expected] : cases)
            EXPECT_EQ (finiteInRange (value, -1.0, 1.0, 0.25), expected) << value;

        // EXPECT_EQ cannot tell -0.0 from +0.0 because they compare equal, so signbit checks that
        // the sign survives.
        EXPECT_TRUE (std::signbit (finiteInRange (-0.0, -1.0, 1.0, 0.25))) << "a value within the range comes back as it is";
        EXPECT_EQ (finiteInRange (notANumber, -1.0, 1.0, 7.0), 1.0) << "a stand-in beyond the range is brought into it";
        EXPECT_EQ (finiteInRange (notANumber, -1.0, 1.0, notANumber), -1.0) << "a NaN stand-in gives the lowest value";
        EXPECT_EQ (finiteInRange ((float) notANumber, 0.0f, 1.0f, 0.5f), 0.5f);
        EXPECT_EQ (finiteInRange ((float) -infinity, 0.0f, 1.0f, 0.5f), 0.0f);
    }

    namespace
    {
        /** One widget of each kind on a themed panel, over the range -1..1 with 0.25 as the
            double-click value, each printing its value the way the parameters' percentages do (a
            truncation to int, undefined for NaN). */
        struct Widgets
        {
            explicit Widgets (orbo::ui::theme_system::Theme* theme)
            {
                panel.setTheme (theme);
                panel.setSize (400, 240);

                // For example, 0.25 prints "25" and -1.0 prints "-100"; both dials and the spinner
                // print with this.
                const auto percent = [] (double value) { return juce::String ((int) (value * 100.0)); };
                int x = 0;

                for (auto* dial : { &unipolarDial, &bipolarDial })
                {
                    dial->textFromValueFunction = percent;
                    setUp (*dial, { x, 0, 42, 42 });
                    x += 50;
                }

                spinner.textFromValueFunction = percent;
                setUp (spinner, { 0, 50, 80, 20 });
                setUp (slider, { 100, 50, 100, 20 });
                slider.textFromValueFunction = percent;

                x = 0;
                // The seven faders step 50 pixels across, from x 0 to 300. Vertical kinds get 20 x
                // 150 and horizontal ones 40 x 20, so all of them stay inside the 400 x 240 panel
                // (80 + 150 = 230).
                for (auto& fader : faders)
                {
                    fader->showValueBar = true;
                    setUp (*fader, orbo::ui::isVertical (fader->getKind()) ? juce::Rectangle<int> (x, 80, 20, 150) : juce::Rectangle<int> (x, 80, 40, 20));
                    x += 50;
                }
            }

            void setUp (juce::Slider& widget, juce::Rectangle<int> bounds)
            {
                panel.addAndMakeVisible (widget);
                widget.setBounds (bounds);
                // An interval of 0 keeps the range continuous, so a finite value inside it is
                // stored as given (-0.5 stays -0.5) instead of being snapped to a step.
                widget.setRange (-1.0, 1.0, 0.0);
                widget.setDoubleClickReturnValue (true, 0.25);
                // Every widget passes through here, so sliders ends up holding both dials, the
                // spinner, the slider and the seven faders.
                sliders.push_back (&widget);
            }

            // A synchronous notification runs the widgets' listeners before setValue returns, so
            // the checks that follow see the result at once.
            void setEveryValue (double value)
            {
                for (auto* widget : sliders)
                    widget->setValue (value, juce::sendNotificationSync);
            }

            orbo::ui::theme_system::ThemeHoldingComponent panel;
            orbo::ui::Dial unipolarDial { orbo::ui::DialKind::Medium, orbo::ui::DialPolarity::Unipolar, {} };
            orbo::ui::Dial bipolarDial { orbo::ui::DialKind::Medium, orbo::ui::DialPolarity::Bipolar, {} };
            orbo::ui::ValueSpinner spinner { {} };
            orbo::ui::Slider slider { orbo::ui::SliderKind::Standard };
            // FaderKind values 0 to 6 come from casting the loop index. The lambda fills the list
            // during member initialisation, before the constructor body loops over faders.
            std::vector<std::unique_ptr<orbo::ui::Fader>> faders = []
            {
                std::vector<std::unique_ptr<orbo::ui::Fader>> list;
                for (int kind = 0; kind < 7; ++kind)
                    list.push_back (std::make_unique<orbo::ui::Fader> ((orbo::ui::FaderKind) kind));
                return list;
            }();
            std::vector<juce::Slider*> sliders;
        };
    }

    // JUCE's range clamps a value beyond it but keeps NaN, which a host can hand a parameter and the
    // parameter's attachment passes on to its widget (with a notification, as here).
    TEST (FiniteInRange, WidgetsDrawAndPrintNaNAsTheirDoubleClickValueAndTheRestWithinTheirRange)
    {
        using orbo::ui::theme_system::Theme;
        const std::pair<const char*, std::function<Theme*()>> themes[] = {
            { "legacy", [] { return new orbo::ui::themes::legacy::DefaultTheme(); } },
            { "hardware", [] { return new orbo::ui::themes::vintor::hardware::Theme(); } },
            { "lcd", [] { return new orbo::ui::themes::vintor::lcd::Theme(); } },
        };
        // Each row holds a value set on every widget, the value every widget must then hold, and
        // the text the dials and spinner must print. NaN gives the double-click 0.25 and "25", the
        // infinities and 5.0 give the nearer bound, and -0.5 is kept.
        const std::tuple<double, double, const char*> valuesShownAndTexts[] = {
            { notANumber, 0.25, "25" }, { infinity, 1.0, "100" }, { -infinity, -1.0, "-100" }, { 5.0, 1.0, "100" }, { -0.5, -0.5, "-50" }
        };

        for (const auto& [themeName, makeTheme] : themes)
        {
            Widgets widgets (makeTheme());

            for (const auto& [value, shown, text] : valuesShownAndTexts)
            {
                widgets.setEveryValue (value);

                // A NaN kept would come back on every turn of the message loop.
                for (auto* widget : widgets.sliders)
                    EXPECT_EQ (widget->getValue(), shown) << themeName << " " << value;

                for (auto* dial : { &widgets.unipolarDial, &widgets.bipolarDial })
                {
                    // Even with this modulation set, the dial's printed text must still be the
                    // text of its own value.
                    dial->modulation.value = 1.0e300; // finite, far beyond the range
                    EXPECT_EQ (dial->valueText.toString(), text) << themeName << " " << value;
                }

                for (auto& fader : widgets.faders)
                {
                    // The bounds are set reversed (low = value, high = -value). For infinity that
                    // gives inf above -inf, and for NaN both are NaN; getRangeBounds must still
                    // return a finite rectangle.
                    fader->rangeLow = value;
                    fader->rangeHigh = -value;
                    fader->origin = value;
                    EXPECT_TRUE (fader->getRangeBounds (value, -value).isFinite()) << themeName << " " << value;
                }

                EXPECT_EQ (widgets.spinner.getValueText(), text) << themeName << " " << value;
                // An empty list means painting the whole panel with these values met no coordinate
                // problem.
                EXPECT_EQ (orbo::test::coordinateProblemsPainting (widgets.panel), juce::StringArray()) << themeName << " " << value;
            }
        }
    }

    // What a host's NaN does: the parameter keeps its value, and its attachments, which JUCE hands
    // the host's NaN as it came, show that value on their widgets.
    TEST (FiniteInRange, AParameterSetToNaNKeepsItsValueOnItsDialAndItsSlider)
    {
        orbo::parameters::AudioParameterFloat parameter (juce::ParameterID ("amount", 1), "Amount", { -1.0f, 1.0f }, 0.25f,
                                                         juce::AudioParameterFloatAttributes()
                                                             .withStringFromValueFunction (orbo::stringFromValue::percentage<float, true>),
                                                         orbo::parameters::linearModulation);
        Widgets widgets (new orbo::ui::themes::vintor::hardware::Theme());
        orbo::ui::DialParameterAttachment dialAttachment (parameter, widgets.unipolarDial, std::nullopt, nullptr);
        juce::SliderParameterAttachment sliderAttachment (parameter, widgets.slider, nullptr);

        // The value is normalised: 0.25 across -1..1 is -1 + 0.25 × 2 = -0.5, the value the checks
        // below expect.
        parameter.setValueNotifyingHost (0.25f);
        // The NaN arrives as a normalised value through the same call a host uses.
        parameter.setValueNotifyingHost ((float) notANumber);

        // The parameter keeps -0.5. Both attachments leave their widgets at it, and the dial
        // prints "-50%" through the parameter's string function.
        ASSERT_EQ (parameter.get(), -0.5f);
        EXPECT_EQ (widgets.unipolarDial.getValue(), -0.5);
        EXPECT_EQ (widgets.unipolarDial.valueText.toString(), "-50%");
        EXPECT_EQ (widgets.slider.getValue(), -0.5);
        EXPECT_EQ (orbo::test::coordinateProblemsPainting (widgets.panel), juce::StringArray());
    }
}
