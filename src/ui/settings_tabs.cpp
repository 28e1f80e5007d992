// The configuration tabs of the Settings page: one class per tab (or part of one), built in
// this order by the page builder once LocalSettings has been loaded.

#include "ui/mainwindow.h"

#include "ui/page_modes.h"
#include "ui/page_inputsignal.h"
#include "ui/page_outputs.h"
#include "ui/page_correctionline.h"
#include "ui/page_regulator.h"
#include "ui/page_timers.h"
#include "ui/page_graph.h"
#include "ui/page_dosline.h"
#include "ui/page_procedures.h"

template <typename Page> Page* MainWindow::addSettingsPage(Page* page)
{
    m_settingsPages.push_back(page);
    page->build();
    return page;
}

void MainWindow::buildSettingsTabs()
{
    m_modesPage = addSettingsPage(new ModesPage(this));
    m_inputSignalPage = addSettingsPage(new InputSignalPage(this));
    m_outputsPage = addSettingsPage(new OutputsPage(this));
    m_correctionLinePage = addSettingsPage(new CorrectionLinePage(this));
    m_regulatorPage = addSettingsPage(new RegulatorPage(this));
    m_timersPage = addSettingsPage(new TimersPage(this));
    m_graphPage = addSettingsPage(new GraphPage(this));
    m_dosLinePage = addSettingsPage(new DosLinePage(this));
    m_proceduresPanel = addSettingsPage(new ProceduresPanel(this));
}
