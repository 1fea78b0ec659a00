// Start-up and shut-down of the console.
#include "Startup.h"

#include "AppMessage.h"
#include "Catalogue.h"
#include "Log.h"
#include "MainWindow.h"
#include "MessagePresenter.h"
#include "Records.h"

#include <QApplication>

int RunConsole(int argc, char **argv)
{
    QApplication app(argc, argv);
    InitProcessStartValues();
    MessagePresenter presenter;
    SetMessagePresenter(&presenter);
    StartLogging();
    MainWindow window;
    window.show();
    const int rc = app.exec();
    SetMessagePresenter(nullptr);
    return rc;
}
