/*
 * Parses a standard MIDI file, bare or wrapped in a RIFF RMID file, into juce::MidiMessages
 * stamped in seconds. readMidiFile checks the header and hands each MTrk chunk to readTrack.
 * readTrack records channel messages, tempo changes and system-exclusive messages as TrackEvents
 * that point into the file's bytes. The tracks are then merged through a priority queue in tick
 * order, so TickClock meets the tempo changes in time order while it turns ticks into seconds.
 * Every read goes through a ByteCursor bounded by its enclosing file, chunk or track, and
 * malformed input throws MidiFileError naming the byte where the problem was found.
 */
#include "MidiFileReader.h"

#include <cstdint>
#include <limits>
#include <queue>
#include <string>

namespace orbo::vintor::host
{
    namespace
    {
        // Every parse error passes through here, so each message ends with the byte offset;
        // readMidiFile later puts the track number and chunk position in front of errors that come
        // from a track.
        [[noreturn]] void refuse (const std::string& problem, std::size_t position)
        {
            throw MidiFileError (problem + " (byte " + std::to_string (position) + ")");
        }

        // Packs the four characters big-endian into the same value that readBigEndian (4, ...)
        // yields for a chunk id, so ids compare as integers. The fifth array element is the
        // literal's terminating null and is not used. The cast to uint8_t keeps characters above
        // 127 from being sign-extended.
        constexpr std::uint32_t fourCharacters (const char (&text)[5])
        {
            return (std::uint32_t) (std::uint8_t) text[0] << 24 | (std::uint32_t) (std::uint8_t) text[1] << 16
                 | (std::uint32_t) (std::uint8_t) text[2] << 8 | (std::uint32_t) (std::uint8_t) text[3];
        }

        /** Reads bytes [position, end) of the file and refuses to read past `end`, the end of what
            holds them (the file, a chunk, a track). */
        class ByteCursor
        {
        public:
            // The cursor neither copies nor owns the bytes; they must outlive it. `end` is
            // exclusive.
            ByteCursor (const std::uint8_t* fileBytes, std::size_t begin, std::size_t endOfRange) noexcept
                : bytes (fileBytes), position (begin), end (endOfRange) {}

            bool atEnd() const noexcept { return position == end; }
            std::size_t getPosition() const noexcept { return position; }

            // `what` names the item being read, so a file that is cut off reports, for example, "a
            // delta time is cut off (byte 1234)".
            std::uint8_t peekByte (const char* what) const
            {
                if (atEnd())
                    refuse (std::string (what) + " is cut off", position);

                return bytes[position];
            }

            std::uint8_t readByte (const char* what)
            {
                const auto byte = peekByte (what);
                ++position;
                return byte;
            }

            // At most four bytes fit the result; for example, bytes 00 00 00 06 give 6.
            std::uint32_t readBigEndian (int numBytes, const char* what)
            {
                std::uint32_t value = 0;
                for (int i = 0; i < numBytes; ++i)
                    value = value << 8 | readByte (what);

                return value;
            }

            // RIFF sizes are little-endian, unlike the big-endian fields of the MIDI data itself;
            // for example, bytes 06 00 00 00 give 6.
            std::uint32_t readLittleEndian32 (const char* what)
            {
                std::uint32_t value = 0;
                for (int i = 0; i < 4; ++i)
                    value |= (std::uint32_t) readByte (what) << (8 * i);

                return value;
            }

            /** A variable-length quantity: seven bits a byte, at most four bytes. */
            std::uint32_t readVariableLength (const char* what)
            {
                std::uint32_t value = 0;

                // Each byte adds its low seven bits below the bits read so far, and a clear top
                // bit ends the number. For example, 0x81 0x00 gives 1 << 7 | 0 = 128. Four bytes
                // give at most 28 bits.
                for (int i = 0; i < 4; ++i)
                {
                    const auto byte = readByte (what);
                    value = value << 7 | (byte & 0x7fu);

                    if ((byte & 0x80u) == 0)
                        return value;
                }

                // The fourth byte still had its continuation bit set; position - 1 points at that
                // byte.
                refuse (std::string (what) + " has more than four bytes", position - 1);
            }

