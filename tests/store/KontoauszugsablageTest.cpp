/*
 * Tests how downloaded bank statements are filed into one folder per account. lege takes a
 * delivery, an account, a fetch time and a base path, and returns one Ablage per statement with
 * its outcome and path. neu then picks the newly filed paths out of that list, and vorhandene
 * lists what already lies in the account's folder. Stored copies are recognised by content or by a
 * fingerprint in the file name, not by their name. ordnername, freierName and fingerabdruck are
 * also checked on their own.
 */
#include "store/Kontoauszugsablage.h"

#include "platform/Dateien.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace pq;

namespace {

// A complete one-page PDF with a correct cross-reference table; `text` ends up in the
// page's content stream, so each text gives different bytes.
QByteArray pdf(const QByteArray& text)
{
    const QByteArray inhalt = "BT /F1 12 Tf 72 720 Td (" + text + ") Tj ET";
    const QList<QByteArray> objekte = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> "
        ">> >>",
        "<< /Length " + QByteArray::number(inhalt.size()) + " >>\nstream\n" + inhalt + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray datei = "%PDF-1.4\n";
    // stellen records each object's byte offset before the object is appended; the xref table
    // below must list exactly these offsets, in object order starting at object 1.
    QList<qsizetype> stellen;
    for (int i = 0; i < objekte.size(); ++i) {
        stellen.append(datei.size());
        datei += QByteArray::number(i + 1) + " 0 obj\n" + objekte[i] + "\nendobj\n";
    }
    const qsizetype xref = datei.size();
    // The entry count is one more than the objects because object 0 takes the first, free entry.
    datei += "xref\n0 " + QByteArray::number(objekte.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype s : stellen)
        datei += QByteArray::number(s).rightJustified(10, '0') + " 00000 n \n";
    // startxref points at the offset taken just before the xref table was appended.
    datei += "trailer\n<< /Size " + QByteArray::number(objekte.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return datei;
}

FinTS::Kontoauszug auszug(const QByteArray& text, std::optional<int> nummer = {}, std::optional<int> jahr = {})
{
    // The second member stays std::nullopt; the optional number and year fill the third and
    // fourth.
    return { pdf(text), std::nullopt, nummer, jahr };
}

// A fixed fetch time; statements without a usable number are named after this day's date, as the
// expected names below show.
const QDateTime abruf(QDate(2026, 11, 17), QTime(0, 30), QTimeZone("Europe/Berlin"));

QStringList namenKontoauszugsablage(const QStringList& pfade)
{
    QStringList n;
    for (const QString& p : pfade)
        n.append(QFileInfo(p).fileName());
    return n;
}

} // namespace

TEST(Kontoauszugsablage, FilesNewStatementsOnceWithFreeNames)
{
    QTemporaryDir tmp;
    const BankAccount giro
        = BankAccount::neu(QStringLiteral("12030000"), QStringLiteral("1234567"), QStringLiteral("Girokonto"));
    // Two statements are numbered with a year and one has neither. One has number 0, which is
    // treated like no number. One repeats the third, and one is not a PDF.
    const QList<FinTS::Kontoauszug> lieferung = {
        auszug("Auszug 7", 7, 2026),
        auszug("Auszug 1234", 1234, 2026),
        auszug("ohne Nummer A"),
        auszug("ohne Nummer B", 0, 2026),
        auszug("ohne Nummer A"), // the same document twice in one delivery
        { QByteArray("<html>keine PDF</html>"), std::nullopt, 8, 2026 },
    };
    const QList<Kontoauszugsablage::Ablage> ablagen = Kontoauszugsablage::lege(lieferung, giro, abruf, tmp.path());
    using Ausgang = Kontoauszugsablage::Ablage::Ausgang;
    QList<Ausgang> ausgaenge;
    for (const auto& a : ablagen)
        ausgaenge.append(a.ausgang);
    // Outcomes line up with the delivery: four filed, the repeat reported as already present, and
    // the non-PDF bytes rejected.
    EXPECT_EQ(ausgaenge,
        QList<Ausgang>({ Ausgang::abgelegt, Ausgang::abgelegt, Ausgang::abgelegt, Ausgang::abgelegt, Ausgang::schonDa,
            Ausgang::gescheitert }));
    // The repeated document points at the file its first copy went to.
    EXPECT_EQ(ablagen[4].pfad, ablagen[2].pfad);
    const QStringList erste = Kontoauszugsablage::neu(ablagen);
    // Numbers are padded to three digits but never cut (7 becomes 007, 1234 stays). The two
    // undated statements share the fetch date, so the second gets " (2)".
    EXPECT_EQ(namenKontoauszugsablage(erste),
        QStringList({ QStringLiteral("Kontoauszug 2026-007.pdf"), QStringLiteral("Kontoauszug 2026-1234.pdf"),
            QStringLiteral("Kontoauszug 2026-11-17.pdf"), QStringLiteral("Kontoauszug 2026-11-17 (2).pdf") }));
    // Files go under a Kontoauszüge folder in the base path, then a folder named after the
    // account.
    const QString ordner = tmp.path() + QStringLiteral("/Kontoausz\u00fcge/Girokonto");
    EXPECT_EQ(test::dateiLesen(ordner + QStringLiteral("/Kontoauszug 2026-007.pdf")), pdf("Auszug 7"));
    // Every newly filed statement gets mode 0600, owner read and write only.
    for (const QString& pfad : erste)
        EXPECT_EQ(test::modus(pfad), 0600) << pfad.toStdString();

    // Delivered again the next day: nothing new. A copy the user renamed still counts.
    QFile::rename(ordner + QStringLiteral("/Kontoauszug 2026-007.pdf"), ordner + QStringLiteral("/Nebenkosten.pdf"));
    // Same delivery, later fetch time: the undated names would now carry another date, yet nothing
    // is filed again because the stored copies are recognised.
    const auto wieder = Kontoauszugsablage::lege(lieferung, giro, abruf.addDays(1), tmp.path());
    EXPECT_TRUE(Kontoauszugsablage::neu(wieder).isEmpty());
    EXPECT_EQ(wieder[0].ausgang, Ausgang::schonDa);
    // The outcome's path follows the user's rename instead of the original name.
    EXPECT_EQ(namenKontoauszugsablage({ wieder[0].pfad }), QStringList({ QStringLiteral("Nebenkosten.pdf") }));
    // Renamed with an upper-case extension it is listed but no longer recognised.
    QFile::rename(ordner + QStringLiteral("/Nebenkosten.pdf"), ordner + QStringLiteral("/Nebenkosten.PDF"));
    // Filing statement 7 again therefore creates a fresh file under its usual name.
    EXPECT_EQ(namenKontoauszugsablage(Kontoauszugsablage::neu(
                  Kontoauszugsablage::lege({ auszug("Auszug 7", 7, 2026) }, giro, abruf, tmp.path()))),
        QStringList({ QStringLiteral("Kontoauszug 2026-007.pdf") }));

    QStringList gelistet;
    for (const auto& d : Kontoauszugsablage::vorhandene(giro, tmp.path()))
        gelistet.append(d.name());
    // vorhandene gives names without extension, the .PDF file included. The expected list is in
    // descending name order, not in the order of filing.
    EXPECT_EQ(gelistet,
        QStringList({ QStringLiteral("Nebenkosten"), QStringLiteral("Kontoauszug 2026-1234"),
            QStringLiteral("Kontoauszug 2026-11-17 (2)"), QStringLiteral("Kontoauszug 2026-11-17"),
            QStringLiteral("Kontoauszug 2026-007") }));
    // The last entry is the fresh copy of statement 7, and groesse is its size in bytes.
    EXPECT_EQ(Kontoauszugsablage::vorhandene(giro, tmp.path()).last().groesse, pdf("Auszug 7").size());

    // A file whose name ends in a statement's fingerprint stands for that statement.
    const FinTS::Kontoauszug achter = auszug("Auszug 8", 8, 2026);
    // The archive file holds unrelated bytes, so only its name, ending in the fingerprint of
    // statement 8's PDF, can make lege report schonDa.
    QFile archiv(
        ordner + QStringLiteral("/Archiv-") + Kontoauszugsablage::fingerabdruck(achter.pdf) + QStringLiteral(".pdf"));
    ASSERT_TRUE(archiv.open(QIODevice::WriteOnly));
    archiv.write("anderer Inhalt");
    archiv.close();
    // value(0) yields a default Ablage if lege returns an empty list, so the check fails instead
    // of reading out of range.
    EXPECT_EQ(Kontoauszugsablage::lege({ achter }, giro, abruf, tmp.path()).value(0).ausgang, Ausgang::schonDa);
}

TEST(Kontoauszugsablage, FolderNamesAreSafeAndCanonical)
{
    struct Fall
    {
        QString anzeigename;
        QString ordner;
    };
    const QString id = QStringLiteral("12030000:1234567");
    const Fall faelle[] = {
        { QStringLiteral("Giro/Privat: 2026"), QStringLiteral("Giro-Privat- 2026") },
        { QStringLiteral("  Tagesgeld \n"), QStringLiteral("Tagesgeld") },
        { QStringLiteral("???"), id },
        { QStringLiteral(".."), id },
        { QStringLiteral("../../etc"), QStringLiteral("..-..-etc") },
        { QString(), id },
        // Decomposed and precomposed umlauts give one folder.
        { QStringLiteral("Su\u0308dkonto"), QStringLiteral("S\u00fcdkonto") },
        { QStringLiteral("S\u00fcdkonto"), QStringLiteral("S\u00fcdkonto") },
    };
    for (const Fall& f : faelle) {
        BankAccount konto = BankAccount::neu(QStringLiteral("12030000"), QStringLiteral("1234567"), f.anzeigename);
        EXPECT_EQ(Kontoauszugsablage::ordnername(konto), f.ordner) << f.anzeigename.toStdString();
    }
    // An id with a slash never leads out of the statements folder.
    BankAccount schraeg = BankAccount::neu(QStringLiteral("x"), QStringLiteral("/../../y"), QStringLiteral("?"));
    // Here the fallback id itself holds slashes, yet the folder name must still contain none.
    EXPECT_FALSE(Kontoauszugsablage::ordnername(schraeg).contains(u'/'));

    QTemporaryDir tmp;
    const BankAccount nfd = BankAccount::neu(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Su\u0308d"));
    const BankAccount nfc = BankAccount::neu(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("S\u00fcd"));
    // Listing an account with no folder returns nothing and does not create the statements folder.
    EXPECT_TRUE(Kontoauszugsablage::vorhandene(nfd, tmp.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/Kontoausz\u00fcge")));
    // Filed under the decomposed name and found under the precomposed one, since both map to the
    // same folder.
    Kontoauszugsablage::lege({ auszug("Süd") }, nfd, abruf, tmp.path());
    EXPECT_EQ(Kontoauszugsablage::vorhandene(nfc, tmp.path()).size(), 1);
}

TEST(Kontoauszugsablage, FreeNameNeverReplacesAFile)
{
    QTemporaryDir tmp;
    const QString vorschlag = QStringLiteral("Kontoauszug 2026-11-17.pdf");
    // Occupy the proposed name and every numbered variant from (2) to (99).
    Dateien::schreibeAtomar(tmp.filePath(vorschlag), "x");
    for (int n = 2; n <= 99; ++n)
        Dateien::schreibeAtomar(tmp.filePath(QStringLiteral("Kontoauszug 2026-11-17 (%1).pdf").arg(n)), "x");
    const QString mitAbdruck
        = QStringLiteral("Kontoauszug 2026-11-17 ") + Kontoauszugsablage::fingerabdruck(vorschlag.toUtf8());
    // With all of those taken, freierName appends the fingerprint of the proposal's UTF-8 bytes
    // instead of counting on.
    EXPECT_EQ(Kontoauszugsablage::freierName(vorschlag, tmp.path()), mitAbdruck + QStringLiteral(".pdf"));
    Dateien::schreibeAtomar(tmp.filePath(mitAbdruck + QStringLiteral(".pdf")), "x");
    // When the fingerprinted name is taken too, numbering restarts at (2) after the fingerprint.
    EXPECT_EQ(Kontoauszugsablage::freierName(vorschlag, tmp.path()), mitAbdruck + QStringLiteral(" (2).pdf"));
    // Pins the fingerprint of a known input to a fixed eight-character hex string, so any change
    // in how it is computed shows up here.
    EXPECT_EQ(Kontoauszugsablage::fingerabdruck("abc"), QStringLiteral("ba7816bf"));
}
