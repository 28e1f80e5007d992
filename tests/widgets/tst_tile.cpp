// cSpindleMeasure and PopupInfo: value text and its font fit, colour names, status and
// highlight, caption removal, the forwarded click.
#include "app/fontfit.h"
#include "app/globaldata.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/popupinfo.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The style strings are compared exactly, spacing included, so these must match the tile's texts
// character for character.
const char* const kNeutralLabel = "QLabel   {background-color: rgb(235, 235, 235);}";
const char* const kNeutralFrame =
    "QFrame   {background-color: rgb(235, 235, 235); border: 2px darkgray; border-radius: 10px;}";

// Builds the framed style for one rgb triple. Warning, fault and highlight apply this frame style
// to the labels as well as to the panel.
QString frame(const char* rgb)
{
    return QStringLiteral("QFrame   {background-color: rgb(%1); border: 2px darkgray; "
                          "border-radius: 10px;}")
        .arg(QLatin1String(rgb));
}

/// A tile installed in a window, sized as the pages do.
struct TileHost {
    // Declaration order matters again: the window exists before the layout that takes it as
    // parent, and the tile exists before the constructor body installs it.
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    cSpindleMeasure* tile = new cSpindleMeasure;

    TileHost()
    {
        layout->addLayout(tile);
        // Fixed sizes make font fitting work against a known box; refitOnlyOnChangedText depends
        // on these sizes not changing between writes.
        tile->panel()->setFixedSize(160, 100);
        tile->valueButton()->setFixedSize(146, 55);
    }
};

} // namespace

class TestTile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void construction();
    void valueText_data();
    void valueText();
    void refitOnlyOnChangedText();
    void colourNames_data();
    void colourNames();
    void repeatedColourIsNotReapplied();
    void status_data();
    void status();
    void statusSignal();
    void highlightIsSilentAndLastCallWins();
    void topLine();
    void captionRemovalIsForGood();
    void clickForwardsTheValueButton();
    void infoPopup();
};

void TestTile::initTestCase()
{
    // QPushButton* must be registered so the spy in clickForwardsTheValueButton can hand the
    // button back through value<QPushButton*>().
    qRegisterMetaType<QPushButton*>();
    // Every fit measures, so that a refit is visible in fontFitMeasurements().
    setFontFitMemory(false);
}

void TestTile::construction()
{
    TileHost host;
    cSpindleMeasure* tile = host.tile;
    QCOMPARE(tile->status(), 0);
    QCOMPARE(tile->highlight(), 0);
    QCOMPARE(tile->colorName(), QString());
    QCOMPARE(tile->picturePath(), QString());
    // A new tile shows 1.00 in bold on a numeric value parameter, with neutral styles on the panel
    // and both labels.
    QCOMPARE(tile->valueParameter()->text(), QStringLiteral("1.00"));
    QVERIFY(tile->valueParameter()->isNumeric());
    QVERIFY(tile->valueButton()->font().bold());
    QCOMPARE(tile->captionLabel()->font().pointSize(), 10);
    QCOMPARE(tile->panel()->styleSheet(), QString::fromLatin1(kNeutralFrame));
    QCOMPARE(tile->captionLabel()->styleSheet(), QString::fromLatin1(kNeutralLabel));
    QCOMPARE(tile->valueParameter()->captionLabel()->styleSheet(),
             QString::fromLatin1(kNeutralLabel));
    // The value sits over the panel, the caption under the value.
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    // The tile is a grid layout: the panel spans rows 0 and 1 of column 0, and the caption shares
    // row 1, so it lies over the panel's lower half.
    tile->getItemPosition(tile->indexOf(tile->panel()), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 0, 2, 1}));
    tile->getItemPosition(tile->indexOf(tile->captionLabel()), &row, &column, &rowSpan,
                          &columnSpan);
    QCOMPARE(QList<int>({row, column}), QList<int>({1, 0}));
}

