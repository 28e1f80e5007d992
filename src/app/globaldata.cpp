/*
 * Implements the shared data object's status line, its StatusLog output and the reset of its
 * widget references. showStatus writes both labels and starts the clean timer, whose slot stops
 * the timer and writes empty text. printLog checks the message's kind against the three filter
 * buttons and collapses repeats by remembering the last line it wrote.
 */
#include "app/globaldata.h"

#include "app/datetime.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

cGlobalData::cGlobalData()
    : dataDir(QCoreApplication::applicationDirPath() + QStringLiteral("//csv//"))
{
    // The timer is parented to this object, so it is deleted with it. It is created here because
    // showStatus and PrintStatusClean use it without a null check.
    statusCleanTimer = new QTimer(this);
    connect(statusCleanTimer, &QTimer::timeout, this, &cGlobalData::PrintStatusClean);
}

cGlobalData::~cGlobalData() = default;

void cGlobalData::clearWidgetReferences()
{
    pages = PageWidgets{};
    timerAdcPoll = nullptr;
    timerSettingsPush = nullptr;
    timerControlTask = nullptr;
    statusLabel = nullptr;
    statusLabel2 = nullptr;
    statusLog = nullptr;
    filterErrors = nullptr;
    filterWarnings = nullptr;
    filterInfo = nullptr;
    ledNetConnected.fill(nullptr);
    sliderControlTask.fill(nullptr);
    labelControlTask.fill(nullptr);
    labelControlDos.fill(nullptr);
    sliderMultiTask = nullptr;
    switchSynchro = nullptr;
    passwordParameter = nullptr;
}

FClient* cGlobalData::selectedClient() const
{
    // Any index outside 0..controllerCount-1, negative ones included, gives null instead of
    // reading the fixed-size array.
    if (selectedController < 0 || selectedController >= controllerCount) {
        return nullptr;
    }
    return clients[static_cast<size_t>(selectedController)];
}

QString cGlobalData::dataFilePath(const QString& fileName) const
{
    return dataDir + fileName;
}

void cGlobalData::showStatus(const QString& text)
{
    if (statusLabel == nullptr) {
        return;
    }
    statusLabel->setText(text);
    if (statusLabel2 != nullptr) {
        statusLabel2->setText(text);
    }
    // Each call restarts the timer, so the text stays for 5 s after the latest message, not after
    // the first.
    statusCleanTimer->start(5000);
}

void cGlobalData::PrintStatusClean()
{
    statusCleanTimer->stop();
    showStatus(QString());
}

void cGlobalData::printLog(const QString& message, const QString& kind)
{
    if (statusLog == nullptr) {
        return;
    }
    const auto passes = [&kind](const QPushButton* filter, const char* filterKind) {
        return filter != nullptr && filter->isChecked() && kind == QLatin1String(filterKind);
    };
    if (!passes(filterErrors, "E") && !passes(filterWarnings, "W") && !passes(filterInfo, "I")) {
        return;
    }
    QString date;
    QString time;
    dateTimeTexts(&date, &time);
    const QString line = time + QLatin1Char('\t') + kind + QLatin1Char('\t') + message;

    // A repeat of the last line replaces it, as long as that line is still the log's last
    // ("Clean" or another writer may have changed the log since).
    QTextBlock last = statusLog->document()->lastBlock();
    // Requiring a repeat count above zero keeps a fresh log from matching. Comparing against the
    // stored line, including any "(n times)" suffix, detects edits made since. Example: a second
    // identical error sets the count to 2 and gives the line "<time> E Timeout (2 times)".
    if (m_lastLogRepeats > 0 && kind == m_lastLogKind && message == m_lastLogMessage &&
        last.isValid() && last.text() == m_lastLogLine) {
        ++m_lastLogRepeats;
        m_lastLogLine = tr("%1 (%2 times)").arg(line).arg(m_lastLogRepeats);
        // The cursor is anchored at the block start and extended to its end, so insertText
        // replaces the whole line.
        QTextCursor cursor(last);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(m_lastLogLine);
        return;
    }
    statusLog->appendPlainText(line);
    m_lastLogKind = kind;
    m_lastLogMessage = message;
    m_lastLogLine = line;
    m_lastLogRepeats = 1;
}

void cGlobalData::printInfo(const QString& message)
{
    printLog(message, QStringLiteral("I"));
}
