#include "ui/page_inputsignal.h"

#include "ui/mainwindow.h"

InputSignalPage::InputSignalPage(MainWindow* window)
    : SettingsPage(window)
{
}

void InputSignalPage::build()
{
}
