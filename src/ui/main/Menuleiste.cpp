/*
 * Builds a main window's menu bar from the Menubefehle table and keeps each item's enabled state
 * in step with the store and the shared UI state. The constructor makes one menu per title and one
 * action per entry, wires every action's trigger to fuehreAus and records it in m_aktionen.
 * aktualisiere later re-applies Menubefehle::aktiv to all of them whenever the store's phase or
 * root, or the UI state's account situation or marked postings, change. The category entry becomes
 * a submenu that baueKategorien refills from the store's categories. fuehreAus turns a command
 * into a request on UIState, the store, the window registry or an outside service.
 */
#include "ui/main/Menuleiste.h"

#include "app/BankenlisteAbruf.h"
#include "platform/Protokoll.h"
#include "store/AccountStore.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/Supportanfrage.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

namespace pq {

using Menubefehle::Befehl;

namespace {

// Quitting, locking, the settings and the manual answer their keys in every window of the
// program, not only while the main window is active.
bool anwendungsweit(Befehl befehl)
{
    return befehl == Befehl::beenden || befehl == Befehl::sperren || befehl == Befehl::einstellungen
        || befehl == Befehl::handbuch;
}

} // namespace

// Parented to the main window, so this object is deleted with it; the store, UI state and registry
// are held by reference and must outlive that window.
Menuleiste::Menuleiste(
    QMainWindow& fenster, AccountStore& store, UIState& ui, Fensterregister& fensterregister, Hinweis hinweis)
    : QObject(&fenster)
    , m_fenster(fenster)
    , m_store(store)
    , m_ui(ui)
    , m_fensterregister(fensterregister)
    , m_hinweis(std::move(hinweis))
{
    QMenuBar* leiste = fenster.menuBar();
    QHash<QString, QMenu*> menues;
    // Menus appear in the order menues() lists them, and each entry's menue must be one of these
    // titles, since value() below yields null for an unknown title.
    for (const QString& titel : Menubefehle::menues())
        menues.insert(titel, leiste->addMenu(titel));

    for (const Menubefehle::Eintrag& e : Menubefehle::eintraege()) {
        QMenu* menue = menues.value(e.menue);
        QAction* aktion = nullptr;
        // The category command gets a submenu instead of a plain action, with no shortcut and no
        // trigger of its own; its menuAction stands for it in m_aktionen, so enabling that one
        // action enables or disables the whole submenu.
        if (e.befehl == Befehl::kategorieZuweisen) {
            m_kategorieMenue = menue->addMenu(e.titel);
            aktion = m_kategorieMenue->menuAction();
        } else {
            aktion = menue->addAction(e.titel);
            aktion->setShortcut(e.taste);
            if (anwendungsweit(e.befehl))
                aktion->setShortcutContext(Qt::ApplicationShortcut);
            // QuitRole lets Qt move the item into the application menu on macOS.
            if (e.befehl == Befehl::beenden)
                aktion->setMenuRole(QAction::QuitRole);
            // The command is captured by value, so each action calls fuehreAus with its own
            // entry's command.
            connect(aktion, &QAction::triggered, this, [this, b = e.befehl] { fuehreAus(b); });
            // Also on the window, so the key works whichever of its widgets has the focus.
            if (!e.taste.isEmpty())
                fenster.addAction(aktion);
        }
        // Every entry is recorded here, the submenu included, so aktualisiere covers all of them;
        // a command listed twice in the table keeps only its later action.
        m_aktionen.insert(e.befehl, aktion);
        if (e.trennerDanach)
            menue->addSeparator();
    }
    // Fills the submenu once at start; after that it is rebuilt on each categoriesChanged.
    baueKategorien();

    connect(&store, &AccountStore::phaseChanged, this, &Menuleiste::aktualisiere);
    connect(&store, &AccountStore::rootChanged, this, &Menuleiste::aktualisiere);
    connect(&store, &AccountStore::categoriesChanged, this, &Menuleiste::baueKategorien);
    connect(&ui, &UIState::kontolageChanged, this, &Menuleiste::aktualisiere);
    connect(&ui, &UIState::markierteChanged, this, &Menuleiste::aktualisiere);
    // Applies the rules once now, as no signal fires for the starting state.
    aktualisiere();
}

// Gathers a fresh snapshot of everything the enabling rules read on every call, so both
// aktualisiere and fuehreAus judge by the current state.
Menubefehle::Lage Menuleiste::lage() const
{
    Menubefehle::Lage l;
    l.entsperrt = m_store.phase() == AccountStore::Phase::unlocked;
    l.kontolage = m_ui.kontolage();
    l.markierte = m_ui.markierte();
    l.kontenVorhanden = !m_store.accounts().isEmpty();
    l.moneyMoneyInstalliert = Menubefehle::moneyMoneyInstalliert();
    return l;
}

void Menuleiste::aktualisiere()
{
    const Menubefehle::Lage l = lage();
    // A command that opens a window stays off while that window is not part of the program.
    auto fenster = [](Menubefehle::Befehl b) -> std::optional<QString> {
        using B = Menubefehle::Befehl;
        switch (b) {
        case B::ueber:
            return Fensterregister::ueber();
        case B::einstellungen:
            return Fensterregister::einstellungen();
        case B::empfaenger:
            return Fensterregister::empfaenger();
        case B::handbuch:
            return Fensterregister::handbuch();
        case B::protokollAnsehen:
            return Fensterregister::protokoll();
        default:
            return std::nullopt;
        }
    };
    for (auto it = m_aktionen.cbegin(); it != m_aktionen.cend(); ++it) {
        const std::optional<QString> id = fenster(it.key());
        // Example: the settings item is on only when aktiv allows it in this Lage and the registry
        // has content for the settings id; commands the lambda maps to nullopt, such as the
        // category submenu, depend on the rules alone.
        it.value()->setEnabled(Menubefehle::aktiv(it.key(), l) && (!id || m_fensterregister.hatInhalt(*id)));
    }
}

// Rebuilds the submenu from scratch, so a removed or renamed category never lingers; clear() drops
// the old actions together with their connections.
void Menuleiste::baueKategorien()
{
    // Nothing to fill when the table had no category entry.
    if (!m_kategorieMenue)
        return;
    m_kategorieMenue->clear();
    // The first item removes the category from the postings the UI acts on, by passing nullopt.
    QAction* keine = m_kategorieMenue->addAction(QStringLiteral("Keine Kategorie"));
    connect(keine, &QAction::triggered, this,
        [this] { m_ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::kategorie(std::nullopt)); });
    m_kategorieMenue->addSeparator();
    for (const Category& kategorie : m_store.categories()) {
        QAction* a = m_kategorieMenue->addAction(kategorie.name);
        connect(a, &QAction::triggered, this,
            [this, id = kategorie.id] { m_ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::kategorie(id)); });
    }
}

