#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace orbo::vintor::host
{
    /** A file that vintor-host writes, replacing what it held, with every write checked.

        JUCE's FileOutputStream reports a write cut short while it empties its buffer (a full disk,
        the file size limit) as success, and JUCE's writers ignore some results (the WAV writer's
        header). Here each write to the file is checked, a failure is remembered, and `close` ends
        the program's success: it throws UsageError naming the file when any write failed. */
    class OutputFile : public juce::OutputStream
    {
    public:
        /** Creates or empties the file; throws UsageError naming it when it cannot. */
        explicit OutputFile (const juce::File& fileToWrite);

        /** Writes what is buffered, has the system write it out, and throws UsageError naming the
            file when any write since the file was opened failed. */
        void close();

        /** A stream into this file for a writer that owns its stream (JUCE's WAV writer); this
            file must outlive it. */
        std::unique_ptr<juce::OutputStream> createStreamForWriter();

        void flush() override;
        bool setPosition (juce::int64 newPosition) override;
        juce::int64 getPosition() override;
        bool write (const void* data, size_t numBytes) override;

    private:
        bool writeBuffer();

        juce::File file;
        juce::FileOutputStream stream;  // unbuffered: each write's result is its own
        std::vector<char> buffer;
        bool failed = false;
    };

    /** Writes `size` bytes as the whole of `file`; throws UsageError naming it when that fails. */
    void writeWholeFile (const juce::File& file, const void* data, size_t size);
}
