// The block a second copy of the console hands to the running one: every
// command-line argument as UTF-16 followed by one 0 character, then one
// more 0 character, tagged with the identifier 0xDE1F1DAB.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <optional>

constexpr uint32_t DIAL_REQUEST_BLOCK_ID = 0xDE1F1DABu;

// The data part: each argument in UTF-16 (little-endian) plus a 0 character,
// then a final 0 character; 2 * (sum(len + 1) + 1) bytes.
QByteArray BuildDialRequestData(const QStringList &arguments);

// The texts of a data part, in order, up to the first empty one (an empty
// argument reads as the final 0). A truncated last text is dropped.
QStringList ParseDialRequestData(const QByteArray &data);

// On the local channel a block travels as identifier (uint32 LE), data length
// in bytes (uint32 LE) and the data; the reply is one int32 LE (1 = accepted).
QByteArray FrameDialRequest(uint32_t identifier, const QByteArray &data);

struct TDialRequestFrame {
    uint32_t nIdentifier = 0;
    QByteArray data;
};

// Reads one frame from the front of buffer; nullopt while incomplete.
// consumed receives the number of bytes the frame took.
std::optional<TDialRequestFrame> TakeDialRequestFrame(const QByteArray &buffer, int &consumed);

// Largest data part accepted from a peer (a command line is far smaller).
constexpr uint32_t DIAL_REQUEST_MAX_DATA = 1u << 20;
