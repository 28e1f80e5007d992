#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

/// Comma-separated values as RFC 4180 has them: fields separated by ',', records ended by
/// CRLF, a field quoted (with inner quotes doubled) when it holds a comma, a quote or a line
/// break. Numbers are written with '.' whatever the locale, in the shortest form that reads
/// back to the same value.
namespace csv {

/// One field, quoted when it must be.
QString field(const QString& text);
/// A float or double in the shortest round-trip form; an empty field for NaN or infinity.
QString number(double value);
QString number(float value);

/// A table: the header row, then the rows (every row is written as given).
class Table {
public:
    explicit Table(const QStringList& header);
    void addRow(const QStringList& fields);
    QByteArray bytes() const;

private:
    QByteArray m_bytes;
};

} // namespace csv
