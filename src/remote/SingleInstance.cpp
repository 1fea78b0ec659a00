// Local-socket hand-over between two copies of the console.
#include "SingleInstance.h"

#include "DialRequest.h"
#include "DialRequestBlock.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr int kReadTimeoutMs = 5000;
// Connections served at once (a second copy opens one). At the cap the oldest
// that has sent nothing yet makes room, so idle clients never lock out a
// real hand-over; when every one is sending, the new one is closed.
constexpr int kMaxConnections = 16;
const char *const kHeardProperty = "nuoHeard";
constexpr int kHeaderBytes = 8;
const char *const kInvalidBlockText = "Invalid data structure passed in WM_COPYDATA";

// Whether the name has a live listener: only a refused connection or a
// missing socket file mean nobody is there.
bool nobodyListens(const QString &serverName)
{
    QLocalSocket probe;
    probe.connectToServer(serverName);
    if (probe.waitForConnected(1000))
        return false;
    return probe.error() == QLocalSocket::ServerNotFoundError ||
           probe.error() == QLocalSocket::ConnectionRefusedError;
}
}  // namespace

THandOverResult HandOverToRunningConsole(const QString &serverName, const QStringList &arguments,
                                         int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs)) {
        // A console that is alive but stalled leaves the connection pending
        // (a time-out): that is a busy console, not a missing one.
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError ||
            error == QLocalSocket::ConnectionRefusedError)
            return THandOverResult::NoRunningConsole;
        return THandOverResult::NotAccepted;
    }
    // Also without arguments: the block asks the console to come to the front.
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
    // Two copies started at the same moment take turns here, so one of them
    // can never remove the socket the other has just made.
    // (A bare name is a socket in the temporary folder, as Qt places it.)
    QFile lock((serverName.startsWith(QLatin1Char('/')) ? serverName
                                                         : QDir::tempPath() + QLatin1Char('/') +
                                                               serverName) +
               QStringLiteral(".lock"));
    const bool bLocked = lock.open(QIODevice::WriteOnly) && ::flock(lock.handle(), LOCK_EX) == 0;
    // Qt puts a new socket in place of an existing one, so the live copy is
    // looked for first: the later of two copies must hand over, not replace it.
    // A socket file nobody answers on was left by a copy that crashed.
    bool bListening = false;
    m_refusal.clear();
    if (nobodyListens(serverName)) {
        QLocalServer::removeServer(serverName);
        bListening = m_server->listen(serverName);
    } else {
        m_refusal = QStringLiteral("another console listens on ") + serverName;
    }
    if (bLocked)
        ::flock(lock.handle(), LOCK_UN);
    return bListening;
}

QString SingleInstanceServer::errorString() const
{
    return m_refusal.isEmpty() ? m_server->errorString() : m_refusal;
}

void SingleInstanceServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!makeRoom()) {
            socket->abort();
            continue;
        }
        socket->setParent(this);
        // Nothing beyond one block is ever read into memory.
        socket->setReadBufferSize(kHeaderBytes + DIAL_REQUEST_MAX_DATA);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A peer that never completes its block is dropped.
        QPointer<QLocalSocket> guard(socket);
        QTimer::singleShot(kReadTimeoutMs, socket, [guard] {
            if (guard)
                guard->abort();
        });
    }
}

bool SingleInstanceServer::makeRoom()
{
    const QList<QLocalSocket *> served =
        findChildren<QLocalSocket *>(QString(), Qt::FindDirectChildrenOnly);
    if (served.size() < kMaxConnections)
        return true;
    for (QLocalSocket *oldest : served) {  // in the order they were accepted
        if (oldest->property(kHeardProperty).toBool() || oldest->bytesAvailable() > 0)
            continue;
        oldest->setParent(nullptr);
        oldest->abort();
        oldest->deleteLater();
        return true;
    }
    return false;
}

void SingleInstanceServer::readFrom(QLocalSocket *socket)
{
    socket->setProperty(kHeardProperty, true);
    // The header decides before any data is taken in.
    const QByteArray header = socket->peek(kHeaderBytes);
    if (header.size() < kHeaderBytes)
        return;
    const quint32 identifier = qFromLittleEndian<quint32>(header.constData());
    const quint32 length = qFromLittleEndian<quint32>(header.constData() + 4);
    if (identifier != DIAL_REQUEST_BLOCK_ID) {
        refuse(socket, QStringLiteral("identifier 0x%1").arg(identifier, 8, 16, QLatin1Char('0')));
        return;
    }
    if (length > DIAL_REQUEST_MAX_DATA) {
        refuse(socket, QStringLiteral("data length %1").arg(length));
        return;
    }
    if (socket->bytesAvailable() < qint64(kHeaderBytes) + length)
        return;
    int consumed = 0;
    const auto frame = TakeDialRequestFrame(socket->read(kHeaderBytes + length), consumed);
    // One block per connection: whatever follows is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);

    QByteArray reply(4, '\0');
    qToLittleEndian<qint32>(1, reply.data());
    socket->write(reply);
    socket->flush();
    // A sender that stopped waiting (this console was stalled) has told its
    // user the request was not taken: dialling it now would surprise them.
    const bool senderWaits =
        socket->state() == QLocalSocket::ConnectedState && socket->bytesToWrite() == 0;
    socket->disconnectFromServer();
    if (!senderWaits) {
        if (onLog)
            onLog(QStringLiteral(
                "A dial request arrived after its sender stopped waiting; not dialled"));
        return;
    }

    // Answer first, then dial: the sender must not wait on a box the
    // dialling may show to the operator.
    const QStringList texts = frame ? ParseDialRequestData(frame->data) : QStringList();
    // A second launch brings this console to the front; a link does it itself
    // (and an empty link, by design, does not).
    if (onBringForward && std::none_of(texts.begin(), texts.end(), IsDialRequestArgument))
        onBringForward();
    for (const QString &text : texts) {
        if (onDialRequest)
            onDialRequest(text);
    }
}

void SingleInstanceServer::refuse(QLocalSocket *socket, const QString &why)
{
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    QByteArray reply(4, '\0');
    qToLittleEndian<qint32>(0, reply.data());
    socket->write(reply);
    socket->flush();
    socket->abort();
    if (onLog)
        onLog(QString::fromLatin1(kInvalidBlockText) + QStringLiteral(" (") + why +
              QStringLiteral("): block refused, connection dropped"));
    reportInvalidBlock();
}

void SingleInstanceServer::reportInvalidBlock()
{
    if (m_reportPending)
        return;
    m_reportPending = true;
    QTimer::singleShot(0, this, [this] {
        if (onInvalidBlock)
            onInvalidBlock(QString::fromLatin1(kInvalidBlockText));
        m_reportPending = false;
    });
}
