#pragma once

#include <QAbstractButton>
#include <QColor>

/// A round lamp painted with radial gradients; checked means on.
///
/// setState() emits value_changed before the state changes, so state() still answers the old
/// state inside a receiver. A click of the operator toggles the lamp like any checkable button
/// and emits nothing.
class QLedIndicator : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor onColor1 READ onColor1 WRITE setOnColor1)
    Q_PROPERTY(QColor onColor2 READ onColor2 WRITE setOnColor2)
    Q_PROPERTY(QColor offColor1 READ offColor1 WRITE setOffColor1)
    Q_PROPERTY(QColor offColor2 READ offColor2 WRITE setOffColor2)
public:
    explicit QLedIndicator(QWidget* parent = nullptr);

    /// "green", "red" and "yellow" load their colour set; other names keep the colours.
    void setColor(const QString& name);
    QString color() const { return m_colorName; }
    void setState(bool b);
    bool state() const;

    QColor onColor1() const { return m_onColor1; }
    QColor onColor2() const { return m_onColor2; }
    QColor offColor1() const { return m_offColor1; }
    QColor offColor2() const { return m_offColor2; }
    void setOnColor1(const QColor& c);
    void setOnColor2(const QColor& c);
    void setOffColor1(const QColor& c);
    void setOffColor2(const QColor& c);

signals:
    void value_changed(bool aValue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_onColor1;
    QColor m_onColor2;
    QColor m_offColor1;
    QColor m_offColor2;
    QString m_colorName;
};
