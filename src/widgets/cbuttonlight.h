#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

/// A push button that can show a latched state, with an optional caption under it.
///
/// A click only emits click_button; the status changes through setStatus(), which emits
/// changed_status before the change (receivers still read the old status).
class cButtonLight : public QVBoxLayout {
    Q_OBJECT
public:
    cButtonLight(const QString& buttonText, const QString& caption, bool enabled = true,
                 bool initialStatus = false, bool checkable = false,
                 const QString& styleSheet = QString());
    ~cButtonLight() override;

    void setStatus(bool b);
    bool status() const { return m_status; }
    /// The button's own checked state (a checkable button toggles itself on a click).
    bool isChecked() const;
    /// Remembers the flag and enables or disables the layout; the button stays enabled.
    void setEnabled(bool b);
    bool isEnabled() const { return m_enabled; }

    QPushButton* button() const { return m_button; }
    QLabel* captionLabel() const { return m_captionLabel; }
    QString ownStyle() const { return m_ownStyle; }

signals:
    void click_button(cButtonLight* aThis);
    void changed_status(cButtonLight* aThis);

public slots:
    void slot_click_button();

private:
    QString m_ownStyle;
    QPointer<QPushButton> m_button;
    QPointer<QLabel> m_captionLabel;
    bool m_enabled = true;
    bool m_status = false;
};
