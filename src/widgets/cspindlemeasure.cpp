/*
 * Builds a measurement tile as a grid layout. A tinted frame spans both rows and lies behind a
 * numeric cParameter in the top cell and a caption label in the bottom cell. The parameter's own
 * caption label is the tile's top line. Values go straight to the parameter's button text,
 * skipping its range checks, styling and change signals, so the button only displays. setStatus
 * and setHighlight both restyle the same surfaces through styleSurfaces, and once setCaption
 * deletes the caption label, the null QPointer makes every later use skip it.
 */
#include "widgets/cspindlemeasure.h"

#include "app/fontfit.h"
#include "widgets/cparameter.h"
#include "widgets/styles.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int kValueMargin = 20;

QString frameStyle(int red, int green, int blue)
{
    return QStringLiteral("QFrame   {background-color: rgb(%1, %2, %3); border: 2px darkgray; "
                          "border-radius: 10px;}")
        .arg(red)
        .arg(green)
        .arg(blue);
}

QString labelStyle(int red, int green, int blue)
{
    return QStringLiteral("QLabel   {background-color: rgb(%1, %2, %3);}")
        .arg(red)
        .arg(green)
        .arg(blue);
}

} // namespace

cSpindleMeasure::cSpindleMeasure()
{
    setHorizontalSpacing(0);
    setVerticalSpacing(0);
    m_status = 0;

    // The caption is empty but showCaption is true, so the parameter places its caption label,
    // which becomes the tile's top line; "null" as own style means an empty sheet, and the
    // non-zero initial value applies it.
    m_value = new cParameter(QString(), true, 1.0, 2, QStringLiteral("null"));
    QFont valueFont = m_value->button()->font();
    valueFont.setWeight(75);
    m_value->button()->setFont(valueFont);

    m_panel = new QFrame;
    m_captionLabel = new QLabel;
    m_captionLabel->setAutoFillBackground(true);
    QFont captionFont = m_captionLabel->font();
    captionFont.setWeight(QFont::Normal);
    captionFont.setPointSize(10);
    m_captionLabel->setFont(captionFont);

    connect(m_value->button(), &QPushButton::clicked, this, &cSpindleMeasure::slot_click_button);

    // m_status and m_highlight start at 0, so setStatus(0) or setHighlight(0) on a fresh tile
    // keeps this look and emits nothing.
    m_value->captionLabel()->setStyleSheet(labelStyle(235, 235, 235));
    m_captionLabel->setStyleSheet(labelStyle(235, 235, 235));
    m_panel->setStyleSheet(frameStyle(235, 235, 235));
    m_highlight = 0;

    // The panel spans rows 0 and 1 of column 0, and the value layout and caption are added into
    // the same column, so the frame lies behind both.
    addWidget(m_panel, 0, 0, 2, 1, Qt::AlignCenter);
    addLayout(m_value, 0, 0, Qt::AlignCenter);
    addWidget(m_captionLabel, 1, 0, Qt::AlignHCenter | Qt::AlignTop);
}

cSpindleMeasure::~cSpindleMeasure()
{
    if (m_panel != nullptr && m_panel->parent() == nullptr) {
        delete m_panel;
    }
    if (m_captionLabel != nullptr && m_captionLabel->parent() == nullptr) {
        delete m_captionLabel;
    }
}

QPushButton* cSpindleMeasure::valueButton() const
{
    return m_value->button();
}

// Bypasses cParameter::setValue: no range check or change signal applies, and the sheet set by
// setColor is not replaced by the parameter's zero or non-zero restyling.
void cSpindleMeasure::setValue(double x, int decimals)
{
    // Live answers rewrite the tiles many times a second; an unchanged text costs nothing.
    QString text = QStringLiteral("%1").arg(x, 0, 'f', decimals, QLatin1Char(' '));
    // A value just below zero rounds to zero: it reads "0", not "-0".
    if (text.startsWith(QLatin1Char('-')) && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.isDigit() && c != QLatin1Char('0');
        })) {
        // For example -0.004 with 2 decimals formats as "-0.00", which has no non-zero digit and
        // becomes "0.00"; -0.01 keeps its sign.
        text.remove(0, 1);
    }
    QPushButton* button = m_value->button();
    if (text == button->text()) {
        return;
    }
    button->setText(text);
    fitReadoutFont(button, kValueMargin);
}

double cSpindleMeasure::value() const
{
    return m_value->button()->text().toDouble();
}

