// The client side of the CTI manager handshake, one step per chunk.
#include "CtiHandshake.h"

#include "Catalogue.h"
#include "CtiText.h"
#include "Windows1252.h"

namespace
{

// Appended to each answer so the server sees a whole line; Matched adds it, so callers send
// sAnswer unchanged.
constexpr char kCrLf[] = "\r\n";

// A byte-for-byte, case-sensitive substring search, so the prompt counts wherever it sits among
// other text the server sent.
bool ChunkHas(std::string_view chunk, const QByteArray &prompt)
{
    return chunk.find(CtiView(prompt)) != std::string_view::npos;
}

// Builds the step for a found prompt: the next state, the log line read as Latin-1, and the answer
// with CR LF added.
TCtiHandshakeStep Matched(TMainSocketClientStateMachine_OPT state, const char *logText,
                          const QString &answer)
{
    TCtiHandshakeStep step;
    step.bMatched = true;
    step.tNewState = state;
    step.sLogText = QString::fromLatin1(logText);
    step.sAnswer = answer + QLatin1String(kCrLf);
    return step;
}

}  // namespace

// Each handshake state awaits one prompt and answers with one line. For example,
// AUTHENTICATING_STEP1 seeing "Token:  ?" gives AUTHENTICATING_STEP2. A state that is not a
// handshake state, or a text without the prompt, falls through to the default step with bMatched
// False.
TCtiHandshakeStep CtiHandshakeStep(TMainSocketClientStateMachine_OPT tState, std::string_view chunk,
                                   const TCtiHandshakeRequest &request)
{
    switch (tState) {
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING:
            // The expected version is part of the prompt, so a server announcing another version
            // never matches and the state stays STARTING.
            if (ChunkHas(chunk, "Welcome to CTIManager " + EncodeWindows1252(request.sVersion)))
                return Matched(MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP1,
                               "Welcome to  Received, go to Step 1...",
                               QStringLiteral("MyAppID: ") + QLatin1String(CTI_APP_ID));
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP1:
            if (ChunkHas(chunk, "Token:  ?"))
                return Matched(MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2,
                               "Token:  Received, go to Step 2...",
                               QStringLiteral("MyAppToken: ") + QLatin1String(CTI_APP_TOKEN));
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2:
            // The configured queues are sent inside parentheses: sQueues "10001,10002" gives
            // "GetQueueInfo: (10001,10002)".
            if (ChunkHas(chunk, "QueueInfo:  ?"))
                return Matched(
                    MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3,
                    "QueueInfo:  Received, go to Step 3...",
                    QStringLiteral("GetQueueInfo: (") + request.sQueues + QLatin1Char(')'));
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3:
            if (ChunkHas(chunk, "PeerInfo:  ?"))
                return Matched(
                    MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP4,
                    "PeerInfo:  Received, go to Step 4...",
                    QStringLiteral("GetPeerInfo: (") + request.sPeers + QLatin1Char(')'));
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP4:
            if (ChunkHas(chunk, "FeatureParkInfo:  ?"))
                return Matched(MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP5,
                               "FeatureParkInfo:  Received, go to Step 5...",
                               QStringLiteral("GetFeatureParkInfo: (") + request.sParkinglotList +
                                   QLatin1Char(')'));
            break;
        case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP5:
            // The last step answers with the ready text itself and moves to RUNNING.
            if (ChunkHas(chunk, CTI_READY))
                return Matched(MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING,
                               "Server is ready and up! Received, go to Running...",
                               QLatin1String(CTI_READY));
            break;
        default:
            break;
    }
    // Default step: bMatched False and tNewState MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE.
    return {};
}

TCtiHandshakeStep CtiHandshakeFeed(QByteArray &buffer, TMainSocketClientStateMachine_OPT tState,
                                   std::string_view chunk, const TCtiHandshakeRequest &request)
{
    // The chunk is appended before the search, so a prompt split across two reads is still found.
    buffer.append(chunk.data(), int(chunk.size()));
    const TCtiHandshakeStep step = CtiHandshakeStep(tState, CtiView(buffer), request);
    // On a match the whole buffer goes, so text already seen cannot also satisfy the next state's
    // prompt.
    if (step.bMatched)
        buffer.clear();
    else if (buffer.size() > CTI_HANDSHAKE_BUFFER_BYTES)  // only the tail can hold a prompt's start
        buffer.remove(0, buffer.size() - CTI_HANDSHAKE_BUFFER_BYTES);
    return step;
}

QString BuildFeatureParkList(const TClientSocketInfo &tables, int nParkinglotEXT)
{
    QString list;
    for (int i = 1; i <= PARKING_CARDS; ++i) {
        const qint64 wide = qint64(nParkinglotEXT) + i;  // any configured value, no overflow
        // Candidates outside PARKING_FIRST..PARKING_LAST are skipped, so vParkinglotList is only
        // indexed inside that range.
        if (wide < PARKING_FIRST || wide > PARKING_LAST)
            continue;
        const int space = static_cast<int>(wide);
        // Only spaces marked used in the tables are requested: with nParkinglotEXT 700, only the
        // used spaces among 701 and up are listed.
        if (!tables.vParkinglotList[space].bParkinglotUsed)
            continue;
        // Commas only go between entries: used spaces 701 and 703 give "701,703", and none gives
        // an empty list.
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QString::number(space);
    }
    return list;
}

TCtiHandshakeRequest CtiHandshakeRequestFromConfig()
{
    TCtiHandshakeRequest request;
    request.sVersion = CatalogueText(Cat::VERSION);
    request.sQueues = MyConfigInfo.MyConfigQueueInfo.sQueues;
    request.sPeers = MyConfigInfo.MyConfigPeerInfo.sPeers;
    // The parking list comes from the current client tables, so it reflects which spaces are
    // marked used when this is called.
    request.sParkinglotList =
        BuildFeatureParkList(MyAppControl.MyCTIManagerInfo.MyClientSocketInfo,
                             MyConfigInfo.MyConfigParkinglotInfo.nParkinglotEXT);
    return request;
}
