/*
 * Gives the standard combo box kind a grid-square look. It sets a Value typeface first (Body for
 * the rest), a ControlBackground and Accent colour pair, a layout with 38 as its first value and
 * centred text, and its own combo box painter.
 */
#include "ui/themes/vintor/lcd/GridSquareTheme.h"

#include "ui/ColourKind.h"
#include "ui/TypefaceKind.h"
#include "ui/ComboBox.h"
#include "ui/themes/vintor/ComboBoxPainter.h"

namespace orbo::ui::themes::vintor::lcd
{
    GridSquareTheme::GridSquareTheme()
    {
        setScheme<ComboBoxKind, ComboBox::TypefaceSpec> ({
            { ComboBoxKind::Standard, { TypefaceKind::Value, TypefaceKind::Body, TypefaceKind::Body, TypefaceKind::Body } },
        });
        setScheme<ComboBoxKind, ComboBoxPainter::ColourSpec> ({
            { ComboBoxKind::Standard, { { ColourKind::ControlBackground, 1.0f }, { ColourKind::Accent, 1.0f } } },
        });
        setScheme<ComboBoxKind, ComboBoxPainter::LayoutSpec> ({
            { ComboBoxKind::Standard, { 38.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, juce::Justification::centred } },
        });
        // The painter is built for the same Standard kind whose records are set above.
        setScheme<ComboBoxKind, std::shared_ptr<theme_system::StyleBase<ComboBox>>> ({
            { ComboBoxKind::Standard, std::make_shared<ComboBoxPainter> (ComboBoxKind::Standard) },
        });
    }
}
