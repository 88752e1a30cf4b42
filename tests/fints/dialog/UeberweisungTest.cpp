/*
 * Sends transfers (HKCCS) and direct debits (HKDSE) through a scripted bank after a logon, and
 * checks what goes over the wire, what the user is asked and which error ends the order. Each test
 * builds bank parameter segments from the constants below, lets mitAnmeldung put them in front of
 * the scripted replies, logs on with angemeldet and then calls ueberweise or ziehEin. The
 * name-check tests follow the first message with HKVPP, polls for a pending result, confirmation
 * through HKVPA, and the AbgleichFreigabe that answers the name-check question. gesendet gives the
 * segment ids of each request after the logon, and draht gives the wire text of one segment of one
 * request.
 */
#include "VorfallTesthilfen.h"

#include "fints/message/FinTSLesen.h"
#include "platform/Abgebrochen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using UeberweisungFehlerfall = FinTSFehler::Fall;

namespace {

// HISPAS naming one pain.001 format for transfers and one pain.008 format for direct debits. The
// J:N:N variant in NationalAccountPartsFollowTheBank leaves the national account parts out of
// HKCCS.
const QString sepaUeberweisung
    = u"HISPAS:30:1:3+1+1+0+J:J:N:sepade?:xsd?:pain.001.001.03.xsd:sepade?:xsd?:pain.008.001.02.xsd'"_s;
// Offers HKCCS alone. Without HISPAS the bank names no pain format, which OrderChecks uses for its
// "no format" and "caller's version" cases.
const QString ueberweisungen = u"HICCSS:31:1:3+1+1+0'"_s;
const QString lastschriften = u"HIDSES:32:1:3+1+1+0+2:360:2:360'"_s;
// HIVPPS offers the name check with report format pain.002.001.10 for HKCCS and HKCDE, and HIVPAS
// offers its confirmation. NameCheckPrerequisites shows what happens when either part is missing.
const QString pruefung = u"HIVPPS:33:1:3+1+1+0+1000:N:V:J:N:urn?:iso?:std?:iso?:20022?:tech?:xsd?:pain.002.001.10:"
                         "HKCCS:HKCDE'HIVPAS:34:1:3+1+1+0'"_s;
// The order payload. Tests only check that it arrives unchanged as the order's binary element, so
// its content does not matter.
const QByteArray painUeberweisung = "<Document>Überweisung</Document>";

// HIVPP with the result in its single-result group.
QString ergebnis(const QString& code, const QString& name = {})
{
    // Result group: IBAN, the bank's name for the payee (given only for the close-match case),
    // then the code. HKVPA later sends the id VOP-ID back, as NameCheckSegments checks.
    return u"HIVPP:5:1:3+@6@VOP-ID+++++DE02120300000000202051::"_s + name + u"::"_s + code + u'\'';
}

// HIVPP of a pending check: polling id, optionally a result code, the wait in seconds.
QString ausstehend(const QString& code = {}, const QString& wartezeit = u"0"_s)
{
    // With no code the result group stays empty. A follow-up HKVPP echoes the polling id POLL. An
    // empty `wartezeit` leaves the wait field blank, which PendingCheckIsPolledAtMostTenTimes
    // uses.
    return u"HIVPP:5:1:3+++@4@POLL+++"_s + (code.isEmpty() ? QString() : u"DE02::::"_s + code) + u"++"_s + wartezeit
        + u'\'';
}

QString weiterUeberweisung(const QString& punkt)
{
    // A 3040 with a continuation point. The dialog copies the point into its next HKVPP.
    return u"HIRMS:3:2:3+3040::Es liegen weitere Informationen vor.:"_s + punkt + u'\'';
}

// A 3945 makes the dialog confirm the check result with HKVPA and send the order again before any
// TAN.
const QString bestaetigen = u"HIRMS:3:2:4+3945::Freigabe ohne VOP-Bestätigung nicht möglich.'"_s;
// A 3091 means no confirmation is needed, so the dialog goes on with whatever TAN request the same
// reply holds.
const QString keinAbgleich = u"HIRMS:3:2:4+3091::VOP-Ausführungsauftrag nicht benötigt.'"_s;
const QString ausgefuehrtUeberweisung = u"HIRMS:3:2:3+0020::Auftrag ausgeführt.'"_s;

QString hitanUeberweisung(const QString& referenz)
{
    // HITAN process 4 with the task reference that the following TAN step refers to.
    return u"HITAN:6:7:4+4++"_s + referenz + u"+Bitte TAN eingeben'"_s;
}

// Every test here runs with an AbgleichFreigabe as the user side, so name-check questions are
// answered and recorded.
class UeberweisungTest : public VorfallTest
{
protected:
    // Kept as its own typed pointer so a test can set the answer and read the questions, while the
    // fixture's `freigabe` holds the same object.
    std::shared_ptr<AbgleichFreigabe> nutzer = std::make_shared<AbgleichFreigabe>();

