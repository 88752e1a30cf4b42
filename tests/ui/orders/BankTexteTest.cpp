// What the user approves in an order window is what the bank gets: the windows count purpose
// and payee as the document writes them and refuse what would be cut or refused; GiroCode and
// invoice texts enter the form cleaned and cut to their fields; the outbox holds a dated
// transfer until its day and asks once the day has passed.

#include "formats/bank/Pain001Export.h"
#include "platform/Einstellungen.h"
#include "support/ModelTestHilfen.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsListe.h"
#include "ui/orders/AuftragsListeModell.h"
#include "ui/orders/DauerauftragModell.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/UmbuchungModell.h"
#include "ui/orders/invoice/GiroCode.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

const QDateTime btJetzt(QDate(2026, 11, 17), QTime(10, 0));
const QString btIban = u"DE89370400440532013000"_s;

BankAccount btKonto(const QString& nummer, const QString& name)
{
    BankAccount k = BankAccount::neu(u"12030000"_s, nummer, name);
    k.iban = u"DE02120300000000202051"_s;
    return k;
}

struct BtMitschrift
{
    QList<Zahlungsauftrag> gesendet;
};

Auftragsargumente btArgumente(BtMitschrift& p)
{
    Auftragsargumente a;
    a.konten = { btKonto(u"1"_s, u"Giro"_s), btKonto(u"2"_s, u"Tagesgeld"_s) };
    a.vorauswahl = a.konten.front().id;
    a.speichern = [](const Zahlungsauftrag&) {};
    a.absenden = [&p](const Zahlungsauftrag& z) { p.gesendet.append(z); };
    return a;
}

std::unique_ptr<UeberweisungModell> btUeberweisung(BtMitschrift& p, Auftragsargumente a = {})
{
    auto m = std::make_unique<UeberweisungModell>(
        a.konten.isEmpty() ? btArgumente(p) : std::move(a), [] { return btJetzt; }, [] { return u"ID"_s; });
    m->beimOeffnen();
    m->empfaenger = u"Stadtwerke Musterstadt"_s;
    m->iban = btIban;
    m->betrag = u"100,00"_s;
    return m;
}

// The outbox's actions: only a send is noted, by the order's id.
AuftragsListeModell::Aktionen btListenaktionen(QStringList& gesendet)
{
    AuftragsListeModell::Aktionen aktionen;
    aktionen.loeschen = [](const QSet<QString>&) {};
    aktionen.bearbeiten = [](const Zahlungsauftrag&) {};
    aktionen.absenden = [&gesendet](const Zahlungsauftrag& z) { gesendet.append(z.id); };
    return aktionen;
}

// The document the writer makes of an order, as the bank would get it.
QString btDokument(const Zahlungsauftrag& a)
{
    Pain001Export::Posten posten;
    posten.empfaenger = a.empfaenger;
    posten.empfaengerIBAN = a.iban;
    posten.empfaengerBIC = a.bic;
    posten.betrag = a.betrag;
    if (!a.zweck.isEmpty())
        posten.zweck = a.zweck;
    return Pain001Export::xml(Pain001Export::Art::sepa, { u"Erika Muster"_s, u"DE02120300000000202051"_s, {} },
        { posten }, std::nullopt, u"M1"_s, btJetzt);
}

QString btElement(const QString& dokument, const QString& name)
{
    const QString auf = u"<"_s + name + u">"_s;
    const qsizetype a = dokument.indexOf(auf);
    if (a < 0)
        return {};
    const qsizetype e = dokument.indexOf(u"</"_s + name + u">"_s, a);
    return dokument.mid(a + auf.size(), e - a - auf.size());
}

} // namespace

