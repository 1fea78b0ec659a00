// The engine fixture of the SIP tests.
#include "EngineFixture.h"

// Hooks every callback right after creating the engine, so they are all in place before a test
// calls Start.
void EngineFixture::SetUp()
{
    ua = CreateSIPUserAgent();
    Hook();
}

void EngineFixture::TearDown()
{
    // Uninitialises only an engine SetUp created; the reset then destroys it, which also drops the
    // handlers that hold this fixture's pointer.
    if (ua)
        ua->UnInitialize();
    ua.reset();
}

void EngineFixture::Hook()
{
    // Each handler below reaches vEvents through a copy of add, which holds this.
    auto add = [this](const QString &s) { vEvents << s; };
    ua->OnTryingToRegister = [add] { add(QStringLiteral("OnTryingToRegister")); };
    ua->OnTryingToReRegister = [add] { add(QStringLiteral("OnTryingToReRegister")); };
    ua->OnSuccessToRegister = [add] { add(QStringLiteral("OnSuccessToRegister")); };
    ua->OnFailToRegister = [add] { add(QStringLiteral("OnFailToRegister")); };
    ua->OnFailToReRegister = [add] { add(QStringLiteral("OnFailToReRegister")); };
    ua->OnFailToUnRegister = [add] { add(QStringLiteral("OnFailToUnRegister")); };
    ua->OnFailToRegisterEx = [add](int nCode, const QString &s) {
        add(QStringLiteral("OnFailToRegisterEx(%1, %2)").arg(nCode).arg(s));
    };
    ua->OnFailToReRegisterEx = [add](int nCode, const QString &s) {
        add(QStringLiteral("OnFailToReRegisterEx(%1, %2)").arg(nCode).arg(s));
    };
    // Builds one handler per event name, each writing "Name(line, code, text)", e.g.
    // "OnProvisionalResponse(0, 180, Ringing)"; pName is kept as a pointer, which holds because
    // every caller passes a string literal.
    auto lineStatus = [add](const char *pName) {
        return [add, pName](int nLine, int nCode, const QString &s) {
            add(QStringLiteral("%1(%2, %3, %4)").arg(QLatin1String(pName)).arg(nLine).arg(nCode).arg(s));
        };
    };
    ua->OnProvisionalResponse = lineStatus("OnProvisionalResponse");
    ua->OnRedirectionResponse = lineStatus("OnRedirectionResponse");
    ua->OnRequestFailureResponse = lineStatus("OnRequestFailureResponse");
    ua->OnServerFailureResponse = lineStatus("OnServerFailureResponse");
    ua->OnGeneralFailureResponse = lineStatus("OnGeneralFailureResponse");
    ua->OnFailToTransfer = lineStatus("OnFailToTransfer");
    // The multi-argument arg fills all five places in one pass, so a "%1" in a display name is not
    // taken for a placeholder.
    ua->OnIncomingCall = [add](const QString &sCallId, const QString &sDisplay, const QString &sUser,
                               const QString &sFrom, const QString &sTo) {
        add(QStringLiteral("OnIncomingCall(%1, %2, %3, %4, %5)")
                .arg(sCallId, sDisplay, sUser, sFrom, sTo));
    };
    ua->OnIncomingCallRingingStart = [add](const QString &sCallId) {
        add(QStringLiteral("OnIncomingCallRingingStart(%1)").arg(sCallId));
    };
    ua->OnIncomingCallRingingStop = [add](const QString &sCallId) {
        add(QStringLiteral("OnIncomingCallRingingStop(%1)").arg(sCallId));
    };
    ua->OnSuccessToConnect = [add](int nLine, const QString &sIP, int nPort) {
        add(QStringLiteral("OnSuccessToConnect(%1, %2, %3)").arg(nLine).arg(sIP).arg(nPort));
    };
    ua->OnDisconnectCall = [add](int nLine) {
        add(QStringLiteral("OnDisconnectCall(%1)").arg(nLine));
    };
    ua->OnDTMFDigit = [add](int nLine, const QString &sDigit) {
        add(QStringLiteral("OnDTMFDigit(%1, %2)").arg(nLine).arg(sDigit));
    };
    // The NOTIFY body and its source go to two lists at the same index, while the event log gets
    // only the bare name.
    ua->OnMsgNOTIFY = [this, add](const QString &sMsg, const QString &sSource) {
        vNotifies << sMsg;
        vNotifySources << sSource;
        add(QStringLiteral("OnMsgNOTIFY"));
    };
    ua->OnVoiceMailMsg = [add](bool bWaiting, int nNew, int nOld, int nNewUrgent, int nOldUrgent,
                               const QString &sAccount) {
        add(QStringLiteral("OnVoiceMailMsg(%1, %2, %3, %4, %5, %6)")
                .arg(bWaiting)
                .arg(nNew)
                .arg(nOld)
                .arg(nNewUrgent)
                .arg(nOldUrgent)
                .arg(sAccount));
    };
    ua->OnPlayerDeactivate = [add] { add(QStringLiteral("OnPlayerDeactivate")); };
}

