/*
 * A vertical layout holding a push button fixed at 100x50 and, when a caption is given, a label
 * under it. A click is passed on as click_button; the status is a separate flag, set through
 * setStatus(), which copies it into the button's checked state. Both widgets are held through
 * QPointer, and the destructor deletes only those that have no parent.
 */
#include "widgets/cbuttonlight.h"

#include "app/fontfit.h"

#include <QLabel>
#include <QPushButton>

cButtonLight::cButtonLight(const QString& buttonText, const QString& caption, bool enabled,
                           bool initialStatus, bool checkable, const QString& styleSheet)
    : m_ownStyle(styleSheet)
    , m_button(new QPushButton(buttonText))
    , m_captionLabel(new QLabel)
{
    m_button->setAutoFillBackground(true);
    m_button->setStyleSheet(m_ownStyle);
    m_button->setCheckable(checkable);
    m_button->setFixedSize(100, 50);
    fitButtonFont(m_button, 20);
    connect(m_button, &QPushButton::clicked, this, &cButtonLight::slot_click_button);
    addWidget(m_button, 0, Qt::AlignCenter);
    // With an empty caption the label is never added and stays without a parent, so the destructor
    // deletes it.
    if (!caption.isEmpty()) {
        m_captionLabel->setText(caption);
        addWidget(m_captionLabel, 0, Qt::AlignHCenter | Qt::AlignTop);
    }
    m_enabled = enabled;
    QLayout::setEnabled(enabled);
    // Forcing m_status to false lets setStatus(true) get past its early return, so the checked
    // state follows initialStatus; with false, nothing is emitted and the button keeps its default
    // state.
    m_status = false;
    setStatus(initialStatus);
}

cButtonLight::~cButtonLight()
{
    // addWidget gives a widget the layout's parent widget as its parent once there is one, and
    // that widget then deletes it; only parentless widgets are deleted here, so nothing is deleted
    // twice.
    if (m_captionLabel != nullptr && m_captionLabel->parent() == nullptr) {
        delete m_captionLabel;
    }
    if (m_button != nullptr && m_button->parent() == nullptr) {
        delete m_button;
    }
}

void cButtonLight::setStatus(bool b)
{
    // A repeated value returns early, so nothing is emitted and the checked state is left as it
    // is.
    if (b == m_status) {
        return;
    }
    emit changed_status(this);
    m_status = b;
    m_button->setChecked(b);
}

bool cButtonLight::isChecked() const
{
    return m_button->isChecked();
}

void cButtonLight::setEnabled(bool b)
{
    m_enabled = b;
    QLayout::setEnabled(b);
}

void cButtonLight::slot_click_button()
{
    emit click_button(this);
}
