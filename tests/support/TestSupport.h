#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace pq::test {

// True when running under CI (CI=true): then a missing checker or missing test data fails.
bool imCI();

// Absolute path of a file or folder below the shared third-party test data, or an empty
// string when PQ_TESTDATA is unset or the path does not exist.
QString testdataPfad(const QString& relativ);

// Reads a whole file; empty on failure.
QByteArray dateiLesen(const QString& pfad);

// The permission bits (with set-id and sticky) of a file or folder; -1 when it cannot be read.
int modus(const QString& pfad);

struct Prozessergebnis
{
    int exitCode = -1;
    QByteArray stdOut;
    QByteArray stdErr;
};

// Runs a program with arguments and standard input, waiting up to `sekunden`.
Prozessergebnis ausfuehren(
    const QString& programm, const QStringList& argumente, const QByteArray& eingabe = {}, int sekunden = 120);

// Like QTest::qWaitFor, but between two checks the thread waits in its event loop instead of
// sleeping 10 ms: what a worker thread asks of a loopback server on this thread is answered at
// once. The condition is checked after events and at least every millisecond. True when it
// held within `ms`.
bool warteBis(const std::function<bool()>& bedingung, int ms = 5000);

// Debian's Python (never another python3 on PATH), used as independent checker.
inline const QString python = QStringLiteral("/usr/bin/python3");

// Empty when the Python modules can be imported, otherwise a reason.
QString fehlendePythonModule(const QStringList& module);
// Empty when the program exists and is executable, otherwise a reason.
QString fehlendesProgramm(const QString& programm);

// Writes into `ordner` a stand-in for xdg-email that records its arguments and exits with
// `status`; returns its path, empty when it could not be written.
QString mailstub(const QString& ordner, int status);
// The arguments the stand-in in `ordner` was called with; empty before it ran.
QStringList mailstubArgumente(const QString& ordner);

// For a death test whose child exits while other threads still hold what they allocated, which
// a leak check at that moment reports: while it lives, children started again from this
// environment run without the leak check (AddressSanitizer's other checks stay on).
class OhneLeckpruefungImKind
{
public:
    OhneLeckpruefungImKind();
    ~OhneLeckpruefungImKind();
    OhneLeckpruefungImKind(const OhneLeckpruefungImKind&) = delete;
    OhneLeckpruefungImKind& operator=(const OhneLeckpruefungImKind&) = delete;

private:
    QByteArray m_vorher;
};

} // namespace pq::test

// Skips the test (or fails it under CI) when `reason` is not empty.
#define PQ_SKIP_OR_FAIL_IF(reason)                                                                                     \
    do {                                                                                                               \
        const QString pqReason_ = (reason);                                                                            \
        if (!pqReason_.isEmpty()) {                                                                                    \
            if (::pq::test::imCI())                                                                                    \
                FAIL() << "required under CI: " << pqReason_.toStdString();                                            \
            else                                                                                                       \
                GTEST_SKIP() << pqReason_.toStdString();                                                               \
        }                                                                                                              \
    } while (false)

// Declares `var` as the absolute path of shared test data, skipping (failing under CI) when absent.
#define PQ_TESTDATA_OR_SKIP(var, relativ)                                                                              \
    const QString var = ::pq::test::testdataPfad(relativ);                                                             \
    PQ_SKIP_OR_FAIL_IF(var.isEmpty() ? QStringLiteral("test data missing: ") + (relativ) : QString())

#define PQ_REQUIRE_PYTHON_MODULES(...) PQ_SKIP_OR_FAIL_IF(::pq::test::fehlendePythonModule({ __VA_ARGS__ }))
#define PQ_REQUIRE_PROGRAM(programm) PQ_SKIP_OR_FAIL_IF(::pq::test::fehlendesProgramm(programm))
