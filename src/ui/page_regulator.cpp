#include "ui/page_regulator.h"

#include "ui/mainwindow.h"

RegulatorPage::RegulatorPage(MainWindow* window)
    : SettingsPage(window)
{
}

void RegulatorPage::build()
{
}
