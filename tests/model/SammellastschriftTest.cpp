/*
 * Tests how Sammellastschrift::pruefe sorts a folder of templates into a batch of direct debits,
 * and which complaints it raises. It also tests how auftraege turns the checked batch into orders.
 * The helper mandat builds a complete basic direct debit on one account and IBAN, and ueberweisung
 * builds a transfer, which pruefe skips. The tests read the result's complaints, skipped names,
 * currency, sum, count and kind. They then check aufzaehlung's naming of payees and the fields
 * auftraege sets on each copied mandate.
 */
#include "model/Sammellastschrift.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

using namespace test;

using Z = Zahlungsauftrag;
// Creditor ID given to most checks. With it, the good batches carry no complaint, while the ID
// with different check digits further down raises the check-digit complaint.
const QString glaeubiger = QStringLiteral("DE98ZZZ09999999999");

// Builds a template that passes the per-mandate checks: the same account and IBAN for all, a
// reference made from the name, a signature date and the basic kind. With the default betrag of
// 10, two mandates sum to 20.
Vorlage mandat(const QString& name, int betrag = 10)
{
    Vorlage v;
    v.name = name;
    v.auftrag.art = Z::Art::lastschrift;
    v.auftrag.kontoID = QStringLiteral("12030000:1");
    v.auftrag.empfaenger = name;
    v.auftrag.iban = QStringLiteral("DE02120300000000202051");
    v.auftrag.betrag = Decimal(betrag);
    v.auftrag.mandatsreferenz = QStringLiteral("M-") + name;
    v.auftrag.mandatsdatum = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    v.auftrag.lastschriftart = Z::Lastschriftart::basis;
    return v;
}

// A transfer template, which pruefe lists under uebersprungen instead of taking it as a mandate.
Vorlage ueberweisung(const QString& name)
{
    Vorlage v;
    v.name = name;
    v.auftrag.art = Z::Art::ueberweisung;
    return v;
}

TEST(Sammellastschrift, Complaints)
{
    // A folder of transfers only: both are skipped, the currency still reads EUR and the sum is
    // zero, so the batch cannot be submitted.
    const auto keine = Sammellastschrift::pruefe(
        { ueberweisung(QStringLiteral("Miete")), ueberweisung(QStringLiteral("Strom")) }, glaeubiger);
    EXPECT_EQ(keine.beanstandungen, QStringList { QStringLiteral("In diesem Ordner liegt kein Lastschriftmandat.") });
    EXPECT_EQ(keine.uebersprungen, texte({ "Miete", "Strom" }));
    EXPECT_EQ(keine.waehrung, QStringLiteral("EUR"));
    EXPECT_EQ(keine.summe, Decimal(0));
    EXPECT_FALSE(keine.istEinreichbar());

    // The transfer between the two mandates is dropped, so the sum is 10 + 5 = 15 and the count is
    // 2.
    const auto gut = Sammellastschrift::pruefe(
        { mandat(QStringLiteral("A")), ueberweisung(QStringLiteral("U")), mandat(QStringLiteral("B"), 5) }, glaeubiger);
    EXPECT_TRUE(gut.beanstandungen.isEmpty()) << gut.beanstandungen.join(u'\n').toStdString();
    EXPECT_TRUE(gut.istEinreichbar());
    EXPECT_EQ(gut.summe, Decimal(15));
    EXPECT_EQ(gut.anzahl(), 2);
    EXPECT_EQ(gut.art(), Z::Lastschriftart::basis);

    // A single mandate is refused, and the complaint points to the single direct debit instead.
    const auto einer = Sammellastschrift::pruefe({ mandat(QStringLiteral("A")) }, glaeubiger);
    EXPECT_EQ(einer.beanstandungen,
        QStringList {
            QStringLiteral("Ein Sammler braucht mindestens zwei Mandate. Für eines genügt die Einzellastschrift.") });
    EXPECT_FALSE(einer.istEinreichbar());

    // Every complaint at once, in its fixed order.
    Vorlage firma = mandat(QStringLiteral("B"));
    // B differs from A in kind, account and currency, and its reference is only blanks, which
    // counts as missing.
    firma.auftrag.lastschriftart = Z::Lastschriftart::firmen;
    firma.auftrag.kontoID = QStringLiteral("other");
    firma.auftrag.waehrung = QStringLiteral("CHF");
    firma.auftrag.mandatsreferenz = QStringLiteral(" \t");
    // C has a zero amount, no signature date and an IBAN whose check digits fail.
    Vorlage ohneDatum = mandat(QStringLiteral("C"), 0);
    ohneDatum.auftrag.mandatsdatum.reset();
    ohneDatum.auftrag.iban = QStringLiteral("DE00120300000000202051");
    Vorlage negativ = mandat(QStringLiteral("D"), -3);
    // The third argument caps the batch at 2 posts, so four mandates exceed it.
    const auto alles = Sammellastschrift::pruefe(
        { mandat(QStringLiteral("A")), firma, ohneDatum, negativ }, QStringLiteral("DE99ZZZ09999999999"), 2);
    EXPECT_EQ(alles.beanstandungen,
        (QStringList {
            QStringLiteral("Die hinterlegte Gläubiger-ID stimmt nicht – die Prüfziffer passt nicht."),
            QStringLiteral("Der Ordner enthält Basis- und Firmenlastschriften. Ein Sammler trägt nur eine Art; lege "
                           "sie in getrennte Ordner."),
            QStringLiteral("Die Mandate gehören zu verschiedenen Konten. Ein Sammler wird einem Konto gutgeschrieben."),
            QStringLiteral("Die Mandate lauten auf verschiedene Währungen."),
            QStringLiteral("Bei B und C fehlt die Mandatsreferenz oder das Unterschriftsdatum."),
            QStringLiteral("Bei C stimmt die IBAN nicht."),
            QStringLiteral("Bei C und D fehlt der Betrag."),
            QStringLiteral("Die Bank nimmt höchstens 2 Posten in einem Sammler; hier sind es 4."),
        }));
    // With basic and company debits mixed, art() gives no kind.
    EXPECT_EQ(alles.art(), std::nullopt);
    // anzahl() still counts all four mandates although the batch is refused.
    EXPECT_EQ(alles.anzahl(), 4);
    // Only the amounts in the batch's currency add up: 10 + 0 − 3, not the 10 CHF.
    EXPECT_EQ(alles.waehrung, QStringLiteral("EUR"));
    EXPECT_EQ(alles.summe, Decimal(7));

    // A creditor ID of blanks, with three mandates under a limit of 3, yields only the missing-ID
    // complaint and not the check-digit one.
    const auto ohneID = Sammellastschrift::pruefe(
        { mandat(QStringLiteral("A")), mandat(QStringLiteral("B")), mandat(QStringLiteral("C")) },
        QStringLiteral(" \t "), 3);
    EXPECT_EQ(ohneID.beanstandungen,
        QStringList { QStringLiteral(
            "Es ist keine Gläubiger-ID hinterlegt. Sie steht in den Einstellungen unter „Lastschriften“.") });

    Vorlage ohneArt = mandat(QStringLiteral("B"));
    // A mandate without a kind does not count as a mix, so the batch takes the basic kind from A.
    ohneArt.auftrag.lastschriftart.reset();
    const auto gemischt = Sammellastschrift::pruefe({ mandat(QStringLiteral("A")), ohneArt }, glaeubiger);
    EXPECT_TRUE(gemischt.beanstandungen.isEmpty());
    EXPECT_EQ(gemischt.art(), Z::Lastschriftart::basis);
}

