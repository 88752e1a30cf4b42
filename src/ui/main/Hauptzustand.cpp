/*
 * Keeps the main window's shared selection state and derives from it the detail page, the selected
 * account, category or template, the account menu's state and the texts of the account questions.
 * A selection enters through setzeSelection, which remembers the last account, writes the account
 * state into UIState and emits selectionChanged. The static detailseite and selectedAccount then
 * derive the page from that selection and the store's tree, categories and templates. Account-menu
 * commands arrive through UIState's kontobefehl and are run by fuehreAus through the same
 * Kontoaktionen the sidebar gets; these call the openers, the store or the bank, which are given
 * later through setters.
 */
#include "ui/main/Hauptzustand.h"

#include "app/Bankaktionen.h"
#include "platform/Anzahltext.h"
#include "platform/Programmordner.h"
#include "store/AccountStore.h"
#include "store/Kontoauszugsablage.h"

#include <algorithm>

namespace pq {
namespace {

// True when any category in the list carries that id; an empty list gives false.
bool enthaeltKategorie(const QList<Category>& kategorien, const QString& id)
{
    return std::any_of(kategorien.cbegin(), kategorien.cend(), [&](const Category& c) { return c.id == id; });
}

} // namespace

Hauptzustand::Hauptzustand(AccountStore& store, UIState& ui, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_ui(ui)
    , m_programmordner(Programmordner::basis())
{
    // The account menu's commands: cleared before they run, so the same command can come again.
    connect(&ui, &UIState::kontobefehlChanged, this, [this] {
        const auto befehl = m_ui.kontobefehl();
        // An empty command has nothing to run, as after the reset below if that reset raises the
        // signal again.
        if (!befehl)
            return;
        // The command is taken out of UIState before it runs, so a second call of this handler
        // triggered by that reset finds nothing and returns.
        m_ui.setzeKontobefehl(std::nullopt);
        fuehreAus(*befehl);
    });
}

// Kinds that name an object (template, group, category) route to it only while it still exists;
// otherwise, as with an account selection, they fall through to the account lookup after the
// switch. Example: a category selection whose id was deleted breaks out of the switch,
// selectedAccount returns nullopt for a non-account item, and the page is leer.
Detailwahl Hauptzustand::detailseite(const std::optional<SidebarItem>& auswahl, const AccountGroup& root,
    const QList<Category>& kategorien, const QStringList& vorlagenIDs)
{
    using A = SidebarItem::Art;
    using S = Detailwahl::Seite;
    if (auswahl) {
        switch (auswahl->art) {
        case A::ausgangskorb:
            return { S::ausgangskorb, {} };
        case A::geplant:
            return { S::geplant, {} };
        case A::vorlage:
            if (vorlagenIDs.contains(auswahl->id))
                return { S::vorlage, auswahl->id };
            break;
        case A::gruppe:
            // A group id that the tree no longer resolves falls through and ends on the empty
            // page.
            if (root.gruppe(auswahl->id))
                return { S::gruppe, auswahl->id };
            break;
        case A::kontoauszuege:
            return { S::kontoauszuege, {} };
        // The account id is passed on without checking that the account exists.
        case A::kontoauszuegeFuer:
            return { S::kontoauszuegeFuer, auswahl->id };
        case A::kategorien:
            return { S::kategorien, {} };
        case A::unkategorisiert:
            return { S::unkategorisiert, {} };
        case A::category:
            if (enthaeltKategorie(kategorien, auswahl->id))
                return { S::kategorie, auswahl->id };
            break;
        // Accounts are resolved after the switch through selectedAccount, together with the
        // no-selection case.
        case A::account:
            break;
        }
    }
    // With no selection this picks the first account of the whole tree, so a fresh window with
    // accounts still shows one; an unknown account id or a stale object gives leer.
    if (const auto konto = selectedAccount(auswahl, root.allAccounts()))
        return { S::konto, konto->id };
    return { S::leer, {} };
}

// Without a selection the first account is returned, or nullopt for an empty list; with a
// selection, only an account item whose id is in the list yields an account.
std::optional<BankAccount> Hauptzustand::selectedAccount(
    const std::optional<SidebarItem>& auswahl, const QList<BankAccount>& konten)
{
    if (!auswahl)
        return konten.isEmpty() ? std::nullopt : std::optional<BankAccount>(konten.first());
    if (auswahl->art != SidebarItem::Art::account)
        return std::nullopt;
    const auto it
        = std::find_if(konten.cbegin(), konten.cend(), [&](const BankAccount& k) { return k.id == auswahl->id; });
    return it == konten.cend() ? std::nullopt : std::optional<BankAccount>(*it);
}

QString Hauptzustand::umsaetzeLoeschenText(const std::optional<BankAccount>& konto)
{
    // A missing account counts as zero postings.
    const qsizetype n = konto ? konto->postings.size() : 0;
    return Anzahltext::mit(n, u"Umsatz wird", u"Umsätze werden")
        + QStringLiteral(
            " entfernt, der Kontostand auf null gesetzt. Das Konto selbst bleibt mit "
            "Name, Farbe und IBAN erhalten, ebenso die Kategorien. Rückgängig machen lässt sich das nicht.");
}

QString Hauptzustand::kontoEntfernenText(const std::optional<BankAccount>& konto)
{
    // A missing account counts as zero postings here as well.
    const qsizetype n = konto ? konto->postings.size() : 0;
    return QStringLiteral("Das Konto verschwindet mit ") + Anzahltext::wort(n, u"", u"allen ")
        + Anzahltext::mit(n, u"Umsatz", u"Umsätzen") + QStringLiteral(" aus Pennyquill. Bei der Bank ändert sich dadurch nichts. Rückgängig machen lässt "
                         "sich das nicht.");
}

// A missing group gives an empty text and an empty group gets its own short text. Otherwise m sums
// the postings of every account allAccounts returns, and at most six names are listed with the
// rest counted: with 9 accounts the first six names are followed by " und 3 weitere"; with exactly
// 6 no tail is added.
QString Hauptzustand::gruppeEntfernenText(const std::optional<AccountGroup>& gruppe)
{
    if (!gruppe)
        return {};
    const QList<BankAccount> konten = gruppe->allAccounts();
    if (konten.isEmpty())
        return QStringLiteral("Der Bereich ist leer und wird entfernt. Konten bleiben davon unberührt.");
    const qsizetype n = konten.size();
    qsizetype m = 0;
    QStringList namen;
    for (const BankAccount& k : konten) {
        m += k.postings.size();
        if (namen.size() < 6)
            namen.append(k.displayName);
    }
    const QString rest
        = n >= 7 ? QStringLiteral(" und ") + QString::number(n - 6) + QStringLiteral(" weitere") : QString();
    return QStringLiteral("Mit dem Bereich ") + Anzahltext::wort(n, u"wird ", u"werden ")
        + Anzahltext::mit(n, u"Konto", u"Konten") + QStringLiteral(" gelöscht, dazu ")
        + Anzahltext::mit(m, u"Umsatz", u"Umsätze")
        + QStringLiteral(": ") + namen.join(QStringLiteral(", ")) + rest
        + QStringLiteral(".\n\nRückgängig machen lässt sich das nicht. Soll die Geschichte erhalten bleiben, setze die "
                         "Konten stattdessen in den Kontoeinstellungen auf „aufgelöst“: Dann werden sie nicht mehr "
                         "abgerufen und zählen nicht mehr in die Summen, bleiben aber mit allen Umsätzen stehen.");
}

// Depth-first search: each child is compared before its own subtree is searched, in list order,
// and the first match wins, so a duplicate id deeper down or later in the list is never reached.
std::optional<QString> Hauptzustand::gruppenname(const QString& id, const AccountGroup& root)
{
    for (const AccountGroup& g : root.groups) {
        if (g.id == id)
            return g.name;
        if (const auto name = gruppenname(id, g))
            return name;
    }
    return std::nullopt;
}

QString Hauptzustand::gruppeAnlegenText(const std::optional<QString>& eltern, const AccountGroup& root)
{
    // For an id that no group below the root carries, including the root's own id, the quoted name
    // is left empty.
    if (eltern)
        return QStringLiteral("Die neue Gruppe entsteht in „") + gruppenname(*eltern, root).value_or(QString())
            + QStringLiteral("“. Konten verschiebt man anschließend über das Kontextmenü.");
    return QStringLiteral("Gruppen fassen Konten zusammen – etwa nach Bank oder nach Zweck.");
}

void Hauptzustand::setzeSelection(const std::optional<SidebarItem>& item)
{
    // An equal selection is a no-op: no account is remembered, the menu state is not rewritten and
    // no signal goes out.
    if (item == m_selection)
        return;
    m_selection = item;
    // Only account selections update m_letztesKonto, so zurueckZumKonto can return to the last
    // account after other pages were shown.
    if (item && item->art == SidebarItem::Art::account)
        m_letztesKonto = item->id;
    schreibeKontolage();
    Q_EMIT selectionChanged();
}

Detailwahl Hauptzustand::detailseite() const
{
    // The template ids are gathered so the static routing can tell whether a selected template
    // still exists.
    QStringList vorlagen;
    for (const Vorlage& v : m_store.vorlagen())
        vorlagen.append(v.id);
    return detailseite(m_selection, m_store.root(), m_store.categories(), vorlagen);
}

std::optional<BankAccount> Hauptzustand::selectedAccount() const
{
    return selectedAccount(m_selection, m_store.accounts());
}

std::optional<Category> Hauptzustand::selectedCategory() const
{
    // Only a category selection qualifies; an id no longer among the store's categories yields
    // nullopt.
    if (!m_selection || m_selection->art != SidebarItem::Art::category)
        return std::nullopt;
    for (const Category& c : m_store.categories()) {
        if (c.id == m_selection->id)
            return c;
    }
    return std::nullopt;
}

void Hauptzustand::waehleStart()
{
    // The root group is selected only when nothing is selected and at least one account exists;
    // the menu state is rewritten in every case.
    if (!m_selection && !m_store.accounts().isEmpty())
        setzeSelection(SidebarItem::gruppe(m_store.root().id));
    schreibeKontolage();
}

void Hauptzustand::zurueckZumKonto()
{
    // With no remembered account this clears the selection, which detailseite turns into the first
    // account or the empty page.
    setzeSelection(m_letztesKonto ? std::optional<SidebarItem>(SidebarItem::account(*m_letztesKonto)) : std::nullopt);
}

void Hauptzustand::schreibeKontolage()
{
    const auto konto = selectedAccount();
    // Without a selected account the Kontolage defaults are written; with one, the selection flag
    // is set together with the account's fetchability and offline state.
    m_ui.setzeKontolage(
        konto ? UIState::Kontolage { true, konto->istAbrufbar(), konto->istOffline() } : UIState::Kontolage {});
}

void Hauptzustand::setzeKontoImAbruf(const std::optional<QString>& id)
{
    // An unchanged id is ignored, so listeners get one signal per real change.
    if (id == m_kontoImAbruf)
        return;
    m_kontoImAbruf = id;
    Q_EMIT kontoImAbrufChanged();
}

void Hauptzustand::liesAuszuege()
{
    // Only accounts with at least one filed statement in the program folder are kept, with their
    // counts; the signal goes out only when the list differs from the last read, so repeated calls
    // stay quiet.
    QList<Auszugsbestand> bestand;
    for (const BankAccount& k : m_store.accounts()) {
        const int n = int(Kontoauszugsablage::vorhandene(k, m_programmordner).size());
        if (n > 0)
            bestand.append({ k, n });
    }
    if (bestand == m_auszugsbestand)
        return;
    m_auszugsbestand = bestand;
    Q_EMIT auszuegeChanged();
}

void Hauptzustand::aktualisiere(const QList<BankAccount>& konten)
{
    // Without a bank given through verwendeBank the request is dropped without notice.
    if (m_bank)
        m_bank->aktualisiere(konten);
}

Kontoaktionen Hauptzustand::kontoaktionen()
{
    // The lambdas capture this and read m_oeffner only when called, so openers set after this call
    // still take effect; gruppennamen, by contrast, holds the group names as they are at this
    // call.
    Kontoaktionen a;
    // An account created from here always starts with the kind "Bargeld".
    a.kontoAnlegen = [this] { m_oeffner.kontoAnlegen(QStringLiteral("Bargeld")); };
    a.gruppeAnlegen = [this](const std::optional<QString>& eltern) { m_oeffner.gruppeAnlegen(eltern); };
    a.umsatzErfassen = [this](const BankAccount& k) {
        // The account is selected first, so its page is the one that receives
        // umsatzErfassenGewuenscht; any pending print wish is cleared.
        setzeSelection(SidebarItem::account(k.id));
        m_ui.setzeDruckWunsch(std::nullopt);
        Q_EMIT umsatzErfassenGewuenscht(k.id);
    };
    a.drucken = [this](const BankAccount& k) {
        setzeSelection(SidebarItem::account(k.id));
        // Printing is only requested here: the account is selected and its id set as the print
        // wish in UIState.
        m_ui.setzeDruckWunsch(k.id);
    };
    a.importieren = [this] { m_ui.setzeZeigeImport(true); };
    a.exportieren = [this] { m_ui.setzeZeigeExport(true); };
    a.entfernen = [this](const BankAccount& k) { m_oeffner.kontoEntfernen(k); };
    a.aktualisieren = [this](const BankAccount& k) { aktualisiere({ k }); };
    a.zugangsdaten = [this](const BankAccount& k) { m_oeffner.zugangsdaten(k); };
    a.neueKontenSuchen = [this] {
        // Without a notice handler this command has no visible effect.
        if (m_hinweis)
            m_hinweis(QStringLiteral("Suche noch nicht möglich"),
                QStringLiteral("Nach neuen Konten von sich aus zu fragen, ist noch nicht eingebaut. Beim Abruf meldet "
                               "die Bank ihre Konten allerdings mit; von Hand geht es über „Konto hinzufügen …“."));
    };
    a.gruppeEntfernen = [this](const AccountGroup& g) { m_oeffner.gruppeEntfernen(g); };
    a.aktualisiereGruppe = [this](const AccountGroup& g) { aktualisiere(g.allAccounts()); };
    a.gruppennamen = m_store.root().alleGruppennamen();
    a.verschiebeKonto = [this](const BankAccount& k, const QString& name) { m_store.verschiebe(k.id, name); };
    a.gruppeVerschieben
        = [this](const AccountGroup& g, AccountGroup::Richtung r) { m_store.verschiebeGruppe(g.id, r); };
    a.kontoVerschieben = [this](const BankAccount& k, AccountGroup::Richtung r) { m_store.verschiebeKonto(k.id, r); };
    return a;
}

Bearbeitungsaktionen Hauptzustand::bearbeitungsaktionen()
{
    // Looked up at the time of the click: the openers are given after the sidebar has its actions.
    Bearbeitungsaktionen b;
    b.onEditAccount = [this](const BankAccount& k) { m_oeffner.bearbeiten.onEditAccount(k); };
    b.onEditGroup = [this](const AccountGroup& g) { m_oeffner.bearbeiten.onEditGroup(g); };
    b.onClearAccount = [this](const BankAccount& k) { m_oeffner.bearbeiten.onClearAccount(k); };
    return b;
}

void Hauptzustand::fuehreAus(UIState::Kontobefehl befehl)
{
    using K = UIState::Kontobefehl;
    // The actions are built afresh for each command, so they use the current openers, and the
    // account is looked up once from the present selection; every account command below does
    // nothing without a selected account.
    const Kontoaktionen a = kontoaktionen();
    const std::optional<BankAccount> konto = selectedAccount();
    switch (befehl) {
    case K::kontoAnlegen:
        a.kontoAnlegen();
        break;
    case K::gruppeAnlegen:
        a.gruppeAnlegen(std::nullopt);
        break;
    case K::aktualisieren:
        if (konto)
            a.aktualisieren(*konto);
        break;
    case K::alleAktualisieren:
        // Fetches every account of the tree, whatever is selected.
        aktualisiere(m_store.root().allAccounts());
        break;
    case K::neueKontenSuchen:
        a.neueKontenSuchen();
        break;
    case K::zugangsdaten:
        if (konto)
            a.zugangsdaten(*konto);
        break;
    case K::einstellungen:
        // Settings and clearing go straight to the editors' openers, because Kontoaktionen holds
        // no entries for them.
        if (konto)
            m_oeffner.bearbeiten.onEditAccount(*konto);
        break;
    case K::umsatzErfassen:
        if (konto)
            a.umsatzErfassen(*konto);
        break;
    case K::drucken:
        if (konto)
            a.drucken(*konto);
        break;
    case K::kategorienVerwalten:
        // These commands only change the selection; the page then follows through detailseite.
        setzeSelection(SidebarItem::nur(SidebarItem::Art::kategorien));
        break;
    case K::ausgangskorb:
        setzeSelection(SidebarItem::nur(SidebarItem::Art::ausgangskorb));
        break;
    case K::geplant:
        setzeSelection(SidebarItem::nur(SidebarItem::Art::geplant));
        break;
    case K::umsaetzeLoeschen:
        if (konto)
            m_oeffner.bearbeiten.onClearAccount(*konto);
        break;
    case K::kontoEntfernen:
        if (konto)
            a.entfernen(*konto);
        break;
    }
}

std::optional<Vorlage> Hauptzustand::gewaehlteVorlage() const
{
    // Returns a copy from the store only while a template with the selected id is still there.
    if (!m_selection || m_selection->art != SidebarItem::Art::vorlage)
        return std::nullopt;
    for (const Vorlage& v : m_store.vorlagen()) {
        if (v.id == m_selection->id)
            return v;
    }
    return std::nullopt;
}

void Hauptzustand::vorlageAblegen(
    const QString& name, const std::optional<QString>& ordnerID, const Zahlungsauftrag& auftrag)
{
    // Only name, folder and order are set here; the id and the time are left to the store's lege.
    Vorlage v;
    v.name = name;
    v.ordnerID = ordnerID;
    v.auftrag = auftrag;
    m_store.lege(v);
}

} // namespace pq

#include "moc_Hauptzustand.cpp"
