#pragma once

#include <QByteArray>
#include <QString>

class QCustomPlot;

/// Saving what a graph shows: its points as CSV, or its picture as PNG or PDF at the plot's
/// size on screen (QCustomPlot's own savePng/savePdf).
namespace graphexport {

enum class Format { Csv, Png, Pdf };

/// The format a file name asks for by its suffix (".png", ".pdf", case-insensitive); anything
/// else is CSV.
Format formatOf(const QString& fileName);
/// The file-dialog filter offering the three formats, CSV first.
QString fileFilter();
/// The name to write: `fileName` itself, with ".csv" added when it has no suffix at all.
QString withSuffix(const QString& fileName);

/// Writes `csvBytes` (CSV) or the plot's picture (PNG, PDF) to `fileName`. The file is
/// replaced as a whole. False when nothing usable was written.
bool save(QCustomPlot* plot, const QByteArray& csvBytes, const QString& fileName);

} // namespace graphexport