bool EngineFixture::Start(const QString &sProxy, bool bUseSoundDevice)
{
    nSipPort = FreeUdpPort();
    vRtpPort[0] = FreeUdpPort(2);
    do {
        vRtpPort[1] = FreeUdpPort(2);
    } while (vRtpPort[1] == vRtpPort[0]);
    const bool bInit = ua->InitializeEx(true, QStringLiteral("127.0.0.1"), nSipPort,
                                        QStringLiteral("2001"), QStringLiteral("2001"),
                                        QStringLiteral("pw"), QStringLiteral("Console"),
                                        QStringLiteral("127.0.0.1"), sProxy, QString(),
                                        bUseSoundDevice, 2);
    // EXPECT, not ASSERT, because ASSERT needs a void function; the failure still shows with the
    // engine's error code and the caller gets false.
    EXPECT_TRUE(bInit) << "InitializeEx code " << ua->GetLastErrorCode();
    if (!bInit)
        return false;
    for (int nLine = 0; nLine < 2; ++nLine) {
        const bool bOpen =
            ua->OpenLine(nLine, true, QStringLiteral("127.0.0.1"), vRtpPort[nLine]);
        EXPECT_TRUE(bOpen) << "OpenLine " << nLine << " code " << ua->GetLastErrorCode();
        if (!bOpen)
            return false;
    }
    return true;
}

bool EngineFixture::WaitEvent(const QString &sPrefix, int nTimeoutMs, int nFrom)
{
    return WaitUntil(
        [&] {
            // Scans only from index nFrom, so a test that notes vEvents.size() before an action
            // (say 5) ignores the five earlier events.
            for (int i = nFrom; i < vEvents.size(); ++i)
                if (vEvents[i].startsWith(sPrefix))
                    return true;
            return false;
        },
        nTimeoutMs);
}

int EngineFixture::CountEvents(const QString &sPrefix) const
{
    int n = 0;
    for (const QString &s : vEvents)
        if (s.startsWith(sPrefix))
            ++n;
    return n;
}

QString EngineFixture::FindEvent(const QString &sPrefix) const
{
    // Returns the earliest matching event, or an empty string when there is none.
    for (const QString &s : vEvents)
        if (s.startsWith(sPrefix))
            return s;
    return QString();
}

QString EngineFixture::PeerUri(const SippPeer &peer, const QString &sUser)
{
    return QStringLiteral("sip:%1@127.0.0.1:%2").arg(sUser).arg(peer.nPort);
}

QString EngineFixture::IncomingCallId() const
{
    const QString s = FindEvent(QStringLiteral("OnIncomingCall("));
    // mid(15) drops the 15 characters of "OnIncomingCall(" and section keeps the text up to the
    // first comma: "OnIncomingCall(abc@h, Nuo, ...)" yields "abc@h"; with no such event both steps
    // give an empty string.
    return s.mid(15).section(QLatin1Char(','), 0, 0);
}
