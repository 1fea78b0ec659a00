// Script lines appended to a file while the server runs, each one a short
// scenario of its own with its commands separated by ';', for example
//   park 705 11987650011 Mariana; wait 30000; unpark 705
// Every line is played at once, beside the main source and beside the lines
// before it. The demo's SIP side writes these lines to show on the panels
// what the operator did with a call (parked it, handed it to an extension).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTextStream>
#include <QTimer>
#include <QVector>

#include "CtiScript.h"

class CtiFollowedScripts : public QObject
{
    Q_OBJECT
public:
    // Problems with a line are written to *log, and the line is left out.
    CtiFollowedScripts(QString path, QTextStream *log, QObject *parent = nullptr);

    // Creates the file when it is missing and follows it from its end.
    // False, with the reason in *error, when it cannot be read.
    bool start(QString *error);

signals:
    // One block of a line's scenario (count is always 1).
    void eventBlocks(const QByteArray &blocks, int count);

private:
    void readAppended();
    void playLine(const QString &line);
    void play(const QVector<TCtiScriptStep> &steps, int from);

    QString m_path;
    QTextStream *m_log;
    qint64 m_offset = 0;
    QByteArray m_partial;  // the start of a line still being written
    int m_lines = 0;
    QTimer m_poll;
};
