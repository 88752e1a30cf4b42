/*
 * Tests how a logged-in FinTSSitzung fetches and changes orders held at the bank and fetches
 * electronic statements. It runs against a SkriptBank that answers each request after the login
 * with the next scripted step. Each case adds parameter segments that decide which transactions
 * the bank offers, and may narrow them through the account's UPD list given to girokonto. It then
 * checks the result or error text, the requests counted by gesendet, and the exact wire text from
 * draht. Cases that refuse must do so before any request is sent.
 */
#include "VorfallTesthilfen.h"

#include "fints/message/FinTSLesen.h"
#include "platform/Abgebrochen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;
using Fehlerfall = FinTSFehler::Fall;

namespace {

// SEPA parameters that name the pain.001.001.03 format. Creating a standing order needs this
// format.
const QString sepa = u"HISPAS:30:1:3+1+1+0+J:J:N:sepade?:xsd?:pain.001.001.03.xsd'"_s;
// Offers the standing-order list (HKCDB).
const QString dauerListe = u"HICDBS:40:1:3+1+1+0+N'"_s;
// Offers the scheduled-order list (HKCSB).
const QString terminListe = u"HICSBS:41:1:3+1+1+0+N:N'"_s;
const QByteArray pain = "<Document>Miete</Document>";

QString hicdb(const QString& kennung, const QString& loeschbar = u"J"_s)
{
    // A held standing order with id kennung, first run 20260101, monthly, turnus 1, on day 1. The
    // last element is the deletable flag, J unless given.
    return u"HICDB:4:1:3+DE02120300000000202051:BYLADEM1001+sepade?:xsd?:pain.001.001.03.xsd+@4@<d/>+"_s + kennung
        + u"+20260101:M:1:1+J+J+"_s + loeschbar + u'\'';
}

QString hicsb(const QString& kennung)
{
    return u"HICSB:5:1:3+DE02120300000000202051:BYLADEM1001+sepade?:xsd?:pain.001.001.03.xsd+@4@<t/>+"_s + kennung
        + u"+J+J'"_s;
}

QString weiter(const QString& punkt)
{
    // A 3040 notice whose last element is the continuation point. Each reply that carries one
    // makes the session ask for the next page.
    return u"HIRMS:3:2:3+3040::Weitere Aufträge.:"_s + punkt + u'\'';
}

FinTS::Bestandsauftrag dauerauftrag()
{
    // The Bestandsauftrag an hicdb segment with id "DA-1" stands for. Its pain, descriptor, id and
    // turnus reappear in the HKCDL that is sent.
    FinTS::Bestandsauftrag a;
    a.pain = "<d/>";
    a.descriptor = u"sepade:xsd:pain.001.001.03.xsd"_s;
    a.auftragsidentifikation = u"DA-1"_s;
    a.ersteAusfuehrung = QDate(2026, 1, 1);
    a.zeiteinheit = u"M"_s;
    a.turnus = 1;
    a.ausfuehrungstag = 1;
    return a;
}

QStringList kennungen(const QList<FinTS::Bestandsauftrag>& auftraege)
{
    QStringList liste;
    for (const FinTS::Bestandsauftrag& a : auftraege)
        liste.append(a.auftragsidentifikation.value_or(u"?"_s));
    return liste;
}

class BestandTest : public VorfallTest
{
};

// The lists of held orders: a failed list is logged and the other one still counts; every list
// failing throws the first error; "3010" means an empty list.
TEST_F(BestandTest, HeldOrderLists)
{
    struct Fall
    {
        const char* name;
        QString parameter;
        QList<BankSchritt> schritte;
        QStringList auftraege;
        bool vollstaendig;
        std::optional<QString> fehler;
        qsizetype anfragen;
        QStringList erlaubt = {}; // the account's UPD list
    };
    // A partly failed reply. The expected error text joins both messages, one per line.
    const BankSchritt abgelehnt = schritt(u"HIRMG:2:2+9050::Teilweise fehlerhaft.'HIRMS:3:2:3+9210::Nicht möglich.'"_s);
    const Fall faelle[] = {
        { "both lists", dauerListe + terminListe, { antwort(hicdb(u"DA-1"_s)), antwort(hicsb(u"T-1"_s)) },
            { u"DA-1"_s, u"T-1"_s }, true, std::nullopt, 2 },
        { "HKCDB fails, HKCSB delivers", dauerListe + terminListe,
            { abgelehnt, antwort(hicsb(u"T-1"_s) + hicsb(u"T-2"_s)) }, { u"T-1"_s, u"T-2"_s }, false, std::nullopt, 2 },
        { "both fail", dauerListe + terminListe, { abgelehnt, abgelehnt }, {}, false,
            u"9050 Teilweise fehlerhaft.\n9210 Nicht möglich."_s, 2 },
        { "3010 without class 9", dauerListe, { antwort(u"HIRMS:3:2:3+3010::Keine Einträge.'"_s) }, {}, true,
            std::nullopt, 1 },
        { "3010 with class 9", dauerListe,
            { schritt(u"HIRMG:2:2+9050::Teilweise fehlerhaft.'HIRMS:3:2:3+3010::Keine Einträge.'"_s) }, {}, true,
            std::nullopt, 1 },
        { "pages", dauerListe,
            { antwort(weiter(u"P1"_s) + hicdb(u"DA-1"_s)), antwort(weiter(u"P2"_s) + hicdb(u"DA-2"_s)),
                antwort(hicdb(u"DA-3"_s)) },
            { u"DA-1"_s, u"DA-2"_s, u"DA-3"_s }, true, std::nullopt, 3 },
        { "repeated point", dauerListe,
            { antwort(weiter(u"P1"_s) + hicdb(u"DA-1"_s)), antwort(weiter(u"P1"_s) + hicdb(u"DA-2"_s)) },
            { u"DA-1"_s, u"DA-2"_s }, false, std::nullopt, 2 },
        // A rejection on a later page drops the earlier pages of that list.
        { "rejected on page two", dauerListe, { antwort(weiter(u"P1"_s) + hicdb(u"DA-1"_s)), abgelehnt }, {}, false,
            u"9050 Teilweise fehlerhaft.\n9210 Nicht möglich."_s, 2 },
        // Not asked is not empty: the stored orders must stay.
        { "neither offered", QString(), {}, {}, false, std::nullopt, 0 },
        { "UPD allows neither", dauerListe + terminListe, {}, {}, false, std::nullopt, 0, { u"HKSAL"_s } },
        { "UPD without HKCDB", dauerListe + terminListe, { antwort(hicsb(u"T-1"_s)) }, { u"T-1"_s }, true, std::nullopt,
            1, { u"HKCSB"_s } },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The bank offers SEPA plus the case's list parameters and answers with the case's steps
        // after the login.
        SkriptBank bank(pin, mitAnmeldung(sepa + fall.parameter, fall.schritte));
        auto s = angemeldet(bank);
        if (fall.fehler) {
            // Holds the thrown FinTSFehler, or nothing if the call did not throw.
            const auto fehler = fehlerVon<FinTSFehler>([&] { s->bestaende(girokonto(), {}); });
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->text(), *fall.fehler);
        } else {
            const FinTSSitzung::Bestandsliste liste = s->bestaende(girokonto(fall.erlaubt), {});
            EXPECT_EQ(kennungen(liste.auftraege), fall.auftraege);
            // vollstaendig is false whenever a list failed, repeated a continuation point, or was
            // never asked.
            EXPECT_EQ(liste.vollstaendig, fall.vollstaendig);
        }
        // Counts the requests sent after the login, one per page.
        EXPECT_EQ(gesendet(bank).size(), fall.anfragen);
    }
}

