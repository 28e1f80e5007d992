#pragma once

#include <QWidget>

class QGridLayout;
class QVBoxLayout;
class cGlobalData;

/// An empty frameless, application-modal information window; content goes into contentLayout().
class PopupInfo : public QWidget {
    Q_OBJECT
public:
    PopupInfo(QWidget* owner, cGlobalData* data);

    QVBoxLayout* contentLayout() const { return m_content; }
    cGlobalData* data() const { return m_data; }

public slots:
    /// Closes the window.
    void iButton_Click();

protected:
    void changeEvent(QEvent* event) override;

private:
    QGridLayout* m_outerGrid = nullptr;
    QVBoxLayout* m_content = nullptr;
    QWidget* m_owner = nullptr;
    cGlobalData* m_data = nullptr;
};
