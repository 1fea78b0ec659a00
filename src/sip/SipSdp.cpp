// Building our SDP audio template and reading negotiated descriptions.
#include "SipSdp.h"

#include <charconv>
#include <string_view>

namespace {

// The reader works on views into the SDP text: a description is read on every
// call set-up and re-INVITE, and only the values it keeps become QStrings.
using TText = std::string_view;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

TText Trimmed(TText s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The nth piece between separators, empty pieces counted ("a  b": piece 1 is empty).
TText Piece(TText s, char cSep, int n)
{
    // Skips n separators, and returns an empty view when there are fewer: Piece("a/b/c", '/', 1)
    // is "b", while Piece("a", '/', 1) is empty.
    for (; n > 0; --n) {
        const size_t nAt = s.find(cSep);
        if (nAt == TText::npos)
            return TText();
        s.remove_prefix(nAt + 1);
    }
    // Without another separator, find gives npos and substr runs to the end of the text.
    return s.substr(0, s.find(cSep));
}

// Everything after the first separator; empty without one.
TText AfterFirst(TText s, char cSep)
{
    const size_t nAt = s.find(cSep);
    return nAt == TText::npos ? TText() : s.substr(nAt + 1);
}

// The words between single spaces, empty ones skipped.
template <typename F>
void ForEachWord(TText s, F &&f)
{
    while (!s.empty()) {
        const size_t nAt = s.find(' ');
        // A separator at position 0 gives an empty word, which is skipped, so "a  b" yields "a"
        // and "b".
        if (nAt != 0)
            f(s.substr(0, nAt));
        // The last word has no separator after it and has just been passed to f.
        if (nAt == TText::npos)
            break;
        s.remove_prefix(nAt + 1);
    }
}

// A whole decimal number with an optional sign, blanks around it allowed (as
// QString::toInt reads it); 0 and false otherwise.
int ToInt(TText s, bool *pOk = nullptr)
{
    s = Trimmed(s);
    // std::from_chars rejects a leading '+', so one is dropped here; "+-5" keeps its '+' so that
    // it fails instead of being read as -5.
    if (!s.empty() && s.front() == '+' && (s.size() < 2 || s[1] != '-'))
        s.remove_prefix(1);
    int n = 0;
    const auto [pEnd, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text must be consumed and must fit in an int: "12x" and "99999999999" both give 0
    // and false.
    const bool bOk = !s.empty() && error == std::errc() && pEnd == s.data() + s.size();
    if (pOk)
        *pOk = bOk;
    return bOk ? n : 0;
}

QString ToQString(TText s) { return QString::fromUtf8(s.data(), int(s.size())); }

// Names of the static payload types an SDP may list without rtpmap.
TSdpPayload StaticPayload(int nType)
{
    TSdpPayload p;
    p.nType = nType;
    // Types missing from this list keep an empty name until an rtpmap line names them; the clock
    // rate stays at 8000 in every case.
    switch (nType) {
    case 0: p.sName = QStringLiteral("PCMU"); break;
    case 3: p.sName = QStringLiteral("GSM"); break;
    case 4: p.sName = QStringLiteral("G723"); break;
    case 8: p.sName = QStringLiteral("PCMA"); break;
    case 9: p.sName = QStringLiteral("G722"); break;
    case 13: p.sName = QStringLiteral("CN"); break;
    case 18: p.sName = QStringLiteral("G729"); break;
    default: break;
    }
    return p;
}

QString AddressOf(TText sLine)
{
    // "IN IP4 127.0.0.1" or "IN IP4 224.2.1.1/127"
    int nWord = 0;
    TText address;
    ForEachWord(sLine, [&](TText word) {
        if (nWord++ == 2)
            address = Piece(word, '/', 0);
    });
    return ToQString(address);
}

bool IsDirection(TText s)
{
    return s == "sendrecv" || s == "sendonly" || s == "recvonly" || s == "inactive";
}

// "1 AES_CM_128_HMAC_SHA1_80 inline:KEY|2^20|1:32"
TSdpCrypto ParseCrypto(TText sValue)
{
    TText vWords[3];
    int nWords = 0;
    // Every word is counted, but only the first three are kept: the tag, the suite and the key
    // parameters.
    ForEachWord(sValue, [&](TText word) {
        if (nWords < 3)
            vWords[nWords] = word;
        ++nWords;
    });
    constexpr TText kInline = "inline:";
    if (nWords < 3 || !vWords[2].starts_with(kInline))
        return TSdpCrypto();
    bool bOk = false;
    TSdpCrypto crypto;
    crypto.nTag = ToInt(vWords[0], &bOk);
    // The tag must be a positive number; the record returned on failure has tag 0, which
    // ReadAudioAttribute uses to drop it.
    if (!bOk || crypto.nTag <= 0)
        return TSdpCrypto();
    crypto.sSuite = ToQString(vWords[1]);
    // The key is the inline value up to the first '|': "KEY|2^20|1:32" gives "KEY".
    crypto.sKey = ToQString(Piece(vWords[2].substr(kInline.size()), '|', 0));
    return crypto;
}

// An "m=" value: "audio 4000 RTP/AVP 8 0 101" (the port may carry "/count").
// Anything but an audio stream gives an invalid record.
TSdpAudio ReadAudioMedia(TText sValue)
{
    TSdpAudio media;
    bool bAudio = false;
    int nWord = 0;
    ForEachWord(sValue, [&](TText word) {
        // Words come in order: media kind, port, protocol, and then the payload type numbers.
        switch (nWord++) {
        case 0: bAudio = word == "audio"; break;
        case 1: media.nPort = ToInt(Piece(word, '/', 0)); break;
        case 2: media.sProto = ToQString(word); break;
        default: {
            bool bOk = false;
            // For a stream that is not audio, no payloads are read; the record is discarded below
            // anyway.
            const int nType = bAudio ? ToInt(word, &bOk) : -1;
            // RTP payload types are 7-bit, so only 0 to 127 are kept; any other word is skipped.
            if (bOk && nType >= 0 && nType < 128)
                media.vPayloads << StaticPayload(nType);
        }
        }
    });
    // Fewer than three words means no protocol, so the line is not a usable stream.
    if (!bAudio || nWord < 3)
        return TSdpAudio();
    media.bValid = true;
    return media;
}

// An "a=" line of the audio stream.
void ReadAudioAttribute(TText sValue, TSdpAudio &audio)
{
    if (IsDirection(sValue)) {
        audio.sDirection = ToQString(sValue);
    } else if (sValue.starts_with("rtpmap:")) {
        // a=rtpmap:101 telephone-event/8000
        const int nType = ToInt(Piece(sValue.substr(7), ' ', 0));
        const TText encoding = Piece(sValue, ' ', 1);
        const int nRate = ToInt(Piece(encoding, '/', 1));
        // An rtpmap for a type missing from the m= line changes nothing; a missing or zero rate
        // keeps the default 8000.
        for (TSdpPayload &p : audio.vPayloads) {
            if (p.nType == nType) {
                p.sName = ToQString(Piece(encoding, '/', 0));
                if (nRate > 0)
                    p.nClockRate = nRate;
            }
        }
    } else if (sValue.starts_with("crypto:")) {
        // substr(7) skips "crypto:"; an offer that fails to parse has tag 0 and is dropped.
        const TSdpCrypto crypto = ParseCrypto(sValue.substr(7));
        if (crypto.nTag > 0)
            audio.vCrypto << crypto;
    } else if (sValue.starts_with("fmtp:")) {
        // The parameters are everything after the first space: "fmtp:101 0-15" stores "0-15" on
        // payload 101.
        const int nType = ToInt(Piece(sValue.substr(5), ' ', 0));
        for (TSdpPayload &p : audio.vPayloads)
            if (p.nType == nType)
                p.sFmtp = ToQString(AfterFirst(sValue, ' '));
    }
}

}  // namespace

const TSdpCrypto *TSdpAudio::FindCrypto(QLatin1String sSuite) const
{
    // An offer with an empty key is passed over, even when its suite matches.
    for (const TSdpCrypto &c : vCrypto)
        if (c.sSuite == sSuite && !c.sKey.isEmpty())
            return &c;
    return nullptr;
}

const TSdpPayload *TSdpAudio::Find(const QString &sName, int nClockRate) const
{
    for (const TSdpPayload &p : vPayloads)
        if (p.sName.compare(sName, Qt::CaseInsensitive) == 0 && p.nClockRate == nClockRate)
            return &p;
    return nullptr;
}

TSdpAudio ParseSdpAudio(const QByteArray &sdp)
{
    TSdpAudio audio;
    TText sessionAddress;
    TText sessionDirection;
    bool bInAudio = false;
    bool bPastAudio = false;
    TText rest(sdp.constData(), size_t(sdp.size()));
    while (!rest.empty()) {
        const size_t nEnd = rest.find('\n');
        const TText sLine = Trimmed(rest.substr(0, nEnd));
        // A last line with no newline is still read, and ends the loop.
        rest = nEnd == TText::npos ? TText() : rest.substr(nEnd + 1);
        // Only lines of the form "x=value" count; blank lines and any other text are skipped.
        if (sLine.size() < 2 || sLine[1] != '=')
            continue;
        const char cType = sLine[0];
        const TText sValue = sLine.substr(2);
        if (cType == 'm') {
            // When an m= line follows the accepted audio stream, that stream has ended; from then
            // on, no later stream is read.
            if (bInAudio)
                bPastAudio = true;  // only the first audio stream counts
            bInAudio = false;
            if (bPastAudio || audio.bValid)
                continue;
            audio = ReadAudioMedia(sValue);
            bInAudio = audio.bValid;
            continue;
        }
        // Until an audio stream is accepted, lines are read as session-level defaults.
        if (!audio.bValid && !bInAudio) {
            // session level (before any m= line)
            if (cType == 'c')
                sessionAddress = sValue;
            else if (cType == 'a' && IsDirection(sValue))
                sessionDirection = sValue;
            continue;
        }
        // Lines after the audio stream has ended are ignored.
        if (!bInAudio)
            continue;
        if (cType == 'c')
            audio.sAddress = AddressOf(sValue);
        else if (cType == 'a')
            ReadAudioAttribute(sValue, audio);
    }
    // A media-level address wins; the session-level c= line fills in only when the stream has
    // none.
    if (audio.sAddress.isEmpty() && !sessionAddress.empty())
        audio.sAddress = AddressOf(sessionAddress);
    // A session-level direction takes effect only while the stream's direction still reads
    // sendrecv.
    if (audio.bValid && !sessionDirection.empty() && audio.sDirection == QLatin1String("sendrecv"))
        audio.sDirection = ToQString(sessionDirection);
    return audio;
}

QByteArray BuildAudioSdp(const QString &sAddress, int nPort, const QList<TSdpPayload> &vCodecs,
                         const TSdpCrypto *pCrypto, const QString &sProto)
{
    QByteArray sdp = "v=0\r\n";
    const QByteArray address = sAddress.isEmpty() ? QByteArray("0.0.0.0") : sAddress.toLatin1();
    sdp += "o=- 0 0 IN IP4 " + address + "\r\n";
    sdp += "s=-\r\n";
    if (!sAddress.isEmpty())
        sdp += "c=IN IP4 " + address + "\r\n";
    sdp += "t=0 0\r\n";
    // sProto is used only together with a key offer; without pCrypto the stream is always RTP/AVP.
    sdp += "m=audio " + QByteArray::number(nPort) + ' ' +
           (pCrypto ? sProto.toLatin1() : QByteArray("RTP/AVP"));
    for (const TSdpPayload &p : vCodecs)
        sdp += ' ' + QByteArray::number(p.nType);
    // Payload 101 is always listed last, after the codecs in their given order.
    sdp += " 101\r\n";
    for (const TSdpPayload &p : vCodecs) {
        sdp += "a=rtpmap:" + QByteArray::number(p.nType) + ' ' + p.sName.toLatin1() + '/' +
               QByteArray::number(p.nClockRate) + "\r\n";
        if (!p.sFmtp.isEmpty())
            sdp += "a=fmtp:" + QByteArray::number(p.nType) + ' ' + p.sFmtp.toLatin1() + "\r\n";
    }
    sdp += "a=rtpmap:101 telephone-event/8000\r\n";
    // Events 0 to 15 cover the digits, "*", "#" and "A" to "D".
    sdp += "a=fmtp:101 0-15\r\n";
    if (pCrypto)
        sdp += "a=crypto:" + QByteArray::number(pCrypto->nTag) + ' ' + pCrypto->sSuite.toLatin1() +
               " inline:" + pCrypto->sKey.toLatin1() + "\r\n";
    return sdp;
}

TSdpPayload ChooseSendCodec(const TSdpAudio &local, const TSdpAudio &remote)
{
    for (const TSdpPayload &mine : local.vPayloads) {
        // Skips telephone-event, comfort noise and unnamed payloads, since they cannot carry the
        // call's audio.
        if (mine.sName.compare(QLatin1String("telephone-event"), Qt::CaseInsensitive) == 0 ||
            mine.sName.compare(QLatin1String("CN"), Qt::CaseInsensitive) == 0 || mine.sName.isEmpty())
            continue;
        // The remote's entry is returned, so its payload type number is the one the remote side
        // uses.
        if (const TSdpPayload *theirs = remote.Find(mine.sName, mine.nClockRate))
            return *theirs;
    }
    // With no common codec, the default payload is returned, whose nType is -1.
    return TSdpPayload();
}
