// libFuzzer target for the client side of the CTI handshake: the bytes are
// cut into reads of fuzzer-chosen sizes and fed to the handshake as the
// socket would. A step must happen exactly when the text received since the
// last step first contains the awaited prompt, wherever the reads cut it,
// and the text kept between reads must stay bounded.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CtiHandshake.h"

namespace
{

const char *const kPrompts[] = {
    "Welcome to CTIManager 1.0",
    "Token:  ?",
    "QueueInfo:  ?",
    "PeerInfo:  ?",
    "FeatureParkInfo:  ?",
    "Server is ready and up!",
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TCtiHandshakeRequest request;
    request.sVersion = QStringLiteral("1.0");
    request.sQueues = QStringLiteral("10001,10002");
    request.sPeers = QStringLiteral("20001");
    request.sParkinglotList = QStringLiteral("701,702");

    QByteArray buffer;
    int state = MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING;
    std::string since;  // everything received since the last step
    size_t pos = 0;
    while (pos < size && state != MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING) {
        // One byte chooses the size of the next read (1..2048 bytes).
        const size_t want = 1 + (size_t(data[pos]) * 8 + (pos + 1 < size ? data[pos + 1] % 8 : 0));
        pos += 1;
        const size_t take = std::min(want, size - pos);
        const std::string_view chunk(reinterpret_cast<const char *>(data + pos), take);
        pos += take;

        since.append(chunk);
        const char *prompt = kPrompts[state - MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING];
        const bool expected = since.find(prompt) != std::string::npos;
        const TCtiHandshakeStep step = CtiHandshakeFeed(
            buffer, static_cast<TMainSocketClientStateMachine_OPT>(state), chunk, request);
        Check(step.bMatched == expected);
        if (step.bMatched) {
            Check(step.tNewState == state + 1);
            Check(step.sAnswer.endsWith(QLatin1String("\r\n")));
            Check(buffer.isEmpty());
            state = step.tNewState;
            since.clear();
        } else {
            Check(buffer.size() <= CTI_HANDSHAKE_BUFFER_BYTES);
        }
    }
    return 0;
}
