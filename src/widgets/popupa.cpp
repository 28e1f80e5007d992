/*
 * Builds and drives the on-screen keypad. The constructor lays out a prompt label, an entry line
 * and fifteen keys in a grid, then setSizeMode fixes every size from one of four geometries. The
 * owner hands a parameter to setParameter, which rearranges the bottom row and fills the prompt
 * and the entry. Each key's slot funnels into pressKey, which dispatches to pressDigit, pressSign
 * or pressOk. The m_fresh flag is set for each new parameter and after a refused OK; it makes the
 * next digit, or an allowed sign key, discard the shown text. pressOk checks the entry against the
 * parameter, then either writes the value and closes or shows the range error.
 */
#include "widgets/popupa.h"

#include "app/fontfit.h"
#include "widgets/cparameter.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Margins handed to the font fitters; every call in this file uses one of these two, so changing
// one affects all keys, or the prompt, alike.
constexpr int kKeyMargin = 20;
constexpr int kPromptMargin = 20;
constexpr Qt::Alignment kCellAlignment = Qt::AlignLeft | Qt::AlignTop;

// %1..%3 are the normal background and %4..%6 the pressed one, filled in argument order. For
// example, keyStyle(100, 100, 100, 150, 150, 150) gives the grey digit keys, which lighten to 150
// while held.
QString keyStyle(int red, int green, int blue, int pressedRed, int pressedGreen, int pressedBlue)
{
    return QStringLiteral("QPushButton {background-color: rgb(%1, %2, %3); color: rgb(255, 255, "
                          "255); border-width: 2px; border-radius: 10px;}  QPushButton:pressed "
                          "{background-color: rgb(%4, %5, %6);}")
        .arg(red)
        .arg(green)
        .arg(blue)
        .arg(pressedRed)
        .arg(pressedGreen)
        .arg(pressedBlue);
}

// One geometry: the key size, the grid spacing, and the window size that holds six rows by four
// columns plus the outer margins. The byte fields are large enough, since no key exceeds 90.
struct SizeMode {
    quint8 keyHeight;
    quint8 keyWidth;
    quint8 spacing;
    int windowWidth;
    int windowHeight;
};

// Check for mode 2: the width is 4*90 + 3*9 gaps + 2*9 margins = 405, and the height is 6*90 + 5*9
// + 2*9 = 603. The other three modes meet the same sums with their own key size and spacing.
SizeMode sizeModeFor(int mode)
{
    switch (mode) {
    case 0:
        return {40, 40, 10, 210, 310};
    case 1:
        return {60, 60, 10, 290, 430};
    case 2:
        return {90, 90, 9, 405, 603};
    default:
        return {80, 80, 6, 350, 522};
    }
}

/// "min..max" of the parameter's range: fixed notation with 2 decimals, or general with 6 digits.
QString rangeOf(const cParameter* p, bool fixedNotation)
{
    const auto format = [fixedNotation](double x) {
        return fixedNotation ? QString::number(x, 'f', 2) : QString::number(x, 'g', 6);
    };
    // p is dereferenced unchecked, so each caller filters null first: setParameter and pressOk
    // return early, and outOfRangeText returns an empty string.
    return format(p->minimum()) + QStringLiteral("..") + format(p->maximum());
}

// The one character the sign key adds and removes; pressDigit and pressOk also test entries for
// it.
const QChar kMinus = QLatin1Char('-');

} // namespace

