// Every text of the window fits: the whole window against three simulated controllers, at the
// size it opens with on a 1280x800 screen, in Russian and in English. Every page of the left
// menu, every tab of the settings and the inner PID/ENGINE tabs are visited with the access
// lock open (so the side frames show), and every visible push button, label and tab title is
// measured with its font against its contents rectangle. The walk is generic on purpose: it
// guards pages that are added later without knowing them.

#include "app/globaldata.h"
#include "app/networklist.h"
#include "link/clients.h"
#include "sim/networkini.h"
#include "sim/simcontroller.h"
#include "sim/simulator.h"
#include "ui/mainwindow.h"
#include "widgets/cparameter.h"
#include "widgets/popupa.h"

#include <QAbstractTextDocumentLayout>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QHostAddress)

namespace {

/// The window's size on a 1280x800 screen (the screen less room for the frame).
const QSize kWindowSize(1264, 752);

/// Pixels a text may not use of its rectangle: the rounded border of the styled buttons.
constexpr int kBorderAllowance = 4;

QString nameOf(const QWidget* widget, const QString& text)
{
    const QString name = widget->objectName();
    return QStringLiteral("%1 \"%2\"")
        .arg(name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name, text);
}

/// Size of a text drawn with `font`: plain text line by line, rich text laid out as Qt lays it.
QSize textSize(const QString& text, const QFont& font, Qt::TextFormat format, int wrapWidth)
{
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (wrapWidth > 0) {
            document.setTextWidth(wrapWidth);
            return document.documentLayout()->documentSize().toSize();
        }
        return QSize(int(std::ceil(document.idealWidth())),
                     int(std::ceil(document.documentLayout()->documentSize().height())));
    }
    const QFontMetrics metrics(font);
    const int flags = Qt::TextShowMnemonic | (wrapWidth > 0 ? Qt::TextWordWrap : 0);
    return metrics
        .boundingRect(QRect(0, 0, wrapWidth > 0 ? wrapWidth : 100000, 100000), flags, text)
        .size();
}

void checkButton(const QPushButton* button, QStringList* faults)
{
    const QString text = button->text();
    if (text.isEmpty()) {
        return;
    }
    const QRect room = button->contentsRect();
    int width = textSize(text, button->font(), Qt::PlainText, 0).width();
    const int height = textSize(text, button->font(), Qt::PlainText, 0).height();
    if (!button->icon().isNull()) {
        width += button->iconSize().width() + 4;
    }
    if (width > room.width() - kBorderAllowance || height > room.height()) {
        faults->append(QStringLiteral("button %1: text %2x%3 in %4x%5")
                           .arg(nameOf(button, text))
                           .arg(width)
                           .arg(height)
                           .arg(room.width())
                           .arg(room.height()));
    }
}

void checkLabel(const QLabel* label, QStringList* faults)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull()) {
        return;
    }
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    if (label->indent() > 0) {
        room.setLeft(room.left() + label->indent());
    }
    const QSize size =
        textSize(text, label->font(), label->textFormat(), label->wordWrap() ? room.width() : 0);
    if (size.width() > room.width() || size.height() > room.height()) {
        faults->append(QStringLiteral("label %1: text %2x%3 in %4x%5")
                           .arg(nameOf(label, text))
                           .arg(size.width())
                           .arg(size.height())
                           .arg(room.width())
                           .arg(room.height()));
    }
}

void checkTabBar(const QTabBar* bar, QStringList* faults)
{
    for (int i = 0; i < bar->count(); ++i) {
        QStyleOptionTab option;
        option.initFrom(bar);
        option.rect = bar->tabRect(i);
        option.text = bar->tabText(i);
        option.icon = bar->tabIcon(i);
        option.iconSize = bar->iconSize();
        option.shape = bar->shape();
        const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        const int width = bar->fontMetrics().horizontalAdvance(option.text);
        if (width > room.width() || bar->tabRect(i).right() > bar->width()) {
            faults->append(QStringLiteral("tab %1: text %2 wide in %3")
                               .arg(nameOf(bar, option.text))
                               .arg(width)
                               .arg(room.width()));
        }
    }
}

/// Every visible push button, label and tab bar under `root`.
QStringList misfits(const QWidget* root)
{
    QStringList faults;
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible()) {
            continue;
        }
        if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            checkButton(button, &faults);
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            checkLabel(label, &faults);
        } else if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            checkTabBar(bar, &faults);
        }
    }
    return faults;
}

/// Scroll areas that scroll sideways: a page wider than the window.
QStringList sidewaysScrolling(const QWidget* root)
{
    QStringList faults;
    for (const QScrollArea* area : root->findChildren<QScrollArea*>()) {
        if (area->isVisible() && area->horizontalScrollBar()->isVisible()) {
            faults.append(QStringLiteral("%1 scrolls sideways: content %2 wide in %3")
                              .arg(area->objectName())
                              .arg(area->widget() ? area->widget()->minimumSizeHint().width() : 0)
                              .arg(area->viewport()->width()));
        }
    }
    return faults;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

class tst_TextFit : public QObject {
    Q_OBJECT

private slots:
    void everyTextFits_data();
    void everyTextFits();
};

void tst_TextFit::everyTextFits_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Russian") << "ru";
    QTest::newRow("English") << "en";
}

