// Shows the balance chart (daily over three weeks, monthly over a year, a single point, 48 and
// 320 points high), the securities list with the posting footer, the account page with one row
// open, and the posting editor (new, and changing a posting) over a small window and on a full
// 1440×900 screen, and saves each as
// a PNG into the folder given as the first argument. Run under a virtual X server
// (tests/screenshots.sh); not a test.

#include "app/UIState.h"
#include "model/Kassenbuch.h"
#include "platform/Einstellungen.h"
#include "platform/Schluesselbund.h"
#include "store/AccountStore.h"
#include "store/Datenbankort.h"
#include "support/Aufnahmehilfe.h"
#include "ui/account/DepotListe.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/Umsatzliste.h"
#include "ui/account/UmsatzBearbeiten.h"
#include "ui/account/UmsatzFusszeile.h"
#include "ui/charts/BalanceChart.h"
#include "ui/common/Uebersetzung.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>

using namespace pq;
using test::speichere;

namespace {

// Spins the event loop until the future reports finished, for at most 120 000 ms, so the store's
// asynchronous work is done before the next step relies on it; the result of the wait is not
// checked.
template <class T> void warte(const QFuture<T>& f)
{
    QTest::qWaitFor([&] { return f.isFinished(); }, 120'000);
}

// Dereferences the parsed optional directly, so every text passed here must parse as a decimal;
// every caller in this file passes a fixed literal.
Decimal betrag(const char* text)
{
    return *Decimal::parse(QByteArrayView(text));
}

// Builds one point every `schritt` days, from `tage` days before a fixed end date towards it. For
// example, verlauf(21, 1) gives 22 daily points ending on the end date, verlauf(365, 30) gives 13
// points (i = 365, 335, …, 5) and never reaches the end date, and verlauf(0, 1) gives a single
// point.
QList<BalancePoint> verlauf(int tage, int schritt)
{
    QList<BalancePoint> punkte;
    const QDate ende(2026, 12, 12);
    double saldo = 2400;
    for (int i = tage; i >= 0; i -= schritt) {
        // A salary at each month's start, spending in between.
        const QDate tag = ende.addDays(-i);
        // The balance runs on from point to point. On a month's first day it gains 2300; on other
        // days it loses (i * 37) % 160, between 0 and 159. For example, i = 21 gives 777 % 160 =
        // 137.
        saldo += tag.day() == 1 ? 2300 : -((i * 37) % 160);
        // Rounding to whole units first yields integer text, which the dereferenced parse accepts.
        punkte.append({ tag.startOfDay(), *Decimal::parse(QString::number(qRound(saldo))) });
    }
    return punkte;
}

// Four holdings that take different display paths: a fund priced in its value currency, a share
// priced in another currency (kurswaehrung), a bond counted at nominal value and priced in percent
// with neither ISIN nor price date, and one that has only a WKN and no amounts.
QList<Wertpapier> papiere()
{
    Wertpapier fonds;
    fonds.name = QStringLiteral("iShares Core MSCI World UCITS ETF USD (Acc)");
    fonds.isin = QStringLiteral("IE00B4L5Y983");
    fonds.anzahl = betrag("123.456");
    fonds.einstand = betrag("71.2");
    fonds.kurs = betrag("98.14");
    fonds.kursTag = QDate(2026, 12, 11).startOfDay();
    fonds.wert = betrag("12115.97");
    fonds.waehrung = QStringLiteral("EUR");
    Wertpapier aktie;
    aktie.name = QStringLiteral("Nestlé SA");
    aktie.isin = QStringLiteral("CH0038863350");
    aktie.anzahl = betrag("20");
    aktie.einstand = betrag("104.5");
    aktie.kurs = betrag("86.9");
    aktie.kurswaehrung = QStringLiteral("CHF");
    aktie.kursTag = QDate(2026, 12, 10).startOfDay();
    aktie.wert = betrag("1862.4");
    aktie.waehrung = QStringLiteral("EUR");
    Wertpapier anleihe;
    anleihe.name = QStringLiteral("Bund 2,5 % 2035");
    anleihe.anzahl = betrag("10000");
    anleihe.istNennwert = true;
    anleihe.kursInProzent = true;
    anleihe.einstand = betrag("98.5");
    anleihe.kurs = betrag("101.25");
    anleihe.wert = betrag("10125");
    Wertpapier leer;
    leer.wkn = QStringLiteral("A0B1C2");
    return { fonds, aktie, anleihe, leer };
}

// Fills the same window twice, first with the chart page and then with the securities page, and
// saves each. setCentralWidget deletes the previous central widget, so the chart page is gone once
// the depot page is set. `ok` is and-ed, so one failed save makes the result false while later
// captures still run.
bool charts(QMainWindow& fenster, const QString& masz, const QDir& ziel)
{
    bool ok = true;
    auto* seite = new QWidget;
    auto* spalte = new QVBoxLayout(seite);
    spalte->setContentsMargins(16, 16, 16, 16);
    spalte->setSpacing(16);
    // Each case gives a title label, the points, the granularity, whether an expand handler is
    // set, and the height in pixels handed to the constructor.
    const struct
    {
        const char* titel;
        QList<BalancePoint> punkte;
        BalanceChart::Granularity g;
        bool erweitern;
        int hoehe;
    } faelle[] = {
        { "Tagesweise, drei Wochen", verlauf(21, 1), BalanceChart::Granularity::days, true, 48 },
        { "Monatsweise, ein Jahr", verlauf(365, 30), BalanceChart::Granularity::months, true, 48 },
        { "Ein Punkt", verlauf(0, 1), BalanceChart::Granularity::months, true, 48 },
        { "Saldoverlauf, fünf Monate", verlauf(150, 1), BalanceChart::Granularity::days, false, 320 },
    };
    for (const auto& f : faelle) {
        spalte->addWidget(new QLabel(QString::fromUtf8(f.titel)));
        auto* chart = new BalanceChart(f.hoehe);
        chart->setzeVerlauf(f.punkte);
        chart->setzeGranularity(f.g);
        // Only the three 48-pixel cases get a handler, so the captures show the chart both with
        // and without one.
        if (f.erweitern)
            chart->setzeOnExpand([] {});
        spalte->addWidget(chart);
    }
    spalte->addStretch(1);
    fenster.setCentralWidget(seite);
    ok &= speichere(&fenster, ziel, QStringLiteral("verlauf-") + masz);

    auto* depot = new QWidget;
    auto* depotspalte = new QVBoxLayout(depot);
    depotspalte->setContentsMargins(0, 0, 0, 0);
    depotspalte->setSpacing(0);
    auto* liste = new DepotListe;
    liste->setze(papiere(), QStringLiteral("EUR"));
    depotspalte->addWidget(liste, 1);
    auto* fuss = new UmsatzFusszeile;
    fuss->setzeAnzahl(5, 1234);
    depotspalte->addWidget(fuss);
    fenster.setCentralWidget(depot);
    ok &= speichere(&fenster, ziel, QStringLiteral("depot-") + masz);
    return ok;
}

// The page of a current account: two pending postings, booked days, one row open (its detail
// holds labelled fields and the counterparty's account) and two rows marked.
bool kontoseite(QMainWindow& fenster, Einstellungen& einstellungen, const QString& masz, const QDir& ziel)
{
    // Static, so the state outlives this call: the page built on it stays the window's central
    // widget after the function returns.
    static UIState ui;
    BankAccount giro
        = BankAccount::neu(QStringLiteral("12030000"), QStringLiteral("Girokonto"), QStringLiteral("Girokonto"));
    giro.balance = betrag("2345.67");
    giro.currencyCode = QStringLiteral("EUR");
    giro.iban = QStringLiteral("DE02120300000000202051");
    giro.postings = test::alltagsumsaetze();
    // The page takes a newly created model; its row keys such as alltag3 come from
    // test::alltagsumsaetze.
    auto* seite = new Kontoseite(new KontoseiteModell(ui, einstellungen, {}));
    seite->modell().setzeKonto(giro);
    fenster.setCentralWidget(seite);
    // Opens one row and marks two others before the first capture, so a single image shows the
    // open detail and the marks together.
    seite->modell().klick(QStringLiteral("alltag3"));
    seite->modell().setzeMarkiert({ QStringLiteral("alltag4"), QStringLiteral("alltag6") });
    bool ok = speichere(&fenster, ziel, QStringLiteral("kontoseite-") + masz);
    // The current row, moved by the keyboard, framed while the list has focus.
    fenster.activateWindow();
    // Activation is awaited before focusing, because the focus frame belongs to an active window.
    // The six Down presses move the current row away from its start.
    QTest::qWaitForWindowActive(&fenster);
    seite->liste()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(seite->liste(), Qt::Key_Down);
    ok &= speichere(&fenster, ziel, QStringLiteral("kontoseite-tastatur-") + masz);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // A fresh profile: the store makes its program folder there, never in the user's home.
    const auto aufnahme = test::Aufnahmehilfe::beginne(argc, argv);
    // Exit code 2 tells a failed setup apart from failed saves, which return 1.
    if (!aufnahme)
        return 2;
    // The application is created after Aufnahmehilfe::beginne has seen argv, and before any
    // widget.
    QApplication app(argc, argv);
    Uebersetzung::ladeQtTexte();
    const QDir& ziel = aufnahme->ziel();

    // A throwaway database with a hand-kept account, some categories and one posting.
    QTemporaryDir tmp;
    // Settings and the database bookmark both point into the temporary folder, which is removed
    // when `tmp` goes out of scope at the end of main.
    Einstellungen einstellungen(tmp.filePath(QStringLiteral("einstellungen.conf")));
    einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    einstellungen.setzen(Datenbankort::lesezeichenSchluessel(), tmp.path());
    SpeicherSchluesselbund schluesselbund;
    AccountStore store(einstellungen);
    store.verwendeSchluesselbund(schluesselbund);
    // Each store call is awaited in turn: the database has to exist before the account is laid
    // down, and the account before the posting is recorded into it.
    warte(store.start());
    warte(store.createDatabase(QStringLiteral("Aufnahmen 123"), false, true));
    BankAccount kasse = BankAccount::neu(QStringLiteral("offline"), QStringLiteral("kasse"), QStringLiteral("Kasse"));
    kasse.offline = true;
    kasse.currencyCode = QStringLiteral("EUR");
    warte(store.lege(kasse));
    Posting p = Kassenbuch::neuerUmsatz(QDate(2026, 12, 9).startOfDay().addSecs(11 * 3600), betrag("-23.9"),
        QStringLiteral("Wochenmarkt"), QStringLiteral("Gemüse, Käse\nund Blumen"), std::nullopt, QStringLiteral("EUR"));
    // The category is set only if the store created any; otherwise the posting stays without one.
    if (!store.categories().isEmpty())
        p.categoryID = store.categories().first().id;
    warte(store.erfasse(p, kasse.id));

    bool ok = true;
    // Each size gets its own window, destroyed at the end of the iteration together with the
    // dialogs parented to it.
    for (const QSize groesse : { QSize(700, 520), QSize(1440, 900) }) {
        const QString masz = QStringLiteral("%1x%2").arg(groesse.width()).arg(groesse.height());
        QMainWindow fenster;
        fenster.resize(groesse);
        fenster.show();
        QTest::qWaitForWindowExposed(&fenster);
        ok &= charts(fenster, masz, ziel);
        ok &= kontoseite(fenster, einstellungen, masz, ziel);

        // std::nullopt as the posting id opens the editor for a new posting; the typed amount
        // makes the capture show a filled field.
        auto* neu = new UmsatzBearbeiten(store, kasse.id, std::nullopt, &fenster);
        neu->open();
        QTest::qWaitForWindowExposed(neu);
        QTest::keyClicks(neu->betragFeld(), QStringLiteral("-12,34"));
        ok &= speichere(neu, ziel, QStringLiteral("umsatz-erfassen-") + masz);
        // Each dialog is rejected after its capture so that the next one opens over the window
        // alone.
        neu->reject();

        // Passing p.id opens the editor on the posting recorded during setup.
        auto* aendern = new UmsatzBearbeiten(store, kasse.id, p.id, &fenster);
        aendern->open();
        QTest::qWaitForWindowExposed(aendern);
        ok &= speichere(aendern, ziel, QStringLiteral("umsatz-aendern-") + masz);
        aendern->reject();

        // loeschfrage builds the confirmation dialog for deleting p.
        auto* frage = UmsatzBearbeiten::loeschfrage(store, kasse.id, p, &fenster);
        frage->open();
        QTest::qWaitForWindowExposed(frage);
        ok &= speichere(frage, ziel, QStringLiteral("umsatz-loeschen-") + masz);
        frage->reject();
    }
    // Saves the store before exit, awaited like the other store calls; the exit code reflects only
    // the captures.
    warte(store.save(AccountStore::Speicherart::nebenbei));
    return ok ? 0 : 1;
}
