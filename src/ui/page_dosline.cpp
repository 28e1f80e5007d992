#include "ui/page_dosline.h"

#include "ui/mainwindow.h"

DosLinePage::DosLinePage(MainWindow* window)
    : SettingsPage(window)
{
}

void DosLinePage::build()
{
}
