#pragma once

#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

/** Skips the calling test when there is no X display to open a window on (scripts/test runs the
    tests under xvfb-run). Tests that only paint into images need no display. */
#define ORBO_REQUIRE_DISPLAY()                                          \
    if (! orbo::test::hasDisplay())                                     \
        GTEST_SKIP() << "needs an X display (run under xvfb-run -a)"

namespace orbo::test
{
    inline bool hasDisplay()
    {
        const auto* display = std::getenv ("DISPLAY");
        return display != nullptr && *display != 0;
    }

    /** Makes X errors non-fatal, as JUCE does for its own applications: without a window manager
        the display lacks the atoms that JUCE names when it sets window properties, and Xlib's
        default handler would end the process. */
    inline void ignoreXErrors()
    {
        static const bool installed = []
        {
            using Handler = int (*) (void*, void*);
            using SetHandler = Handler (*) (Handler);
            if (auto* library = dlopen ("libX11.so.6", RTLD_LAZY))
                if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (library, "XSetErrorHandler")))
                    setHandler ([] (void*, void*) { return 0; });
            return true;
        }();
        juce::ignoreUnused (installed);
    }

    /** Holds the display for one test at a time. The test processes that ctest runs in parallel
        share one X display and so one pointer, which JUCE reads for hover states: a window test
        in one process would move the pointer under another's feet. */
    class DisplayLock
    {
    public:
        DisplayLock()
        {
            if (holders()++ > 0)
                return; // this process holds it already (several windows in one test)

            auto name = juce::String ("/tmp/vintor-gui-tests-display-")
                      + juce::String (std::getenv ("DISPLAY")).retainCharacters ("0123456789") + ".lock";
            descriptor() = open (name.toRawUTF8(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
            if (descriptor() >= 0)
                while (flock (descriptor(), LOCK_EX) != 0 && errno == EINTR) {}
        }

        ~DisplayLock()
        {
            if (--holders() == 0 && descriptor() >= 0)
            {
                close (descriptor()); // releases the lock
                descriptor() = -1;
            }
        }

    private:
        static int& holders() { static int count = 0; return count; }
        static int& descriptor() { static int fd = -1; return fd; }

        JUCE_DECLARE_NON_COPYABLE (DisplayLock)
    };

    /** The component painted into an ARGB image of its own size (scale 1), children included. */
    inline juce::Image snapshot (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f)
            .convertedToFormat (juce::Image::ARGB);
    }

    /** The colour of one pixel of a snapshot of the component. */
    inline juce::Colour pixelAt (juce::Component& component, int x, int y)
    {
        return snapshot (component).getPixelAt (x, y);
    }

    /** True when two colours agree within `tolerance` per channel: translucent pixels are stored
        premultiplied, so reading them back loses a little of each channel. */
    inline bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        return a.getAlpha() == b.getAlpha()
            && std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
            && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
            && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
    }

    /** The bounds of the pixels of `image` whose alpha is above `minimumAlpha`. */
    inline juce::Rectangle<int> paintedBounds (const juce::Image& image, int minimumAlpha = 0)
    {
        juce::Rectangle<int> bounds;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > minimumAlpha)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
        return bounds;
    }

    /** A desktop window showing a component, with mouse and keyboard input fed through JUCE's own
        dispatch (ComponentPeer), as a real window system would. Positions are given in the local
        coordinates of any component inside the window. The X pointer is moved along, because
        JUCE reads it for hover states. Needs a display (ORBO_REQUIRE_DISPLAY). */
    class TestWindow
    {
    public:
        explicit TestWindow (juce::Component& contentComponent, juce::Point<int> topLeft = { 40, 40 })
            : content (contentComponent)
        {
            content.setTopLeftPosition (topLeft);
            ignoreXErrors();
            content.addToDesktop (0);
            content.setVisible (true);
            runPendingMessages();
        }

        ~TestWindow()
        {
            moveOutside();
            juce::ModifierKeys::currentModifiers = {};
            if (content.isOnDesktop())
                content.removeFromDesktop();
            runPendingMessages();
        }

        juce::ComponentPeer& getPeer() const
        {
            auto* peer = content.getPeer();
            jassert (peer != nullptr);
            return *peer;
        }

        static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
        static constexpr auto right = juce::ModifierKeys::rightButtonModifier;

        void moveTo (juce::Component& target, juce::Point<float> position, int keyModifiers = 0)
        {
            send (target, position, juce::ModifierKeys (keyModifiers | buttons));
        }

        void press (juce::Component& target, juce::Point<float> position, int button = left, int keyModifiers = 0)
        {
            time += 1000; // never a double click by accident
            moveTo (target, position, keyModifiers);
            buttons = button;
            send (target, position, juce::ModifierKeys (keyModifiers | buttons));
        }

        void release (juce::Component& target, juce::Point<float> position, int keyModifiers = 0)
        {
            buttons = 0;
            send (target, position, juce::ModifierKeys (keyModifiers));
        }

        void click (juce::Component& target, juce::Point<float> position, int button = left, int keyModifiers = 0)
        {
            press (target, position, button, keyModifiers);
            release (target, position, keyModifiers);
        }

        /** Presses at `from`, moves to `to` in `steps` moves and releases there. */
        void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 4, int keyModifiers = 0)
        {
            press (target, from, left, keyModifiers);
            for (int i = 1; i <= steps; ++i)
                moveTo (target, from + (to - from) * ((float) i / (float) steps), keyModifiers);
            release (target, to, keyModifiers);
        }

        /** Moves the mouse off the window, so that nothing is hovered. */
        void moveOutside()
        {
            if (content.getPeer() == nullptr)
                return;
            buttons = 0;
            const auto outside = juce::Point<float> (-20.0f, -20.0f);
            setPointer (getPeer().localToGlobal (outside));
            getPeer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, outside, {},
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, nextTime());
        }

        void wheel (juce::Component& target, juce::Point<float> position, float deltaY, float deltaX = 0.0f)
        {
            moveTo (target, position);
            juce::MouseWheelDetails details;
            details.deltaX = deltaX;
            details.deltaY = deltaY;
            details.isReversed = false;
            details.isSmooth = false;
            details.isInertial = false;
            getPeer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (target, position), nextTime(), details);
        }

        /** Sends a key press to the focused component (or the window); true when it was used. */
        bool pressKey (const juce::KeyPress& key)
        {
            juce::ModifierKeys::currentModifiers = key.getModifiers();
            const auto used = getPeer().handleKeyPress (key);
            juce::ModifierKeys::currentModifiers = {};
            return used;
        }

        void typeText (const juce::String& text)
        {
            for (auto character : text)
                pressKey (juce::KeyPress ((int) character, {}, character));
        }

    private:
        juce::Point<float> toPeer (juce::Component& target, juce::Point<float> position) const
        {
            return content.getLocalPoint (&target, position);
        }

        void setPointer (juce::Point<float> screenPosition)
        {
            juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (screenPosition);
        }

        void send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
        {
            const auto inPeer = toPeer (target, position);
            setPointer (getPeer().localToGlobal (inPeer));
            juce::ModifierKeys::currentModifiers = mods;
            getPeer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, nextTime());
        }

        juce::int64 nextTime() { return ++time; }

        DisplayLock displayLock; // first in, last out: held while the window exists
        juce::Component& content;
        int buttons = 0;
        juce::int64 time = juce::Time::currentTimeMillis();
    };
}
