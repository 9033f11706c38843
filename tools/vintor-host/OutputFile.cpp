/*
 * Buffers writes to a file in memory up to 64 KiB and hands them to an unbuffered
 * FileOutputStream, remembering any failed write in a flag that stays set. Positions count the
 * bytes still buffered, and seeking or flushing writes them out first. close must come last: it
 * writes out the rest and throws UsageError when any write failed. A forwarding stream lets a
 * writer that owns its stream write through this object without owning the file.
 */
#include "OutputFile.h"
#include "UsageError.h"

namespace orbo::vintor::host
{
    namespace
    {
        constexpr size_t bufferBytes = 64 * 1024;

        // Forwards every call to the OutputFile, so a writer that deletes its stream leaves the
        // file, its buffer and its failure flag in place.
        class StreamIntoFile : public juce::OutputStream
        {
        public:
            explicit StreamIntoFile (OutputFile& fileToWrite) : file (fileToWrite) {}

            void flush() override { file.flush(); }
            bool setPosition (juce::int64 newPosition) override { return file.setPosition (newPosition); }
            juce::int64 getPosition() override { return file.getPosition(); }
            bool write (const void* data, size_t numBytes) override { return file.write (data, numBytes); }

        private:
            OutputFile& file;
        };
    }

    OutputFile::OutputFile (const juce::File& fileToWrite)
        : file (fileToWrite),
          stream (fileToWrite, 0)
    {
        // FileOutputStream appends to an existing file: start from its beginning and cut it there.
        if (! stream.openedOk() || ! stream.setPosition (0) || stream.truncate().failed())
        {
            const auto reason = stream.getStatus().getErrorMessage();
            throw UsageError ("cannot write " + file.getFullPathName().toStdString()
                              + (reason.isEmpty() ? std::string() : ": " + reason.toStdString()));
        }

        buffer.reserve (bufferBytes);
    }

    bool OutputFile::writeBuffer()
    {
        // An empty buffer counts as written without touching the stream.
        const auto ok = buffer.empty() || stream.write (buffer.data(), buffer.size());
        buffer.clear();
        failed = failed || ! ok;
        return ok;
    }

    bool OutputFile::write (const void* data, size_t numBytes)
    {
        // For example, with 60000 bytes buffered, a 10000-byte write passes 65536, so the buffer
        // is written out and the call repeats into the empty buffer; a 100000-byte write goes
        // straight to the stream.
        if (buffer.size() + numBytes <= bufferBytes)
        {
            const auto* bytes = static_cast<const char*> (data);
            buffer.insert (buffer.end(), bytes, bytes + numBytes);
            // Reports earlier failures too, since these bytes reach the file only later.
            return ! failed;
        }

        if (! writeBuffer())
            return false;

        if (numBytes <= bufferBytes)
            return write (data, numBytes);

        const auto ok = stream.write (data, numBytes);
        failed = failed || ! ok;
        return ok;
    }

    void OutputFile::flush()
    {
        writeBuffer();
    }

    bool OutputFile::setPosition (juce::int64 newPosition)
    {
        // Buffered bytes belong at the old position, so they go out before the move.
        writeBuffer();
        const auto ok = stream.setPosition (newPosition);
        failed = failed || ! ok;
        return ok;
    }

    juce::int64 OutputFile::getPosition()
    {
        return stream.getPosition() + (juce::int64) buffer.size();
    }

    void OutputFile::close()
    {
        writeBuffer();
        stream.flush();

        if (failed || stream.getStatus().failed())
        {
            const auto reason = stream.getStatus().getErrorMessage();
            throw UsageError ("cannot write " + file.getFullPathName().toStdString() + ": "
                              + (reason.isEmpty() ? std::string ("a write was cut short") : reason.toStdString()));
        }
    }

    std::unique_ptr<juce::OutputStream> OutputFile::createStreamForWriter()
    {
        return std::make_unique<StreamIntoFile> (*this);
    }

    void writeWholeFile (const juce::File& file, const void* data, size_t size)
    {
        OutputFile output (file);
        output.write (data, size);
        output.close();
    }
}
