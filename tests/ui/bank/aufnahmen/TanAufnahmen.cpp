// Shows the TAN prompt for each kind of question (PIN, TAN with the bank's matrix code, approval
// in the app, payee name check) over a small window and on a full 1440×900 screen, and saves each
// as a PNG into the folder given as the first argument.
// Run under a virtual X server (xvfb-run); not a test.

#include "support/Aufnahmehilfe.h"
#include "ui/bank/TanPromptView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <cstdio>
#include <optional>

using namespace pq;
using test::speichere;

namespace {

// The matrix code of the shared test data (a length-prefixed MIME type, then the PNG, stored as
// UTF-8 text of the bytes); none when the data is not there.
std::optional<QByteArray> matrixcode()
{
    QString ordner = qEnvironmentVariable("PQ_TESTDATA");
    if (ordner.isEmpty())
        ordner = QStringLiteral(PQ_TESTDATA_DEFAULT);
    QFile datei(ordner + QStringLiteral("/fints/hbci4java/secmech/TestMatrixCode-001.txt"));
    if (!datei.open(QIODevice::ReadOnly) || datei.size() > 1 << 20)
        return std::nullopt;
    return QString::fromUtf8(datei.readAll()).toLatin1().mid(13);
}

} // namespace

int main(int argc, char** argv)
{
    const auto aufnahme = test::Aufnahmehilfe::beginne(argc, argv);
    if (!aufnahme)
        return 2;
    QApplication app(argc, argv);
    const QDir& ziel = aufnahme->ziel();
    bool ok = true;

    const std::optional<QByteArray> bild = matrixcode();
    if (!bild)
        std::fprintf(stderr, "no test data: the TAN prompt is shown without its picture\n");
    const struct
    {
        const char* name;
        TanRequest request;
        const char* tippen;
    } faelle[] = {
        { "pin",
            TanRequest::pinEingeben(QStringLiteral("Sparkasse Musterstadt"))
                .mitAnlass(QStringLiteral("Sparkasse Musterstadt – Umsätze abrufen")),
            "1234" },
        { "tan",
            TanRequest::enterTAN(QStringLiteral("Bitte scannen Sie die Grafik mit Ihrer photoTAN-App und geben Sie "
                                                "die angezeigte TAN ein.\nÜberweisung an Max Mustermann, 12,34 EUR"),
                bild)
                .mitAnlass(QStringLiteral("Sparkasse Musterstadt – Überweisung senden")),
            "" },
        // A long bank name wraps instead of widening the sheet.
        { "tan-text",
            TanRequest::enterTAN(QStringLiteral("Bitte TAN eingeben."))
                .mitAnlass(QStringLiteral(
                    "Volksbank Raiffeisenbank Rosenheim-Chiemsee eG Zweigniederlassung Wasserburg – Umsätze abrufen")),
            "" },
        { "app", TanRequest::approveInApp(QString()).mitAnlass(QStringLiteral("Testbank eG – Anmeldung")), "" },
        { "empfaenger",
            TanRequest::empfaengerPruefen(QStringLiteral("Empfängername prüfen"),
                QStringLiteral("Die Bank des Empfängers führt dieses Konto auf „Maximilian Mustermann“. Der von Ihnen "
                               "eingetippte Name weicht leicht ab. Wenn Sie fortfahren, wird die Überweisung "
                               "ausgeführt. Zurückholen lässt sie sich dann nicht."),
                QStringLiteral("Eingetippt: „Max Mustermann“")),
            "" },
    };

    for (const QSize groesse : { QSize(700, 520), QSize(1440, 900) }) {
        const QString masz = QStringLiteral("%1x%2").arg(groesse.width()).arg(groesse.height());
        QMainWindow fenster;
        fenster.resize(groesse);
        fenster.show();
        (void)QTest::qWaitForWindowExposed(&fenster);
        for (const auto& fall : faelle) {
            TanPromptView prompt(fall.request, {}, {}, &fenster);
            prompt.setWindowModality(Qt::WindowModal);
            prompt.open();
            (void)QTest::qWaitForWindowExposed(&prompt);
            if (*fall.tippen && prompt.feld())
                QTest::keyClicks(prompt.feld(), QString::fromUtf8(fall.tippen));
            ok &= speichere(&prompt, ziel, QStringLiteral("tan-%1-").arg(QString::fromUtf8(fall.name)) + masz);
        }
    }
    return ok ? 0 : 1;
}