TEST_F(BestandTest, HeldOrderRequestsCarryFormatAndContinuationPoint)
{
    SkriptBank bank(pin,
        mitAnmeldung(sepa + dauerListe + terminListe,
            { antwort(weiter(u"P?:1"_s) + hicdb(u"DA-1"_s)), antwort(hicdb(u"DA-2"_s)), antwort(hicsb(u"T-1"_s)) }));
    auto s = angemeldet(bank);
    // Only the standing-order list is fetched, so the scripted scheduled-order reply is never
    // used.
    const FinTSSitzung::Bestandsliste liste = s->liegendeDaueraufraege(girokonto(), {});
    EXPECT_EQ(kennungen(liste.auftraege), (QStringList { u"DA-1"_s, u"DA-2"_s }));
    // The first page carries the account and the format descriptor but no continuation point.
    EXPECT_EQ(draht(bank, 1, u"HKCDB"_s),
        u"HKCDB:3:1+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678+sepade?:xsd?:pain.001.001.03.xsd'"_s);
    // The follow-up ends with the point exactly as the bank sent it, after empty elements.
    EXPECT_TRUE(draht(bank, 2, u"HKCDB"_s).endsWith(u"+++P?:1'"_s)) << draht(bank, 2, u"HKCDB"_s).toStdString();
}

