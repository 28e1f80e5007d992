// The "Control" page: the controllers of the network list with their link LEDs and address
// rows, the network settings editors, the control-task sliders and the group settings with the
// platform self-test switch.

#include "ui/mainwindow.h"

#include "app/fontfit.h"
#include "app/globaldata.h"
#include "app/networklist.h"
#include "link/fclient.h"
#include "link/records.h"
#include "platform/platform.h"
#include "widgets/cparameter.h"
#include "widgets/cswitcher.h"
#include "widgets/qledindicator.h"
#include "widgets/styles.h"

#include <QFont>
#include <QGridLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStringList>

#include <vector>

namespace {

const char* const kLineEditStyle =
    "QLineEdit   {color: black; border-radius: 2px; padding: 0 8px; background: rgb(240, 240, "
    "230);  selection-background-color: darkgray;}         QLineEdit:disabled   {color: "
    "darkgray;}";
const char* const kIpMask = "000.000.000.000;_";
const char* const kMacMask = "HH:HH:HH:HH:HH:HH;_";
const char* const kPortMask = "9999";

/// The IP text of a network list entry in the editors' zero-padded mask form
/// ("127.0.0.2" -> "127.000.000.002"), so that the fixed character positions that "Set" reads
/// hold the four numbers. A text that is not an IPv4 address is kept as it is.
QString paddedIpText(const QString& text)
{
    const QHostAddress address(text.trimmed());
    bool isIPv4 = false;
    const quint32 value = address.toIPv4Address(&isIPv4);
    if (!isIPv4) {
        return text.trimmed();
    }
    return QStringLiteral("%1.%2.%3.%4")
        .arg((value >> 24) & 0xFF, 3, 10, QLatin1Char('0'))
        .arg((value >> 16) & 0xFF, 3, 10, QLatin1Char('0'))
        .arg((value >> 8) & 0xFF, 3, 10, QLatin1Char('0'))
        .arg(value & 0xFF, 3, 10, QLatin1Char('0'));
}

/// A line edit wide enough for its whole mask in the current font (the style adds 8 pixels of
/// padding on each side).
QLineEdit* maskedEdit(const char* mask, const QString& text, const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setStyleSheet(QString::fromLatin1(kLineEditStyle));
    edit->setInputMask(QString::fromLatin1(mask));
    const QString widest =
        QString::fromLatin1(mask)
            .section(QLatin1Char(';'), 0, 0)
            .replace(QRegularExpression(QStringLiteral("[09H]")), QStringLiteral("0"));
    // Room for the cursor: one digit more, two for hexadecimal masks, whose letters ("D") are
    // wider than the "0" measured.
    const bool hexadecimal = QString::fromLatin1(mask).contains(QLatin1Char('H'));
    const QString slack = hexadecimal ? QStringLiteral("00") : QStringLiteral("0");
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(widest + slack) + 16);
    edit->setText(text);
    return edit;
}

/// The numbers of an editor's display text, one per mask group of `groupWidth` characters,
/// each group's mask blanks dropped ("10_.1__.0__.7__" gives 10, 1, 0, 7): a group typed short
/// and closed with its separator is read as typed. False when a group is blank, is not a number
/// in `base` or is above `maximum`: "Set" must not send a number the operator never entered.
bool groupNumbers(const QString& displayText, int groupWidth, int groupCount, int base, int maximum,
                  std::vector<int>* numbers)
{
    numbers->clear();
    for (int g = 0; g < groupCount; ++g) {
        const QString group =
            displayText.mid(g * (groupWidth + 1), groupWidth).remove(QLatin1Char('_')).trimmed();
        bool ok = false;
        const int value = group.toInt(&ok, base);
        if (group.isEmpty() || !ok || value < 0 || value > maximum) {
            return false;
        }
        numbers->push_back(value);
    }
    return true;
}

/// A column caption: a little smaller than the values, so that the columns stay as narrow as
/// their contents in every language and the page needs no sideways scrolling.
QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(10);
    label->setFont(font);
    return label;
}

template <typename T, size_t N> int indexOf(const std::array<T*, N>& items, const QObject* item)
{
    if (item == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < N; ++i) {
        if (items[i] == item) {
            return int(i);
        }
    }
    return -1;
}

} // namespace

void MainWindow::styleSwitchButton(cSwitcher* switcher) const
{
    switcher->setButtonSize(unitSize(1.0), unitSize(1.0));
    switcher->button()->setIcon(QIcon(QStringLiteral(":resource/images/switch.png")));
    switcher->button()->setIconSize(QSize(unitSize(0.8), unitSize(0.8)));
}

void MainWindow::buildControlPage()
{
    buildGroupSettings(m_grSychro);
    buildNetworkList(m_grNetworkList);
    buildNetworkEditors(m_grNetwork);
    buildControlTask(m_grControlTask);
}

