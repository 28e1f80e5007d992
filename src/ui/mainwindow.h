#pragma once

#include <QMainWindow>

class cGlobalData;

/// The single top-level window of the tool.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(QWidget* parent, cGlobalData* data);

private:
    cGlobalData* m_data;
};
