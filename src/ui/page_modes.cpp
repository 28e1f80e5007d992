#include "ui/page_modes.h"

#include "ui/mainwindow.h"

ModesPage::ModesPage(MainWindow* window)
    : SettingsPage(window)
{
}

void ModesPage::build()
{
}
