// cParameter and the keypad PopupA: key sequences, confirmation vs silent writes, looks.
#include "app/fontfit.h"
#include "widgets/cparameter.h"
#include "widgets/popupa.h"

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <memory>

// QSignalSpy can only record signal arguments whose types the meta-type system knows, and
// changed_valueD and changed_valueS carry pointers; initTestCase registers these two types at run
// time as well.
Q_DECLARE_METATYPE(double*)
Q_DECLARE_METATYPE(QString*)

namespace {

// The neutral look of a zero or disabled parameter, restated here.
const char* const kNeutralBackground = "background-color: rgb(200, 200, 200)";
// Every parameter the bench makes gets this own style, so a test can tell the own look (an exact
// match) from the neutral look (a style containing kNeutralBackground).
const char* const kOwnStyle = "QPushButton {background-color: rgb(240, 180, 180);}";

/// A parameter installed in a shown owner window, with the shared keypad of that owner.
struct Bench {
    // Declared first so that it is constructed before the layout and keypad initialisers take its
    // address. As the parent, it deletes the layout, the keypad and the parameters' widgets when
    // the bench goes out of scope.
    QWidget owner;
    QVBoxLayout* layout = new QVBoxLayout(&owner);
    // One keypad for every parameter of the bench, reused across opens, so a key pointer taken
    // once stays valid after the keypad switches to another parameter.
    PopupA* keypad = new PopupA(&owner);

    // Gives open() room to centre the keypad: with the default 405x603 keypad it lands at
    // ((1000-405)/2, (700-603)/2) = (297, 48) after integer division.
    Bench() { owner.resize(1000, 700); }

    // The fixed width keeps the button's size and painted look independent of its text. cParameter
    // is a layout, so addLayout makes the owner's layout its parent, and tests never delete bench
    // parameters themselves.
    cParameter* add(cParameter* p)
    {
        p->button()->setFixedWidth(150);
        layout->addLayout(p);
        return p;
    }
    // Numeric parameter with a shown caption, the own style and `decimals` places on its button.
    // The range is set after construction, so it is in force before the keypad reads it in open().
    cParameter* numeric(double value, int decimals, double minimum, double maximum,
                        const QString& caption = QStringLiteral("Value"))
    {
        auto* p =
            add(new cParameter(caption, true, value, decimals, QString::fromLatin1(kOwnStyle)));
        p->setMinimum(minimum);
        p->setMaximum(maximum);
        return p;
    }
    // Text-mode parameter; no range is set here. Where a test leaves it so, it expects 0 to 99999,
    // as the "Period [0.00..99999.00]" prompt and the refused "-1" and "100000" show.
    cParameter* text(const QString& value, const QString& caption = QStringLiteral("Value"))
    {
        return add(new cParameter(caption, true, value, QString::fromLatin1(kOwnStyle)));
    }
    /// What the main window does on a parameter's click_button.
    void open(cParameter* p, QLineEdit::EchoMode echo = QLineEdit::Normal)
    {
        keypad->setEchoMode(echo);
        keypad->move((owner.width() - keypad->width()) / 2,
                     (owner.height() - keypad->height()) / 2);
        keypad->setParameter(p);
        keypad->show();
    }
    /// Presses keys by character: digits, '.' point, 'C' Clean, 'O' OK, 'X' Cancel, '±' sign.
    void press(const QString& keys)
    {
        for (const QChar key : keys) {
            if (key.isDigit()) {
                // Digit keys use their own value as the key code: '7' presses key 7. The named
                // keys are PopupA constants, which keeps them apart from 0 to 9.
                keypad->pressKey(key.digitValue());
            } else if (key == QLatin1Char('.')) {
                keypad->pressKey(PopupA::KeyPoint);
            } else if (key == QLatin1Char('C')) {
                keypad->pressKey(PopupA::KeyClean);
            } else if (key == QLatin1Char('O')) {
                keypad->pressKey(PopupA::KeyOk);
            } else if (key == QLatin1Char('X')) {
                keypad->pressKey(PopupA::KeyCancel);
            } else if (key == QChar(0x00B1)) {
                // U+00B1 is the plus-minus sign the data rows use for the sign key; the keypad
                // labels its sign key with the same character.
                keypad->pressKey(PopupA::KeySign);
            }
        }
    }
};

} // namespace

// Each private slot is a test; a slot ending in _data feeds rows to the slot of the same name
// without the suffix.
class TestParameter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keySequences_data();
    void keySequences();
    void realKeyClicks();
    void keyZeroActsOnPress();
    void physicalKeyboard_data();
    void physicalKeyboard();
    void passwordEchoKeepsTheCodeMasked();
    void openingPreparesPromptAndEntry_data();
    void openingPreparesPromptAndEntry();
    void openingSelectsTheOldValue();
    void programWritesAreSilent();
    void refusedWrites_data();
    void refusedWrites();
    void textModeKeepsTheTyping();
    void receiverWritingBackIsSilent();
    void zeroLooksNeutral();
    void enableDisableLooks();
    void colourNames_data();
    void colourNames();
    void keypadGeometry_data();
    void keypadGeometry();
    void keypadKeyPlacement();
    void signKeyPlacementAndClicks();
    void hiddenCaptionStaysHidden();
    void deletedParameterIsForgotten();
};

// Runs once before every test; it completes the registration started by Q_DECLARE_METATYPE so that
// the spies can store double* and QString* arguments.
void TestParameter::initTestCase()
{
    qRegisterMetaType<double*>();
    qRegisterMetaType<QString*>();
}

