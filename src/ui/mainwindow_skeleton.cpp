// The fixed widget tree of the main window. Object names are fixed because the pages, the
// procedures and the tests find their containers by them; the geometry is free. Everything a
// page adds into these containers is built later by that page's builder.

#include "ui/mainwindow.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

namespace {

// Returns a parentless widget; the stack or tab widget it is later added to takes ownership. The
// object name is what the pages and tests look it up by.
QWidget* namedPage(const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

// The minimum size keeps the plot from collapsing to nothing in a shared grid row. A caller can
// lower it afterwards, as the FFT plot on the "System" tab does.
QCustomPlot* namedPlot(const char* name)
{
    auto* plot = new QCustomPlot;
    plot->setObjectName(QString::fromLatin1(name));
    plot->setMinimumSize(200, 150);
    return plot;
}

// With an empty name the frame keeps Qt's default empty object name, so it can only be reached
// through its inner grid's name. Callers that must not get the group look reset the property to
// false after this call.
QFrame* namedFrame(const QString& name)
{
    auto* frame = new QFrame;
    if (!name.isEmpty()) {
        frame->setObjectName(name);
    }
    frame->setFrameShape(QFrame::StyledPanel);
    // Marks the frames that take the white group look in the page builder.
    frame->setProperty("zozideGroupFrame", true);
    return frame;
}

} // namespace

// The frame carries `frameName` and the grid inside it carries `groupName`, so the two are found
// separately by name. Adding the frame to `into` reparents it to the widget that owns `into`. Most
// callers ignore the returned grid, because the page builders look it up again by `groupName`.
QGridLayout* MainWindow::addGroup(QGridLayout* into, const QString& groupName, int row, int column,
                                  int rowSpan, int columnSpan, const QString& frameName)
{
    QFrame* frame = namedFrame(frameName);
    auto* grid = new QGridLayout(frame);
    grid->setObjectName(groupName);
    into->addWidget(frame, row, column, rowSpan, columnSpan);
    return grid;
}

// The order of each `addWidget`/`addTab` call fixes the indexes used elsewhere. `stMain` has 0 =
// working page and 1 = logo. `swSettings` has 0 Control, 1 Settings, 2 About and 3 Debug, the same
// order as the left menu buttons. `tabSystema` has 0 Modes, 1 Inp.signal, 2 Out 4..20mA, 3 Line, 4
// Graph, 5 DOS Line and 6 System.
void MainWindow::buildSkeleton()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto* centralLayout = new QGridLayout(central);
    centralLayout->setContentsMargins(4, 4, 4, 4);
    m_stMain = new QStackedWidget(central);
    m_stMain->setObjectName(QStringLiteral("stMain"));
    centralLayout->addWidget(m_stMain, 0, 0);
    // The window takes ownership of `central`. Every other widget of the skeleton hangs below it
    // through the stacks.
    setCentralWidget(central);

    // --- stMain 0: the working page ----------------------------------------------------------
    m_pageSettings = namedPage("page_settings");
    // Zero margins here, because the central layout already adds a 4 px border.
    auto* working = new QGridLayout(m_pageSettings);
    working->setContentsMargins(0, 0, 0, 0);

    auto* leftColumn = new QVBoxLayout;
    m_frLeftButtons = namedFrame(QStringLiteral("frLeftButtons"));
    // The left menu frame is a `namedFrame` but is excluded from the white group look.
    m_frLeftButtons->setProperty("zozideGroupFrame", false);
    m_vlLeftButtons = new QGridLayout(m_frLeftButtons);
    m_vlLeftButtons->setObjectName(QStringLiteral("vlLeftButtons"));
    leftColumn->addWidget(m_frLeftButtons);
    m_frButtonsFile = namedFrame(QStringLiteral("frButtonsFile"));
    m_grZozideSettingSaveload = new QGridLayout(m_frButtonsFile);
    m_grZozideSettingSaveload->setObjectName(QStringLiteral("grZozideSettingSaveload"));
    leftColumn->addWidget(m_frButtonsFile);
    m_frButtonsReserve = namedFrame(QStringLiteral("frButtonsReserve"));
    m_grZozideSettingSaveloadFile = new QGridLayout(m_frButtonsReserve);
    m_grZozideSettingSaveloadFile->setObjectName(QStringLiteral("grZozideSettingSaveloadFile"));
    leftColumn->addWidget(m_frButtonsReserve);
    m_frButtonsAuto = namedFrame(QStringLiteral("frButtonsAuto"));
    m_grZozideCalibrateAuto = new QGridLayout(m_frButtonsAuto);
    m_grZozideCalibrateAuto->setObjectName(QStringLiteral("grZozideCalibrateAuto"));
    leftColumn->addWidget(m_frButtonsAuto);
    leftColumn->addStretch(1);
    // The column spans rows 0 and 1, so it stands beside both the settings stack and the status
    // label. The stretch after the last frame pushes the four frames to the top.
    working->addLayout(leftColumn, 0, 0, 2, 1);

