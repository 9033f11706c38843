/*
 * Builds gallery pages, one per family of widgets, and writes them with the default theme and with
 * the product's themes. Each row's make function builds a fresh widget, while its select and reset
 * functions stand for the selected state and undo what a state left behind; writePage does the
 * rendering. The first test only checks that each file exists and has some size. The second reads
 * cells back out of the written pictures and checks single pixels and nearest colours against each
 * theme's colours. cellOf relies on writePage's layout constants, and several pages are reused
 * across themes.
 */
#include "Gallery.h"

#include "ui/Background.h"
#include "ui/Button.h"
#include "ui/DeriveColour.h"
#include "ui/WidgetState.h"
#include "ui/ComboBox.h"
#include "ui/DialWithLabel.h"
#include "ui/Fader.h"
#include "ui/IconPainter.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/TextEditor.h"
#include "ui/TooltipWindow.h"
#include "ui/themes/legacy/DefaultTheme.h"
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"
#include "ui/themes/vintor/hardware/MenuBarTheme.h"
#include "ui/themes/vintor/hardware/Theme.h"
#include "ui/themes/vintor/hardware/TooltipTheme.h"
#include "ui/themes/vintor/lcd/GridSquareTheme.h"
#include "ui/themes/vintor/lcd/OverlayTheme.h"
#include "ui/themes/vintor/lcd/Theme.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <gtest/gtest.h>

// A namespace of this file's own, so that its using-directive reaches no other file of a batch.
namespace orbo::test::gallery::pages
{
    namespace
    {
        using namespace orbo::ui;
        using theme_system::Theme;

        // A reference dynamic_cast, so a component of another type throws std::bad_cast instead of
        // being used through a wrong pointer.
        template <typename Widget>
        Widget& as (juce::Component& c) { return dynamic_cast<Widget&> (c); }

        // The make lambda copies kind, caption and icon, so each call builds a new button; the
        // selected state maps to setSelected.
        Row buttonRow (ButtonKind kind, const juce::String& label, const juce::String& caption, std::optional<IconKind> icon)
        {
            return { label, [=] { return std::make_unique<Button> (kind, caption, icon); },
                     [] (juce::Component& c, bool selected) { as<Button> (c).setSelected (selected); } };
        }

        Page buttonPage()
        {
            // The names are indexed by ButtonKind's integer values 0 to 7, so their order must
            // follow that enum.
            Page page { "buttons", 170, 48, {} };
            const char* names[] = { "Filled", "Outlined", "Flat", "Stepper", "Toggle", "Icon", "Tab", "Link" };
            for (int k = 0; k < 8; ++k)
            {
                const auto kind = (ButtonKind) k;
                // The Icon kind gets the gear icon and no caption; every other kind gets the
                // caption "Play".
                if (kind == ButtonKind::Icon)
                    page.rows.push_back (buttonRow (kind, "Icon (gear)", {}, IconKind::Gear));
                else
                    page.rows.push_back (buttonRow (kind, names[k], "Play", std::nullopt));
            }
            page.rows.push_back (buttonRow (ButtonKind::Filled, "Filled, icon + text", "Play", IconKind::Play));
            page.rows.push_back (buttonRow (ButtonKind::Toggle, "Toggle, icon only", {}, IconKind::Record));
            page.rows.push_back (buttonRow (ButtonKind::Tab, "Tab, icon + text", "Tab", IconKind::Heart));
            page.rows.push_back (buttonRow (ButtonKind::Stepper, "Stepper, caret", {}, IconKind::CaretLeft));
            page.rows.push_back (buttonRow (ButtonKind::Outlined, "Outlined, too long", "A caption far too long", std::nullopt));
            // Fixed at 120 x 32 so the long caption cannot fit. 25, 8 centres it in the 170 x 48
            // cell: (170 − 120) / 2 and (48 − 32) / 2.
            page.rows.back().bounds = { 25, 8, 120, 32 };
            return page;
        }

