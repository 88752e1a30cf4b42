// The payment block every order form builds on (payee, IBAN, BIC, amount, purpose), one table
// over the kinds of order: what a handed-in order fills and what the built order carries back,
// a payee taken from the payee book, and which gaps keep the form incomplete. Where a kind
// differs (the foreign-currency account, the own-account transfer's target), the row says so.

#include "model/GlaeubigerID.h"
#include "platform/Einstellungen.h"
#include "support/ModelTestHilfen.h"
#include "ui/orders/DauerauftragModell.h"
#include "ui/orders/FremdwaehrungModell.h"
#include "ui/orders/LastschriftModell.h"
#include "ui/orders/UeberweisungModell.h"
#include "ui/orders/UmbuchungModell.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

const QDateTime zbJetzt(QDate(2026, 11, 17), QTime(10, 0));
const QString zbIban = u"DE89 3704 0044 0532 0130 00"_s;

QList<BankAccount> zbKonten()
{
    BankAccount giro = BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s);
    giro.iban = u"DE02120300000000202051"_s;
    BankAccount tagesgeld = BankAccount::neu(u"12030000"_s, u"2"_s, u"Tagesgeld"_s);
    tagesgeld.iban = u"DE02120300000000202052"_s;
    tagesgeld.bic = u"BYLADEM1001"_s;
    return { giro, tagesgeld };
}

Auftragsargumente zbArgumente(std::optional<Zahlungsauftrag> vorlage = std::nullopt)
{
    Auftragsargumente a;
    a.konten = zbKonten();
    a.vorauswahl = a.konten.front().id;
    a.vorlage = std::move(vorlage);
    a.speichern = [](const Zahlungsauftrag&) {};
    return a;
}

// One kind of order: its form, what it needs beyond the block to be complete, and how it
// differs in the block.
struct ZbArt
{
    const char* name;
    Zahlungsauftrag::Art art;
    std::function<std::unique_ptr<Auftragsmodell>(Auftragsargumente)> neu;
    std::function<void(Auftragsmodell&)> rest;
    // The payee, IBAN and BIC are the form's own (not the target account's).
    bool mitEmpfaenger = true;
    // The account lies in `konto` rather than in `iban`.
    bool kontoStattIban = false;
};

class Zahlungsblock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        einstellungen = std::make_unique<Einstellungen>(ordner.filePath(u"einstellungen.ini"_s));
        einstellungen->setzen(GlaeubigerID::schluessel(), u"DE98ZZZ09999999999"_s);
    }

    QList<ZbArt> arten()
    {
        const auto uhr = [] { return zbJetzt; };
        const auto ids = [] { return u"NEU-ID"_s; };
        Einstellungen* e = einstellungen.get();
        return {
            { "transfer", Zahlungsauftrag::Art::ueberweisung,
                [=](Auftragsargumente a) { return std::make_unique<UeberweisungModell>(std::move(a), uhr, ids); },
                [](Auftragsmodell&) {} },
            { "standing order", Zahlungsauftrag::Art::dauerauftrag,
                [=](Auftragsargumente a) { return std::make_unique<DauerauftragModell>(std::move(a), *e, uhr, ids); },
                [](Auftragsmodell&) {} },
            { "direct debit", Zahlungsauftrag::Art::lastschrift,
                [=](Auftragsargumente a) { return std::make_unique<LastschriftModell>(std::move(a), *e, uhr, ids); },
                [](Auftragsmodell& m) { static_cast<LastschriftModell&>(m).mandatsreferenz = u"MANDAT-0001"_s; } },
            { "foreign currency", Zahlungsauftrag::Art::fremdwaehrung,
                [=](Auftragsargumente a) { return std::make_unique<FremdwaehrungModell>(std::move(a), uhr, ids); },
                [](Auftragsmodell& m) {
                    auto& f = static_cast<FremdwaehrungModell&>(m);
                    f.land = u"US"_s;
                    f.waehrung = u"USD"_s;
                    if (f.konto.isEmpty())
                        f.konto = u"123456789"_s;
                },
                true, true },
            { "own-account transfer", Zahlungsauftrag::Art::umbuchung,
                [=](Auftragsargumente a) {
                    return std::make_unique<UmbuchungModell>(
                        std::move(a), uhr, ids, [](const QString&) { return std::nullopt; });
                },
                [](Auftragsmodell&) {}, false },
        };
    }

    // A complete form of the kind: payee, IBAN, BIC and purpose with blanks at both ends.
    static void fuelle(Auftragsmodell& m, const ZbArt& art)
    {
        m.empfaenger = u" Eva Mustermann\t"_s;
        m.iban = u"de89370400440532013000"_s;
        m.bic = u" COBADEFFXXX "_s;
        m.betrag = u"12,50"_s;
        m.zweck = u" Rechnung 4711 "_s;
        art.rest(m);
        m.geaendert();
    }

    QTemporaryDir ordner;
    std::unique_ptr<Einstellungen> einstellungen;
};

} // namespace