    void SetUp() override
    {
        VorfallTest::SetUp();
        // Replaces the default TestFreigabe before any dialog is built, because sitzung hands
        // `freigabe` to the dialog it creates.
        freigabe = nutzer;
    }

    static QList<BankSchritt> bank(const QString& parameter, QList<BankSchritt> danach)
    {
        // Both order kinds are marked as needing a TAN in HIPINS, so each order goes out together
        // with HKTAN.
        return mitAnmeldung(parameter, std::move(danach), { { u"HKCCS"_s, true }, { u"HKDSE"_s, true } });
    }

    static BankSchritt mitTan(BankSchritt s)
    {
        // The TAN that TestFreigabe answers by default. It is also in the fixture's `tans`, so the
        // log check after each test looks for it.
        s.tan = u"777666"_s;
        return s;
    }
};

// What is refused before anything is sent, and what goes out: transfers (HKCCS) and direct
// debits (HKDSE, which the account's UPD list does not restrict).
TEST_F(UeberweisungTest, OrderChecks)
{
    // `fassung` is the descriptor the caller passes, `erlaubt` the account's UPD job list (empty
    // restricts nothing here), and `descriptor` what the order's first element must hold.
    struct Fall
    {
        const char* name;
        QString kennung;
        QString parameter;
        std::optional<QString> fassung;
        QStringList erlaubt;
        QString fehler; // empty: sent
        QString descriptor;
    };
    const QString ccs = u"HKCCS"_s;
    const QString dse = u"HKDSE"_s;
    // A descriptor from the caller is sent even when HISPAS is missing; without one, the dialog
    // takes the bank's format from HISPAS. A UPD list that names other jobs refuses HKCCS, yet
    // HKDSE still goes out when the list lacks it. A pain.008 version the writer does not know
    // counts as no format.
    const Fall faelle[] = {
        { "no HKCCS", ccs, sepaUeberweisung, std::nullopt, {}, u"Dieses Haus bietet die SEPA-Überweisung nicht an."_s,
            {} },
        { "no painUeberweisung.001", ccs, ueberweisungen, std::nullopt, {},
            u"Dieses Haus bietet ein Format für SEPA-Überweisungen nicht an."_s, {} },
        { "given version without BPD formats", ccs, ueberweisungen, u"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09"_s,
            {}, {}, u"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09"_s },
        { "UPD names others", ccs, sepaUeberweisung + ueberweisungen, std::nullopt, { u"HKSAL"_s },
            u"Dieses Haus bietet die SEPA-Überweisung von diesem Konto nicht an."_s, {} },
        { "bank's best version", ccs, sepaUeberweisung + ueberweisungen, std::nullopt, { u"HKCCS"_s }, {},
            u"sepade:xsd:pain.001.001.03.xsd"_s },
        { "direct debit, UPD lacks HKDSE", dse, sepaUeberweisung + lastschriften, std::nullopt, { u"HKCCS"_s }, {},
            u"sepade:xsd:pain.008.001.02.xsd"_s },
        { "no HKDSE", dse, sepaUeberweisung, std::nullopt, {}, u"Dieses Haus bietet die SEPA-Lastschrift nicht an."_s,
            {} },
        { "no painUeberweisung.008 the writer knows", dse,
            u"HISPAS:30:1:3+1+1+0+J:J:N:sepade?:xsd?:pain.001.001.03.xsd:sepade?:xsd?:pain.008.001.08.xsd'"_s
                + lastschriften,
            std::nullopt, {}, u"Dieses Haus bietet ein Format für SEPA-Lastschriften nicht an."_s, {} },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // After the logon, HITAN asks for a TAN and the step carrying the TAN carries out the
        // order.
        SkriptBank b(pin,
            bank(fall.parameter, { antwort(hitanUeberweisung(u"REF-1"_s)), mitTan(antwort(ausgefuehrtUeberweisung)) }));
        auto s = angemeldet(b);
        const auto sende = [&] {
            return fall.kennung == ccs ? s->ueberweise(girokonto(fall.erlaubt), painUeberweisung, fall.fassung, {})
                                       : s->ziehEin(girokonto(fall.erlaubt), painUeberweisung, fall.fassung, {});
        };
        if (!fall.fehler.isEmpty()) {
            const auto fehler = fehlerVon<FinTSFehler>(sende);
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->text(), fall.fehler);
            // A refusal happens before any request leaves the dialog.
            EXPECT_TRUE(gesendet(b).isEmpty());
            continue;
        }
        EXPECT_TRUE(FinTS::istAngenommen(sende()));
        // First the order with HKTAN, then a lone HKTAN with the TAN.
        EXPECT_EQ(gesendet(b), (QList<QStringList> { { fall.kennung, u"HKTAN"_s }, { u"HKTAN"_s } }));
        // anfragen() includes the logon, so index 1 is the message carrying the order.
        const FinTS::Segment* auftrag = b.anfragen().at(1).segment(fall.kennung);
        ASSERT_TRUE(auftrag);
        EXPECT_EQ(FinTS::Lesen::text(*auftrag, 1), fall.descriptor);
        EXPECT_EQ(FinTS::Lesen::binaer(*auftrag, 2), painUeberweisung);
    }
}