// Window → document, one rule per row: a text the window lets go reaches the document whole
// (after the character mapping); one it would lose is refused with the reason, and neither
// "Weiter" nor "Speichern" is offered.
TEST(BankTexte, WindowToDocument)
{
    const QString zweck140 = QString(137, u'x') + u"€"_s; // 137 + "EUR"
    struct Fall
    {
        const char* was;
        QString empfaenger;
        QString zweck;
        QString bic;
        std::optional<QString> fehlerAnfang; // none: the order goes
        QString nm; // the document's name when it goes
        QString ustrd; // the document's purpose when it goes
    };
    const Fall faelle[] = {
        { "purpose of 140 with the euro sign counted as EUR", u"Anna"_s, zweck140, {}, {}, u"Anna"_s,
            QString(137, u'x') + u"EUR"_s },
        { "purpose of 141 after the mapping", u"Anna"_s, zweck140 + u"y"_s, {},
            u"Der Verwendungszweck ist für die Bank 1 Zeichen zu lang"_s, {}, {} },
        { "line breaks count as one blank", u"Anna"_s, u"Rechnung 1\nKunde 2"_s, {}, {}, u"Anna"_s,
            u"Rechnung 1 Kunde 2"_s },
        { "name of 70", QString(70, u'N'), u"x"_s, {}, {}, QString(70, u'N'), u"x"_s },
        { "name of 71", QString(71, u'N'), u"x"_s, {}, u"Der Empfängername ist für die Bank 1 Zeichen zu lang"_s, {},
            {} },
        { "name without a Latin character", u"李明"_s, u"x"_s, {},
            u"Der Empfängername enthält kein Zeichen, das die Bank annimmt"_s, {}, {} },
        { "name with one Latin character", u"李明 Li"_s, u"x"_s, {}, {}, u"Li"_s, u"x"_s },
        { "BIC of 8", u"Anna"_s, u"x"_s, u"COBADEFF"_s, {}, u"Anna"_s, u"x"_s },
        { "BIC of 7", u"Anna"_s, u"x"_s, u"COBADEF"_s, u"Die BIC „COBADEF“ hat nicht die Form einer BIC"_s, {}, {} },
        { "BIC with a one as the location's first character", u"Anna"_s, u"x"_s, u"COBADE1X"_s,
            u"Die BIC „COBADE1X“ hat nicht die Form"_s, {}, {} },
        { "BIC with blanks", u"Anna"_s, u"x"_s, u"COBA DEFF XXX"_s, {}, u"Anna"_s, u"x"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        BtMitschrift p;
        auto m = btUeberweisung(p);
        m->empfaenger = f.empfaenger;
        m->zweck = f.zweck;
        m->bic = f.bic;
        EXPECT_EQ(m->textFehler().has_value(), f.fehlerAnfang.has_value());
        if (f.fehlerAnfang) {
            EXPECT_TRUE(m->fusszeilenHinweis().startsWith(*f.fehlerAnfang)) << m->fusszeilenHinweis().toStdString();
            EXPECT_FALSE(m->fusszeile().bereit);
            m->inAusgangskorb = true;
            EXPECT_FALSE(m->fusszeile().bereit) << "\"Speichern\" waits too";
            EXPECT_FALSE(m->alsAuftrag());
            m->inAusgangskorb = false;
            m->sende();
            EXPECT_TRUE(p.gesendet.isEmpty());
            continue;
        }
        EXPECT_TRUE(m->fusszeile().bereit);
        m->sende();
        ASSERT_EQ(p.gesendet.size(), 1);
        const QString dok = btDokument(p.gesendet.front());
        EXPECT_EQ(btElement(dok.mid(dok.indexOf(u"<Cdtr>"_s)), u"Nm"_s), f.nm);
        EXPECT_EQ(btElement(dok, u"Ustrd"_s), f.ustrd);
    }
}

// A purpose of 130 characters with 3 % cash discount comes to 157: the window refuses it and
// names the 17 characters too many; shortened to fit, the discount line reaches the document
// whole, amount and all.
TEST(BankTexte, TheCashDiscountLineIsCountedAndNeverCut)
{
    BtMitschrift p;
    auto m = btUeberweisung(p);
    const QString rechnung = u"Rechnung 2026-0815 vom 03.11.2026 Kundennummer 4711 Abschlag Strom und Gas "_s;
    m->zweck = rechnung + QString(130 - rechnung.size(), u'k');
    m->skontoAbziehen(d("3"));
    EXPECT_EQ(m->betrag, u"97,00"_s);
    ASSERT_EQ(m->zweck.size(), 157);
    EXPECT_TRUE(m->zweck.endsWith(u"\nSkonto 3 Prozent 3,00 Euro"_s));
    EXPECT_EQ(m->zweckLaenge(), (Auftragspruefung::Laenge { 157, 140 }));
    EXPECT_TRUE(m->fusszeilenHinweis().startsWith(u"Der Verwendungszweck ist für die Bank 17 Zeichen zu lang"_s));
    EXPECT_FALSE(m->fusszeile().bereit);

    m->zweck = m->zweck.remove(rechnung.size(), 17);
    EXPECT_EQ(m->zweckLaenge(), (Auftragspruefung::Laenge { 140, 140 }));
    ASSERT_TRUE(m->fusszeile().bereit);
    m->sende();
    ASSERT_EQ(p.gesendet.size(), 1);
    const QString ustrd = btElement(btDokument(p.gesendet.front()), u"Ustrd"_s);
    EXPECT_EQ(ustrd.size(), 140);
    EXPECT_TRUE(ustrd.endsWith(u" Skonto 3 Prozent 3,00 Euro"_s)) << ustrd.toStdString();
}

// The window shows the count live and in the warning colour once a text is too long; text
// pasted into the purpose loses its control characters and direction marks.
TEST(BankTexte, TheWindowCountsAndCleansPastedText)
{
    BtMitschrift p;
    auto* m = new UeberweisungModell(
        btArgumente(p), [] { return btJetzt; }, [] { return u"ID"_s; });
    UeberweisungFenster f(m);
    f.show();
    m->beimOeffnen();
    m->empfaenger = u"Anna"_s;
    m->iban = btIban;
    m->betrag = u"5"_s;
    m->geaendert();
    EXPECT_EQ(f.zeichenzahl()->text(), u"Verwendungszweck: 0 von 140 Zeichen · Empfänger: 4 von 70 Zeichen"_s);
    const QColor normal = f.zeichenzahl()->palette().color(QPalette::WindowText);

    f.zweckFeld()->insertPlainText(u"Miete\u202E\x07 Mai\u2066"_s + QChar(0x200F));
    EXPECT_EQ(m->zweck, u"Miete Mai"_s);
    EXPECT_EQ(f.zweckFeld()->toPlainText(), u"Miete Mai"_s);
    EXPECT_EQ(f.zeichenzahl()->text(), u"Verwendungszweck: 9 von 140 Zeichen · Empfänger: 4 von 70 Zeichen"_s);

    f.zweckFeld()->insertPlainText(QString(140, u'z'));
    EXPECT_EQ(f.zeichenzahl()->text(), u"Verwendungszweck: 149 von 140 Zeichen · Empfänger: 4 von 70 Zeichen"_s);
    EXPECT_NE(f.zeichenzahl()->palette().color(QPalette::WindowText), normal);
    EXPECT_FALSE(f.fusszeile()->rechterKnopf()->isEnabled());
    EXPECT_TRUE(f.fusszeile()->hinweis()->text().startsWith(u"Der Verwendungszweck ist für die Bank 9 Zeichen"_s));
}

// GiroCodes: control characters and direction overrides go, overlong texts are cut to their
// fields (and the message says so), an unknown version is refused with the reader's words.
TEST(BankTexte, GiroCodeFieldsAreCleanedAndCut)
{
    const auto code = [](const QString& version, const QString& name, const QString& text) -> QString {
        return u"BCD\n"_s + version + u"\n1\nSCT\n\n"_s + name + u"\n"_s + btIban + u"\nEUR12.50\n\n\n"_s + text;
    };
    struct Fall
    {
        const char* was;
        QString payload;
        QString name;
        QString zweck;
        bool gekuerzt;
    };
    const Fall faelle[] = {
        { "control characters", code(u"002"_s, u"Muster\x07 GmbH"_s, u"Re\x1b 4711"_s), u"Muster GmbH"_s, u"Re 4711"_s,
            false },
        { "a right-to-left override", code(u"001"_s, u"\u202EHbmG retsuM"_s, u"Rechnung\u2067 1\u2069"_s),
            u"HbmG retsuM"_s, u"Rechnung 1"_s, false },
        { "a name of 1,000", code(u"002"_s, QString(1000, u'n'), u"x"_s), QString(70, u'n'), u"x"_s, true },
        { "a text of 2,000", code(u"002"_s, u"Anna"_s, QString(2000, u't')), u"Anna"_s, QString(140, u't'), true },
        { "characters that show nothing", code(u"002"_s, u"Mus\u200Bter\u00AD Gmb\u2060H"_s, u"Re\uFEFF 4711"_s),
            u"Muster GmbH"_s, u"Re 4711"_s, false },
        // Cut where a character ends, within the bank's count ("€" is "EUR").
        { "an emoji at the name's edge", code(u"002"_s, QString(69, u'n') + u"\U0001F600x"_s, u"x"_s),
            QString(69, u'n') + u"\U0001F600"_s, u"x"_s, true },
        { "an accent at the name's edge", code(u"002"_s, QString(69, u'n') + u"a\u0308b"_s, u"x"_s),
            QString(69, u'n') + u"a\u0308"_s, u"x"_s, true },
        { "a euro sign at the text's edge", code(u"002"_s, u"Anna"_s, QString(138, u't') + u"€"_s), u"Anna"_s,
            QString(138, u't'), true },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const auto g = GiroCode::parse(f.payload);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->empfaenger, f.name);
        EXPECT_EQ(g->verwendungszweck, std::optional(f.zweck));
        EXPECT_EQ(g->gekuerzt, f.gekuerzt);
        EXPECT_FALSE(GiroCode::abgelehnt(f.payload));

        BtMitschrift p;
        auto m = btUeberweisung(p);
        Rechnungsfund fund;
        fund.art = Rechnungsfund::Art::giroCode;
        fund.giroCode = g;
        m->rechnungUebernehmen(fund, u"rechnung.pdf"_s);
        EXPECT_EQ(m->empfaenger, f.name);
        EXPECT_EQ(m->zweck, f.zweck);
        ASSERT_TRUE(m->meldung && m->meldung->text);
        EXPECT_EQ(m->meldung->text->contains(u"gekürzt"_s), f.gekuerzt) << m->meldung->text->toStdString();
        EXPECT_TRUE(m->fusszeile().bereit) << "what was filled in can go as it stands";
    }

    const QString neu = code(u"003"_s, u"Anna"_s, u"x"_s);
    EXPECT_FALSE(GiroCode::parse(neu));
    ASSERT_TRUE(GiroCode::abgelehnt(neu));
    EXPECT_EQ(*GiroCode::abgelehnt(neu),
        u"Der GiroCode hat die unbekannte Version „003“. Pennyquill liest die Versionen 001 und 002 und hat nichts "
        u"übernommen."_s);
    EXPECT_FALSE(GiroCode::abgelehnt(u"https://example.org"_s));
    BtMitschrift p;
    auto m = btUeberweisung(p);
    Rechnungsfund fund;
    fund.art = Rechnungsfund::Art::giroCodeAbgelehnt;
    fund.grund = *GiroCode::abgelehnt(neu);
    m->rechnungUebernehmen(fund, u"rechnung.pdf"_s);
    EXPECT_EQ(m->empfaenger, u"Stadtwerke Musterstadt"_s) << "no field changes";
    ASSERT_TRUE(m->meldung);
    EXPECT_EQ(m->meldung->art, UeberweisungModell::Ablagemeldung::Art::fehler);
    EXPECT_EQ(m->meldung->text, std::optional(fund.grund));

    // Invoice text enters the form the same way.
    ErkannteRechnung r;
    r.empfaenger = u"Muster\u202E GmbH"_s + QString(100, u'x');
    r.verwendungszweck = u"Rechnung \x08 4711"_s;
    BtMitschrift q;
    auto t = btUeberweisung(q);
    t->empfaenger.clear();
    t->erkannteUebernehmen(r, u"Zwischenablage"_s);
    EXPECT_EQ(t->empfaenger.size(), 70);
    EXPECT_TRUE(t->empfaenger.startsWith(u"Muster GmbH"_s));
    EXPECT_EQ(t->zweck, u"Rechnung  4711"_s);
    EXPECT_TRUE(t->meldung->text->contains(u"gekürzt"_s));
}

