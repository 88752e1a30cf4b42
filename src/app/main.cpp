#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennyquill"));
    QApplication::setOrganizationName(QStringLiteral("Pennyquill"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pennyquill"));
    window.resize(820, 560);
    window.show();
    return app.exec();
}
