// The window at 1280x800, the common touch-panel size, in English and in Russian: every tab of
// the "Settings" page (and both tabs of the "Graph" tab's coefficients) fits without scrolling,
// the tab titles fit their tabs, and no caption or value on a tab is cut or shrunk to an
// unreadable size, with the widest values the parameter buttons can show.
#include "uitestsupport.h"

#include "widgets/cparameter.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTranslator>

#include <memory>

using uitest::Harness;

namespace {

// The size the window is resized to before it is shown; the window's minimum size hint and its
// actual size are both checked against it.
const QSize kPanel(1280, 800);
/// Smallest point size a caption or value may be given and still be read on the panel.
constexpr qreal kReadablePoints = 7.0;

/// Every parameter button shows the longer of its two range ends.
void showWidestValues(MainWindow* w)
{
    // Each button's range ends are formatted with its own decimals, and the end with more
    // characters is set as the value; on a tie the maximum wins. For example, a range of -100 to
    // 50 with one decimal gives "-100.0" (6) against "50.0" (4), so the minimum is shown.
    for (cParameter* parameter : w->findChildren<cParameter*>()) {
        const int decimals = parameter->decimals();
        const QString low = QString::number(parameter->minimum(), 'f', decimals);
        const QString high = QString::number(parameter->maximum(), 'f', decimals);
        parameter->setValue(low.size() > high.size() ? parameter->minimum() : parameter->maximum());
    }
}

QString describe(const QWidget* widget, const QString& text)
{
    // Yields the object name followed by the quoted text, so a failure message names the widget as
    // well as what it showed.
    return widget->objectName() + QStringLiteral(" \"") + text + QLatin1Char('"');
}

/// The texts inside `area` that are cut, too small or outside it.
QStringList faultsIn(QWidget* area)
{
    QStringList faults;
    const QRect inside = area->rect();
    for (const QLabel* label : area->findChildren<QLabel*>()) {
        const QString text = label->text();
        // Labels hidden within `area`, empty ones and rich-text ones are skipped, because
        // measuring markup as plain text would not give the drawn width.
        if (!label->isVisibleTo(area) || text.isEmpty() || Qt::mightBeRichText(text)) {
            continue;
        }
        const QFontMetrics metrics = label->fontMetrics();
        // The room is the contents rect, so the label's frame and margins do not count as space
        // for text.
        const int room = label->contentsRect().width();
        // A wrapped label can break only at spaces, so it fails only when a single word is wider
        // than its line; one message is added for each such word.
        if (label->wordWrap()) {
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (metrics.horizontalAdvance(word) > room) {
                    faults << QStringLiteral("word cut: ") + describe(label, text);
                }
            }
        } else if (metrics.horizontalAdvance(text) > room) {
            faults << QStringLiteral("cut: ") + describe(label, text);
        }
        if (label->font().pointSizeF() < kReadablePoints) {
            faults << QStringLiteral("tiny: ") + describe(label, text);
        }
    }
    for (const QPushButton* button : area->findChildren<QPushButton*>()) {
        const QString text = button->text();
        if (!button->isVisibleTo(area) || text.isEmpty()) {
            continue;
        }
        // The title's advance is compared against the button's whole width.
        if (button->fontMetrics().horizontalAdvance(text) > button->width()) {
            faults << QStringLiteral("cut: ") + describe(button, text);
        }
        if (button->font().pointSizeF() < kReadablePoints) {
            faults << QStringLiteral("tiny: ") + describe(button, text) +
                          QStringLiteral(" %1 pt").arg(button->font().pointSizeF());
        }
        // The button's rectangle is mapped into `area` coordinates; a button that lies even partly
        // beyond the area's rect is reported as outside.
        if (!inside.contains(QRect(button->mapTo(area, QPoint(0, 0)), button->size()))) {
            faults << QStringLiteral("outside: ") + describe(button, text);
        }
    }
    return faults;
}

/// The titles that do not fit their tabs, and whether the bar needs its scroll buttons.
QStringList tabTitleFaults(QTabWidget* tabs)
{
    QStringList faults;
    QTabBar* bar = tabs->tabBar();
    // When the right edge of the last tab reaches the bar's width, the titles do not fit in one
    // row and the bar would need its scroll buttons.
    if (bar->tabRect(bar->count() - 1).right() >= bar->width()) {
        faults << tabs->objectName() + QStringLiteral(": the tabs need scrolling");
    }
    for (int i = 0; i < bar->count(); ++i) {
        // A title needs its text advance plus, when the tab has an icon, the icon width and a
        // 4-pixel gap; this must fit within the tab's width less 4 pixels.
        const int need = bar->fontMetrics().horizontalAdvance(bar->tabText(i)) +
                         (bar->tabIcon(i).isNull() ? 0 : tabs->iconSize().width() + 4);
        if (need > bar->tabRect(i).width() - 4) {
            faults << tabs->objectName() +
                          QStringLiteral(": title cut \"%1\"").arg(bar->tabText(i));
        }
    }
    return faults;
}

} // namespace