// A new continuation point every time: 20 requests per list and an incomplete result.
TEST_F(BestandTest, PageLimit)
{
    QList<BankSchritt> seiten;
    // Each page brings a new point, so only the limit stops the paging.
    for (int i = 1; i <= 20; ++i)
        seiten.append(antwort(weiter(u"P"_s + QString::number(i)) + hicdb(u"DA-"_s + QString::number(i))));
    SkriptBank bank(pin, mitAnmeldung(sepa + dauerListe, seiten));
    auto s = angemeldet(bank);
    const FinTSSitzung::Bestandsliste liste = s->bestaende(girokonto(), {});
    EXPECT_EQ(liste.auftraege.size(), 20);
    EXPECT_FALSE(liste.vollstaendig);
    EXPECT_EQ(gesendet(bank).size(), 20);
}

TEST_F(BestandTest, CancellationEndsTheListsInsteadOfBeingLogged)
{
    // A cancelled TAN prompt on the first list ends the whole fetch; the second is not asked.
    SkriptBank bank(pin,
        mitAnmeldung(sepa + dauerListe + terminListe,
            { antwort(u"HITAN:6:7:4+4++REF-1+Bitte TAN eingeben'"_s), antwort(hicsb(u"T-1"_s)) },
            { { u"HKCDB"_s, true } }));
    // The TAN callback gives no TAN, which the session treats as a cancelled approval.
    freigabe->tan = [](const FinTS::TanAufforderung&, std::stop_token) { return std::optional<QString>(); };
    auto s = angemeldet(bank);
    const auto fehler = fehlerVon<FinTSFehler>([&] { s->bestaende(girokonto(), {}); });
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->fall(), Fehlerfall::freigabeAbgebrochen);
    // Only the HKCDB request went out before the fetch ended.
    EXPECT_EQ(gesendet(bank).size(), 1);
}

// ---- standing orders ----