void MainWindow::buildGroupSettings(QGridLayout* grid)
{
    grid->addWidget(caption(tr("Synchronization")), 0, 0);
    grid->addWidget(caption(tr("Time for exit to task")), 0, 1);
    grid->addWidget(caption(tr("Exit of task mistake")), 0, 2);
    grid->addWidget(caption(tr("Multi task control")), 0, 3);

    auto* synchro = new cSwitcher(QString(), QString(), true, false, false);
    styleSwitchButton(synchro);
    synchro->button()->setObjectName(QStringLiteral("swCntrlTaskSynchro"));
    connect(synchro, &cSwitcher::click_button, this, &MainWindow::iSwCntrlTaskSynchro_click);
    grid->addLayout(synchro, 1, 0, Qt::AlignCenter);
    m_data->switchSynchro = synchro;

    m_exitTimeParameter = new cParameter(tr("Time for exit to task, ms"), false, 1000, 0,
                                         ButtonStyle::zeroCodeAndTime());
    m_exitTimeParameter->setMinimum(0);
    m_exitTimeParameter->setMaximum(10000);
    m_exitTimeParameter->button()->setFixedWidth(unitSize(1.6));
    connect(m_exitTimeParameter, &cParameter::click_button, this, &MainWindow::iParameter_Click);
    grid->addLayout(m_exitTimeParameter, 1, 1, Qt::AlignCenter);

    m_exitMistakeParameter =
        new cParameter(tr("Exit of task mistake, mm"), false, 1, 3, ButtonStyle::position());
    m_exitMistakeParameter->setMinimum(0);
    m_exitMistakeParameter->setMaximum(1000);
    m_exitMistakeParameter->button()->setFixedWidth(unitSize(1.6));
    connect(m_exitMistakeParameter, &cParameter::click_button, this, &MainWindow::iParameter_Click);
    grid->addLayout(m_exitMistakeParameter, 1, 2, Qt::AlignCenter);

    auto* multi = new QSlider(Qt::Horizontal);
    multi->setObjectName(QStringLiteral("slCntrlTaskMulti"));
    multi->setRange(0, 0);
    multi->setMinimumWidth(unitSize(3.0));
    connect(multi, &QSlider::valueChanged, this, &MainWindow::iSlCntrlTaskMulti_Changed);
    connect(multi, &QSlider::sliderReleased, this, &MainWindow::iSlCntrlTaskMulti_Released);
    grid->addWidget(multi, 1, 3);
    grid->setColumnStretch(3, 1);
    m_data->sliderMultiTask = multi;

    // The access code of the Settings page lives here, never shown: the keypad is its only
    // face.
    auto* password = new cParameter(tr("Password for settings"), false, 99999, 0);
    password->setMinimum(0);
    password->setMaximum(99999);
    password->button()->setObjectName(QStringLiteral("parPassword"));
    grid->addLayout(password, 1, 4);
    password->setVisible(false);
    connect(password, &cParameter::changed_valueD, this, &MainWindow::iParPassword_click);
    m_data->passwordParameter = password;
}

void MainWindow::buildNetworkList(QGridLayout* grid)
{
    grid->addWidget(caption(tr("Link")), 0, 0);
    grid->addWidget(caption(tr("IP Address")), 0, 1);
    grid->addWidget(caption(tr("MAC Address")), 0, 2);
    grid->addWidget(caption(tr("Port")), 0, 3);
    grid->addWidget(caption(tr("Copy")), 0, 4);
    grid->addWidget(caption(tr("Device")), 0, 5);

    const int count = qBound(0, m_data->controllerCount, kMaxDevices);
    for (int i = 0; i < count; ++i) {
        const auto n = size_t(i);
        const int row = i + 1;
        NetworkEntry entry;
        parseNetworkEntry(i, m_data->networkList, &entry);

        auto* led = new QLedIndicator;
        led->setObjectName(QStringLiteral("ledNetConnected_%1").arg(i));
        led->setColor(QStringLiteral("green"));
        led->setFixedSize(unitSize(0.7), unitSize(0.7));
        // The lamp shows what the controller answers; neither a click nor the space key (it is
        // a checkable button) may fake a link.
        led->setAttribute(Qt::WA_TransparentForMouseEvents);
        led->setFocusPolicy(Qt::NoFocus);
        connect(led, &QLedIndicator::value_changed, this, &MainWindow::iLedNetConnected_Changed);
        grid->addWidget(led, row, 0, Qt::AlignCenter);
        m_data->ledNetConnected[n] = led;

        m_rowIp[n] =
            maskedEdit(kIpMask, paddedIpText(entry.ip), QStringLiteral("leNetIp_%1").arg(i));
        m_rowMac[n] =
            maskedEdit(kMacMask, entry.mac.trimmed(), QStringLiteral("leNetMac_%1").arg(i));
        m_rowPort[n] =
            maskedEdit(kPortMask, entry.port.trimmed(), QStringLiteral("leNetPort_%1").arg(i));
        grid->addWidget(m_rowIp[n], row, 1);
        grid->addWidget(m_rowMac[n], row, 2);
        grid->addWidget(m_rowPort[n], row, 3);

        auto* copy = new QPushButton;
        copy->setObjectName(QStringLiteral("btnNetCopy_%1").arg(i));
        copy->setIcon(QIcon(QStringLiteral(":resource/images/duplicate.png")));
        copy->setIconSize(QSize(30, 30));
        copy->setStyleSheet(ButtonStyle::dark());
        copy->setFixedSize(unitSize(0.8), unitSize(0.7));
        connect(copy, &QPushButton::clicked, this, &MainWindow::iBtnNetCopy_click);
        grid->addWidget(copy, row, 4, Qt::AlignCenter);
        m_rowCopy[n] = copy;

        auto* select = new cSwitcher(QString(), QString(), true, false, false);
        styleSwitchButton(select);
        select->button()->setObjectName(QStringLiteral("swNetSelect_%1").arg(i));
        select->changeStatus(i == m_data->selectedController);
        connect(select, &cSwitcher::click_button, this, &MainWindow::iSwNetSelect_click);
        grid->addLayout(select, row, 5, Qt::AlignCenter);
        m_rowSelect[n] = select;
    }
    grid->setRowStretch(count + 1, 1);
}

