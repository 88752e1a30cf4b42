#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/Befehlswege.h"
#include "support/ModelTestHilfen.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/KontoseiteModell.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/sidebar/SidebarView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMetaMethod>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The program as main() composes it, over a store holding `daten`.
struct Befehlsprogramm
{
    OffenerStore o;
    UIState ui;
    Programm programm;

    Befehlsprogramm(const std::optional<Database>& daten, bool beispiel)
        : o(daten, beispiel)
        , programm(
              { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund, .ui = &ui })
    {
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
        QApplication::processEvents();
    }
    ~Befehlsprogramm()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w != &programm.hauptfenster())
                w->close();
        }
        warte(o.store().save(AccountStore::Speicherart::nebenbei));
    }

    Hauptbereich& bereich() { return *programm.hauptfenster().inhalt()->inhalt(); }
};

// Counts the given signals of an object.
class Signalzaehler
{
public:
    void beobachte(QObject* objekt, const QList<QByteArray>& signale)
    {
        const QMetaObject* meta = objekt->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.methodType() == QMetaMethod::Signal && signale.contains(m.name()))
                m_spuren.push_back(std::make_unique<QSignalSpy>(objekt, m));
        }
    }
    qsizetype summe() const
    {
        qsizetype n = 0;
        for (const auto& s : m_spuren)
            n += s->count();
        return n;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spuren;
};

// The store's signals of a change to what it keeps or to its phase.
const QList<QByteArray> datenSignale { "phaseChanged", "rootChanged", "categoriesChanged", "auftraegeChanged",
    "empfaengerChanged", "vorlagenChanged", "vorlagenordnerChanged", "showingSampleDataChanged" };

// The visible windows and sheets of the program.
QStringList sichtbareFenster(Befehlsprogramm& p)
{
    QStringList r;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            r.append(
                QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName() + u':' + w->windowTitle());
    }
    for (QDialog* d : p.programm.hauptfenster().findChildren<QDialog*>()) {
        if (d->isVisible())
            r.append(u"blatt:"_s + d->objectName() + u':' + d->windowTitle());
    }
    r.sort();
    return r;
}

// What a user sees of the program: its windows and sheets, the sidebar's selection, the page
// shown, the marked postings and where the keyboard focus is.
struct Anblick
{
    QStringList fenster;
    std::optional<SidebarItem> auswahl;
    QWidget* seite = nullptr;
    QSet<QString> markiert;
    QWidget* fokus = nullptr;

    static Anblick von(Befehlsprogramm& p)
    {
        Anblick a;
        a.fenster = sichtbareFenster(p);
        a.auswahl = p.bereich().zustand().selection();
        a.seite = p.bereich().detail() ? p.bereich().detail()->currentWidget() : nullptr;
        if (Kontoseite* s = p.bereich().kontoseite())
            a.markiert = s->modell().markiert();
        a.fokus = QApplication::focusWidget();
        return a;
    }

    // The windows and sheets that are visible now and were not before.
    QStringList neueFenster(const Anblick& vorher) const
    {
        QStringList neu;
        for (const QString& f : fenster) {
            if (!vorher.fenster.contains(f))
                neu.append(f);
        }
        return neu;
    }
};

using Weg = Befehlsweg;

BankAccount befehlskonto(const char* id, const char* name)
{
    BankAccount k = BankAccount::neu(u"10020030"_s, QString::fromUtf8(id), QString::fromUtf8(name));
    k.balance = d("100");
    Posting p;
    p.id = u"p1"_s;
    p.bookingDate = QDateTime(QDate(2026, 11, 2), QTime(12, 0), QTimeZone::utc());
    p.amount = d("-12.5");
    p.currencyCode = u"EUR"_s;
    p.counterpartyName = u"Bäcker"_s;
    k.postings = { p };
    return k;
}

struct Lagebild
{
    const char* name;
    std::optional<Database> daten;
    bool beispiel = false;
    // Selects what the state is about and marks a posting where there is one.
    std::function<void(Befehlsprogramm&)> waehle;
};

