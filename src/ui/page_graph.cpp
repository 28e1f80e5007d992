#include "ui/page_graph.h"

#include "ui/mainwindow.h"

GraphPage::GraphPage(MainWindow* window)
    : SettingsPage(window)
{
}

void GraphPage::build()
{
}