void MainWindow::buildNetworkEditors(QGridLayout* grid)
{
    grid->addWidget(caption(tr("IP Address")), 0, 0);
    grid->addWidget(caption(tr("MAC Address")), 0, 1);
    grid->addWidget(caption(tr("Port")), 0, 2);
    m_netIpEditor =
        maskedEdit(kIpMask, QStringLiteral("192.168.000.100"), QStringLiteral("leNetSettingsIp"));
    m_netMacEditor = maskedEdit(kMacMask, QStringLiteral("02:00:00:00:00:01"),
                                QStringLiteral("leNetSettingsMac"));
    m_netPortEditor =
        maskedEdit(kPortMask, QStringLiteral("5677"), QStringLiteral("leNetSettingsPort"));
    grid->addWidget(m_netIpEditor, 1, 0);
    grid->addWidget(m_netMacEditor, 1, 1);
    grid->addWidget(m_netPortEditor, 1, 2);

    m_netSetButton = new QPushButton(tr("Set"));
    m_netSetButton->setObjectName(QStringLiteral("btnNetSettingsApply"));
    m_netSetButton->setStyleSheet(ButtonStyle::dark());
    m_netSetButton->setFixedSize(unitSize(1.3), unitSize(0.7));
    fitButtonFont(m_netSetButton, 20);
    connect(m_netSetButton, &QPushButton::clicked, this, &MainWindow::iBtnNetSettingsApply_click);
    grid->addWidget(m_netSetButton, 1, 3);
    grid->setColumnStretch(4, 1);
}

void MainWindow::buildControlTask(QGridLayout* grid)
{
    grid->addWidget(caption(tr("Set Task")), 0, 0);
    grid->addWidget(caption(tr("Task")), 0, 1);
    grid->addWidget(caption(tr("Dos")), 0, 2);
    grid->addWidget(caption(tr("Select")), 0, 3);

    const int count = qBound(0, m_data->controllerCount, kMaxDevices);
    for (int i = 0; i < count; ++i) {
        const auto n = size_t(i);
        const int row = i + 1;

        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("slCntrlTask_%1").arg(i));
        slider->setRange(0, 0);
        // Narrow enough that ten rows' vertical scroll bar still leaves the page its full
        // width at the window's initial size.
        slider->setMinimumWidth(unitSize(2.0));
        connect(slider, &QSlider::valueChanged, this, &MainWindow::iSlCntrlTask_Changed);
        connect(slider, &QSlider::sliderReleased, this, &MainWindow::iSlCntrlTask_Released);
        grid->addWidget(slider, row, 0);
        m_data->sliderControlTask[n] = slider;

        auto* task = new QLabel(QStringLiteral("0"));
        task->setObjectName(QStringLiteral("lbCntrlTask_%1").arg(i));
        task->setAlignment(Qt::AlignCenter);
        task->setMinimumWidth(unitSize(1.0));
        grid->addWidget(task, row, 1);
        m_data->labelControlTask[n] = task;

        auto* dos = new QLabel(QStringLiteral("-"));
        dos->setObjectName(QStringLiteral("lbCntrlDos_%1").arg(i));
        dos->setAlignment(Qt::AlignCenter);
        dos->setMinimumWidth(unitSize(1.0));
        grid->addWidget(dos, row, 2);
        m_data->labelControlDos[n] = dos;

        auto* group = new cSwitcher(QString(), QString(), true, false, false);
        styleSwitchButton(group);
        group->button()->setObjectName(QStringLiteral("swCntrlMulti_%1").arg(i));
        connect(group, &cSwitcher::click_button, this, &MainWindow::iSwCntrlMulti_click);
        grid->addLayout(group, row, 3, Qt::AlignCenter);
        m_rowGroup[n] = group;
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(count + 1, 1);
}