// Refusals the windows know without the bank: an own-account target without IBAN, and
// stored business transactions that do not allow the segment that would be sent. The window
// names them; saving into the outbox stays possible.
TEST(BankTexte, WhatTheBankWouldRefuseIsNamedInTheWindow)
{
    BtMitschrift p;
    Auftragsargumente a = btArgumente(p);
    a.konten[1].iban.reset();
    UmbuchungModell u(
        a, [] { return btJetzt; }, [] { return u"ID"_s; }, [](const QString&) { return std::optional<BankInfo>(); });
    u.beimOeffnen();
    u.betrag = u"10"_s;
    ASSERT_TRUE(u.vollstaendig());
    ASSERT_TRUE(u.sendeFehler());
    EXPECT_TRUE(u.fusszeilenHinweis().startsWith(u"Für das Zielkonto „Tagesgeld“ ist keine IBAN bekannt"_s));
    EXPECT_FALSE(u.fusszeile().bereit);
    u.sende();
    EXPECT_TRUE(p.gesendet.isEmpty());
    u.inAusgangskorb = true;
    EXPECT_TRUE(u.fusszeile().bereit);

    // An account whose stored data allow own-account transfers (HKCUM) but not the transfer
    // segment they are sent with.
    Auftragsargumente b = btArgumente(p);
    b.konten[0].bankVorfaelle = QStringList { u"HKCUM"_s, u"HKSAL"_s };
    UmbuchungModell v(
        b, [] { return btJetzt; }, [] { return u"ID"_s; }, [](const QString&) { return std::optional<BankInfo>(); });
    v.beimOeffnen();
    v.betrag = u"10"_s;
    EXPECT_EQ(v.fusszeilenHinweis(),
        u"Für das Konto „Giro“ erlaubt die Bank laut ihren Kontodaten keine SEPA-Überweisungen (HKCCS). Ein Abruf "
        u"holt die aktuellen Kontodaten."_s);
    EXPECT_FALSE(v.fusszeile().bereit);

    auto w = btUeberweisung(p, b);
    EXPECT_TRUE(w->vollstaendig());
    EXPECT_FALSE(w->fusszeile().bereit);
    EXPECT_TRUE(w->fusszeilenHinweis().contains(u"(HKCCS)"_s));

    QTemporaryDir ordner;
    Einstellungen einstellungen(ordner.filePath(u"e.ini"_s));
    Auftragsargumente c = btArgumente(p);
    c.konten[0].bankVorfaelle = QStringList { u"HKCCS"_s };
    DauerauftragModell dm(
        c, einstellungen, [] { return btJetzt; }, [] { return u"ID"_s; });
    dm.beimOeffnen();
    dm.empfaenger = u"Anna"_s;
    dm.iban = btIban;
    dm.betrag = u"5"_s;
    EXPECT_TRUE(dm.vollstaendig());
    EXPECT_TRUE(dm.fusszeilenHinweis().contains(u"keine Daueraufträge (HKCDE)"_s));
    EXPECT_FALSE(dm.fusszeile().bereit);
    dm.zweck = QString(141, u'z');
    EXPECT_TRUE(dm.fusszeilenHinweis().startsWith(u"Der Verwendungszweck ist für die Bank 1 Zeichen zu lang"_s));
    EXPECT_EQ(p.gesendet.size(), 0);
}

