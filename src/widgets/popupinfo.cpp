/*
 * Provides a frameless, application-modal window. Its constructor builds an outer grid holding one
 * vertical layout for callers to fill. It stores the owner and data pointers, and iButton_Click
 * closes it.
 */
#include "widgets/popupinfo.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

PopupInfo::PopupInfo(QWidget* owner, cGlobalData* data)
    : QWidget(owner)
    , m_owner(owner)
    , m_data(data)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("PopupInfo"));
    }
    resize(698, 451);
    m_outerGrid = new QGridLayout(this);
    m_outerGrid->setObjectName(QStringLiteral("gridLayout_2"));
    m_content = new QVBoxLayout;
    m_content->setObjectName(QStringLiteral("vlInfo"));
    m_outerGrid->addLayout(m_content, 0, 0);
    setWindowTitle(tr("Form"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // While the window is shown, the other windows of the application get no input.
    setWindowModality(Qt::ApplicationModal);
}

void PopupInfo::iButton_Click()
{
    close();
}

void PopupInfo::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Form"));
    }
    QWidget::changeEvent(event);
}