        Row dialRow (const juce::String& label, DialKind kind, DialPolarity polarity, DialWithLabel::LabelMode mode)
        {
            Row row { label, [=]
                      {
                          auto d = std::make_unique<DialWithLabel> (kind, polarity, mode, "Decay", "tip");
                          // Bipolar dials run -1..1 and unipolar ones 0..1, in steps of 0.01, and
                          // both start at 0.4.
                          d->dial.setRange (polarity == DialPolarity::Bipolar ? -1.0 : 0.0, 1.0, 0.01);
                          d->dial.setValue (0.4);
                          return d;
                      },
                      [] (juce::Component& c, bool selected)
                      {
                          // Selection stands for a modulated dial: the offset shown at once.
                          auto& d = as<DialWithLabel> (c).dial;
                          // The offset is 0.35 only in the selected column and 0 in every other
                          // column.
                          d.modulation.value = selected ? 0.35 : 0.0;
                          d.repaint();
                      } };
            return row;
        }

        Page dialPage()
        {
            Page page { "dials", 130, 120, {} };
            page.rows.push_back (dialRow ("Medium unipolar", DialKind::Medium, DialPolarity::Unipolar, DialWithLabel::LabelMode::ShowNameValueOnHover));
            page.rows.push_back (dialRow ("Medium bipolar", DialKind::Medium, DialPolarity::Bipolar, DialWithLabel::LabelMode::ShowValue));
            page.rows.push_back (dialRow ("Small unipolar", DialKind::Small, DialPolarity::Unipolar, DialWithLabel::LabelMode::ShowName));
            page.rows.push_back (dialRow ("Small bipolar", DialKind::Small, DialPolarity::Bipolar, DialWithLabel::LabelMode::ShowNameValueOnHover));
            page.rows.push_back (dialRow ("Large (no legacy style)", DialKind::Large, DialPolarity::Unipolar, DialWithLabel::LabelMode::ShowValue));
            return page;
        }

        Row labelRow (const juce::String& label, TypefaceKind typeface, const juce::String& text, bool editable, Label::Layout layout = Label::Layout::SingleLine)
        {
            return { label, [=]
                     {
                         auto l = std::make_unique<Label> (typeface, text, juce::String(), juce::Justification::centred);
                         l->editable = editable;
                         l->updateMouseBehaviour();
                         l->setLayout (layout);
                         return l;
                     },
                     [] (juce::Component& c, bool selected) { as<Label> (c).setColourKind (selected ? ColourKind::Accent : ColourKind::ControlText); },
                     { 10, 8, 170, 44 },
                     [] (juce::Component& c)
                     {
                         // A press on the editable label can leave an editor open; escape closes
                         // it so the next column starts without one.
                         if (auto* editor = as<Label> (c).getEditor())
                             editor->editor.onEscapeKey();
                     } };
        }

        Page labelPage()
        {
            Page page { "labels", 190, 60, {} };
            page.rows.push_back (labelRow ("Body", TypefaceKind::Body, "Body text", false));
            page.rows.push_back (labelRow ("Heading 2", TypefaceKind::Heading2, "Heading", false));
            page.rows.push_back (labelRow ("Value", TypefaceKind::Value, "120.0", false));
            page.rows.push_back (labelRow ("Detail, wrapped", TypefaceKind::Detail, "A longer text that wraps onto a second line", false, Label::Layout::MultiLine));
            page.rows.push_back (labelRow ("Editable", TypefaceKind::Body, "120.0", true));

            // For the selected state this row highlights the first four characters ("Some") and
            // clears the highlight otherwise.
            Row editor { "Text editor", []
                         {
                             auto e = std::make_unique<ui::TextEditor> ("hint text");
                             e->editor.setText ("Some text");
                             return e;
                         },
                         [] (juce::Component& c, bool selected)
                         {
                             auto& e = as<ui::TextEditor> (c).editor;
                             e.setHighlightedRegion (selected ? juce::Range<int> (0, 4) : juce::Range<int>());
                         },
                         { 10, 15, 170, 30 } };
            page.rows.push_back (editor);
            // The same editor with no text and only its hint set, so the empty look is drawn;
            // selection does nothing.
            page.rows.push_back ({ "Text editor, empty", [] { return std::make_unique<ui::TextEditor> ("hint text"); }, [] (juce::Component&, bool) {}, { 10, 15, 170, 30 } });
            return page;
        }