// Columns: the mode, the range, the keys pressed, then the expected entry text, prompt, button
// text, the number of emissions from both signals together, and whether the keypad is still open.
void TestParameter::keySequences_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("emissions");
    QTest::addColumn<bool>("open");

    // Every row opens the keypad on a parameter showing 25 (numeric: 0 decimals), caption
    // "Value".
    const QString numericPrompt = QStringLiteral("Value [0..100]");
    // The entry opens "fresh": the first digit replaces the old "25" rather than appending to it.
    QTest::newRow("fresh entry: a digit replaces the old value")
        << true << 0.0 << 100.0 << "7"
        << "7" << numericPrompt << "25" << 0 << true;
    QTest::newRow("zeros collapse to one") << true << 0.0 << 100.0 << "00"
                                           << "0" << numericPrompt << "25" << 0 << true;
    // The entry "0" counts as empty when a digit follows: "05" gives "5", not "05".
    QTest::newRow("a lone 0 is replaced") << true << 0.0 << 100.0 << "05"
                                          << "5" << numericPrompt << "25" << 0 << true;
    // At most four digits before the point: "12345" keeps "1234" and drops the fifth digit.
    QTest::newRow("four digits before the point") << true << -99999.9 << 99999.9 << "12345"
                                                  << "1234"
                                                  << "Value [-99999.9..99999.9]"
                                                  << "25" << 0 << true;
    // With a point, the cap is eight characters: "1234" (the 5 is dropped), ".", then 5, 6 and 7
    // make "1234.567", and the 8 is dropped.
    QTest::newRow("eight characters with a point") << true << -99999.9 << 99999.9 << "12345.5678"
                                                   << "1234.567"
                                                   << "Value [-99999.9..99999.9]"
                                                   << "25" << 0 << true;
    // The point appends to the old value, but the entry stays fresh, so a digit after it still
    // replaces everything.
    QTest::newRow("point first keeps the old value") << true << 0.0 << 100.0 << "."
                                                     << "25." << numericPrompt << "25" << 0 << true;
    QTest::newRow("point first, the next digit still starts afresh")
        << true << 0.0 << 100.0 << ".3"
        << "3" << numericPrompt << "25" << 0 << true;
    QTest::newRow("one point only") << true << 0.0 << 100.0 << "1..2"
                                    << "1.2" << numericPrompt << "25" << 0 << true;
    // A Clean key press gives an empty entry. A digit after that yields the same result whether or
    // not the entry counts as fresh.
    QTest::newRow("clean empties the entry") << true << 0.0 << 100.0 << "12C"
                                             << "" << numericPrompt << "25" << 0 << true;
    QTest::newRow("clean does not make the entry fresh")
        << true << 0.0 << 100.0 << "12C3"
        << "3" << numericPrompt << "25" << 0 << true;
    // Refusals before any range check: OK on a trailing point or on an empty entry neither emits
    // nor closes the keypad.
    QTest::newRow("OK on an entry ending with the point does nothing")
        << true << 0.0 << 100.0 << "12.O"
        << "12." << numericPrompt << "25" << 0 << true;
    QTest::newRow("OK on an empty entry does nothing") << true << 0.0 << 100.0 << "CO"
                                                       << "" << numericPrompt << "25" << 0 << true;
    // Confirming an unchanged value still emits once; the emission marks a confirmation, not a
    // change.
    QTest::newRow("OK on the unchanged old value confirms it")
        << true << 0.0 << 100.0 << "O"
        << "25" << numericPrompt << "25" << 1 << false;
    QTest::newRow("OK accepts an in-range entry") << true << 0.0 << 100.0 << "42O"
                                                  << "42" << numericPrompt << "42" << 1 << false;
    QTest::newRow("range ends are inclusive") << true << 0.0 << 100.0 << "100O"
                                              << "100" << numericPrompt << "100" << 1 << false;
    // The range error formats the bounds with two decimals ("0.00..100.00"), while the normal
    // numeric prompt uses the short form ("0..100").
    QTest::newRow("out of range shows the range error") << true << 0.0 << 100.0 << "150O"
                                                        << "150"
                                                        << "150 out of [0.00..100.00]"
                                                        << "25" << 0 << true;
    QTest::newRow("after the range error the next digit starts afresh")
        << true << 0.0 << 100.0 << "150O7"
        << "7"
        << "150 out of [0.00..100.00]"
        << "25" << 0 << true;
    // After acceptance the prompt still holds the last error text; only the entry and the button
    // change.
    QTest::newRow("a corrected entry after the error is accepted")
        << true << 0.0 << 100.0 << "150O75O"
        << "75"
        << "150 out of [0.00..100.00]"
        << "75" << 1 << false;
    QTest::newRow("cancel closes without change") << true << 0.0 << 100.0 << "42X"
                                                  << "42" << numericPrompt << "25" << 0 << false;
    // In text mode the keypad's digit rules still apply ("007" becomes "7"), unlike typing into
    // the line edit, where text mode keeps "007".
    QTest::newRow("text mode: zeros are collapsed by the keys") << false << 0.0 << 99999.0 << "007O"
                                                                << "7"
                                                                << "Value [0.00..99999.00]"
                                                                << "7" << 1 << false;
    // Text mode swaps the formats: the prompt uses two decimals, and the range error uses the
    // short form "[0..100]".
    QTest::newRow("text mode: out of range shows g-formatted range")
        << false << 0.0 << 100.0 << "150O"
        << "150"
        << "150 out of [0..100]"
        << "25" << 0 << true;

    // The sign key, where the range reaches below zero.
    const QString pwmPrompt = QStringLiteral("Value [-2624..0]");
    QTest::newRow("sign first starts a negative entry")
        << true << -2624.0 << 0.0 << "±2624O"
        << "-2624" << pwmPrompt << "-2624" << 1 << false;
    QTest::newRow("sign toggles a typed entry") << true << -2624.0 << 0.0 << "12±"
                                                << "-12" << pwmPrompt << "25" << 0 << true;
    QTest::newRow("sign twice gives the entry back") << true << -2624.0 << 0.0 << "12±±"
                                                     << "12" << pwmPrompt << "25" << 0 << true;
    // The sign is outside the four-digit cap: "±12345" gives "-1234".
    QTest::newRow("the sign does not count towards four digits")
        << true << -2624.0 << 0.0 << "±12345"
        << "-1234" << pwmPrompt << "25" << 0 << true;
    // It is also outside the eight-character cap: "1.234567" is eight characters, and the 8 is
    // dropped.
    QTest::newRow("the sign does not count towards eight characters")
        << true << -99999.9 << 99999.9 << "±1.2345678"
        << "-1.234567"
        << "Value [-99999.9..99999.9]"
        << "25" << 0 << true;
    QTest::newRow("a negative lone 0 is replaced") << true << -2624.0 << 0.0 << "±05"
                                                   << "-5" << pwmPrompt << "25" << 0 << true;
    // A lone "-" cannot be parsed, so OK on it is ignored like an empty entry.
    QTest::newRow("OK on a lone minus does nothing") << true << -2624.0 << 0.0 << "±O"
                                                     << "-" << pwmPrompt << "25" << 0 << true;
    QTest::newRow("a negative entry below the range is refused") << true << -100.0 << 0.0 << "±150O"
                                                                 << "-150"
                                                                 << "-150 out of [-100.00..0.00]"
                                                                 << "25" << 0 << true;
    // After a range error the sign key replaces the entry, as a digit would: the second "±" starts
    // "-" again rather than toggling "-150".
    QTest::newRow("after the range error the sign starts afresh")
        << true << -100.0 << 0.0 << "±150O±7O"
        << "-7"
        << "-150 out of [-100.00..0.00]"
        << "-7" << 1 << false;
    // "-.5" is accepted as -0.5 and shown on the 0-decimal button as "-1".
    QTest::newRow("negative point entry") << true << -10.0 << 10.0 << "±.5O"
                                          << "-.5"
                                          << "Value [-10..10]"
                                          << "-1" << 1 << false;
    // The sign key has no effect while the minimum is not below zero. Text mode ignores it even
    // with a negative minimum.
    QTest::newRow("no sign where the range starts at zero")
        << true << 0.0 << 100.0 << "12±"
        << "12" << numericPrompt << "25" << 0 << true;
    QTest::newRow("text mode has no sign") << false << -99999.0 << 99999.0 << "±7"
                                           << "7"
                                           << "Value [-99999.00..99999.00]"
                                           << "25" << 0 << true;
}

