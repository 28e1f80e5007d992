#include "ui/mainwindow.h"

#include "app/globaldata.h"

#include <QLabel>

MainWindow::MainWindow(QWidget* parent, cGlobalData* data) : QMainWindow(parent), m_data(data)
{
    setWindowTitle(tr("Zozide Settings") + QStringLiteral(" [ver. 1.21]"));
    auto* label = new QLabel(tr("%n controller(s) in the network list", nullptr,
                                m_data->controllerCount),
                             this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(1300, 680);
}
