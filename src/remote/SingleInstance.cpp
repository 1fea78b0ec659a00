// Local-socket hand-over between two copies of the console.
#include "SingleInstance.h"

#include "DialRequestBlock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

namespace {
constexpr int kReadTimeoutMs = 5000;
const char *const kPendingProperty = "nuoPending";
const char *const kInvalidBlockText = "Invalid data structure passed in WM_COPYDATA";
}  // namespace

THandOverResult HandOverToRunningConsole(const QString &serverName, const QStringList &arguments,
                                         int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return THandOverResult::NoRunningConsole;
    if (arguments.isEmpty())
        return THandOverResult::Handled;

    socket.write(FrameDialRequest(DIAL_REQUEST_BLOCK_ID, BuildDialRequestData(arguments)));
    if (!socket.waitForBytesWritten(timeoutMs))
        return THandOverResult::NotAccepted;
    QByteArray reply;
    while (reply.size() < 4) {
        if (!socket.waitForReadyRead(timeoutMs))
            return THandOverResult::NotAccepted;
        reply += socket.readAll();
    }
    return qFromLittleEndian<qint32>(reply.constData()) == 1 ? THandOverResult::Handled
                                                            : THandOverResult::NotAccepted;
}

SingleInstanceServer::SingleInstanceServer(QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this,
            &SingleInstanceServer::acceptConnections);
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::listen(const QString &serverName)
{
    if (m_server->listen(serverName))
        return true;
    // A copy that crashed leaves its socket file behind; nobody answers there
    // (the caller already tried), so take the name over.
    QLocalServer::removeServer(serverName);
    return m_server->listen(serverName);
}

QString SingleInstanceServer::errorString() const
{
    return m_server->errorString();
}

void SingleInstanceServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A peer that never completes its block is dropped.
        QPointer<QLocalSocket> guard(socket);
        QTimer::singleShot(kReadTimeoutMs, socket, [guard] {
            if (guard)
                guard->abort();
        });
    }
}

void SingleInstanceServer::readFrom(QLocalSocket *socket)
{
    QByteArray pending = socket->property(kPendingProperty).toByteArray() + socket->readAll();
    int consumed = 0;
    const auto frame = TakeDialRequestFrame(pending, consumed);
    if (!frame) {
        socket->setProperty(kPendingProperty, pending);
        return;
    }
    socket->setProperty(kPendingProperty, QByteArray());

    const bool valid = frame->nIdentifier == DIAL_REQUEST_BLOCK_ID;
    QByteArray reply(4, '\0');
    qToLittleEndian<qint32>(valid ? 1 : 0, reply.data());
    socket->write(reply);
    socket->flush();

    if (!valid) {
        if (onInvalidBlock)
            onInvalidBlock(QString::fromLatin1(kInvalidBlockText));
        return;
    }
    // Answer first, then dial: the sender must not wait on a box the
    // dialling may show to the operator.
    const QStringList texts = ParseDialRequestData(frame->data);
    for (const QString &text : texts) {
        if (onDialRequest)
            onDialRequest(text);
    }
}