void TestTile::valueText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // The rows expect fixed notation. Rounding can give "0" or "0.0" rather than "-0" for small
    // negatives; a decimals value of -1 selects the one-argument setValue, which shows one
    // decimal.
    QTest::newRow("two decimals") << 3.14159 << 2 << "3.14";
    QTest::newRow("rounding") << 2.675 << 1 << "2.7";
    QTest::newRow("no decimals") << 1234.4 << 0 << "1234";
    QTest::newRow("negative") << -0.5 << 2 << "-0.50";
    QTest::newRow("just below zero, no decimals") << -0.3 << 0 << "0";
    QTest::newRow("just below zero, one decimal") << -0.04 << 1 << "0.0";
    QTest::newRow("one-argument form: one decimal") << 7.0 << -1 << "7.0";
}

void TestTile::valueText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    TileHost host;
    if (decimals < 0) {
        host.tile->setValue(value);
    } else {
        host.tile->setValue(value, decimals);
    }
    QTEST(host.tile->valueButton()->text(), "text");
    // value() matches the shown, rounded text, not the number written: 3.14159 at two decimals
    // reads back as 3.14.
    QCOMPARE(host.tile->value(), host.tile->valueButton()->text().toDouble());
}

void TestTile::refitOnlyOnChangedText()
{
    TileHost host;
    cSpindleMeasure* tile = host.tile;
    // The measurement counter is global, so the checks count from the current value rather than
    // from zero.
    const long start = fontFitMeasurements();
    tile->setValue(3.14159, 2);
    QCOMPARE(fontFitMeasurements(), start + 1);
    const QFont fitted = tile->valueButton()->font();

    // A 3-point font is set by hand, so any refit would be seen as a different point size.
    tile->valueButton()->setFont(QFont(fitted.family(), 3)); // a refit would change this
    tile->setValue(3.14159, 2);
    // 3.1416 also rounds to "3.14", so neither repeat changes the text and neither one measures.
    tile->setValue(3.1416, 2); // same text
    QCOMPARE(fontFitMeasurements(), start + 1);
    QCOMPARE(tile->valueButton()->font().pointSize(), 3);

    // Other digits of the same shape are a new text but need no new font.
    tile->setValue(3.15, 2);
    QCOMPARE(fontFitMeasurements(), start + 1);
    QCOMPARE(tile->valueButton()->text(), QStringLiteral("3.15"));
    QCOMPARE(tile->valueButton()->font().pointSize(), 3);

    // A wider text is fitted, and a narrower one afterwards keeps the wider text's font.
    tile->setValue(-123.45, 2);
    QCOMPARE(fontFitMeasurements(), start + 2);
    QVERIFY(tile->valueButton()->font().pointSizeF() > 3);
    const QFont wide = tile->valueButton()->font();
    tile->setValue(7.5, 2);
    QCOMPARE(fontFitMeasurements(), start + 2);
    QCOMPARE(tile->valueButton()->font(), wide);

    // A resized tile fits again.
    tile->valueButton()->setFixedSize(tile->valueButton()->width() + 40,
                                      tile->valueButton()->height());
    // After the value button is widened by 40 pixels, even a same-shaped text is measured again.
    tile->setValue(7.25, 2);
    QCOMPARE(fontFitMeasurements(), start + 3);
}

void TestTile::colourNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("style");
    // A colour name maps to a flat background with black text.
    const auto flat = [](const char* rgb) {
        return QStringLiteral("background-color: rgb(%1); color: rgb(0, 0, 0)")
            .arg(QLatin1String(rgb));
    };
    QTest::newRow("green") << "green" << flat("0, 255, 0");
    QTest::newRow("red") << "red" << flat("255, 0, 0");
    QTest::newRow("yellow") << "yellow" << flat("255, 255, 0");
    QTest::newRow("white") << "white" << flat("255, 255, 255");
    QTest::newRow("blue") << "blue" << flat("0, 0, 255");
    QTest::newRow("lightred") << "lightred" << flat("255, 200, 200");
    QTest::newRow("lightblue") << "lightblue" << flat("200, 200, 255");
    // "null" gives near-white 250, not pure white.
    QTest::newRow("null is near-white") << "null" << flat("250, 250, 250");
    // A string that is not a known name is used as the whole style sheet, unchanged.
    QTest::newRow("a whole style sheet") << "QPushButton {color: blue;}"
                                         << "QPushButton {color: blue;}";
}

