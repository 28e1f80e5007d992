#include "ui/page_correctionline.h"

#include "ui/mainwindow.h"

CorrectionLinePage::CorrectionLinePage(MainWindow* window)
    : SettingsPage(window)
{
}

void CorrectionLinePage::build()
{
}