        Page faderPage()
        {
            Page page { "faders", 170, 170, {} };
            // The names are indexed by FaderKind values 0 to 6.
            const char* names[] = { "Vertical", "Vertical centred", "Vertical range", "Horizontal", "Horizontal centred", "Horizontal range", "Vertical stepped" };
            for (int k = 0; k < 7; ++k)
            {
                const auto kind = (FaderKind) k;
                Row row { names[k], [kind]
                          {
                              auto f = std::make_unique<Fader> (kind);
                              // The range is 0..8, in whole steps only for the stepped kind. Value
                              // 5 with a range mark from 2 to 6 around origin 4 puts value, range
                              // and origin into one picture.
                              f->setRange (0.0, 8.0, kind == FaderKind::VerticalStepped ? 1.0 : 0.0);
                              f->setValue (5.0);
                              f->rangeLow = 2.0;
                              f->rangeHigh = 6.0;
                              f->origin = 4.0;
                              return f;
                          },
                          [] (juce::Component& c, bool selected) { as<Fader> (c).showValueBar = selected; c.repaint(); } };
                // Horizontal faders get a 150 x 18 strip centred in the 170 x 170 cell, since 76 =
                // (170 − 18) / 2. Vertical ones keep their desired size.
                if (! isVertical (kind))
                    row.bounds = { 10, 76, 150, 18 };
                page.rows.push_back (row);
            }
            return page;
        }

        Page otherPage()
        {
            Page page { "backgrounds-sliders-comboboxes", 170, 60, {} };
            const char* names[] = { "Background Control", "Background Panel", "Background RoundedPanel", "Background Image (none)" };
            for (int k = 0; k < 4; ++k)
            {
                // BackgroundKind values 0 to 3 follow the order of names.
                const auto kind = (BackgroundKind) k;
                page.rows.push_back ({ names[k], [kind]
                                       {
                                           // An owner that carries the background, framed so its extent shows.
                                           struct Owner : juce::Component
                                           {
                                               explicit Owner (BackgroundKind k) : background (k, this) {}
                                               Background background;
                                           };
                                           return std::make_unique<Owner> (kind);
                                       },
                                       [] (juce::Component&, bool) {}, { 20, 10, 130, 40 } });
                // The cell shows Panel behind the Control background and Control behind the
                // others, so each background differs from what lies behind it.
                page.rows.back().cellBackground = kind == BackgroundKind::Control ? BackgroundKind::Panel : BackgroundKind::Control;
            }

            page.rows.push_back ({ "Slider (no legacy face)", []
                                   {
                                       auto s = std::make_unique<ui::Slider> (SliderKind::Standard);
                                       s->setRange (0.0, 1.0);
                                       s->setValue (0.3);
                                       return s;
                                   },
                                   [] (juce::Component& c, bool selected) { as<ui::Slider> (c).setValue (selected ? 0.9 : 0.3); },
                                   { 10, 20, 150, 20 } });

            page.rows.push_back ({ "Combo box (no legacy face)", []
                                   {
                                       auto box = std::make_unique<ui::ComboBox> ("tip");
                                       box->addItem ("One", 1);
                                       box->setSelectedId (1);
                                       return box;
                                   },
                                   [] (juce::Component&, bool) {}, { 10, 15, 150, 30 } });
            return page;
        }

