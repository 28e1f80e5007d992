#include "ui/page_timers.h"

#include "ui/mainwindow.h"

TimersPage::TimersPage(MainWindow* window)
    : SettingsPage(window)
{
}

void TimersPage::build()
{
}