TEST_F(UeberweisungTest, NationalAccountPartsFollowTheBank)
{
    // Same as sepaUeberweisung but with J:N:N. The reply's HITAN carries no reference and no
    // challenge, so the order is carried out without a TAN step.
    SkriptBank b(pin,
        bank(u"HISPAS:30:1:3+1+1+0+J:N:N:sepade?:xsd?:pain.001.001.03.xsd'"_s + ueberweisungen,
            { antwort(u"HITAN:6:7:4+4++noref+nochallenge'"_s + ausgefuehrtUeberweisung) }));
    auto s = angemeldet(b);
    s->ueberweise(girokonto(), painUeberweisung, std::nullopt, {});
    // The account begins with IBAN and BIC alone, whereas the HKKAZ expected in UmsatzabrufTest
    // also carries account number and bank code.
    EXPECT_TRUE(draht(b, 1, u"HKCCS"_s).startsWith(u"HKCCS:3:1+DE02120300000000202051:BYLADEM1001+"_s))
        << draht(b, 1, u"HKCCS"_s).toStdString();
}

TEST_F(UeberweisungTest, RejectedOrderThrowsTheCodes)
{
    // A 9050 for the whole message plus a 9210 for the segment make the order fail.
    SkriptBank b(pin,
        bank(sepaUeberweisung + ueberweisungen,
            { schritt(u"HIRMG:2:2+9050::Teilweise fehlerhaft.'HIRMS:3:2:3+9210::IBAN ungültig.'"_s) }));
    auto s = angemeldet(b);
    const auto fehler = fehlerVon<FinTSFehler>([&] { s->ueberweise(girokonto(), painUeberweisung, std::nullopt, {}); });
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->fall(), UeberweisungFehlerfall::abgewiesen);
    // Every code of the reply appears, one per line, with the code before its text.
    EXPECT_EQ(fehler->text(), u"9050 Teilweise fehlerhaft.\n9210 IBAN ungültig.");
}