// A dated transfer in the outbox: no send before its day (the row says when), a question once
// the day has passed, and the send itself only after "Sofort ausführen".
TEST(BankTexte, ADatedTransferWaitsForItsDayAndThenAsks)
{
    QStringList gesendet;
    const AuftragsListeModell::Aktionen aktionen = btListenaktionen(gesendet);
    AuftragsListeModell m(u"Ausgangskorb"_s, u"tray"_s, u"Leer."_s, aktionen);
    m.setzeHeute([] { return QDate(2026, 11, 17); });
    const auto auftrag = [](const QString& id, std::optional<QDate> tag) {
        Zahlungsauftrag z;
        z.id = id;
        z.empfaenger = u"Anna"_s;
        z.iban = btIban;
        z.betrag = d("5");
        z.art = Zahlungsauftrag::Art::ueberweisung;
        if (tag)
            z.termin = QDateTime(*tag, QTime(0, 0));
        return z;
    };
    const Zahlungsauftrag morgen = auftrag(u"morgen"_s, QDate(2026, 11, 18));
    const Zahlungsauftrag heute = auftrag(u"heute"_s, QDate(2026, 11, 17));
    const Zahlungsauftrag vorbei = auftrag(u"vorbei"_s, QDate(2026, 11, 10));
    const Zahlungsauftrag sofort = auftrag(u"sofort"_s, std::nullopt);
    m.setzeAuftraege({ morgen, heute, vorbei, sofort }, {});

    EXPECT_FALSE(m.bietetAbschickenJetzt(morgen));
    EXPECT_EQ(m.terminZeile(morgen), u"Sendebereit ab 18.11.2026"_s);
    for (const Zahlungsauftrag& z : { heute, vorbei, sofort }) {
        EXPECT_TRUE(m.bietetAbschickenJetzt(z)) << z.id.toStdString();
        EXPECT_EQ(m.terminZeile(z), QString());
    }

    m.abschicken(morgen);
    EXPECT_TRUE(gesendet.isEmpty());
    EXPECT_FALSE(m.terminAbfrage());
    m.abschicken(heute);
    m.abschicken(sofort);
    EXPECT_EQ(gesendet, (QStringList { u"heute"_s, u"sofort"_s }));

    m.abschicken(vorbei);
    EXPECT_EQ(gesendet.size(), 2) << "asks first";
    ASSERT_TRUE(m.terminAbfrage());
    EXPECT_EQ(AuftragsListeModell::terminAbfrageTitel, u"Der Termin ist vorbei. Sofort ausführen?"_s);
    EXPECT_TRUE(m.terminAbfrageText().contains(u"war für den 10.11.2026 bestimmt"_s));
    m.terminAbgebrochen();
    EXPECT_EQ(gesendet.size(), 2);
    m.abschicken(vorbei);
    m.terminBestaetigt();
    EXPECT_EQ(gesendet.last(), u"vorbei"_s);
    EXPECT_FALSE(m.terminAbfrage());
}

