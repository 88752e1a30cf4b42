#include "model/Lokalisierung.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennyquill"));
    QApplication::setOrganizationName(QStringLiteral("Pennyquill"));
    // Money and dates follow the user's locale; ICU must agree with Qt on it.
    pq::Lokalisierung::setzeGebietsschema(QLocale::system().name());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pennyquill"));
    window.resize(820, 560);
    window.show();
    return app.exec();
}