        Page tooltipPage()
        {
            Page page { "tooltips", 380, 110, {} };
            // tip returns a make function that captures its text, so each row builds its own Tip.
            const auto tip = [] (const juce::String& text)
            {
                return [text]
                {
                    // A tip drawn by the tooltip look-and-feel at the size it asks for.
                    struct Tip : theme_system::ThemeHoldingComponent
                    {
                        explicit Tip (juce::String t) : text (std::move (t)) {}

                        void paint (juce::Graphics& g) override
                        {
                            // The bounds are measured within a 10000-pixel square, so only the
                            // look-and-feel's layout limits them. Drawing then uses the smaller of
                            // those bounds and the widget's own size.
                            const auto bounds = lookAndFeel.getTooltipBounds (text, {}, { 0, 0, 10000, 10000 });
                            lookAndFeel.drawTooltip (g, text, std::min (bounds.getWidth(), getWidth()), std::min (bounds.getHeight(), getHeight()));
                        }

                        juce::String text;
                        TooltipWindowLookAndFeel lookAndFeel { TooltipKind::Standard, *this };
                    };
                    return std::make_unique<Tip> (text);
                };
            };

            page.rows.push_back ({ "One line", tip ("Decay of the kick"), [] (juce::Component&, bool) {}, { 10, 10, 360, 90 } });
            page.rows.push_back ({ "Wrapped", tip ("The time the sound takes to fade away after each hit, from a short click to a long boom"),
                                   [] (juce::Component&, bool) {}, { 10, 10, 360, 90 } });
            for (auto& row : page.rows)
                row.cellBackground = BackgroundKind::Control;
            return page;
        }

        Page iconPage()
        {
            Page page { "icons", 60, 40, {} };
            // IconKind values 1 to 35 are made by casting; 0 is not drawn.
            for (int k = 1; k <= 35; ++k)
            {
                const auto kind = (IconKind) k;
                page.rows.push_back ({ "Icon " + juce::String (k), [kind]
                                       {
                                           struct Icon : theme_system::ThemeHoldingComponent
                                           {
                                               explicit Icon (IconKind k) : kind (k) {}
                                               void paint (juce::Graphics& g) override
                                               {
                                                   // The foreground goes through deriveColour with the
                                                   // widget state, so the hovered, pressed and disabled
                                                   // columns can differ. A kind with no painter in the
                                                   // theme draws nothing.
                                                   const auto colour = getSpec<ColourKind, juce::Colour> (ColourKind::Foreground);
                                                   g.setColour (deriveColour (colour, colour, getWidgetState (*this)));
                                                   if (auto painter = getSpec<IconKind, std::shared_ptr<IconPainter>> (kind))
                                                       painter->paint (g, getLocalBounds().toFloat());
                                               }
                                               IconKind kind;
                                           };
                                           return std::make_unique<Icon> (kind);
                                       },
                                       [] (juce::Component&, bool) {}, { 14, 4, 32, 32 } });
            }
            return page;
        }
    }

    /** The default theme on every page; a theme helper adds its own themes the same way. */
    TEST (Gallery, WritesEveryWidgetKindInEveryStateUnderTheDefaultTheme)
    {
        // Hovering and pressing go through a real window, so this test needs a display.
        ORBO_REQUIRE_DISPLAY();

        const auto makeTheme = [] { return Theme::Ptr (new themes::legacy::DefaultTheme()); };

        // The default theme leaves the tooltip layout to the product's themes; the tips are shown
        // with the editor's layout over it.
        const auto makeTooltipTheme = []
        {
            // A theme named "tooltips" layered on the default theme, with only the Standard
            // tooltip layout set; every other spec comes from the default theme.
            Theme::Ptr theme = new Theme ("tooltips", {}, new themes::legacy::DefaultTheme());
            theme->setScheme<TooltipKind, TooltipWindowLookAndFeel::LayoutSpec> ({
                { TooltipKind::Standard, { 350, 6, 0.0f, juce::Justification (juce::Justification::centredLeft) } } });
            return theme;
        };

        std::vector<juce::File> files;
        // Each page is a temporary in the initializer list that is written and then dropped. All
        // pages share one file-name prefix, so the files differ only by page name.
        for (const auto& page : { buttonPage(), dialPage(), labelPage(), faderPage(), otherPage(), iconPage() })
            files.push_back (writePage ("solarized-light", makeTheme, page));
        files.push_back (writePage ("solarized-light", makeTooltipTheme, tooltipPage()));

        for (const auto& file : files)
        {
            EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
            // A file above 1000 bytes holds more than an empty or near-empty PNG.
            EXPECT_GT (file.getSize(), 1000) << file.getFullPathName();
        }
    }

