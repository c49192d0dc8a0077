#include "uInit.h"
#include "uMain.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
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
