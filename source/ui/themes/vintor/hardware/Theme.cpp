/*
 * Builds the hardware base theme over a new legacy default theme. It maps the palette to colour
 * roles, sets square corners and upper-case monospaced body and detail faces, and wraps each
 * hardware outline in an icon painter marked as stroked or filled. It then fills per-kind records
 * for buttons, dials, combo boxes, popup menus and tooltips. For buttons and dials, forEachKind
 * makes one entry for each of the first N enum values, so every counted kind gets a record and a
 * painter built with its own kind.
 */
#include "ui/themes/vintor/hardware/Theme.h"

#include "ui/ButtonKind.h"
#include "ui/ColourKind.h"
#include "ui/ComboBox.h"
#include "ui/DialWithLabel.h"
#include "ui/IconPainter.h"
#include "ui/SizeKind.h"
#include "ui/TooltipKind.h"
#include "ui/TooltipWindowLookAndFeel.h"
#include "ui/TypefaceKind.h"
#include "ui/themes/legacy/DefaultTheme.h"
#include "ui/themes/vintor/ButtonPainter.h"
#include "ui/themes/vintor/ComboBoxPainter.h"
#include "ui/themes/vintor/DialPainter.h"
#include "ui/themes/vintor/MonospacedTypeface.h"
#include "ui/themes/vintor/Palette.h"
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"
#include "ui/themes/vintor/hardware/IconPaths.h"

#include <vector>

namespace orbo::ui::themes::vintor::hardware
{
    namespace
    {
        using theme_system::StyleBase;

        // Returns a fresh icon painter holding the outline and whether it is stroked or filled, so
        // each icon kind gets its own painter instance.
        std::shared_ptr<IconPainter> makeIcon (juce::Path path, bool stroked)
        {
            auto icon = std::make_shared<IconPainter>();
            icon->path = std::move (path);
            icon->stroked = stroked;
            return icon;
        }

        // Makes (kind, value) pairs for the enum values 0 to count - 1, casting each index to
        // Kind. For count 3 this gives kinds 0, 1 and 2, each paired with makeValue of that kind.
        // A count of 0 or less gives an empty vector. The callers pass data() and size() straight
        // to the scheme setters.
        template <typename Kind, typename Value, typename MakeValue>
        std::vector<std::pair<Kind, Value>> forEachKind (int count, MakeValue&& makeValue)
        {
            std::vector<std::pair<Kind, Value>> pairs;

            for (int k = 0; k < count; ++k)
                pairs.emplace_back ((Kind) k, makeValue ((Kind) k));

            return pairs;
        }

        // Named values for makeIcon's flag, so each icon entry reads as stroked or filled.
        constexpr auto stroked = true;
        constexpr auto filled = false;
    }