// The page: the waiting row shows its day and no paper plane; the passed one asks in a dialog
// and sends only after "Sofort ausführen".
TEST(BankTexte, TheOutboxRowOfADatedTransfer)
{
    QStringList gesendet;
    const AuftragsListeModell::Aktionen aktionen = btListenaktionen(gesendet);
    auto* m = new AuftragsListeModell(u"Ausgangskorb"_s, u"tray"_s, u"Leer."_s, aktionen);
    m->setzeHeute([] { return QDate(2026, 11, 17); });
    QList<Zahlungsauftrag> liste;
    const QList<std::pair<QString, QDate>> tage { { u"morgen"_s, QDate(2026, 11, 18) },
        { u"vorbei"_s, QDate(2026, 11, 2) } };
    for (const auto& [id, tag] : tage) {
        Zahlungsauftrag z;
        z.id = id;
        z.empfaenger = u"Anna"_s;
        z.iban = btIban;
        z.betrag = d("5");
        z.termin = QDateTime(tag, QTime(0, 0));
        liste.append(z);
    }
    m->setzeAuftraege(liste, {});
    AuftragsListe seite(m);
    seite.resize(700, 500);
    seite.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seite));
    QWidget* morgen = seite.zeile(u"morgen"_s);
    QWidget* vorbei = seite.zeile(u"vorbei"_s);
    ASSERT_TRUE(morgen && vorbei);
    EXPECT_FALSE(morgen->findChild<QToolButton*>(u"abschicken"_s));
    ASSERT_TRUE(morgen->findChild<QLabel*>(u"sendebereitAb"_s));
    EXPECT_EQ(morgen->findChild<QLabel*>(u"sendebereitAb"_s)->text(), u"Sendebereit ab 18.11.2026"_s);
    EXPECT_FALSE(vorbei->findChild<QLabel*>(u"sendebereitAb"_s));

    QTest::mouseClick(vorbei->findChild<QToolButton*>(u"abschicken"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seite.abfrage() != nullptr; }));
    EXPECT_EQ(seite.abfrage()->text(), u"Der Termin ist vorbei. Sofort ausführen?"_s);
    EXPECT_TRUE(gesendet.isEmpty());
    seite.abfrage()->findChild<QPushButton*>(u"bestaetigen"_s)->click();
    EXPECT_EQ(gesendet, QStringList { u"vorbei"_s });
    EXPECT_TRUE(QTest::qWaitFor([&] { return seite.abfrage() == nullptr; }));
}

