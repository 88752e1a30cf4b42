#include "platform/Einstellungen.h"
#include "store/OffenerStore.h"
#include "support/FalscheBankaktionen.h"
#include "ui/main/Auftragssteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Vorlagensteuerung.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/UeberweisungModell.h"
#include "ui/sidebar/SidebarView.h"
#include "ui/sidebar/VorlagenZweig.h"
#include "ui/sidebar/VorlagenordnerView.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

bool vbWaehle(const QList<Menueintrag>& menue, const QString& text)
{
    for (const Menueintrag& e : menue) {
        if (e.art == Menueintrag::Art::aktion && e.text == text && e.aktiv) {
            e.aktion();
            return true;
        }
        if (vbWaehle(e.eintraege, text))
            return true;
    }
    return false;
}

Zahlungsauftrag vbAuftrag(std::optional<Zahlungsauftrag::Art> art, const char* empfaenger = "Vermieterin")
{
    Zahlungsauftrag a;
    a.art = art;
    a.kontoID = u"100:Giro"_s;
    a.empfaenger = QString::fromUtf8(empfaenger);
    a.iban = u"DE02120300000000202051"_s;
    a.betrag = d("750");
    a.zweck = u"Miete"_s;
    return a;
}

// One order window of each kind, recorded: the arguments it got, as a plain dialog.
struct VbFenster
{
    QList<std::pair<Zahlungsauftrag::Art, Auftragsargumente>> geoeffnet;

    void registriere(Auftragssteuerung& auftraege, const QList<Zahlungsauftrag::Art>& arten)
    {
        for (Zahlungsauftrag::Art art : arten) {
            auftraege.setzeAuftragsfenster(art, [this, art](QWidget& eltern, Auftragsargumente a) -> QDialog* {
                geoeffnet.append({ art, a });
                auto* d = new QDialog(&eltern);
                d->setObjectName(u"fenster:"_s + rawValue(art));
                // Like the real windows: the caller's close action runs when it closes.
                QObject::connect(d, &QDialog::finished, d, [close = a.close] {
                    if (close)
                        close();
                });
                return d;
            });
        }
    }
};

struct VbBereich
{
    OffenerStore o;
    UIState ui;
    test::FalscheBankaktionen bank;
    Hauptbereich bereich { o.store(), ui, o.einstellungen };
    Auftragssteuerung& auftraege = *new Auftragssteuerung(o.store(), bereich);
    Vorlagensteuerung& vorlagen = *new Vorlagensteuerung(o.store(), bereich,
        [this](QWidget& eltern, const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> schliessen) {
            return auftraege.auftragsfenster(eltern, auftrag, ausVorlage, std::move(schliessen));
        });
    VbFenster fenster;
    QList<Zahlungsauftrag>& erteilt = bank.erteilt;
    QList<Zahlungsauftrag>& geaendert = bank.geaendert;

    explicit VbBereich(const std::optional<Database>& anfang = std::nullopt)
        : o(anfang)
    {
        bereich.zustand().setzeProgrammordner(o.tmp.filePath(u"programm"_s));
        bereich.zustand().verwendeBank(bank);
        bereich.resize(1000, 650);
        bereich.show();
    }
    ~VbBereich()
    {
        warte(o.store().save(AccountStore::Speicherart::nebenbei));
        QTest::qWait(20);
    }
    AccountStore& store() { return o.store(); }
    SidebarModell& modell() { return bereich.seitenleiste()->modell(); }
    QList<Menueintrag> menue(const QString& schluessel)
    {
        return bereich.seitenleiste()->menue(modell().nachSchluessel(schluessel));
    }
};

} // namespace

