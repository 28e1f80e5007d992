#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QPushButton;
class FClient;
class QGridLayout;
class cSpindleMeasure;
class cSwitcher;
class QLayout;
class cGlobalData;
class cParameter;
class MainWindow;
struct PageWidgets;

/// What a page's parameter button looks like and accepts. Sizes are in base units of the
/// window (61 px); the button's value font is fitted by the button itself.
struct ParameterSpec {
    QString caption;
    bool showCaption = true;
    double initial = 0;
    int decimals = 0;
    /// One of ButtonStyle's sheets (empty: the neutral look).
    QString style;
    double minimum = -99999.9;
    double maximum = 99999.9;
    double widthFactor = 1.6;
    double heightFactor = 0.7;
    /// Object name of the button, for tests and the text-fit check; empty leaves it unnamed.
    QString objectName;
};

/// Size of a page's measurement tile, in base units.
struct TileSize {
    double panelWidth = 1.9;
    double panelHeight = 1.3;
    double valueWidth = 1.75;
    double valueHeight = 0.75;
};

/// One configuration tab (or a part of one) of the Settings page. A page builds its widgets
/// into the skeleton's named groups, owns their references and slots, registers in
/// cGlobalData::pages what the device link reads and writes, and binds its stored values to
/// LocalSettings fields.
///
/// Contract for every page slot that a widget move can run:
/// - while cGlobalData::applyingRecord is set (a received record or a reserve copy is being
///   written into the pages) it sends no command and does not rewrite "settings.ini";
/// - a value the operator confirms goes to LocalSettings and "settings.ini" through the page's
///   binding table, once.
class SettingsPage : public QObject {
    Q_OBJECT
public:
    explicit SettingsPage(MainWindow* window);
    ~SettingsPage() override;

    /// Builds the page's widgets; runs once, from the page builder, after LocalSettings has been
    /// loaded from "settings.ini".
    virtual void build() = 0;

    MainWindow* window() const { return m_window; }
    cGlobalData* data() const { return m_data; }
    PageWidgets& pages() const;

    /// Copies every bound button's shown value into its LocalSettings field and rewrites
    /// "settings.ini" once (nothing is written while a record is being applied).
    void storeShownValues();

protected:
    /// The skeleton's grid with this object name (null when there is none).
    QGridLayout* group(const QString& objectName) const;
    /// A base size unit times `factor`, truncated to whole pixels.
    int unitSize(double factor) const;
    /// Fits a one-line button text: the fit measures with word wrap, so it starts from a small
    /// font in which the text is certainly one line, and the factor then scales it up.
    static void fitOneLineButtonFont(QPushButton* button, int margin);

    /// Makes a parameter button as `look` says: range, decimals, style, size and the keypad
    /// hook (a click opens the keypad on it). The caller places it with addLayout.
    cParameter* makeParameter(const ParameterSpec& look);

    /// A measurement tile showing 0 in the plain look, with its caption and value object name.
    cSpindleMeasure* makeTile(const QString& caption, const QString& objectName,
                              const TileSize& size = TileSize());
    /// An on/off switch with the switch picture; `buttonFactor` and `iconFactor` in base units.
    cSwitcher* makeSwitch(const QString& objectName, double buttonFactor, double iconFactor);

    /// Binds `parameter` to a LocalSettings field: it starts showing the field's value, and a
    /// value confirmed on the keypad is written to the field and "settings.ini" is rewritten.
    void bindToLocal(cParameter* parameter, float* field);

    /// Rewrites "settings.ini" from LocalSettings unless a record is being applied. A failed
    /// write says so in the log ("W"). Returns whether the file was written.
    bool saveLocalSettings();

    /// Whether a received record or reserve copy is being written into the pages now.
    bool applyingRecord() const;

    /// A live-trim level slider moved to `value`: its tile shows it; then, unless a record is
    /// being applied (which has stored the level already, possibly beyond the slider's range,
    /// and whose controller told us this state), the level is stored in `field`, sent as a
    /// LevelCommand with `code` through `send` of the selected controller's client, and
    /// "settings.ini" is rewritten.
    void levelSliderMoved(int value, cSpindleMeasure* tile, float* field, quint16 code,
                          void (FClient::*send)(quint8*));

private:
    struct LocalBinding {
        cParameter* parameter;
        float* field;
    };

    MainWindow* m_window;
    cGlobalData* m_data;
    std::vector<LocalBinding> m_localBindings;
};
