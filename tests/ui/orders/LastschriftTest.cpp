// The direct-debit mandate window and the batch window: their forms as tables over the view
// models (dates on a fixed Thursday with several lead times, the sequence on opening, the
// rhythm's dates, reference and amount limits, the complaints of a batch), every order they
// hand over written as pain.008 and checked against both schemas, and the windows on screen.

#include "formats/bank/Pain008Export.h"
#include "model/Fristenspeicher.h"
#include "model/GlaeubigerID.h"
#include "model/Lastschriftregeln.h"
#include "platform/Einstellungen.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/KalenderFeld.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/LastschriftView.h"
#include "ui/orders/SammellastschriftView.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

using LsSequenz = Zahlungsauftrag::Sequenz;
using LsRhythmus = Zahlungsauftrag::Rhythmus;

// A creditor identifier the model accepts. GlaeubigerIDAusDenEinstellungen shows that the same
// string ending in 8 fails its check digit.
const QString lsGlaeubiger = u"DE98ZZZ09999999999"_s;
// A valid IBAN; the models show it grouped, as DE89 3704 0044 0532 0130 00.
const QString lsIban = u"DE89370400440532013000"_s;

// Records callbacks in call order, the orders saved and, separately, the orders saved as
// templates.
struct LsMitschrift
{
    QStringList schritte;
    QList<Zahlungsauftrag> auftraege;
    QList<Zahlungsauftrag> vorlagen;
};

// Two accounts at different bank codes. Only 12030000 ever gets stored lead times or batch limits,
// so the second account meets a bank without them.
QList<BankAccount> lsKonten()
{
    BankAccount giro = BankAccount::neu(u"12030000"_s, u"1"_s, u"Vereinskonto"_s);
    giro.iban = u"DE02120300000000202051"_s;
    BankAccount zwei = BankAccount::neu(u"50010517"_s, u"2"_s, u"Reise"_s);
    zwei.iban = u"DE75512108001245126199"_s;
    return { giro, zwei };
}

// The first account is preselected, and no send callback is given. ausVorlage marks a stored order
// opened from a template, which changes the sequence it shows.
Auftragsargumente lsArgumente(
    LsMitschrift& p, std::optional<Zahlungsauftrag> vorlage = std::nullopt, bool ausVorlage = false)
{
    Auftragsargumente a;
    a.konten = lsKonten();
    a.vorauswahl = a.konten.at(0).id;
    a.vorlage = std::move(vorlage);
    a.ausVorlage = ausVorlage;
    a.speichern = [&p](const Zahlungsauftrag& z) {
        p.schritte.append(u"speichern"_s);
        p.auftraege.append(z);
    };
    a.close = [&p] { p.schritte.append(u"close"_s); };
    a.alsVorlage = [&p](const QString&, const std::optional<QString>&, const Zahlungsauftrag& z) {
        p.schritte.append(u"alsVorlage"_s);
        p.vorlagen.append(z);
    };
    return a;
}

class LastschriftTest : public ::testing::Test
{
protected:
    // Each test gets a settings file in its own temporary folder, holding only the creditor
    // identifier. That way, lead times stored by one test never reach another.
    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        einstellungen = std::make_unique<Einstellungen>(ordner.filePath(u"einstellungen.ini"_s));
        einstellungen->setzen(GlaeubigerID::schluessel(), lsGlaeubiger);
    }

    // The clock reads the member jetzt through this, so each model sees the fixed Thursday. New
    // orders get the id NEU-ID.
    std::unique_ptr<LastschriftModell> modell(
        LsMitschrift& p, std::optional<Zahlungsauftrag> vorlage = std::nullopt, bool ausVorlage = false)
    {
        return std::make_unique<LastschriftModell>(
            lsArgumente(p, std::move(vorlage), ausVorlage), *einstellungen, [this] { return jetzt; },
            [] { return u"NEU-ID"_s; });
    }

    // Stores the shortest lead times for first and follow-up collections, each with 30 as the
    // longest, for bank code 12030000.
    void fristen(int erste, int folge)
    {
        FinTS::Lastschriftfristen f;
        f.minErste = erste;
        f.maxErste = 30;
        f.minFolge = folge;
        f.maxFolge = 30;
        Fristenspeicher::merke(f, u"12030000"_s, *einstellungen);
    }

    // Fills the inputs with stray blanks and a lower-case spaced IBAN. geaendert makes the model
    // recompute after these direct writes.
    static void fuelle(LastschriftModell& m)
    {
        m.empfaenger = u" Eva Mustermann\t"_s;
        m.iban = u"de89 3704 0044 0532 0130 00"_s;
        m.betrag = u"12,50"_s;
        m.zweck = u" Beitrag 2026 "_s;
        m.mandatsreferenz = u"MITGLIED-0815"_s;
        m.geaendert();
    }

    // A stored mandate on the second account. It also carries a batch id, charges and a payee
    // town, which a single direct debit must drop when saved.
    static Zahlungsauftrag mandat(std::optional<LsSequenz> sequenz, std::optional<LsRhythmus> rhythmus = std::nullopt)
    {
        Zahlungsauftrag v;
        v.id = u"ALT-ID"_s;
        v.kontoID = BankAccount::kennung(u"50010517"_s, u"2"_s);
        v.empfaenger = u"Eva Mustermann"_s;
        v.iban = lsIban;
        v.betrag = d("12.5");
        v.zweck = u"Beitrag"_s;
        v.tanVerfahren = u"smsTAN"_s;
        v.erstelltAm = utc("2026-01-02T08:00:00Z");
        v.art = Zahlungsauftrag::Art::lastschrift;
        v.mandatsreferenz = u"M-1"_s;
        v.mandatsdatum = lokal(2025, 6, 1);
        v.lastschriftart = Zahlungsauftrag::Lastschriftart::firmen;
        v.sequenz = sequenz;
        v.rhythmus = rhythmus;
        v.faelligkeit = lokal(2026, 4, 1, 9);
        v.sammelkennung = u"BATCH"_s;
        v.gebuehren = Zahlungsauftrag::Gebuehrenregel::geteilt;
        v.empfaengerOrt = u"Berlin"_s;
        return v;
    }

    QTemporaryDir ordner;
    std::unique_ptr<Einstellungen> einstellungen;
    // A Thursday.
    QDateTime jetzt = lokal(2026, 3, 12, 10);
};

