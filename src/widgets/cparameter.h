#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QVBoxLayout>

/// A caption over a large button that shows one value as text. The button's text is the value of
/// record: pages, the reply dispatcher and the record builders read it back with value() or
/// text().
///
/// Writes by the program (setValue) change the display silently. Only a value confirmed on the
/// keypad (PopupA sets the confirmed flag just before its write) emits changed_valueD or
/// changed_valueS, once. A refused write (out of range, not a finite number, not a number in
/// text mode) changes nothing and returns false.
///
/// This is a layout, not a widget: pages insert it with addLayout. The caption label and the
/// button belong to the widget the layout is installed in; whatever was never placed there is
/// deleted with the layout.
class cParameter : public QVBoxLayout {
    Q_OBJECT
public:
    /// Numeric mode: range -99999.9 .. 99999.9, values shown with `decimals` after the point.
    cParameter(const QString& caption, bool showCaption, double initialValue, int decimals,
               const QString& styleSheet = QString());
    /// Text mode: range 0 .. 99999, the accepted text is stored exactly as typed.
    cParameter(const QString& caption, bool showCaption, const QString& initialText,
               const QString& styleSheet = QString());
    ~cParameter() override;

    /// Numeric write. A zero value takes the neutral style, any other value the own style.
    bool setValue(double v);
    /// Text write; the style is not touched.
    bool setValue(const QString& t);

    /// The button's text as a double (0 when it is not a number).
    double value() const;
    QString text() const;

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    /// Plain accessors: the current value is neither re-checked nor re-displayed.
    void setMinimum(double v) { m_minimum = v; }
    void setMaximum(double v) { m_maximum = v; }
    /// minimum <= x <= maximum (false for NaN).
    bool inRange(double x) const;
    /// The text converts to a double and that double is in range.
    bool isAcceptable(const QString& t) const;

    /// Colour of the button by name ("green", "red", "yellow", "white", "blue", "grey"); "null"
    /// re-applies the own style; any other text becomes the own style.
    void setColor(const QString& s);
    /// Shows or hides the button and, when it is placed, the caption.
    void setVisible(bool visible);
    /// Enabling applies the own style, disabling the neutral style; then the button follows.
    void setEnabled(bool enabled);
    /// As setEnabled, but does nothing when the button already is in the requested state.
    void changeEnabled(bool enabled);
    bool isEnabled() const;
    void setFontSize(int pointSize);

    bool isNumeric() const { return m_numeric; }
    int decimals() const { return m_decimals; }
    QString ownStyle() const { return m_ownStyle; }
    bool showsCaption() const { return m_showCaption; }
    /// Makes the next successful write emit the change signal (used by the keypad).
    void setConfirmed(bool confirmed) { m_confirmed = confirmed; }
    bool isConfirmed() const { return m_confirmed; }

    QLabel* captionLabel() const { return m_captionLabel; }
    QPushButton* button() const { return m_button; }

signals:
    void click_button(cParameter* aThis);
    void changed_valueS(QString* aVal);
    void changed_valueD(double* aVal);

public slots:
    void slot_click_button();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyOwnStyle();
    /// Sets the button's style sheet only when it differs from the one it has.
    void applyButtonStyle(const QString& sheet);
    /// Sets the button's text when it differs, and fits the font when the text's digit shape or
    /// the button's size differs from the last fit.
    void setButtonText(const QString& text);
    void fitValueFont();

    double m_minimum = -99999.9;
    double m_maximum = 99999.9;
    int m_decimals = 0;
    QPointer<QLabel> m_captionLabel;
    QPointer<QPushButton> m_button;
    QString m_ownStyle;
    bool m_showCaption = false;
    bool m_confirmed = false;
    bool m_numeric = true;
    /// The button as a plain object, for the event filter.
    QObject* m_buttonObject = nullptr;
    /// Button size at the last font fit.
    QSize m_fittedSize;
    /// Text measured by the last font fit, and whether that font gives every digit one
    /// advance (then any text of the same digit shape measures the same).
    QString m_fittedText;
    bool m_fittedDigitsEven = false;
};