            /** Passes over `length` bytes and returns where they start. */
            std::size_t skip (std::uint64_t length, const char* what)
            {
                // The length is checked against the bytes left rather than added to position, so
                // even a huge length cannot overflow the sum.
                if (length > end - position)
                    refuse (std::string (what) + " is longer than what holds it", position);

                const auto start = position;
                position += (std::size_t) length;
                return start;
            }

        private:
            const std::uint8_t* bytes;
            std::size_t position;
            std::size_t end;
        };

        /** A playable event or a tempo change of one track: its status byte (0xff for a tempo
            change, whose three data bytes are the microseconds per quarter note) and where its
            data bytes lie in the file (after the status, or after a system-exclusive length). */
        struct TrackEvent
        {
            // An absolute tick, summed from the delta times. It is 64-bit because many 28-bit
            // deltas can add up past 32 bits.
            std::uint64_t tick;
            // Fits in 32 bits because readMidiFile refuses files larger than the int32 maximum.
            std::uint32_t dataOffset;
            std::uint32_t dataLength;
            std::uint8_t status;
        };

        // In the file, 0xff starts a meta event. Only tempo changes among meta events are stored,
        // so no stored channel or system-exclusive event carries this value.
        constexpr std::uint8_t tempoChange = 0xff;

        /** Appends the events of the track chunk [begin, end) to `events`. Running status stays
            through meta and system-exclusive events, as lenient readers keep it. */
        void readTrack (const std::uint8_t* bytes, std::size_t begin, std::size_t end, std::vector<TrackEvent>& events)
        {
            ByteCursor track (bytes, begin, end);
            std::uint64_t tick = 0;
            std::uint8_t runningStatus = 0;

            while (! track.atEnd())
            {
                // Delta times accumulate, so each event gets the absolute tick from the start of
                // its track.
                tick += track.readVariableLength ("a delta time");

                auto status = track.peekByte ("an event");
                // A data byte where a status was expected means running status: the previous
                // channel status applies, and the byte is left unread because it is the first data
                // byte.
                if (status < 0x80)
                {
                    if (runningStatus == 0)
                        refuse ("a data byte with no status before it", track.getPosition());

                    status = runningStatus;
                }
                else
                {
                    // Only an explicit status byte is consumed here.
                    track.readByte ("an event");
                }

                if (status < 0xf0)
                {
                    // Program change and channel pressure carry one data byte, the others two.
                    runningStatus = status;
                    // For example, 0xC5 & 0xE0 is 0xC0 and 0xD2 & 0xE0 is 0xC0, so both get one
                    // byte; 0x90 and 0xE3 give 0x80 and 0xE0, so they get two.
                    const auto numDataBytes = (status & 0xe0) == 0xc0 ? 1u : 2u;
                    const auto offset = track.getPosition();

                    // Data bytes must stay below 128; a byte of 128 or more here would be a status
                    // byte missing from the file.
                    for (std::uint32_t i = 0; i < numDataBytes; ++i)
                        if (track.readByte ("a channel message") >= 0x80)
                            refuse ("a channel message with a data byte of 128 or more", track.getPosition() - 1);

                    // Only where the data bytes lie is stored; they are read again from the file
                    // during the merge in readMidiFile.
                    events.push_back ({ tick, (std::uint32_t) offset, numDataBytes, status });
                }
                else if (status == 0xff)
                {
                    constexpr std::uint8_t endOfTrack = 0x2f;
                    constexpr std::uint8_t setTempo = 0x51;
                    const auto type = track.readByte ("a meta event");
                    const auto length = track.readVariableLength ("a meta event's length");
                    // The event is skipped before its type is checked, so the cursor is past it
                    // even when the event is dropped.
                    const auto offset = track.skip (length, "a meta event");

                    // Any bytes after end-of-track inside the chunk are ignored.
                    if (type == endOfTrack)
                        break;

                    if (type == setTempo)
                    {
                        // The merge reads exactly three bytes at this offset, so any other length
                        // is refused here.
                        if (length != 3)
                            refuse ("a tempo change of " + std::to_string (length) + " bytes instead of 3", offset);

                        events.push_back ({ tick, (std::uint32_t) offset, 3, tempoChange });
                    }
                }
                else if (status == 0xf0 || status == 0xf7)
                {
                    // A system-exclusive message, or an escaped packet of any bytes (not played).
                    const auto length = track.readVariableLength ("a system-exclusive length");
                    // For an 0xf7 packet, the bytes are passed over and nothing is stored.
                    const auto offset = track.skip (length, "a system-exclusive message");

                    if (status == 0xf0)
                        events.push_back ({ tick, (std::uint32_t) offset, length, status });
                }
                else
                {
                    // Reached for status bytes 0xf1 to 0xfe except 0xf7. Running status cannot
                    // lead here, because runningStatus only ever holds channel statuses.
                    refuse ("a status byte that starts no event in a file", track.getPosition() - 1);
                }
            }
        }