// The message sequence of the name check: what the bank saw, what the user was asked, how it ended.
TEST_F(UeberweisungTest, NameCheckSequences)
{
    // `fragen` is how often the user must be asked, and `fehler` the expected failure, or none for
    // an accepted order.
    struct Fall
    {
        const char* name;
        QList<BankSchritt> schritte; // after the logon
        bool antwort;
        QList<QStringList> erwartet;
        int fragen;
        std::optional<UeberweisungFehlerfall> fehler;
    };
    // Request shapes: the first message asks for the check with HKVPP beside the order, a
    // confirmation sends the order again with HKVPA, and a TAN step or a poll is a lone segment.
    const QStringList erste { u"HKCCS"_s, u"HKTAN"_s, u"HKVPP"_s };
    const QStringList neu { u"HKCCS"_s, u"HKVPA"_s, u"HKTAN"_s };
    const QStringList tan { u"HKTAN"_s };
    const QStringList poll { u"HKVPP"_s };
    // Only a close match, a mismatch or a still pending result reaches the user. A plain match
    // goes on without asking. A 3945 reply with no HIVPP fails with namensabgleichOhneErgebnis. A
    // class-9 poll reply fails as abgewiesen.
    const Fall faelle[] = {
        { "3091: no confirmation, TAN from that reply",
            { antwort(keinAbgleich + hitanUeberweisung(u"REF-1"_s)), mitTan(antwort(ausgefuehrtUeberweisung)) }, true,
            { erste, tan }, 0, std::nullopt },
        { "3091 with a placeholder: carried out at once",
            { antwort(keinAbgleich + u"HITAN:6:7:4+4++noref+nochallenge'"_s + ausgefuehrtUeberweisung) }, true,
            { erste }, 0, std::nullopt },
        { "match: confirmation as a new first message",
            { antwort(bestaetigen + ergebnis(u"RCVC"_s)), antwort(hitanUeberweisung(u"REF-2"_s)),
                mitTan(antwort(ausgefuehrtUeberweisung)) },
            true, { erste, neu, tan }, 0, std::nullopt },
        { "close match, yes",
            { antwort(bestaetigen + ergebnis(u"RVMC"_s, u"Max Muster"_s)), antwort(hitanUeberweisung(u"REF-2"_s)),
                mitTan(antwort(ausgefuehrtUeberweisung)) },
            true, { erste, neu, tan }, 1, std::nullopt },
        { "no match, no", { antwort(bestaetigen + ergebnis(u"RVNM"_s)) }, false, { erste }, 1,
            UeberweisungFehlerfall::empfaengerNichtBestaetigt },
        { "pending, poll with continuation point, then match",
            { antwort(weiterUeberweisung(u"scroll1"_s) + bestaetigen + ausstehend()),
                antwort(ausgefuehrtUeberweisung + ergebnis(u"RCVC"_s)), antwort(hitanUeberweisung(u"REF-2"_s)),
                mitTan(antwort(ausgefuehrtUeberweisung)) },
            true, { erste, poll, neu, tan }, 0, std::nullopt },
        { "poll reply with 3091 and a TAN request",
            { antwort(weiterUeberweisung(u"scroll1"_s) + ausstehend()),
                antwort(keinAbgleich + ergebnis(u"RCVC"_s) + hitanUeberweisung(u"REF-3"_s)),
                mitTan(antwort(ausgefuehrtUeberweisung)) },
            true, { erste, poll, tan }, 0, std::nullopt },
        { "poll without HIVPP: the pending result goes to the user",
            { antwort(ausstehend()), antwort(u"HIRMS:3:2:3+3060::Nichts Neues.'"_s) }, false, { erste, poll }, 1,
            UeberweisungFehlerfall::empfaengerNichtBestaetigt },
        { "reply without HIVPP", { antwort(bestaetigen) }, true, { erste }, 0,
            UeberweisungFehlerfall::namensabgleichOhneErgebnis },
        { "rejected poll", { antwort(ausstehend()), schritt(u"HIRMG:2:2+9010::Abgelehnt.'"_s) }, true, { erste, poll },
            0, UeberweisungFehlerfall::abgewiesen },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // A fresh user side and a reset clock for each case, so the answers, question counts and
        // sleeps of one case do not carry into the next.
        nutzer = std::make_shared<AbgleichFreigabe>();
        nutzer->antwort = fall.antwort;
        freigabe = nutzer;
        uhr.zuruecksetzen();
        // `pruefung` among the parameters turns the name check on.
        SkriptBank b(pin, bank(sepaUeberweisung + ueberweisungen + pruefung, fall.schritte));
        auto s = angemeldet(b);
        const auto senden = [&] { return s->ueberweise(girokonto(), painUeberweisung, std::nullopt, {}); };
        if (fall.fehler) {
            const auto fehler = fehlerVon<FinTSFehler>(senden);
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->fall(), *fall.fehler);
        } else {
            EXPECT_TRUE(FinTS::istAngenommen(senden()));
        }
        EXPECT_EQ(gesendet(b), fall.erwartet);
        EXPECT_EQ(nutzer->fragen.size(), fall.fragen);
        // No scripted reply is left unused.
        EXPECT_TRUE(b.fertig());
    }
}