// Each kind opens its own window with that window's own actions; the flag and the close action reach it.
TEST(Vorlagenbereich, AuftragsfensterJeArt)
{
    using A = Zahlungsauftrag::Art;
    VbBereich b;
    b.fenster.registriere(b.auftraege, { A::ueberweisung, A::umbuchung, A::fremdwaehrung, A::dauerauftrag });
    struct Fall
    {
        const char* name;
        std::optional<A> art;
        bool ausVorlage;
        std::optional<A> fenster; // none: no window of that kind
        bool absenden;
        bool aendern;
    };
    const QList<Fall> faelle {
        { "Überweisung", A::ueberweisung, false, A::ueberweisung, true, false },
        { "ohne Art: Überweisung", std::nullopt, true, A::ueberweisung, true, false },
        { "Umbuchung", A::umbuchung, true, A::umbuchung, true, false },
        { "Fremdwährung sendet nicht", A::fremdwaehrung, false, A::fremdwaehrung, false, false },
        { "Dauerauftrag sendet und ändert", A::dauerauftrag, false, A::dauerauftrag, true, true },
        { "Lastschrift ohne Fenster", A::lastschrift, true, std::nullopt, false, false },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        b.fenster.geoeffnet.clear();
        int geschlossen = 0;
        QWidget eltern;
        QDialog* d = b.auftraege.auftragsfenster(eltern, vbAuftrag(f.art), f.ausVorlage, [&] { ++geschlossen; });
        if (!f.fenster) {
            EXPECT_EQ(d, nullptr);
            EXPECT_TRUE(b.fenster.geoeffnet.isEmpty());
            continue;
        }
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(b.fenster.geoeffnet.size(), 1);
        EXPECT_EQ(b.fenster.geoeffnet[0].first, *f.fenster);
        const Auftragsargumente& a = b.fenster.geoeffnet[0].second;
        EXPECT_EQ(a.ausVorlage, f.ausVorlage);
        EXPECT_EQ(bool(a.absenden), f.absenden);
        EXPECT_EQ(bool(a.aendern), f.aendern);
        EXPECT_TRUE(a.speichern && a.alsVorlage);
        EXPECT_EQ(a.vorauswahl, std::optional(u"100:Giro"_s));
        ASSERT_TRUE(a.vorlage);
        EXPECT_EQ(a.vorlage->empfaenger, u"Vermieterin"_s);
        d->open();
        d->reject();
        EXPECT_EQ(geschlossen, 1);
    }
}

// Saving twice from a template files two orders; the template stays; the window's send hands
// the bank the copy just filed; a stored order is replaced in place.
TEST(Vorlagenbereich, SichernUndSendenAusDerVorlage)
{
    VbBereich b;
    Vorlage v;
    v.name = u"Miete"_s;
    v.auftrag = vbAuftrag(Zahlungsauftrag::Art::ueberweisung);
    warte(b.store().lege(v));
    const Auftragsargumente a = b.auftraege.auftragsargumente(v.auftrag, true, {});
    a.speichern(*a.vorlage);
    a.speichern(*a.vorlage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().auftraege().size() == 2; }, 30'000));
    const QList<Zahlungsauftrag> auftraege = b.store().auftraege();
    EXPECT_NE(auftraege[0].id, auftraege[1].id);
    EXPECT_NE(auftraege[0].id, v.auftrag.id);
    EXPECT_NE(auftraege[1].id, v.auftrag.id);
    EXPECT_EQ(b.store().vorlagen(), QList<Vorlage> { v });

    // A send from the template's window, which saves and then sends: the bank gets the copy
    // just filed, never the template's own order; each send files and sends a copy of its own.
    for (int gesendet = 1; gesendet <= 2; ++gesendet) {
        const Auftragsargumente fenster = b.auftraege.auftragsargumente(v.auftrag, true, {});
        fenster.speichern(*fenster.vorlage);
        fenster.absenden(*fenster.vorlage);
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().auftraege().size() == 2 + gesendet; }, 30'000));
        ASSERT_EQ(b.erteilt.size(), gesendet);
        EXPECT_EQ(b.erteilt.last().id, b.store().auftraege().first().id);
        EXPECT_NE(b.erteilt.last().id, v.auftrag.id);
    }
    EXPECT_NE(b.erteilt[0].id, b.erteilt[1].id);

    // The transfer window of a template does not claim its order lies in the outbox.
    const QString imKorb = u"Liegt im Ausgangskorb und ist nicht abgeschickt. Speichern übernimmt die Änderungen, "
                           u"Esc verwirft sie."_s;
    EXPECT_NE(UeberweisungModell(a).fusszeilenHinweis(), imKorb);
    EXPECT_EQ(UeberweisungModell(b.auftraege.auftragsargumente(v.auftrag, false, {})).fusszeilenHinweis(), imKorb);

    // A stored order (ausVorlage false) is replaced under its own id.
    Zahlungsauftrag gespeichert = b.store().auftraege().last();
    gespeichert.zweck = u"Miete Dezember"_s;
    const Auftragsargumente bearbeiten = b.auftraege.auftragsargumente(gespeichert, false, {});
    bearbeiten.speichern(gespeichert);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().auftraege().last().zweck == u"Miete Dezember"_s; }, 30'000));
    EXPECT_EQ(b.store().auftraege().size(), 4);
    EXPECT_EQ(b.store().auftraege().last().id, gespeichert.id);
    EXPECT_EQ(b.store().vorlagen(), QList<Vorlage> { v });

    // A send with no save before it (the windows always save first) hands the bank nothing and
    // files nothing: the template's own order never goes. The copy of one save goes once.
    const Auftragsargumente ohneSichern = b.auftraege.auftragsargumente(v.auftrag, true, {});
    ohneSichern.absenden(*ohneSichern.vorlage);
    EXPECT_EQ(b.erteilt.size(), 2);
    ohneSichern.speichern(*ohneSichern.vorlage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().auftraege().size() == 5; }, 30'000));
    ohneSichern.absenden(*ohneSichern.vorlage);
    ASSERT_EQ(b.erteilt.size(), 3);
    EXPECT_EQ(b.erteilt.last().id, b.store().auftraege().first().id);
    ohneSichern.absenden(*ohneSichern.vorlage);
    EXPECT_EQ(b.erteilt.size(), 3);
    EXPECT_EQ(b.store().auftraege().size(), 5);
    for (const Zahlungsauftrag& z : b.erteilt)
        EXPECT_NE(z.id, v.auftrag.id);
}

