/*
 * Builds the LCD theme over a freshly allocated hardware::Theme parent by adding colour and
 * typeface entries, then button, combo box and slider entries. The button, combo box and slider
 * colours are all derived from ColourKind::Accent, which this constructor never sets, so those
 * controls take their accent from whatever scheme defines Accent. Combo box and slider entries go
 * in through setScheme, the others through extendScheme.
 */
#include "ui/themes/vintor/lcd/Theme.h"

#include "ui/ColourKind.h"
#include "ui/TypefaceKind.h"
#include "ui/ComboBox.h"
#include "ui/Slider.h"
#include "ui/themes/vintor/ButtonPainter.h"
#include "ui/themes/vintor/ComboBoxPainter.h"
#include "ui/themes/vintor/MonospacedTypeface.h"
#include "ui/themes/vintor/SliderPainter.h"
#include "ui/themes/vintor/hardware/Theme.h"

namespace orbo::ui::themes::vintor::lcd
{
    using theme_system::StyleBase;

    Theme::Theme()
        : theme_system::Theme ("Vintor LCD theme", "UI theme for Vintor LCD panels", new hardware::Theme())
    {
        extendScheme<ColourKind, juce::Colour> ({
            { ColourKind::Foreground, juce::Colour (0xff9bb7a9) },
            { ColourKind::ControlBackground, juce::Colour (0xff003a3e) },
            { ColourKind::SubtleFill, juce::Colour (0xff4d5a54) },
            { ColourKind::ControlText, juce::Colour (0xff9bb7a9) },
            { ColourKind::AccentText, juce::Colour (0xff003a3e) },
        });

        // Every typeface here is upper case and 9 pt or smaller.
        extendScheme<TypefaceKind, Typeface> ({
            { TypefaceKind::Body, makeMonospacedTypeface (9.0f, TextCase::Upper) },
            { TypefaceKind::Button, makeMonospacedTypeface (9.0f, TextCase::Upper) },
            { TypefaceKind::Value, makeMonospacedTypeface (8.0f, TextCase::Upper) },
            { TypefaceKind::Detail, makeMonospacedTypeface (7.0f, TextCase::Upper) },
        });

        // A sage frame with a faint sage fill; selected, solid sage with dark text.
        const ThemedColour accent { ColourKind::Accent, 1.0f };
        const ThemedColour faintAccent { ColourKind::Accent, 0.25f };
        // Tab and Toggle share this one spec, so a change to it restyles both kinds; only the
        // eighth colour uses AccentText instead of an accent shade.
        const ButtonPainter::ColourSpec lcdButton { faintAccent, accent, faintAccent,
                                                    accent, accent, accent,
                                                    accent, { ColourKind::AccentText, 1.0f }, accent };
        extendScheme<ButtonKind, ButtonPainter::ColourSpec> ({
            { ButtonKind::Tab, lcdButton },
            { ButtonKind::Toggle, lcdButton },
        });

        // Read in the field order the overlay theme's comment gives, the Toggle has no minimum
        // size here while a Tab is at least 20 high; only the Tab sets non-zero values in the
        // fourth and last three fields.
        extendScheme<ButtonKind, ButtonPainter::LayoutSpec> ({
            { ButtonKind::Toggle, { 0.0f, 1.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, juce::Justification::centred } },
            { ButtonKind::Tab, { 20.0f, 1.0f, 0.0f, 8.0f, 10.0f, 5.0f, 6.0f, 5.0f, juce::Justification::centred } },
        });

        // Each painter is built with the same kind that keys its colour and layout entries, so
        // keep the three button schemes keyed alike when adding a kind.
        extendScheme<ButtonKind, std::shared_ptr<StyleBase<Button>>> ({
            { ButtonKind::Toggle, std::make_shared<ButtonPainter> (ButtonKind::Toggle) },
            { ButtonKind::Tab, std::make_shared<ButtonPainter> (ButtonKind::Tab) },
        });

        setScheme<ComboBoxKind, ComboBox::PopupColourSpec> ({
            { ComboBoxKind::Standard, { { ColourKind::ControlBackground, 1.0f }, accent, accent, { ColourKind::AccentText, 1.0f } } },
        });
        setScheme<ComboBoxKind, ComboBox::PopupLayoutSpec> ({
            { ComboBoxKind::Standard, { 0.0f, 6.0f, 8.0f, 0.0f, juce::Justification::centredLeft, juce::Justification::centredLeft } },
        });
        // All four text roles of the combo box use the 9 pt upper-case Body face set above.
        setScheme<ComboBoxKind, ComboBox::TypefaceSpec> ({
            { ComboBoxKind::Standard, { TypefaceKind::Body, TypefaceKind::Body, TypefaceKind::Body, TypefaceKind::Body } },
        });
        setScheme<ComboBoxKind, ComboBoxPainter::ColourSpec> ({
            { ComboBoxKind::Standard, { accent, { ColourKind::AccentText, 1.0f } } },
        });
        setScheme<ComboBoxKind, ComboBoxPainter::LayoutSpec> ({
            { ComboBoxKind::Standard, { 20.0f, 6.0f, 8.0f, 6.0f, 0.0f, 10.0f, juce::Justification::centredLeft } },
        });
        setScheme<ComboBoxKind, std::shared_ptr<StyleBase<ComboBox>>> ({
            { ComboBoxKind::Standard, std::make_shared<ComboBoxPainter> (ComboBoxKind::Standard) },
        });

        // The thumb radius 0 lets the value span the slider's whole width.
        setScheme<SliderKind, Slider::LookAndFeelSpec> ({ { SliderKind::Standard, { 0 } } });
        setScheme<SliderKind, SliderPainter::ColourSpec> ({
            { SliderKind::Standard, { accent, { ColourKind::Accent, 0.7f }, accent, { ColourKind::AccentText, 1.0f } } },
        });
        // LinearBar is the JUCE slider style that fills a bar up to the value, which matches the
        // zero thumb radius set above.
        setScheme<SliderKind, SliderPainter::LayoutSpec> ({ { SliderKind::Standard, { 0.0f, 1.0f, 20.0f, 100.0f } } });
        setScheme<SliderKind, juce::Slider::SliderStyle> ({ { SliderKind::Standard, juce::Slider::LinearBar } });
        setScheme<SliderKind, std::shared_ptr<StyleBase<Slider>>> ({
            { SliderKind::Standard, std::make_shared<SliderPainter> (SliderKind::Standard) },
        });
    }
}