// What runs outside the program and is checked by its own tests: the mail program, the
// browser, the download of the bank list.
bool extern_(const QString& name)
{
    for (Menubefehle::Befehl b :
        { Menubefehle::Befehl::emailSupport, Menubefehle::Befehl::kontaktformular, Menubefehle::Befehl::bankdaten }) {
        const Menubefehle::Eintrag& e = Menubefehle::eintrag(b);
        if (name == e.menue + u" › "_s + e.titel)
            return true;
    }
    return false;
}

} // namespace

namespace {

// The five states, each built afresh: no account, an account with a marked posting, a group,
// a PayPal account, the sample data.
Lagebild befehlslage(int nummer)
{
    Database konto;
    const BankAccount giro = befehlskonto("1", "Girokonto");
    konto.root.accounts = { giro };
    konto.categories = QList<Category> { Category::neu(u"k1"_s, u"Lebensmittel"_s) };
    Database gruppe;
    gruppe.root.groups
        = { AccountGroup { u"g1"_s, u"Bank"_s, std::nullopt, std::nullopt, { befehlskonto("2", "Tagesgeld") }, {} } };
    Database paypal;
    BankAccount pp = BankAccount::neu(u"PayPal"_s, u"PayPal"_s, u"PayPal"_s);
    pp.kontoart = u"PayPal"_s;
    paypal.root.accounts = { pp };
    auto markiere = [](Befehlsprogramm& p, const QString& id) {
        p.bereich().zustand().setzeSelection(SidebarItem::account(id));
        QApplication::processEvents();
        if (Kontoseite* s = p.bereich().kontoseite())
            s->modell().setzeMarkiert({ u"p1"_s });
        QApplication::processEvents();
    };
    const QList<Lagebild> lagen {
        { "no account", std::nullopt, false, [](Befehlsprogramm&) {} },
        { "an account", konto, false, [markiere, giro](Befehlsprogramm& p) { markiere(p, giro.id); } },
        { "a group", gruppe, false,
            [](Befehlsprogramm& p) { p.bereich().zustand().setzeSelection(SidebarItem::gruppe(u"g1"_s)); } },
        { "a PayPal account", paypal, false,
            [pp](Befehlsprogramm& p) { p.bereich().zustand().setzeSelection(SidebarItem::account(pp.id)); } },
        { "sample data", std::nullopt, true, [](Befehlsprogramm&) {} },
    };
    return lagen.at(nummer);
}

// What giving one command did: the store's data signals, the dialogs that ran an event loop of
// their own (seen and closed), and what the user saw before and after.
struct Wirkung
{
    qsizetype store = 0;
    QStringList modal;
    Anblick vorher;
    Anblick nachher;
};

Wirkung loeseAus(Befehlsprogramm& p, const Weg& weg)
{
    Wirkung w;
    Signalzaehler store;
    store.beobachte(&p.o.store(), datenSignale);
    w.vorher = Anblick::von(p);
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            w.modal.append(
                QString::fromLatin1(m->metaObject()->className()) + u':' + m->objectName() + u':' + m->windowTitle());
            m->close();
        }
    });
    waechter.start(50);
    EXPECT_TRUE(weg.ausloesen(p.programm)) << weg.name.toStdString();
    QApplication::processEvents();
    QTest::qWait(30);
    waechter.stop();
    w.nachher = Anblick::von(p);
    w.store = store.summe();
    return w;
}

