#pragma once

// CPU time of a process in nanoseconds, read from /proc: the sum of the run times of all its
// threads (/proc/PID/task/*/schedstat), falling back to utime + stime of /proc/PID/stat.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace bench {

inline qint64 cpuNanoseconds(qint64 pid)
{
    const QString base = QStringLiteral("/proc/%1").arg(pid);
    qint64 total = 0;
    bool any = false;
    const QStringList tasks =
        QDir(base + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile file(base + QStringLiteral("/task/") + task + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly)) {
            total +=
                QString::fromLatin1(file.readAll()).split(QLatin1Char(' ')).value(0).toLongLong();
            any = true;
        }
    }
    if (any && total > 0) {
        return total;
    }
    QFile stat(base + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QString text = QString::fromLatin1(stat.readAll());
    const QStringList fields =
        text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
    const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    return ticks * (1000000000LL / sysconf(_SC_CLK_TCK));
}

inline qint64 ownCpuNanoseconds()
{
    return cpuNanoseconds(qint64(getpid()));
}

} // namespace bench
