#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <array>

class QGridLayout;
class QLabel;
class QPushButton;
class cParameter;

/// The one on-screen numeric keypad of the program, reused for every cParameter.
///
/// The owner opens it: echo mode, position, setParameter(), show(). Digits, point and "Clean"
/// edit the entry; the sign key "±" (shown only for a parameter whose range reaches below zero)
/// toggles a leading minus; "OK" writes an acceptable entry into the parameter as a confirmed value
/// (the parameter emits its change signal) and closes; an unacceptable entry shows the range error
/// and keeps the keypad open; "Cancel" closes without change.
class PopupA : public QWidget {
    Q_OBJECT
public:
    /// Key codes of pressKey().
    enum KeyCode {
        KeyPoint = 10,
        KeyCancel = 11,
        KeyOk = 12,
        KeyClean = 13,
        KeySign = 14,
        KeyCount = 15
    };

    explicit PopupA(QWidget* owner);

    /// Prepares the keypad for one parameter: point key, prompt with the range, entry = the
    /// parameter's current text; the next digit starts a new entry.
    void setParameter(cParameter* p);
    /// The common key handler: 0..9 digits, 10 point, 11 Cancel, 12 OK, 13 Clean, 14 sign.
    ///
    /// The sign key acts only where the parameter's range reaches below zero. On a fresh entry
    /// it starts a new one with just the minus ("±", "5" gives -5); otherwise it adds or removes
    /// the leading minus of the entry as it stands. The minus does not count towards the digit
    /// limits, and an entry of just the minus is as incomplete as an empty one (OK does
    /// nothing).
    void pressKey(int code);
    /// The range message the keypad shows for a refused entry ("4096 out of [0.00..4095.00]"),
    /// for the pages that refuse a value the program would write into `p`.
    static QString outOfRangeText(const QString& entry, const cParameter* p);
    /// Whether the sign key is offered for the parameter being edited.
    bool signAllowed() const;
    /// Sets the prompt text and fits its font.
    void setPrompt(const QString& text);
    void setEntryText(const QString& text);
    /// Echo mode of the entry line (QLineEdit::Password for the access code).
    void setEchoMode(QLineEdit::EchoMode mode);
    /// Geometry of the keys: 0 small, 1 medium, 2 large (the default), anything else compact.
    void setSizeMode(int mode);

    QString prompt() const;
    QString entryText() const;
    bool isFresh() const { return m_fresh; }
    /// The parameter being edited, or null (also after it was deleted).
    cParameter* parameter() const { return m_parameter; }
    QLineEdit* entryLine() const { return m_entry; }
    QLabel* promptLabel() const { return m_prompt; }
    /// The key of a code, or null for an unknown code.
    QPushButton* key(int code) const;

public slots:
    void pbOK_clicked();
    void pb1_clicked();
    void pb2_clicked();
    void pb3_clicked();
    void pb4_clicked();
    void pb5_clicked();
    void pb6_clicked();
    void pb7_clicked();
    void pb8_clicked();
    void pb9_clicked();
    void pb0_clicked();
    void pbDot_clicked();
    void pbCancel_clicked();
    void pbDel_clicked();
    void pbSign_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildKeys();
    void placeZeroKey();
    void pressDigit(int digit);
    void pressSign();
    void pressOk();
    QString rangeText(bool fixedNotation) const;

    QGridLayout* m_outerGrid = nullptr;
    QGridLayout* m_keyGrid = nullptr;
    QWidget* m_owner = nullptr;
    QPointer<cParameter> m_parameter;
    bool m_fresh = true;
    std::array<QPushButton*, KeyCount> m_keys{};
    QLabel* m_prompt = nullptr;
    quint8 m_keyHeight = 90;
    quint8 m_keyWidth = 90;
    quint8 m_spacing = 9;
    QLineEdit* m_entry = nullptr;
};