// For each row, a parameter showing 25 is opened and the row's keys are pressed, then the keypad's
// and the button's state are compared with the row.
void TestParameter::keySequences()
{
    QFETCH(bool, numeric);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, keys);

    Bench bench;
    cParameter* p =
        numeric ? bench.numeric(25, 0, minimum, maximum) : bench.text(QStringLiteral("25"));
    // bench.text takes no range, so a text-mode row sets its own range here.
    if (!numeric) {
        p->setMinimum(minimum);
        p->setMaximum(maximum);
    }
    QSignalSpy doubles(p, &cParameter::changed_valueD);
    QSignalSpy texts(p, &cParameter::changed_valueS);
    bench.open(p);
    bench.press(keys);

    QTEST(bench.keypad->entryText(), "entry");
    QTEST(bench.keypad->prompt(), "prompt");
    QTEST(p->text(), "button");
    QTEST(doubles.count() + texts.count(), "emissions");
    // Each mode emits only its own signal: a numeric parameter never sends the string signal, and
    // a text one never sends the double signal.
    QCOMPARE(numeric ? texts.count() : doubles.count(), 0);
    QTEST(bench.keypad->isVisible(), "open");
    // Whatever the outcome of the row, the pending-confirmation flag is clear once the keys have
    // been handled.
    QVERIFY(!p->isConfirmed());
}

