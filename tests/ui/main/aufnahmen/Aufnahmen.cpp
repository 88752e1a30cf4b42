// Shows the main window's faces (setup, unlock with every message and after the automatic
// lock, split view) at the smallest window size and on a full 1440×900 screen, the field's
// context menu, the settings window with its sheets, the about window, the manual, the log window,
// the maker's message views and the payee book in a throwaway profile, and saves each as a PNG
// into the folder given as the first argument. Run by tests/screenshots.sh under a virtual X
// server; not a test.

#include "app/AbrufSteuerung.h"
#include "app/AutoLock.h"
#include "app/Meldungsquelle.h"
#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "platform/Protokoll.h"
#include "store/AccountStore.h"
#include "ui/orders/EmpfaengerView.h"
#include "store/Sicherungen.h"
#include "support/Aufnahmehilfe.h"
#include "ui/account/Kontoseite.h"
#include "ui/categories/KategorienUebersicht.h"
#include "ui/categories/KategorienVerwaltung.h"
#include "ui/categories/Kategorieumsaetze.h"
#include "ui/reports/KategorienberichtView.h"
#include "ui/reports/KontenberichtView.h"
#include "ui/reports/SaldoverlaufFenster.h"
#include "ui/charts/AnteilsGrafik.h"
#include "ui/common/AboutView.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/HandbuchView.h"
#include "ui/common/HelpButton.h"
#include "ui/common/MeldungBand.h"
#include "ui/common/MeldungBlatt.h"
#include "ui/common/ProtokollView.h"
#include "ui/common/Uebersetzung.h"
#include "ui/main/ContentView.h"
#include "ui/main/Auftragssteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Vorlagensteuerung.h"
#include "ui/main/Hauptfenster.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/common/Arbeitsplatz.h"
#include "ui/exchange/ExportView.h"
#include "ui/exchange/ImportView.h"
#include "ui/exchange/SpaltenzuordnungView.h"
#include "ui/setup/DatenbankTab.h"
#include "ui/setup/DatenbankZuruecksetzenView.h"
#include "ui/setup/SettingsView.h"
#include "ui/setup/SetupView.h"
#include "ui/setup/SicherheitTab.h"
#include "ui/setup/UnlockView.h"
#include "ui/sidebar/KontenUebersichtView.h"
#include "ui/sidebar/SidebarView.h"
#include "ui/sidebar/VorlagenZweig.h"
#include "ui/sidebar/VorlagenordnerView.h"

#include <QLabel>
#include <QTabWidget>
#include <QStackedWidget>
#include <QListWidget>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <memory>

using namespace pq;
using test::speichere;

namespace pq {
// The statement archive, its settings and the take-over from MoneyMoney (AuszugAufnahmen.cpp).
bool nimmAuszuegeAuf(const QDir& ziel);
}

