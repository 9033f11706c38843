/*
 * Renders a gallery page into one PNG. Each row builds its widget in a themed cell inside a real
 * test window, and each state column is a snapshot taken after driving the widget into that state.
 * capture moves the pointer away, applies the state, snapshots, undoes the state, lets the row
 * reset the widget and moves away again, so nothing from one column carries into the next.
 * writePage draws a header of state names and a label column, then places the snapshots at fixed
 * offsets.
 */
#include "Gallery.h"

#include "ui/Background.h"
#include "ui/DesiredSize.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

namespace orbo::test::gallery
{
    namespace
    {
        // This order must match the State enum, because the gallery test's cellOf finds a column
        // by casting a State to int.
        constexpr State states[] = { State::normal, State::hovered, State::pressed, State::selected, State::disabled };
        const char* const stateNames[] = { "normal", "hovered", "pressed", "selected", "disabled" };

        // The gallery test's cellOf repeats these three values as 200, 24 and 4 to read cells back
        // out of written files, so they must change together.
        constexpr int labelWidth = 200;
        constexpr int headerHeight = 24;
        constexpr int gap = 4;

        /** One cell: the theme, a panel background and the widget. */
        struct Cell : ui::theme_system::ThemeHoldingComponent
        {
            Cell (ui::theme_system::Theme::Ptr theme, const Row& row, int width, int height)
                : background (row.cellBackground, this), widget (row.make())
            {
                setTheme (theme);
                setSize (width, height);
                addAndMakeVisible (*widget);

                auto bounds = row.bounds;
                // Empty bounds mean the widget's desired size if it has one, otherwise 40 x 24,
                // centred. For example, 40 x 24 in a 160 x 60 cell lands at 60, 18.
                if (bounds.isEmpty())
                {
                    auto size = juce::Rectangle<float> (40.0f, 24.0f);
                    if (auto* sized = dynamic_cast<ui::DesiredSize*> (widget.get()))
                        size = sized->getDesiredSize();
                    bounds = juce::Rectangle<int> (juce::roundToInt (size.getWidth()), juce::roundToInt (size.getHeight()))
                                 .withCentre (getLocalBounds().getCentre());
                }
                widget->setBounds (bounds);
            }

            ui::Background background;
            std::unique_ptr<juce::Component> widget;
        };

        void moveAway (TestWindow& window, Cell& cell)
        {
            // Parks the pointer near the cell's corner, away from a centred widget, so a hover
            // from the previous column ends.
            window.moveTo (cell, { 2.0f, 2.0f });
        }

        juce::Image capture (Cell& cell, const Row& row, TestWindow& window, State state)
        {
            auto& widget = *cell.widget;
            const auto centre = widget.getLocalBounds().getCentre().toFloat();
            moveAway (window, cell);
            // Lets queued messages, such as the mouse exit and repaints, run before the state is
            // applied.
            runPendingMessages();

            switch (state)
            {
                case State::normal:
                    break;
                case State::hovered:
                    window.moveTo (widget, centre);
                    break;
                case State::pressed:
                    window.press (widget, centre);
                    break;
                case State::selected:
                    row.select (widget, true);
                    break;
                case State::disabled:
                    cell.setEnabled (false);
                    break;
            }

            auto image = snapshot (cell);

            // Each state is undone so the next column starts from normal: a press gets its
            // release, selection is cleared, and the cell is enabled again.
            switch (state)
            {
                case State::pressed:
                    window.release (widget, centre);
                    break;
                case State::selected:
                    row.select (widget, false);
                    break;
                case State::disabled:
                    cell.setEnabled (true);
                    break;
                case State::normal:
                case State::hovered:
                    break;
            }

            // The row's own reset clears what the state left behind, such as an editor that a
            // press opened.
            row.reset (widget);
            moveAway (window, cell);
            runPendingMessages();
            return image;
        }
    }

    juce::File getGalleryFolder()
    {
        const juce::File folder (VINTOR_GALLERY_DIR);
        folder.createDirectory();
        return folder;
    }

    juce::File writePage (const juce::String& themeName, const std::function<ui::theme_system::Theme::Ptr()>& makeTheme, const Page& page)
    {
        // With 5 states and 160-wide cells the picture is 200 + 5 × 164 = 1020 pixels wide. The
        // height adds cellHeight + 4 per row to the 24-pixel header.
        const auto columns = (int) std::size (states);
        const auto width = labelWidth + columns * (page.cellWidth + gap);
        const auto height = headerHeight + (int) page.rows.size() * (page.cellHeight + gap);

        juce::Image picture (juce::Image::ARGB, width, height, true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.setFont (13.0f);

        for (int c = 0; c < columns; ++c)
            g.drawText (stateNames[c], labelWidth + c * (page.cellWidth + gap), 0, page.cellWidth, headerHeight, juce::Justification::centred);

        for (size_t r = 0; r < page.rows.size(); ++r)
        {
            const auto& row = page.rows[r];
            const auto y = headerHeight + (int) r * (page.cellHeight + gap);
            g.setColour (juce::Colours::black);
            g.drawText (row.label, 4, y, labelWidth - 8, page.cellHeight, juce::Justification::centredLeft);

            // Each row gets one cell and one window, and all five states of that row are shot from
            // the same widget.
            Cell cell (makeTheme(), row, page.cellWidth, page.cellHeight);
            TestWindow window (cell);

            for (int c = 0; c < columns; ++c)
                g.drawImageAt (capture (cell, row, window, states[c]), labelWidth + c * (page.cellWidth + gap), y);
        }

        const auto file = getGalleryFolder().getChildFile (themeName + "-" + page.name + ".png");
        // JUCE's FileOutputStream appends to an existing file, so the old picture is deleted
        // first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (picture, stream);
        return file;
    }
}
