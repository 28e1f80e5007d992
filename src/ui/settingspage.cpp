/*
 * Shared helpers for the settings pages: each page is a child QObject of MainWindow, finds its
 * grid by object name and builds buttons, tiles and switches scaled by the window's base unit.
 * bindToLocal ties a button to a LocalSettings float so every confirmed value is written and
 * saved, and storeShownValues copies all bindings at once. Saving is skipped while a record is
 * applied, so filling the pages from controller data does not rewrite the file.
 */
#include "ui/settingspage.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "link/fclient.h"
#include "link/records.h"
#include "link/settingsfiles.h"
#include "ui/mainwindow.h"
#include "widgets/cparameter.h"
#include "widgets/cspindlemeasure.h"
#include "widgets/cswitcher.h"
#include "widgets/styles.h"

#include <QFont>
#include <QGridLayout>
#include <QIcon>

#include <QPushButton>
#include <array>

// Parented to the window, so the page is deleted with it; the data pointer is cached once.
SettingsPage::SettingsPage(MainWindow* window)
    : QObject(window)
    , m_window(window)
    , m_data(window->data())
{
}

SettingsPage::~SettingsPage() = default;

PageWidgets& SettingsPage::pages() const
{
    return m_data->pages;
}

QGridLayout* SettingsPage::group(const QString& objectName) const
{
    // Returns null when no layout of that name exists among the window's children.
    return m_window->findChild<QGridLayout*>(objectName);
}

int SettingsPage::unitSize(double factor) const
{
    return m_window->unitSize(factor);
}

void SettingsPage::fitOneLineButtonFont(QPushButton* button, int margin)
{
    if (button == nullptr) {
        return;
    }
    // The fit starts from a fixed 4-point font rather than the button's current one.
    QFont font = button->font();
    font.setPointSizeF(4);
    button->setFont(font);
    fitButtonFont(button, margin);
}

cParameter* SettingsPage::makeParameter(const ParameterSpec& look)
{
    // An empty style falls back to the neutral look.
    auto* parameter = new cParameter(look.caption, look.showCaption, look.initial, look.decimals,
                                     look.style.isEmpty() ? ButtonStyle::neutral() : look.style);
    parameter->setMinimum(look.minimum);
    parameter->setMaximum(look.maximum);
    QPushButton* button = parameter->button();
    button->setFixedSize(unitSize(look.widthFactor), unitSize(look.heightFactor));
    // The constructor fitted the first text to the button's provisional size; fitted again from
    // that (often much larger) font, a short value would be measured as wrapped and come out at
    // half its size. Start the fit for the final size from the plain font.
    const QFont provisional = button->font();
    button->setFont(QFont());
    // Re-setting the current value fits it again from the plain font; when that call reports
    // failure, the earlier font is restored.
    if (!parameter->setValue(parameter->value())) {
        button->setFont(provisional);
    }
    if (!look.objectName.isEmpty()) {
        parameter->button()->setObjectName(look.objectName);
    }
    // Every parameter click is routed to the window's single handler.
    connect(parameter, &cParameter::click_button, m_window, &MainWindow::iParameter_Click);
    return parameter;
}

cSpindleMeasure* SettingsPage::makeTile(const QString& caption, const QString& objectName,
                                        const TileSize& size)
{
    auto* tile = new cSpindleMeasure;
    tile->panel()->setFixedSize(unitSize(size.panelWidth), unitSize(size.panelHeight));
    tile->valueButton()->setFixedSize(unitSize(size.valueWidth), unitSize(size.valueHeight));
    tile->valueButton()->setObjectName(objectName);
    tile->setColor(ButtonStyle::plain());
    tile->setCaption(caption);
    tile->setValue(0, 0);
    return tile;
}

cSwitcher* SettingsPage::makeSwitch(const QString& objectName, double buttonFactor,
                                    double iconFactor)
{
    auto* sw = new cSwitcher(QString(), QString(), true, false, false);
    // The button is square, and its icon is sized by a separate factor.
    sw->setButtonSize(unitSize(buttonFactor), unitSize(buttonFactor));
    sw->button()->setIcon(QIcon(QStringLiteral(":resource/images/switch.png")));
    sw->button()->setIconSize(QSize(unitSize(iconFactor), unitSize(iconFactor)));
    sw->button()->setObjectName(objectName);
    return sw;
}

void SettingsPage::bindToLocal(cParameter* parameter, float* field)
{
    // A null button or field leaves nothing bound.
    if (parameter == nullptr || field == nullptr) {
        return;
    }
    // Kept so storeShownValues can copy it later; the button shows the field's current value at
    // once.
    m_localBindings.push_back({parameter, field});
    parameter->setValue(double(*field));
    // Each confirmed value is narrowed to float and saved immediately; a null value pointer is
    // ignored.
    connect(parameter, &cParameter::changed_valueD, this, [this, field](double* value) {
        if (value == nullptr) {
            return;
        }
        *field = float(*value);
        saveLocalSettings();
    });
}

void SettingsPage::storeShownValues()
{
    for (const LocalBinding& binding : m_localBindings) {
        *binding.field = float(binding.parameter->value());
    }
    // One save for all fields instead of one per binding.
    saveLocalSettings();
}

bool SettingsPage::saveLocalSettings()
{
    // While a record is applied the file is not written and false is returned.
    if (m_data->applyingRecord) {
        return false;
    }
    if (!settingsfiles::saveLocalSettingsFile(m_data)) {
        m_data->printLog(tr("Settings not saved: %1")
                             .arg(m_data->dataFilePath(settingsfiles::localSettingsFileName())),
                         QStringLiteral("W"));
        return false;
    }
    return true;
}

bool SettingsPage::applyingRecord() const
{
    return m_data->applyingRecord;
}

void SettingsPage::levelSliderMoved(int value, cSpindleMeasure* tile, float* field, quint16 code,
                                    void (FClient::*send)(quint8*))
{
    // The tile follows the slider even while a record is applied; only the field, the command and
    // the save are skipped then, so applying a record does not send it back.
    if (tile != nullptr) {
        tile->setValue(double(value), 0);
    }
    if (applyingRecord()) {
        return;
    }
    if (field != nullptr) {
        *field = float(value);
    }
    // The level is encoded as a LevelCommand with the given code and sent through the caller's
    // FClient member; with no selected controller the field is still updated and saved.
    if (FClient* client = m_data->selectedClient()) {
        LevelCommand command;
        command.header.code = code;
        command.level = value;
        std::array<quint8, LevelCommand::kSize> bytes{};
        command.encode(bytes.data(), bytes.size());
        (client->*send)(bytes.data());
    }
    saveLocalSettings();
}