// The first message, a poll and the confirmation segment by segment.
TEST_F(UeberweisungTest, NameCheckSegments)
{
    // The first reply is pending and carries a continuation point, the poll reply gives a close
    // match, then come the TAN request and the execution.
    SkriptBank b(pin,
        bank(sepaUeberweisung + ueberweisungen + pruefung,
            { antwort(weiterUeberweisung(u"9978-12-08?:1"_s) + bestaetigen + ausstehend()),
                antwort(ergebnis(u"RVMC"_s, u"Max Muster"_s)), antwort(hitanUeberweisung(u"REF-2"_s)),
                mitTan(antwort(ausgefuehrtUeberweisung)) }));
    auto s = angemeldet(b);
    s->ueberweise(girokonto(), painUeberweisung, std::nullopt, {});
    // The first HKVPP names only the report format.
    EXPECT_EQ(draht(b, 1, u"HKVPP"_s), u"HKVPP:5:1+urn?:iso?:std?:iso?:20022?:tech?:xsd?:pain.002.001.10'"_s);
    // The poll adds the polling id and the continuation point from 3040 unchanged, escaped colon
    // included.
    EXPECT_EQ(draht(b, 2, u"HKVPP"_s),
        u"HKVPP:3:1+urn?:iso?:std?:iso?:20022?:tech?:xsd?:pain.002.001.10+@4@POLL++9978-12-08?:1'"_s);
    // HKVPA returns the id that HIVPP gave.
    EXPECT_EQ(draht(b, 3, u"HKVPA"_s), u"HKVPA:4:1+@6@VOP-ID'"_s);
    // HKTAN process 4 names HKCCS as the order and carries the TAN medium name.
    EXPECT_EQ(draht(b, 3, u"HKTAN"_s), u"HKTAN:5:7+4+HKCCS+++++++++Handy'"_s);
    // The order goes again exactly as first sent.
    EXPECT_EQ(draht(b, 3, u"HKCCS"_s), draht(b, 1, u"HKCCS"_s));
    ASSERT_EQ(nutzer->fragen.size(), 1);
    // A close-match code that comes with a name becomes naheDran, and the bank's name reaches the
    // question.
    EXPECT_EQ(nutzer->fragen.front().ergebnis, FinTS::Pruefergebnis::naheDran);
    EXPECT_EQ(nutzer->fragen.front().abweichenderName, u"Max Muster"_s);
    EXPECT_TRUE(texte().contains(u"Namensabgleich: Name weicht leicht ab - die Bank führt „Max Muster“"_s));
}

// "PDNG" ten times: ten polls at least a second apart, then the user decides.
TEST_F(UeberweisungTest, PendingCheckIsPolledAtMostTenTimes)
{
    // The first reply and ten poll replies all report PDNG. Their waits alternate between blank
    // and 0.
    QList<BankSchritt> schritte { antwort(ausstehend(u"PDNG"_s)) };
    for (int i = 0; i < 10; ++i)
        schritte.append(antwort(ausstehend(u"PDNG"_s, i % 2 ? u"0"_s : QString())));
    nutzer->antwort = false;
    SkriptBank b(pin, bank(sepaUeberweisung + ueberweisungen + pruefung, schritte));
    auto s = angemeldet(b);
    const auto fehler = fehlerVon<FinTSFehler>([&] { s->ueberweise(girokonto(), painUeberweisung, std::nullopt, {}); });
    ASSERT_TRUE(fehler);
    EXPECT_EQ(fehler->fall(), UeberweisungFehlerfall::empfaengerNichtBestaetigt);
    // One first message plus ten polls. No eleventh poll is sent; the pending result goes to the
    // user instead.
    EXPECT_EQ(gesendet(b).size(), 11);
    ASSERT_EQ(nutzer->fragen.size(), 1);
    EXPECT_EQ(nutzer->fragen.front().ergebnis, FinTS::Pruefergebnis::ausstehend);
    const QList<Uhr::Dauer> pausen = uhr.schlafzeiten();
    ASSERT_EQ(pausen.size(), 10);
    // Even a blank or zero wait leads to a pause of at least one second.
    for (const Uhr::Dauer pause : pausen)
        EXPECT_GE(pause, 1s);
}

