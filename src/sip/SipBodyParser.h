// Pure readers of the SIP message bodies the engine understands: voice-mail
// summaries, DTMF carried by INFO, and the sipfrag of transfer progress.
#pragma once

#include <QByteArray>
#include <QString>

struct TMessageSummary {
    bool bValid = false;  // a Messages-Waiting line was found
    bool bIsMsgWaiting = false;
    int nNewMsgCount = 0;
    int nOldMsgCount = 0;
    int nNewUrgentMsgCount = 0;
    int nOldUrgentMsgCount = 0;
    QString sMsgAccount;
};

// application/simple-message-summary, e.g.
//   Messages-Waiting: yes
//   Message-Account: sip:*97@pbx.example
//   Voice-Message: 2/8 (0/2)
TMessageSummary ParseMessageSummary(const QByteArray &body);

// The digit of an INFO body ("0"-"9", "*", "#", "A"-"D"), empty when none.
// application/dtmf-relay: "Signal=5\r\nDuration=160\r\n"; application/dtmf: "5";
// event 10 and 11 stand for "*" and "#".
QString ParseDtmfInfo(const QByteArray &contentType, const QByteArray &body);

struct TSipFragStatus {
    bool bValid = false;
    int nStatusCode = 0;
    QString sReasonPhrase;
};

// The status line of a message/sipfrag body, e.g. "SIP/2.0 486 Busy Here".
TSipFragStatus ParseSipFrag(const QByteArray &body);
