#include "ui/page_procedures.h"

#include "ui/mainwindow.h"

ProceduresPanel::ProceduresPanel(MainWindow* window)
    : SettingsPage(window)
{
}

void ProceduresPanel::build()
{
}
