#pragma once

#include <dlfcn.h>
#include <cstdlib>

namespace orbo::test
{
    /** Whether an X display is there to open windows on (the test script runs under xvfb-run). */
    inline bool displayAvailable()
    {
        const auto* display = std::getenv ("DISPLAY");
        return display != nullptr && *display != 0;
    }

    /** JUCE installs its lenient X error handlers only in stand-alone applications; in a test
        program Xlib's default handler ends the process on the first harmless error (Xvfb without
        a window manager lacks some of the atoms that JUCE names on a new window). This installs
        a handler that ignores them, once, through the Xlib that JUCE has loaded. */
    inline void ignoreXErrors()
    {
        static const bool installed = []
        {
            using Handler = int (*) (void*, void*);
            using SetHandler = Handler (*) (Handler);

            if (auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
                if (auto* setHandler = reinterpret_cast<SetHandler> (dlsym (library, "XSetErrorHandler")))
                    setHandler ([] (void*, void*) { return 0; });

            return true;
        }();

        (void) installed;
    }
}