void TestTile::colourNames()
{
    QFETCH(QString, name);
    TileHost host;
    // The tile styles the value button directly, so the parameter's own style is compared before
    // and after.
    const QString ownStyle = host.tile->valueParameter()->ownStyle();
    host.tile->setColor(name);
    QTEST(host.tile->valueButton()->styleSheet(), "style");
    QCOMPARE(host.tile->colorName(), name);
    // The tile styles its button directly; the parameter's own style stays.
    QCOMPARE(host.tile->valueParameter()->ownStyle(), ownStyle);
}

void TestTile::repeatedColourIsNotReapplied()
{
    TileHost host;
    host.tile->setColor(QStringLiteral("red"));
    // The marker would be overwritten if the repeated "red" were applied again; a different name
    // does replace it.
    host.tile->valueButton()->setStyleSheet(QStringLiteral("marker"));
    host.tile->setColor(QStringLiteral("red"));
    QCOMPARE(host.tile->valueButton()->styleSheet(), QStringLiteral("marker"));
    host.tile->setColor(QStringLiteral("green"));
    QVERIFY(host.tile->valueButton()->styleSheet().contains(QLatin1String("rgb(0, 255, 0)")));
}

void TestTile::status_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("labels");
    // For "good", the labels get the plain label style, while warning and fault give them the
    // framed style.
    QTest::newRow("good") << 1 << frame("215, 230, 215")
                          << "QLabel   {background-color: rgb(215, 230, 215);}";
    QTest::newRow("warning") << 2 << frame("230, 230, 150") << frame("230, 230, 150");
    QTest::newRow("fault") << 3 << frame("230, 100, 100") << frame("230, 100, 100");
}

void TestTile::status()
{
    QFETCH(int, status);
    QFETCH(QString, panel);
    QFETCH(QString, labels);
    TileHost host;
    cSpindleMeasure* tile = host.tile;
    tile->setStatus(status);
    QCOMPARE(tile->status(), status);
    QCOMPARE(tile->panel()->styleSheet(), panel);
    QCOMPARE(tile->captionLabel()->styleSheet(), labels);
    QCOMPARE(tile->valueParameter()->captionLabel()->styleSheet(), labels);

    // Status 0 restores the neutral panel and label styles.
    tile->setStatus(0);
    QCOMPARE(tile->panel()->styleSheet(), QString::fromLatin1(kNeutralFrame));
    QCOMPARE(tile->captionLabel()->styleSheet(), QString::fromLatin1(kNeutralLabel));
}