void pruefeBefehle(const Lagebild& lage)
{
    SCOPED_TRACE(lage.name);
    QStringList namen;
    {
        Befehlsprogramm p(lage.daten, lage.beispiel);
        lage.waehle(p);
        for (const Weg& w : befehlswege(p.programm))
            namen.append(w.name);
    }
    ASSERT_FALSE(namen.isEmpty());
    QStringList stumm;
    for (const QString& name : namen) {
        if (extern_(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        Befehlsprogramm p(lage.daten, lage.beispiel);
        lage.waehle(p);
        QList<Weg> wege = befehlswege(p.programm);
        const auto weg = std::find_if(wege.begin(), wege.end(), [&](const Weg& w) { return w.name == name; });
        ASSERT_NE(weg, wege.end());
        const Wirkung w = loeseAus(p, *weg);
        // Only what a user sees counts: a command that merely sets a flag, which nothing
        // then shows, is silent.
        const bool wirkt = w.store > 0 || !w.modal.isEmpty() || !w.nachher.neueFenster(w.vorher).isEmpty()
            || w.nachher.auswahl != w.vorher.auswahl || w.nachher.seite != w.vorher.seite
            || w.nachher.markiert != w.vorher.markiert || w.nachher.fokus != w.vorher.fokus;
        if (!wirkt)
            stumm.append(name);
    }
    EXPECT_EQ(stumm, QStringList {}) << "enabled, but nothing happens";
}

// The windows a locked program may open: they show nothing of the database.
bool ohneDaten(const QString& fenster)
{
    for (const char* klasse : { "pq::AboutView:", "pq::SettingsView:", "pq::HandbuchView:" }) {
        if (fenster.startsWith(QString::fromLatin1(klasse)))
            return true;
    }
    return false;
}

// The program over an account, locked: the unlock face shows.
void sperre(Befehlsprogramm& p)
{
    p.o.store().lock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.o.store().phase() == AccountStore::Phase::locked; }, 30'000));
    QApplication::processEvents();
}

} // namespace

// While the store is locked, what a command may do is show a window without data (about,
// settings, manual) or leave things as they are: no window or sheet with data opens, and
// nothing reaches the store.
TEST(Befehlstabelle, Gesperrt)
{
    const Lagebild lage = befehlslage(1);
    QStringList namen;
    {
        Befehlsprogramm p(lage.daten, lage.beispiel);
        lage.waehle(p);
        sperre(p);
        for (const Weg& w : befehlswege(p.programm))
            namen.append(w.name);
    }
    ASSERT_FALSE(namen.isEmpty());
    QStringList falsch;
    for (const QString& name : namen) {
        if (extern_(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        Befehlsprogramm p(lage.daten, lage.beispiel);
        lage.waehle(p);
        sperre(p);
        QList<Weg> wege = befehlswege(p.programm);
        const auto weg = std::find_if(wege.begin(), wege.end(), [&](const Weg& w) { return w.name == name; });
        // Every fresh program offers the same commands: one that is missing went untried.
        if (weg == wege.end()) {
            ADD_FAILURE() << "not offered in a fresh program, so not tried";
            continue;
        }
        const Wirkung w = loeseAus(p, *weg);
        QStringList mitDaten;
        for (const QString& f : w.nachher.neueFenster(w.vorher) + w.modal) {
            if (!ohneDaten(f))
                mitDaten.append(f);
        }
        if (w.store > 0 || !mitDaten.isEmpty())
            falsch.append(name + u" → "_s + (w.store > 0 ? u"store changed "_s : QString()) + mitDaten.join(u", "));
    }
    EXPECT_EQ(falsch, QStringList {}) << "acts on the locked database";
}

// Every command the program offers in a state (menu bar, toolbar, the page's buttons, the
// sidebar row's menu) opens its window, sheet or dialog or changes the state it is about;
// none is enabled and silent. A window that is not built yet keeps its command disabled.
// One case per state, each long enough to run on its own.
TEST(Befehlstabelle, OhneKonto)
{
    pruefeBefehle(befehlslage(0));
}
TEST(Befehlstabelle, EinKonto)
{
    pruefeBefehle(befehlslage(1));
}
TEST(Befehlstabelle, EineGruppe)
{
    pruefeBefehle(befehlslage(2));
}
TEST(Befehlstabelle, EinPayPalKonto)
{
    pruefeBefehle(befehlslage(3));
}
TEST(Befehlstabelle, Beispieldaten)
{
    pruefeBefehle(befehlslage(4));
}
