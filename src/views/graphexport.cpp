/*
 * Picks an export format from the file name's suffix and writes it. PNG and PDF are rendered by
 * QCustomPlot at the widget's current size; any other name gets the given CSV bytes through
 * QSaveFile, which replaces the target only on commit.
 */
#include "views/graphexport.h"

#include <QFileInfo>
#include <QObject>
#include <QSaveFile>

#include <qcustomplot.h>

namespace graphexport {

Format formatOf(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return Format::Png;
    }
    if (suffix == QLatin1String("pdf")) {
        return Format::Pdf;
    }
    // No suffix, or an unknown one such as ".txt", falls through to CSV.
    return Format::Csv;
}

QString fileFilter()
{
    return QObject::tr("CSV (*.csv);;PNG (*.png);;PDF (*.pdf)");
}

QString withSuffix(const QString& fileName)
{
    // For example, "graph" becomes "graph.csv", while "graph.txt" is kept as it is and then saved
    // as CSV.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) {
        return fileName;
    }
    return fileName + QStringLiteral(".csv");
}

bool save(QCustomPlot* plot, const QByteArray& csvBytes, const QString& fileName)
{
    if (fileName.isEmpty()) {
        return false;
    }
    switch (formatOf(fileName)) {
    case Format::Png:
        // A null plot fails only the picture formats; CSV does not need the plot.
        return plot != nullptr && plot->savePng(fileName, plot->width(), plot->height());
    case Format::Pdf:
        return plot != nullptr && plot->savePdf(fileName, plot->width(), plot->height());
    case Format::Csv:
        break;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // On a short write the temporary file is discarded, so an existing file of that name stays as
    // it was.
    if (file.write(csvBytes) != csvBytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace graphexport