TEST_F(UeberweisungTest, StopDuringAPollWaitSendsNothingFurther)
{
    std::stop_source quelle;
    // The first poll wait requests the stop, so the poll itself never goes out.
    uhr.beimSchlafen = [&](int) { quelle.request_stop(); };
    SkriptBank b(pin, bank(sepaUeberweisung + ueberweisungen + pruefung, { antwort(ausstehend()) }));
    auto s = angemeldet(b);
    EXPECT_THROW(s->ueberweise(girokonto(), painUeberweisung, std::nullopt, quelle.get_token()), Abgebrochen);
    EXPECT_EQ(gesendet(b).size(), 1);
    EXPECT_TRUE(nutzer->fragen.isEmpty());
}

TEST_F(UeberweisungTest, NameCheckPrerequisites)
{
    struct Fall
    {
        const char* name;
        QString parameter;
        QList<BankSchritt> schritte;
        QList<QStringList> erwartet;
        std::optional<QString> fehler;
    };
    // HIVPAS is missing in the second case, so a 3945 reply cannot be confirmed and the order
    // fails after the first message.
    const Fall faelle[] = {
        // Without a painUeberweisung.002 format the order goes out plainly.
        { "no report format", u"HIVPPS:33:1:3+1+1+0+1000:N:V:J:N:HKCCS'HIVPAS:34:1:3+1+1+0'"_s,
            { antwort(u"HITAN:6:7:4+4++noref+nochallenge'"_s + ausgefuehrtUeberweisung) },
            { { u"HKCCS"_s, u"HKTAN"_s } }, std::nullopt },
        { "no HKVPA",
            u"HIVPPS:33:1:3+1+1+0+1000:N:V:J:N:urn?:iso?:std?:iso?:20022?:tech?:xsd?:pain.002.001.10:HKCCS'"_s,
            { antwort(bestaetigen + ergebnis(u"RCVC"_s)) }, { { u"HKCCS"_s, u"HKTAN"_s, u"HKVPP"_s } },
            u"Dieses Haus bietet die Bestätigung des Namensabgleichs nicht an."_s },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SkriptBank b(pin, bank(sepaUeberweisung + ueberweisungen + fall.parameter, fall.schritte));
        auto s = angemeldet(b);
        if (fall.fehler) {
            const auto fehler
                = fehlerVon<FinTSFehler>([&] { s->ueberweise(girokonto(), painUeberweisung, std::nullopt, {}); });
            ASSERT_TRUE(fehler);
            EXPECT_EQ(fehler->text(), *fall.fehler);
        } else {
            s->ueberweise(girokonto(), painUeberweisung, std::nullopt, {});
        }
        EXPECT_EQ(gesendet(b), fall.erwartet);
    }
}

TEST_F(UeberweisungTest, MismatchWithoutUserBridgeIsNotConfirmed)
{
    SkriptBank b(
        pin, bank(sepaUeberweisung + ueberweisungen + pruefung, { antwort(bestaetigen + ergebnis(u"RVNA"_s)) }));
    // No user side is passed, so angemeldet is not used; the TAN method and the logon are set by
    // hand.
    auto s = sitzung(b, false);
    s->waehle(verfahrenAus(7, pushTan), u"Handy"_s);
    s->anmelden(false, {});
    const auto fehler = fehlerVon<FinTSFehler>([&] { s->ueberweise(girokonto(), painUeberweisung, std::nullopt, {}); });
    ASSERT_TRUE(fehler);
    // With nobody to ask, the mismatch counts as not confirmed, and nothing follows the first
    // message.
    EXPECT_EQ(fehler->fall(), UeberweisungFehlerfall::empfaengerNichtBestaetigt);
    EXPECT_EQ(gesendet(b).size(), 1);
}

} // namespace