class tst_LayoutFit : public QObject {
    Q_OBJECT

private slots:
    void everyTabFitsThePanel_data();
    void everyTabFitsThePanel();
};

void tst_LayoutFit::everyTabFitsThePanel_data()
{
    QTest::addColumn<QString>("language");
    // An empty language installs no translator, so the English texts are tested.
    QTest::newRow("English") << QString();
    QTest::newRow("Russian") << QStringLiteral("ru");
}

void tst_LayoutFit::everyTabFitsThePanel()
{
    QFETCH(QString, language);
    // The translator is held outside the inner scope so it stays installed until the window is
    // destroyed, and is removed only afterwards.
    std::unique_ptr<QTranslator> translator;
    if (!language.isEmpty()) {
        translator = std::make_unique<QTranslator>();
        // A missing or unreadable language_<code> file fails the row at once instead of silently
        // testing English twice.
        QVERIFY(translator->load(QStringLiteral("language_") + language,
                                 QStringLiteral(ZOZIDE_QM_DIR)));
        QCoreApplication::installTranslator(translator.get());
    }
    {
        // The inner scope ends the harness, and with it the window, before the translator is
        // removed.
        Harness h(QStringLiteral("127.0.64."));
        QVERIFY(h.start(3));
        MainWindow* w = h.window.get();
        // The widest values are set before the window is shown, so every size hint below already
        // counts them.
        showWidestValues(w);
        // The Settings page as the operator sees it once unlocked, with the side frames.
        w->settingsStack()->setCurrentIndex(1);
        // The three side frames are forced visible so their width is part of the Settings page
        // being measured.
        for (const char* name : {"frButtonsFile", "frButtonsReserve", "frButtonsAuto"}) {
            QWidget* frame = w->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY(frame != nullptr);
            frame->setVisible(true);
        }
        w->resize(kPanel);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        // The whole window's minimum size hint must fit the panel; the following size comparison
        // checks that the resize actually took effect.
        const QSize window = w->minimumSizeHint();
        QVERIFY2(
            window.width() <= kPanel.width() && window.height() <= kPanel.height(),
            qPrintable(
                QStringLiteral("window needs %1x%2").arg(window.width()).arg(window.height())));
        QCOMPARE(w->size(), kPanel);

        QTabWidget* tabs = w->settingsTabs();
        auto* coefficients = w->findChild<QTabWidget*>(QStringLiteral("tabGraphCoef"));
        QVERIFY(coefficients != nullptr);
        QStringList faults = tabTitleFaults(tabs);
        // Every settings tab is checked once, except the tab that contains the coefficients tab
        // widget, which is checked once for each of its pages; with two coefficient pages that tab
        // is checked twice.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            for (int inner = 0;
                 inner < (tabs->widget(i)->isAncestorOf(coefficients) ? coefficients->count() : 1);
                 ++inner) {
                coefficients->setCurrentIndex(inner);
                // Pending events are processed so layouts and geometry reflect the newly selected
                // tab before anything is measured.
                QCoreApplication::processEvents();
                QWidget* tab = tabs->widget(i);
                const QSize need = tab->minimumSizeHint();
                if (need.width() > tab->width() || need.height() > tab->height()) {
                    faults << QStringLiteral("tab \"%1\" needs %2x%3 in %4x%5")
                                  .arg(tabs->tabText(i))
                                  .arg(need.width())
                                  .arg(need.height())
                                  .arg(tab->width())
                                  .arg(tab->height());
                }
                faults << faultsIn(tab);
            }
        }
        // The coefficient tabs are returned to their first page before their own titles are
        // checked.
        coefficients->setCurrentIndex(0);
        QCoreApplication::processEvents();
        faults << tabTitleFaults(coefficients);
        // The automatic-buttons frame sits outside the tab widget, so its texts are checked
        // separately.
        faults << faultsIn(w->findChild<QWidget*>(QStringLiteral("frButtonsAuto")));
        // The "Control" page scrolls only downwards, with ten controllers as with three.
        w->settingsStack()->setCurrentIndex(0);
        QCoreApplication::processEvents();
        auto* scroll = w->settingsStack()->widget(0)->findChild<QScrollArea*>();
        QVERIFY(scroll != nullptr);
        const int controlNeeds = scroll->widget()->minimumSizeHint().width();
        // The vertical scroll bar's width is subtracted so that the page's content still fits once
        // that bar appears; otherwise a horizontal scroll bar would be needed.
        if (controlNeeds >
            scroll->viewport()->width() - scroll->verticalScrollBar()->sizeHint().width()) {
            faults << QStringLiteral("\"Control\" needs %1 in %2")
                          .arg(controlNeeds)
                          .arg(scroll->viewport()->width());
        }
        faults << faultsIn(scroll->widget());
        // Checking the same tab once per coefficient page can add identical messages, so
        // duplicates are dropped before the single verdict.
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
    }
}

QTEST_MAIN(tst_LayoutFit)
#include "tst_layout_fit.moc"