    Theme::Theme()
        : theme_system::Theme ("Vintor Hardware", "UI theme for Vintor hardware panels", new legacy::DefaultTheme())
    {
        extendScheme<ColourKind, juce::Colour> ({
            { ColourKind::ControlBackground, palette::cream },
            { ColourKind::Background, palette::darkTeal },
            { ColourKind::SubtleFill, palette::shadow },
            { ColourKind::Violet, palette::purple },
            { ColourKind::Magenta, palette::pink },
            { ColourKind::Orange, palette::orange },
            { ColourKind::Yellow, palette::yellow },
            { ColourKind::Cyan, palette::sage },
            { ColourKind::Blue, palette::blue },
            { ColourKind::Red, palette::red },
            { ColourKind::Foreground, palette::slate },
            { ColourKind::Accent, palette::accent },
            { ColourKind::AccentText, palette::offWhite },
            { ColourKind::Text, palette::mint },
            { ColourKind::ControlText, palette::darkText },
        });

        extendScheme<SizeKind, float> ({ { SizeKind::CornerRadius, 0.0f } });

        extendScheme<TypefaceKind, Typeface> ({
            { TypefaceKind::Body, makeMonospacedTypeface (9.0f, TextCase::Upper) },
            { TypefaceKind::Detail, makeMonospacedTypeface (8.0f, TextCase::Upper) },
        });

        // The flag must match the group the outline is in (the first group stroked one unit wide,
        // the second filled). Stroking a filled band would thicken it, and filling an open
        // polyline would close it.
        extendScheme<IconKind, std::shared_ptr<IconPainter>> ({
            { IconKind::CaretDown, makeIcon (icon_paths::caretDown(), stroked) },
            { IconKind::CaretLeft, makeIcon (icon_paths::caretLeft(), stroked) },
            { IconKind::CaretRight, makeIcon (icon_paths::caretRight(), stroked) },
            { IconKind::DiceFive, makeIcon (icon_paths::diceFive(), filled) },
            { IconKind::DiceSix, makeIcon (icon_paths::diceSix(), filled) },
            { IconKind::DotGrid, makeIcon (icon_paths::dotGrid(), filled) },
            { IconKind::Save, makeIcon (icon_paths::save(), stroked) },
            { IconKind::Gear, makeIcon (icon_paths::gear(), filled) },
            { IconKind::SquareGrid, makeIcon (icon_paths::squareGrid(), stroked) },
            { IconKind::Play, makeIcon (icon_paths::play(), stroked) },
            { IconKind::Stop, makeIcon (icon_paths::stop(), stroked) },
            { IconKind::Undo, makeIcon (icon_paths::undo(), filled) },
            { IconKind::Redo, makeIcon (icon_paths::redo(), stroked) },
            { IconKind::Trash, makeIcon (icon_paths::trash(), stroked) },
            { IconKind::ArrowLeft, makeIcon (icon_paths::arrowLeft(), stroked) },
            { IconKind::ArrowRight, makeIcon (icon_paths::arrowRight(), stroked) },
            { IconKind::Swap, makeIcon (icon_paths::swap(), stroked) },
            { IconKind::Note, makeIcon (icon_paths::note(), filled) },
            { IconKind::NoteCrossed, makeIcon (icon_paths::noteCrossed(), filled) },
        });

        // Buttons: neutral records for every kind, drawn by the product painter.
        constexpr int buttonKinds = 8;
        // The count of 8 covers ButtonKind values 0 to 7. A kind beyond these would get no neutral
        // record or painter here. Every record is default-constructed.
        const auto buttonColours = forEachKind<ButtonKind, ButtonPainter::ColourSpec> (buttonKinds, [] (auto) { return ButtonPainter::ColourSpec {}; });
        setScheme<ButtonKind, ButtonPainter::ColourSpec> (buttonColours.data(), buttonColours.size());
        const auto buttonLayouts = forEachKind<ButtonKind, ButtonPainter::LayoutSpec> (buttonKinds, [] (auto) { return ButtonPainter::LayoutSpec {}; });
        setScheme<ButtonKind, ButtonPainter::LayoutSpec> (buttonLayouts.data(), buttonLayouts.size());
        // Each button kind gets its own painter, constructed with that kind.
        const auto buttonPainters = forEachKind<ButtonKind, std::shared_ptr<StyleBase<Button>>> (
            buttonKinds, [] (ButtonKind k) { return std::make_shared<ButtonPainter> (k); });
        extendScheme<ButtonKind, std::shared_ptr<StyleBase<Button>>> (buttonPainters.data(), buttonPainters.size());

        // Dials.
        setScheme<DialKind, DialPainter::SizeSpec> ({
            { DialKind::Medium, { 3.0f, 1.0f, 0.0f, 2.0f, 6.0f, { 0.0f, 0.0f, 42.0f, 42.0f } } },
            { DialKind::Small, { 2.0f, 1.0f, 0.0f, 2.0f, 5.0f, { 0.0f, 0.0f, 30.0f, 30.0f } } },
            { DialKind::Large, { 3.0f, 1.0f, 0.0f, 2.0f, 10.0f, { 0.0f, 0.0f, 76.0f, 76.0f } } },
        });

        // Three dial kinds, matching the three sizes listed above. forEachKind assumes they are
        // enum values 0 to 2.
        constexpr int dialKinds = 3;
        // The value arc uses Accent and the pointer AccentText. Every other colour field keeps its
        // default.
        const auto dialColours = forEachKind<DialKind, DialPainter::ColourSpec> (dialKinds, [] (auto) {
            DialPainter::ColourSpec spec;
            spec.valueArcColour = ColourKind::Accent;
            spec.pointerColour = ColourKind::AccentText;
            return spec;
        });
        setScheme<DialKind, DialPainter::ColourSpec> (dialColours.data(), dialColours.size());

        // 270 degrees clockwise from half past seven to half past four, stopping at the ends.
        const auto rotary = forEachKind<DialKind, juce::Slider::RotaryParameters> (dialKinds, [] (auto) {
            // The sweep runs from 1.25π (225° clockwise from twelve o'clock) to 2.75π (495°, which
            // is 135°). That gives 2.75π − 1.25π = 1.5π = 270°. The end sits above the start so
            // that the angle increases through twelve o'clock. Using 0.75π would sweep the other
            // way, through six.
            return juce::Slider::RotaryParameters { juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true };
        });
        setScheme<DialKind, juce::Slider::RotaryParameters> (rotary.data(), rotary.size());

        // As for buttons, each dial kind gets a painter built with its own kind.
        const auto dialPainters = forEachKind<DialKind, std::shared_ptr<StyleBase<Dial>>> (
            dialKinds, [] (DialKind k) { return std::make_shared<DialPainter> (k); });
        setScheme<DialKind, std::shared_ptr<StyleBase<Dial>>> (dialPainters.data(), dialPainters.size());

        // Large differs from the others: its first, fourth and fifth values are 0.
        setScheme<DialKind, DialWithLabel::SizeSpec> ({
            { DialKind::Medium, { 12.0f, 6.0f, 4.0f, 4.0f, 3.0f } },
            { DialKind::Small, { 24.0f, 6.0f, 4.0f, 4.0f, 3.0f } },
            { DialKind::Large, { 0.0f, 6.0f, 4.0f, 0.0f, 0.0f } },
        });

        // Combo boxes.
        setScheme<ComboBoxKind, ComboBox::PopupColourSpec> ({
            { ComboBoxKind::Standard, { { ColourKind::ControlBackground, 1.0f }, { ColourKind::Accent, 1.0f },
                                        { ColourKind::Foreground, 1.0f }, { ColourKind::White, 1.0f } } },
        });
        // The two justifications are both centred-left.
        setScheme<ComboBoxKind, ComboBox::PopupLayoutSpec> ({
            { ComboBoxKind::Standard, { 0.0f, 6.0f, 8.0f, 0.0f, juce::Justification::centredLeft, juce::Justification::centredLeft } },
        });
        // The first typeface is Button and the other three are Body. The LCD grid-square theme
        // swaps only that first one, for Value.
        setScheme<ComboBoxKind, ComboBox::TypefaceSpec> ({
            { ComboBoxKind::Standard, { TypefaceKind::Button, TypefaceKind::Body, TypefaceKind::Body, TypefaceKind::Body } },
        });
        setScheme<ComboBoxKind, ComboBoxPainter::ColourSpec> ({
            { ComboBoxKind::Standard, { { ColourKind::Background, 1.0f }, { ColourKind::Foreground, 1.0f } } },
        });
        setScheme<ComboBoxKind, ComboBoxPainter::LayoutSpec> ({
            { ComboBoxKind::Standard, { 24.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, juce::Justification::centredLeft } },
        });
        setScheme<ComboBoxKind, std::shared_ptr<StyleBase<ComboBox>>> ({
            { ComboBoxKind::Standard, std::make_shared<ComboBoxPainter> (ComboBoxKind::Standard) },
        });

        // Popup menus: context menus have neither tick nor arrow column; the others reserve an
        // arrow column, the tick and settings menus a tick column too. The preset menu lists
        // names from files, which end in "..." beyond its maximum width.
        setScheme<PopupMenuKind, PopupMenuLookAndFeel::SizeSpec> ({
            { PopupMenuKind::ContextMenu, { 2, 5, 60, 7, 12, 0, 0, 0, 2.0f, 2.0f } },
            { PopupMenuKind::PresetMenu, { 2, 5, 140, 7, 6, 6, 0, 8, 2.0f, 2.0f, 320 } },
            { PopupMenuKind::TickMenu, { 2, 5, 140, 7, 6, 6, 8, 8, 2.0f, 2.0f } },
            { PopupMenuKind::SettingsMenu, { 2, 5, 140, 7, 6, 6, 8, 8, 2.0f, 2.0f } },
        });

        // The tooltip theme replaces this record, raising the second value from 4 to 6 and
        // aligning text centred-left.
        setScheme<TooltipKind, TooltipWindowLookAndFeel::LayoutSpec> ({
            { TooltipKind::Standard, { 350, 4, 0.0f, juce::Justification::centred } },
        });
    }
}
