// A real engine on loopback ports chosen at run time, with every event it
// raises written down as text ("OnProvisionalResponse(0, 180, Ringing)").
#pragma once

#include "SippPeer.h"
#include "TSIPUserAgent.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class EngineFixture : public ::testing::Test {
protected:
    std::unique_ptr<TSIPUserAgent> ua;
    QStringList vEvents;
    QStringList vNotifies;        // the text of every OnMsgNOTIFY
    QStringList vNotifySources;   // and the address it came from
    int nSipPort = 0;
    int vRtpPort[2] = {0, 0};

    void SetUp() override;
    void TearDown() override;

    // Initialises as user 2001 (login 2001, password "pw") against sProxy and
    // opens both lines; False (with a test failure) when anything refuses.
    bool Start(const QString &sProxy, bool bUseSoundDevice = true);
    // Waits for an event starting with sPrefix after the first nFrom events.
    bool WaitEvent(const QString &sPrefix, int nTimeoutMs = 10000, int nFrom = 0);
    int CountEvents(const QString &sPrefix) const;
    QString FindEvent(const QString &sPrefix) const;
    // The URI of sipp's service on its port.
    static QString PeerUri(const SippPeer &peer, const QString &sUser = QStringLiteral("5551234"));
    // Argument of the first OnIncomingCall (its CallId).
    QString IncomingCallId() const;

private:
    void Hook();
};
