#pragma once

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

class cParameter;

/// The measurement tile of the live pages: a rounded panel holding a large value button (a
/// numeric cParameter used as a display), an optional top line (a number or a picture) and a
/// caption under it. The panel can be tinted for a status or a highlight; both style the same
/// surfaces and the later call decides the look.
///
/// This is a layout: pages insert it with addLayout, then size panel() and the value button.
class cSpindleMeasure : public QGridLayout {
    Q_OBJECT
public:
    cSpindleMeasure();
    ~cSpindleMeasure() override;

    /// Shows x with `decimals` after the point; the text and its font fit change only when the
    /// text differs from the one shown.
    void setValue(double x, int decimals);
    void setValue(double x) { setValue(x, 1); }
    double value() const;
    /// Style of the value button by name; a repeated name does nothing.
    void setColor(const QString& s);
    /// 0 neutral, 1 good, 2 warning, 3 fault; emits zozide_status() on a change. Other values and
    /// a repeated status do nothing.
    void setStatus(int n);
    int status() const { return m_status; }
    /// 0 neutral, 1 reddish, 2 bluish; emits nothing.
    void setHighlight(int n);
    int highlight() const { return m_highlight; }
    void setTopNumber(int n);
    /// The picture at `path` on the top line; with an empty path the number n.
    void setTopPicture(int n, const QString& path);
    /// An empty text removes the caption for good. Otherwise the caption gets the text and a new
    /// non-empty `path` puts that picture on the top line.
    void setCaption(const QString& text, const QString& path = QString());
    QString caption() const;

    QFrame* panel() const { return m_panel; }
    cParameter* valueParameter() const { return m_value; }
    QPushButton* valueButton() const;
    /// Null once the caption was removed.
    QLabel* captionLabel() const { return m_captionLabel; }
    QString picturePath() const { return m_picturePath; }
    QString colorName() const { return m_colorName; }

signals:
    void click_button(QPushButton* aThis);
    void zozide_status();

public slots:
    void slot_click_button();

private:
    void styleSurfaces(const QString& panelStyle, const QString& labelStyle);

    QString m_picturePath;
    int m_status = 0;
    int m_highlight = 0;
    QString m_colorName;
    QPointer<QFrame> m_panel;
    cParameter* m_value = nullptr;
    QPointer<QLabel> m_captionLabel;
};
