#pragma once

#include <cstdlib>

#include <unistd.h>

namespace orbo::test
{
    /** The tests run as root on the build machines, and root opens a file of mode 000 as any other:
        while this exists, the program's effective user is "nobody" (65534), so that such a file
        fails to open ("Permission denied") as it does for the user who owns it. Only the effective
        user changes, for every thread of the program (setresuid), and root is taken back at the
        end. For a program that does not run as root it changes nothing: its files of mode 000 fail
        to open already. What is opened meanwhile must be reachable by "nobody". */
    class ActingAsNobody
    {
    public:
        ActingAsNobody() : switched (::geteuid() == 0 && ::setresuid (-1, nobody, -1) == 0) {}
        ~ActingAsNobody()
        {
            if (switched && ::setresuid (-1, 0, -1) != 0)
                std::abort(); // the rest of the run would not be root
        }

        ActingAsNobody (const ActingAsNobody&) = delete;
        ActingAsNobody& operator= (const ActingAsNobody&) = delete;

        /** True when files of mode 000 now fail to open: a program that is not root, or root acting
            as "nobody". */
        static bool filesOfMode000FailToOpen() { return ::geteuid() != 0; }

        static constexpr uid_t nobody = 65534;

    private:
        const bool switched;
    };
}
