// Shared main of every test executable: pins locale, time zone and platform and gives
// each test process its own empty XDG folders, so no test sees the user's files or another test's.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtGlobal>
#include <unicode/uloc.h>

#ifdef PQ_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("TZ", "Europe/Berlin");
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("PQ_TESTDATA"))
        qputenv("PQ_TESTDATA", PQ_TESTDATA_DEFAULT);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir xdg;
    if (!xdg.isValid())
        qFatal("cannot create the temporary XDG folder");
    for (const char* name : { "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME" }) {
        const QString path = xdg.path() + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, path.toLocal8Bit());
    }

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("de_DE", &status);

    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