// A new window on a Thursday: the collection three days on (the Sunday) unless the bank's
// lead time for the sequence moves it; switching to a shorter lead time leaves it, switching
// back moves it only when it is then too early.
TEST_F(LastschriftTest, TermineAufEinemDonnerstag)
{
    struct Fall
    {
        const char* name;
        std::optional<std::pair<int, int>> fristen; // first, follow-up
        QDate tag; // after opening (sequence "erstmalig")
        QString text;
        QDate nachFolge; // after switching to "wiederkehrend"
        QString textFolge;
    };
    // Traced from Thursday 12 March 2026. Without lead times the default is Sunday the 15th. Five
    // business days count Fri 13, Mon 16, Tue 17, Wed 18, Thu 19. Two give Mon 16, earlier than
    // the 19th, so switching to follow-up keeps the 19th. One business day gives Fri 13, before
    // the Sunday, so the Sunday stays.
    const QString allgemein = u"Die Bank verlangt eine Vorlauffrist – wie lang, sagt sie beim ersten Abruf."_s;
    const QList<Fall> faelle {
        { "ohne Fristen", std::nullopt, QDate(2026, 3, 15), allgemein, QDate(2026, 3, 15), allgemein },
        { "5 und 2", std::pair { 5, 2 }, QDate(2026, 3, 19), u"Diese Bank verlangt 5 Geschäftstage Vorlauf."_s,
            QDate(2026, 3, 19), u"Diese Bank verlangt 2 Geschäftstage Vorlauf."_s },
        { "1", std::pair { 1, 1 }, QDate(2026, 3, 15), u"Diese Bank verlangt 1 Geschäftstag Vorlauf."_s,
            QDate(2026, 3, 15), u"Diese Bank verlangt 1 Geschäftstag Vorlauf."_s },
        { "0", std::pair { 0, 0 }, QDate(2026, 3, 15), u"Diese Bank verlangt 0 Geschäftstage Vorlauf."_s,
            QDate(2026, 3, 15), u"Diese Bank verlangt 0 Geschäftstage Vorlauf."_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Clears what an earlier case stored for bank 12030000, so a case without lead times
        // starts without them.
        einstellungen->entfernen(u"lastschriftfristen.12030000"_s);
        if (f.fristen)
            fristen(f.fristen->first, f.fristen->second);
        LsMitschrift p;
        auto m = modell(p);
        m->beimOeffnen();
        // A new order opens on the preselected account as a first collection of the basic scheme.
        // It has no rhythm, and the mandate is dated now.
        EXPECT_EQ(m->ziel, lsKonten().at(0).id);
        EXPECT_EQ(m->sequenz, LsSequenz::erste);
        EXPECT_EQ(m->art, Zahlungsauftrag::Lastschriftart::basis);
        EXPECT_FALSE(m->rhythmus.has_value());
        EXPECT_EQ(m->mandatsdatum, jetzt);
        EXPECT_EQ(m->faelligkeit.date(), f.tag);
        EXPECT_EQ(m->terminzeile(), f.text);
        EXPECT_FALSE(m->zuFrueh());
        m->waehleSequenz(LsSequenz::wiederkehrend);
        EXPECT_EQ(m->faelligkeit.date(), f.nachFolge);
        EXPECT_EQ(m->terminzeile(), f.textFolge);
        m->waehleSequenz(LsSequenz::erste);
        EXPECT_EQ(m->faelligkeit.date(), f.tag);
    }

    // A day picked before the earliest one is marked, kept, and does not block saving.
    fristen(5, 2);
    LsMitschrift p;
    auto m = modell(p);
    m->beimOeffnen();
    fuelle(*m);
    // With 5 and 2, the earliest day is 19 March, so 23:59 on the 18th is still too early.
    m->faelligkeit = lokal(2026, 3, 18, 23, 59);
    m->geaendert();
    EXPECT_TRUE(m->zuFrueh());
    EXPECT_EQ(m->terminzeile(), u"Zu früh – die Bank nimmt frühestens den 19.03.2026."_s);
    m->faelligkeit = lokal(2026, 3, 19, 0, 1);
    EXPECT_FALSE(m->zuFrueh()) << "the earliest day itself, at any time, is not too early";
    // An even earlier day stays as picked and is saved unchanged: too early only warns.
    m->faelligkeit = lokal(2026, 3, 17);
    ASSERT_TRUE(m->vollstaendig());
    m->speichere();
    ASSERT_EQ(p.auftraege.size(), 1);
    EXPECT_EQ(p.auftraege.front().faelligkeit, lokal(2026, 3, 17));

    // Another account (no lead times stored for its bank) gives the general text.
    LsMitschrift q;
    auto n = modell(q);
    n->beimOeffnen();
    // The second account's bank, 50010517, has no stored lead times.
    n->waehleZiel(lsKonten().at(1).id);
    EXPECT_EQ(n->fristentext(), u"Die Bank verlangt eine Vorlauffrist – wie lang, sagt sie beim ersten Abruf."_s);
}

// Rhythm and sequence are coupled one way only.
TEST_F(LastschriftTest, RhythmusUndFolge)
{
    struct Fall
    {
        LsSequenz vorher;
        std::optional<LsRhythmus> rhythmusVorher;
        std::optional<LsRhythmus> neu;
        LsSequenz nachher;
    };
    // Choosing a rhythm turns a one-off into a first collection, and removing it turns a recurring
    // one into a one-off. First and last collections stay as they are either way.
    const QList<Fall> faelle {
        { LsSequenz::einmalig, std::nullopt, LsRhythmus::monatlich, LsSequenz::erste },
        { LsSequenz::wiederkehrend, LsRhythmus::monatlich, std::nullopt, LsSequenz::einmalig },
        { LsSequenz::letzte, LsRhythmus::monatlich, std::nullopt, LsSequenz::letzte },
        { LsSequenz::letzte, std::nullopt, LsRhythmus::jaehrlich, LsSequenz::letzte },
        { LsSequenz::erste, std::nullopt, LsRhythmus::woechentlich, LsSequenz::erste },
        { LsSequenz::erste, LsRhythmus::woechentlich, std::nullopt, LsSequenz::erste },
    };
    for (const Fall& f : faelle) {
        LsMitschrift p;
        auto m = modell(p);
        m->beimOeffnen();
        m->sequenz = f.vorher;
        m->rhythmus = f.rhythmusVorher;
        m->waehleRhythmus(f.neu);
        EXPECT_EQ(m->sequenz, f.nachher) << rawValue(f.vorher).toStdString();
        EXPECT_EQ(m->rhythmus, f.neu);
        // The explanation depends only on whether some rhythm is chosen, not on which one.
        EXPECT_EQ(m->rhythmusText(),
            f.neu ? u"Jeder Einzug wird einzeln eingereicht – deine Bank führt keine Dauerlastschrift aus. Pennyquill "
                    "merkt sich den nächsten Termin."_s
                  : u"Ein einziger Einzug aus diesem Mandat."_s);
    }
}

// A filed order opened to be fixed keeps its sequence; from a template a first or unnamed one
// becomes a follow-up collection. Saving keeps id, TAN method and creation time and drops
// fields a direct debit does not carry.
TEST_F(LastschriftTest, OeffnenAlsBearbeitungUndAusVorlage)
{
    struct Fall
    {
        std::optional<LsSequenz> gespeichert;
        bool ausVorlage;
        LsSequenz gezeigt;
    };
    // An edited order shows its stored sequence, and none as first. Opened from a template, first
    // and none become recurring, while one-off, recurring and last stay.
    const QList<Fall> faelle {
        { LsSequenz::einmalig, false, LsSequenz::einmalig },
        { LsSequenz::erste, false, LsSequenz::erste },
        { LsSequenz::wiederkehrend, false, LsSequenz::wiederkehrend },
        { LsSequenz::letzte, false, LsSequenz::letzte },
        { std::nullopt, false, LsSequenz::erste },
        { LsSequenz::einmalig, true, LsSequenz::einmalig },
        { LsSequenz::erste, true, LsSequenz::wiederkehrend },
        { std::nullopt, true, LsSequenz::wiederkehrend },
        { LsSequenz::wiederkehrend, true, LsSequenz::wiederkehrend },
        { LsSequenz::letzte, true, LsSequenz::letzte },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << (f.gespeichert ? rawValue(*f.gespeichert).toStdString() : "none")
                                        << (f.ausVorlage ? " aus Vorlage" : " bearbeitet"));
        LsMitschrift p;
        auto m = modell(p, mandat(f.gespeichert), f.ausVorlage);
        m->beimOeffnen();
        EXPECT_EQ(m->sequenz, f.gezeigt);
        EXPECT_EQ(m->ziel, BankAccount::kennung(u"50010517"_s, u"2"_s));
        // The stored values come back in input form: the IBAN grouped, 12.5 as 12,50, and the
        // scheme and due date unchanged.
        EXPECT_EQ(m->iban, u"DE89 3704 0044 0532 0130 00"_s);
        EXPECT_EQ(m->betrag, u"12,50"_s);
        EXPECT_EQ(m->art, Zahlungsauftrag::Lastschriftart::firmen);
        EXPECT_EQ(m->faelligkeit, lokal(2026, 4, 1, 9));
        m->speichere();
        ASSERT_EQ(p.auftraege.size(), 1);
        const Zahlungsauftrag& z = p.auftraege.front();
        EXPECT_EQ(z.id, u"ALT-ID"_s);
        EXPECT_EQ(z.tanVerfahren, u"smsTAN"_s);
        EXPECT_EQ(z.erstelltAm, utc("2026-01-02T08:00:00Z"));
        EXPECT_EQ(z.sequenz, f.gezeigt);
        // None of these may survive saving; termin is never set in mandat and must stay absent
        // too.
        EXPECT_FALSE(z.sammelkennung || z.gebuehren || z.empfaengerOrt || z.termin);
        EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"close"_s }));
    }

    // An account no longer offered: the first one.
    Zahlungsauftrag fremd = mandat(LsSequenz::erste);
    fremd.kontoID = u"weg"_s;
    LsMitschrift p;
    auto m = modell(p, fremd);
    m->beimOeffnen();
    EXPECT_EQ(m->ziel, lsKonten().at(0).id);
}

