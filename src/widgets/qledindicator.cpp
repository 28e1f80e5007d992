/*
 * Draws a checkable button as a round lamp. setColor, or the four colour setters, choose an on
 * pair and an off pair of gradient colours, each followed by a repaint, and paintEvent picks the
 * pair by the checked state. setState changes the state from code and emits value_changed only on
 * a real change.
 */
#include "widgets/qledindicator.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

QLedIndicator::QLedIndicator(QWidget* parent)
    : QAbstractButton(parent)
{
    setMinimumSize(40, 40);
    // The button is checkable, so a click toggles the lamp; it starts red and is at least 40 x 40.
    setCheckable(true);
    setColor(QStringLiteral("red"));
}

void QLedIndicator::setColor(const QString& name)
{
    m_colorName = name;
    if (name == QLatin1String("green")) {
        m_onColor1 = QColor(0, 255, 0);
        m_onColor2 = QColor(0, 192, 0);
        m_offColor1 = QColor(0, 28, 0);
        m_offColor2 = QColor(0, 128, 0);
    } else if (name == QLatin1String("red")) {
        m_onColor1 = QColor(255, 0, 0);
        m_onColor2 = QColor(192, 0, 0);
        m_offColor1 = QColor(28, 0, 0);
        m_offColor2 = QColor(128, 0, 0);
    } else if (name == QLatin1String("yellow")) {
        m_onColor1 = QColor(255, 255, 0);
        m_onColor2 = QColor(210, 210, 0);
        m_offColor1 = QColor(28, 28, 0);
        m_offColor2 = QColor(128, 128, 0);
    } else {
        // An unknown name returns before update(), but m_colorName already holds it, so color()
        // reports that name while the old colours stay.
        return;
    }
    update();
}

void QLedIndicator::setState(bool b)
{
    // Setting the current state again emits nothing.
    if (b == isChecked()) {
        return;
    }
    emit value_changed(b);
    setChecked(b);
}

bool QLedIndicator::state() const
{
    return isChecked();
}

void QLedIndicator::setOnColor1(const QColor& c)
{
    m_onColor1 = c;
    update();
}

void QLedIndicator::setOnColor2(const QColor& c)
{
    m_onColor2 = c;
    update();
}

void QLedIndicator::setOffColor1(const QColor& c)
{
    m_offColor1 = c;
    update();
}

void QLedIndicator::setOffColor2(const QColor& c)
{
    m_offColor2 = c;
    update();
}

void QLedIndicator::paintEvent(QPaintEvent* /*event*/)
{
    // A logical square of 1000 x 1000 units centred on the widget; the lamp is a circle of 800
    // units, so its diameter is 0.8 of the shorter side.
    const qreal side = std::min(width(), height());
    QPainter painter(this);
    QPen pen(Qt::black, 1);
    pen.setCosmetic(true); // a 1-pixel outline whatever the scale
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(width() / 2, height() / 2);
    painter.scale(side / 1000.0, side / 1000.0);

    // Lit: brightest at the upper left; dark: brightest at the lower right.
    QRadialGradient gradient;
    if (isChecked()) {
        // With focus and centre at (-500, -500) and radius 1500, the gradient reaches past the
        // lamp's farthest edge, about 1107 units away, so the whole circle lies inside it.
        gradient = QRadialGradient(QPointF(-500, -500), 1500, QPointF(-500, -500));
        gradient.setColorAt(0, m_onColor1);
        gradient.setColorAt(1, m_onColor2);
    } else {
        gradient = QRadialGradient(QPointF(500, 500), 1500, QPointF(500, 500));
        gradient.setColorAt(0, m_offColor1);
        gradient.setColorAt(1, m_offColor2);
    }
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(-400, -400, 800, 800));
}

void QLedIndicator::resizeEvent(QResizeEvent* event)
{
    // The lamp's scale follows the widget size, so a resize triggers a repaint.
    QAbstractButton::resizeEvent(event);
    update();
}
