// The "Debug" page (StatusLog pane, its filter buttons and "Clean") and the "About" page.

#include "ui/mainwindow.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "app/startup.h"
#include "widgets/styles.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void MainWindow::buildDebugPage()
{
    // The log pane is created here but reaches the rest of the program only through
    // m_data->statusLog, assigned at the end of this method.
    auto* log = new QPlainTextEdit;
    log->setObjectName(QStringLiteral("teStatusLog"));
    log->setReadOnly(true);
    // Bounded: a controller that keeps answering with errors must not grow the program's
    // memory for as long as it runs.
    log->setMaximumBlockCount(cGlobalData::kStatusLogMaxLines);
    log->setStyleSheet(QStringLiteral(
        "QPlainTextEdit   {color: black; border-radius: 10px; padding: 0 8px; background: white;  "
        "selection-background-color: darkgray;}"));
    log->setProperty("FingerScrollable", true);

    // Checkable buttons also start checked, so the three filters begin switched on, while "Clean"
    // stays a plain push button.
    auto makeButton = [this](const QString& text, const char* name, bool checkable) {
        auto* button = new QPushButton(text);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(unitSize(1.8), unitSize(0.7));
        button->setStyleSheet(ButtonStyle::plain());
        button->setCheckable(checkable);
        button->setChecked(checkable);
        return button;
    };
    QPushButton* clean = makeButton(tr("Clean"), "btnDebugClean", false);
    QPushButton* errors = makeButton(tr("Errors"), "btnDebugErrors", true);
    QPushButton* warnings = makeButton(tr("Warnings"), "btnDebugWarnings", true);
    QPushButton* info = makeButton(tr("Info"), "btnDebugInfo", true);
    connect(clean, &QPushButton::clicked, this, &MainWindow::iBtnDebugClean_Click);
    // The array order is both the left-to-right order of the row and the set passed to
    // fitButtonGroupFont, so all four buttons get one common font.
    QPushButton* group[] = {clean, errors, warnings, info};
    fitButtonGroupFont(group, 4, 20);

    m_statusLabelDebug = new QLabel;
    m_statusLabelDebug->setObjectName(QStringLiteral("lbStatusDebug"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : group) {
        buttons->addWidget(button);
    }
    // The stretch keeps the four buttons packed to the left instead of spread over the width.
    buttons->addStretch(1);
    m_grDebug->addLayout(buttons, 0, 0);
    m_grDebug->addWidget(m_statusLabelDebug, 1, 0);
    m_grDebug->addWidget(log, 2, 0);
    // Only row 2 stretches, so the log takes every pixel the buttons and the status label leave.
    m_grDebug->setRowStretch(2, 1);

    // These pointers are how code holding only m_data reaches the log, the filter states and both
    // status labels. m_statusLabel is copied as it stands at this moment, so it has to be built
    // before this page.
    m_data->statusLog = log;
    m_data->filterErrors = errors;
    m_data->filterWarnings = warnings;
    m_data->filterInfo = info;
    m_data->statusLabel = m_statusLabel;
    m_data->statusLabel2 = m_statusLabelDebug;
}

void MainWindow::iBtnDebugClean_Click()
{
    // Without a log yet (Clean clicked before the page is built), the click does nothing.
    if (m_data->statusLog != nullptr) {
        m_data->statusLog->clear();
    }
}

void MainWindow::buildAboutPage()
{
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("lbAboutLogo"));
    logo->setPixmap(QPixmap(QStringLiteral(":resource/images/logo_maker_red2.png")));
    logo->setAlignment(Qt::AlignCenter);

    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("lbAboutText"));
    text->setWordWrap(true);
    // Plain text, so a translated string is never taken as rich text.
    text->setTextFormat(Qt::PlainText);
    // Only the captions go through tr(). The version tag stays untranslated, and the Qt version is
    // the one the program runs with, read from qVersion().
    text->setText(tr("Zozide Settings") + QStringLiteral(" [ver. 1.21]\n\n") +
                  tr("Service and tuning tool for networked Zozide valve controllers.") +
                  QStringLiteral("\n\n") +
                  tr("Qt version %1").arg(QString::fromLatin1(qVersion())));
    QFont font = text->font();
    font.setPointSize(16);
    text->setFont(font);

    // Where the files go: with an installed program that is the user's data folder.
    auto* folder = new QLabel;
    folder->setObjectName(QStringLiteral("lbAboutDataFolder"));
    folder->setWordWrap(true);
    folder->setTextFormat(Qt::PlainText);
    // Selectable, so the folder path can be copied from the label.
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder->setText(tr("Data folder: %1").arg(QDir::toNativeSeparators(m_data->dataDir)));

    // The language for the next start; the command line's --language still wins.
    auto* languageCaption = new QLabel(tr("Language (takes effect at the next start):"));
    languageCaption->setObjectName(QStringLiteral("lbAboutLanguage"));
    languageCaption->setWordWrap(true);
    auto* languages = new QHBoxLayout;
    languages->setObjectName(QStringLiteral("hlAboutLanguage"));
    // The group is parented to the About page, which owns it. Being exclusive, it keeps at most
    // one language checked.
    auto* group = new QButtonGroup(m_pageAbout);
    group->setExclusive(true);
    const QString current = activeLanguage();
    const struct {
        const char* code;
        const char* name; // each language by its own name
        const char* objectName;
    } choices[] = {{"ru", "Русский", "btnLanguageRu"}, {"en", "English", "btnLanguageEn"}};
    for (const auto& choice : choices) {
        auto* button = new QPushButton(QString::fromUtf8(choice.name));
        button->setObjectName(QString::fromLatin1(choice.objectName));
        button->setCheckable(true);
        // The button of the active language starts checked. A language code matching neither entry
        // leaves both unchecked.
        button->setChecked(current == QLatin1String(choice.code));
        button->setFixedSize(unitSize(2.4), unitSize(0.7));
        button->setStyleSheet(ButtonStyle::plain());
        group->addButton(button);
        languages->addWidget(button);
        const QString code = QString::fromLatin1(choice.code);
        // `code` is captured by value in each pass, so each button saves its own language.
        connect(button, &QPushButton::clicked, this, [this, code]() {
            // Only the saved choice changes; the running interface keeps its language, which is
            // why the status line says so.
            saveLanguageChoice(code);
            m_data->showStatus(tr("The language changes at the next start"));
        });
    }
    languages->addStretch(1);

    auto* column = new QVBoxLayout;
    column->addWidget(text);
    column->addSpacing(unitSize(0.3));
    column->addWidget(folder);
    column->addSpacing(unitSize(0.3));
    column->addWidget(languageCaption);
    column->addLayout(languages);
    column->addStretch(1);

    // The logo sits on the left, and the text column takes all the spare width through stretch
    // factor 1.
    m_hlAboutMaker->addWidget(logo);
    m_hlAboutMaker->addLayout(column, 1);
}
