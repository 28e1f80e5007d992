/*
 * Builds CSV text. field() quotes a field when it must, number() turns floats and doubles into
 * locale-independent text with std::to_chars, and Table appends each record as UTF-8 ending in
 * CRLF to one byte buffer, with the header written first by the constructor.
 */
#include "views/csv.h"

#include <charconv>
#include <cmath>

namespace {

template <typename T> QString shortest(T value)
{
    // NaN and infinity give an empty field, so no "nan" or "inf" text reaches the file.
    if (!std::isfinite(value)) {
        return QString();
    }
    char buffer[64];
    // std::to_chars does not look at the locale and gives the shortest text that reads back
    // to the same value of the type.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // A conversion error also gives an empty field rather than part of a number.
    if (result.ec != std::errc()) {
        return QString();
    }
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Each field passes through csv::field before UTF-8 conversion; an empty list still writes a bare
// CRLF.
void appendRecord(QByteArray* bytes, const QStringList& fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            bytes->append(',');
        }
        bytes->append(csv::field(fields.at(i)).toUtf8());
    }
    bytes->append("\r\n");
}

} // namespace

namespace csv {

QString field(const QString& text)
{
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote) {
        return text;
    }
    QString quoted = text;
    // For example, the text 5" pipe becomes "5"" pipe", with the inner quote doubled and the whole
    // field wrapped in quotes.
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString number(double value)
{
    return shortest(value);
}

QString number(float value)
{
    return shortest(value);
}

Table::Table(const QStringList& header)
{
    appendRecord(&m_bytes, header);
}

void Table::addRow(const QStringList& fields)
{
    appendRecord(&m_bytes, fields);
}

QByteArray Table::bytes() const
{
    return m_bytes;
}

} // namespace csv
