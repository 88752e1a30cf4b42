#include "TranskriptTesthilfen.h"

#include "fints/message/FinTSLesen.h"
#include "formats/bank/MT940.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <variant>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Business operations replayed against recorded dialogs: our requests must match the recorded
// ones segment by segment, and the replies must be read as the bank meant them.
class VorfallTranskriptTest : public TranskriptTest
{
protected:
    // A DKB dialog up to the logon, with the parameter data of the other client's anonymous
    // dialog handed over with the synchronisation.
    static QList<BankSchritt> dkbMitBpd(const QString& pfad, const QString& datei)
    {
        QList<BankSchritt> s = dkb(pfad, datei);
        if (!s.isEmpty())
            mitBpdAus(pfad, u"dkb/"_s + datei, s[0]);
        return s;
    }

    static FinTS::Kontobezug dkbKonto()
    {
        FinTS::Kontobezug k;
        k.kontonummer = u"1234567890"_s;
        k.bankleitzahl = u"12030000"_s;
        k.iban = u"DExxABCDEFGH1234567890"_s;
        return k;
    }

    std::unique_ptr<FinTSSitzung> dkbAngemeldet(SkriptBank& bank, std::optional<QDate> heute = std::nullopt)
    {
        auto d = dialog(bank, u"12030000"_s, heute);
        d->synchronisiere({});
        d->waehleRoh(u"921"_s, u"SomePhone1"_s, std::nullopt);
        d->anmelden(false, {});
        return d;
    }

    // The postings of September 2019 as the recording fetched them; the bank must have seen
    // every recorded request.
    FinTS::Umsatzantwort dkbSeptember(const QString& pfad, const QString& datei)
    {
        SkriptBank bank(pin, dkbMitBpd(pfad, datei));
        // The account as the UPD name it: no BIC, so MT940 although the bank offers camt.
        auto d = dkbAngemeldet(bank, QDate(2019, 9, 22));
        FinTS::Umsatzantwort a = d->umsaetze(dkbKonto(), QDate(2019, 9, 1), QDate(2019, 9, 22), {});
        EXPECT_TRUE(bank.fertig());
        EXPECT_TRUE(a.vollstaendig);
        return a;
    }
};

TEST_F(VorfallTranskriptTest, DkbStatementMt940)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/dkb/statement-mt940.transcript"_s);
    const FinTS::Umsatzantwort a = dkbSeptember(pfad, u"statement-mt940.transcript"_s);
    ASSERT_TRUE(a.gebucht);
    // Two statements of the account; the ISO 8859-1 umlaut reads as such.
    EXPECT_EQ(a.gebucht->count(":20:STARTUMSE"), 2);
    const MT940::Ergebnis e = MT940::lies(*a.gebuchterText());
    EXPECT_EQ(e.uebersprungen, 0);
    bool kaese = false;
    for (const Posting& p : e.umsaetze())
        kaese = kaese || p.purpose.contains(u"Käse");
    EXPECT_TRUE(kaese);
}

// The follow-up carries the point "9978-12-08-12.12.22.:9789" escaped as the bank sent it, and
// both pages are read as one text.
TEST_F(VorfallTranskriptTest, DkbStatementMt940Paginated)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/dkb/statement-mt940-paginated.transcript"_s);
    const FinTS::Umsatzantwort a = dkbSeptember(pfad, u"statement-mt940-paginated.transcript"_s);
    ASSERT_TRUE(a.gebucht);
    const MT940::Ergebnis e = MT940::lies(*a.gebuchterText());
    ASSERT_EQ(e.umsaetze().size(), 2);
    EXPECT_EQ(e.auszuege.back().schlusssaldo, Decimal::parse(u"1345.01"));
}