    namespace
    {
        namespace vintor = orbo::ui::themes::vintor;

        /** Buttons as the product's screens use them: tabs and toggles of the LCD screen, the
            overlay's round toggle and filled bar, the top bar's icon toggles. */
        Page productButtonPage()
        {
            Page page { "product-buttons", 130, 40, {} };
            const auto add = [&page] (const juce::String& label, ButtonKind kind, const juce::String& caption,
                                      std::optional<IconKind> icon, juce::Rectangle<int> bounds)
            {
                page.rows.push_back (buttonRow (kind, label, caption, icon));
                // Each row gets fixed bounds. For example, the 28 x 28 icon toggles at 51, 6 sit
                // centred in the 130 x 40 cell: (130 − 28) / 2 and (40 − 28) / 2.
                page.rows.back().bounds = bounds;
            };

            add ("Tab, icon + text", ButtonKind::Tab, "Kick", IconKind::Note, { 15, 10, 100, 20 });
            add ("Tab, text", ButtonKind::Tab, "A", std::nullopt, { 40, 10, 50, 20 });
            add ("Toggle, icon", ButtonKind::Toggle, {}, IconKind::Gear, { 51, 6, 28, 28 });
            add ("Toggle, text", ButtonKind::Toggle, "Play", std::nullopt, { 25, 8, 80, 24 });
            add ("Toggle, mute icon", ButtonKind::Toggle, {}, IconKind::NoteCrossed, { 51, 6, 28, 28 });
            add ("Filled", ButtonKind::Filled, "Clear", std::nullopt, { 25, 9, 80, 22 });
            return page;
        }

        /** A popup menu as the product draws it: its background and five items (plain, ticked,
            separator, disabled, with a sub-menu); hovering or selecting highlights the first. */
        Page menuPage (vintor::PopupMenuKind kind)
        {
            struct Menu : theme_system::ThemeHoldingComponent
            {
                // Repainting on mouse activity lets the hovered column show the first item
                // highlighted.
                explicit Menu (vintor::PopupMenuKind k) : lookAndFeel (k, *this) { setRepaintsOnMouseActivity (true); }

                void paint (juce::Graphics& g) override
                {
                    lookAndFeel.drawPopupMenuBackground (g, getWidth(), getHeight());
                    // Items are stacked downward from the border size. Each is as tall as
                    // getIdealPopupMenuItemSize reports for a standard item height of 20, so the
                    // separator gets its own height.
                    auto y = lookAndFeel.getPopupMenuBorderSize();

                    for (int i = 0; i < (int) items.size(); ++i)
                    {
                        int width = 0, height = 0;
                        lookAndFeel.getIdealPopupMenuItemSize (items[(size_t) i].text, items[(size_t) i].isSeparator, 20, width, height);
                        // Only item 0 can be highlighted, either when the row selects it or when
                        // the mouse is over the menu.
                        lookAndFeel.drawPopupMenuItemWithOptions (g, { 0, y, getWidth(), height }, i == 0 && (highlighted || isMouseOver()),
                                                                  items[(size_t) i], juce::PopupMenu::Options());
                        y += height;
                    }
                }

                static std::vector<juce::PopupMenu::Item> makeItems()
                {
                    std::vector<juce::PopupMenu::Item> result (5);
                    result[0].text = "Load preset";
                    result[1].text = "Ticked";
                    result[1].isTicked = true;
                    result[2].isSeparator = true;
                    result[3].text = "Disabled";
                    result[3].isEnabled = false;
                    result[4].text = "More";
                    // An empty sub-menu is enough for the item to be drawn as one that has a
                    // sub-menu.
                    result[4].subMenu = std::make_unique<juce::PopupMenu>();
                    return result;
                }

                vintor::PopupMenuLookAndFeel lookAndFeel;
                std::vector<juce::PopupMenu::Item> items = makeItems();
                bool highlighted = false;
            };

            Page page { "menus", 200, 160, {} };
            page.rows.push_back ({ "Popup menu", [kind] { return std::make_unique<Menu> (kind); },
                                   [] (juce::Component& c, bool selected) { as<Menu> (c).highlighted = selected; c.repaint(); },
                                   { 10, 5, 180, 150 } });
            return page;
        }

