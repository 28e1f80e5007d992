#include "widgets/cparameter.h"

#include <QEvent>

#include "app/fontfit.h"
#include "widgets/fixedtext.h"
#include "widgets/styles.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {
constexpr int kButtonHeight = 40;
constexpr int kValueMargin = 10;

/// Whether the two texts differ at most in which digits they hold ("12.34" and "56.78").
bool sameDigitShape(const QString& a, const QString& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        const QChar x = a.at(i);
        const QChar y = b.at(i);
        if (x != y && !(x.isDigit() && y.isDigit())) {
            return false;
        }
    }
    return true;
}

/// Whether every digit of the font has one advance (true of the tool's font).
bool digitsEven(const QFontMetrics& metrics)
{
    const int zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char c = '1'; c <= '9'; ++c) {
        if (metrics.horizontalAdvance(QLatin1Char(c)) != zero) {
            return false;
        }
    }
    return true;
}
} // namespace

cParameter::cParameter(const QString& caption, bool showCaption, double initialValue, int decimals,
                       const QString& styleSheet)
    : m_decimals(decimals)
    , m_captionLabel(new QLabel)
    , m_button(new QPushButton)
    , m_ownStyle(styleSheet)
    , m_showCaption(showCaption)
{
    m_button->setAutoFillBackground(true);
    m_buttonObject = m_button;
    m_button->installEventFilter(this);
    m_numeric = true;
    m_button->setFixedHeight(kButtonHeight);
    setValue(initialValue);
    connect(m_button, &QPushButton::clicked, this, &cParameter::slot_click_button);
    m_captionLabel->setText(caption);
    if (m_showCaption) {
        addWidget(m_captionLabel, 0, Qt::AlignHCenter | Qt::AlignBottom);
    }
    addWidget(m_button, 0, Qt::AlignCenter);
}

