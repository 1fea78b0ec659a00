// Where the events nuo-ctimanager streams to its consoles come from. A
// source produces complete event blocks; the server hands them to every
// console that finished its handshake. A source for a live PBX also gives a
// console that just connected the current state of what it asked for.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// What a console asked for during its handshake (the lists as sent, without
// the parentheses).
struct TCtiConsoleRequest {
    QString sAppId;
    QString sToken;
    QString sQueues;
    QString sPeers;
    QString sParkinglots;
};

class CtiEventSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts producing (the server calls it when the first console is
    // running). False, with the reason in *error, when it cannot.
    virtual bool start(QString *error) = 0;
    // The consoles cannot take more for now; blocks stop until resumed.
    virtual void setPaused(bool paused) = 0;
    // Blocks a console receives right after its handshake.
    virtual QByteArray initialBlocks(const TCtiConsoleRequest &) { return {}; }
    // Whether blocksFor() depends on the request (consoles asking for the
    // same things share one copy of their blocks either way).
    virtual bool filtersPerConsole() const { return false; }
    // The part of some blocks that concerns one console (all by default).
    virtual QByteArray blocksFor(const TCtiConsoleRequest &, const QByteArray &blocks)
    {
        return blocks;
    }

signals:
    // count complete blocks, concatenated.
    void eventBlocks(const QByteArray &blocks, int count);
    // The source has nothing more to send.
    void finished();
};