// The k-th date of a rhythm is the start plus k steps, so a mandate due on the 31st comes back
// to the 31st after a short month.
TEST_F(LastschriftTest, NaechsterTermin)
{
    struct Fall
    {
        const char* name;
        std::optional<QDateTime> start;
        std::optional<LsRhythmus> rhythmus;
        QDateTime jetzt;
        std::optional<QDateTime> erwartet;
    };
    // Traced from Saturday 31 January 09:00, monthly. On 10 February the next date is 28 February.
    // On 1 March it is 31 March (start plus two months, not 28 February plus one), and on 1 April
    // it is 30 April. Quarterly, 30 April lies before 1 May, so 31 July follows. Weekly, the 7th
    // is past on the 8th, so the 14th follows.
    const QDateTime ende = lokal(2026, 1, 31, 9);
    const QList<Fall> faelle {
        { "ohne Start", std::nullopt, LsRhythmus::monatlich, lokal(2026, 3, 1), std::nullopt },
        { "ohne Rhythmus in der Vergangenheit", ende, std::nullopt, lokal(2026, 3, 1), ende },
        { "Start in der Zukunft", ende, LsRhythmus::monatlich, lokal(2026, 1, 2), ende },
        { "Start jetzt", ende, LsRhythmus::monatlich, ende, ende },
        { "31. Januar → Ende Februar", ende, LsRhythmus::monatlich, lokal(2026, 2, 10), lokal(2026, 2, 28, 9) },
        { "31. Januar → 31. März", ende, LsRhythmus::monatlich, lokal(2026, 3, 1), lokal(2026, 3, 31, 9) },
        { "31. Januar → 30. April", ende, LsRhythmus::monatlich, lokal(2026, 4, 1), lokal(2026, 4, 30, 9) },
        { "vierteljährlich", ende, LsRhythmus::vierteljaehrlich, lokal(2026, 5, 1), lokal(2026, 7, 31, 9) },
        { "wöchentlich", ende, LsRhythmus::woechentlich, lokal(2026, 2, 8), lokal(2026, 2, 14, 9) },
        { "dreieinhalb Monate zurück", lokal(2025, 11, 28, 9), LsRhythmus::monatlich, lokal(2026, 3, 12, 10),
            lokal(2026, 3, 28, 9) },
        { "nach 240 Schritten Schluss", lokal(1900, 1, 1), LsRhythmus::woechentlich, lokal(2026, 1, 1),
            lokal(1900, 1, 1).addDays(7 * 240) },
    };
    // From 28 November 2025, monthly, the 28ths of December, January and February are past on 12
    // March, so 28 March follows. Without a rhythm, even a past start is returned, and a start
    // equal to now is returned as is. A start in 1900 stops after 240 weekly steps, though that
    // date is still in the past.
    for (const Fall& f : faelle)
        EXPECT_EQ(LastschriftModell::naechsterTermin(f.start, f.rhythmus, f.jetzt), f.erwartet) << f.name;
}