TEST_F(BestandTest, StandingOrderDeletionChecks)
{
    struct Fall
    {
        const char* name;
        QString parameter;
        FinTS::Bestandsauftrag auftrag;
        std::optional<QDate> ab;
        QString fehler; // empty: sent
        QString erwartet; // the HKCDL sent
        QStringList erlaubt = {}; // the account's UPD list
    };
    FinTS::Bestandsauftrag nichtLoeschbar = dauerauftrag();
    nichtLoeschbar.loeschbar = false;
    FinTS::Bestandsauftrag termin = dauerauftrag();
    termin.art = FinTS::Bestandsauftrag::Art::termin;
    const QString mitDaten
        = u"HKCDL:3:1+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678+sepade?:xsd?:pain.001.001.03.xsd+@4@<d/>++DA-1+20260101:M:1:1'"_s;
    // Offered with versions 1 and 2, version 1 is sent. The two flags after "0:0" decide, as the
    // cases show, whether a dated deletion is allowed and whether order data go along.
    const Fall faelle[] = {
        { "versions 1 and 2: 1 is sent", u"HICDLS:50:1:3+1+1+0+0:0:N:J'HICDLS:51:2:3+1+1+0+0:0:N:J'"_s, dauerauftrag(),
            std::nullopt, {}, mitDaten },
        { "only version 2: 2 is sent", u"HICDLS:51:2:3+1+1+0+0:0:N:J'"_s, dauerauftrag(), std::nullopt, {},
            QString(mitDaten).replace(u"HKCDL:3:1"_s, u"HKCDL:3:2"_s) },
        { "without order data", u"HICDLS:50:1:3+1+1+0+0:0:J:N'"_s, dauerauftrag(), std::nullopt, {},
            u"HKCDL:3:1+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678++++DA-1+20260101:M:1:1'"_s },
        { "not offered", QString(), dauerauftrag(), std::nullopt,
            u"Dieses Haus bietet das Löschen von Daueraufträgen nicht an."_s, {} },
        { "UPD excludes it", u"HICDLS:50:1:3+1+1+0+0:0:N:J'"_s, dauerauftrag(), std::nullopt,
            u"Dieses Haus bietet das Löschen von Daueraufträgen bei diesem Konto nicht an."_s, {}, { u"HKCDE"_s } },
        { "dated, allowed", u"HICDLS:50:1:3+1+1+0+0:0:J:J'"_s, dauerauftrag(), QDate(2026, 12, 1), {},
            u"HKCDL:3:1+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678+sepade?:xsd?:pain.001.001.03.xsd+@4@<d/>+20261201+DA-1+20260101:M:1:1'"_s },
        { "dated, not allowed", u"HICDLS:50:1:3+1+1+0+0:0:N:J'"_s, dauerauftrag(), QDate(2026, 12, 1),
            u"Dieses Haus bietet das terminierte Löschen von Daueraufträgen nicht an."_s, {} },
        { "not deletable", u"HICDLS:50:1:3+1+1+0+0:0:N:J'"_s, nichtLoeschbar, std::nullopt,
            u"Die Bank führt diesen Dauerauftrag als nicht löschbar. Löschen lässt er sich dann nur im Onlinebanking "
            "oder in der Filiale."_s,
            {} },
        { "scheduled order", u"HICDLS:50:1:3+1+1+0+0:0:N:J'"_s, termin, std::nullopt,
            u"Die Bank hat zu diesem Dauerauftrag keinen vollständigen Turnus geliefert. Ohne ihn nimmt sie die "
            "Löschung nicht an."_s,
            {} },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank bank(pin, mitAnmeldung(sepa + fall.parameter, { antwort(u"HIRMS:3:2:3+0020::Gelöscht.'"_s) }));
        auto s = angemeldet(bank);
        const FinTS::Kontobezug konto = girokonto(fall.erlaubt);
        // Every refusal is thrown before any request, so nothing is sent.
        if (!fall.fehler.isEmpty()) {
            const auto fehler
                = fehlerVon<FinTSFehler>([&] { s->loescheDauerauftrag(fall.auftrag, konto, fall.ab, {}); });
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->text(), fall.fehler);
            EXPECT_TRUE(gesendet(bank).isEmpty());
            continue;
        }
        // The scripted 0020 reply counts as accepted.
        EXPECT_TRUE(FinTS::istAngenommen(s->loescheDauerauftrag(fall.auftrag, konto, fall.ab, {})));
        EXPECT_EQ(draht(bank, 1, u"HKCDL"_s), fall.erwartet);
    }
}