// The same flow with real mouse clicks. The owner must be shown and exposed, because clicks only
// reach visible widgets.
void TestParameter::realKeyClicks()
{
    Bench bench;
    cParameter* p = bench.numeric(25, 2, -99999.9, 99999.9);
    // The owner's part: a click on the value button opens the keypad on it.
    QObject::connect(p, &cParameter::click_button, bench.keypad,
                     [&bench](cParameter* sender) { bench.open(sender); });
    QSignalSpy changed(p, &cParameter::changed_valueD);
    bench.owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bench.owner));

    QTest::mouseClick(p->button(), Qt::LeftButton);
    QVERIFY(bench.keypad->isVisible());
    QCOMPARE(bench.keypad->parameter(), p);
    // The keypad opens with the button's text, "25.00", at the parameter's two decimals.
    QCOMPARE(bench.keypad->entryText(), QStringLiteral("25.00"));

    // KeyPoint is cast to int so the initialiser list holds a single type.
    for (int code : {1, 2, int(PopupA::KeyPoint), 5}) {
        QTest::mouseClick(bench.keypad->key(code), Qt::LeftButton);
    }
    QCOMPARE(bench.keypad->entryText(), QStringLiteral("12.5"));
    QCOMPARE(changed.count(), 0);
    QTest::mouseClick(bench.keypad->key(PopupA::KeyOk), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    // The accepted 12.5 is shown back with two decimals.
    QCOMPARE(p->text(), QStringLiteral("12.50"));
    QCOMPARE(p->value(), 12.5);
    QVERIFY(!bench.keypad->isVisible());

    // Cancel after typing leaves the parameter alone.
    QTest::mouseClick(p->button(), Qt::LeftButton);
    QTest::mouseClick(bench.keypad->key(9), Qt::LeftButton);
    QTest::mouseClick(bench.keypad->key(PopupA::KeyClean), Qt::LeftButton);
    QCOMPARE(bench.keypad->entryText(), QString());
    QTest::mouseClick(bench.keypad->key(PopupA::KeyCancel), Qt::LeftButton);
    QVERIFY(!bench.keypad->isVisible());
    QCOMPARE(p->text(), QStringLiteral("12.50"));
    QCOMPARE(changed.count(), 1);
}

// Key 0 acts on mouse press: "10" is there before the release, and the release adds no second 0.
void TestParameter::keyZeroActsOnPress()
{
    Bench bench;
    cParameter* p = bench.numeric(25, 0, 0, 100);
    bench.open(p);
    bench.press(QStringLiteral("1"));
    QTest::mousePress(bench.keypad->key(0), Qt::LeftButton);
    QCOMPARE(bench.keypad->entryText(), QStringLiteral("10"));
    QTest::mouseRelease(bench.keypad->key(0), Qt::LeftButton);
    QCOMPARE(bench.keypad->entryText(), QStringLiteral("10"));
}

// Typing goes straight into the line edit and skips the key rules; an empty prompt column marks a
// row that is accepted.
void TestParameter::physicalKeyboard_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("prompt");

    // Five digits pass here, although the keys cap the entry at four.
    QTest::newRow("five digits are accepted from a keyboard") << true << 0.0 << 99999.0 << "36154"
                                                              << "36154" << QString();
    QTest::newRow("above the range") << true << -99999.9 << 99999.9 << "123456"
                                     << "25"
                                     << "123456 out of [-99999.90..99999.90]";
    // A failed parse must not be taken as 0, which would fall inside 0..99999 and be accepted.
    QTest::newRow("not a number is refused even with 0 in range") << true << 0.0 << 99999.0 << "abc"
                                                                  << "25"
                                                                  << "abc out of [0.00..99999.00]";
    QTest::newRow("a number followed by garbage is refused") << true << 0.0 << 99999.0 << "12x"
                                                             << "25"
                                                             << "12x out of [0.00..99999.00]";
    // Text mode stores the typed text as it is, leading zeros included.
    QTest::newRow("text mode keeps leading zeros") << false << 0.0 << 99999.0 << "007"
                                                   << "007" << QString();
    QTest::newRow("text mode above the range") << false << 0.0 << 99999.0 << "123456"
                                               << "25"
                                               << "123456 out of [0..99999]";
    QTest::newRow("text mode not a number") << false << 0.0 << 99999.0 << "nan"
                                            << "25"
                                            << "nan out of [0..99999]";
}

// Return in the entry line submits it as the OK key does, and the result is checked against the
// button text, the emissions and the prompt.
void TestParameter::physicalKeyboard()
{
    QFETCH(bool, numeric);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, prompt);

    Bench bench;
    cParameter* p =
        numeric ? bench.numeric(25, 0, minimum, maximum) : bench.text(QStringLiteral("25"));
    p->setMinimum(minimum);
    p->setMaximum(maximum);
    QSignalSpy doubles(p, &cParameter::changed_valueD);
    QSignalSpy texts(p, &cParameter::changed_valueS);
    // The pointers carried by the signals are valid only during the emission.
    QStringList received;
    // Converts the value during the emission, while the pointer is still valid.
    // QString::number(36154.0) gives "36154", which matches the typed text.
    QObject::connect(p, &cParameter::changed_valueD, p,
                     [&received](double* v) { received << QString::number(*v); });
    QObject::connect(p, &cParameter::changed_valueS, p,
                     [&received](QString* s) { received << *s; });
    bench.owner.show();
    bench.open(p);
    QVERIFY(QTest::qWaitForWindowExposed(bench.keypad));

    QLineEdit* entry = bench.keypad->entryLine();
    // Cleared first because the keypad opens holding the old "25".
    entry->clear();
    QTest::keyClicks(entry, typed);
    QTest::keyClick(entry, Qt::Key_Return);

    QCOMPARE(p->text(), button);
    const bool accepted = prompt.isEmpty();
    QCOMPARE(doubles.count() + texts.count(), accepted ? 1 : 0);
    QCOMPARE(bench.keypad->isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(received, QStringList{typed});
    } else {
        QCOMPARE(bench.keypad->prompt(), prompt);
        // A refused entry leaves the keypad fresh, so the next key replaces the bad text.
        QVERIFY(bench.keypad->isFresh());
        QVERIFY(!p->isConfirmed());
    }
}

