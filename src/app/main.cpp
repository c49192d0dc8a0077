#include "uInit.h"
#include "uMain.h"

#include <QApplication>
#include <QScreen>
#include <csignal>

int main(int argc, char *argv[])
{
    // Under a file-size limit (ulimit -f, a service's LimitFSIZE) a write past
    // it then fails as on a full disk, which every file writer handles,
    // instead of ending the program with a recorder's row cut and a save lost.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    CreateMainForm();
    const QRect screen = MainForm->screen()->availableGeometry();
    MainForm->move(screen.center() - MainForm->rect().center()); // opens centred
    MainForm->show();
    const int rc = QApplication::exec();
    DeInit();
    return rc;
}