TEST_F(BestandTest, StandingOrderDeletionWithoutDeletionRulesSendsTheDatedDeletionWithOrderData)
{
    // HKCDL offered (by its TAN flag's entry and a version) but no HICDLS parameter group.
    SkriptBank bank(
        pin, mitAnmeldung(sepa + u"HICDLS:50:1:3+1+1+0'"_s, { antwort(u"HIRMS:3:2:3+0020::Gelöscht.'"_s) }));
    auto s = angemeldet(bank);
    // No deletion rules, yet the deletion is still sent with a date and order data.
    ASSERT_FALSE(s->dauerauftragsloeschung());
    s->loescheDauerauftrag(dauerauftrag(), girokonto(), QDate(2026, 12, 1), {});
    EXPECT_EQ(draht(bank, 1, u"HKCDL"_s),
        u"HKCDL:3:1+DE02120300000000202051:BYLADEM1001:1234567890::280:12345678+sepade?:xsd?:pain.001.001.03.xsd+@4@<d/>+20261201+DA-1+20260101:M:1:1'"_s);
    // The log names the order's id and the date.
    EXPECT_TRUE(texte().contains(u"Dauerauftrag löschen: Kennung DA-1, zum 20261201"_s));
}

TEST_F(BestandTest, StandingOrderCreationAndChange)
{
    // Creation parameters (HICDES).
    const QString einrichten = u"HICDES:60:1:3+1+1+0+4:0:9999:0102030612:0102030405'"_s;
    // Change parameters (HICDNS).
    const QString terminiert = u"HICDNS:61:1:3+1+1+0+2:0:9999:J:J:J:J:J:N:J:J:J:0102030612:0102030405'"_s;
    SkriptBank bank(pin,
        mitAnmeldung(sepa + einrichten + terminiert,
            { antwort(u"HIRMS:3:2:3+0020::Eingerichtet.'HICDE:4:1:3+DA-9'"_s),
                antwort(u"HIRMS:3:2:3+0020::Geändert.'HICDN:4:1:3+DA-10+DA-1'"_s),
                antwort(u"HIRMS:3:2:3+0020::Geändert.'"_s) }));
    auto s = angemeldet(bank);
    const FinTSSitzung::Dauerauftragsergebnis neu = s->richteDauerauftragEin(
        girokonto(), pain, std::nullopt, QDate(2026, 12, 1), FinTS::Zeiteinheit::monatlich, 1, 1, std::nullopt, {});
    // The new id comes from the HICDE segment of the reply.
    EXPECT_EQ(neu.kennung, u"DA-9"_s);
    EXPECT_TRUE(texte().contains(u"Dauerauftrag: ab 20261201, M1 am 1. unbegrenzt"_s));
    const FinTSSitzung::Dauerauftragsergebnis geaendert = s->aendereDauerauftrag(dauerauftrag(), girokonto(), pain,
        QDate(2026, 12, 1), FinTS::Zeiteinheit::monatlich, 3, 1, QDate(2027, 12, 1), QDate(2026, 12, 1), {});
    // HICDN names the new id first and the old one second, and the log records both.
    EXPECT_EQ(geaendert.kennung, u"DA-10"_s);
    EXPECT_TRUE(texte().contains(u"Dauerauftrag geändert, Kennung DA-10 (vorher DA-1)"_s));
    // Without an id in the reply the held order's stands.
    const FinTSSitzung::Dauerauftragsergebnis ohne = s->aendereDauerauftrag(dauerauftrag(), girokonto(), pain,
        QDate(2026, 12, 1), FinTS::Zeiteinheit::monatlich, 3, 1, std::nullopt, std::nullopt, {});
    EXPECT_EQ(ohne.kennung, u"DA-1"_s);
    // One request each for the creation and the two changes.
    EXPECT_EQ(gesendet(bank).size(), 3);
}