// The mandate reference and the amount within what the pain.008 writer takes, and the texts
// that say what is missing, in their order.
TEST_F(LastschriftTest, ReferenzBetragUndFehltext)
{
    const QString rest = u"Zahlungspflichtiger, gültige IBAN und Betrag fehlen noch"_s;
    const QString referenzForm = u"Die Mandatsreferenz darf nur bis zu 35 Buchstaben ohne Umlaute, Ziffern und + ? / "
                                 "- : ( ) . , ' enthalten"_s;
    struct Fall
    {
        const char* name;
        QString glaeubiger;
        QString referenz;
        QString betrag;
        QString bic;
        std::optional<Decimal> erwartet; // none: incomplete
        QString fehltext;
    };
    const QString r35 = QString(35, u'A');
    // An amount may carry thousands points. A third decimal is rounded, 12,345 to 12.35, so 0,001
    // becomes zero and is refused like 0 and -5. 0,01 and 999.999.999,99 are the smallest and
    // largest accepted. A reference may be 35 allowed characters after trimming; a 36th, an
    // umlaut, an inner blank or & gives referenzForm.
    const QList<Fall> faelle {
        { "vollständig", lsGlaeubiger, u"MITGLIED-0815"_s, u"12,50"_s, {}, d("12.5"), {} },
        { "Tausenderpunkte", lsGlaeubiger, u"M-1"_s, u"1.234,56"_s, {}, d("1234.56"), {} },
        { "drei Nachkommastellen gerundet", lsGlaeubiger, u"M-1"_s, u"12,345"_s, {}, d("12.35"), {} },
        { "kleinster Betrag", lsGlaeubiger, u"M-1"_s, u"0,01"_s, {}, d("0.01"), {} },
        { "größter Betrag", lsGlaeubiger, u"M-1"_s, u"999.999.999,99"_s, {}, d("999999999.99"), {} },
        { "zu groß", lsGlaeubiger, u"M-1"_s, u"1.000.000.000,00"_s, {}, std::nullopt, rest },
        { "null", lsGlaeubiger, u"M-1"_s, u"0"_s, {}, std::nullopt, rest },
        { "rundet auf null", lsGlaeubiger, u"M-1"_s, u"0,001"_s, {}, std::nullopt, rest },
        { "negativ", lsGlaeubiger, u"M-1"_s, u"-5"_s, {}, std::nullopt, rest },
        { "kein Betrag", lsGlaeubiger, u"M-1"_s, u"abc"_s, {}, std::nullopt, rest },
        { "Referenz 35 Zeichen", lsGlaeubiger, r35, u"1"_s, {}, d("1"), {} },
        { "Referenz getrimmt", lsGlaeubiger, u" M-1/(2)?+:.,' \t"_s, u"1"_s, {}, d("1"), {} },
        { "Referenz 36 Zeichen", lsGlaeubiger, r35 + u'A', u"1"_s, {}, std::nullopt, referenzForm },
        { "Referenz mit Umlaut", lsGlaeubiger, u"MÜLLER-1"_s, u"1"_s, {}, std::nullopt, referenzForm },
        { "Referenz mit Leerzeichen", lsGlaeubiger, u"M 1"_s, u"1"_s, {}, std::nullopt, referenzForm },
        { "Referenz mit &", lsGlaeubiger, u"M&1"_s, u"1"_s, {}, std::nullopt, referenzForm },
        { "Referenz fehlt", lsGlaeubiger, u" \t"_s, u"1"_s, {}, std::nullopt, u"Die Mandatsreferenz fehlt"_s },
        { "Gläubiger-ID fehlt", u""_s, u""_s, u""_s, {}, std::nullopt, u"Die Gläubiger-ID fehlt oder stimmt nicht"_s },
        { "Gläubiger-ID falsch", u"DE99ZZZ09999999999"_s, u"M-1"_s, u"1"_s, {}, std::nullopt,
            u"Die Gläubiger-ID fehlt oder stimmt nicht"_s },
        { "BIC falsch", lsGlaeubiger, u"M-1"_s, u"1"_s, u"XYZ"_s, std::nullopt, rest },
        { "BIC richtig", lsGlaeubiger, u"M-1"_s, u"1"_s, u"cobadeffxxx"_s, d("1"), {} },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The creditor identifier is written before the model is built.
        einstellungen->setzen(GlaeubigerID::schluessel(), f.glaeubiger);
        LsMitschrift p;
        auto m = modell(p);
        m->beimOeffnen();
        fuelle(*m);
        m->mandatsreferenz = f.referenz;
        m->betrag = f.betrag;
        m->bic = f.bic;
        EXPECT_EQ(m->vollstaendig(), f.erwartet.has_value());
        // The footer's readiness must agree with vollstaendig, and fehltext doubles as the save
        // button's help.
        EXPECT_EQ(m->fusszeile().bereit, f.erwartet.has_value());
        if (!f.erwartet) {
            EXPECT_EQ(m->fehltext(), f.fehltext);
            EXPECT_EQ(m->speichernHilfe(), f.fehltext);
            EXPECT_FALSE(m->alsAuftrag());
            continue;
        }
        EXPECT_EQ(m->speichernHilfe(), u"In den Ausgangskorb legen"_s);
        const auto z = m->alsAuftrag();
        ASSERT_TRUE(z);
        EXPECT_EQ(z->betrag, *f.erwartet);
        // The saved reference is the trimmed input. The IBAN is saved grouped, as the inputs show
        // it, and the order gets NEU-ID, the fixed time and pushTAN.
        EXPECT_EQ(z->mandatsreferenz, f.referenz.trimmed());
        EXPECT_EQ(z->id, u"NEU-ID"_s);
        EXPECT_EQ(z->erstelltAm, jetzt);
        EXPECT_EQ(z->tanVerfahren, u"pushTAN"_s);
        EXPECT_EQ(z->empfaenger, u"Eva Mustermann"_s);
        EXPECT_EQ(z->zweck, u"Beitrag 2026"_s);
        EXPECT_EQ(z->iban, u"DE89 3704 0044 0532 0130 00"_s);
    }
}