    m_swSettings = new QStackedWidget;
    m_swSettings->setObjectName(QStringLiteral("swSettings"));
    working->addWidget(m_swSettings, 0, 1);
    // Extra width and height go to the settings stack, so the status label keeps its minimum
    // height of 24 px.
    working->setColumnStretch(1, 1);
    working->setRowStretch(0, 1);

    m_statusLabel = new QLabel;
    m_statusLabel->setObjectName(QStringLiteral("lbStatus"));
    m_statusLabel->setMinimumHeight(24);
    working->addWidget(m_statusLabel, 1, 1);
    // Added first, so the working page is `stMain` index 0.
    m_stMain->addWidget(m_pageSettings);

    // --- stMain 1: the start-up logo --------------------------------------------------------
    m_pageLogo = namedPage("page_logo");
    m_grMeasureView = new QGridLayout(m_pageLogo);
    m_grMeasureView->setObjectName(QStringLiteral("grMeasureView"));
    // Index 1 of `stMain`. The grid on the logo page is reachable by the name `grMeasureView`.
    m_stMain->addWidget(m_pageLogo);

    // --- swSettings 0: "Control" --------------------------------------------------------------
    // One row per controller, each a base unit high: with ten controllers the page is taller
    // than the window, so it scrolls instead of stretching the window past the screen. The
    // network list and the task rows scroll together and stay side by side.
    m_pageAvia = namedPage("page_avia");
    auto* aviaPageLayout = new QVBoxLayout(m_pageAvia);
    aviaPageLayout->setContentsMargins(0, 0, 0, 0);
    auto* aviaScroll = new QScrollArea;
    aviaScroll->setObjectName(QStringLiteral("saPageAvia"));
    aviaScroll->setFrameShape(QFrame::NoFrame);
    // A resizable content widget follows the viewport's width and only scrolls vertically once its
    // rows need more height than the viewport has.
    aviaScroll->setWidgetResizable(true);
    aviaPageLayout->addWidget(aviaScroll);
    auto* aviaContent = new QWidget;
    aviaContent->setObjectName(QStringLiteral("wgPageAviaContent"));
    auto* avia = new QGridLayout(aviaContent);
    avia->setObjectName(QStringLiteral("grPageAvia"));
    // `grSychro` fills row 0 across both columns. `grControlTask` spans rows 1–2 of column 1,
    // level with both the network list and the editor group. `grNetwork` gets no frame name.
    m_grSychro = addGroup(avia, QStringLiteral("grSychro"), 0, 0, 1, 2, QStringLiteral("frSychro"));
    m_grNetworkList = addGroup(avia, QStringLiteral("grNetworkList"), 1, 0, 1, 1,
                               QStringLiteral("frNetworkList"));
    m_grControlTask = addGroup(avia, QStringLiteral("grControlTask"), 1, 1, 2, 1,
                               QStringLiteral("frControlTask"));
    m_grNetwork = addGroup(avia, QStringLiteral("grNetwork"), 2, 0);
    // The empty row 3 absorbs leftover height, so the groups stay at their natural size at the
    // top. The column stretches of 3 and 2 split extra width 60 % / 40 %; for example, 200 spare
    // px gives 120 to the network list and 80 to the task rows.
    avia->setRowStretch(3, 1);
    avia->setColumnStretch(0, 3);
    avia->setColumnStretch(1, 2);
    // The content's grid is filled before `setWidget`, so the scroll area sizes it from the
    // complete layout.
    aviaScroll->setWidget(aviaContent);
    // The window's grey shows through, as on the other pages.
    aviaScroll->viewport()->setAutoFillBackground(false);
    aviaContent->setAutoFillBackground(false);
    m_swSettings->addWidget(m_pageAvia);

    // --- swSettings 1: "Settings" -------------------------------------------------------------
    m_pageNetwork = namedPage("page_network");
    auto* network = new QGridLayout(m_pageNetwork);
    network->setContentsMargins(0, 0, 0, 0);
    // The configuration tabs are appended to this widget further down, in `tabSystema` index
    // order.
    m_tabSystema = new QTabWidget;
    m_tabSystema->setObjectName(QStringLiteral("tabSystema"));
    network->addWidget(m_tabSystema, 0, 0);
    m_swSettings->addWidget(m_pageNetwork);