// --- slots -------------------------------------------------------------------------------------

void MainWindow::iSwNetSelect_click(cSwitcher* sender)
{
    const int chosen = indexOf(m_rowSelect, sender);
    if (chosen < 0) {
        return;
    }
    for (int i = 0; i < kMaxDevices; ++i) {
        cSwitcher* select = m_rowSelect[size_t(i)];
        if (select == nullptr) {
            continue;
        }
        select->setStatus(false);
        if (i == chosen) {
            m_data->selectedController = i;
            select->setStatus(true);
            // The pages now show another controller's records until its own arrive.
            m_data->pagesHoldControllerSettings = false;
            setSettingsSaveEnabled(false);
            requestControllerSettings();
            setTimersSaveEnabled(false);
        }
    }
}

void MainWindow::iBtnNetCopy_click()
{
    const int row = indexOf(m_rowCopy, sender());
    if (row < 0) {
        return;
    }
    const auto n = size_t(row);
    m_netIpEditor->setText(m_rowIp[n]->text());
    m_netMacEditor->setText(m_rowMac[n]->text());
    m_netPortEditor->setText(m_rowPort[n]->text());
}

void MainWindow::iBtnNetSettingsApply_click()
{
    FClient* client = m_data->selectedClient();
    if (client == nullptr || m_netIpEditor == nullptr) {
        return;
    }
    // The display texts keep the mask's blanks in place, so every group stays at its fixed
    // position. The controller takes whatever address it is given and is then reached there
    // only, so nothing is sent unless every field holds what an operator can have meant.
    std::vector<int> ip;
    std::vector<int> mac;
    bool portOk = false;
    const QString portText = m_netPortEditor->text().trimmed();
    const int port = portText.toInt(&portOk, 10);
    QString refusal;
    if (!groupNumbers(m_netIpEditor->displayText(), 3, 4, 10, 255, &ip)) {
        refusal = tr("Not sent: the IP address needs four numbers of 0..255");
    } else if (!groupNumbers(m_netMacEditor->displayText(), 2, 6, 16, 255, &mac)) {
        refusal = tr("Not sent: the MAC address needs six hexadecimal pairs");
    } else if (portText.isEmpty() || !portOk || port < 1 || port > 65535) {
        refusal = tr("Not sent: the port must be 1..65535");
    }
    if (!refusal.isEmpty()) {
        m_data->showStatus(refusal);
        return;
    }
    IpAddressCommand command;
    for (size_t i = 0; i < command.ip.size(); ++i) {
        command.ip[i] = quint8(ip[i]);
    }
    for (size_t i = 0; i < command.mac.size(); ++i) {
        command.mac[i] = quint8(mac[i]);
    }
    command.port = quint16(port);
    std::array<quint8, kIpAddressCommandSize> buffer{};
    command.encode(buffer.data(), buffer.size());
    client->send_CMD_IP_ADDRESS(buffer.data());
}

void MainWindow::iSlCntrlTask_Changed(int value)
{
    const int row = indexOf(m_data->sliderControlTask, sender());
    if (row < 0) {
        return;
    }
    if (QLabel* label = m_data->labelControlTask[size_t(row)]) {
        label->setText(QString::number(value / 100.0, 'f', 2));
    }
}

void MainWindow::iSlCntrlTask_Released()
{
}

void MainWindow::iSlCntrlTaskMulti_Changed(int value)
{
    for (int i = 0; i < kMaxDevices; ++i) {
        cSwitcher* group = m_rowGroup[size_t(i)];
        QSlider* slider = m_data->sliderControlTask[size_t(i)];
        if (group != nullptr && slider != nullptr && group->status()) {
            slider->setValue(value);
        }
    }
}

void MainWindow::iSlCntrlTaskMulti_Released()
{
}

void MainWindow::iSwCntrlMulti_click(cSwitcher* sender)
{
    // The state is read by the multi slider.
    Q_UNUSED(sender);
}

void MainWindow::iSwCntrlTaskSynchro_click(cSwitcher* sender)
{
    Q_UNUSED(sender);
    runPlatformSelfTest(m_data->platformState, m_data->platformModel);
}