// The creditor identifier is read from the settings: its state shows in the card and the
// footer, and a change made elsewhere is announced to the open window.
TEST_F(LastschriftTest, GlaeubigerIDAusDenEinstellungen)
{
    einstellungen->setzen(GlaeubigerID::schluessel(), QString());
    LsMitschrift p;
    auto m = modell(p);
    m->beimOeffnen();
    fuelle(*m);
    EXPECT_EQ(m->glaeubigerText(), u"nicht hinterlegt"_s);
    EXPECT_EQ(m->glaeubigerWarnung(), u"In den Einstellungen eintragen"_s);
    EXPECT_EQ(m->hinweis(),
        u"Ohne gültige Gläubiger-ID nimmt keine Bank eine Lastschrift an. Sie steht in den Einstellungen unter "
        "„Lastschriften“."_s);
    EXPECT_FALSE(m->vollstaendig());

    // stateChanged must fire from the settings change alone, without any call on the model.
    QSignalSpy geaendert(m.get(), &LastschriftModell::stateChanged);
    // Lower case is shown upper-cased in groups of four; this value ends in 8 and fails the check
    // digit.
    einstellungen->setzen(GlaeubigerID::schluessel(), u"de98zzz09999999998"_s);
    EXPECT_GE(geaendert.count(), 1);
    EXPECT_EQ(m->glaeubigerText(), u"DE98 ZZZ0 9999 9999 98"_s);
    EXPECT_EQ(m->glaeubigerWarnung(), u"Die Prüfziffer stimmt nicht"_s);

    einstellungen->setzen(GlaeubigerID::schluessel(), u"de98zzz09999999999"_s);
    EXPECT_TRUE(m->vollstaendig());
    EXPECT_EQ(m->glaeubigerWarnung(), QString());
    EXPECT_EQ(m->hinweis(),
        u"Wird im Ausgangskorb abgelegt und nicht abgeschickt. Zum Einziehen braucht es eine Inkassovereinbarung mit "
        "deiner Bank – und das Absenden aus Pennyquill heraus ist noch nicht eingebaut."_s);
    // Once ready, the footer offers saving only, never sending.
    const AuftragsFusszeile::Stand s = m->fusszeile();
    EXPECT_TRUE(s.nurSpeichern);
    EXPECT_FALSE(s.absenden);
}