    // --- swSettings 2: "About" ----------------------------------------------------------------
    m_pageAbout = namedPage("page_about");
    auto* about = new QVBoxLayout(m_pageAbout);
    m_hlAboutMaker = new QHBoxLayout;
    m_hlAboutMaker->setObjectName(QStringLiteral("hlAboutMaker"));
    about->addLayout(m_hlAboutMaker);
    about->addStretch(1);
    m_swSettings->addWidget(m_pageAbout);

    // --- swSettings 3: "Debug" ----------------------------------------------------------------
    m_pageDebug = namedPage("page_debug");
    auto* debug = new QGridLayout(m_pageDebug);
    // Row 0 has the only stretch on the debug page, so `grDebug` takes the spare height.
    m_grDebug = addGroup(debug, QStringLiteral("grDebug"), 0, 0);
    // A plain widget, not a `namedFrame`: it gets no panel shape and no group look. `grTftp` is
    // reachable only by its object name.
    auto* tftpFrame = new QWidget;
    auto* grTftp = new QGridLayout(tftpFrame);
    grTftp->setObjectName(QStringLiteral("grTftp"));
    debug->addWidget(tftpFrame, 1, 0);
    QFrame* pidHelp = namedFrame(QStringLiteral("frPIDHelp"));
    pidHelp->setProperty("zozideGroupFrame", false);
    auto* grPIDHelp = new QGridLayout(pidHelp);
    grPIDHelp->setObjectName(QStringLiteral("grPIDHelp"));
    // Built hidden in row 2. Its grid still exists, so it can be filled and shown later by name.
    pidHelp->hide();
    debug->addWidget(pidHelp, 2, 0);
    debug->setRowStretch(0, 1);
    m_swSettings->addWidget(m_pageDebug);

    // --- the tabs of tabSystema ---------------------------------------------------------------
    auto addTab = [this](const char* name, const QString& title) {
        auto* tab = namedPage(name);
        auto* grid = new QGridLayout(tab);
        m_tabSystema->addTab(tab, title);
        return grid;
    };

    QGridLayout* modes = addTab("tabDosCalibr", tr("Modes"));
    // The sensor table across the top; the tiles, the PWM group and the wiring picture under it.
    addGroup(modes, QStringLiteral("grDOSCalibr"), 0, 0, 1, 3);
    addGroup(modes, QStringLiteral("grDOSsetup"), 1, 0);
    addGroup(modes, QStringLiteral("grPWMsetup"), 1, 1);
    {
        QFrame* scheme = namedFrame(QStringLiteral("frScheme"));
        auto* vlScheme = new QVBoxLayout(scheme);
        vlScheme->setObjectName(QStringLiteral("vlScheme"));
        modes->addWidget(scheme, 1, 2);
    }
    modes->setColumnStretch(1, 1);
    modes->setRowStretch(2, 1);

    QGridLayout* namp = addTab("tabNamp", tr("Inp.signal"));
    addGroup(namp, QStringLiteral("grNAMP"), 0, 0);
    addGroup(namp, QStringLiteral("grNAMP_Img"), 0, 1);
    addGroup(namp, QStringLiteral("grNAMP_Mode"), 1, 0);
    addGroup(namp, QStringLiteral("grNampSw"), 1, 1);
    namp->setRowStretch(2, 1);

    QGridLayout* out420 = addTab("tabOut4_20", tr("Out 4..20mA"));
    addGroup(out420, QStringLiteral("grOut4_20"), 0, 0);
    out420->setRowStretch(1, 1);

    QGridLayout* line = addTab("tabCorrectionLine", tr("Line"));
    addGroup(line, QStringLiteral("grCorrLine"), 0, 0, 2, 1);
    // The plot sits directly in the tab's grid, not in a group frame. Column 1's stretch lets it
    // take the spare width beside `grCorrLine`.
    line->addWidget(namedPlot("wgCorrLine"), 0, 1);
    addGroup(line, QStringLiteral("grCorrLineDop"), 1, 1);
    line->setColumnStretch(1, 1);