// An access code held in a hidden parameter: the keypad works on it although its button is never
// shown.
void TestParameter::passwordEchoKeepsTheCodeMasked()
{
    Bench bench;
    cParameter* p = bench.numeric(99999, 0, 0, 99999, QStringLiteral("Password for settings"));
    p->setVisible(false);
    double received = -1;
    QObject::connect(p, &cParameter::changed_valueD, p, [&received](double* v) { received = *v; });
    bench.open(p, QLineEdit::Password);

    bench.press(QStringLiteral("4721"));
    QCOMPARE(bench.keypad->entryText(), QStringLiteral("4721"));
    // The entry keeps the real digits, while the line shows four mask characters and no '4'.
    QVERIFY(!bench.keypad->entryLine()->displayText().contains(QLatin1Char('4')));
    QCOMPARE(bench.keypad->entryLine()->displayText().size(), 4);
    bench.press(QStringLiteral("O"));
    QCOMPARE(received, 4721.0);
    QCOMPARE(p->text(), QStringLiteral("4721"));

    // A refused code is not spelled out in the error text.
    bench.open(p, QLineEdit::Password);
    // setEntryText places a six-digit code that the four-digit cap of the keys would not allow.
    bench.keypad->setEntryText(QStringLiteral("123456"));
    bench.press(QStringLiteral("O"));
    QVERIFY(bench.keypad->prompt().endsWith(QStringLiteral(" out of [0.00..99999.00]")));
    // With a password echo, the range error leaves out the value, unlike the "123456 out of ..."
    // form used otherwise.
    QVERIFY(!bench.keypad->prompt().contains(QStringLiteral("123456")));
    QCOMPARE(p->text(), QStringLiteral("4721"));
}

// zeroColumns is the number of key widths that key 0 spans: two normally, one when the sign key
// takes a cell, three in text mode, where the point key is hidden.
void TestParameter::openingPreparesPromptAndEntry_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("pointShown");
    QTest::addColumn<int>("zeroColumns");
    QTest::addColumn<bool>("signShown");

    QTest::newRow("numeric, access code")
        << true << "Password for settings" << 0.0 << 99999.0 << "Password for settings [0..99999]"
        << true << 2 << false;
    QTest::newRow("numeric, default range")
        << true << "Kp" << -99999.9 << 99999.9 << "Kp [-99999.9..99999.9]" << true << 1 << true;
    QTest::newRow("numeric, negative only")
        << true << "PWM -" << -2624.0 << 0.0 << "PWM - [-2624..0]" << true << 1 << true;
    QTest::newRow("text mode") << false << "Period" << 0.0 << 99999.0 << "Period [0.00..99999.00]"
                               << false << 3 << false;
}

// Decimals are set to 1 here, yet the expected prompts show that the range format does not follow
// them.
void TestParameter::openingPreparesPromptAndEntry()
{
    QFETCH(bool, numeric);
    QFETCH(QString, caption);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(bool, pointShown);
    QFETCH(int, zeroColumns);
    QFETCH(bool, signShown);

    Bench bench;
    cParameter* p = numeric ? bench.numeric(25, 1, minimum, maximum, caption)
                            : bench.text(QStringLiteral("25"), caption);
    bench.open(p);
    QTEST(bench.keypad->prompt(), "prompt");
    QCOMPARE(bench.keypad->entryText(), p->text());
    QVERIFY(bench.keypad->isFresh());
    QCOMPARE(bench.keypad->key(PopupA::KeyPoint)->isVisible(), pointShown);
    QCOMPARE(bench.keypad->key(PopupA::KeySign)->isVisible(), signShown);
    // Key 0 widens over the point key's cell in text mode and gives the sign key its left
    // half where there is one (size mode 2: keys 90, spacing 9).
    QCOMPARE(bench.keypad->key(0)->width(), zeroColumns * 90 + (zeroColumns - 1) * 9);
    QCOMPARE(bench.keypad->key(0)->height(), 90);
}

void TestParameter::openingSelectsTheOldValue()
{
    Bench bench;
    cParameter* p = bench.numeric(25, 0, 0, 100);
    bench.owner.show();
    bench.open(p);
    // QTRY_COMPARE keeps the event loop running until the selection matches or the timeout passes,
    // so a selection made after show returns still counts.
    QTRY_COMPARE(bench.keypad->entryLine()->selectedText(), QStringLiteral("25"));
}