// The batch: complaints in their order (the writer's limits after the reference and amount
// complaints), the count, the sum, the due-date line, and the orders handed over.
TEST_F(LastschriftTest, SammlerBeanstandungenUndUebernahme)
{
    // vorlage wraps an order as a named template.
    const auto vorlage = [](const QString& name, const Zahlungsauftrag& a) {
        Vorlage v;
        v.name = name;
        v.auftrag = a;
        return v;
    };
    // mit builds a recurring mandate on the first account with the given payee, amount and
    // reference, and an id starting with M-.
    auto mit = [&](const QString& name, const char* betrag, const QString& referenz) {
        Zahlungsauftrag a = mandat(LsSequenz::wiederkehrend);
        a.id = u"M-"_s + name;
        a.kontoID = lsKonten().at(0).id;
        a.empfaenger = name;
        a.betrag = d(betrag);
        a.mandatsreferenz = referenz;
        return a;
    };
    // A transfer template: it is skipped and named in a complaint, never counted as a mandate.
    Zahlungsauftrag ueberweisung;
    ueberweisung.art = Zahlungsauftrag::Art::ueberweisung;
    struct Fall
    {
        const char* name;
        QList<Vorlage> vorlagen;
        QString glaeubiger;
        std::optional<int> hoechstens;
        QStringList klagen;
    };
    // The complaints in the last case come in this order. First Dora's empty reference, then
    // Bernd's amount of 0. Next Anna's reference with umlaut and blank, then the invalid amounts
    // of Carl (three decimals) and Dora (one billion). Last comes the count of 4 over the limit of
    // 3.
    const QList<Fall> faelle {
        { "zwei gute, eine Überweisung",
            { vorlage(u"A"_s, mit(u"Anna"_s, "10", u"M-1"_s)), vorlage(u"Miete"_s, ueberweisung),
                vorlage(u"B"_s, mit(u"Bernd"_s, "20.5", u"M-2"_s)) },
            lsGlaeubiger, std::nullopt, {} },
        { "leer", { vorlage(u"Miete"_s, ueberweisung) }, lsGlaeubiger, std::nullopt,
            { u"In diesem Ordner liegt kein Lastschriftmandat."_s,
                u"Übersprungen, weil es keine Mandate sind: Miete"_s } },
        { "eines", { vorlage(u"A"_s, mit(u"Anna"_s, "10", u"M-1"_s)) }, lsGlaeubiger, std::nullopt,
            { u"Ein Sammler braucht mindestens zwei Mandate. Für eines genügt die Einzellastschrift."_s } },
        { "ohne Gläubiger-ID",
            { vorlage(u"A"_s, mit(u"Anna"_s, "10", u"M-1"_s)), vorlage(u"B"_s, mit(u"Bernd"_s, "20", u"M-2"_s)) },
            u""_s, std::nullopt,
            { u"Es ist keine Gläubiger-ID hinterlegt. Sie steht in den Einstellungen unter „Lastschriften“."_s } },
        { "Grenzen des Schreibers",
            { vorlage(u"A"_s, mit(u"Anna"_s, "10", u"MÜLLER 1"_s)), vorlage(u"B"_s, mit(u"Bernd"_s, "0", u"M-2"_s)),
                vorlage(u"C"_s, mit(u"Carl"_s, "1.005", u"M-3"_s)),
                vorlage(u"D"_s, mit(u"Dora"_s, "1000000000", u""_s)) },
            lsGlaeubiger, 3,
            { u"Bei Dora fehlt die Mandatsreferenz oder das Unterschriftsdatum."_s, u"Bei Bernd fehlt der Betrag."_s,
                u"Bei Anna ist die Mandatsreferenz ungültig."_s, u"Bei Carl und Dora ist der Betrag ungültig."_s,
                u"Die Bank nimmt höchstens 3 Posten in einem Sammler; hier sind es 4."_s } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        einstellungen->setzen(GlaeubigerID::schluessel(), f.glaeubiger);
        QList<QList<Zahlungsauftrag>> gespeichert;
        int geschlossen = 0;
        // m gets the save and close callbacks and a fixed batch id, and is driven directly. The
        // window gets a second model from the same inputs with empty callbacks, only to read its
        // complaints and button.
        SammellastschriftModell m(
            { Vorlagenordner { .name = u"Verein"_s }, f.vorlagen, lsKonten(), f.hoechstens,
                [&](const QList<Zahlungsauftrag>& a) { gespeichert.append(a); }, [&] { ++geschlossen; } },
            *einstellungen, [this] { return jetzt; }, [] { return u"SAMMEL-ID"_s; });
        SammellastschriftView fenster(new SammellastschriftModell(
            { Vorlagenordner { .name = u"Verein"_s }, f.vorlagen, lsKonten(), f.hoechstens, {}, {} }, *einstellungen,
            [this] { return jetzt; }));
        // The window lists complaints as soon as it is built, and the take-over button is enabled
        // exactly when there are none.
        EXPECT_EQ(fenster.klagen(), f.klagen);
        EXPECT_EQ(fenster.uebernehmenKnopf()->isEnabled(), f.klagen.isEmpty());
        m.beimOeffnen();
        EXPECT_EQ(m.einreichbar(), f.klagen.isEmpty());
        // With complaints, uebernimm hands nothing over and the footer shows the refusal.
        m.uebernimm();
        if (!f.klagen.isEmpty()) {
            EXPECT_TRUE(gespeichert.isEmpty());
            EXPECT_EQ(m.fusstext(), u"So lässt sich der Sammler nicht einreichen."_s);
            continue;
        }
        // Two mandates, 10 + 20.50 = 30,50 EUR; the headline names the folder and the first
        // account.
        EXPECT_EQ(m.anzahlText(), u"2 Mandate"_s);
        EXPECT_EQ(m.summeText(), u"Summe 30,50 EUR"_s);
        EXPECT_EQ(m.kopfzeile(), u"Aus dem Ordner „Verein“ – Gutschrift auf Vereinskonto."_s);
        EXPECT_EQ(m.fusstext(),
            u"Wird im Ausgangskorb abgelegt und nicht abgeschickt. Kündige die Einzüge rechtzeitig an."_s);
        ASSERT_EQ(gespeichert.size(), 1);
        const QList<Zahlungsauftrag>& a = gespeichert.front();
        ASSERT_EQ(a.size(), 2);
        EXPECT_EQ(geschlossen, 1);
        for (const Zahlungsauftrag& z : a) {
            EXPECT_EQ(z.sammelkennung, u"SAMMEL-ID"_s);
            EXPECT_EQ(z.sequenz, LsSequenz::wiederkehrend);
            // No lead times are stored here, so the due date is three days on. Each order gets a
            // fresh id in place of its template's M- id.
            EXPECT_EQ(z.faelligkeit, jetzt.addDays(3));
            EXPECT_EQ(z.erstelltAm, jetzt);
            EXPECT_FALSE(z.id.startsWith(u"M-"_s));
        }
        EXPECT_NE(a[0].id, a[1].id);
        EXPECT_EQ(a[0].empfaenger, u"Anna"_s);
    }
}

// The batch's due-date line and its move to the earliest day; a given limit replaces the bank's.
TEST_F(LastschriftTest, SammlerTerminzeileUndGrenze)
{
    // Two recurring mandates on the first account that differ only in id and payee.
    Zahlungsauftrag a = mandat(LsSequenz::wiederkehrend);
    a.kontoID = lsKonten().at(0).id;
    Zahlungsauftrag b = a;
    b.id = u"B"_s;
    b.empfaenger = u"Bernd"_s;
    const QList<Vorlage> vorlagen { Vorlage { .name = u"A"_s, .auftrag = a },
        Vorlage { .name = u"B"_s, .auftrag = b } };
    // Builds a batch model over them with an optional own limit and the accounts given (by default
    // both).
    auto neu = [&](std::optional<int> hoechstens, QList<BankAccount> konten = lsKonten()) {
        return std::make_unique<SammellastschriftModell>(
            SammellastschriftModell::Eingaben {
                Vorlagenordner { .name = u"V"_s }, vorlagen, konten, hoechstens, {}, {} },
            *einstellungen, [this] { return jetzt; });
    };
    auto m = neu(std::nullopt);
    m->beimOeffnen();
    // Nothing is stored for the bank yet, so only the general line shows.
    EXPECT_EQ(m->terminzeile(), u"Auch der Termin gilt für alle."_s);

    // The follow-up lead time of 2 puts the due date on Monday 16 March. The bank's limit of one
    // item draws a complaint for the two mandates.
    fristen(5, 2);
    FinTS::Sammellastschriftparameter sp;
    sp.hoechstensPosten = 1;
    Fristenspeicher::merke(sp, u"12030000"_s, *einstellungen);
    // A fresh model is built and opened after storing the bank's values.
    m = neu(std::nullopt);
    m->beimOeffnen();
    EXPECT_EQ(m->faelligkeit.date(), QDate(2026, 3, 16)) << "two business days from Thursday";
    EXPECT_EQ(m->terminzeile(), u"Gilt für alle. Diese Bank verlangt 2 Geschäftstage Vorlauf."_s);
    EXPECT_EQ(m->befund().beanstandungen,
        QStringList { u"Die Bank nimmt höchstens 1 Posten in einem Sammler; hier sind es 2."_s });
    // First collections need 5 business days, so the 19th. Switching back to recurring keeps the
    // 19th, which is not too early.
    m->waehleSequenz(LsSequenz::erste);
    EXPECT_EQ(m->faelligkeit.date(), QDate(2026, 3, 19));
    EXPECT_EQ(m->terminzeile(), u"Gilt für alle. Diese Bank verlangt 5 Geschäftstage Vorlauf."_s);
    m->waehleSequenz(LsSequenz::wiederkehrend);
    EXPECT_EQ(m->faelligkeit.date(), QDate(2026, 3, 19));
    // 13 March lies before the earliest day, so the line names the 16th.
    m->setzeFaelligkeit(lokal(2026, 3, 13));
    EXPECT_EQ(m->terminzeile(), u"Zu früh – die Bank nimmt frühestens den 16.03.2026."_s);

    // A limit of 5 given to the model replaces the bank's 1.
    EXPECT_TRUE(neu(5)->befund().beanstandungen.isEmpty());
    // Without accounts, the account name falls back to a general phrase. With no bank code, there
    // are neither lead times nor a limit.
    auto ohneKonto = neu(std::nullopt, {});
    EXPECT_EQ(ohneKonto->kontoname(), u"dem gewählten Konto"_s);
    EXPECT_EQ(ohneKonto->terminzeile(), u"Auch der Termin gilt für alle."_s);
    EXPECT_TRUE(ohneKonto->befund().beanstandungen.isEmpty()) << "no bank code, no bank limit";
}

// Every order the two windows hand over passes both pain.008 schemas; inputs the writer
// refuses keep the windows from handing anything over.
TEST_F(LastschriftTest, GeschriebeneLastschriftenSindSchemagueltig)
{
    PQ_REQUIRE_PROGRAM(u"xmllint"_s);
    PQ_TESTDATA_OR_SKIP(xsd, u"xsd"_s);
    // A purpose of exactly 140 characters with umlauts, &, dashes and typographic quotes, cut from
    // the repeated phrase.
    const QString zweck140 = QString(u"Beitrag für Müller & Söhne – „Jahr“ "_s).repeated(5).left(140);
    struct Eingabe
    {
        const char* name;
        QString empfaenger;
        QString betrag;
        QString zweck;
        QString referenz;
        QString bic;
        Zahlungsauftrag::Lastschriftart art;
        LsSequenz sequenz;
        std::optional<LsRhythmus> rhythmus;
    };
    using LA = Zahlungsauftrag::Lastschriftart;
    // Four orders cover both schemes, all four sequences, and orders with and without BIC. They
    // include the smallest and largest amount, a 35-character reference and every allowed sign of
    // a reference.
    const QList<Eingabe> eingaben {
        { "Umlaute", u"Jörg Müßig"_s, u"12,50"_s, u"Übungsleiter"_s, u"M-1"_s, {}, LA::basis, LsSequenz::erste,
            LsRhythmus::monatlich },
        { "Und-Zeichen", u"Müller & Söhne"_s, u"0,01"_s, u"A&B"_s, u"M/2(3)"_s, u"COBADEFFXXX"_s, LA::firmen,
            LsSequenz::einmalig, std::nullopt },
        { "140 Zeichen", u"Eva"_s, u"999.999.999,99"_s, zweck140, QString(35, u'Z'), {}, LA::basis,
            LsSequenz::wiederkehrend, LsRhythmus::jaehrlich },
        { "letztmalig", u"Ærøskøbing – „Quotes“"_s, u"12,345"_s, u""_s, u"+?/-:().,'"_s, u"BYLADEM1001"_s, LA::firmen,
            LsSequenz::letzte, LsRhythmus::woechentlich },
    };
    QTemporaryDir ziel;
    ASSERT_TRUE(ziel.isValid());
    QStringList dateien;
    const BankAccount konto = lsKonten().at(0);
    const Pain008Export::Glaeubiger glaeubiger { konto.displayName, konto.iban.value_or(QString()), std::nullopt,
        lsGlaeubiger };
    // Maps a saved order to an export item. An empty purpose stays unset, and a missing reference
    // or mandate date becomes an empty value.
    auto posten = [](const Zahlungsauftrag& z) {
        Pain008Export::Posten p;
        p.zahlungspflichtiger = z.empfaenger;
        p.iban = z.iban;
        p.bic = z.bic;
        p.betrag = z.betrag;
        if (!z.zweck.isEmpty())
            p.zweck = z.zweck;
        p.mandatsreferenz = z.mandatsreferenz.value_or(QString());
        p.mandatsdatum = z.mandatsdatum.value_or(QDateTime());
        return p;
    };
    // Writes one file per writable pain.008 version, named after the case and the version. Scheme,
    // sequence and due date come from the first order, and more than one order marks a batch. A
    // refused write counts as a failure, but the file still joins the list for validation.
    auto schreibe = [&](const QString& name, const QList<Zahlungsauftrag>& auftraege) {
        const Zahlungsauftrag& erster = auftraege.front();
        QList<Pain008Export::Posten> alle;
        for (const Zahlungsauftrag& z : auftraege)
            alle.append(posten(z));
        for (const QString& fassung : Pain008Export::schreibbareFassungen()) {
            QFile f(ziel.filePath(name + u'-' + fassung + u".xml"_s));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            try {
                f.write(Pain008Export::daten(glaeubiger, alle, *erster.lastschriftart, *erster.sequenz,
                    *erster.faelligkeit, auftraege.size() > 1, fassung));
            } catch (const Pain001Export::Fehler& e) {
                ADD_FAILURE() << name.toStdString() << ": " << e.text().toStdString();
            }
            dateien.append(f.fileName());
        }
    };

    QList<Vorlage> mandate;
    for (const Eingabe& e : eingaben) {
        SCOPED_TRACE(e.name);
        LsMitschrift p;
        auto m = modell(p);
        m->beimOeffnen();
        fuelle(*m);
        m->empfaenger = e.empfaenger;
        m->betrag = e.betrag;
        m->zweck = e.zweck;
        m->mandatsreferenz = e.referenz;
        m->bic = e.bic;
        m->art = e.art;
        // The rhythm is chosen first because choosing one can turn a one-off into a first
        // collection. Choosing the sequence last leaves the one the case names.
        m->waehleRhythmus(e.rhythmus);
        m->waehleSequenz(e.sequenz);
        m->speichere();
        ASSERT_EQ(p.auftraege.size(), 1);
        schreibe(QString::fromUtf8(e.name), p.auftraege);
        // Only the basic-scheme cases, Umlaute and 140 Zeichen, form the batch, so it has the two
        // mandates a batch needs.
        if (e.art == LA::basis)
            mandate.append(Vorlage { .name = e.empfaenger, .auftrag = p.auftraege.front() });
    }
    // The batch of the basic-scheme mandates as one document.
    QList<QList<Zahlungsauftrag>> gespeichert;
    SammellastschriftModell sammler({ Vorlagenordner { .name = u"V"_s }, mandate, lsKonten(), std::nullopt,
                                        [&](const QList<Zahlungsauftrag>& a) { gespeichert.append(a); }, {} },
        *einstellungen, [this] { return jetzt; });
    sammler.uebernimm();
    ASSERT_EQ(gespeichert.size(), 1);
    schreibe(u"Sammler"_s, gespeichert.front());

    // One xmllint run per version validates every file whose name contains that version, against
    // its schema. stderr is cut to 3000 characters.
    for (const QString& fassung : Pain008Export::schreibbareFassungen()) {
        QStringList argumente { u"--noout"_s, u"--nonet"_s, u"--schema"_s, xsd + u'/' + fassung + u".xsd"_s };
        for (const QString& datei : dateien)
            if (datei.contains(fassung))
                argumente.append(datei);
        const Prozessergebnis r = ausfuehren(u"xmllint"_s, argumente);
        EXPECT_EQ(r.exitCode, 0) << fassung.toStdString() << ": " << r.stdErr.left(3000).toStdString();
    }

    // What the writer refuses is never handed over.
    for (const QString& referenz : { u"MÜLLER"_s, u"M 1"_s, QString(36, u'X') }) {
        LsMitschrift p;
        auto m = modell(p);
        m->beimOeffnen();
        fuelle(*m);
        // These references (an umlaut, a blank, 36 characters) make saving hand nothing over, and
        // Lastschriftregeln refuses them too.
        m->mandatsreferenz = referenz;
        m->speichere();
        EXPECT_TRUE(p.auftraege.isEmpty()) << referenz.toStdString();
        EXPECT_FALSE(Lastschriftregeln::istMandatsreferenz(referenz));
    }
}

// On screen: "Mü", Down, Return takes the second suggestion's IBAN and BIC; the next Return
// saves. A creditor identifier typed in the settings shows in the open window at once.
TEST_F(LastschriftTest, FensterVorschlagUndGlaeubigerID)
{
    // Starts without a creditor identifier, so the card warns and the save button is off.
    einstellungen->setzen(GlaeubigerID::schluessel(), QString());
    LsMitschrift p;
    Auftragsargumente a = lsArgumente(p);
    Empfaenger mueller;
    mueller.name = u"Müller GmbH"_s;
    mueller.iban = u"DE75512108001245126199"_s;
    mueller.anzahl = 5;
    Empfaenger muell;
    muell.name = u"Müllabfuhr Stadt"_s;
    muell.iban = u"DE89370400440532013000"_s;
    muell.bic = u"COBADEFFXXX"_s;
    // Both book entries begin with Mü; only Müllabfuhr Stadt has a BIC.
    a.empfaengerbuch = { mueller, muell };
    LastschriftView fenster(new LastschriftModell(std::move(a), *einstellungen, [this] { return jetzt; }));
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    EXPECT_EQ(fenster.glaeubigerFeld()->text(), u"nicht hinterlegt"_s);
    EXPECT_TRUE(fenster.glaeubigerWarnung()->isVisible());
    EXPECT_FALSE(fenster.fusszeile()->rechterKnopf()->isEnabled());

    // Written only to the settings; the open window updates without any call on it.
    einstellungen->setzen(GlaeubigerID::schluessel(), lsGlaeubiger);
    EXPECT_EQ(fenster.glaeubigerFeld()->text(), u"DE98 ZZZ0 9999 9999 99"_s);
    EXPECT_FALSE(fenster.glaeubigerWarnung()->isVisible());

    QLineEdit* name = fenster.empfaengerFeld()->feld();
    name->setFocus();
    QTest::keyClick(name, 'M');
    // The ü has no key code here, so it is sent as a key event that carries the text.
    QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, u"ü"_s, Qt::NoModifier);
    ASSERT_TRUE(fenster.empfaengerFeld()->listeSichtbar());
    QTest::keyClick(name, Qt::Key_Down);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(p.schritte.isEmpty()) << "Return took the suggestion, it did not save";
    EXPECT_EQ(name->text(), u"Müllabfuhr Stadt"_s);
    EXPECT_EQ(fenster.ibanFeld()->text(), u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(fenster.bicFeld()->text(), u"COBADEFFXXX"_s);
    // Amount and reference complete the form; payee, IBAN and BIC came from the suggestion.
    QTest::keyClicks(fenster.betragFeld(), u"20"_s);
    QTest::keyClicks(fenster.referenzFeld(), u"ABFALL-7"_s);
    EXPECT_EQ(fenster.fusszeile()->rechterKnopf()->toolTip(), u"In den Ausgangskorb legen"_s);
    // With the list closed, Return in the name field saves and closes, and the window is hidden
    // afterwards.
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(p.schritte, (QStringList { u"speichern"_s, u"close"_s }));
    ASSERT_EQ(p.auftraege.size(), 1);
    EXPECT_EQ(p.auftraege.front().bic, std::optional<QString>(u"COBADEFFXXX"_s));
    EXPECT_EQ(p.auftraege.front().mandatsreferenz, std::optional<QString>(u"ABFALL-7"_s));
    EXPECT_FALSE(fenster.isVisible());
}

// The rhythm picker couples to the sequence picker on screen; "Als Mandat speichern …" opens
// its sheet only for a complete form and keeps the window open after saving the template.
TEST_F(LastschriftTest, FensterRhythmusUndVorlage)
{
    LsMitschrift p;
    LastschriftView fenster(new LastschriftModell(lsArgumente(p), *einstellungen, [this] { return jetzt; }));
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    EXPECT_EQ(fenster.rhythmusWahl()->currentText(), u"einmalig"_s);
    EXPECT_EQ(fenster.sequenzWahl()->currentText(), u"erstmalig"_s);
    EXPECT_EQ(fenster.artWahl()->currentText(), u"Basislastschrift (Privatkunden, Vereine)"_s);
    QStringList rhythmen;
    for (int i = 0; i < fenster.rhythmusWahl()->count(); ++i)
        rhythmen.append(fenster.rhythmusWahl()->itemText(i));
    EXPECT_EQ(rhythmen,
        (QStringList { u"einmalig"_s, u"wöchentlich"_s, u"monatlich"_s, u"zweimonatlich"_s, u"vierteljährlich"_s,
            u"halbjährlich"_s, u"jährlich"_s }));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would. Index 2 is recurring in the sequence picker and monthly in the rhythm picker.
    fenster.sequenzWahl()->setCurrentIndex(2);
    Q_EMIT fenster.sequenzWahl()->activated(2);
    EXPECT_EQ(fenster.modell().sequenz, LsSequenz::wiederkehrend);
    fenster.rhythmusWahl()->setCurrentIndex(2);
    Q_EMIT fenster.rhythmusWahl()->activated(2);
    EXPECT_EQ(fenster.modell().rhythmus, LsRhythmus::monatlich);
    fenster.rhythmusWahl()->setCurrentIndex(0);
    Q_EMIT fenster.rhythmusWahl()->activated(0);
    // Going back to the one-off rhythm turns the recurring sequence into a one-off on screen as
    // well.
    EXPECT_EQ(fenster.sequenzWahl()->currentText(), u"einmalig"_s);

    ASSERT_NE(fenster.vorlageEintrag(), nullptr);
    EXPECT_EQ(fenster.vorlageEintrag()->text(), u"Als Mandat speichern …"_s);
    // The template entry stays disabled until fuelle makes the form complete.
    EXPECT_FALSE(fenster.vorlageEintrag()->isEnabled());
    fuelle(fenster.modell());
    EXPECT_TRUE(fenster.vorlageEintrag()->isEnabled());
    fenster.vorlageEintrag()->trigger();
    ASSERT_NE(fenster.vorlagenBlatt(), nullptr);
    // The sheet's save is called on the model directly. It records alsVorlage only, and the window
    // stays open.
    fenster.modell().alsVorlageSichern(u"Eva"_s, std::nullopt);
    EXPECT_EQ(p.schritte, QStringList { u"alsVorlage"_s });
    EXPECT_TRUE(fenster.isVisible());

    // Escape closes without saving.
    QTest::keyClick(&fenster, Qt::Key_Escape);
    EXPECT_EQ(p.schritte, (QStringList { u"alsVorlage"_s, u"close"_s }));
}

} // namespace
