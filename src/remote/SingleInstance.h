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
    NoRunningConsole,  // nobody listens (a stale socket counts as nobody)
    Handled,           // a console runs and took the arguments (or there were none)
    NotAccepted,       // a console runs but did not answer 1
};

// Second copy: finds the running console and forwards every argument.
// Waits at most timeoutMs for the reply.
THandOverResult HandOverToRunningConsole(const QString &serverName, const QStringList &arguments,
                                         int timeoutMs = 5000);

// Running copy: receives forwarded blocks. Each valid block is answered 1
// at once and its texts are then handed, in order, to onDialRequest; a block
// with another identifier is answered 0 and reported through onInvalidBlock.
class SingleInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceServer(QObject *parent = nullptr);
    ~SingleInstanceServer() override;

    // Listens under the name, removing a socket left by a crashed copy.
    bool listen(const QString &serverName);
    QString errorString() const;

    std::function<void(const QString &text)> onDialRequest;
    std::function<void(const QString &error)> onInvalidBlock;

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QLocalServer *m_server;
};