void TestTile::statusSignal()
{
    TileHost host;
    // zozide_status is emitted only when the status changes. Out-of-range values (4, 5, -1, 255)
    // change neither the status nor the styles, and emit nothing.
    QSignalSpy changed(host.tile, &cSpindleMeasure::zozide_status);
    host.tile->setStatus(2);
    QCOMPARE(changed.count(), 1);
    host.tile->setStatus(2);
    QCOMPARE(changed.count(), 1);
    for (int refused : {4, 5, -1, 255}) {
        host.tile->setStatus(refused);
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(host.tile->status(), 2);
    QCOMPARE(host.tile->panel()->styleSheet(), frame("230, 230, 150"));
}

void TestTile::highlightIsSilentAndLastCallWins()
{
    TileHost host;
    cSpindleMeasure* tile = host.tile;
    QSignalSpy changed(tile, &cSpindleMeasure::zozide_status);
    tile->setStatus(3);
    // The highlight restyles the panel and both labels without a signal; 2 gives the bluish frame
    // over the fault colours.
    tile->setHighlight(2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tile->panel()->styleSheet(), frame("205, 205, 230"));
    QCOMPARE(tile->captionLabel()->styleSheet(), frame("205, 205, 230"));
    QCOMPARE(tile->valueParameter()->captionLabel()->styleSheet(), frame("205, 205, 230"));
    QCOMPARE(tile->status(), 3); // the status of record stays

    tile->setHighlight(1);
    QCOMPARE(tile->panel()->styleSheet(), frame("230, 205, 205"));
    // Values other than 0, 1 and 2 are only recorded; the previous look stays.
    tile->setHighlight(7); // recorded, restyles nothing
    QCOMPARE(tile->highlight(), 7);
    QCOMPARE(tile->panel()->styleSheet(), frame("230, 205, 205"));
    // Highlight 0 returns to neutral styles, not to the fault look of status 3 that is still
    // recorded.
    tile->setHighlight(0);
    QCOMPARE(tile->panel()->styleSheet(), QString::fromLatin1(kNeutralFrame));
    QCOMPARE(tile->captionLabel()->styleSheet(), QString::fromLatin1(kNeutralLabel));

    // A new status restyles again and emits, making two emissions in all.
    tile->setStatus(1);
    QCOMPARE(tile->panel()->styleSheet(), frame("215, 230, 215"));
    QCOMPARE(changed.count(), 2);
}

void TestTile::topLine()
{
    TileHost host;
    QLabel* top = host.tile->valueParameter()->captionLabel();
    // The top line is the value parameter's caption label; a number, or a picture with an empty
    // path, shows the number there.
    host.tile->setTopNumber(3);
    QCOMPARE(top->text(), QStringLiteral("3"));
    host.tile->setTopPicture(4, QString());
    QCOMPARE(top->text(), QStringLiteral("4"));
    // A picture that is not there leaves the top line empty, nothing worse.
    host.tile->setTopPicture(5, QStringLiteral(":resource/images/no-such-picture.png"));
    QCOMPARE(top->text(), QString());

    // setCaption records both caption and picture path even when the picture file is missing.
    host.tile->setCaption(QStringLiteral("DOS 0 ADC"), QStringLiteral(":/missing.png"));
    QCOMPARE(host.tile->caption(), QStringLiteral("DOS 0 ADC"));
    QCOMPARE(host.tile->picturePath(), QStringLiteral(":/missing.png"));
}

void TestTile::captionRemovalIsForGood()
{
    TileHost host;
    cSpindleMeasure* tile = host.tile;
    tile->setCaption(QStringLiteral("Position"));
    QCOMPARE(tile->caption(), QStringLiteral("Position"));
    const int items = tile->count();

    // An empty caption deletes the caption label and takes it out of the grid, so the accessor
    // returns null and the layout has one item fewer.
    tile->setCaption(QString());
    QCOMPARE(tile->captionLabel(), nullptr);
    QCOMPARE(tile->caption(), QString());
    QCOMPARE(tile->count(), items - 1);

    tile->setCaption(QString()); // already gone
    // Once the label is gone, later captions and pictures are ignored, and both accessors stay
    // empty.
    tile->setCaption(QStringLiteral("Back?"), QStringLiteral(":/picture.png"));
    QCOMPARE(tile->caption(), QString());
    QCOMPARE(tile->picturePath(), QString());
    QCOMPARE(tile->count(), items - 1);

    // Status and highlight go on styling what is left.
    tile->setStatus(3);
    QCOMPARE(tile->panel()->styleSheet(), frame("230, 100, 100"));
    tile->setHighlight(1);
    QCOMPARE(tile->valueParameter()->captionLabel()->styleSheet(), frame("230, 205, 205"));
}

void TestTile::clickForwardsTheValueButton()
{
    TileHost host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    // click_button forwards the value button itself as its argument.
    QSignalSpy clicked(host.tile, &cSpindleMeasure::click_button);
    QTest::mouseClick(host.tile->valueButton(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).value<QPushButton*>(), host.tile->valueButton());
}

void TestTile::infoPopup()
{
    cGlobalData data;
    QWidget owner;
    // The popup keeps the data pointer it was given and returns it from data().
    PopupInfo popup(&owner, &data);
    QCOMPARE(popup.objectName(), QStringLiteral("PopupInfo"));
    // The popup is a frameless, application-modal top-level window of fixed starting size.
    QCOMPARE(popup.size(), QSize(698, 451));
    QVERIFY(popup.isWindow());
    QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(popup.windowModality(), Qt::ApplicationModal);
    QCOMPARE(popup.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(popup.data(), &data);
    // The layouts are found by object name; the content layout is "vlInfo", and it starts empty.
    QVERIFY(popup.findChild<QGridLayout*>(QStringLiteral("gridLayout_2")) != nullptr);
    QCOMPARE(popup.findChild<QVBoxLayout*>(QStringLiteral("vlInfo")), popup.contentLayout());
    QCOMPARE(popup.contentLayout()->count(), 0);

    popup.show();
    QVERIFY(popup.isVisible());
    // iButton_Click hides the shown popup.
    popup.iButton_Click();
    QVERIFY(!popup.isVisible());
}

QTEST_MAIN(TestTile)
#include "tst_tile.moc"