        /** Combo boxes: the plain face, and the grid square that carries its own theme. */
        Page comboPage()
        {
            Page page { "combo-boxes", 130, 50, {} };
            // combo returns a make function. With gridSquare set, the box gets a grid-square theme
            // of its own, set on the box itself.
            const auto combo = [] (bool gridSquare)
            {
                return [gridSquare]
                {
                    auto box = std::make_unique<ui::ComboBox> ("tip");
                    box->addItem ("1/16", 1);
                    box->addItem ("1/32", 2);
                    box->setSelectedId (1);
                    if (gridSquare)
                        box->setTheme (new vintor::lcd::GridSquareTheme());
                    return box;
                };
            };
            page.rows.push_back ({ "Combo box", combo (false), [] (juce::Component&, bool) {}, { 15, 15, 100, 20 } });
            page.rows.push_back ({ "Grid square", combo (true), [] (juce::Component&, bool) {}, { 45, 6, 40, 38 } });
            return page;
        }

        /** One cell of a written page, as the file holds it. */
        juce::Image cellOf (const juce::File& file, const Page& page, int row, State state)
        {
            const auto picture = juce::ImageFileFormat::loadFrom (file);
            // This mirrors writePage's layout (label column 200, header 24, gap 4). For example,
            // the hovered column (1) of row 2 on a 130 x 40 page starts at 200 + 1 × 134 = 334 and
            // 24 + 2 × 44 = 112.
            const auto x = 200 + (int) state * (page.cellWidth + 4);
            const auto y = 24 + row * (page.cellHeight + 4);
            return picture.getClippedImage ({ x, y, page.cellWidth, page.cellHeight });
        }

        /** The smallest channel distance between `colour` and a pixel of `image` inside `area`. */
        int closestDistance (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
        {
            // Starts above the largest possible distance of 3 × 255 = 765, so an empty area
            // returns 10000 and fails every tolerance used here.
            auto closest = 10000;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto p = image.getPixelAt (x, y);
                    // The sum of absolute red, green and blue differences; alpha is ignored.
                    closest = std::min (closest, std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                                                     + std::abs (p.getBlue() - colour.getBlue()));
                }
            return closest;
        }
    }