// setValue writes without emitting; only a confirmation on the keypad emits, even for a value the
// parameter already holds.
void TestParameter::programWritesAreSilent()
{
    Bench bench;
    cParameter* p = bench.numeric(1, 2, -99999.9, 99999.9);
    QSignalSpy changed(p, &cParameter::changed_valueD);
    QVERIFY(p->setValue(12.5));
    QCOMPARE(p->text(), QStringLiteral("12.50"));
    QCOMPARE(changed.count(), 0);

    // The same value confirmed on the keypad emits it once.
    double received = 0;
    // Connected after the spy, so both observe the same single emission.
    QObject::connect(p, &cParameter::changed_valueD, p, [&received](double* v) { received = *v; });
    bench.open(p);
    bench.press(QStringLiteral("12.5O"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(received, 12.5);

    // Later program writes are silent again.
    QVERIFY(p->setValue(3.0));
    QCOMPARE(changed.count(), 1);

    cParameter* t = bench.text(QStringLiteral("5"));
    QSignalSpy texts(t, &cParameter::changed_valueS);
    QVERIFY(t->setValue(QStringLiteral("6")));
    QCOMPARE(texts.count(), 0);
}

// Rows that a plain range comparison could let through: NaN compares false against both bounds,
// and the infinities lie outside every finite range.
void TestParameter::refusedWrites_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("below the range") << -0.5;
    QTest::newRow("above the range") << 100.01;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("+infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity();
}

// A refused write returns false and keeps "25.00". The test covers a pending confirmation and, for
// non-finite values, an unbounded range.
void TestParameter::refusedWrites()
{
    QFETCH(double, value);
    Bench bench;
    cParameter* p = bench.numeric(25, 2, 0, 100);
    QVERIFY(p->setValue(25.0));
    QSignalSpy changed(p, &cParameter::changed_valueD);
    QVERIFY(!p->setValue(value));
    QCOMPARE(p->text(), QStringLiteral("25.00"));
    // A write refused while a confirmation is pending emits nothing either.
    p->setConfirmed(true);
    QVERIFY(!p->setValue(value));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(p->text(), QStringLiteral("25.00"));

    // Wide open range: non-finite values are still refused.
    p->setMinimum(-std::numeric_limits<double>::infinity());
    p->setMaximum(std::numeric_limits<double>::infinity());
    // Finite rows would be accepted once the range is unbounded, so only NaN and the infinities
    // are checked here.
    if (!std::isfinite(value)) {
        QVERIFY(!p->setValue(value));
        QCOMPARE(p->text(), QStringLiteral("25.00"));
    }
}

// A text parameter stores the text as given but parses it for its value and its range check.
void TestParameter::textModeKeepsTheTyping()
{
    Bench bench;
    cParameter* t = bench.text(QStringLiteral("0"));
    QVERIFY(t->setValue(QStringLiteral("007")));
    QCOMPARE(t->text(), QStringLiteral("007"));
    QCOMPARE(t->value(), 7.0);
    QVERIFY(!t->setValue(QStringLiteral("abc")));
    // "-1" and "100000" fall outside the 0 to 99999 range expected when none is set.
    QVERIFY(!t->setValue(QStringLiteral("-1")));
    QVERIFY(!t->setValue(QStringLiteral("100000")));
    QCOMPARE(t->text(), QStringLiteral("007"));

    // An unacceptable initial text leaves the button empty; so does an out-of-range number.
    cParameter* bad = bench.text(QStringLiteral("x"));
    QCOMPARE(bad->text(), QString());
    cParameter* far = bench.add(
        new cParameter(QStringLiteral("Far"), true, 1e6, 0, QString::fromLatin1(kOwnStyle)));
    QCOMPARE(far->text(), QString());
    QCOMPARE(far->button()->styleSheet(), QString());
}

// A write made from inside the changed_valueD handler does not emit again, so a correcting slot
// runs once. Here 80 is halved and the button shows 40.
void TestParameter::receiverWritingBackIsSilent()
{
    // A page slot that corrects the confirmed value writes it back: that write is the program's.
    Bench bench;
    cParameter* p = bench.numeric(25, 0, 0, 100);
    int calls = 0;
    QObject::connect(p, &cParameter::changed_valueD, p, [&calls, p](double* v) {
        ++calls;
        p->setValue(*v / 2);
    });
    bench.open(p);
    bench.press(QStringLiteral("80O"));
    QCOMPARE(calls, 1);
    QCOMPARE(p->text(), QStringLiteral("40"));
}

// Zero takes the neutral look, and any non-zero value restores the own style exactly.
void TestParameter::zeroLooksNeutral()
{
    Bench bench;
    cParameter* p = bench.numeric(5, 2, -100, 100);
    QCOMPARE(p->button()->styleSheet(), QString::fromLatin1(kOwnStyle));
    bench.open(p);
    bench.press(QStringLiteral("0O"));
    QCOMPARE(p->text(), QStringLiteral("0.00"));
    QVERIFY(p->button()->styleSheet().contains(QLatin1String(kNeutralBackground)));
    // Negative zero also counts as zero and is shown without a minus sign.
    QVERIFY(p->setValue(-0.0));
    QCOMPARE(p->text(), QStringLiteral("0.00"));
    QVERIFY(p->setValue(0.5));
    QCOMPARE(p->button()->styleSheet(), QString::fromLatin1(kOwnStyle));

    // The neutral look as painted: the button's left edge is rgb(200, 200, 200).
    QVERIFY(p->setValue(0.0));
    // Shown and exposed before grab, so the captured pixels carry the applied style sheet; the
    // pixel three columns in, at mid height, must be the neutral grey.
    bench.owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bench.owner));
    const QImage image = p->button()->grab().toImage();
    QCOMPARE(QColor(image.pixel(3, image.height() / 2)), QColor(200, 200, 200));
}

// Disabling gives the neutral background with grey text, and enabling again restores the own
// style.
void TestParameter::enableDisableLooks()
{
    Bench bench;
    cParameter* p = bench.numeric(5, 0, 0, 100);
    p->setEnabled(false);
    QVERIFY(!p->isEnabled());
    QVERIFY(p->button()->styleSheet().contains(QLatin1String(kNeutralBackground)));
    QVERIFY(p->button()->styleSheet().contains(QLatin1String("rgb(140, 140, 140)")));
    p->setEnabled(true);
    QVERIFY(p->isEnabled());
    QCOMPARE(p->button()->styleSheet(), QString::fromLatin1(kOwnStyle));

    // The "only on a change" variant leaves an enabled button's look alone.
    p->button()->setStyleSheet(QStringLiteral("marker"));
    // changeEnabled(true) on an enabled parameter leaves the "marker" style in place; only a real
    // change rewrites the look.
    p->changeEnabled(true);
    QCOMPARE(p->button()->styleSheet(), QStringLiteral("marker"));
    p->changeEnabled(false);
    QVERIFY(!p->isEnabled());
    QVERIFY(p->button()->styleSheet().contains(QLatin1String(kNeutralBackground)));
}

