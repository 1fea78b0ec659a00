// The single-instance channel: the running console listens on a local socket
// named after its window class; a second copy forwards its command line there.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// Result of looking for a running console.
enum class THandOverResult {
    NoRunningConsole,  // nobody listens: no socket, or one left by a copy that is gone
    Handled,           // a console runs and took the arguments (or there were none)
    NotAccepted,       // a console runs but did not answer 1, or not in time (busy)
};

// How long a second copy waits for a busy console before giving up. A
// console that is alive but stalled must never be replaced by a second one.
constexpr int HAND_OVER_TIMEOUT_MS = 15000;

// Second copy: finds the running console and forwards every argument.
// Waits at most timeoutMs for the connection and again for the reply.
THandOverResult HandOverToRunningConsole(const QString &serverName, const QStringList &arguments,
                                         int timeoutMs = HAND_OVER_TIMEOUT_MS);

// Running copy: receives forwarded blocks, one per connection. Each valid
// block is answered 1 at once and its texts are then handed, in order, to
// onDialRequest, unless the sender has stopped waiting for the answer. A block with another
// identifier, or a length no command line has, is answered 0, the connection is dropped, the
// refusal goes to onLog and the operator is told through onInvalidBlock: never from inside the
// socket's read handler, and never while an earlier report is still open
// (refusals meanwhile are only logged), so a flood of bad blocks cannot pile
// up message boxes.
class SingleInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceServer(QObject *parent = nullptr);
    ~SingleInstanceServer() override;

    // Listens under the name, taking over a socket left by a copy that is
    // gone; never one a live console still listens on (false: hand over to it).
    bool listen(const QString &serverName);
    QString errorString() const;

    std::function<void(const QString &text)> onDialRequest;
    // A block without any dial request: a second launch of the console.
    std::function<void()> onBringForward;
    std::function<void(const QString &error)> onInvalidBlock;
    std::function<void(const QString &line)> onLog;

private:
    void acceptConnections();
    // Below the cap, or the oldest connection that sent nothing was dropped.
    bool makeRoom();
    void readFrom(QLocalSocket *socket);
    void refuse(QLocalSocket *socket, const QString &why);
    void reportInvalidBlock();

    bool m_reportPending = false;  // a report is queued or its box is open
    QString m_refusal;             // why the name was not taken, when Qt has no error

    QLocalServer *m_server;
};