    /** The product's themes on the pages that show them, checked against the product's look as
        the written pictures hold it. */
    TEST (Gallery, WritesTheProductThemesInEveryState)
    {
        ORBO_REQUIRE_DISPLAY();

        using ThemeMaker = std::function<Theme::Ptr()>;
        // Each maker builds a fresh theme for every cell that writePage creates.
        const ThemeMaker hardware = [] { return Theme::Ptr (new vintor::hardware::Theme()); };
        const ThemeMaker lcd = [] { return Theme::Ptr (new vintor::lcd::Theme()); };
        const ThemeMaker overlay = [] { return Theme::Ptr (new vintor::lcd::OverlayTheme()); };
        const ThemeMaker menuBar = [] { return Theme::Ptr (new vintor::hardware::MenuBarTheme()); };
        const ThemeMaker tooltip = [] { return Theme::Ptr (new vintor::hardware::TooltipTheme()); };

        // These pages are kept because cellOf needs each page's cell size to read back the files
        // written from them.
        const auto buttons = productButtonPage();
        const auto dials = dialPage();
        const auto tips = tooltipPage();

        // These pages are only written; the ones whose files are checked are written below.
        for (const auto& page : { buttonPage(), labelPage(), otherPage(), iconPage(), comboPage(), menuPage (vintor::PopupMenuKind::PresetMenu) })
            writePage ("vintor-hardware", hardware, page);
        for (const auto& page : { buttonPage(), labelPage(), otherPage(), comboPage() })
            writePage ("vintor-lcd", lcd, page);
        for (const auto& page : { labelPage(), otherPage() })
            writePage ("vintor-lcd-overlay", overlay, page);
        writePage ("vintor-menu-bar", menuBar, menuPage (vintor::PopupMenuKind::SettingsMenu));
        writePage ("vintor-menu-bar", menuBar, labelPage());

        const auto hardwareDials = writePage ("vintor-hardware", hardware, dials);
        const auto lcdButtons = writePage ("vintor-lcd", lcd, buttons);
        writePage ("vintor-lcd-overlay", overlay, buttons);
        const auto menuBarButtons = writePage ("vintor-menu-bar", menuBar, buttons);
        const auto tooltips = writePage ("vintor-tooltip", tooltip, tips);

        const juce::Colour darkTeal (0xff425e60), mint (0xffb3d0c1), sage (0xff9bb7a9), lcdText (0xff003a3e);

        // The top bar's icon toggle (row 2, at 51, 6, 28 x 28): dark teal with a mint icon, solid
        // mint with a dark-teal icon while hovered.
        const auto toggle = juce::Rectangle<int> (51, 6, 28, 28);
        const auto normalToggle = cellOf (menuBarButtons, buttons, 2, State::normal);
        // 52, 7 is one pixel inside the toggle's top-left corner at 51, 6.
        EXPECT_EQ (normalToggle.getPixelAt (52, 7), darkTeal);
        // A pixel within 40 of mint somewhere in the toggle shows that the icon is drawn in that
        // colour.
        EXPECT_LT (closestDistance (normalToggle, mint, toggle), 40);
        const auto hoveredToggle = cellOf (menuBarButtons, buttons, 2, State::hovered);
        EXPECT_EQ (hoveredToggle.getPixelAt (52, 7), mint);
        EXPECT_LT (closestDistance (hoveredToggle, darkTeal, toggle), 40);

        // The LCD tab (row 0, at 15, 10, 100 x 20): selected, solid sage with dark text; otherwise a
        // sage frame around a faint sage fill.
        const auto tab = juce::Rectangle<int> (15, 10, 100, 20);
        const auto selectedTab = cellOf (lcdButtons, buttons, 0, State::selected);
        EXPECT_EQ (selectedTab.getPixelAt (17, 12), sage);
        EXPECT_LT (closestDistance (selectedTab, lcdText, tab), 40);
        const auto plainTab = cellOf (lcdButtons, buttons, 0, State::normal);
        // 15, 20 lies on the tab's left edge at mid-height (10 + 20 / 2), where the frame is
        // drawn.
        EXPECT_EQ (plainTab.getPixelAt (15, 20), sage) << "frame";
        // The single pixel at 17, 12, just inside the frame, must be within 6 of sage at 25% alpha
        // over dark teal.
        EXPECT_LT (closestDistance (plainTab, darkTeal.overlaidWith (sage.withAlpha (0.25f)), { 17, 12, 1, 1 }), 6) << "faint fill";

        // A Medium dial (row 0): its pointer in off-white.
        const auto dial = cellOf (hardwareDials, dials, 0, State::normal);
        // The off-white may appear anywhere in the cell, within a distance of 12.
        EXPECT_LT (closestDistance (dial, juce::Colour (0xfffffdf2), dial.getBounds()), 12);

        // A tooltip (row 0, drawn from 10, 10): yellow.
        EXPECT_EQ (cellOf (tooltips, tips, 0, State::normal).getPixelAt (12, 12), juce::Colour (0xffffd541));
    }
}