    QGridLayout* graph = addTab("tabGraph", tr("Graph"));
    // The plot and the progress row span columns 0–2. Column 3 is kept for `tabGraphCoef`, which
    // spans rows 0–3.
    graph->addWidget(namedPlot("wgGraphic"), 0, 0, 1, 3);
    {
        auto* progress = new QHBoxLayout;
        progress->setObjectName(QStringLiteral("hlPIDprogress"));
        graph->addLayout(progress, 1, 0, 1, 3);
    }
    addGroup(graph, QStringLiteral("grTaskPID"), 2, 0);
    addGroup(graph, QStringLiteral("grTaskPID_2"), 2, 1);
    addGroup(graph, QStringLiteral("grTaskPID_3"), 2, 2);
    addGroup(graph, QStringLiteral("grTestDynamicSin"), 3, 0);
    addGroup(graph, QStringLiteral("grTestDynamic"), 3, 1, 1, 2);
    m_tabGraphCoef = new QTabWidget;
    m_tabGraphCoef->setObjectName(QStringLiteral("tabGraphCoef"));
    {
        // The object names "tab" and "tab_2" are what the coefficient groups' pages find these two
        // inner tabs by.
        auto* pid = namedPage("tab");
        auto* pidGrid = new QGridLayout(pid);
        addGroup(pidGrid, QStringLiteral("grGraph_3"), 0, 0);
        addGroup(pidGrid, QStringLiteral("grGraph_2"), 0, 1);
        addGroup(pidGrid, QStringLiteral("grGraph"), 0, 2);
        m_tabGraphCoef->addTab(pid, tr("PID"));
        auto* engine = namedPage("tab_2");
        auto* engineGrid = new QGridLayout(engine);
        // The motor imitation switch under the three coefficient columns, so that the
        // columns stay as narrow as on the "PID" tab.
        addGroup(engineGrid, QStringLiteral("grGraph_4"), 0, 0);
        addGroup(engineGrid, QStringLiteral("grGraph_5"), 0, 1);
        addGroup(engineGrid, QStringLiteral("grGraph_6"), 0, 2);
        addGroup(engineGrid, QStringLiteral("grGraphSw"), 1, 0, 1, 3);
        m_tabGraphCoef->addTab(engine, tr("ENGINE"));
    }
    // Stretches of 1, 1, 1 and 2 share extra width in fifths. With 500 spare px, columns 0–2 get
    // 100 each and the coefficient tabs get 200.
    graph->addWidget(m_tabGraphCoef, 0, 3, 4, 1);
    graph->setColumnStretch(0, 1);
    graph->setColumnStretch(1, 1);
    graph->setColumnStretch(2, 1);
    graph->setColumnStretch(3, 2);

    QGridLayout* dosLine = addTab("tabDosLine", tr("DOS Line"));
    dosLine->addWidget(namedPlot("wgGraphicDos"), 0, 0);
    addGroup(dosLine, QStringLiteral("grGraphicDos"), 0, 1);
    dosLine->setColumnStretch(0, 1);

    // "System": along the top the (small) spectrum plot over the PWM limits, the supply and
    // drive groups, the timer buttons over their reserve copy; the timer table takes the whole
    // width under them.
    QGridLayout* system = addTab("tabSystem", tr("System"));
    {
        // The plot is placed inside its group frame here rather than by a page builder. Its
        // minimum size is lowered from `namedPlot`'s 200×150 to 120×90 to keep the top row small.
        QGridLayout* fft = addGroup(system, QStringLiteral("grGraphicFFT"), 0, 0);
        QCustomPlot* plot = namedPlot("wgGraphicFFT");
        plot->setMinimumSize(120, 90);
        fft->addWidget(plot, 0, 0);
    }
    addGroup(system, QStringLiteral("grPWM"), 1, 0);
    addGroup(system, QStringLiteral("grSystemVoltage"), 0, 1);
    addGroup(system, QStringLiteral("grSystemProtect"), 1, 1);
    m_grSystemButtons = addGroup(system, QStringLiteral("grSystemButtons"), 0, 2);
    m_grZozideSettingSaveloadFileTimers =
        addGroup(system, QStringLiteral("grZozideSettingSaveloadFileTimers"), 1, 2);
    // The timer table and the DOS channel group each span all three columns, in rows 2 and 3.
    addGroup(system, QStringLiteral("grSysTimers"), 2, 0, 1, 3);
    addGroup(system, QStringLiteral("grDOSchannels"), 3, 0, 1, 3);
    system->setColumnStretch(0, 1);
    // Only row 0 and column 0 stretch, so the spare height goes to the top row with the spectrum
    // plot.
    system->setRowStretch(0, 1);

    // Initial indexes of the skeleton; construction and the page builder change the stacks.
    m_stMain->setCurrentIndex(0);
    // Index 1 is the "Settings" page. `tabSystema` index 4 is the "Graph" tab, following the order
    // of the `addTab` calls above.
    m_swSettings->setCurrentIndex(1);
    m_tabSystema->setCurrentIndex(4);
    m_tabGraphCoef->setCurrentIndex(0);
}