TEST_F(BestandTest, StandingOrderChangeChecks)
{
    FinTS::Bestandsauftrag nichtAenderbar = dauerauftrag();
    nichtAenderbar.aenderbar = false;
    struct Fall
    {
        const char* name;
        QString parameter;
        FinTS::Bestandsauftrag auftrag;
        std::optional<QDate> ab;
        QStringList erlaubt;
        QString fehler;
    };
    const QString aendern = u"HICDNS:61:1:3+1+1+0+0:0:9999:J:J:J:J:J:N:J:J:J:0102030612:0102030405'"_s;
    // Refusals come from missing parameters, the UPD list, the order's own changeable flag, or a
    // dated change that the parameters do not allow or do not describe.
    const Fall faelle[] = {
        { "not offered", QString(), dauerauftrag(), std::nullopt, {},
            u"Dieses Haus bietet das Ändern von Daueraufträgen nicht an."_s },
        { "UPD excludes it", aendern, dauerauftrag(), std::nullopt, { u"HKCDE"_s },
            u"Dieses Haus bietet das Ändern von Daueraufträgen bei diesem Konto nicht an."_s },
        { "not changeable", aendern, nichtAenderbar, std::nullopt, {},
            u"Die Bank führt diesen Dauerauftrag als nicht änderbar. Wer etwas anderes braucht, löscht ihn und "
            "richtet ihn neu ein."_s },
        { "dated change not allowed", aendern, dauerauftrag(), QDate(2026, 12, 1), {},
            u"Dieses Haus bietet das terminierte Ändern von Daueraufträgen nicht an."_s },
        { "dated change without change rules", u"HICDNS:61:1:3+1+1+0'"_s, dauerauftrag(), QDate(2026, 12, 1), {},
            u"Dieses Haus bietet das terminierte Ändern von Daueraufträgen nicht an."_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank bank(pin, mitAnmeldung(sepa + fall.parameter, {}));
        auto s = angemeldet(bank);
        const auto fehler = fehlerVon<FinTSFehler>([&] {
            s->aendereDauerauftrag(fall.auftrag, girokonto(fall.erlaubt), pain, QDate(2026, 12, 1),
                FinTS::Zeiteinheit::monatlich, 1, 1, std::nullopt, fall.ab, {});
        });
        ASSERT_TRUE(fehler);
        EXPECT_EQ(fehler->text(), fall.fehler);
        EXPECT_TRUE(gesendet(bank).isEmpty());
    }
}

TEST_F(BestandTest, StandingOrderCreationChecks)
{
    struct Fall
    {
        const char* name;
        QString parameter;
        QStringList erlaubt;
        QString fehler;
    };
    const QString einrichten = u"HICDES:60:1:3+1+1+0+4:0:9999:0102030612:0102030405'"_s;
    // Checked in this order: whether creation is offered at all, then the pain.001 format, then
    // the account's UPD list.
    const Fall faelle[] = {
        { "not offered", sepa, {}, u"Dieses Haus bietet den SEPA-Dauerauftrag nicht an."_s },
        { "no pain.001", einrichten, {}, u"Dieses Haus bietet ein Format für SEPA-Überweisungen nicht an."_s },
        { "UPD excludes it", sepa + einrichten, { u"HKCCS"_s },
            u"Dieses Haus bietet den Dauerauftrag von diesem Konto nicht an."_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank bank(pin, mitAnmeldung(fall.parameter, {}));
        auto s = angemeldet(bank);
        const auto fehler = fehlerVon<FinTSFehler>([&] {
            s->richteDauerauftragEin(girokonto(fall.erlaubt), pain, std::nullopt, QDate(2026, 12, 1),
                FinTS::Zeiteinheit::monatlich, 1, 1, std::nullopt, {});
        });
        ASSERT_TRUE(fehler);
        EXPECT_EQ(fehler->text(), fall.fehler);
        EXPECT_TRUE(gesendet(bank).isEmpty());
    }
}

// ---- statements ----

TEST_F(BestandTest, StatementRoute)
{
    struct Fall
    {
        const char* name;
        QString parameter;
        QStringList erlaubt;
        QString kennung; // empty: refused
        QString fehler;
        QString logzeile;
    };
    // Statement parameters for HKEKP.
    const QString ekp = u"HIEKPS:70:1:3+1+1+0+N:J:N'"_s;
    // HKEKA parameters whose format list is accepted.
    const QString ekaPdf = u"HIEKAS:71:5:3+1+1+0+J:J:N:3'"_s;
    // HKEKA parameters whose formats are refused as offering no PDF.
    const QString ekaAndere = u"HIEKAS:71:5:3+1+1+0+J:J:N:1:2'"_s;
    // HKEKP is preferred when offered and allowed. Otherwise HKEKA is used if its formats fit, and
    // otherwise an error is thrown.
    const Fall faelle[] = {
        { "HKEKP before HKEKA", ekp + ekaPdf, {}, u"HKEKP"_s, {}, {} },
        { "HKEKA as PDF", ekaPdf, {}, u"HKEKA"_s, {}, {} },
        { "UPD without HKEKP", ekp + ekaPdf, { u"HKEKA"_s }, u"HKEKA"_s, {}, {} },
        { "HKEKA formats 1, 2", ekaAndere, {}, {},
            u"Dieses Haus bietet den elektronischen Kontoauszug als PDF nicht an."_s,
            u"Kontoauszug DE02120300000000202051: HKEKA nur in den Formaten 1, 2 - kein PDF, darum nicht abgerufen"_s },
        { "neither allowed", ekp + ekaPdf, { u"HKSAL"_s }, {},
            u"Dieses Haus bietet den elektronischen Kontoauszug nicht an."_s, {} },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // One empty reply, so a fetch returns no statements.
        SkriptBank bank(pin, mitAnmeldung(fall.parameter, { antwort({}) }));
        auto s = angemeldet(bank);
        if (fall.kennung.isEmpty()) {
            const auto fehler = fehlerVon<FinTSFehler>([&] { s->kontoauszuege(girokonto(fall.erlaubt), {}); });
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->text(), fall.fehler);
            EXPECT_TRUE(gesendet(bank).isEmpty());
        } else {
            EXPECT_TRUE(s->kontoauszuege(girokonto(fall.erlaubt), {}).isEmpty());
            // Exactly one request, containing only the chosen segment.
            EXPECT_EQ(gesendet(bank), QList<QStringList> { { fall.kennung } });
        }
        if (!fall.logzeile.isEmpty()) {
            EXPECT_TRUE(texte().contains(fall.logzeile)) << texte().join(u'\n').toStdString();
        }
    }
}

// Fetching returns the statements without a receipt; each receipt is a request of its own with
// the statement's code, after the caller has filed it.
TEST_F(BestandTest, StatementsAreAcknowledgedOneByOneOnRequest)
{
    // The second HIEKPS flag is J, so receipts are wanted, and HIQTGS offers HKQTG.
    const QString parameter = u"HIEKPS:70:1:3+1+1+0+N:J:N'HIQTGS:72:1:3+1+1+0'"_s;
    // Two statements with codes Q1 and Q2, then a receipt that is accepted, then one that fails.
    SkriptBank bank(pin,
        mitAnmeldung(parameter,
            { antwort(u"HIEKP:4:1:3+@8@%PDF-1.4+@2@Q1'HIEKP:5:1:3+@8@%PDF-1.5+@2@Q2'"_s),
                antwort(u"HIRMS:3:2:3+0020::Quittung erhalten.'"_s), schritt(u"HIRMG:2:2+9010::Unbekannt.'"_s) }));
    auto s = angemeldet(bank);
    const QList<FinTS::Kontoauszug> auszuege = s->kontoauszuege(girokonto(), {});
    ASSERT_EQ(auszuege.size(), 2);
    // Fetching alone sends no receipt.
    EXPECT_EQ(gesendet(bank), QList<QStringList> { { u"HKEKP"_s } });

    EXPECT_TRUE(s->quittiere(auszuege.at(0), {}));
    // A receipt the bank rejects returns false instead of throwing.
    EXPECT_FALSE(s->quittiere(auszuege.at(1), {}));
    EXPECT_EQ(gesendet(bank), (QList<QStringList> { { u"HKEKP"_s }, { u"HKQTG"_s }, { u"HKQTG"_s } }));
    // Each receipt carries its statement's code as a binary element.
    EXPECT_EQ(draht(bank, 2, u"HKQTG"_s), u"HKQTG:3:1+@2@Q1'"_s);
    EXPECT_EQ(draht(bank, 3, u"HKQTG"_s), u"HKQTG:3:1+@2@Q2'"_s);
    EXPECT_TRUE(texte().contains(u"Empfangsquittung: 0010 Nachricht entgegengenommen."_s));
}

TEST_F(BestandTest, NoReceiptWhereTheBankWantsNone)
{
    // The second flag of the statement parameters says whether receipts are wanted.
    SkriptBank bank(pin,
        mitAnmeldung(
            u"HIEKPS:70:1:3+1+1+0+N:N:N'HIQTGS:72:1:3+1+1+0'"_s, { antwort(u"HIEKP:4:1:3+@8@%PDF-1.4+@2@Q1'"_s) }));
    auto s = angemeldet(bank);
    const QList<FinTS::Kontoauszug> auszuege = s->kontoauszuege(girokonto(), {});
    ASSERT_EQ(auszuege.size(), 1);
    // With the receipt flag N, quittiere returns false and sends nothing.
    EXPECT_FALSE(s->quittiere(auszuege.front(), {}));
    EXPECT_EQ(gesendet(bank).size(), 1);
}

TEST_F(BestandTest, NothingReadyIsLoggedWithAHint)
{
    SkriptBank bank(pin,
        mitAnmeldung(
            u"HIEKPS:70:1:3+1+1+0+N:J:N'"_s, { antwort(u"HIRMS:3:2:3+0910::Keine Kontoauszüge vorhanden.'"_s) }));
    auto s = angemeldet(bank);
    EXPECT_TRUE(s->kontoauszuege(girokonto(), {}).isEmpty());
    // A 0910 notice is not an error: the fetch returns nothing and logs the bank's text with a
    // hint.
    EXPECT_TRUE(texte().contains(u"Kontoauszug DE02120300000000202051: Keine Kontoauszüge vorhanden. Das Haus führt "
                                 "den Abruf, hat aber nichts bereitliegen - im Onlinebanking auf den elektronischen "
                                 "Kontoauszug umstellen."_s))
        << texte().join(u'\n').toStdString();
}

} // namespace