// Known colour names map to fixed backgrounds with black text; "null" keeps the own style; any
// other string, a capitalised name included, becomes the style sheet as it is.
void TestParameter::colourNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("style");
    QTest::newRow("green") << "green"
                           << "background-color: rgb(0, 255, 0); color: rgb(0, 0, 0)";
    QTest::newRow("red") << "red"
                         << "background-color: rgb(255, 0, 0); color: rgb(0, 0, 0)";
    QTest::newRow("yellow") << "yellow"
                            << "background-color: rgb(255, 255, 0); color: rgb(0, 0, 0)";
    QTest::newRow("white") << "white"
                           << "background-color: rgb(255, 255, 255); color: rgb(0, 0, 0)";
    QTest::newRow("blue") << "blue"
                          << "background-color: rgb(0, 0, 255); color: rgb(0, 0, 0)";
    QTest::newRow("grey") << "grey"
                          << "background-color: rgb(200, 200, 200); color: rgb(0, 0, 0)";
    QTest::newRow("null keeps the own style") << "null" << kOwnStyle;
    QTest::newRow("names are case-sensitive") << "Green"
                                              << "Green";
    QTest::newRow("a whole style sheet") << "QPushButton {color: red;}"
                                         << "QPushButton {color: red;}";
}

// setColor replaces the own style as well as the current look, so a later zero followed by a
// non-zero value returns to the colour.
void TestParameter::colourNames()
{
    QFETCH(QString, name);
    QFETCH(QString, style);
    Bench bench;
    cParameter* p = bench.numeric(5, 0, 0, 100);
    p->setColor(name);
    QCOMPARE(p->button()->styleSheet(), style);
    QCOMPARE(p->ownStyle(), style);
    // The colour is the own style from now on: a zero goes neutral, a non-zero comes back to it.
    p->setValue(0.0);
    p->setValue(1.0);
    QCOMPARE(p->button()->styleSheet(), style);
}

// Each mode gives a key size and a spacing; mode 7 stands for a value outside 0 to 2. Window = 4
// keys + 5 spacings wide and 6 keys + 7 spacings high; in mode 2 that is 360+45 by 540+63.
void TestParameter::keypadGeometry_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("spacing");
    QTest::newRow("0") << 0 << QSize(210, 310) << 40 << 10;
    QTest::newRow("1") << 1 << QSize(290, 430) << 60 << 10;
    QTest::newRow("2") << 2 << QSize(405, 603) << 90 << 9;
    QTest::newRow("other") << 7 << QSize(350, 522) << 80 << 6;
}

// OK and Cancel span two rows, key 0 spans two columns, the entry line spans three columns less
// 10, and the prompt spans the full row. In mode 2 the entry line is 270+18-10 = 278 wide.
void TestParameter::keypadGeometry()
{
    QFETCH(int, mode);
    QFETCH(int, key);
    QFETCH(int, spacing);
    QWidget owner;
    PopupA keypad(&owner);
    keypad.setSizeMode(mode);
    QTEST(keypad.size(), "window");
    QCOMPARE(keypad.key(5)->size(), QSize(key, key));
    QCOMPARE(keypad.key(PopupA::KeyClean)->size(), QSize(key, key));
    QCOMPARE(keypad.key(PopupA::KeyOk)->size(), QSize(key, 2 * key + spacing));
    QCOMPARE(keypad.key(PopupA::KeyCancel)->size(), QSize(key, 2 * key + spacing));
    QCOMPARE(keypad.key(0)->size(), QSize(2 * key + spacing, key));
    QCOMPARE(keypad.entryLine()->size(), QSize(3 * key + 2 * spacing - 10, key));
    QCOMPARE(keypad.promptLabel()->size(), QSize(4 * key + 3 * spacing, key));
}

// With no size mode set, the keypad has the mode 2 geometry. Cell pitch = 90 + 9 = 99, with a
// margin of 9.
void TestParameter::keypadKeyPlacement()
{
    // The default keypad, laid out: every key in its cell, the whole grid inside the window.
    QWidget owner;
    PopupA keypad(&owner);
    QCOMPARE(keypad.objectName(), QStringLiteral("PopupA"));
    QCOMPARE(keypad.size(), QSize(405, 603));
    QVERIFY(keypad.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(keypad.windowModality(), Qt::ApplicationModal);
    keypad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&keypad));
    // Maps grid rows and columns to the top-left corner of a cell, with 99 pixels per cell and a
    // 9-pixel margin.
    const auto cell = [](int row, int column) { return QPoint(9 + column * 99, 9 + row * 99); };
    QCOMPARE(keypad.promptLabel()->pos(), cell(0, 0));
    QCOMPARE(keypad.entryLine()->pos(), cell(1, 0));
    QCOMPARE(keypad.key(PopupA::KeyClean)->pos(), cell(1, 3));
    QCOMPARE(keypad.key(7)->pos(), cell(2, 0));
    QCOMPARE(keypad.key(9)->pos(), cell(2, 2));
    QCOMPARE(keypad.key(5)->pos(), cell(3, 1));
    QCOMPARE(keypad.key(1)->pos(), cell(4, 0));
    QCOMPARE(keypad.key(3)->pos(), cell(4, 2));
    QCOMPARE(keypad.key(PopupA::KeyCancel)->pos(), cell(2, 3));
    QCOMPARE(keypad.key(PopupA::KeyOk)->pos(), cell(4, 3));
    QCOMPARE(keypad.key(0)->pos(), cell(5, 0));
    QCOMPARE(keypad.key(PopupA::KeyPoint)->pos(), cell(5, 2));
    // OK spans rows 4 and 5: x 9+297+90-1 = 395 and y 9+396+189-1 = 593, which leaves the 9-pixel
    // margin inside the 405x603 window.
    QCOMPARE(keypad.key(PopupA::KeyOk)->geometry().bottomRight(), QPoint(395, 593));
    QCOMPARE(keypad.key(7)->text(), QStringLiteral("7"));
    QCOMPARE(keypad.key(PopupA::KeyOk)->text(), QStringLiteral("OK"));
    QCOMPARE(keypad.key(PopupA::KeyCancel)->text(), QStringLiteral("Cancel"));
    QCOMPARE(keypad.key(PopupA::KeyClean)->text(), QStringLiteral("Clean"));
}

