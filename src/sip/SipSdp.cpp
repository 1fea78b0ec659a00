// Building our SDP audio template and reading negotiated descriptions.
#include "SipSdp.h"

#include <QStringList>

namespace {

// Names of the static payload types an SDP may list without rtpmap.
TSdpPayload StaticPayload(int nType)
{
    TSdpPayload p;
    p.nType = nType;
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

QString AddressOf(const QString &sLine)
{
    // "IN IP4 127.0.0.1" or "IN IP4 224.2.1.1/127"
    const QStringList v = sLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (v.size() < 3)
        return QString();
    return v[2].section(QLatin1Char('/'), 0, 0);
}

bool IsDirection(const QString &s)
{
    return s == QLatin1String("sendrecv") || s == QLatin1String("sendonly") ||
           s == QLatin1String("recvonly") || s == QLatin1String("inactive");
}

// "1 AES_CM_128_HMAC_SHA1_80 inline:KEY|2^20|1:32"
TSdpCrypto ParseCrypto(const QString &sValue)
{
    TSdpCrypto crypto;
    const QStringList v = sValue.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (v.size() < 3 || !v[2].startsWith(QLatin1String("inline:")))
        return crypto;
    bool bOk = false;
    crypto.nTag = v[0].toInt(&bOk);
    if (!bOk || crypto.nTag <= 0)
        return TSdpCrypto();
    crypto.sSuite = v[1];
    crypto.sKey = v[2].mid(7).section(QLatin1Char('|'), 0, 0);
    return crypto;
}

}  // namespace

const TSdpCrypto *TSdpAudio::FindCrypto(QLatin1String sSuite) const
{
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
    QString sSessionAddress;
    QString sSessionDirection;
    bool bInAudio = false;
    bool bPastAudio = false;
    const QList<QByteArray> vLines = sdp.split('\n');
    for (QByteArray raw : vLines) {
        const QString sLine = QString::fromUtf8(raw.trimmed());
        if (sLine.size() < 2 || sLine[1] != QLatin1Char('='))
            continue;
        const QChar type = sLine[0];
        const QString sValue = sLine.mid(2);
        if (type == QLatin1Char('m')) {
            if (bInAudio)
                bPastAudio = true;  // only the first audio stream counts
            bInAudio = false;
            if (bPastAudio || audio.bValid)
                continue;
            const QStringList v = sValue.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (v.size() >= 3 && v[0] == QLatin1String("audio")) {
                bInAudio = true;
                audio.bValid = true;
                audio.nPort = v[1].section(QLatin1Char('/'), 0, 0).toInt();
                audio.sProto = v[2];
                for (int i = 3; i < v.size(); ++i) {
                    bool bOk = false;
                    const int nType = v[i].toInt(&bOk);
                    if (bOk && nType >= 0 && nType < 128)
                        audio.vPayloads << StaticPayload(nType);
                }
            }
            continue;
        }
        if (!audio.bValid && !bInAudio) {
            // session level (before any m= line)
            if (type == QLatin1Char('c'))
                sSessionAddress = AddressOf(sValue);
            else if (type == QLatin1Char('a') && IsDirection(sValue))
                sSessionDirection = sValue;
            continue;
        }
        if (!bInAudio)
            continue;
        if (type == QLatin1Char('c')) {
            audio.sAddress = AddressOf(sValue);
        } else if (type == QLatin1Char('a')) {
            if (IsDirection(sValue)) {
                audio.sDirection = sValue;
            } else if (sValue.startsWith(QLatin1String("rtpmap:"))) {
                // a=rtpmap:101 telephone-event/8000
                const int nType = sValue.mid(7).section(QLatin1Char(' '), 0, 0).toInt();
                const QString sEnc = sValue.section(QLatin1Char(' '), 1, 1);
                for (TSdpPayload &p : audio.vPayloads) {
                    if (p.nType == nType) {
                        p.sName = sEnc.section(QLatin1Char('/'), 0, 0);
                        const int nRate = sEnc.section(QLatin1Char('/'), 1, 1).toInt();
                        if (nRate > 0)
                            p.nClockRate = nRate;
                    }
                }
            } else if (sValue.startsWith(QLatin1String("crypto:"))) {
                const TSdpCrypto crypto = ParseCrypto(sValue.mid(7));
                if (crypto.nTag > 0)
                    audio.vCrypto << crypto;
            } else if (sValue.startsWith(QLatin1String("fmtp:"))) {
                const int nType = sValue.mid(5).section(QLatin1Char(' '), 0, 0).toInt();
                for (TSdpPayload &p : audio.vPayloads)
                    if (p.nType == nType)
                        p.sFmtp = sValue.section(QLatin1Char(' '), 1);
            }
        }
    }
    if (audio.sAddress.isEmpty())
        audio.sAddress = sSessionAddress;
    if (audio.bValid && !sSessionDirection.isEmpty() && audio.sDirection == QLatin1String("sendrecv"))
        audio.sDirection = sSessionDirection;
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
    sdp += "m=audio " + QByteArray::number(nPort) + ' ' +
           (pCrypto ? sProto.toLatin1() : QByteArray("RTP/AVP"));
    for (const TSdpPayload &p : vCodecs)
        sdp += ' ' + QByteArray::number(p.nType);
    sdp += " 101\r\n";
    for (const TSdpPayload &p : vCodecs) {
        sdp += "a=rtpmap:" + QByteArray::number(p.nType) + ' ' + p.sName.toLatin1() + '/' +
               QByteArray::number(p.nClockRate) + "\r\n";
        if (!p.sFmtp.isEmpty())
            sdp += "a=fmtp:" + QByteArray::number(p.nType) + ' ' + p.sFmtp.toLatin1() + "\r\n";
    }
    sdp += "a=rtpmap:101 telephone-event/8000\r\n";
    sdp += "a=fmtp:101 0-15\r\n";
    if (pCrypto)
        sdp += "a=crypto:" + QByteArray::number(pCrypto->nTag) + ' ' + pCrypto->sSuite.toLatin1() +
               " inline:" + pCrypto->sKey.toLatin1() + "\r\n";
    return sdp;
}

TSdpPayload ChooseSendCodec(const TSdpAudio &local, const TSdpAudio &remote)
{
    for (const TSdpPayload &mine : local.vPayloads) {
        if (mine.sName.compare(QLatin1String("telephone-event"), Qt::CaseInsensitive) == 0 ||
            mine.sName.compare(QLatin1String("CN"), Qt::CaseInsensitive) == 0 || mine.sName.isEmpty())
            continue;
        if (const TSdpPayload *theirs = remote.Find(mine.sName, mine.nClockRate))
            return *theirs;
    }
    return TSdpPayload();
}