// The layouts must exist before buildKeys fills m_keyGrid, and buildKeys must run before
// setSizeMode, which sizes the widgets it creates. The fixed size of mode 2 (405 x 603) then
// replaces the initial resize.
PopupA::PopupA(QWidget* owner)
    : QWidget(owner)
    , m_owner(owner)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("PopupA"));
    }
    resize(348, 600);
    m_outerGrid = new QGridLayout(this);
    m_outerGrid->setObjectName(QStringLiteral("gridLayout"));
    m_keyGrid = new QGridLayout;
    m_keyGrid->setObjectName(QStringLiteral("grKeyboard"));
    m_keyGrid->setSpacing(0);
    m_keyGrid->setSizeConstraint(QLayout::SetDefaultConstraint);
    m_outerGrid->addLayout(m_keyGrid, 0, 0);
    setWindowTitle(tr("Form"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // While the keypad is shown, the other windows of the application get no input.
    setWindowModality(Qt::ApplicationModal);
    m_fresh = true;
    buildKeys();
    setSizeMode(2);
}

void PopupA::buildKeys()
{
    for (int digit = 0; digit <= 9; ++digit) {
        m_keys[size_t(digit)] = new QPushButton(QString::number(digit), this);
    }
    m_keys[KeyPoint] = new QPushButton(QStringLiteral("."), this);
    m_keys[KeyCancel] = new QPushButton(tr("Cancel"), this);
    m_keys[KeyClean] = new QPushButton(tr("Clean"), this);
    m_keys[KeyOk] = new QPushButton(tr("OK"), this);
    m_keys[KeySign] = new QPushButton(QStringLiteral("\u00B1"), this);
    // The sign key stays hidden until placeZeroKey finds a numeric parameter whose range reaches
    // below zero.
    m_keys[KeySign]->setVisible(false);

    const QString grey = keyStyle(100, 100, 100, 150, 150, 150);
    for (int digit = 0; digit <= 9; ++digit) {
        m_keys[size_t(digit)]->setStyleSheet(grey);
    }
    m_keys[KeyPoint]->setStyleSheet(grey);
    m_keys[KeySign]->setStyleSheet(grey);
    m_keys[KeyCancel]->setStyleSheet(keyStyle(180, 100, 100, 200, 150, 150));
    m_keys[KeyClean]->setStyleSheet(keyStyle(180, 180, 100, 200, 200, 150));
    m_keys[KeyOk]->setStyleSheet(keyStyle(100, 180, 100, 150, 200, 150));

    m_entry = new QLineEdit(this);
    m_entry->setAlignment(Qt::AlignCenter);
    m_entry->setEchoMode(QLineEdit::Normal);
    QFont entryFont = m_entry->font();
    entryFont.setWeight(75);
    entryFont.setPointSize(48);
    m_entry->setFont(entryFont);
    m_entry->setStyleSheet(QStringLiteral(
        "QLineEdit   {color: black; border-radius: 10px; padding: 0 8px; background: white;  "
        "selection-background-color: darkgray;}"));

    m_prompt = new QLabel(this);
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setWordWrap(true);

    m_keyGrid->addWidget(m_prompt, 0, 0, 1, 4, kCellAlignment);
    m_keyGrid->addWidget(m_entry, 1, 0, 1, 3, kCellAlignment);
    m_keyGrid->addWidget(m_keys[KeyClean], 1, 3, 1, 1, kCellAlignment);
    // Digits 7 8 9 / 4 5 6 / 1 2 3 on rows 2, 3, 4.
    for (int digit = 1; digit <= 9; ++digit) {
        // Example: digit 5 gives row 4 - 4/3 = 3 and column 4 % 3 = 1, the middle of the 4 5 6
        // row.
        const int row = 4 - (digit - 1) / 3;
        const int column = (digit - 1) % 3;
        m_keyGrid->addWidget(m_keys[size_t(digit)], row, column, 1, 1, kCellAlignment);
    }
    // Cancel and OK each span two rows, which matches the 2 * height + spacing sizes set in
    // setSizeMode.
    m_keyGrid->addWidget(m_keys[KeyCancel], 2, 3, 2, 1, kCellAlignment);
    m_keyGrid->addWidget(m_keys[KeyOk], 4, 3, 2, 1, kCellAlignment);
    // This is only the initial bottom row; placeZeroKey places key 0, and the sign key, again for
    // each parameter.
    m_keyGrid->addWidget(m_keys[0], 5, 0, 1, 2, kCellAlignment);
    m_keyGrid->addWidget(m_keys[KeyPoint], 5, 2, 1, 1, kCellAlignment);

    // Key 0 reacts on press, the others on click.
    connect(m_keys[0], &QPushButton::pressed, this, &PopupA::pb0_clicked);
    connect(m_keys[1], &QPushButton::clicked, this, &PopupA::pb1_clicked);
    connect(m_keys[2], &QPushButton::clicked, this, &PopupA::pb2_clicked);
    connect(m_keys[3], &QPushButton::clicked, this, &PopupA::pb3_clicked);
    connect(m_keys[4], &QPushButton::clicked, this, &PopupA::pb4_clicked);
    connect(m_keys[5], &QPushButton::clicked, this, &PopupA::pb5_clicked);
    connect(m_keys[6], &QPushButton::clicked, this, &PopupA::pb6_clicked);
    connect(m_keys[7], &QPushButton::clicked, this, &PopupA::pb7_clicked);
    connect(m_keys[8], &QPushButton::clicked, this, &PopupA::pb8_clicked);
    connect(m_keys[9], &QPushButton::clicked, this, &PopupA::pb9_clicked);
    connect(m_keys[KeyOk], &QPushButton::clicked, this, &PopupA::pbOK_clicked);
    connect(m_keys[KeyCancel], &QPushButton::clicked, this, &PopupA::pbCancel_clicked);
    connect(m_keys[KeyClean], &QPushButton::clicked, this, &PopupA::pbDel_clicked);
    connect(m_keys[KeyPoint], &QPushButton::clicked, this, &PopupA::pbDot_clicked);
    connect(m_keys[KeySign], &QPushButton::clicked, this, &PopupA::pbSign_clicked);
    // Return in the entry acts as OK, so typing on a physical keyboard can confirm too.
    connect(m_entry, &QLineEdit::returnPressed, this, &PopupA::pbOK_clicked);
}

void PopupA::setSizeMode(int mode)
{
    const SizeMode size = sizeModeFor(mode);
    m_keyHeight = size.keyHeight;
    m_keyWidth = size.keyWidth;
    m_spacing = size.spacing;
    const int height = m_keyHeight;
    const int width = m_keyWidth;
    const int spacing = m_spacing;

    setFixedSize(size.windowWidth, size.windowHeight);
    setStyleSheet(QStringLiteral("QMainWindow {background-color: rgb(150, 150, 150); }"));
    // The window's margins equal the key spacing: the fixed sizes above hold the keys exactly.
    m_outerGrid->setContentsMargins(spacing, spacing, spacing, spacing);
    m_keyGrid->setHorizontalSpacing(spacing);
    m_keyGrid->setVerticalSpacing(spacing);

    // The entry is 10 pixels narrower than its three columns. In mode 2 that is 3*90 + 2*9 - 10 =
    // 278, against the prompt's 4*90 + 3*9 = 387 across all four columns.
    m_entry->setFixedSize(3 * width + 2 * spacing - 10, height);
    m_prompt->setFixedSize(4 * width + 3 * spacing, height);

    for (int digit = 1; digit <= 9; ++digit) {
        m_keys[size_t(digit)]->setFixedSize(width, height);
    }
    m_keys[KeyPoint]->setFixedSize(width, height);
    m_keys[KeySign]->setFixedSize(width, height);
    m_keys[KeyClean]->setFixedSize(width, height);
    m_keys[KeyCancel]->setFixedSize(width, 2 * height + spacing);
    m_keys[KeyOk]->setFixedSize(width, 2 * height + spacing);
    // placeZeroKey sizes key 0 itself, because its width depends on the parameter; it must come
    // after m_keyWidth and m_spacing are updated above.
    placeZeroKey();

    // Fonts are fitted last, so each key, the hidden sign key included, is fitted at its final
    // fixed size.
    for (QPushButton* key : m_keys) {
        fitButtonFont(key, kKeyMargin);
    }
    fitLabelFont(m_prompt, kPromptMargin);
}

// With keys 90 wide and a spacing of 9, key 0 is 90 wide beside the sign key, 189 wide over two
// columns in numeric mode, or 288 wide over three columns in text mode.
void PopupA::placeZeroKey()
{
    // Without the point key (text mode) key 0 takes its place; with the sign key (a range
    // below zero) key 0 gives it its left half.
    const bool numeric = m_parameter == nullptr || m_parameter->isNumeric();
    const bool sign = signAllowed();
    const int width = m_keyWidth;
    const int spacing = m_spacing;
    QPushButton* zero = m_keys[0];
    QPushButton* signKey = m_keys[KeySign];
    // Both keys are taken out first, so each call places them afresh for the current parameter.
    m_keyGrid->removeWidget(zero);
    m_keyGrid->removeWidget(signKey);
    if (sign) {
        zero->setFixedSize(width, m_keyHeight);
        m_keyGrid->addWidget(signKey, 5, 0, 1, 1, kCellAlignment);
        m_keyGrid->addWidget(zero, 5, 1, 1, 1, kCellAlignment);
    } else if (numeric) {
        zero->setFixedSize(2 * width + spacing, m_keyHeight);
        m_keyGrid->addWidget(zero, 5, 0, 1, 2, kCellAlignment);
    } else {
        zero->setFixedSize(3 * width + 2 * spacing, m_keyHeight);
        m_keyGrid->addWidget(zero, 5, 0, 1, 3, kCellAlignment);
    }
    // With no parameter, the keypad stays in numeric form: the point key is visible and the sign
    // key hidden.
    m_keys[KeyPoint]->setVisible(numeric);
    signKey->setVisible(sign);
    fitButtonFont(zero, kKeyMargin);
}

// m_fresh is set even for a null parameter; a null parameter otherwise leaves the keys, prompt and
// entry as they were.
void PopupA::setParameter(cParameter* p)
{
    m_fresh = true;
    m_parameter = p;
    if (p == nullptr) {
        return;
    }
    // placeZeroKey reads m_parameter, so it runs after the assignment above.
    placeZeroKey();
    setEntryText(p->text());
    setPrompt(p->captionLabel()->text() + QStringLiteral(" [") + rangeText(!p->isNumeric()) +
              QStringLiteral("]"));
}

QString PopupA::rangeText(bool fixedNotation) const
{
    return rangeOf(m_parameter, fixedNotation);
}

QString PopupA::outOfRangeText(const QString& entry, const cParameter* p)
{
    if (p == nullptr) {
        return QString();
    }
    return entry + QStringLiteral(" ") + tr("out of") + QStringLiteral(" [") +
           rangeOf(p, p->isNumeric()) + QStringLiteral("]");
}

// Example: a numeric range of -10..10 offers the sign key, but 0..10 does not. No parameter, or a
// non-numeric one, never offers it.
bool PopupA::signAllowed() const
{
    return m_parameter != nullptr && m_parameter->isNumeric() && m_parameter->minimum() < 0;
}

void PopupA::setPrompt(const QString& text)
{
    m_prompt->setText(text);
    fitLabelFont(m_prompt, kPromptMargin);
}

void PopupA::setEntryText(const QString& text)
{
    m_entry->setText(text);
}

void PopupA::setEchoMode(QLineEdit::EchoMode mode)
{
    m_entry->setEchoMode(mode);
    // The mask dots of the 48-point digits were as wide as the line and were cut at the left:
    // a masked entry shows its dots at half the size, and they all fit.
    QFont font = m_entry->font();
    font.setPointSize(mode == QLineEdit::Normal ? 48 : 24);
    m_entry->setFont(font);
}

QString PopupA::prompt() const
{
    return m_prompt->text();
}

QString PopupA::entryText() const
{
    return m_entry->text();
}

QPushButton* PopupA::key(int code) const
{
    // Codes outside 0..14 give null instead of indexing past the array.
    if (code < 0 || code >= KeyCount) {
        return nullptr;
    }
    return m_keys[size_t(code)];
}

// Codes 0..9 go to pressDigit. The point is appended only when the entry has none yet, so "1.5"
// stays "1.5". Clean empties the entry, and unknown codes do nothing.
void PopupA::pressKey(int code)
{
    if (code >= 0 && code <= 9) {
        pressDigit(code);
        return;
    }
    switch (code) {
    case KeyPoint:
        if (!m_entry->text().contains(QLatin1Char('.'))) {
            m_entry->setText(m_entry->text() + QLatin1Char('.'));
        }
        break;
    case KeyCancel:
        close();
        break;
    case KeyOk:
        pressOk();
        break;
    case KeyClean:
        m_entry->setText(QString());
        break;
    case KeySign:
        pressSign();
        break;
    default:
        break;
    }
}

// Examples: "0" then 7 gives "7", because a lone zero is replaced, and "-0" gives "-7". "123" then
// 4 gives "1234", but "1234" refuses a fifth digit until a point is typed. "12.3456" (7
// characters) takes one more digit to become "12.34567", and then no more.
void PopupA::pressDigit(int digit)
{
    // A fresh entry is cleared, so the first digit replaces the shown value instead of extending
    // it.
    if (m_fresh) {
        m_entry->setText(QString());
        m_fresh = false;
    }
    const QString entry = m_entry->text();
    // The limits count the number, not its sign.
    const bool negative = entry.startsWith(kMinus);
    const QString sign = negative ? QString(kMinus) : QString();
    const QString number = negative ? entry.mid(1) : entry;
    const QString typed = QString::number(digit);
    const bool hasPoint = number.contains(QLatin1Char('.'));
    // At most four digits before the point; an entry with a point at most eight characters.
    if (number.size() <= 3 && !hasPoint) {
        m_entry->setText(sign + (number == QLatin1String("0") ? typed : number + typed));
    } else if (number.size() <= 7 && hasPoint) {
        m_entry->setText(entry + typed);
    }
}

// Example: on a fresh entry the key gives "-", then 5 gives "-5"; pressing the sign key again
// gives "5", and once more gives "-5".
void PopupA::pressSign()
{
    if (!signAllowed()) {
        return;
    }
    if (m_fresh) {
        m_entry->setText(QString(kMinus));
        m_fresh = false;
        return;
    }
    const QString entry = m_entry->text();
    m_entry->setText(entry.startsWith(kMinus) ? entry.mid(1) : kMinus + entry);
}

// Incomplete entries are ignored without a message: an empty entry, a lone minus, or one ending in
// a point such as "12.". An entry without a point has indexOf -1, which equals size - 1 only when
// the entry is empty, a case already caught.
void PopupA::pressOk()
{
    const QString entry = m_entry->text();
    if (entry.isEmpty() || entry == QString(kMinus) ||
        entry.indexOf(QLatin1Char('.')) == entry.size() - 1) {
        return;
    }
    cParameter* p = m_parameter;
    if (p == nullptr) {
        return;
    }
    bool accepted = false;
    if (p->isNumeric()) {
        // A text that is not a number (typed on a physical keyboard) is refused like an
        // out-of-range entry; it must not turn into 0.
        bool isNumber = false;
        const double v = entry.toDouble(&isNumber);
        // The confirmed flag is set before writing, so the value goes in as a confirmed one; the
        // result of setValue still decides whether the entry is accepted.
        if (isNumber && p->inRange(v)) {
            p->setConfirmed(true);
            accepted = p->setValue(v);
        }
    } else if (p->isAcceptable(entry)) {
        p->setConfirmed(true);
        accepted = p->setValue(entry);
    }
    if (accepted) {
        close();
        return;
    }
    // Whether the entry failed parsing, the range or setValue, the confirmed flag is cleared.
    p->setConfirmed(false);
    // displayText() keeps a password entry masked in the error text.
    setPrompt(m_entry->displayText() + QStringLiteral(" ") + tr("out of") + QStringLiteral(" [") +
              rangeText(p->isNumeric()) + QStringLiteral("]"));
    // The next digit then starts a new entry instead of extending the refused one.
    m_fresh = true;
}

// Each slot below only forwards its key code to pressKey, so all key behaviour lives in one place.
void PopupA::pbOK_clicked()
{
    pressKey(KeyOk);
}
void PopupA::pb1_clicked()
{
    pressKey(1);
}
void PopupA::pb2_clicked()
{
    pressKey(2);
}
void PopupA::pb3_clicked()
{
    pressKey(3);
}
void PopupA::pb4_clicked()
{
    pressKey(4);
}
void PopupA::pb5_clicked()
{
    pressKey(5);
}
void PopupA::pb6_clicked()
{
    pressKey(6);
}
void PopupA::pb7_clicked()
{
    pressKey(7);
}
void PopupA::pb8_clicked()
{
    pressKey(8);
}
void PopupA::pb9_clicked()
{
    pressKey(9);
}
void PopupA::pb0_clicked()
{
    pressKey(0);
}
void PopupA::pbDot_clicked()
{
    pressKey(KeyPoint);
}
void PopupA::pbCancel_clicked()
{
    pressKey(KeyCancel);
}
void PopupA::pbDel_clicked()
{
    pressKey(KeyClean);
}
void PopupA::pbSign_clicked()
{
    pressKey(KeySign);
}

void PopupA::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After the window system has shown the window: focus first, then the old value selected,
    // so that typing on a physical keyboard replaces it.
    QTimer::singleShot(0, m_entry, [this] { m_entry->setFocus(); });
    QTimer::singleShot(10, m_entry, [this] { m_entry->selectAll(); });
}

void PopupA::changeEvent(QEvent* event)
{
    // Only the window title is retranslated; the key captions taken from tr() in buildKeys keep
    // the language in which they were created.
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Form"));
    }
    QWidget::changeEvent(event);
}
