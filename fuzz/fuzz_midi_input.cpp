// MIDI input as a MIDI system hands it over, event by event, through the
// decoder that turns it into pieces for the input callback; and the same
// bytes sent in pieces that may fail.  The input is a list of records: a
// kind byte (low two bits: system-exclusive data, other MIDI bytes, lost
// input; the rest picks the piece size of the send), a length byte, and that
// many bytes.
//
// Every system-exclusive piece must be one whole message, F0, data bytes, F7,
// within the cap; every short piece a status byte with at most two more
// bytes; a SysExError carries nothing.  A send stops at the failing piece,
// and a lone F7 follows exactly when what went out left the receiver inside
// a message.
#include "platform/midi/MidiBackend.h"
#include "platform/midi/SysExStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace SV::Platform;

namespace
{

constexpr std::size_t kCap = 300;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckPiece(const MidiInputPiece& piece)
{
    switch (piece.type)
    {
    case MidiInputType::SysEx:
        Check(piece.complete);
        Check(piece.bytes.size() >= 2 && piece.bytes.size() <= kCap);
        Check(piece.bytes.front() == 0xF0 && piece.bytes.back() == 0xF7);
        for (std::size_t i = 1; i + 1 < piece.bytes.size(); ++i)
            Check(piece.bytes[i] < 0x80);
        break;
    case MidiInputType::Short:
        Check(!piece.bytes.empty() && piece.bytes.size() <= 3);
        Check(piece.bytes[0] >= 0x80 && piece.bytes[0] != 0xF0 && piece.bytes[0] != 0xF7);
        Check(piece.bytes.size() <= ShortMessageLength(piece.bytes[0]));
        break;
    case MidiInputType::SysExError:
        Check(piece.bytes.empty());
        break;
    }
}

void CheckSend(const std::uint8_t* data, std::size_t size, std::size_t maxPiece, std::size_t failAt)
{
    std::vector<std::uint8_t> sent;
    std::size_t parts = 0;
    bool terminated = false;
    const int result = SendSysExInPieces(data, size, maxPiece,
                                         [&](const std::uint8_t* bytes, std::size_t count, SysExPiece kind) -> int {
                                             if (kind == SysExPiece::Terminator)
                                             {
                                                 Check(!terminated && count == 1 && bytes[0] == 0xF7);
                                                 terminated = true;
                                                 return kMidiOk;
                                             }
                                             Check(!terminated && count > 0 && count <= maxPiece);
                                             if (parts++ == failAt)
                                                 return kMidiErrNotReady;
                                             sent.insert(sent.end(), bytes, bytes + count);
                                             return kMidiOk;
                                         });
    Check(sent.size() <= size);
    for (std::size_t i = 0; i < sent.size(); ++i)
        Check(sent[i] == data[i]);
    bool inside = false;
    for (const std::uint8_t b : sent)
    {
        if (b == 0xF0)
            inside = true;
        else if (b >= 0x80 && b < 0xF8)
            inside = false;
    }
    Check(result == (sent.size() == size ? kMidiOk : kMidiErrNotReady));
    Check(terminated == (result != kMidiOk && inside));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MidiInputDecoder decoder(kCap);
    std::vector<MidiInputPiece> pieces;
    std::size_t offset = 0;
    std::uint32_t timestamp = 0;
    while (offset + 2 <= size)
    {
        const std::uint8_t kind = data[offset];
        const std::size_t length = data[offset + 1];
        offset += 2;
        const std::size_t available = length < size - offset ? length : size - offset;
        const std::uint8_t* bytes = data + offset;
        offset += available;
        ++timestamp;
        const std::size_t before = pieces.size();
        switch (kind & 3)
        {
        case 0:
            decoder.FeedSysEx(bytes, available, timestamp, pieces);
            break;
        case 1:
        case 3:
            decoder.FeedMessages(bytes, available, timestamp, pieces);
            break;
        default:
            decoder.InputError();
            break;
        }
        for (std::size_t i = before; i < pieces.size(); ++i)
        {
            CheckPiece(pieces[i]);
            Check(pieces[i].timestamp == timestamp);
        }
        if (available > 0)
            CheckSend(bytes, available, 1 + (kind >> 2), (kind >> 4) % (available + 1));
    }
    return 0;
}
