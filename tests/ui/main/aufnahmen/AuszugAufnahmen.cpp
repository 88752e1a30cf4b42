// The statement archive with thumbnails, its settings sheet and the take-over from MoneyMoney
// (recorded answers), each at a small and a large size, for tests/screenshots.sh.

#include "platform/MoneyMoneyHost.h"
#include "store/Kontoauszugsablage.h"
#include "support/Aufnahmehilfe.h"
#include "ui/exchange/KontoauszuegeView.h"
#include "ui/exchange/KontoauszugsEinstellungen.h"
#include "ui/exchange/KontoauszugsVorschau.h"
#include "ui/exchange/MoneyMoneyUebernahmeView.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

namespace pq {

namespace {

// Draws a one-page A4 PDF at 72 dpi, so painter units equal PDF points and the 595-wide header
// band spans the whole page width; below the title come fourteen grey bars every 36 points from y
// 180, the last one ending at 180 + 13·36 + 14 = 662.
void auszugBildPdf(const QString& pfad, const QString& bank, int nummer)
{
    QPdfWriter pdf(pfad);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(72);
    QPainter p(&pdf);
    p.fillRect(QRectF(0, 0, 595, 90), QColor(0, 65, 112));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(22);
    p.setFont(f);
    p.drawText(QPointF(40, 55), bank);
    p.setPen(Qt::black);
    f.setPointSize(14);
    p.setFont(f);
    p.drawText(QPointF(40, 140), QStringLiteral("Kontoauszug Nr. %1/2026").arg(nummer));
    for (int i = 0; i < 14; ++i)
        p.fillRect(QRectF(40, 180 + i * 36, 515, 14), QColor(220, 224, 230));
}

// MoneyMoney thinking about its account list until released.
struct AuszugBildWartehost final : MoneyMoneyHost
{
    // Released once by the capture code; until then every call to frage blocks on it, so the view
    // stays in its loading state while it is captured.
    QSemaphore weiter;
    bool istInstalliert() const override { return true; }
    // Blocks until the semaphore has been released, then answers with Antwort::ohne().
    Antwort frage(const QString&) override
    {
        weiter.acquire();
        return Antwort::ohne();
    }
};

} // namespace

// Each capture's result is and-ed into ok, so one failed save makes the function return false
// while all later captures still run.
bool nimmAuszuegeAuf(const QDir& ziel)
{
    bool ok = true;
    // Declared first, so it outlives every view below and the generated PDFs stay readable until
    // the function returns.
    QTemporaryDir ordner;
    QList<BankAccount> konten;
    const QStringList namen { QStringLiteral("Girokonto Alltag"), QStringLiteral("Tagesgeld"),
        QStringLiteral("Gemeinschaftskonto mit sehr langem Namen") };
    for (const QString& name : namen) {
        BankAccount k = BankAccount::neu(QStringLiteral("12030000"), name, name);
        // Only the second name has statement fetching turned off, so the page shows both states.
        k.holeKontoauszuege = name != namen[1];
        konten.append(k);
    }
    // The offline cash account never gets statements; it only appears in the settings sheets.
    BankAccount bar = BankAccount::neu(QStringLiteral("offline"), QStringLiteral("Bargeld"), QStringLiteral("Bargeld"));
    bar.offline = true;
    int nummer = 1;
    // Four months times three accounts gives twelve PDFs, numbered 001 to 012 with three-digit
    // zero padding.
    for (int monat = 1; monat <= 4; ++monat) {
        for (const BankAccount& k : konten) {
            const QString dir = Kontoauszugsablage::ordner(k, ordner.path());
            QDir().mkpath(dir);
            const QString pfad = QDir(dir).filePath(QStringLiteral("Kontoauszug 2026-%1.pdf").arg(nummer, 3, 10, QChar(u'0')));
            // nummer is incremented only after the file name and the PDF title have used it, so
            // both carry the same number.
            auszugBildPdf(pfad, k.displayName, nummer++);
            QFile f(pfad);
            // setFileTime needs an open file; if opening fails, the file keeps its write time. The
            // day uses the already incremented nummer: the first file has nummer 2 and gets day 5,
            // and days always fall between 3 and 9.
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QDateTime(QDate(2026, monat, 3 + nummer % 7), QTime(9, 0)), QFileDevice::FileModificationTime);
        }
    }
    KontoauszuegeView seite({ ordner.path(), [] { }, nullptr, nullptr });
    // std::nullopt here, versus the unknown name "gibt-es-nicht" later, which produces the
    // "kontoauszuege-leer" capture.
    seite.setze(konten, std::nullopt);
    seite.show();
    for (const auto& [groesse, masse] : { std::pair { QStringLiteral("klein"), QSize(620, 440) },
             std::pair { QStringLiteral("gross"), QSize(1180, 820) } }) {
        seite.resize(masse);
        QTest::qWait(50);
        // Selects the second list entry; value(1) yields a default entry if the list holds fewer
        // than two.
        seite.waehle(seite.liste().alle().value(1).datei.id());
        // The predicate is always false, so this just runs the event loop for the full 300 ms.
        QTest::qWaitFor([] { return false; }, 300);
        // Waits for the shared preview store before the final pause, so the thumbnails are drawn
        // when the capture is taken.
        Vorschauspeicher::geteilt().warte();
        QTest::qWait(100);
        ok &= test::speichere(&seite, ziel, QStringLiteral("kontoauszuege-") + groesse);
    }
    seite.setze(konten, QStringLiteral("gibt-es-nicht"));
    seite.resize(820, 560);
    ok &= test::speichere(&seite, ziel, QStringLiteral("kontoauszuege-leer"));
    seite.hide();

