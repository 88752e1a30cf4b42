// Shared main of every test executable: pins locale, time zone and platform and gives
// each test its own empty XDG folders, so no test sees the user's files or another test's.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <initializer_list>
#include <optional>
#include <unicode/uloc.h>

#ifdef PQ_TEST_GUI
#include <QApplication>
#include <QWidget>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// Owner-only folders for the XDG variables and HOME, created and exported.
void setzeOrdner(const QString& basis, std::initializer_list<const char*> namen)
{
    for (const char* name : namen) {
        const QString path = basis + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, path.toLocal8Bit());
    }
}

// Every test gets empty folders of its own, so a test binary run as one process passes as
// each test does alone under ctest: a database a store made at the standard place, or a
// setting a test stored, must not reach the next test. The settings folder keeps its path
// (the shared settings object holds it for the whole process) and is emptied instead.
class EigeneOrdnerJeTest : public ::testing::EmptyTestEventListener
{
public:
    explicit EigeneOrdnerJeTest(QString basis)
        : m_basis(std::move(basis))
    {
    }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        const QDir einstellungen(qEnvironmentVariable("XDG_CONFIG_HOME"));
        for (const QFileInfo& eintrag :
            einstellungen.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (eintrag.isDir() && !eintrag.isSymLink())
                QDir(eintrag.filePath()).removeRecursively();
            else
                QFile::remove(eintrag.filePath());
        }
        m_test.emplace(m_basis + QStringLiteral("/test-XXXXXX"));
        if (!m_test->isValid())
            qFatal("cannot create the temporary folder of a test");
        setzeOrdner(m_test->path(), { "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME" });
    }

    void OnTestEnd(const ::testing::TestInfo&) override { m_test.reset(); }

private:
    QString m_basis;
    std::optional<QTemporaryDir> m_test;
};

#ifdef PQ_TEST_GUI
// A window a test leaves open stays on screen for the tests after it: a modal dialog then
// takes their input, a wizard answers their prompts. Each test ends with no visible window of
// its own; one that is left fails that test and is closed, so the next test starts clean.
class KeinFensterBleibtOffen : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QApplication::processEvents();
        QStringList offen;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Tool tips fade out by themselves.
            if (!w->isVisible() || w->inherits("QTipLabel"))
                continue;
            offen.append(QString::fromLatin1(w->metaObject()->className()) + u" \"" + w->windowTitle() + u'"');
            w->close();
            if (w->isVisible())
                w->hide();
        }
        if (!offen.isEmpty())
            ADD_FAILURE() << "windows left open at the end of the test: " << offen.join(u", ").toStdString();
        QApplication::processEvents();
    }
};
#endif

} // namespace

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
    setzeOrdner(xdg.path(), { "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME" });

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("de_DE", &status);

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EigeneOrdnerJeTest(xdg.path()));
    TestApplication app(argc, argv);
#ifdef PQ_TEST_GUI
    ::testing::UnitTest::GetInstance()->listeners().Append(new KeinFensterBleibtOffen);
#endif
    const int ergebnis = RUN_ALL_TESTS();
    // ctest runs a suite as one test: one whose cases were all skipped (missing test data)
    // ends with the code it names, so it shows as skipped rather than passed.
    const int uebersprungen = qEnvironmentVariableIntValue("PQ_TEST_NUR_UEBERSPRUNGEN");
    const ::testing::UnitTest& lauf = *::testing::UnitTest::GetInstance();
    if (ergebnis == 0 && uebersprungen != 0 && lauf.test_to_run_count() > 0
        && lauf.skipped_test_count() == lauf.test_to_run_count())
        return uebersprungen;
    return ergebnis;
}

// Qt PDF 6.4 leaks inside QPdfDocument::load and QPdfDocument::getAllText, and libdbus a buffer
// of the xcb platform's session-bus connection (the clipboard test on Xvfb): allocations of
// their own that they never free. Not ours to fix, and LeakSanitizer would fail every test
// binary that reads a PDF; so every test program carries this list.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libQt6Pdf.so\nleak:libdbus-1.so\n";
}
