// Dial requests: the hand-over block's bytes and the handling of links.
#include "DialRequest.h"
#include "DialRequestBlock.h"
#include "Records.h"

#include <gtest/gtest.h>

TEST(DialRequestBlock, ByteLayoutIsUtf16WithZeroTerminators)
{
    // The two arguments give the layout traced below: each character as two bytes, low byte first,
    // a zero character after each argument, and one more zero character to end the list.
    const QByteArray data = BuildDialRequestData({"ab", "c"});
    // 2 * ((2 + 1) + (1 + 1) + 1) bytes.
    ASSERT_EQ(data.size(), 12);
    // a,0 b,0 | 0,0 ends "ab" | c,0 | 0,0 ends "c" | 0,0 ends the list.
    EXPECT_EQ(data, QByteArray("a\0b\0\0\0c\0\0\0\0\0", 12));
    EXPECT_EQ(ParseDialRequestData(data), QStringList({"ab", "c"}));
    // An empty list still gets the closing zero character, so it is two zero bytes and never an
    // empty array.
    EXPECT_EQ(BuildDialRequestData({}), QByteArray(2, '\0'));
}

TEST(DialRequestBlock, EmptyArgumentEndsTheListForTheReceiver)
{
    // The empty argument writes a zero character right after the terminator of "1". The parser
    // reads that as the end of the list, so "2" never reaches the receiver.
    const QByteArray data = BuildDialRequestData({"1", "", "2"});
    EXPECT_EQ(ParseDialRequestData(data), QStringList({"1"}));
}

TEST(DialRequestBlock, NonLatinTextSurvives)
{
    // The euro sign lies outside Latin-1, so the round trip shows that both directions use the
    // full two-byte encoding.
    const QStringList args{QString::fromUtf8("dial_string=tel:ção€")};
    EXPECT_EQ(ParseDialRequestData(BuildDialRequestData(args)), args);
}

TEST(DialRequestBlock, FrameCarriesIdentifierAndLength)
{
    // The header is four bytes of identifier, then the payload length as four bytes with the low
    // byte first. Here the length is 4, followed by the payload.
    const QByteArray frame = FrameDialRequest(DIAL_REQUEST_BLOCK_ID, QByteArray("x\0\0\0", 4));
    EXPECT_EQ(frame.left(8), QByteArray("\xAB\x1D\x1F\xDE\x04\x00\x00\x00", 8));
    int consumed = -1;
    // Nine bytes are the full header plus one of the four payload bytes. An incomplete frame
    // yields nothing, so the caller waits for more data.
    EXPECT_FALSE(TakeDialRequestFrame(frame.left(9), consumed).has_value());
    // consumed counts only the frame, 8 + 4 = 12, so the trailing "tail" stays in the caller's
    // buffer for the next read.
    const auto taken = TakeDialRequestFrame(frame + "tail", consumed);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->nIdentifier, DIAL_REQUEST_BLOCK_ID);
    EXPECT_EQ(taken->data.size(), 4);
    EXPECT_EQ(consumed, 12);
}

TEST(DialRequestBlock, OversizedLengthIsAForeignStructure)
{
    QByteArray frame = FrameDialRequest(DIAL_REQUEST_BLOCK_ID, QByteArray());
    // Byte 7 is the top byte of the little-endian length.
    frame[7] = '\x7f';  // claims ~2 GB
    int consumed = 0;
    // Such a length is not waited for. The frame is returned with an identifier other than the
    // dial one, so callers do not treat it as a dial request.
    const auto taken = TakeDialRequestFrame(frame, consumed);
    ASSERT_TRUE(taken.has_value());
    EXPECT_NE(taken->nIdentifier, DIAL_REQUEST_BLOCK_ID);
}

// One row per link. prefix is the configured dial prefix; broughtForward says whether the
// bring-forward hook must fire.
struct DialCase {
    const char *name;
    bool enabled;
    bool ignore;
    const char *prefix;
    const char *argument;
    bool broughtForward;
    const char *dialled;  // nullptr: nothing dialled
};

class ProcessDialRequestTest : public ::testing::TestWithParam<DialCase> {};

TEST_P(ProcessDialRequestTest, DialsWhatTheLinkCarries)
{
    const DialCase &c = GetParam();
    // ProcessDialRequest reads the global configuration, so every case sets both fields it depends
    // on rather than inheriting them from an earlier case.
    MyConfigInfo.bEnableTelURLRequest = c.enabled;
    MyConfigInfo.sTelURLDialPrefix = c.prefix;
    bool forward = false;
    QStringList dialled;
    // The hooks replace bringing the window forward and dialing, and record the calls in locals.
    SetDialRequestHooks({[&] { forward = true; }, [&](const QString &n) { dialled << n; }});

    // The result is true in every case, even when nothing is dialled, so only the hooks tell the
    // cases apart.
    EXPECT_TRUE(ProcessDialRequest(c.argument, c.ignore));
    EXPECT_EQ(forward, c.broughtForward);
    if (c.dialled)
        EXPECT_EQ(dialled, QStringList({c.dialled}));
    else
        EXPECT_TRUE(dialled.isEmpty());
    // The hooks capture this test's locals, so they are cleared before those locals go out of
    // scope.
    SetDialRequestHooks({});
}

// Worked example: "tel:+55 11 5550-0123" loses the plus, spaces and dash, giving 551155500123,
// then gains prefix "0", giving 0551155500123. A number of letters only still brings the window
// forward, but dials an empty string.
INSTANTIATE_TEST_SUITE_P(
    Links, ProcessDialRequestTest,
    ::testing::Values(
        DialCase{"TelWithPrefix", true, false, "0", "dial_string=tel:+55 11 5550-0123", true,
                 "0551155500123"},
        DialCase{"Callto", true, false, "9", "dial_string=callto:1234", true, "91234"},
        DialCase{"EmptyNumberDoesNothing", true, false, "0", "dial_string=tel:", false, nullptr},
        DialCase{"BlankNumberDoesNothing", true, false, "", "dial_string=tel:   ", false, nullptr},
        DialCase{"NotALink", true, false, "", "--verbose", false, nullptr},
        DialCase{"SwitchedOff", false, false, "", "dial_string=tel:1234", false, nullptr},
        DialCase{"OwnStartupArgumentIgnored", true, true, "", "dial_string=tel:1234", false,
                 nullptr},
        DialCase{"LettersOnlyStillBringsForward", true, false, "", "dial_string=tel:abc", true,
                 ""}),
    [](const auto &info) { return std::string(info.param.name); });