        /** Seconds from ticks: SMPTE time at a fixed rate, or quarter notes at the latest tempo,
            one tempo change after the other in time order. */
        class TickClock
        {
        public:
            /** From the header's division: ticks per quarter note, or (top bit set) minus the
                frames per second in the high byte and the ticks per frame in the low one. */
            TickClock (std::uint16_t division, std::size_t position)
            {
                // A clear top bit means metrical time. For example, a division of 480 at the
                // default tempo gives 0.5 / 480 s, about 1.04 ms, per tick.
                if ((division & 0x8000u) == 0)
                {
                    ticksPerQuarterNote = division;
                    if (ticksPerQuarterNote == 0)
                        refuse ("a time format of 0 ticks per quarter note", position);

                    setMicrosecondsPerQuarterNote (500000);  // 120 BPM until the first tempo change
                    return;
                }

                // The high byte holds the negated frame rate in two's complement. For example,
                // 0xE728 has a high byte of 0xE7 = 231, so 256 - 231 = 25 frames a second, and a
                // low byte of 0x28 = 40 ticks a frame.
                const auto framesPerSecond = 256 - (division >> 8);
                const auto ticksPerFrame = division & 0xffu;
                if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
                    || ticksPerFrame == 0)
                    refuse ("an SMPTE time format of " + std::to_string (framesPerSecond) + " frames a second and "
                            + std::to_string (ticksPerFrame) + " ticks a frame", position);

                // 29 stands for the 29.97 frames a second of drop-frame time code.
                const auto frameRate = framesPerSecond == 29 ? 30000.0 / 1001.0 : (double) framesPerSecond;
                // For 25 frames of 40 ticks this is 1 / 1000 s per tick. In SMPTE time this rate
                // never changes, and ticksPerQuarterNote stays 0.
                secondsPerTick = 1.0 / (frameRate * ticksPerFrame);
            }

            // Seconds at the latest tempo change plus the ticks since then at the current rate.
            // The tick must not precede segmentTick; the merge's tick order ensures that. For
            // example, with 480 ticks a quarter note, a change to 60 BPM at tick 960 (1.0 s at 120
            // BPM) puts tick 1440 at 1.0 + 480 / 480 = 2.0 s.
            double toSeconds (std::uint64_t tick) const noexcept
            {
                return segmentSeconds + (double) (tick - segmentTick) * secondsPerTick;
            }

            void changeTempo (std::uint64_t tick, std::uint32_t microsecondsPerQuarterNote) noexcept
            {
                if (ticksPerQuarterNote == 0)
                    return;  // SMPTE time ignores the tempo

                // The time of the change is computed at the old tempo before the new one is set;
                // swapping these steps would place the change itself at the new tempo.
                segmentSeconds = toSeconds (tick);
                segmentTick = tick;
                setMicrosecondsPerQuarterNote (microsecondsPerQuarterNote);
            }

        private:
            void setMicrosecondsPerQuarterNote (std::uint32_t microseconds) noexcept
            {
                secondsPerTick = microseconds * 1.0e-6 / ticksPerQuarterNote;
            }

