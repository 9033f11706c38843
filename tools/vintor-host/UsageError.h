#pragma once

#include <stdexcept>
#include <string>

namespace orbo::vintor::host
{
    /** A bad command line, a bad value or a file that cannot be read or written: the message names
        the culprit, and the program ends with exit code 2. */
    class UsageError : public std::runtime_error
    {
    public:
        explicit UsageError (const std::string& message) : std::runtime_error (message) {}
    };

    constexpr int usageErrorExitCode = 2;
}