namespace {

// A standing order at a bank that checks the payee for HKCDE goes through the same check as a
// transfer: HKVPP after the order, the confirmation as a new first message.
TEST_F(BestandTest, StandingOrderCreationRunsTheNameCheck)
{
    // HIVPPS names HKCCS and HKCDE as needing the payee check, and HIVPAS offers the confirmation.
    const QString parameter = sepa
        + u"HICDES:60:1:3+1+1+0+4:0:9999:0102030612:0102030405'"
          "HIVPPS:33:1:3+1+1+0+1000:N:V:J:N:urn?:iso?:std?:iso?:20022?:tech?:xsd?:pain.002.001.10:"
          "HKCCS:HKCDE'HIVPAS:34:1:3+1+1+0'"_s;
    // The first reply refuses release without the check's confirmation and carries its id and
    // result. The second reply confirms the creation.
    SkriptBank bank(pin,
        mitAnmeldung(parameter,
            { antwort(u"HIRMS:3:2:4+3945::Freigabe ohne VOP-Bestätigung nicht möglich.'"
                      "HIVPP:5:1:3+@6@VOP-ID+++++DE02120300000000202051::::RCVC'"_s),
                antwort(u"HIRMS:3:2:3+0020::Eingerichtet.'HICDE:4:1:3+DA-9'"_s) }));
    auto s = angemeldet(bank);
    const FinTSSitzung::Dauerauftragsergebnis neu = s->richteDauerauftragEin(
        girokonto(), pain, std::nullopt, QDate(2026, 12, 1), FinTS::Zeiteinheit::monatlich, 1, 1, std::nullopt, {});
    EXPECT_EQ(neu.kennung, u"DA-9"_s);
    // The order goes first with HKVPP; after the check it is sent again with HKVPA as a new first
    // message.
    EXPECT_EQ(gesendet(bank), (QList<QStringList> { { u"HKCDE"_s, u"HKVPP"_s }, { u"HKCDE"_s, u"HKVPA"_s } }));
}

} // namespace