// A new order carries the block cleaned: payee and BIC without blanks at both ends, the IBAN
// in groups, the purpose trimmed, the amount read; with a fresh id and the clock's time.
TEST_F(Zahlungsblock, ANewOrderCarriesTheCleanedBlock)
{
    for (const ZbArt& art : arten()) {
        SCOPED_TRACE(art.name);
        auto m = art.neu(zbArgumente());
        m->beimOeffnen();
        fuelle(*m, art);
        ASSERT_TRUE(m->vollstaendig());
        const auto auftrag = m->alsAuftrag();
        ASSERT_TRUE(auftrag);
        EXPECT_EQ(auftrag->art, art.art);
        EXPECT_EQ(auftrag->id, u"NEU-ID"_s);
        EXPECT_EQ(auftrag->erstelltAm, zbJetzt);
        EXPECT_EQ(auftrag->kontoID, zbKonten().front().id);
        EXPECT_EQ(auftrag->betrag, d("12.50"));
        EXPECT_EQ(auftrag->zweck, u"Rechnung 4711"_s);
        if (!art.mitEmpfaenger) {
            // The target account is the payee.
            EXPECT_EQ(auftrag->empfaenger, u"Tagesgeld"_s);
            EXPECT_EQ(auftrag->iban, u"DE02 1203 0000 0000 2020 52"_s);
            EXPECT_EQ(auftrag->bic, u"BYLADEM1001"_s);
            continue;
        }
        EXPECT_EQ(auftrag->empfaenger, u"Eva Mustermann"_s);
        EXPECT_EQ(auftrag->iban, art.kontoStattIban ? u"123456789"_s : zbIban);
        EXPECT_EQ(auftrag->bic, u"COBADEFFXXX"_s);
    }
}

// An order handed in fills the block (the IBAN in groups, the amount as money text) and the
// order built from it keeps its id and creation time.
TEST_F(Zahlungsblock, AHandedInOrderFillsTheBlockAndKeepsItsIdentity)
{
    for (const ZbArt& art : arten()) {
        SCOPED_TRACE(art.name);
        Zahlungsauftrag v;
        v.id = u"ALT-ID"_s;
        v.art = art.art;
        v.kontoID = zbKonten().front().id;
        v.empfaenger = u"Eva Mustermann"_s;
        v.iban = u"DE89370400440532013000"_s;
        v.bic = u"COBADEFFXXX"_s;
        v.betrag = d("1234.5");
        v.zweck = u"Rechnung 4711"_s;
        v.erstelltAm = lokal(2026, 10, 1, 9);
        v.zielkontoID = zbKonten().back().id;
        v.mandatsreferenz = u"MANDAT-0001"_s;
        v.empfaengerLand = u"US"_s;
        v.waehrung = u"USD"_s;
        auto m = art.neu(zbArgumente(v));
        m->beimOeffnen();
        EXPECT_EQ(m->betrag, u"1234,50"_s);
        EXPECT_EQ(m->zweck, u"Rechnung 4711"_s);
        if (art.mitEmpfaenger) {
            EXPECT_EQ(m->empfaenger, u"Eva Mustermann"_s);
            EXPECT_EQ(m->bic, u"COBADEFFXXX"_s);
            if (art.kontoStattIban)
                EXPECT_EQ(static_cast<FremdwaehrungModell&>(*m).konto, u"DE89370400440532013000"_s);
            else
                EXPECT_EQ(m->iban, zbIban);
        }
        const auto auftrag = m->alsAuftrag();
        ASSERT_TRUE(auftrag);
        EXPECT_EQ(auftrag->id, u"ALT-ID"_s);
        EXPECT_EQ(auftrag->erstelltAm, v.erstelltAm);
        EXPECT_EQ(auftrag->betrag, d("1234.50"));
    }
}