// Dispatches one command: window commands open through the registry, locking and quitting act
// directly, and most others are posted to UIState as requests for the views that watch it.
void Menuleiste::fuehreAus(Befehl befehl)
{
    // A disabled item ignores its key too; this guards a key that reached us anyway.
    if (!Menubefehle::aktiv(befehl, lage()))
        return;
    using K = UIState::Kontobefehl;
    auto kontobefehl = [this](K k) { m_ui.setzeKontobefehl(k); };
    auto wunsch = [this](const QString& art) { m_ui.setzeAuftragswunsch(art); };
    switch (befehl) {
    case Befehl::ueber:
        m_fensterregister.oeffne(Fensterregister::ueber());
        break;
    case Befehl::einstellungen:
        m_fensterregister.oeffne(Fensterregister::einstellungen());
        break;
    case Befehl::sperren:
        m_store.lock();
        break;
    case Befehl::beenden:
        // Closes the main window rather than quitting the application outright.
        m_fenster.close();
        break;
    case Befehl::importieren:
        m_ui.setzeZeigeImport(true);
        break;
    case Befehl::ausMoneyMoney:
        m_ui.setzeZeigeMoneyMoney(true);
        break;
    case Befehl::exportieren:
        m_ui.setzeZeigeExport(true);
        break;
    case Befehl::kontenDrucken:
        m_ui.setzeZeigeKontenbericht(true);
        break;
    case Befehl::kategorienDrucken:
        m_ui.setzeZeigeKategorienbericht(true);
        break;
    case Befehl::empfaenger:
        m_fensterregister.oeffne(Fensterregister::empfaenger());
        break;
    case Befehl::kontoHinzufuegen:
        kontobefehl(K::kontoAnlegen);
        break;
    case Befehl::gruppeHinzufuegen:
        kontobefehl(K::gruppeAnlegen);
        break;
    case Befehl::neueKontenSuchen:
        kontobefehl(K::neueKontenSuchen);
        break;
    case Befehl::kontoAktualisieren:
        kontobefehl(K::aktualisieren);
        break;
    case Befehl::alleAktualisieren:
        kontobefehl(K::alleAktualisieren);
        break;
    case Befehl::zugangsdaten:
        kontobefehl(K::zugangsdaten);
        break;
    case Befehl::kontoeinstellungen:
        kontobefehl(K::einstellungen);
        break;
    case Befehl::umsaetzeLoeschen:
        kontobefehl(K::umsaetzeLoeschen);
        break;
    case Befehl::kontoEntfernen:
        kontobefehl(K::kontoEntfernen);
        break;
    case Befehl::umsatzErfassen:
        kontobefehl(K::umsatzErfassen);
        break;
    case Befehl::umsatzAendern:
        m_ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::aendern());
        break;
    case Befehl::umsatzLoeschen:
        m_ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::loeschen());
        break;
    case Befehl::umsaetzeDrucken:
        kontobefehl(K::drucken);
        break;
    case Befehl::markierungAufheben:
        m_ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::markierungAufheben());
        break;
    case Befehl::kategorieZuweisen:
        break; // a submenu; its items act
    case Befehl::kategorienVerwalten:
        kontobefehl(K::kategorienVerwalten);
        break;
    case Befehl::neueUeberweisung:
        // Order requests name the order's kind by a string key.
        wunsch(QStringLiteral("ueberweisung"));
        break;
    case Befehl::neueUmbuchung:
        wunsch(QStringLiteral("umbuchung"));
        break;
    case Befehl::neueFremdwaehrung:
        wunsch(QStringLiteral("fremdwaehrung"));
        break;
    case Befehl::neuerDauerauftrag:
        wunsch(QStringLiteral("dauerauftrag"));
        break;
    case Befehl::neuesLastschriftmandat:
        wunsch(QStringLiteral("lastschrift"));
        break;
    case Befehl::ausgangskorb:
        kontobefehl(K::ausgangskorb);
        break;
    case Befehl::geplant:
        kontobefehl(K::geplant);
        break;
    case Befehl::handbuch:
        m_fensterregister.oeffne(Fensterregister::handbuch());
        break;
    case Befehl::protokollAnsehen:
        m_fensterregister.oeffne(Fensterregister::protokoll());
        break;
    case Befehl::emailSupport: {
        // The first of the log's files, if there is one, goes with the support request; with no
        // files it starts without an attachment.
        const QStringList dateien = Protokoll::geteilt().dateien();
        Supportmail::anfrageStarten(
            dateien.isEmpty() ? std::nullopt : std::optional<QString>(dateien.first()), &m_fenster);
        break;
    }
    case Befehl::kontaktformular:
        QDesktopServices::openUrl(QUrl(Menubefehle::kontaktformular()));
        break;
    case Befehl::bankdaten:
        // The result callback holds its own copy of m_hinweis instead of this; when no Hinweis was
        // given, the outcome is not shown.
        BankenlisteAbruf::aktualisierungStarten(&m_ui, [hinweis = m_hinweis](const BankenlisteAbruf::Ergebnis& e) {
            if (hinweis)
                hinweis(BankenlisteAbruf::titel(e), BankenlisteAbruf::text(e), BankenlisteAbruf::istWarnung(e));
        });
        break;
    }
}

} // namespace pq

#include "moc_Menuleiste.cpp"