TEST_F(VorfallTranskriptTest, DkbBalance)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/dkb/balance.transcript"_s);
    QList<BankSchritt> s = dkbMitBpd(pfad, u"balance.transcript"_s);
    ASSERT_EQ(s.size(), 4);
    // The other client asked for all accounts; we ask for the one account.
    (*s[3].erwartet)[0].elemente[1] = FinTS::Element::text(u"N"_s);
    SkriptBank bank(pin, s);
    auto d = dkbAngemeldet(bank);
    FinTS::Kontobezug konto = dkbKonto();
    konto.iban.reset();
    const FinTS::Kontosaldo saldo = d->saldo(konto, {});
    EXPECT_EQ(saldo.saldo, Decimal::parse(u"123.45"));
    EXPECT_EQ(saldo.waehrung, u"EUR"_s);
    EXPECT_EQ(saldo.gebuchtAm, QDate(2020, 4, 9));
    EXPECT_TRUE(bank.fertig());
}

TEST_F(VorfallTranskriptTest, DkbTransferWithPushTan)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/dkb/transfer-pushtan.transcript"_s);
    const QList<BankSchritt> s = dkbMitBpd(pfad, u"transfer-pushtan.transcript"_s);
    ASSERT_EQ(s.size(), 5);
    const FinTS::Segment hkccs = s[3].erwartet->front();
    tans.append(u"666555"_s);
    freigabe->tan = [](const FinTS::TanAufforderung&, std::stop_token) { return std::optional<QString>(u"666555"_s); };
    SkriptBank bank(pin, s);
    auto d = dkbAngemeldet(bank);
    FinTS::Kontobezug konto = dkbKonto();
    konto.bic = u"BYLADEM1001"_s;
    const QList<FinTS::Rueckmeldung> codes = d->ueberweise(konto, FinTS::Lesen::binaer(hkccs, 2).value_or(QByteArray()),
        u"urn:iso:std:iso:20022:tech:xsd:pain.001.003.03"_s, {});
    EXPECT_TRUE(bank.fertig());
    ASSERT_EQ(freigabe->tanFragen.size(), 1);
    EXPECT_EQ(freigabe->tanFragen.front().auftragsreferenz, u"2472-12-07-21.27.57.456789"_s);
    EXPECT_TRUE(FinTS::istAngenommen(codes));
}

TEST_F(VorfallTranskriptTest, IngdibaEmptyStatement)
{
    PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/ingdiba/statement-empty.transcript"_s);
    QList<BankSchritt> s = schritte(pfad, u"ingdiba/statement-empty.transcript"_s, 1);
    ASSERT_EQ(s.size(), 4);
    bpdFassungNull(s[2]);
    SkriptBank bank(pin, s);
    auto d = dialog(bank, u"50010517"_s, QDate(2020, 3, 25));
    d->synchronisiere({});
    // This recording logged on one-step; a method object for it lets the logon go ahead.
    FinTS::TanVerfahren einschritt;
    einschritt.sicherheitsfunktion = u"999"_s;
    d->waehle(einschritt);
    FinTS::Kontobezug konto = dkbKonto();
    konto.bankleitzahl = u"50010517"_s;
    konto.iban.reset();
    d->anmelden(false, {});
    const FinTS::Umsatzantwort a = d->umsaetze(konto, QDate(2020, 3, 1), QDate(2020, 3, 25), {});
    EXPECT_TRUE(a.istLeer());
    EXPECT_TRUE(a.vollstaendig);
    EXPECT_TRUE(bank.fertig());
}

// ---- payee name check at Atruvia banks ----

class AtruviaTest : public VorfallTranskriptTest
{
protected:
    std::shared_ptr<AbgleichFreigabe> nutzer = std::make_shared<AbgleichFreigabe>();

    void SetUp() override
    {
        VorfallTranskriptTest::SetUp();
        freigabe = nutzer;
    }

    // From the synchronisation on, with the parameter data handed over then and BPD version 0
    // in both dialog initialisations.
    static QList<BankSchritt> atruvia(const QString& pfad, const QString& datei)
    {
        QList<BankSchritt> s = schritte(pfad, u"atruvia/"_s + datei, 3);
        if (s.size() >= 3) {
            bpdFassungNull(s[0]);
            bpdFassungNull(s[2]);
            mitBpdAus(pfad, u"atruvia/"_s + datei, s[0]);
        }
        return s;
    }

