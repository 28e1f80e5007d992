#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class cParameter;

/// An on/off switch row: a title, an optional explanatory line and a square toggle button,
/// optionally with a period parameter under the button.
///
/// setStatus() always emits status_changed, also when the status stays; changeStatus() emits
/// only on a real change and is what mirrors the controller's state. A click on the button
/// toggles the status (status_changed first), then emits click_button.
///
/// This is a layout: pages insert it with addLayout.
class cSwitcher : public QGridLayout {
    Q_OBJECT
public:
    cSwitcher(const QString& title, const QString& subtitle, bool enabled = true,
              bool initialStatus = false, bool withPeriodParameter = false);
    ~cSwitcher() override;

    void setStatus(bool b);
    void changeStatus(bool b);
    bool status() const { return m_status; }
    /// Title, subtitle and button follow; the period parameter is left as it is.
    void setEnabled(bool b);
    bool isEnabled() const { return m_enabled; }
    /// Fixed size of the switch button and, when present, of the period parameter's button.
    void setButtonSize(int w, int h);
    void setTitle(const QString& text);
    void setSubtitle(const QString& text);
    QString subtitle() const;
    void setTitleFontSize(int pointSize);
    void setSubtitleFontSize(int pointSize);
    void setSubtitleSize(int w, int h);

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    /// The period parameter, or null when the switcher was built without it.
    cParameter* periodParameter() const { return m_periodParameter; }
    QPushButton* button() const { return m_button; }

signals:
    void status_changed(bool aStatus);
    void click_button(cSwitcher* aThis);
    void click_param_button(cParameter* aPar);

public slots:
    void slot_click_button();
    void slot_click_param_button();

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_subtitleLabel;
    cParameter* m_periodParameter = nullptr;
    QPointer<QPushButton> m_button;
    bool m_enabled = true;
    bool m_status = false;
};