// A suggestion of the payee book fills name, IBAN (in groups) and BIC and closes the list; one
// without BIC leaves the typed BIC alone.
TEST_F(Zahlungsblock, APayeeFromTheBookFillsNameIbanAndBic)
{
    for (const ZbArt& art : arten()) {
        if (!art.mitEmpfaenger)
            continue;
        SCOPED_TRACE(art.name);
        auto m = art.neu(zbArgumente());
        m->beimOeffnen();
        m->vorschlaegeOffen = true;
        m->bic = u"GETYPT"_s;
        Empfaenger e;
        e.name = u"Stadtwerke"_s;
        e.iban = u"DE89370400440532013000"_s;
        m->uebernimm(e);
        EXPECT_EQ(m->empfaenger, u"Stadtwerke"_s);
        EXPECT_EQ(m->bic, u"GETYPT"_s);
        EXPECT_FALSE(m->vorschlaegeOffen);
        const QString konto = art.kontoStattIban ? static_cast<FremdwaehrungModell&>(*m).konto : m->iban;
        EXPECT_EQ(konto, zbIban);
        e.bic = u"COBADEFFXXX"_s;
        m->uebernimm(e);
        EXPECT_EQ(m->bic, u"COBADEFFXXX"_s);
    }
}

// Each gap in the block keeps a SEPA form incomplete and builds no order; the forms that check
// the bank's limits also refuse a payee name the bank would cut.
TEST_F(Zahlungsblock, GapsInTheBlockKeepTheFormIncomplete)
{
    struct Luecke
    {
        const char* was;
        std::function<void(Auftragsmodell&)> mach;
        bool nurMitLaengen; // only the forms that check the bank's limits refuse it
    };
    const Luecke luecken[] = {
        { "payee of blanks only", [](Auftragsmodell& m) { m.empfaenger = u" \t "_s; }, false },
        { "IBAN with a wrong check digit", [](Auftragsmodell& m) { m.iban = u"DE88370400440532013000"_s; }, false },
        { "amount that is no amount", [](Auftragsmodell& m) { m.betrag = u"zwölf"_s; }, false },
        { "payee of 71 characters", [](Auftragsmodell& m) { m.empfaenger = QString(71, u'N'); }, true },
        { "purpose of 141 characters", [](Auftragsmodell& m) { m.zweck = QString(141, u'x'); }, true },
    };
    for (const ZbArt& art : arten()) {
        if (!art.mitEmpfaenger || art.kontoStattIban)
            continue;
        const bool mitLaengen = art.art != Zahlungsauftrag::Art::lastschrift;
        for (const Luecke& l : luecken) {
            if (l.nurMitLaengen && !mitLaengen)
                continue;
            SCOPED_TRACE(std::string(art.name) + ": " + l.was);
            auto m = art.neu(zbArgumente());
            m->beimOeffnen();
            fuelle(*m, art);
            ASSERT_TRUE(m->vollstaendig());
            l.mach(*m);
            EXPECT_FALSE(m->vollstaendig());
            EXPECT_FALSE(m->alsAuftrag());
            if (l.nurMitLaengen) {
                ASSERT_TRUE(m->textFehler());
                EXPECT_EQ(m->fusszeilenHinweis(), *m->textFehler());
            }
        }
    }
}