    // Runs the transfer of the transcript; returns its codes or the error.
    std::variant<QList<FinTS::Rueckmeldung>, FinTSFehler> ueberweise(SkriptBank& bank, const BankSchritt& auftrag)
    {
        // The recording's user id and dialog id.
        bank.platzhalterDialogID = u"FAKEDIALOGIDabc"_s;
        auto d = dialog(bank, u"11223344"_s, std::nullopt, u"PRIVATE_______"_s);
        d->synchronisiere({});
        const QList<FinTS::TanVerfahren> verfahren = d->bankparameter().verfuegbareTanVerfahren();
        const auto app = std::find_if(verfahren.cbegin(), verfahren.cend(),
            [](const FinTS::TanVerfahren& v) { return v.sicherheitsfunktion == u"946"; });
        EXPECT_NE(app, verfahren.cend());
        if (app != verfahren.cend())
            d->waehle(*app);
        d->anmelden(false, {});
        FinTS::Kontobezug konto;
        konto.kontonummer = u"1234567890"_s;
        konto.bankleitzahl = u"11223344"_s;
        konto.iban = u"DE00ABCDEFGH1234567890"_s;
        konto.bic = u"ABCDEFGHIJK"_s;
        const FinTS::Segment& hkccs = auftrag.erwartet->front();
        try {
            return d->ueberweise(
                konto, FinTS::Lesen::binaer(hkccs, 2).value_or(QByteArray()), FinTS::Lesen::text(hkccs, 1), {});
        } catch (const FinTSFehler& fehler) {
            return fehler;
        }
    }
};

TEST_F(AtruviaTest, NameChecks)
{
    struct Fall
    {
        const char* datei;
        bool antwort;
        qsizetype anfragen; // requests the bank saw in all
        int fragen;
        bool angenommen;
    };
    const Fall faelle[] = {
        { "vop-immediate-success.transcript", true, 4, 0, true },
        { "vop-match-no-confirmation.transcript", true, 6, 0, true },
        { "vop-match-confirmation-required.transcript", true, 7, 0, true },
        { "vop-no-match-confirmation-required.transcript", true, 7, 1, true },
        // "No": nothing more after the poll.
        { "vop-no-match-confirmation-required.transcript", false, 5, 1, false },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.datei) + (fall.antwort ? " yes" : " no"));
        const QString datei = QString::fromLatin1(fall.datei);
        PQ_TESTDATA_OR_SKIP(pfad, u"fints/phpfints/atruvia/"_s + datei);
        const QList<BankSchritt> s = atruvia(pfad, datei);
        ASSERT_GE(s.size(), 4);
        nutzer = std::make_shared<AbgleichFreigabe>();
        nutzer->antwort = fall.antwort;
        freigabe = nutzer;
        SkriptBank bank(pin, s);
        const auto ergebnis = ueberweise(bank, s[3]);
        EXPECT_EQ(bank.anfragen().size(), fall.anfragen);
        EXPECT_EQ(nutzer->fragen.size(), fall.fragen);
        if (fall.angenommen) {
            ASSERT_TRUE(std::holds_alternative<QList<FinTS::Rueckmeldung>>(ergebnis));
            const auto& codes = std::get<QList<FinTS::Rueckmeldung>>(ergebnis);
            EXPECT_TRUE(FinTS::istAngenommen(codes));
            EXPECT_TRUE(bank.fertig());
        } else {
            ASSERT_TRUE(std::holds_alternative<FinTSFehler>(ergebnis));
            EXPECT_EQ(std::get<FinTSFehler>(ergebnis).fall(), FinTSFehler::Fall::empfaengerNichtBestaetigt);
        }
        if (fall.fragen) {
            EXPECT_EQ(nutzer->fragen.front().ergebnis, FinTS::Pruefergebnis::keineUebereinstimmung);
        }
    }
}

} // namespace
