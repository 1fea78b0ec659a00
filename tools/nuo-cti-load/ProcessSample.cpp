// CPU time and resident memory of a process, from /proc.
#include "ProcessSample.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <unistd.h>

TProcessSample SampleProcess(int pid)
{
    TProcessSample sample;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
        return sample;
    // The fields after the command name, which may hold spaces: state is
    // field 3, utime 14 and stime 15.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return sample;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    sample.nCpuSeconds = (fields[11].toDouble() + fields[12].toDouble()) / ticks;
    for (const QByteArray &entry : status.readAll().split('\n')) {
        if (entry.startsWith("VmRSS:"))
            sample.nRssKiB = entry.mid(6).trimmed().split(' ').value(0).toLongLong();
        else if (entry.startsWith("VmHWM:"))
            sample.nPeakRssKiB = entry.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    sample.bValid = true;
    return sample;
}