namespace {

// The maker's messages as the settings window shows them after a check two hours ago: nothing
// due, one message in store, two dismissed; nothing is downloaded.
class Bildmeldungen : public Meldungsquelle
{
public:
    std::optional<Meldung> offen() const override { return std::nullopt; }
    QFuture<Ergebnis> pruefe(const QDateTime&, bool) override { return QtFuture::makeReadyFuture(Ergebnis {}); }
    void wegklicken(const Meldung&) override { }
    void zeigeAusgeblendeteWieder(const QDateTime&) override { m_ausgeblendet = 0; }
    std::optional<QDateTime> zuletztGeprueft() const override { return m_geprueft; }
    std::optional<int> anzahlImVorrat() const override { return 1; }
    int anzahlAusgeblendet() const override { return m_ausgeblendet; }
    QString fassungImBetrieb() const override { return QApplication::applicationVersion(); }

private:
    QDateTime m_geprueft = QDateTime::currentDateTime().addSecs(-2 * 3600);
    int m_ausgeblendet = 2;
};

// Every tab of the settings window at its smallest and at a large size, and the password and
// reset sheets; the reset runs for real in the throwaway profile.
bool einstellungen(Fensterregister& fenster, AccountStore& store, const QDir& ziel)
{
    // A day's backup as the next unlock would make it, so the backup list shows a row.
    const QString sicherungen = Sicherungen::ordner(store.datenbankDatei());
    // The backup folder belongs to the database file's location; mkpath also creates missing
    // parents. QFile::copy does not overwrite, so a backup that already carries the same
    // time-derived name stays as it is.
    QDir().mkpath(sicherungen);
    QFile::copy(store.datenbankDatei(), sicherungen + u'/' + Sicherungen::name(QDateTime::currentDateTime()));
    // Opening through the register uses the factory that main registered for the settings key. If
    // the result is not a SettingsView, qobject_cast gives null and the whole settings run reports
    // failure.
    auto* ansicht = qobject_cast<SettingsView*>(fenster.oeffne(Fensterregister::einstellungen()));
    if (!ansicht)
        return false;
    bool ok = true;
    QTabWidget* reiter = ansicht->reiter();
    // The names are indexed by tab position, so they must list exactly one name per tab, in the
    // tab widget's own order; the loop below reads namen[i] for every tab index.
    const QStringList namen { QStringLiteral("allgemein"), QStringLiteral("sicherheit"), QStringLiteral("datenbank"),
        QStringLiteral("protokoll"), QStringLiteral("farben") };
    // Each tab is captured at both sizes, giving pictures such as einstellungen-allgemein-klein
    // and einstellungen-farben-gross; ok only stays true if every capture succeeds.
    for (const auto& [groesse, name] : { std::pair { QSize(720, 440), QStringLiteral("klein") },
             std::pair { QSize(1100, 820), QStringLiteral("gross") } }) {
        ansicht->resize(groesse);
        for (int i = 0; i < reiter->count(); ++i) {
            reiter->setCurrentIndex(i);
            ok &= speichere(ansicht, ziel, QStringLiteral("einstellungen-") + namen[i] + u'-' + name);
        }
    }
    // A middle size for the sheets below, so they open over a window of known size rather than the
    // large one left by the loop.
    ansicht->resize(720, 560);

    // Index 1 is the security tab in the name list above; the password sheet is reached through
    // its button.
    reiter->setCurrentIndex(1);
    auto* sicherheit = qobject_cast<SicherheitTab*>(reiter->currentWidget());
    sicherheit->findChild<QPushButton*>(QStringLiteral("passwortAendern"))->click();
    // The sheet exists only after the button click; a null dialog means it did not open, and the
    // function gives up.
    QDialog* blatt = sicherheit->blatt()->dialog();
    if (!blatt)
        return false;
    // A wrong old password together with a matching new pair, so the attempt is expected to fail
    // on the old password and show the error label.
    QTest::keyClicks(blatt->findChild<QLineEdit*>(QStringLiteral("altes")), QStringLiteral("falsch"));
    QTest::keyClicks(blatt->findChild<QLineEdit*>(QStringLiteral("neues")), QStringLiteral("neues Passwort"));
    QTest::keyClicks(blatt->findChild<QLineEdit*>(QStringLiteral("wiederholt")), QStringLiteral("neues Passwort"));
    ok &= speichere(blatt, ziel, QStringLiteral("einstellungen-passwort"));
    blatt->findChild<QPushButton*>(QStringLiteral("aendern"))->click();
    // The check finishes asynchronously; qWaitFor keeps the event loop running until the error
    // label is no longer hidden, or fails after 60 seconds.
    ok &= QTest::qWaitFor([&] { return !blatt->findChild<QLabel*>(QStringLiteral("fehler"))->isHidden(); }, 60'000);
    ok &= speichere(blatt, ziel, QStringLiteral("einstellungen-passwort-fehler"));
    // Rejecting closes the sheet without changing the password, which the reset further down still
    // relies on.
    blatt->reject();

    reiter->setCurrentIndex(2);
    auto* datenbank = qobject_cast<DatenbankTab*>(reiter->currentWidget());
    datenbank->findChild<QPushButton*>(QStringLiteral("zuruecksetzen"))->click();
    // The reset sheet is reached through the database tab; a null or foreign dialog ends the run
    // with false.
    auto* zurueck = qobject_cast<DatenbankZuruecksetzenView*>(datenbank->zuruecksetzenBlatt()->dialog());
    if (!zurueck)
        return false;
    ok &= speichere(zurueck, ziel, QStringLiteral("einstellungen-zuruecksetzen-warnung"));
    // The warning at its smallest and at a generous size: the notes wrap, nothing is cut.
    const QSize zuerst = zurueck->size();
    zurueck->resize(zurueck->minimumSizeHint());
    ok &= speichere(zurueck, ziel, QStringLiteral("einstellungen-zuruecksetzen-warnung-klein"));
    // The large capture adds 320 by 200 pixels to the opening size; for example, 480×300 becomes
    // 800×500.
    zurueck->resize(zuerst + QSize(320, 200));
    ok &= speichere(zurueck, ziel, QStringLiteral("einstellungen-zuruecksetzen-warnung-gross"));
    zurueck->resize(zuerst);
    // "weiter" moves from the warning to the password step, where the field and the reset button
    // live.
    zurueck->findChild<QPushButton*>(QStringLiteral("weiter"))->click();
    // A wrong password first, so the password picture shows the model's rejection; the wait lasts
    // until the model no longer reports a running attempt.
    QTest::keyClicks(zurueck->findChild<QLineEdit*>(QStringLiteral("passwort")), QStringLiteral("falsch"));
    zurueck->findChild<QPushButton*>(QStringLiteral("zuruecksetzenKnopf"))->click();
    ok &= QTest::qWaitFor([&] { return !zurueck->modell()->laeuft(); }, 60'000);
    ok &= speichere(zurueck, ziel, QStringLiteral("einstellungen-zuruecksetzen-passwort"));
    auto* feld = zurueck->findChild<QLineEdit*>(QStringLiteral("passwort"));
    // keyClicks appends to the field, so the wrong text is cleared before the right one is typed.
    feld->clear();
    // This is the same password that main types during setup, so this attempt can pass and the
    // reset runs for real in the throwaway profile.
    QTest::keyClicks(feld, QStringLiteral("drei gute worte"));
    zurueck->findChild<QPushButton*>(QStringLiteral("zuruecksetzenKnopf"))->click();
    // Success is recognised by the model reaching its finished step, not by the dialog closing;
    // the wait fails after 60 seconds.
    ok &= QTest::qWaitFor(
        [&] { return zurueck->modell()->schritt() == DatenbankZuruecksetzenModell::Schritt::fertig; }, 60'000);
    ok &= speichere(zurueck, ziel, QStringLiteral("einstellungen-zuruecksetzen-fertig"));
    zurueck->accept();
    // The database tab after the reset, captured before the settings window is closed.
    ok &= speichere(ansicht, ziel, QStringLiteral("einstellungen-datenbank-danach"));
    ansicht->close();
    return ok;
}

// Polls the content view's current face for up to 60 seconds; main treats false as fatal and exits
// with 1.
bool warteAuf(ContentView* inhalt, ContentView::Gesicht gesicht)
{
    return QTest::qWaitFor([&] { return inhalt->gesicht() == gesicht; }, 60'000);
}

// Builds one sample account. The same text serves both name arguments of neu, and the balance text
// is parsed and dereferenced, so it must be a valid decimal. Every account gets the same IBAN
// unless the caller overrides it, and the currency defaults to EUR.
BankAccount beispielkonto(
    const char* name, const char* saldo, const char* symbol, const char* farbe, const char* waehrung = "EUR")
{
    BankAccount k = BankAccount::neu(QStringLiteral("12030000"), QString::fromUtf8(name), QString::fromUtf8(name));
    k.balance = *Decimal::parse(QByteArrayView(saldo));
    k.symbolName = QString::fromUtf8(symbol);
    k.colorName = QString::fromUtf8(farbe);
    k.currencyCode = QString::fromLatin1(waehrung);
    k.iban = QStringLiteral("DE02120300000000202051");
    return k;
}

// The split view with a sample tree: sidebar and the overview of all accounts, small and large,
// the chart as a ring and as bars.
bool nimmUebersichtAuf(AccountStore& store, Hauptfenster& haupt, const QDir& ziel)
{
    // Four accounts are set up for four different looks: Girokonto with a fresh posting plus the
    // everyday postings, Kreditkarte with a fetch error, a closed savings book, and an offline
    // cash account.
    BankAccount giro = beispielkonto("Girokonto", "2345.67", "banknote", "blau");
    Posting neu;
    neu.id = QStringLiteral("neu");
    // The booking and added times are the current moment, so this posting counts as new against
    // everything else in the list.
    neu.bookingDate = QDateTime::currentDateTimeUtc();
    neu.addedAt = neu.bookingDate;
    neu.amount = Decimal(25);
    neu.currencyCode = QStringLiteral("EUR");
    neu.counterpartyName = QStringLiteral("Stadtwerke");
    giro.postings = { neu };
    giro.postings.append(test::alltagsumsaetze());
    BankAccount kredit = beispielkonto("Kreditkarte", "-312.40", "creditcard", "rot");
    kredit.abrufFehler = QStringLiteral("Die Bank hat nicht geantwortet.");
    BankAccount alt = beispielkonto("Altes Sparbuch", "50", "lock", "braun");
    alt.aufgeloest = true;
    BankAccount kasse = beispielkonto("Haushaltskasse", "180.20", "cart", "gruen");
    kasse.offline = true;
    // Three groups are stored at once as separate futures; each must finish before the views are
    // captured.
    QList<QFuture<int>> jobs {
        store.lege(
            QList<BankAccount> { giro, kredit, beispielkonto("Tagesgeld", "8200", "building.columns", "tuerkis"), alt },
            QStringLiteral("Sparkasse")),
        store.lege(QList<BankAccount> { beispielkonto("Depot", "15300.10", "chart.line.uptrend.xyaxis", "lila"),
                       beispielkonto("Dollarkonto", "950", "globe.europe.africa", "orange", "USD") },
            QStringLiteral("Direktbank")),
        store.lege(QList<BankAccount> { kasse }, QStringLiteral("Bargeld")),
    };
    // One slow job makes the whole overview run fail instead of capturing half-filled views.
    for (const auto& job : jobs) {
        if (!QTest::qWaitFor([&] { return job.isFinished(); }, 60'000))
            return false;
    }
    Hauptbereich* bereich = haupt.inhalt()->inhalt();
    // Selecting the group "alle" shows the overview of all accounts in the detail area.
    bereich->zustand().setzeSelection(SidebarItem::gruppe(QStringLiteral("alle")));
    bool ok = true;
    struct Groesse
    {
        const char* name;
        QSize groesse;
    };
    for (const Groesse& g : { Groesse { "klein", QSize(820, 560) }, Groesse { "gross", QSize(1440, 900) } }) {
        haupt.resize(g.groesse);
        ok &= speichere(&haupt, ziel, QStringLiteral("uebersicht-torte-") + QString::fromLatin1(g.name));
    }
    // The chart can be absent; without it the switch to bars cannot be made, so the run ends here.
    if (!bereich->uebersicht()->grafik())
        return false;
    bereich->uebersicht()->grafik()->knopf(AnteilsGrafik::Art::balken)->click();
    for (const Groesse& g : { Groesse { "klein", QSize(820, 560) }, Groesse { "gross", QSize(1440, 900) } }) {
        haupt.resize(g.groesse);
        ok &= speichere(&haupt, ziel, QStringLiteral("uebersicht-balken-") + QString::fromLatin1(g.name));
    }

    // The account page: pending and booked postings, one row open, two marked.
    for (const BankAccount& k : store.accounts()) {
        if (k.displayName == u"Girokonto")
            bereich->zustand().setzeSelection(SidebarItem::account(k.id));
    }
    Kontoseite* seite = bereich->kontoseite();
    // The ids alltag3, alltag4 and alltag6 come from the shared everyday postings that were added
    // to Girokonto above.
    seite->modell().klick(QStringLiteral("alltag3"));
    seite->modell().setzeMarkiert({ QStringLiteral("alltag4"), QStringLiteral("alltag6") });
    for (const Groesse& g : { Groesse { "klein", QSize(820, 560) }, Groesse { "gross", QSize(1440, 900) } }) {
        haupt.resize(g.groesse);
        ok &= speichere(&haupt, ziel, QStringLiteral("konto-") + QString::fromLatin1(g.name));
    }
    // The marks are cleared and the open row is clicked once more, so the later account pictures
    // start from the page without them.
    seite->modell().setzeMarkiert({});
    seite->modell().klick(QStringLiteral("alltag3"));
    // Last month: the chart ends on its last day, with the balance of that day.
    const PostingFilter bisher = seite->modell().filter();
    PostingFilter vormonat = bisher;
    // The period is built from the date one month back, which also crosses the year correctly. For
    // example, from January 2025 the date falls in December 2024, so month(2024, 12) is used.
    const QDate imVormonat = QDate::currentDate().addMonths(-1);
    vormonat.period = PostingFilter::Period::month(imVormonat.year(), imVormonat.month());
    seite->modell().setzeFilter(vormonat);
    for (const Groesse& g : { Groesse { "klein", QSize(820, 560) }, Groesse { "gross", QSize(1440, 900) } }) {
        haupt.resize(g.groesse);
        ok &= speichere(&haupt, ziel, QStringLiteral("konto-vormonat-") + QString::fromLatin1(g.name));
    }
    seite->modell().setzeFilter(bisher);

    // The account page after a failed fetch (the error beside the warning symbol), and of one
    // whose last fetch brought nothing new.
    for (const BankAccount& k : store.accounts()) {
        if (k.displayName == u"Kreditkarte")
            bereich->zustand().setzeSelection(SidebarItem::account(k.id));
    }
    for (const Groesse& g : { Groesse { "klein", QSize(820, 560) }, Groesse { "gross", QSize(1440, 900) } }) {
        haupt.resize(g.groesse);
        ok &= speichere(&haupt, ziel, QStringLiteral("konto-fehler-") + QString::fromLatin1(g.name));
    }
    // For Tagesgeld, a fetch is recorded at the current time and the same moment is handed to the
    // area as "nothing new", so its page shows the empty-fetch state.
    for (const BankAccount& k : store.accounts()) {
        if (k.displayName != u"Tagesgeld")
            continue;
        const QDateTime am = QDateTime::currentDateTimeUtc();
        QFuture<void> job = store.vermerkeAbruf(am, { k.id });
        // The recorded fetch must be in the store before the page is selected, or the page would
        // read the old state.
        if (!QTest::qWaitFor([&] { return job.isFinished(); }, 60'000))
            return false;
        bereich->setzeOhneNeues({ { k.id, am } });
        bereich->zustand().setzeSelection(SidebarItem::account(k.id));
    }
    for (const Groesse& g : { Groesse { "klein", QSize(820, 560) }, Groesse { "gross", QSize(1440, 900) } }) {
        haupt.resize(g.groesse);
        ok &= speichere(&haupt, ziel, QStringLiteral("konto-nichts-neues-") + QString::fromLatin1(g.name));
    }
    return ok;
}

// The category pages and the report views: the overview of all categories with the chart as a
// ring and as bars, the postings of one category, the category manager with a category chosen,
// both report sheets and the balance-history window, each small and large.
bool nimmKategorienAuf(AccountStore& store, Hauptfenster& haupt, const QDir& ziel)
{
    // The store's own categories and their rules sort the sample postings.
    const auto fertig = [](const auto& job) { return QTest::qWaitFor([&] { return job.isFinished(); }, 60'000); };
    // Categorisation runs as a store job; the helper waits up to 60 seconds for the returned
    // future to finish.
    if (!fertig(store.applyRules()))
        return false;
    // A short pause lets the views that follow the store pick up the sorted postings before the
    // first capture.
    QTest::qWait(50);
    Hauptbereich* bereich = haupt.inhalt()->inhalt();
    bool ok = true;
    const QList<std::pair<QString, QSize>> groessen { { QStringLiteral("klein"), QSize(820, 560) },
        { QStringLiteral("gross"), QSize(1440, 900) } };
    // Captures one widget at each given size under name-klein and name-gross, and folds every
    // result into ok.
    const auto beide = [&](QWidget* w, const QString& name, const QList<std::pair<QString, QSize>>& masse) {
        for (const auto& [groesse, m] : masse) {
            w->resize(m);
            ok &= speichere(w, ziel, name + u'-' + groesse);
        }
    };

    bereich->zustand().setzeSelection(SidebarItem::nur(SidebarItem::Art::kategorien));
    // The detail area must now show the category overview; any other widget ends the run.
    auto* uebersicht = qobject_cast<KategorienUebersicht*>(bereich->detail()->currentWidget());
    if (!uebersicht)
        return false;
    // The chart may be hidden; one click on its button shows it, and if it is still missing
    // afterwards the run fails.
    if (!uebersicht->grafik())
        uebersicht->grafikKnopf()->click();
    if (!uebersicht->grafik())
        return false;
    uebersicht->grafik()->knopf(AnteilsGrafik::Art::torte)->click();
    beide(&haupt, QStringLiteral("kategorien-torte"), groessen);
    uebersicht->grafik()->knopf(AnteilsGrafik::Art::balken)->click();
    beide(&haupt, QStringLiteral("kategorien-balken"), groessen);

    // Takes the first category named Lebensmittel. If none exists, the id stays empty and the
    // check for the category page below fails.
    QString lebensmittel;
    for (const Category& k : store.categories()) {
        if (k.name == u"Lebensmittel" && lebensmittel.isEmpty())
            lebensmittel = k.id;
    }
    bereich->zustand().setzeSelection(SidebarItem::category(lebensmittel));
    if (!qobject_cast<Kategorieumsaetze*>(bereich->detail()->currentWidget()))
        return false;
    beide(&haupt, QStringLiteral("kategorie-umsaetze"), groessen);
    bereich->zustand().setzeSelection(SidebarItem::nur(SidebarItem::Art::unkategorisiert));
    beide(&haupt, QStringLiteral("kategorie-unkategorisiert"), groessen);

    // Sheets and report windows use their own smaller pair of sizes, while the balance window uses
    // the main window sizes.
    const QList<std::pair<QString, QSize>> blattgroessen { { QStringLiteral("klein"), QSize(560, 460) },
        { QStringLiteral("gross"), QSize(900, 700) } };
    {
        // Each of these windows lives only inside its block, so it is destroyed before the next
        // one is built. QList::value(1) gives a default category, with an empty id, when there are
        // fewer than two.
        KategorienVerwaltung verwaltung(store.categories(), {}, &haupt);
        verwaltung.modell().waehle(store.categories().value(1).id);
        verwaltung.show();
        beide(&verwaltung, QStringLiteral("kategorien-verwalten"), blattgroessen);
    }
    {
        KontenberichtView blatt(store.root(), {}, {}, {}, &haupt);
        blatt.show();
        beide(&blatt, QStringLiteral("kontenbericht"), blattgroessen);
    }
    {
        KategorienberichtView blatt(store.categories(), store.accounts(), {}, {}, {}, &haupt);
        blatt.show();
        beide(&blatt, QStringLiteral("kategorienbericht"), blattgroessen);
    }
    // One balance-history window is built for each account named Girokonto: first for the current
    // period, then for last month.
    for (const BankAccount& k : store.accounts()) {
        if (k.displayName != u"Girokonto")
            continue;
        SaldoverlaufFenster fenster(store, k.id);
        fenster.show();
        beide(&fenster, QStringLiteral("saldoverlauf"), groessen);
        const QDate imVormonat = QDate::currentDate().addMonths(-1);
        // Last month is computed as on the account page; only the window's period changes, not its
        // size list.
        fenster.modell().setzeZeitraum(PostingFilter::Period::month(imVormonat.year(), imVormonat.month()));
        beide(&fenster, QStringLiteral("saldoverlauf-vormonat"), groessen);
    }
    return ok;
}

// The template tree in the sidebar, a template's page with its transfer window, the folder
// editor and the folder name alert, each at a small and a large window size.
bool nimmVorlagenAuf(AccountStore& store, Hauptfenster& haupt, const QDir& ziel)
{
    Hauptbereich* bereich = haupt.inhalt()->inhalt();
    // The template page and the order windows as the program composes them.
    auto* auftraege = new Auftragssteuerung(store, *bereich);
    auftraege->setzeAuftragsfenster(
        Zahlungsauftrag::Art::ueberweisung, [](QWidget& eltern, Auftragsargumente a) -> QDialog* {
            return new UeberweisungFenster(std::move(a), &eltern);
        });
    // The template steering hands every order window request to the order steering, passing on
    // whether it comes from a template and the close callback.
    auto* vorlagen = new Vorlagensteuerung(store, *bereich,
        [auftraege](QWidget& eltern, const Zahlungsauftrag& auftrag, bool ausVorlage,
            std::function<void()> schliessen) {
            return auftraege->auftragsfenster(eltern, auftrag, ausVorlage, std::move(schliessen));
        });
    auto warte = [](const auto& job) { return QTest::qWaitFor([&] { return job.isFinished(); }, 60'000); };
    // Both root folders must be stored before their ids are read; the second is not created if the
    // first fails.
    if (!warte(store.legeVorlagenordner(QStringLiteral("Wohnung"), std::nullopt))
        || !warte(store.legeVorlagenordner(QStringLiteral("Verein"), std::nullopt)))
        return false;
    // Folders are read by position, so this relies on the store listing them in creation order:
    // Wohnung at 0, Verein at 1, Nebenkosten at 2 after the next step.
    const QString wohnung = store.vorlagenordner()[0].id;
    Vorlagenordner verein = store.vorlagenordner()[1];
    verein.colorName = QStringLiteral("gruen");
    verein.symbolName = QStringLiteral("heart");
    // Verein's new colour and symbol are stored, then Nebenkosten is created under Wohnung, which
    // makes a nested folder for the tree.
    if (!warte(store.aktualisiere(verein)) || !warte(store.legeVorlagenordner(QStringLiteral("Nebenkosten"), wohnung)))
        return false;
    const QString neben = store.vorlagenordner()[2].id;
    // Every template is booked on the first account, or on an empty id if the store has no
    // accounts.
    const QString giro = store.accounts().isEmpty() ? QString() : store.accounts().first().id;
    struct Muster
    {
        const char* name;
        std::optional<QString> ordner;
        Zahlungsauftrag::Art art;
        const char* empfaenger;
        const char* betrag;
    };
    // Six templates: four sit in folders (one in the nested Nebenkosten folder holds two), and two
    // with no folder stand at the top level. The four types cover transfer, standing order, direct
    // debit and internal transfer.
    const QList<Muster> muster {
        { "Miete", wohnung, Zahlungsauftrag::Art::ueberweisung, "Hausverwaltung Becker", "850" },
        { "Strom", neben, Zahlungsauftrag::Art::dauerauftrag, "Stadtwerke", "64" },
        { "Wasser", neben, Zahlungsauftrag::Art::ueberweisung, "Wasserverband Nord", "31.5" },
        { "Mitgliedsbeitrag", verein.id, Zahlungsauftrag::Art::lastschrift, "Turnverein 1861", "12" },
        { "Tagesgeld auffüllen", std::nullopt, Zahlungsauftrag::Art::umbuchung, "Tagesgeld", "200" },
        { "Zeitung", std::nullopt, Zahlungsauftrag::Art::ueberweisung, "Nordkurier Verlag", "34.9" },
    };
    QString miete;
    for (const Muster& m : muster) {
        Vorlage v;
        v.name = QString::fromUtf8(m.name);
        v.ordnerID = m.ordner;
        v.auftrag.art = m.art;
        v.auftrag.kontoID = giro;
        v.auftrag.empfaenger = QString::fromUtf8(m.empfaenger);
        v.auftrag.iban = QStringLiteral("DE89370400440532013000");
        // The amount text is parsed and dereferenced, so every sample amount must be a valid
        // decimal.
        v.auftrag.betrag = *Decimal::parse(QByteArrayView(m.betrag));
        v.auftrag.zweck = QStringLiteral("Kundennummer 4711");
        // The id is taken from the local value before it is stored; the selection below uses it to
        // open the rent template's page.
        if (v.name == u"Miete")
            miete = v.id;
        if (!warte(store.lege(v)))
            return false;
    }
    SidebarModell& modell = bereich->seitenleiste()->modell();
    QTreeView* baum = bereich->seitenleiste()->baum();
    // The folders are expanded so the templates inside them show in the sidebar pictures.
    for (const QString& id : { wohnung, neben, verein.id })
        baum->expand(modell.nachSchluessel(VorlagenZweig::ordnerSchluessel(id)));
    bool ok = true;
    const QList<std::pair<QString, QSize>> groessen { { QStringLiteral("klein"), QSize(820, 560) },
        { QStringLiteral("gross"), QSize(1440, 900) } };
    bereich->zustand().setzeSelection(SidebarItem::vorlage(miete));
    for (const auto& [name, groesse] : groessen) {
        haupt.resize(groesse);
        // Scrolling to the tree's button row keeps it in view in the small window, where the
        // expanded tree is taller than the sidebar.
        baum->scrollTo(modell.nachSchluessel(VorlagenZweig::knopfSchluessel()));
        ok &= speichere(&haupt, ziel, QStringLiteral("vorlagen-") + name);
    }
    // The sheets on their own, at their own size and larger.
    vorlagen->vorlagenaktionen().ordnerUmbenennen(verein);
    auto* editor = qobject_cast<VorlagenordnerView*>(bereich->dialog(QStringLiteral("ordnerBearbeiten")));
    if (!editor)
        return false;
    // adjustSize brings the editor to its own preferred size first; the large picture then adds
    // 200 pixels of height.
    editor->adjustSize();
    ok &= speichere(editor, ziel, QStringLiteral("vorlagenordner-bearbeiten-klein"));
    editor->resize(editor->width(), editor->height() + 200);
    ok &= speichere(editor, ziel, QStringLiteral("vorlagenordner-bearbeiten-gross"));
    // Cancelling leaves Verein unchanged and closes the editor before the next sheet opens.
    editor->abbrechenKnopf()->click();
    // Creating a folder under Wohnung opens a name prompt; a name is typed so the prompt does not
    // show empty, and the prompt is rejected afterwards, so no folder is made.
    vorlagen->vorlagenaktionen().ordnerAnlegen(wohnung);
    QDialog* alert = bereich->dialog(QStringLiteral("ordnerAnlegen"));
    if (!alert)
        return false;
    QTest::keyClicks(alert->findChild<QLineEdit*>(QStringLiteral("name")), QStringLiteral("Versicherungen"));
    alert->adjustSize();
    ok &= speichere(alert, ziel, QStringLiteral("vorlagenordner-name-klein"));
    alert->resize(alert->width() + 240, alert->height());
    ok &= speichere(alert, ziel, QStringLiteral("vorlagenordner-name-gross"));
    alert->reject();
    // Returns to the overview so the later steps start from the same selection.
    bereich->zustand().setzeSelection(SidebarItem::gruppe(QStringLiteral("alle")));
    return ok;
}

// The payee book window, filled and searched, at a small and a large size.
bool nimmEmpfaengerAuf(AccountStore& store, const QDir& ziel)
{
    // Each payee is stored one at a time; a store job that does not finish within 60 seconds ends
    // the run.
    auto warte = [](const auto& job) { return QTest::qWaitFor([&] { return job.isFinished(); }, 60'000); };
    struct Muster
    {
        const char* name;
        const char* iban;
        const char* bic;
        int anzahl;
        int tageZurueck;
    };
    const QList<Muster> muster {
        { "Müller Heizungsbau GmbH", "DE89370400440532013000", "COBADEFFXXX", 4, 12 },
        { "Müllabfuhr Stadt Leipzig", "DE02120300000000202051", "", 2, 40 },
        { "Stadtwerke München", "DE75512108001245126199", "SSKMDEMMXXX", 7, 3 },
        { "Turnverein 1861 e. V.", "DE12500105170648489890", "", 12, 30 },
        { "Bäckerei Özdemir", "AT611904300234573201", "BKAUATWW", 1, 200 },
    };
    for (const Muster& m : muster) {
        Empfaenger e;
        e.name = QString::fromUtf8(m.name);
        e.iban = QString::fromLatin1(m.iban);
        // An empty BIC text in the samples means the payee keeps no BIC, since only a non-empty
        // first character sets one.
        if (*m.bic)
            e.bic = QString::fromLatin1(m.bic);
        e.anzahl = m.anzahl;
        // The last use lies the given number of days in the past, for example 200 days for the
        // last sample, so the list shows a spread of ages.
        e.zuletzt = QDateTime::currentDateTime().addDays(-m.tageZurueck);
        if (!warte(store.setze(e)))
            return false;
    }
    bool ok = true;
    EmpfaengerView buch(store);
    buch.show();
    // The window must be exposed before the first grab, or the capture could come out blank.
    QTest::qWaitForWindowExposed(&buch);
    for (const auto& [name, groesse] : { std::pair { QStringLiteral("klein"), QSize(640, 420) },
             std::pair { QStringLiteral("gross"), QSize(1100, 760) } }) {
        buch.resize(groesse);
        // The search is cleared for each size, because keyClicks below appends and the second size
        // would otherwise search for the text twice.
        buch.suchfeld()->clear();
        ok &= speichere(&buch, ziel, QStringLiteral("empfaenger-") + name);
        QTest::keyClicks(buch.suchfeld(), QStringLiteral("mue"));
        ok &= speichere(&buch, ziel, QStringLiteral("empfaenger-suche-") + name);
    }
    return ok;
}

// The manual, the log window and the maker's message views, each at a small and a large size.
bool hilfefenster(const QDir& ziel)
{
    bool ok = true;
    const QList<std::pair<QString, QSize>> groessen { { QStringLiteral("klein"), QSize(760, 520) },
        { QStringLiteral("gross"), QSize(1300, 860) } };

    for (const auto& [name, groesse] : groessen) {
        // A fresh manual is built for each size, so the search typed for the small pictures does
        // not carry over into the large ones.
        HandbuchView handbuch;
        handbuch.resize(groesse);
        handbuch.show();
        ok &= speichere(&handbuch, ziel, QStringLiteral("handbuch-") + name);
        QTest::keyClicks(handbuch.suchfeld(), QStringLiteral("Quittung"));
        ok &= speichere(&handbuch, ziel, QStringLiteral("handbuch-ohne-treffer-") + name);
    }

    QTemporaryDir ordner;
    // The log lives in a temporary folder that is removed when this function returns, so nothing
    // reaches the profile's own log.
    Protokoll protokoll(ordner.path(), true);
    const QDateTime jetzt = QDateTime::currentDateTime();
    for (const auto& [name, groesse] : groessen) {
        // The empty pictures are taken before any entry is written.
        ProtokollView leer(protokoll);
        // Small sizes below 1000 pixels wide are replaced by 680×420; for example, 760×520 becomes
        // 680×420, while 1300×860 stays as it is.
        leer.resize(groesse.width() < 1000 ? QSize(680, 420) : groesse);
        leer.show();
        ok &= speichere(&leer, ziel, QStringLiteral("protokoll-leer-") + name);
    }
    // Three days (two days ago, yesterday and today) of 60 entries each, 180 in all. Each day's
    // entries start at the current time of day and lie 7 seconds apart, so the last one is 413
    // seconds after the first.
    for (int tag = 2; tag >= 0; --tag)
        for (int i = 0; i < 60; ++i)
            protokoll.schreibe(QStringLiteral("Sende HKSAL:3:7+DE02120300000000202051:BYLADEM1001+N' an "
                                              "https://banking.example.de/fints (Schritt %1, PIN=geheim)")
                                   .arg(i),
                QStringLiteral("Bank"), jetzt.addDays(-tag).addSecs(i * 7));
    // The full log is shown in new views built after the writes, so they read all 180 entries.
    for (const auto& [name, groesse] : groessen) {
        ProtokollView voll(protokoll);
        voll.resize(groesse.width() < 1000 ? QSize(680, 420) : groesse);
        voll.show();
        ok &= speichere(&voll, ziel, QStringLiteral("protokoll-") + name);
    }

    Meldung meldung;
    meldung.id = QStringLiteral("wartung-2026-12");
    meldung.titel = QStringLiteral("Wartung am Sonntag");
    meldung.text = QStringLiteral("Am Sonntag, 13. Dezember, ist der Server für die Bankdaten zwischen 2 und 4 Uhr "
                                  "nicht erreichbar.\nAbrufe bei Ihrer Bank sind davon nicht betroffen.");
    meldung.linkText = QStringLiteral("Mehr erfahren");
    meldung.link = QStringLiteral("https://pennyquill.de/wartung");
    meldung.wichtig = true;
    // A visible parent window, so the sheets open over something the size of a main window.
    QWidget traeger;
    traeger.resize(900, 600);
    traeger.show();
    // Each sheet is parented to the carrier and is deleted with it when the function returns.
    auto* blatt = new MeldungBlatt(meldung, {}, &traeger);
    blatt->open();
    ok &= speichere(blatt, ziel, QStringLiteral("meldung-blatt"));
    // The same sentence repeated 50 times makes the text long enough for the sheet to scroll.
    meldung.text = QString(QStringLiteral("Ein langer Text, der im Blatt scrollt. ")).repeated(50);
    auto* lang = new MeldungBlatt(meldung, {}, &traeger);
    lang->open();
    ok &= speichere(lang, ziel, QStringLiteral("meldung-blatt-lang"));
    for (const auto& [name, groesse] : groessen) {
        meldung.text = QStringLiteral("Die neue Fassung liest nun auch camt.053 in der Fassung 8.");
        MeldungBand band(meldung, {});
        // The band's height comes from its layout for the chosen width, 600 or 1200 pixels, so the
        // wrapped text fits without cutting.
        const int breite = groesse.width() < 1000 ? 600 : 1200;
        band.resize(breite, band.layout()->totalHeightForWidth(breite));
        band.show();
        ok &= speichere(&band, ziel, QStringLiteral("meldung-band-") + name);
    }
    return ok;
}

// The progress capsule over the split view and a bank notice, each at both window sizes; the
// notice is a window of its own, so the whole screen is taken.
bool bankaktionen(Hauptfenster& haupt, UIState& ui, const QDir& ziel)
{
    bool ok = true;
    ContentView* inhalt = haupt.inhalt();
    const QList<std::pair<QString, QSize>> groessen { { QStringLiteral("klein"), QSize(820, 560) },
        { QStringLiteral("gross"), QSize(1440, 900) } };
    // One frame while it comes down and fades in, then in place.
    haupt.resize(groessen.first().second);
    QTest::qWait(200);
    // A non-empty action text brings in the progress capsule; 60 ms later the window is grabbed
    // mid-animation.
    ui.setzeMenuvorgang(QStringLiteral("PayPal wird abgerufen – PayPal privat … (3 von 12)"));
    QTest::qWait(60);
    const QString mitten = ziel.filePath(QStringLiteral("kapsel-einblenden.png"));
    // Saved by grabbing the window directly under its own file name, and the path is printed like
    // the other captures.
    ok &= haupt.grab().save(mitten);
    std::printf("saved %s\n", qPrintable(mitten));
    // The capsule counts as in place once its top edge is no longer above the view; the wait gives
    // up after 2 seconds.
    ok &= QTest::qWaitFor([inhalt] { return inhalt->fortschrittskapsel()->geometry().top() >= 0; }, 2000);
    for (const auto& [name, groesse] : groessen) {
        haupt.resize(groesse);
        ok &= speichere(&haupt, ziel, QStringLiteral("kapsel-") + name);
    }
    // An empty text removes the capsule before the notice pictures.
    ui.setzeMenuvorgang(QString());
    for (const auto& [name, groesse] : groessen) {
        haupt.resize(groesse);
        inhalt->setzeBankHinweis(QStringLiteral("Abruf mit Fehlern"),
            QStringLiteral("12 neue Umsätze, 3 bestätigt, ein Auftrag bei der Bank, keine neuen Kontoauszüge. Ohne "
                           "Zugangsdaten übersprungen: Depot.\n\nFür Sparkasse sind keine Zugangsdaten hinterlegt."),
            true);
        // The notice is a window of its own, so the screen is grabbed after a pause rather than
        // the main window.
        QTest::qWait(300);
        const QString pfad = ziel.filePath(QStringLiteral("hinweis-") + name + QStringLiteral(".png"));
        // The whole screen is cropped to a rectangle the size of the main window, starting at the
        // screen's top-left corner.
        const bool gesichert = haupt.screen()->grabWindow(0).copy(QRect(QPoint(0, 0), groesse)).save(pfad);
        std::fprintf(gesichert ? stdout : stderr, "%s %s\n", gesichert ? "saved" : "could not save", qPrintable(pfad));
        ok &= gesichert;
        // Accepting the notice closes it, so the next size starts without it.
        if (QMessageBox* alert = inhalt->hinweisAlert())
            alert->accept();
    }
    return ok;
}

// Runs `aufnahme` in the application's font ("klein") and in one a quarter larger ("gross"), with
// the size's name and factor, and puts the font back; true when every run was.
bool inBeidenSchriftgroessen(const std::function<bool(const QString& groesse, double faktor)>& aufnahme)
{
    bool ok = true;
    // The application font is kept and put back after both runs; a failed run does not stop the
    // loop, so the restore always happens.
    const QFont normal = QApplication::font();
    for (const auto& [groesse, faktor] : QList<std::pair<QString, double>> { { QStringLiteral("klein"), 1.0 },
             { QStringLiteral("gross"), 1.25 } }) {
        QFont f = normal;
        // The larger run multiplies the point size by 1.25; for example, 10 pt becomes 12.5 pt.
        f.setPointSizeF(normal.pointSizeF() * faktor);
        QApplication::setFont(f);
        ok &= aufnahme(groesse, faktor);
    }
    QApplication::setFont(normal);
    return ok;
}

// The import preview for a new and for an existing account, the column mapping and the export
// sheet, each at its own size in the normal font ("klein") and in a font a quarter larger ("gross").
bool austauschblaetter(const QDir& ziel)
{
    // Giro keeps the shared sample IBAN, while Tagesgeld gets a different one, so a suggestion can
    // match exactly one of the two.
    BankAccount giro = beispielkonto("Girokonto", "2480.17", "banknote", "blau");
    giro.postings = test::alltagsumsaetze();
    BankAccount tagesgeld = beispielkonto("Tagesgeld", "12000", "banknote", "rot");
    tagesgeld.iban = QStringLiteral("DE89370400440532013000");
    MoneyMoneyImport::Ergebnis ergebnis;
    ergebnis.umsaetze = test::alltagsumsaetze();
    ergebnis.uebersprungen = 2;
    Category neu;
    neu.id = QStringLiteral("k");
    neu.name = QStringLiteral("Lebensmittel");
    ergebnis.neueKategorien = { neu };
    AccountGroup wurzel;
    wurzel.accounts = { giro, tagesgeld };
    // Accepts any arguments and returns a default QFuture, so no import or mapping step does real
    // work.
    const auto nichts = [](auto&&...) { return QFuture<int>(); };
    const QList<std::pair<QString, std::function<QDialog*()>>> blaetter {
        { QStringLiteral("import-neu"),
            [&] {
                // The suggested IBAN matches neither sample account, which gives the new-account
                // preview.
                return new ImportView(ergebnis, { giro, tagesgeld }, QStringLiteral("EUR"),
                    Importvorschlag { QStringLiteral("DE44500105175407324931"), QStringLiteral("Geschäftskonto"),
                        *Decimal::parse(QStringView(u"1234.56")), QStringLiteral("camt.053") },
                    nichts, [] {});
            } },
        { QStringLiteral("import-vorhanden"),
            [&] {
                // This suggestion's IBAN and balance equal Giro's, so the preview shows the
                // existing account, with the option to set its balance switched on.
                auto* v = new ImportView(ergebnis, { giro, tagesgeld }, QStringLiteral("EUR"),
                    Importvorschlag { QStringLiteral("DE02120300000000202051"), std::nullopt,
                        *Decimal::parse(QStringView(u"2480.17")), QStringLiteral("MT940") },
                    nichts, [] {});
                v->modell().setzeStandSetzen(true);
                return v;
            } },
        { QStringLiteral("import-ohne-ziel"),
            [&] { return new ImportView(ergebnis, { giro, tagesgeld }, QStringLiteral("EUR"), std::nullopt, nichts, [] {}); } },
        { QStringLiteral("spaltenzuordnung"),
            [] {
                // The mapping sample has an empty header, one well-formed row, one row with
                // malformed date and amount text, and one empty row.
                return new SpaltenzuordnungView(
                    { QStringLiteral("Buchungstag"), QStringLiteral("Umsatz"), QStringLiteral("Empfänger"),
                        QStringLiteral(""), QStringLiteral("Info") },
                    { { QStringLiteral("02.03.2026"), QStringLiteral("-1.234,56"), QStringLiteral("Stadtwerke Musterstadt"),
                          QStringLiteral("Abschlag März Strom und Gas"), QStringLiteral("") },
                        { QStringLiteral("2024-13-01"), QStringLiteral("abc"), QStringLiteral("Bäckerei"),
                            QStringLiteral(""), QStringLiteral("") },
                        { QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                            QStringLiteral("") } },
                    [](auto&&) {}, [] {});
            } },
        { QStringLiteral("export"),
            [&] {
                Exportformat mt = Exportformat::mitArt(Exportformat::Art::mt940);
                return new ExportView({ wurzel, giro.id, {}, mt, {}, {}, [] {}, [] {} });
            } },
    };
    // The builders run inside each font run, so every dialog is created fresh in the current font
    // and appears under austausch-name-klein or austausch-name-gross.
    return inBeidenSchriftgroessen([&](const QString& groesse, double) {
        bool ok = true;
        for (const auto& [name, bau] : blaetter) {
            // unique_ptr deletes each dialog after its capture, so no dialog from the small font
            // is left open during the large one.
            std::unique_ptr<QDialog> blatt(bau());
            blatt->show();
            blatt->activateWindow();
            // A short pause lets the shown and activated dialog lay itself out before the grab.
            QTest::qWait(50);
            ok &= speichere(blatt.get(), ziel, QStringLiteral("austausch-") + name + u'-' + groesse);
        }
        return ok;
    });
}

// The save dialog of exports and reports at the size it opens with and at a large size in a font
// a quarter larger, each with the question it asks before replacing a file: a name typed without
// its extension over an existing file.
bool sicherndialog(const QDir& ziel)
{
    QTemporaryDir ordner;
    // Three files already exist in the temporary folder, including the proposed name, so typing
    // "umsaetze" without its extension lands on an existing file and the replace question appears.
    for (const char* name : { "umsaetze.csv", "Kontenübersicht.csv", "Pennyquill-Umsaetze.csv" }) {
        QFile datei(QDir(ordner.path()).filePath(QString::fromUtf8(name)));
        if (datei.open(QIODevice::WriteOnly))
            datei.write("Datum;Betrag\n");
    }
    return inBeidenSchriftgroessen([&](const QString& groesse, double faktor) {
        QWidget fenster;
        fenster.resize(900, 600);
        fenster.show();
        // The result callback ignores the choice; the dialog is found afterwards as a child of the
        // window, by its object name.
        Arbeitsplatz::system().waehleSpeicherort(fenster, QStringLiteral("Pennyquill-Umsaetze.csv"),
            { QStringLiteral("CSV-Text (*.csv)") }, QStringLiteral("csv"), [](const std::optional<QString>&) {});
        auto* dialog = fenster.findChild<QFileDialog*>(QStringLiteral("sichern"));
        if (!dialog)
            return false;
        dialog->setDirectory(ordner.path());
        // Only the larger font run also enlarges the dialog to 1200×800; the smaller run keeps the
        // size it opens with.
        if (faktor > 1.0)
            dialog->resize(1200, 800);
        bool ok = speichere(dialog, ziel, QStringLiteral("sichern-") + groesse);
        // Typed over the proposed name, then "Speichern".
        auto* feld = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!feld)
            return false;
        // Focus and a full selection make the typed name replace the proposed one instead of being
        // appended to it.
        feld->setFocus();
        feld->selectAll();
        QTest::keyClicks(feld, QStringLiteral("umsaetze"));
        // Return confirms, as "Speichern" would; the pause gives the dialog time to raise its
        // replace question.
        QTest::keyClick(feld, Qt::Key_Return);
        QTest::qWait(100);
        QMessageBox* frage = dialog->findChild<QMessageBox*>(QStringLiteral("sichernErsetzen"));
        if (!frage)
            return false;
        ok &= speichere(frage, ziel, QStringLiteral("sichern-ersetzen-") + groesse);
        // Rejecting both closes them without writing any file.
        frage->reject();
        dialog->reject();
        return ok;
    });
}

} // namespace

int main(int argc, char** argv)
{
    // A fresh profile: the pictures must never show, or touch, the user's own database.
    const auto aufnahme = test::Aufnahmehilfe::beginne(argc, argv);
    // Exit code 2 marks a failed start of the throwaway profile, unlike 1, which marks a failed
    // capture or a view that never appeared.
    if (!aufnahme)
        return 2;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pennyquill"));
    QApplication::setOrganizationName(QStringLiteral("Pennyquill"));
    // The message source reports this application version as the one in use.
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pennyquill.svg")));

    const QDir& ziel = aufnahme->ziel();
    // Loads Qt's own German texts, so standard menus and dialogs appear in German.
    Uebersetzung::ladeQtTexte();
    AccountStore store(Einstellungen::shared());
    UIState ui;
    Fensterregister fenster;
    fenster.registriere(Fensterregister::ueber(), [](const std::optional<QString>&) { return new AboutView; });
    Bildmeldungen meldungsquelle;
    // The factory captures the store and the message source by reference; both live on main's
    // stack for the whole run.
    fenster.registriere(Fensterregister::einstellungen(), [&](const std::optional<QString>&) {
        return new SettingsView(
            { Einstellungen::shared(), store, Protokoll::geteilt(), Arbeitsplatz::system(), &meldungsquelle });
    });
    TanCoordinator tan;
    AbrufSteuerung steuerung(store, tan, {});
    Hauptfenster haupt(store, steuerung, ui, fenster);
    // The selection state is connected to the fetch steering, as in the program.
    haupt.inhalt()->inhalt()->zustand().verwendeBank(steuerung);
    // The automatic lock as the program wires it, on a clock the pictures move on.
    qint64 jetzt = 0;
    // The lock reads its time from the local counter, which starts at 0 and only moves when the
    // code below advances it.
    AutoLock autoLock(Einstellungen::shared(), [&jetzt] { return jetzt; });
    autoLock.folgt(store);
    haupt.show();
    haupt.activateWindow();
    ContentView* inhalt = haupt.inhalt();
    bool ok = true;
    // The smallest main window and a full 1440×900 screen.
    const QList<std::pair<QString, QSize>> groessen { { QStringLiteral("klein"), QSize(820, 560) },
        { QStringLiteral("gross"), QSize(1440, 900) } };
    // Captures the main window at both sizes and folds each result into ok.
    const auto inBeidenGroessen = [&](const QString& name) {
        for (const auto& [groesse, masse] : groessen) {
            haupt.resize(masse);
            ok &= speichere(&haupt, ziel, name + u'-' + groesse);
        }
    };
    // The whole 1440×900 screen, for what stands beside or above the main window.
    const auto bildschirm = [&](const QString& name) {
        QTest::qWait(300);
        const QString pfad = ziel.filePath(name + QStringLiteral(".png"));
        const bool gesichert = haupt.screen()->grabWindow(0).save(pfad);
        std::fprintf(gesichert ? stdout : stderr, "%s %s\n", gesichert ? "saved" : "could not save", qPrintable(pfad));
        return gesichert;
    };

    // A fresh profile has no database, so the first face must be setup.
    if (!warteAuf(inhalt, ContentView::Gesicht::einrichten))
        return 1;
    inBeidenGroessen(QStringLiteral("einrichten"));

    SetupView* setup = inhalt->setupView();
    auto* hilfe = setup->findChild<HelpButton*>(QStringLiteral("hilfe_datenbankpasswort"));
    if (!hilfe)
        return 1;
    // The first click opens the help popover and the second one closes it; a missing popover ends
    // the run.
    hilfe->click();
    if (!hilfe->popover())
        return 1;
    ok &= speichere(hilfe->popover(), ziel, QStringLiteral("einrichten-hilfe"));
    hilfe->click();
    auto* passwort = setup->findChild<QLineEdit*>(QStringLiteral("passwort"));
    // "drei" alone is captured as the too-short password.
    QTest::keyClicks(passwort, QStringLiteral("drei"));
    inBeidenGroessen(QStringLiteral("einrichten-zu-kurz"));
    // The field's own menu, in German.
    {
        // createStandardContextMenu hands the menu to the caller; unique_ptr deletes it after the
        // capture.
        std::unique_ptr<QMenu> menue(passwort->createStandardContextMenu());
        menue->popup(passwort->mapToGlobal(QPoint(10, passwort->height())));
        ok &= speichere(menue.get(), ziel, QStringLiteral("kontextmenue"));
        menue->close();
    }
    // Appended to "drei", this gives the full password "drei gute worte", which the repeat field
    // and later unlocks must match.
    QTest::keyClicks(passwort, QStringLiteral(" gute worte"));
    auto* wiederholung = setup->findChild<QLineEdit*>(QStringLiteral("wiederholung"));
    QTest::keyClicks(wiederholung, QStringLiteral("drei gute worte"));
    QTest::keyClick(wiederholung, Qt::Key_Return);
    if (!warteAuf(inhalt, ContentView::Gesicht::inhalt))
        return 1;
    inBeidenGroessen(QStringLiteral("inhalt"));
    // The order matters: the reset in the settings run empties the store before the sample
    // accounts, categories, templates and payees are added, and the later steps look those up by
    // name.
    ok &= einstellungen(fenster, store, ziel);
    ok &= nimmUebersichtAuf(store, haupt, ziel);
    ok &= nimmKategorienAuf(store, haupt, ziel);
    ok &= nimmVorlagenAuf(store, haupt, ziel);
    ok &= nimmEmpfaengerAuf(store, ziel);
    ok &= bankaktionen(haupt, ui, ziel);
    ok &= nimmAuszuegeAuf(ziel);

    // Locking switches the face to unlock; the wait fails after 60 seconds.
    store.lock();
    if (!warteAuf(inhalt, ContentView::Gesicht::entsperren))
        return 1;
    inBeidenGroessen(QStringLiteral("entsperren"));
    // Its help at both window sizes, and where it opens on the screen.
    if (auto* hilfe = inhalt->unlockView()->findChild<HelpButton*>()) {
        // At each size the popover is opened, captured alone and on the whole screen, then closed
        // again; a missing popover marks the run as failed and moves on.
        for (const auto& [groesse, masse] : groessen) {
            haupt.resize(masse);
            hilfe->click();
            if (!hilfe->popover()) {
                ok = false;
                continue;
            }
            ok &= speichere(hilfe->popover(), ziel, QStringLiteral("entsperren-hilfe-") + groesse);
            ok &= bildschirm(QStringLiteral("entsperren-hilfe-bildschirm-") + groesse);
            hilfe->click();
        }
        haupt.activateWindow();
    } else {
        ok = false;
    }

    // Every message the store can show, with the start-over block open for the longest ones.
    UnlockModell& entsperren = inhalt->unlockView()->modell();
    const QList<std::pair<QString, QString>> meldungen {
        { QStringLiteral("falsch"), QStringLiteral("Das Passwort ist falsch.") },
        { QStringLiteral("entschluesseln"),
            QStringLiteral("Die Datenbank ließ sich nicht entschlüsseln. Entweder passt der Schlüssel nicht, oder die "
                           "Datei wurde verändert.") },
        { QStringLiteral("format"), QStringLiteral("Die Datenbankdatei hat ein unbekanntes Format.") },
        { QStringLiteral("abgebrochen"), QStringLiteral("Das Entsperren wurde abgebrochen.") },
        { QStringLiteral("kein-schluessel"),
            QStringLiteral("Auf diesem Rechner ist kein Schlüssel hinterlegt. Bitte das Datenbank-Passwort "
                           "eingeben.") },
        { QStringLiteral("schluessel-passt-nicht"),
            QStringLiteral("Der auf diesem Rechner hinterlegte Schlüssel passt nicht mehr zur Datenbank. Bitte das "
                           "Datenbank-Passwort eingeben; Touch ID lässt sich danach in den Einstellungen wieder "
                           "einschalten.") },
        { QStringLiteral("beiseitelegen"),
            QStringLiteral("Der alte Bestand ließ sich nicht beiseitelegen: Der Ordner ließ sich nicht anlegen "
                           "(Kein Platz auf dem Gerät).") },
    };
    // Each message is set on the unlock model and captured at both sizes, giving fourteen
    // pictures.
    for (const auto& [name, text] : meldungen) {
        entsperren.setzeErrorMessage(text);
        inBeidenGroessen(QStringLiteral("entsperren-") + name);
    }
    // Opens the start-over block for the picture; the second call after the confirmation puts it
    // back.
    entsperren.auswegUmschalten();
    inBeidenGroessen(QStringLiteral("entsperren-ausweg"));
    if (auto* vonVorn = inhalt->unlockView()->findChild<QPushButton*>(QStringLiteral("vonVorn"))) {
        // The confirmation is only captured and rejected, so the database is not discarded.
        vonVorn->click();
        if (QMessageBox* frage = inhalt->unlockView()->bestaetigung()) {
            ok &= speichere(frage, ziel, QStringLiteral("entsperren-neuanfang-frage"));
            frage->reject();
        }
        // Without a window manager nobody hands the activation back once the sheet is gone.
        haupt.activateWindow();
    }
    // The message is cleared before the real unlock, so the later pictures start without one.
    entsperren.setzeErrorMessage(std::nullopt);
    entsperren.auswegUmschalten();

    // Open again, then the automatic lock after the idle time: the field has the focus.
    QTest::keyClicks(inhalt->unlockView()->passwortfeld(), QStringLiteral("drei gute worte"));
    QTest::keyClick(inhalt->unlockView()->passwortfeld(), Qt::Key_Return);
    if (!warteAuf(inhalt, ContentView::Gesicht::inhalt))
        return 1;
    // Advances the injected clock by 960,000; pruefe then compares the idle time, and the wait
    // below expects the lock.
    jetzt += 16 * 60'000;
    autoLock.pruefe();
    if (!warteAuf(inhalt, ContentView::Gesicht::entsperren))
        return 1;
    inBeidenGroessen(QStringLiteral("entsperren-nach-automatik"));

    auto* ueber = qobject_cast<AboutView*>(fenster.oeffne(Fensterregister::ueber()));
    if (!ueber)
        return 1;
    ok &= speichere(ueber, ziel, QStringLiteral("ueber"));
    ueber->lizenzKnopf()->click();
    // The licence button changes the window; the capture waits up to 5 seconds for the width the
    // code expects once the list is shown.
    ok &= QTest::qWaitFor([&] { return ueber->width() == 620; }, 5000);
    ok &= speichere(ueber, ziel, QStringLiteral("ueber-lizenzen"));
    // The whole 1440×900 screen: the window with its list stays on it.
    ok &= bildschirm(QStringLiteral("ueber-lizenzen-bildschirm"));
    // The end of the list, where the libraries linked last stand.
    if (auto* liste = ueber->findChild<QScrollArea*>(QStringLiteral("bestandteile"))) {
        // Scrolling to the maximum shows the end of the list.
        liste->verticalScrollBar()->setValue(liste->verticalScrollBar()->maximum());
        ok &= speichere(ueber, ziel, QStringLiteral("ueber-lizenzen-ende"));
    } else {
        ok = false;
    }
    ok &= hilfefenster(ziel);
    ok &= austauschblaetter(ziel);
    ok &= sicherndialog(ziel);
    // Returns 0 only when every capture and step succeeded, and 1 otherwise.
    return ok ? 0 : 1;
}