// The sign key takes the left cell of key 0's row, only while the range reaches below zero;
// clicked for real it enters a negative value.
void TestParameter::signKeyPlacementAndClicks()
{
    // The two parameters share the keypad; only the one whose range goes below zero gets the sign
    // key.
    Bench bench;
    cParameter* pwmMinus = bench.numeric(0, 0, -2624, 0, QStringLiteral("PWM -"));
    cParameter* pwmPlus = bench.numeric(0, 0, 0, 2624, QStringLiteral("PWM +"));
    bench.owner.show();
    QSignalSpy confirmed(pwmMinus, &cParameter::changed_valueD);
    const auto cell = [](int row, int column) { return QPoint(9 + column * 99, 9 + row * 99); };

    bench.open(pwmMinus);
    QVERIFY(QTest::qWaitForWindowExposed(bench.keypad));
    QPushButton* sign = bench.keypad->key(PopupA::KeySign);
    QCOMPARE(sign->text(), QString(QChar(0x00B1)));
    QVERIFY(sign->isVisible());
    QCOMPARE(sign->pos(), cell(5, 0));
    QCOMPARE(sign->size(), QSize(90, 90));
    QCOMPARE(bench.keypad->key(0)->pos(), cell(5, 1));
    QCOMPARE(bench.keypad->key(0)->size(), QSize(90, 90));
    QCOMPARE(bench.keypad->key(PopupA::KeyPoint)->pos(), cell(5, 2));
    // The entry opens fresh on "0": the sign starts "-", and 2, 6, 2, 4 follow.
    for (int code : {int(PopupA::KeySign), 2, 6, 2, 4}) {
        QTest::mouseClick(bench.keypad->key(code), Qt::LeftButton);
    }
    QCOMPARE(bench.keypad->entryText(), QStringLiteral("-2624"));
    QTest::mouseClick(bench.keypad->key(PopupA::KeyOk), Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(pwmMinus->value(), -2624.0);
    QVERIFY(!bench.keypad->isVisible());

    bench.open(pwmPlus);
    QVERIFY(QTest::qWaitForWindowExposed(bench.keypad));
    // The same sign button is hidden for the second parameter, and key 0 takes back the full
    // two-cell width of 189.
    QVERIFY(!sign->isVisible());
    QCOMPARE(bench.keypad->key(0)->pos(), cell(5, 0));
    QCOMPARE(bench.keypad->key(0)->size(), QSize(189, 90));
}

// A caption built with false has no parent and is not in the layout, so it is never placed; a
// parentless widget that got shown would become a top-level window.
void TestParameter::hiddenCaptionStaysHidden()
{
    // A caption that is not shown is never placed; showing the parameter must not pop it up as
    // a window of its own.
    Bench bench;
    auto* p = bench.add(new cParameter(QStringLiteral("Hidden"), false, 1.0, 0));
    bench.owner.show();
    p->setVisible(false);
    p->setVisible(true);
    QVERIFY(p->button()->isVisible());
    QVERIFY(!p->captionLabel()->isVisible());
    QCOMPARE(p->captionLabel()->parent(), nullptr);
    QCOMPARE(p->indexOf(p->captionLabel()), -1);

    // A caption that is shown follows the parameter's visibility together with its button.
    cParameter* shown = bench.numeric(1, 0, 0, 10);
    shown->setVisible(false);
    QVERIFY(!shown->captionLabel()->isVisible());
    QVERIFY(!shown->button()->isVisible());
    shown->setVisible(true);
    QVERIFY(shown->captionLabel()->isVisible());
}

// The parameter is never added to the bench. Deleting it while the keypad is open clears the
// keypad's parameter, and later keys only edit the entry: OK then writes nothing and "5" remains.
void TestParameter::deletedParameterIsForgotten()
{
    Bench bench;
    auto* p = new cParameter(QStringLiteral("Short-lived"), true, 1.0, 0);
    bench.open(p);
    delete p;
    QCOMPARE(bench.keypad->parameter(), nullptr);
    bench.press(QStringLiteral("5O"));
    QCOMPARE(bench.keypad->entryText(), QStringLiteral("5"));
}

// Creates the application object and runs every test slot; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestParameter)
#include "tst_parameter.moc"