void cSpindleMeasure::setColor(const QString& s)
{
    // A name not listed below, such as a raw style sheet, is applied as it stands.
    if (s == m_colorName) {
        return;
    }
    QString style = s;
    if (s == QLatin1String("green")) {
        style = flatColourStyle(0, 255, 0);
    } else if (s == QLatin1String("red")) {
        style = flatColourStyle(255, 0, 0);
    } else if (s == QLatin1String("yellow")) {
        style = flatColourStyle(255, 255, 0);
    } else if (s == QLatin1String("white")) {
        style = flatColourStyle(255, 255, 255);
    } else if (s == QLatin1String("blue")) {
        style = flatColourStyle(0, 0, 255);
    } else if (s == QLatin1String("lightred")) {
        style = flatColourStyle(255, 200, 200);
    } else if (s == QLatin1String("lightblue")) {
        style = flatColourStyle(200, 200, 255);
    } else if (s == QLatin1String("null")) {
        // Here "null" gives a near-white flat sheet, unlike cParameter::setColor, where it keeps
        // the parameter's own style.
        style = flatColourStyle(250, 250, 250);
    }
    m_value->button()->setStyleSheet(style);
    m_colorName = s;
}

void cSpindleMeasure::setStatus(int n)
{
    if (n == m_status || n < 0 || n > 3) {
        return;
    }
    m_status = n;
    switch (n) {
    case 0:
        styleSurfaces(frameStyle(235, 235, 235), labelStyle(235, 235, 235));
        break;
    case 1:
        styleSurfaces(frameStyle(215, 230, 215), labelStyle(215, 230, 215));
        break;
    case 2:
        styleSurfaces(frameStyle(230, 230, 150), frameStyle(230, 230, 150));
        break;
    default:
        styleSurfaces(frameStyle(230, 100, 100), frameStyle(230, 100, 100));
        break;
    }
    emit zozide_status();
}

void cSpindleMeasure::setHighlight(int n)
{
    // Any integer is stored, but only 0, 1 and 2 restyle, so another value keeps the current tint.
    // m_status is not touched, so setHighlight(0) also clears a status tint.
    if (n == m_highlight) {
        return;
    }
    m_highlight = n;
    if (n == 0) {
        styleSurfaces(frameStyle(235, 235, 235), labelStyle(235, 235, 235));
    } else if (n == 1) {
        styleSurfaces(frameStyle(230, 205, 205), frameStyle(230, 205, 205));
    } else if (n == 2) {
        styleSurfaces(frameStyle(205, 205, 230), frameStyle(205, 205, 230));
    }
}

void cSpindleMeasure::styleSurfaces(const QString& panelStyle, const QString& labelStyle)
{
    // The panel and caption may be null, the caption once setCaption removed it; the value
    // parameter's top-line label is used unchecked.
    if (m_panel != nullptr) {
        m_panel->setStyleSheet(panelStyle);
    }
    if (m_captionLabel != nullptr) {
        m_captionLabel->setStyleSheet(labelStyle);
    }
    m_value->captionLabel()->setStyleSheet(labelStyle);
}

void cSpindleMeasure::setTopNumber(int n)
{
    m_value->captionLabel()->setText(QString::number(n));
}

void cSpindleMeasure::setTopPicture(int n, const QString& path)
{
    if (path.isEmpty()) {
        m_value->captionLabel()->setText(QString::number(n));
    } else {
        // A missing picture gives a null pixmap: the top line stays empty.
        m_value->captionLabel()->setPixmap(QPixmap(path));
    }
}

void cSpindleMeasure::setCaption(const QString& text, const QString& path)
{
    if (m_captionLabel == nullptr) {
        return;
    }
    if (text.isEmpty()) {
        m_captionLabel->hide();
        // Taken out of the grid before deletion; the QPointer then reads null, so later calls
        // return at the check above and caption() gives an empty string.
        removeWidget(m_captionLabel);
        delete m_captionLabel;
        return;
    }
    m_captionLabel->setText(text);
    // An empty or repeated path leaves the top line as it is; with an empty text the path is never
    // looked at.
    if (!path.isEmpty() && path != m_picturePath) {
        m_value->captionLabel()->setPixmap(QPixmap(path));
        m_picturePath = path;
    }
}

QString cSpindleMeasure::caption() const
{
    return m_captionLabel != nullptr ? m_captionLabel->text() : QString();
}

void cSpindleMeasure::slot_click_button()
{
    // Sends the value button, not the tile, so receivers can read the shown text from it.
    emit click_button(m_value->button());
}
