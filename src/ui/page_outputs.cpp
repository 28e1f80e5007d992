#include "ui/page_outputs.h"

#include "ui/mainwindow.h"

OutputsPage::OutputsPage(MainWindow* window)
    : SettingsPage(window)
{
}

void OutputsPage::build()
{
}