// The page left open over midnight: the waiting row offers its send once its day has come,
// without a click anywhere.
TEST(BankTexte, TheOutboxRowFollowsTheDayWhileThePageStaysOpen)
{
    QStringList gesendet;
    const AuftragsListeModell::Aktionen aktionen = btListenaktionen(gesendet);
    auto* m = new AuftragsListeModell(u"Ausgangskorb"_s, u"tray"_s, u"Leer."_s, aktionen);
    QDate heute(2026, 11, 17);
    m->setzeHeute([&heute] { return heute; });
    Zahlungsauftrag z;
    z.id = u"morgen"_s;
    z.empfaenger = u"Anna"_s;
    z.iban = btIban;
    z.betrag = d("5");
    z.termin = QDateTime(QDate(2026, 11, 18), QTime(0, 0));
    m->setzeAuftraege({ z }, {});
    AuftragsListe seite(m);
    seite.resize(700, 500);
    seite.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seite));
    ASSERT_TRUE(seite.zeile(u"morgen"_s));
    EXPECT_TRUE(seite.zeile(u"morgen"_s)->findChild<QLabel*>(u"sendebereitAb"_s));
    EXPECT_FALSE(seite.zeile(u"morgen"_s)->findChild<QToolButton*>(u"abschicken"_s));
    ASSERT_TRUE(seite.tagestakt()->isActive());

    heute = QDate(2026, 11, 18);
    seite.tagestakt()->setInterval(1); // the program looks once a minute
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* zeile = seite.zeile(u"morgen"_s);
        return zeile && zeile->findChild<QToolButton*>(u"abschicken"_s);
    }));
    EXPECT_FALSE(seite.zeile(u"morgen"_s)->findChild<QLabel*>(u"sendebereitAb"_s));
    QTest::mouseClick(seite.zeile(u"morgen"_s)->findChild<QToolButton*>(u"abschicken"_s), Qt::LeftButton);
    EXPECT_EQ(gesendet, QStringList { u"morgen"_s });

    // Hidden, the page does not look.
    seite.hide();
    EXPECT_FALSE(seite.tagestakt()->isActive());
}