// A template never carries the bank's id of a standing order: not when filed from a held one,
// not when an older file kept it; so it never reaches the change hook.
TEST(Vorlagenbereich, VorlageOhneBankauftrag)
{
    Zahlungsauftrag gehalten = vbAuftrag(Zahlungsauftrag::Art::dauerauftrag);
    gehalten.bankauftrag = u"DA-4711"_s;
    Vorlage alt;
    alt.name = u"Alt"_s;
    alt.auftrag = gehalten;
    Database db = Database::empty();
    db.vorlagen = QList<Vorlage> { alt };
    VbBereich b(db);
    b.fenster.registriere(b.auftraege, { Zahlungsauftrag::Art::dauerauftrag });
    ASSERT_EQ(b.store().vorlagen().size(), 1);
    EXPECT_EQ(b.store().vorlagen()[0].auftrag.bankauftrag, std::optional(u"DA-4711"_s));

    // Filed from the window of a held order, and renamed: stored without the bank's id.
    b.bereich.zustand().vorlageAblegen(u"Neu"_s, std::nullopt, gehalten);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().vorlagen().size() == 2; }, 30'000));
    EXPECT_FALSE(b.store().vorlagen()[1].auftrag.bankauftrag);
    Vorlage umbenannt = b.store().vorlagen()[0];
    umbenannt.name = u"Umbenannt"_s;
    warte(b.store().aktualisiere(umbenannt));
    EXPECT_FALSE(b.store().vorlagen()[0].auftrag.bankauftrag);

    // The older file's template opens without it; its change action reaches no bank.
    const Auftragsargumente a = b.auftraege.auftragsargumente(alt.auftrag, true, {});
    ASSERT_TRUE(a.vorlage);
    EXPECT_FALSE(a.vorlage->bankauftrag);
    a.speichern(gehalten);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().auftraege().size() == 1; }, 30'000));
    EXPECT_FALSE(b.store().auftraege()[0].bankauftrag);
    if (a.aendern)
        a.aendern(gehalten);
    EXPECT_TRUE(b.geaendert.isEmpty());
    // A stored held order keeps its change action.
    const Auftragsargumente gespeichert = b.auftraege.auftragsargumente(gehalten, false, {});
    ASSERT_TRUE(gespeichert.aendern);
    gespeichert.aendern(gehalten);
    ASSERT_EQ(b.geaendert.size(), 1);
    EXPECT_EQ(b.geaendert[0].bankauftrag, std::optional(u"DA-4711"_s));
}

