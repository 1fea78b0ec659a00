// Our SDP texts: the audio offer/answer template we hand to the SIP stack and
// the few facts we read back from a negotiated description (pure functions).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct TSdpPayload {
    int nType = -1;        // RTP payload type number
    QString sName;         // encoding name as written ("PCMU", "telephone-event")
    int nClockRate = 8000;
    QString sFmtp;
};

// One SDES key offer (RFC 4568):
//   a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz|2^20|1:32
struct TSdpCrypto {
    int nTag = 0;
    QString sSuite;  // "AES_CM_128_HMAC_SHA1_80"
    QString sKey;    // base64 master key and salt (the inline value up to "|")
};

// The one suite we offer and accept.
inline constexpr QLatin1String kSrtpSuite("AES_CM_128_HMAC_SHA1_80");

struct TSdpAudio {
    bool bValid = false;       // an audio m= line was found
    QString sAddress;          // connection address (media level wins over session level)
    int nPort = 0;             // 0 when the stream is refused
    QString sDirection = QStringLiteral("sendrecv");
    QList<TSdpPayload> vPayloads;  // in m= line order
    QString sProto = QStringLiteral("RTP/AVP");  // "RTP/SAVP" for SRTP
    QList<TSdpCrypto> vCrypto;     // a=crypto lines, in order

    // The payload with this name and rate, or nullptr.
    const TSdpPayload *Find(const QString &sName, int nClockRate = 8000) const;
    // The first key offer with this suite, or nullptr.
    const TSdpCrypto *FindCrypto(QLatin1String sSuite) const;
};

// Reads the first audio stream of an SDP text.
TSdpAudio ParseSdpAudio(const QByteArray &sdp);

// Builds the audio template for one line: the codecs in preference order plus
// telephone-event 101. sAddress may be empty (the stack fills in its own).
// Example result:
//   v=0 / o=- 0 0 IN IP4 127.0.0.1 / s=- / c=IN IP4 127.0.0.1 / t=0 0 /
//   m=audio 10000 RTP/AVP 0 8 101 / a=rtpmap:0 PCMU/8000 / ... / a=fmtp:101 0-15
// With pCrypto the stream carries that key offer (a=crypto) under sProto
// ("RTP/SAVP", or "RTP/AVP" when plain RTP stays acceptable).
QByteArray BuildAudioSdp(const QString &sAddress, int nPort, const QList<TSdpPayload> &vCodecs,
                         const TSdpCrypto *pCrypto = nullptr,
                         const QString &sProto = QStringLiteral("RTP/AVP"));

// The codec to send with: the first codec of the local description that the
// remote one also lists (named as the remote numbers it). Telephone-event and
// comfort noise are skipped. nType is -1 when nothing is common.
TSdpPayload ChooseSendCodec(const TSdpAudio &local, const TSdpAudio &remote);