TEST(Sammellastschrift, NamingAndOrders)
{
    // Builds an order with only the payee set, for the naming cases.
    const auto auftrag = [](const char* name) {
        Z a;
        a.empfaenger = QString::fromUtf8(name);
        return a;
    };
    struct Fall
    {
        QList<Z> auftraege;
        QString text;
    };
    // Empty payees are left out. None left gives the generic wording, two names are joined with
    // "und", and three or more name the first and count the rest.
    const QList<Fall> faelle = {
        { {}, QStringLiteral("einem Mandat") },
        { { auftrag(""), auftrag("") }, QStringLiteral("einem Mandat") },
        { { auftrag("A") }, QStringLiteral("A") },
        { { auftrag("A"), auftrag(""), auftrag("B") }, QStringLiteral("A und B") },
        { { auftrag("A"), auftrag("B"), auftrag("C") }, QStringLiteral("A und 2 weiteren") },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Sammellastschrift::aufzaehlung(f.auftraege), f.text);

    const auto befund
        = Sammellastschrift::pruefe({ mandat(QStringLiteral("A")), mandat(QStringLiteral("B")) }, glaeubiger);
    const QDateTime faellig(QDate(2026, 5, 4), QTime(0, 0), Qt::UTC);
    const QDateTime jetzt(QDate(2026, 4, 1), QTime(9, 0), Qt::UTC);
    // Turns the checked batch into one order per mandate, stamped with the due date, the first
    // sequence, the batch tag and the creation time.
    const auto orders
        = Sammellastschrift::auftraege(befund, faellig, Z::Sequenz::erste, QStringLiteral("BATCH"), jetzt);
    ASSERT_EQ(orders.size(), 2);
    // Each order must equal its mandate except for the fields auftraege sets, and it must carry a
    // new id.
    for (qsizetype i = 0; i < orders.size(); ++i) {
        EXPECT_NE(orders[i].id, befund.mandate[i].id);
        Z erwartet = befund.mandate[i];
        erwartet.id = orders[i].id;
        erwartet.faelligkeit = faellig;
        erwartet.sequenz = Z::Sequenz::erste;
        erwartet.sammelkennung = QStringLiteral("BATCH");
        erwartet.erstelltAm = jetzt;
        EXPECT_EQ(orders[i], erwartet);
    }
    // The new ids also differ from each other.
    EXPECT_NE(orders[0].id, orders[1].id);
}

} // namespace
} // namespace pq