            std::uint32_t ticksPerQuarterNote = 0;
            double secondsPerTick = 0.0;
            // The tick and seconds of the latest tempo change, from which toSeconds counts; both
            // start at zero.
            std::uint64_t segmentTick = 0;
            double segmentSeconds = 0.0;
        };

        /** The standard MIDI file inside a RIFF "RMID" file: the contents of its "data" chunk. */
        ByteCursor findRiffData (const std::uint8_t* bytes, std::size_t size)
        {
            ByteCursor file (bytes, 0, size);
            // The caller has already matched "RIFF"; this read only moves the cursor past it.
            file.readBigEndian (4, "the RIFF header");
            const auto riffLength = file.readLittleEndian32 ("the RIFF header");
            const auto riffStart = file.skip (riffLength, "the RIFF chunk");
            // Bounding the cursor by the RIFF chunk keeps the inner chunks from running past it.
            ByteCursor riff (bytes, riffStart, riffStart + riffLength);

            if (riff.readBigEndian (4, "the RIFF form") != fourCharacters ("RMID"))
                refuse ("a RIFF file that is no RIFF MIDI file", riffStart);

            while (! riff.atEnd())
            {
                const auto id = riff.readBigEndian (4, "a RIFF chunk header");
                const auto length = riff.readLittleEndian32 ("a RIFF chunk header");
                const auto start = riff.skip (length, "a RIFF chunk");

                // The returned cursor covers only the data chunk's contents, so MIDI parsing stops
                // at its end even if more RIFF chunks follow.
                if (id == fourCharacters ("data"))
                    return ByteCursor (bytes, start, start + length);

                // RIFF pads an odd-length chunk to an even size. The padding is skipped only when
                // bytes remain, so an unpadded final chunk is still accepted.
                if ((length & 1) != 0 && ! riff.atEnd())
                    riff.skip (1, "a RIFF chunk's padding");
            }

            refuse ("a RIFF MIDI file without a data chunk", size);
        }
    }

    std::vector<juce::MidiMessage> readMidiFile (const void* data, std::size_t size)
    {
        // TrackEvent keeps offsets and lengths as uint32, and MidiMessage takes sizes as int, so
        // this limit keeps both in range.
        if (size > (std::size_t) std::numeric_limits<std::int32_t>::max())
            throw MidiFileError ("larger than 2 GiB");

        const auto* bytes = static_cast<const std::uint8_t*> (data);
        ByteCursor file (bytes, 0, size);

        // The else branch rewinds the four bytes read for the test. A file under four bytes skips
        // the test and is refused below as a cut-off header.
        if (size >= 4 && file.readBigEndian (4, "the header") == fourCharacters ("RIFF"))
            file = findRiffData (bytes, size);
        else
            file = ByteCursor (bytes, 0, size);

        if (file.readBigEndian (4, "the header") != fourCharacters ("MThd"))
            refuse ("not a standard MIDI file (no MThd header)", file.getPosition() - 4);

        const auto headerLength = file.readBigEndian (4, "the header");
        // The skip comes before the length check, so a header longer than the file is reported as
        // such. Lengths above 6 are accepted, and the extra bytes are not read.
        const auto headerStart = file.skip (headerLength, "the header");
        if (headerLength < 6)
            refuse ("a header of " + std::to_string (headerLength) + " bytes instead of at least 6", headerStart);

        ByteCursor header (bytes, headerStart, headerStart + headerLength);
        const auto format = header.readBigEndian (2, "the header");
        const auto numTracks = header.readBigEndian (2, "the header");
        // The division is the third 16-bit field, at headerStart + 4, which is where a bad time
        // format is reported.
        TickClock clock ((std::uint16_t) header.readBigEndian (2, "the header"), headerStart + 4);

        if (format > 2)
            refuse ("format " + std::to_string (format) + " instead of 0, 1 or 2", headerStart);

        if (format == 0 && numTracks != 1)
            refuse ("format 0 with " + std::to_string (numTracks) + " tracks instead of 1", headerStart + 2);

        // Every track's events, one track after the other, and where each track's events start.
        std::vector<TrackEvent> events;
        std::vector<std::size_t> trackStarts;

        while (! file.atEnd())
        {
            // Kept only to tell where a failing track starts.
            const auto chunkPosition = file.getPosition();
            const auto id = file.readBigEndian (4, "a chunk header");
            const auto length = file.readBigEndian (4, "a chunk header");
            const auto start = file.skip (length, "a chunk");

            // Chunks of other kinds are passed over, as the format asks of readers.
            if (id != fourCharacters ("MTrk"))
                continue;

            // Recorded before reading, even for a track with no events, so track numbers in errors
            // and the count check below match the chunks in the file. The number in the error
            // message starts from 1.
            trackStarts.push_back (events.size());

            try
            {
                readTrack (bytes, start, start + length, events);
            }
            catch (const MidiFileError& error)
            {
                throw MidiFileError ("track " + std::to_string (trackStarts.size()) + " (at byte "
                                     + std::to_string (chunkPosition) + "): " + error.what());
            }
        }

        if (trackStarts.size() != numTracks)
            refuse ("the header announces " + std::to_string (numTracks) + " tracks, the file holds "
                    + std::to_string (trackStarts.size()), headerStart + 2);

        // Each track is in time order already: merge them, the earliest tick first and, at one
        // tick, the earlier track first.
        struct TrackPosition
        {
            // Keeps the tick of the track's next event so the queue can order tracks without
            // looking into events.
            std::uint64_t tick;
            std::size_t track;
            std::size_t next;
            std::size_t end;

            bool operator> (const TrackPosition& other) const noexcept
            {
                // Ties at one tick go to the lower track index. Used with std::greater, this makes
                // the queue pop the earliest event first.
                return tick != other.tick ? tick > other.tick : track > other.track;
            }
        };

        std::vector<TrackPosition> positions;
        positions.reserve (trackStarts.size());
        for (std::size_t t = 0; t < trackStarts.size(); ++t)
        {
            // A track's events end where the next track's events begin; the last track ends at the
            // end of the list.
            const auto end = t + 1 < trackStarts.size() ? trackStarts[t + 1] : events.size();
            // Tracks without events get no queue entry, so every entry has an event to read.
            if (trackStarts[t] < end)
                positions.push_back ({ events[trackStarts[t]].tick, t, trackStarts[t], end });
        }

        std::priority_queue<TrackPosition, std::vector<TrackPosition>, std::greater<>> earliest (std::greater<>(), std::move (positions));
        std::vector<juce::MidiMessage> messages;
        messages.reserve (events.size());
        // Reused for every system-exclusive message, so its storage is allocated once and then
        // only grown.
        std::vector<std::uint8_t> systemExclusive;

        while (! earliest.empty())
        {
            auto position = earliest.top();
            earliest.pop();

            const auto& event = events[position.next];
            const auto* eventData = bytes + event.dataOffset;

            if (event.status == tempoChange)
            {
                // Three big-endian bytes; for example, 07 A1 20 is 500000 microseconds a quarter
                // note, which is 120 BPM. A tempo change produces no message.
                clock.changeTempo (event.tick, (std::uint32_t) eventData[0] << 16 | (std::uint32_t) eventData[1] << 8 | eventData[2]);
            }
            else if (event.status == 0xf0)
            {
                // The stored data starts after the length field, so the 0xF0 status byte is put
                // back in front before the message is built.
                systemExclusive.assign (1, event.status);
                systemExclusive.insert (systemExclusive.end(), eventData, eventData + event.dataLength);
                messages.emplace_back (systemExclusive.data(), (int) systemExclusive.size(), clock.toSeconds (event.tick));
            }
            else if (event.dataLength == 1)
            {
                messages.emplace_back ((int) event.status, (int) eventData[0], clock.toSeconds (event.tick));
            }
            else
            {
                messages.emplace_back ((int) event.status, (int) eventData[0], (int) eventData[1], clock.toSeconds (event.tick));
            }

            // A track goes back into the queue, stamped with its next tick, only while it has
            // events left, so the loop ends once every track is used up.
            if (++position.next < position.end)
            {
                position.tick = events[position.next].tick;
                earliest.push (position);
            }
        }

        return messages;
    }
}