TEST(Vorlagenbereich, VorlagenseiteBettetDasFensterEin)
{
    VbBereich b;
    b.fenster.registriere(b.auftraege, { Zahlungsauftrag::Art::ueberweisung });
    warte(b.store().lege(QList<BankAccount> { BankAccount::neu(u"100"_s, u"Giro"_s, u"Giro"_s) }, u"Bank"_s));
    const QString konto = b.store().accounts().first().id;
    b.bereich.zustand().setzeSelection(SidebarItem::account(konto));
    Vorlage v;
    v.name = u"Miete"_s;
    v.auftrag = vbAuftrag(Zahlungsauftrag::Art::ueberweisung);
    Vorlage l;
    l.name = u"Beitrag"_s;
    l.auftrag = vbAuftrag(Zahlungsauftrag::Art::lastschrift);
    warte(b.store().lege(v));
    warte(b.store().lege(l));

    // "Verwenden" selects the template; the page shows the title and the window, for the order.
    ASSERT_TRUE(vbWaehle(b.menue(SidebarModell::schluessel(SidebarItem::vorlage(v.id))), u"Verwenden"_s));
    EXPECT_EQ(b.bereich.zustand().selection(), SidebarItem::vorlage(v.id));
    ASSERT_NE(b.vorlagen.vorlagenseite(), nullptr);
    EXPECT_EQ(b.bereich.detail()->currentWidget(), b.vorlagen.vorlagenseite());
    EXPECT_EQ(b.vorlagen.vorlagenseite()->findChild<QLabel*>(u"vorlagentitel"_s)->text(), u"Vorlage für Miete"_s);
    QDialog* fenster = b.vorlagen.vorlagenfenster();
    ASSERT_NE(fenster, nullptr);
    EXPECT_FALSE(fenster->isWindow());
    EXPECT_TRUE(fenster->isVisible());
    ASSERT_EQ(b.fenster.geoeffnet.size(), 1);
    EXPECT_TRUE(b.fenster.geoeffnet[0].second.ausVorlage);
    EXPECT_EQ(b.fenster.geoeffnet[0].second.vorlage->id, v.auftrag.id);

    // A store change keeps the window (and what is typed in it); a rename shows in the title.
    Vorlage neu = v;
    neu.name = u"Warmmiete"_s;
    warte(b.store().aktualisiere(neu));
    EXPECT_EQ(b.vorlagen.vorlagenfenster(), fenster);
    EXPECT_EQ(b.vorlagen.vorlagenseite()->findChild<QLabel*>(u"vorlagentitel"_s)->text(), u"Vorlage für Warmmiete"_s);

    // Closing the window goes back to the account.
    fenster->reject();
    EXPECT_EQ(b.bereich.zustand().selection(), SidebarItem::account(konto));
    QTest::qWait(10);
    EXPECT_EQ(b.vorlagen.vorlagenseite(), nullptr);

    // A kind without window: the title alone. Moving on from a page does not go back.
    b.bereich.zustand().setzeSelection(SidebarItem::vorlage(l.id));
    ASSERT_NE(b.vorlagen.vorlagenseite(), nullptr);
    EXPECT_EQ(b.vorlagen.vorlagenfenster(), nullptr);
    EXPECT_EQ(b.vorlagen.vorlagenseite()->findChild<QLabel*>(u"vorlagentitel"_s)->text(), u"Vorlage für Beitrag"_s);
    b.bereich.zustand().setzeSelection(SidebarItem::vorlage(v.id));
    b.bereich.zustand().setzeSelection(SidebarItem::nur(SidebarItem::Art::ausgangskorb));
    QTest::qWait(10);
    EXPECT_EQ(b.bereich.zustand().selection(), SidebarItem::nur(SidebarItem::Art::ausgangskorb));

    // A removed template gives no page.
    b.bereich.zustand().setzeSelection(SidebarItem::vorlage(v.id));
    ASSERT_TRUE(vbWaehle(b.menue(SidebarModell::schluessel(SidebarItem::vorlage(v.id))), u"Vorlage entfernen"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().vorlagen().size() == 1; }, 30'000));
    EXPECT_EQ(b.vorlagen.vorlagenseite(), nullptr);
}

// The folder name alert, the rename alert, the removal question and the folder editor.
// The page scrolls only up and down: at the small and the large size the real transfer window
// lies whole inside the column, at its own width, without a sideways scroll bar.
TEST(Vorlagenbereich, VorlagenseitePasstInDieSpalte)
{
    for (const QSize groesse : { QSize(800, 600), QSize(1440, 900) }) {
        SCOPED_TRACE(groesse.width());
        VbBereich b;
        b.auftraege.setzeAuftragsfenster(Zahlungsauftrag::Art::ueberweisung,
            [](QWidget& eltern, Auftragsargumente a) -> QDialog* { return new UeberweisungFenster(std::move(a), &eltern); });
        b.bereich.resize(groesse);
        warte(b.store().lege(QList<BankAccount> { BankAccount::neu(u"100"_s, u"Giro"_s, u"Giro"_s) }, u"Bank"_s));
        Vorlage v;
        v.name = u"Miete"_s;
        v.auftrag = vbAuftrag(Zahlungsauftrag::Art::ueberweisung);
        warte(b.store().lege(v));
        b.bereich.zustand().setzeSelection(SidebarItem::vorlage(v.id));
        auto* seite = qobject_cast<QScrollArea*>(b.vorlagen.vorlagenseite());
        ASSERT_NE(seite, nullptr);
        QDialog* fenster = b.vorlagen.vorlagenfenster();
        ASSERT_NE(fenster, nullptr);
        QTest::qWait(50);
        EXPECT_EQ(seite->horizontalScrollBar()->maximum(), 0);
        EXPECT_FALSE(seite->horizontalScrollBar()->isVisible());
        const QRect imBild(fenster->mapTo(seite->viewport(), QPoint(0, 0)), fenster->size());
        EXPECT_GE(imBild.left(), 0);
        EXPECT_LE(imBild.right(), seite->viewport()->width());
        EXPECT_EQ(fenster->width(), UeberweisungFenster::breite);
    }
}

TEST(Vorlagenbereich, OrdnerdialogeErreichenDenSpeicher)
{
    VbBereich b;
    Vorlage v;
    v.name = u"Miete"_s;
    v.auftrag = vbAuftrag(Zahlungsauftrag::Art::ueberweisung);
    warte(b.store().lege(v));
    const QString knopf = VorlagenZweig::knopfSchluessel();
    ASSERT_TRUE(b.modell().nachSchluessel(knopf).isValid());

    struct Fall
    {
        const char* name;
        QString eingabe;
        QStringList ordner;
    };
    const QList<Fall> faelle {
        { "Blanks legen nichts an", u" \t "_s, {} },
        { "getrimmt", u"  Haus \t"_s, { u"Haus"_s } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The template's "Ordner anlegen …": beside it, on the top level.
        ASSERT_TRUE(vbWaehle(b.menue(SidebarModell::schluessel(SidebarItem::vorlage(v.id))), u"Ordner anlegen …"_s));
        QDialog* alert = b.bereich.dialog(u"ordnerAnlegen"_s);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->findChild<QLabel*>(u"titel"_s)->text(), u"Ordner anlegen"_s);
        auto* feld = alert->findChild<QLineEdit*>(u"name"_s);
        EXPECT_TRUE(feld->text().isEmpty());
        feld->setText(f.eingabe);
        alert->findChild<QPushButton*>(u"sichern"_s)->click();
        EXPECT_FALSE(b.vorlagen.felder().ordnerAbfrage);
        QTest::qWait(50);
        QStringList namen;
        for (const Vorlagenordner& o : b.store().vorlagenordner()) {
            namen.append(o.name);
            EXPECT_FALSE(o.elternID);
        }
        EXPECT_EQ(namen, f.ordner);
    }
    const QString haus = b.store().vorlagenordner().first().id;
    const QString hausZeile = VorlagenZweig::ordnerSchluessel(haus);

    // A sub-folder through the folder's menu.
    ASSERT_TRUE(vbWaehle(b.menue(hausZeile), u"Unterordner anlegen …"_s));
    QDialog* unter = b.bereich.dialog(u"ordnerAnlegen"_s);
    ASSERT_NE(unter, nullptr);
    unter->findChild<QLineEdit*>(u"name"_s)->setText(u"Strom"_s);
    unter->findChild<QPushButton*>(u"sichern"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().vorlagenordner().size() == 2; }, 30'000));
    EXPECT_EQ(b.store().vorlagenordner()[1].elternID, std::optional(haus));
    // "Abbrechen" creates nothing.
    ASSERT_TRUE(vbWaehle(b.menue(hausZeile), u"Unterordner anlegen …"_s));
    b.bereich.dialog(u"ordnerAnlegen"_s)->findChild<QLineEdit*>(u"name"_s)->setText(u"Nein"_s);
    b.bereich.dialog(u"ordnerAnlegen"_s)->findChild<QPushButton*>(u"abbrechen"_s)->click();
    QTest::qWait(50);
    EXPECT_EQ(b.store().vorlagenordner().size(), 2);
    EXPECT_EQ(b.bereich.dialog(u"ordnerAnlegen"_s), nullptr);

    // Rename: preset with the name; blanks keep it.
    for (const QString& eingabe : { u"   "_s, u" Kaltmiete "_s }) {
        ASSERT_TRUE(vbWaehle(b.menue(SidebarModell::schluessel(SidebarItem::vorlage(v.id))), u"Umbenennen …"_s));
        QDialog* alert = b.bereich.dialog(u"vorlageUmbenennen"_s);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->findChild<QLabel*>(u"titel"_s)->text(), u"Vorlage umbenennen"_s);
        EXPECT_EQ(alert->findChild<QLineEdit*>(u"name"_s)->text(), b.store().vorlagen()[0].name);
        alert->findChild<QLineEdit*>(u"name"_s)->setText(eingabe);
        alert->findChild<QPushButton*>(u"sichern"_s)->click();
        EXPECT_FALSE(b.vorlagen.felder().vorlageZumUmbenennen);
        QTest::qWait(50);
    }
    EXPECT_EQ(b.store().vorlagen()[0].name, u"Kaltmiete"_s);

    // The editor: name, colour and symbol change; the folder keeps its place.
    ASSERT_TRUE(
        vbWaehle(b.menue(VorlagenZweig::ordnerSchluessel(b.store().vorlagenordner()[1].id)), u"Ordner bearbeiten …"_s));
    auto* editor = qobject_cast<VorlagenordnerView*>(b.bereich.dialog(u"ordnerBearbeiten"_s));
    ASSERT_NE(editor, nullptr);
    editor->namensfeld()->selectAll();
    QTest::keyClicks(editor->namensfeld(), u"Energie"_s);
    editor->sichernKnopf()->click();
    EXPECT_FALSE(b.vorlagen.felder().ordnerZumBearbeiten);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().vorlagenordner()[1].name == u"Energie"_s; }, 30'000));
    EXPECT_EQ(b.store().vorlagenordner()[1].elternID, std::optional(haus));

    // Removing asks first and then removes the folder, its sub-folders and their templates.
    warte(b.store().verschiebeVorlage(v.id, b.store().vorlagenordner()[1].id));
    ASSERT_TRUE(vbWaehle(b.menue(hausZeile), u"Ordner entfernen …"_s));
    auto* frage = qobject_cast<QMessageBox*>(b.bereich.dialog(u"ordnerEntfernen"_s));
    ASSERT_NE(frage, nullptr);
    EXPECT_EQ(frage->text(), u"Ordner „Haus“ entfernen?"_s);
    EXPECT_EQ(frage->informativeText(),
        u"Der Ordner wird mit allen Unterordnern und den darin liegenden Vorlagen entfernt. Aufträge und Umsätze bleiben unberührt."_s);
    frage->findChild<QPushButton*>(u"abbrechen"_s)->click();
    QTest::qWait(50);
    EXPECT_EQ(b.store().vorlagenordner().size(), 2);
    ASSERT_TRUE(vbWaehle(b.menue(hausZeile), u"Ordner entfernen …"_s));
    b.bereich.dialog(u"ordnerEntfernen"_s)->findChild<QPushButton*>(u"bestaetigen"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.store().vorlagenordner().isEmpty(); }, 30'000));
    EXPECT_TRUE(b.store().vorlagen().isEmpty());
    // The sidebar shows its empty text again.
    EXPECT_TRUE(b.modell().nachSchluessel(u"vorlagen:leer"_s).isValid());
}
