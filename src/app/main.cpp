#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pelmora");
    QMainWindow window;
    window.setWindowTitle("Pelmora");
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
