/*
 * Lays out an on/off row in a grid: title at (0,0), subtitle at (1,0), a checkable toggle button
 * at (0,1) and, when requested, a text-mode cParameter for the period at (1,1). m_status mirrors
 * the button's checked state. setStatus writes both and emits status_changed every time, while
 * changeStatus and the constructor call it only for a real change. A click toggles through
 * setStatus and then reports the click.
 */
#include "widgets/cswitcher.h"

#include "widgets/cparameter.h"
#include "widgets/styles.h"

#include <QLabel>
#include <QPushButton>

namespace {

QString switchButtonStyle()
{
    return QStringLiteral(
        "QPushButton {background-color: rgb(120, 120, 120); color: rgb(250, 250, 250); "
        "border-width: 0px; border-radius: 10px;}  QPushButton:pressed {background-color: rgb(80, "
        "80, 80); color: rgb(220, 220, 220); border-radius: 10px;}  QPushButton:checked "
        "{background-color: rgb(120, 240, 120); color: rgb(40, 40, 40); border-radius: 10px;}  "
        "QPushButton:disabled {background-color: rgb(140, 140, 140); color: rgb(170, 170, 170); "
        "border-radius: 10px;}");
}

void setPointSize(QLabel* label, int pointSize)
{
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
}

} // namespace

cSwitcher::cSwitcher(const QString& title, const QString& subtitle, bool enabled,
                     bool initialStatus, bool withPeriodParameter)
    : m_titleLabel(new QLabel(title))
    , m_subtitleLabel(new QLabel(subtitle))
    , m_button(new QPushButton)
{
    m_status = false;
    if (withPeriodParameter) {
        // The caption is never shown on the page: it is the keypad's prompt for this parameter.
        m_periodParameter = new cParameter(tr("Enter period of getting moment values (mSec)"),
                                           false, QStringLiteral("0"), QString());
        m_periodParameter->button()->setAutoFillBackground(true);
        // setColor makes the resulting sheet the parameter's own style and applies it at once.
        m_periodParameter->setColor(ButtonStyle::position());
        connect(m_periodParameter->button(), &QPushButton::clicked, this,
                &cSwitcher::slot_click_param_button);
        addLayout(m_periodParameter, 1, 1, Qt::AlignRight | Qt::AlignTop);
    }
    setPointSize(m_titleLabel, 24);
    setPointSize(m_subtitleLabel, 18);
    m_button->setAutoFillBackground(true);
    m_button->setCheckable(true);
    // Must come after the period parameter is created, since setButtonSize sizes its button too;
    // both start at 80 by 80.
    setButtonSize(80, 80);
    connect(m_button, &QPushButton::clicked, this, &cSwitcher::slot_click_button);
    m_button->setStyleSheet(switchButtonStyle());

    // Labels with empty text stay out of the grid and keep no parent, so the destructor deletes
    // them.
    if (!title.isEmpty()) {
        addWidget(m_titleLabel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (!subtitle.isEmpty()) {
        addWidget(m_subtitleLabel, 1, 0, Qt::AlignTop);
    }
    addWidget(m_button, 0, 1, Qt::AlignRight | Qt::AlignBottom);

    setEnabled(enabled);
    // Compared first so that the default false status emits nothing; a true initial status emits
    // status_changed before any receiver can be connected.
    if (initialStatus != m_status) {
        setStatus(initialStatus);
    }
    m_subtitleLabel->setWordWrap(true);
}

cSwitcher::~cSwitcher()
{
    // Labels left out of the layout (empty texts) have no parent; so has everything while the
    // layout was never installed in a widget.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_titleLabel), static_cast<QWidget*>(m_subtitleLabel),
          static_cast<QWidget*>(m_button)}) {
        // A widget placed in a layout that is installed in a widget belongs to that widget and is
        // left to it.
        if (widget != nullptr && widget->parent() == nullptr) {
            delete widget;
        }
    }
}

void cSwitcher::setStatus(bool b)
{
    m_status = b;
    // Writing the checked state keeps the button in line when the status comes from the program
    // rather than from a click.
    m_button->setChecked(b);
    emit status_changed(b);
}

void cSwitcher::changeStatus(bool b)
{
    if (b != m_status) {
        setStatus(b);
    }
}

void cSwitcher::setEnabled(bool b)
{
    m_enabled = b;
    m_titleLabel->setEnabled(b);
    m_subtitleLabel->setEnabled(b);
    m_button->setEnabled(b);
}

void cSwitcher::setButtonSize(int w, int h)
{
    m_button->setFixedSize(w, h);
    if (m_periodParameter != nullptr) {
        m_periodParameter->button()->setFixedSize(w, h);
    }
}

void cSwitcher::setTitle(const QString& text)
{
    m_titleLabel->setText(text);
}

void cSwitcher::setSubtitle(const QString& text)
{
    m_subtitleLabel->setText(text);
}

QString cSwitcher::subtitle() const
{
    return m_subtitleLabel->text();
}

void cSwitcher::setTitleFontSize(int pointSize)
{
    setPointSize(m_titleLabel, pointSize);
}

void cSwitcher::setSubtitleFontSize(int pointSize)
{
    setPointSize(m_subtitleLabel, pointSize);
}

void cSwitcher::setSubtitleSize(int w, int h)
{
    m_subtitleLabel->setFixedSize(w, h);
}

void cSwitcher::slot_click_button()
{
    // The checkable button has already flipped its checked state on the click;
    // setStatus(!m_status) brings m_status and the signal along with it.
    setStatus(!m_status);
    emit click_button(this);
}

void cSwitcher::slot_click_param_button()
{
    // Forwards the parameter itself, so a receiver can open the keypad on it directly.
    emit click_param_button(m_periodParameter);
}