    KontoauszugsEinstellungen blatt(konten + QList<BankAccount> { bar }, {}, {});
    blatt.show();
    ok &= test::speichere(&blatt, ziel, QStringLiteral("auszugseinstellungen"));
    // The tripled list plus cash gives ten rows, enough to fill the taller 520×700 sheet.
    KontoauszugsEinstellungen vieleKonten(konten + konten + konten + QList<BankAccount> { bar }, {}, {});
    vieleKonten.resize(520, 700);
    vieleKonten.show();
    ok &= test::speichere(&vieleKonten, ziel, QStringLiteral("auszugseinstellungen-gross"));

    // The take-over over the recorded answers; the first account goes into an existing one.
    const auto host = MoneyMoneyHost::aufgezeichnet(QStringLiteral(PQ_MONEYMONEY_ANTWORTEN "/aufnahme"));
    BankAccount hausbank = BankAccount::neu(QStringLiteral("37040044"), QStringLiteral("1"), QStringLiteral("Hausbank"));
    hausbank.iban = QStringLiteral("DE89370400440532013000");
    MoneyMoneyUebernahmeModell::Eingaben e;
    e.konten = { hausbank };
    e.host = host.get();
    // Touches no store: returns an already finished future with Uebernommen{5, 3}, so the result
    // capture always shows those counts.
    e.uebernehmen = [](const QList<MoneyMoneyUebernahme>&, const QList<Category>&) {
        return QtFuture::makeReadyFuture(AccountStore::Uebernommen { 5, 3 });
    };
    MoneyMoneyUebernahmeView uebernahme(e);
    uebernahme.show();
    QTest::qWaitFor([&] { return !uebernahme.modell().laedt(); }, 5000);
    QTest::qWait(50);
    ok &= test::speichere(&uebernahme, ziel, QStringLiteral("moneymoney"));
    // Everything is deselected for the "moneymoney-ab" capture and reselected before starten, so
    // the run covers all entries.
    uebernahme.modell().setzeAlles(false);
    QTest::qWait(50);
    ok &= test::speichere(&uebernahme, ziel, QStringLiteral("moneymoney-ab"));
    uebernahme.modell().setzeAlles(true);
    uebernahme.modell().starten();
    QTest::qWaitFor([&] { return !uebernahme.modell().laeuft(); }, 5000);
    QTest::qWait(50);
    ok &= test::speichere(&uebernahme, ziel, QStringLiteral("moneymoney-ergebnis"));
    {
        // Declared before the view, so the view is destroyed first; the release and the wait below
        // let frage return before the host goes out of scope.
        AuszugBildWartehost wartet;
        MoneyMoneyUebernahmeModell::Eingaben w;
        w.host = &wartet;
        MoneyMoneyUebernahmeView warten(w);
        warten.show();
        QTest::qWait(50);
        ok &= test::speichere(&warten, ziel, QStringLiteral("moneymoney-warten"));
        // Without this release, frage would still be blocked on the semaphore when the block ends
        // and the host is destroyed.
        wartet.weiter.release();
        QTest::qWaitFor([&] { return !warten.modell().laedt(); }, 5000);
    }
    MoneyMoneyUebernahmeModell::Eingaben ohne;
    ohne.host = &MoneyMoneyHost::nirgends();
    MoneyMoneyUebernahmeView fehlt(ohne);
    fehlt.show();
    QTest::qWaitFor([&] { return !fehlt.modell().laedt(); }, 5000);
    QTest::qWait(50);
    ok &= test::speichere(&fehlt, ziel, QStringLiteral("moneymoney-fehlt"));
    return ok;
}

} // namespace pq