cParameter::cParameter(const QString& caption, bool showCaption, const QString& initialText,
                       const QString& styleSheet)
    : m_minimum(0.0)
    , m_maximum(99999.0)
    , m_captionLabel(new QLabel)
    , m_button(new QPushButton)
    , m_ownStyle(styleSheet)
    , m_showCaption(showCaption)
{
    m_button->setAutoFillBackground(true);
    m_buttonObject = m_button;
    m_button->installEventFilter(this);
    applyOwnStyle();
    m_numeric = false;
    m_button->setFixedHeight(kButtonHeight);
    setValue(initialText);
    connect(m_button, &QPushButton::clicked, this, &cParameter::slot_click_button);
    m_captionLabel->setText(caption);
    if (m_showCaption) {
        addWidget(m_captionLabel, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    addWidget(m_button, 0, Qt::AlignHCenter | Qt::AlignTop);
}

cParameter::~cParameter()
{
    // A layout never installed in a widget leaves its widgets without parent, and a hidden
    // caption is never placed at all: those are ours to delete.
    if (m_captionLabel != nullptr && m_captionLabel->parent() == nullptr) {
        delete m_captionLabel;
    }
    if (m_button != nullptr && m_button->parent() == nullptr) {
        delete m_button;
    }
}

bool cParameter::setValue(double v)
{
    // Infinities and NaN are refused like out-of-range values: they have no place on the button
    // and would reach the controller's records through it.
    if (!std::isfinite(v) || !inRange(v)) {
        return false;
    }
    if (v == 0.0) {
        v = 0.0; // a negative zero shows as "0.00", not "-0.00"
        applyButtonStyle(ButtonStyle::neutral());
    } else {
        applyOwnStyle();
    }
    setButtonText(fixedText(v, m_decimals));
    if (m_confirmed) {
        // Cleared before the emission, so that a receiver writing the parameter again is a
        // silent program write and not a second confirmation.
        m_confirmed = false;
        emit changed_valueD(&v);
    }
    return true;
}

bool cParameter::setValue(const QString& t)
{
    if (!isAcceptable(t)) {
        return false;
    }
    setButtonText(t);
    if (m_confirmed) {
        m_confirmed = false;
        QString emitted = t;
        emit changed_valueS(&emitted);
    }
    return true;
}

double cParameter::value() const
{
    return m_button->text().toDouble();
}

QString cParameter::text() const
{
    return m_button->text();
}

bool cParameter::inRange(double x) const
{
    return m_minimum <= x && x <= m_maximum;
}

bool cParameter::isAcceptable(const QString& t) const
{
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && inRange(v);
}

void cParameter::setColor(const QString& s)
{
    if (s == QLatin1String("green")) {
        m_ownStyle = flatColourStyle(0, 255, 0);
    } else if (s == QLatin1String("red")) {
        m_ownStyle = flatColourStyle(255, 0, 0);
    } else if (s == QLatin1String("yellow")) {
        m_ownStyle = flatColourStyle(255, 255, 0);
    } else if (s == QLatin1String("white")) {
        m_ownStyle = flatColourStyle(255, 255, 255);
    } else if (s == QLatin1String("blue")) {
        m_ownStyle = flatColourStyle(0, 0, 255);
    } else if (s == QLatin1String("grey")) {
        m_ownStyle = flatColourStyle(200, 200, 200);
    } else if (s != QLatin1String("null")) {
        m_ownStyle = s;
    }
    applyOwnStyle();
}

void cParameter::setVisible(bool visible)
{
    // An unplaced caption has no parent: showing it would open it as a window of its own.
    if (m_showCaption) {
        m_captionLabel->setVisible(visible);
    }
    m_button->setVisible(visible);
}

void cParameter::setEnabled(bool enabled)
{
    if (enabled) {
        applyOwnStyle();
    } else {
        applyButtonStyle(ButtonStyle::neutral());
    }
    m_button->setEnabled(enabled);
}

void cParameter::changeEnabled(bool enabled)
{
    if (m_button->isEnabled() != enabled) {
        setEnabled(enabled);
    }
}

bool cParameter::isEnabled() const
{
    return m_button->isEnabled();
}

void cParameter::setFontSize(int pointSize)
{
    QFont font = m_button->font();
    font.setPointSize(pointSize);
    m_button->setFont(font);
    m_fittedText.clear(); // the next new text fits from this font
}

bool cParameter::eventFilter(QObject* watched, QEvent* event)
{
    // Pages size their buttons after construction and layouts resize them: the value's font
    // follows the button's size, not only its text.
    // Compared as plain objects: during the button's destruction it is no QPushButton any more.
    if (event->type() == QEvent::Resize && watched == m_buttonObject &&
        m_button->size() != m_fittedSize) {
        fitValueFont();
    }
    return QVBoxLayout::eventFilter(watched, event);
}

void cParameter::slot_click_button()
{
    emit click_button(this);
}

void cParameter::applyOwnStyle()
{
    // "null" names the neutral look: no style sheet of the parameter's own.
    applyButtonStyle(m_ownStyle == QLatin1String("null") ? QString() : m_ownStyle);
}

void cParameter::applyButtonStyle(const QString& sheet)
{
    // Qt re-polishes the button on every setStyleSheet, even for the sheet it already has; the
    // appliers and live answers write values far more often than the look changes.
    if (m_button->styleSheet() != sheet) {
        m_button->setStyleSheet(sheet);
    }
}

void cParameter::setButtonText(const QString& text)
{
    // A text already shown on a button of the size it was fitted for needs no refit. Neither
    // does a text that differs from the fitted one only in its digits, when the font gives
    // every digit one advance: it measures the same, and the font does not jump from value to
    // value.
    const bool sameSize = m_button->size() == m_fittedSize;
    if (sameSize && m_button->text() == text) {
        return;
    }
    m_button->setText(text);
    if (!sameSize || m_fittedText.isNull() || !m_fittedDigitsEven ||
        !sameDigitShape(text, m_fittedText)) {
        fitValueFont();
    }
}

void cParameter::fitValueFont()
{
    m_fittedSize = m_button->size();
    fitButtonFont(m_button, kValueMargin);
    m_fittedText = m_button->text();
    m_fittedDigitsEven = digitsEven(m_button->fontMetrics());
}