void tst_TextFit::everyTextFits()
{
    QFETCH(QString, language);
    qRegisterMetaType<QHostAddress>();
    QTranslator translator;
    if (language == QLatin1String("ru")) {
        QVERIFY(translator.load(QStringLiteral("language_ru"), QStringLiteral(ZOZIDE_BIN_DIR)));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }

    // Three simulated controllers on loopback and their network list.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::unique_ptr<sim::Simulator> simulator;
    for (int attempt = 0; attempt < 30 && !simulator; ++attempt) {
        sim::SimOptions options;
        options.count = 3;
        options.firstAddress = QHostAddress(QStringLiteral("127.0.71.1"));
        options.port = quint16(3000 + QRandomGenerator::global()->bounded(6900));
        auto candidate = std::make_unique<sim::Simulator>(options);
        QString error;
        if (candidate->start(&error)) {
            simulator = std::move(candidate);
        }
    }
    QVERIFY(simulator);
    QFile list(dir.filePath(QStringLiteral("network.ini")));
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Text));
    for (int i = 0; i < 3; ++i) {
        const sim::SimOptions& options = simulator->options();
        list.write((sim::networkIniLine(options.addressOf(i), sim::simulatedMac(i), options.port) +
                    QLatin1Char('\n'))
                       .toLatin1());
    }
    list.close();

    cGlobalData data;
    data.dataDir = dir.path() + QLatin1Char('/');
    QCOMPARE(loadNetworkList(&data), 3);
    QCOMPARE(createClients(&data), 3);
    {
        MainWindow window(nullptr, &data);
        window.resize(kWindowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.slot_CreateGraphicsWithoutNet();
        // The selected controller's settings reach the pages, every link LED lights.
        QTRY_VERIFY_WITH_TIMEOUT(data.pagesHoldControllerSettings, 10000);

        // Each fault once, with the first page it was seen on.
        QStringList faults;
        QSet<QString> seen;
        auto report = [&](const QString& where, const QStringList& found) {
            for (const QString& fault : found) {
                if (!seen.contains(fault)) {
                    seen.insert(fault);
                    faults.append(where + QStringLiteral(": ") + fault);
                }
            }
        };
        QStringList sideways;
        auto look = [&](const QString& where) {
            settle();
            report(where, misfits(&window));
            for (const QString& fault : sidewaysScrolling(&window)) {
                sideways.append(where + QStringLiteral(": ") + fault);
            }
        };
        // One answer of the live poll, where the page polls, so that values are shown.
        QSignalSpy answers(simulator->controller(0), &sim::SimController::datagramHandled);
        auto lookAfterAnswer = [&](const QString& where) {
            answers.clear();
            if (data.timerAdcPoll != nullptr && data.timerAdcPoll->isActive()) {
                answers.wait(3000);
            }
            look(where);
        };

        look(QStringLiteral("Control"));
        QTest::mouseClick(window.leftMenuButton(2), Qt::LeftButton);
        look(QStringLiteral("About"));
        QTest::mouseClick(window.leftMenuButton(3), Qt::LeftButton);
        look(QStringLiteral("Debug"));

        // The access lock: the keypad asks for the code (its echo is measured too).
        QTest::mouseClick(window.leftMenuButton(1), Qt::LeftButton);
        PopupA* keypad = window.keypad();
        QVERIFY(keypad->isVisible());
        for (int digit : {4, 7, 2, 1}) {
            QTest::mouseClick(keypad->key(digit), Qt::LeftButton);
        }
        settle();
        report(QStringLiteral("keypad"), misfits(keypad));
        QTest::mouseClick(keypad->key(PopupA::KeyOk), Qt::LeftButton);
        QCOMPARE(window.settingsStack()->currentIndex(), 1);

        QTabWidget* tabs = window.settingsTabs();
        auto* inner = window.findChild<QTabWidget*>(QStringLiteral("tabGraphCoef"));
        QVERIFY(inner != nullptr);
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            const QString where = QStringLiteral("Settings/") + tabs->tabText(t);
            if (tabs->widget(t)->isAncestorOf(inner)) {
                for (int i = 0; i < inner->count(); ++i) {
                    inner->setCurrentIndex(i);
                    lookAfterAnswer(where + QLatin1Char('/') + inner->tabText(i));
                }
            } else {
                lookAfterAnswer(where);
            }
        }
        for (const QString& fault : faults) {
            qWarning().noquote() << fault;
        }
        QVERIFY2(
            faults.isEmpty(),
            qPrintable(QStringLiteral("%1 texts do not fit (listed above)").arg(faults.size())));
        sideways.removeDuplicates();
        QVERIFY2(sideways.isEmpty(), qPrintable(sideways.join(QLatin1Char('\n'))));
    }
    destroyClients(&data);
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(tst_TextFit)
#include "tst_textfit.moc"
