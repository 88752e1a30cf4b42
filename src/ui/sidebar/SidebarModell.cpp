/*
 * Keeps the sidebar's rows as a tree of entries, each under a unique text key, and shows them to
 * views as a one-column item model. Each call to `setze` builds the wanted rows from the inputs,
 * reusing unchanged account and group rows from `Vorrat`. It then drops entries whose keys are no
 * longer wanted and walks the wanted lists in order, moving, inserting or updating entries with
 * the matching row signals, so that expansion and selection stay with their rows.
 * `m_nachSchluessel` maps each key to its live entry and is kept in step with every insert and
 * removal. A timer advances the spinner of the account being fetched, and template folders and
 * templates can be dragged and dropped, with the drop handed to `VorlagenZweig`.
 */
#include "ui/sidebar/SidebarModell.h"

#include "model/Geldformat.h"
#include "model/Kategorienbericht.h"
#include "ui/common/Geldtexte.h"
#include "ui/common/Klartext.h"
#include "ui/sidebar/VorlagenZweig.h"

#include <QMimeData>

#include <algorithm>
#include <functional>

namespace pq {

// The model's own node behind every index: each index's internal pointer is an `Eintrag`. The root
// has no key and no parent; children are owned by their parent through `kinder`.
struct SidebarModell::Eintrag
{
    QString schluessel;
    Zeile zeile;
    // The payloads are copied from the wanted row on every reconcile, so they follow the inputs
    // even when the visible row is unchanged.
    std::optional<AccountGroup> gruppe;
    std::optional<BankAccount> konto;
    std::optional<Vorlagenordner> ordner;
    std::optional<Vorlage> vorlage;
    // Not owning; null only for the root.
    Eintrag* eltern = nullptr;
    std::vector<std::unique_ptr<Eintrag>> kinder;
    // The wanted rows the children were last brought in line with. Held, so that the list's
    // storage stays alive and the same storage means the same rows: a reused subtree is then
    // skipped as a whole.
    QList<Knoten> abgeglichen;
};

namespace {

using Zeile = SidebarModell::Zeile;
using Knoten = SidebarModell::Knoten;

// Keys must be unique in the tree; a twin (two categories of one id) gets a suffix, so that
// it shows, although a selection by id finds the first.
QString eindeutig(const QString& schluessel, QSet<QString>& vergeben)
{
    QString s = schluessel;
    // Example: with "konto:A" already taken, the second gets "konto:A#2", a third "konto:A#3"; the
    // key actually returned is recorded as taken.
    for (int n = 2; vergeben.contains(s); ++n)
        s = schluessel + u'#' + QString::number(n);
    vergeben.insert(s);
    return s;
}

Knoten kontoknoten(const QString& schluessel, const BankAccount& k, bool imAbruf, bool neu)
{
    Knoten n;
    n.schluessel = schluessel;
    Zeile& z = n.zeile;
    z.art = Zeile::Art::konto;
    z.titel = k.displayName;
    z.symbol = k.symbolName;
    z.farbname = k.farbname();
    z.imAbruf = imAbruf;
    z.hilfe = Sidebartexte::kontohilfe(k, z.imAbruf);
    z.betrag = formattedMoney(k.balance, k.currencyCode);
    // A negative balance shows in red; zero and positive do not.
    z.betragRot = k.balance.signum() < 0;
    z.neu = neu;
    z.fehler = k.abrufFehler;
    z.saldoTrotzFehler = k.saldoTrotzAbrufFehler.value_or(false);
    z.aufgeloest = k.istAufgeloest();
    z.tag = SidebarItem::account(k.id);
    n.konto = k;
    return n;
}

// Searches the group's own accounts, then each sub-group recursively, for an account of that id.
bool enthaeltKonto(const AccountGroup& g, const QString& kontoID)
{
    return std::any_of(g.accounts.cbegin(), g.accounts.cend(), [&](const BankAccount& k) { return k.id == kontoID; })
        || std::any_of(
            g.groups.cbegin(), g.groups.cend(), [&](const AccountGroup& u) { return enthaeltKonto(u, kontoID); });
}

// The keys of a subtree below its own row, taken into `vergeben` when none of them is taken yet
// and none carries a twin's suffix, so that a rebuilt subtree would carry the very same keys.
bool nimmSchluessel(const QList<Knoten>& kinder, QSet<QString>& vergeben)
{
    QList<QString> neu;
    std::function<bool(const QList<Knoten>&)> sammleFrei = [&](const QList<Knoten>& liste) {
        for (const Knoten& k : liste) {
            if (k.schluessel.contains(u'#') || vergeben.contains(k.schluessel))
                return false;
            neu.append(k.schluessel);
            if (!sammleFrei(k.kinder))
                return false;
        }
        return true;
    };
    // The keys are first only gathered and are taken into `vergeben` only once the whole subtree
    // has passed, so a failed check leaves `vergeben` exactly as it was.
    if (!sammleFrei(kinder))
        return false;
    for (const QString& s : std::as_const(neu))
        vergeben.insert(s);
    return true;
}

} // namespace

// The account tree's rows of the previous input, reused while the account or group behind a row
// is unchanged: one changed balance then rebuilds that account's row and the groups above it
// only, not 500 rows with their money texts and new-posting scans. Totals and account counts
// are kept per group so that a group above sums its direct accounts and its sub-groups' totals.
struct SidebarModell::Vorrat
{
    // A cached account row, with the fetch state it was built for.
    struct Konto
    {
        bool imAbruf = false;
        Knoten knoten;
    };
    struct Gruppe
    {
        // Level, place among siblings and sibling count are part of the group's row, so a group
        // moved to another place or depth must be rebuilt.
        int level = 0;
        int platz = 0;
        int geschwister = 1;
        // The fetched account at the time the row was built or last reused.
        std::optional<QString> imAbruf;
        Knoten knoten;
        // Balances of live accounts in this group and all groups below, one sum per currency code.
        QMap<QString, Decimal> summen;
        // Accounts in this group and below, dissolved ones included.
        qsizetype anzahl = 0;
    };

    QHash<QString, Konto> konten;
    QHash<QString, Gruppe> gruppen;
};

namespace {

// The build context handed down through the recursion; every member refers to state owned by
// `baue`.
struct Kontenbau
{
    const std::optional<QString>& imAbruf;
    const std::function<bool(const BankAccount&)>& hatNeue;
    QSet<QString>& vergeben;
    SidebarModell::Vorrat* vorrat; // null: build every row afresh
};

Knoten kontoknoten(const BankAccount& k, Kontenbau& bau)
{
    // The key is claimed before the cache is checked, so a twin gets its suffix whether or not its
    // row is reused.
    const QString schluessel = eindeutig(SidebarModell::schluessel(SidebarItem::account(k.id)), bau.vergeben);
    const bool imAbruf = bau.imAbruf && *bau.imAbruf == k.id;
    if (bau.vorrat) {
        const auto it = bau.vorrat->konten.constFind(schluessel);
        // Reused only when the fetch mark and the whole account value are unchanged.
        if (it != bau.vorrat->konten.cend() && it->imAbruf == imAbruf && it->knoten.konto == k)
            return it->knoten;
    }
    // Without a `hatNeue` function, the account's own `hasNewPostings` decides the new-postings
    // mark.
    Knoten n = kontoknoten(schluessel, k, imAbruf, bau.hatNeue ? bau.hatNeue(k) : k.hasNewPostings());
    // Only rows built afresh are stored; a reused row is already in the cache under this key.
    if (bau.vorrat)
        bau.vorrat->konten.insert(schluessel, { imAbruf, n });
    return n;
}

SidebarModell::Vorrat::Gruppe gruppenknoten(
    const AccountGroup& g, int level, int platz, int geschwister, Kontenbau& bau)
{
    const QString schluessel = eindeutig(SidebarModell::schluessel(SidebarItem::gruppe(g.id)), bau.vergeben);
    if (bau.vorrat) {
        const auto it = bau.vorrat->gruppen.find(schluessel);
        // A group is reused only at the same level, place and sibling count and with an equal
        // group value, the accounts and sub-groups below it included.
        if (it != bau.vorrat->gruppen.end() && it->level == level && it->platz == platz
            && it->geschwister == geschwister && it->knoten.gruppe == g) {
            // The fetch mark changes a row of this subtree only when the old or the new fetched
            // account lies in it.
            const bool abrufGleich = it->imAbruf == bau.imAbruf
                || ((!it->imAbruf || !enthaeltKonto(g, *it->imAbruf))
                    && (!bau.imAbruf || !enthaeltKonto(g, *bau.imAbruf)));
            // Example: the old fetch was account "A" in this group and now nothing is fetched;
            // `abrufGleich` is false and the subtree is rebuilt so that A loses its spinner. A
            // fetch moving between accounts outside the group keeps it.
            if (abrufGleich && nimmSchluessel(it->knoten.kinder, bau.vergeben)) {
                // Stored so that the next comparison is against the fetch this row now stands for.
                it->imAbruf = bau.imAbruf;
                return *it;
            }
        }
    }

    SidebarModell::Vorrat::Gruppe ergebnis;
    ergebnis.level = level;
    ergebnis.platz = platz;
    ergebnis.geschwister = geschwister;
    ergebnis.imAbruf = bau.imAbruf;
    Knoten& n = ergebnis.knoten;
    n.schluessel = schluessel;
    // Balances of different currencies are never added together: one sum per currency code.
    for (const BankAccount& k : g.accounts) {
        n.kinder.append(kontoknoten(k, bau));
        // Dissolved accounts keep their row but add nothing to the sums.
        if (!k.istAufgeloest())
            ergebnis.summen[k.currencyCode] += k.balance;
    }
    ergebnis.anzahl = g.accounts.size();
    for (int i = 0; i < g.groups.size(); ++i) {
        // Sub-groups get the next level, their index and their sibling count: three sub-groups get
        // places 0, 1 and 2, each with 3 siblings.
        const SidebarModell::Vorrat::Gruppe u = gruppenknoten(g.groups[i], level + 1, i, int(g.groups.size()), bau);
        n.kinder.append(u.knoten);
        for (auto s = u.summen.cbegin(); s != u.summen.cend(); ++s)
            ergebnis.summen[s.key()] += s.value();
        ergebnis.anzahl += u.anzahl;
    }
    Zeile& z = n.zeile;
    z.art = Zeile::Art::gruppe;
    z.titel = g.name;
    z.symbol = g.symbol(level);
    // Without a colour name the row keeps its default colour name.
    if (g.colorName)
        z.farbname = g.farbname();
    z.hilfe = Sidebartexte::gruppenhilfe(g.name, ergebnis.anzahl);
    // A currency shows up in the sums exactly when a live account holds it.
    if (!ergebnis.summen.isEmpty())
        z.betrag = Geldtexte::summen(ergebnis.summen);
    z.tag = SidebarItem::gruppe(g.id);
    z.level = level;
    z.platz = platz;
    z.geschwister = geschwister;
    n.gruppe = g;
    if (bau.vorrat)
        bau.vorrat->gruppen.insert(schluessel, ergebnis);
    return ergebnis;
}

// A plain row; without a tag it cannot be selected (see `flags`).
Knoten zeilenknoten(const QString& schluessel, const QString& titel, const QString& symbol, const QString& hilfe,
    std::optional<SidebarItem> tag, int badge = 0)
{
    Knoten n;
    n.schluessel = schluessel;
    n.zeile.art = Zeile::Art::eintrag;
    n.zeile.titel = titel;
    n.zeile.symbol = symbol;
    n.zeile.hilfe = hilfe;
    n.zeile.tag = std::move(tag);
    n.zeile.badge = badge;
    return n;
}

// A section header: it carries no tag, so it is never selectable.
Knoten sektion(const QString& schluessel, const QString& titel)
{
    Knoten n;
    n.schluessel = schluessel;
    n.zeile.art = Zeile::Art::sektion;
    n.zeile.titel = titel;
    return n;
}

Knoten dokumente(const SidebarModell::Eingaben& e, QSet<QString>& vergeben)
{
    Knoten d = sektion(QStringLiteral("sektion:dokumente"), QStringLiteral("Dokumente"));
    // The statements row counts every account's statements; each bank row counts its own accounts'
    // statements.
    int gesamt = 0;
    for (const Auszugsbestand& a : e.auszuege)
        gesamt += a.anzahl;
    Knoten auszuege = zeilenknoten(QStringLiteral("kontoauszuege"), QStringLiteral("Kontoauszüge"),
        QStringLiteral("doc.text"), QStringLiteral("Die PDF-Auszüge, die von der Bank geholt wurden"),
        SidebarItem::nur(SidebarItem::Art::kontoauszuege), gesamt);
    for (const Auszugsgruppe& g : Sidebartexte::auszuegeNachBank(e.root, e.auszuege)) {
        // Bank rows have no tag, so they only group the per-account rows below them.
        Knoten bank = zeilenknoten(eindeutig(QStringLiteral("auszugbank:") + g.bank, vergeben), g.bank,
            QStringLiteral("building.columns"), {}, std::nullopt);
        bank.zeile.art = Zeile::Art::auszugsbank;
        for (const Auszugsbestand& a : g.konten) {
            bank.zeile.badge += a.anzahl;
            Knoten konto = zeilenknoten(
                eindeutig(SidebarModell::schluessel(SidebarItem::kontoauszuegeFuer(a.konto.id)), vergeben),
                a.konto.displayName, a.konto.symbolName, {}, SidebarItem::kontoauszuegeFuer(a.konto.id), a.anzahl);
            konto.konto = a.konto;
            bank.kinder.append(konto);
        }
        auszuege.kinder.append(bank);
    }
    d.kinder.append(auszuege);
    return d;
}

Knoten kategorien(const SidebarModell::Eingaben& e, QSet<QString>& vergeben)
{
    // The two fixed rows come first, then one row per category in input order; twin ids get a
    // suffixed key.
    Knoten k = sektion(QStringLiteral("sektion:kategorien"), QStringLiteral("Kategorien"));
    k.kinder.append(
        zeilenknoten(QStringLiteral("kategorien"), QStringLiteral("Alle Kategorien"), QStringLiteral("chart.pie"),
            QStringLiteral("Alle Kategorien mit ihren Summen"), SidebarItem::nur(SidebarItem::Art::kategorien)));
    k.kinder.append(zeilenknoten(QStringLiteral("unkategorisiert"), Kategorienbericht::unkategorisiert(),
        QStringLiteral("questionmark.circle"), QStringLiteral("Umsätze, denen noch keine Kategorie zugeordnet ist"),
        SidebarItem::nur(SidebarItem::Art::unkategorisiert)));
    for (const Category& c : e.categories) {
        Knoten n = zeilenknoten(eindeutig(SidebarModell::schluessel(SidebarItem::category(c.id)), vergeben), c.name,
            Category::symbolName(), Sidebartexte::kategorienhilfe(c.name), SidebarItem::category(c.id));
        n.zeile.farbname = c.farbname();
        k.kinder.append(n);
    }
    return k;
}

} // namespace

SidebarModell::SidebarModell(QObject* parent)
    : QAbstractItemModel(parent)
    , m_wurzel(std::make_unique<Eintrag>())
    , m_vorrat(std::make_unique<Vorrat>())
    , m_vorlagenzweig(VorlagenZweig::mitVorrat())
{
    // The spinner advances every 90 ms while an account is being fetched.
    m_spinner.setInterval(90);
    connect(&m_spinner, &QTimer::timeout, this, &SidebarModell::drehe);
    // Builds the rows from the default inputs, so the tree holds its sections from construction
    // on.
    setze(m_eingaben);
}

SidebarModell::~SidebarModell() = default;

// Keys for the cases with a payload are a fixed prefix and the id; the cases without one get a
// fixed key, the same one the builders give their rows, so `index(SidebarItem)` finds them.
QString SidebarModell::schluessel(const SidebarItem& item)
{
    using A = SidebarItem::Art;
    switch (item.art) {
    case A::account:
        return QStringLiteral("konto:") + item.id;
    case A::gruppe:
        return QStringLiteral("gruppe:") + item.id;
    case A::category:
        return QStringLiteral("kategorie:") + item.id;
    case A::vorlage:
        return QStringLiteral("vorlage:") + item.id;
    case A::kontoauszuegeFuer:
        return QStringLiteral("auszug:") + item.id;
    case A::ausgangskorb:
        return QStringLiteral("ausgangskorb");
    case A::geplant:
        return QStringLiteral("geplant");
    case A::kategorien:
        return QStringLiteral("kategorien");
    case A::unkategorisiert:
        return QStringLiteral("unkategorisiert");
    case A::kontoauszuege:
        return QStringLiteral("kontoauszuege");
    }
    // Reached only for a value outside the enum.
    return {};
}

// Without a cache, every row is built afresh.
QList<SidebarModell::Knoten> SidebarModell::baue(const Eingaben& e, const Vorlagenzweig& vorlagen)
{
    return baue(e, vorlagen, nullptr);
}

// The sections come in this order: accounts, payments, documents, templates, and categories only
// when there are any. One `vergeben` set spans all sections, so the keys are unique across the
// whole tree.
QList<SidebarModell::Knoten> SidebarModell::baue(const Eingaben& e, const Vorlagenzweig& vorlagen, Vorrat* vorrat)
{
    QSet<QString> vergeben;
    QList<Knoten> sektionen;

    Knoten konten = sektion(QStringLiteral("sektion:konten"), QStringLiteral("Konten"));
    Kontenbau bau { e.imAbruf, e.hatNeue, vergeben, vorrat };
    // The root group sits at level 0, place 0, as the only one of its kind.
    konten.kinder.append(gruppenknoten(e.root, 0, 0, 1, bau).knoten);
    sektionen.append(konten);

    Knoten zahlungen = sektion(QStringLiteral("sektion:zahlungen"), QStringLiteral("Zahlungen"));
    zahlungen.kinder.append(zeilenknoten(QStringLiteral("ausgangskorb"), QStringLiteral("Ausgangskorb"),
        QStringLiteral("tray.and.arrow.up"),
        QStringLiteral("Vorbereitete Überweisungen – abgeschickt wird noch nichts"),
        SidebarItem::nur(SidebarItem::Art::ausgangskorb), e.ausgangskorb));
    zahlungen.kinder.append(zeilenknoten(QStringLiteral("geplant"), QStringLiteral("Geplant"), QStringLiteral("clock"),
        QStringLiteral("Daueraufträge – an die Bank gegangen ist noch keiner"),
        SidebarItem::nur(SidebarItem::Art::geplant), e.geplant));
    sektionen.append(zahlungen);

    sektionen.append(dokumente(e, vergeben));

    Knoten vorlagensektion = sektion(QStringLiteral("sektion:vorlagen"), QStringLiteral("Vorlagen"));
    // The template rows come from the set branch function when there is one, otherwise from
    // `VorlagenZweig::zeilen`.
    vorlagensektion.kinder.append(vorlagen ? vorlagen(e) : VorlagenZweig::zeilen(e));
    // The hint shows only when the inputs say the templates are empty and neither templates nor
    // folders are present.
    if (e.vorlagenLeer && e.vorlagen.isEmpty() && e.vorlagenordner.isEmpty()) {
        Knoten leer = zeilenknoten(QStringLiteral("vorlagen:leer"), QStringLiteral("keine Vorlagen vorhanden"), {},
            QStringLiteral("Im Auftragsfenster über das Zahnrad ablegen"), std::nullopt);
        leer.zeile.art = Zeile::Art::hinweis;
        vorlagensektion.kinder.append(leer);
    }
    sektionen.append(vorlagensektion);

    if (!e.categories.isEmpty())
        sektionen.append(kategorien(e, vergeben));
    return sektionen;
}

void SidebarModell::setze(const Eingaben& eingaben)
{
    m_eingaben = eingaben;
    // Building with the cache comes first: it adds fresh rows to the cache, and the pruning below
    // needs the full set of wanted keys.
    const QList<Knoten> soll = baue(m_eingaben, m_vorlagenzweig, m_vorrat.get());
    QSet<QString> gewuenscht;
    // A template folder whose rows are the very list it was last brought in line with keeps
    // every row below it: its keys need not be collected nor its rows checked one by one.
    QSet<const Eintrag*> ganz;
    // A `QList` copy shares its data, so the same data pointer, size and child count mean the
    // folder's wanted rows are the very list it was last brought in line with.
    std::function<void(const QList<Knoten>&)> sammleSoll = [&](const QList<Knoten>& liste) {
        for (const Knoten& k : liste) {
            gewuenscht.insert(k.schluessel);
            if (k.zeile.art == Zeile::Art::vorlagenordner && !k.kinder.isEmpty()) {
                const Eintrag* e = m_nachSchluessel.value(k.schluessel);
                if (e && e->abgeglichen.constData() == k.kinder.constData() && e->abgeglichen.size() == k.kinder.size()
                    && qsizetype(e->kinder.size()) == k.kinder.size()) {
                    // The folder's own key is collected but not those below it; since it is in
                    // `ganz`, `entferneUngewollte` does not descend into it either, so its rows
                    // are kept.
                    ganz.insert(e);
                    continue;
                }
            }
            sammleSoll(k.kinder);
        }
    };
    sammleSoll(soll);
    // Rows that went must not keep their accounts (with all their postings) alive.
    m_vorrat->konten.removeIf([&](const auto& eintrag) { return !gewuenscht.contains(eintrag.key()); });
    m_vorrat->gruppen.removeIf([&](const auto& eintrag) { return !gewuenscht.contains(eintrag.key()); });
    // Unwanted rows go first, so that `gleicheAb` only has to move, insert and update.
    entferneUngewollte(m_wurzel.get(), gewuenscht, ganz);
    gleicheAb(m_wurzel.get(), soll);

    // The spinner runs only while the fetched account has a row.
    const bool dreht
        = m_eingaben.imAbruf && m_nachSchluessel.contains(schluessel(SidebarItem::account(*m_eingaben.imAbruf)));
    // `start` on a running `QTimer` restarts its interval, so frequent calls to `setze` would
    // otherwise keep delaying the next tick.
    if (dreht && !m_spinner.isActive())
        m_spinner.start();
    else if (!dreht)
        m_spinner.stop();
}

// Unchanged: no rebuild. Otherwise the inputs are rebuilt with only the fetch changed; the cache
// rebuilds just the rows on the paths to the old and new account.
void SidebarModell::setzeImAbruf(const std::optional<QString>& kontoID)
{
    if (kontoID == m_eingaben.imAbruf)
        return;
    Eingaben e = m_eingaben;
    e.imAbruf = kontoID;
    setze(e);
}

void SidebarModell::setzeVorlagenzweig(Vorlagenzweig zweig)
{
    // The new branch takes effect on the immediate rebuild with the current inputs.
    m_vorlagenzweig = std::move(zweig);
    setze(m_eingaben);
}

// Each tick advances the phase and reports the fetched account's row as changed, so it is
// repainted. Nothing happens without a fetch or without its row.
void SidebarModell::drehe()
{
    if (!m_eingaben.imAbruf)
        return;
    const QModelIndex i = index(SidebarItem::account(*m_eingaben.imAbruf));
    if (!i.isValid())
        return;
    ++m_spinnerphase;
    Q_EMIT dataChanged(i, i);
}

// Removes the entry's key and every key below it from the map; it must run before the entries are
// destroyed, or the map would keep pointers to freed entries.
void SidebarModell::vergiss(const Eintrag* e)
{
    m_nachSchluessel.remove(e->schluessel);
    for (const auto& k : e->kinder)
        vergiss(k.get());
}

// The entry and its whole subtree go, bracketed by the row-removal signals of its parent.
void SidebarModell::entferne(Eintrag* e)
{
    Eintrag* eltern = e->eltern;
    const int r = zeilennummer(e);
    beginRemoveRows(indexVon(eltern), r, r);
    vergiss(e);
    eltern->kinder.erase(eltern->kinder.begin() + r);
    endRemoveRows();
}

void SidebarModell::entferneUngewollte(
    Eintrag* eltern, const QSet<QString>& gewuenscht, const QSet<const Eintrag*>& ganz)
{
    // Backwards, so a removal never shifts the rows still to be visited. A wanted entry is
    // searched further unless its subtree is kept whole.
    for (int i = int(eltern->kinder.size()) - 1; i >= 0; --i) {
        Eintrag* kind = eltern->kinder[i].get();
        if (!gewuenscht.contains(kind->schluessel))
            entferne(kind);
        else if (!ganz.contains(kind))
            entferneUngewollte(kind, gewuenscht, ganz);
    }
}

void SidebarModell::gleicheAb(Eintrag* eltern, const QList<Knoten>& soll)
{
    // The shortcut: these rows are the very list applied last time, with as many entries as rows,
    // so nothing below can differ.
    if (!soll.isEmpty() && soll.constData() == eltern->abgeglichen.constData()
        && soll.size() == eltern->abgeglichen.size() && int(eltern->kinder.size()) == soll.size())
        return;
    for (int i = 0; i < soll.size(); ++i) {
        const Knoten& k = soll[i];
        Eintrag* e = nullptr;
        // The entry already at this place with this key is taken as it stands.
        if (i < int(eltern->kinder.size()) && eltern->kinder[i]->schluessel == k.schluessel)
            e = eltern->kinder[i].get();
        if (!e) {
            Eintrag* vorhanden = m_nachSchluessel.value(k.schluessel);
            bool istVorfahr = false;
            // Walks up from the parent: an entry found among its own ancestors cannot be moved
            // below itself.
            for (const Eintrag* p = eltern; p && vorhanden; p = p->eltern)
                istVorfahr |= p == vorhanden;
            if (vorhanden && !istVorfahr) {
                // Elsewhere already (another group, a later place): moved, so its expansion and
                // the selection go with it.
                Eintrag* alt = vorhanden->eltern;
                const int r = zeilennummer(vorhanden);
                // Example with the same parent: an entry at row 5 wanted at row 2 is erased at 5
                // and inserted at 2. Rows before `i` already match, so an entry of this parent is
                // always found after `i`.
                beginMoveRows(indexVon(alt), r, r, indexVon(eltern), i);
                std::unique_ptr<Eintrag> halter = std::move(alt->kinder[r]);
                alt->kinder.erase(alt->kinder.begin() + r);
                halter->eltern = eltern;
                eltern->kinder.insert(eltern->kinder.begin() + i, std::move(halter));
                endMoveRows();
                e = vorhanden;
            } else {
                if (vorhanden)
                    entferne(vorhanden); // it would have to move into itself
                beginInsertRows(indexVon(eltern), i, i);
                auto neu = std::make_unique<Eintrag>();
                neu->schluessel = k.schluessel;
                neu->zeile = k.zeile;
                neu->eltern = eltern;
                e = neu.get();
                // Every new entry is registered under its key at once, so later lookups in this
                // walk find it.
                m_nachSchluessel.insert(k.schluessel, e);
                eltern->kinder.insert(eltern->kinder.begin() + i, std::move(neu));
                endInsertRows();
            }
        }
        // The payloads are always taken over; the row is reported as changed only when its visible
        // values differ.
        e->gruppe = k.gruppe;
        e->konto = k.konto;
        e->ordner = k.ordner;
        e->vorlage = k.vorlage;
        if (!(e->zeile == k.zeile)) {
            e->zeile = k.zeile;
            const QModelIndex idx = indexVon(e);
            Q_EMIT dataChanged(idx, idx);
        }
        // The children are brought in line before the next sibling.
        gleicheAb(e, k.kinder);
    }
    // Kept, so that the next call can recognise the same list by its storage.
    eltern->abgeglichen = soll;
}

SidebarModell::Eintrag* SidebarModell::eintrag(const QModelIndex& index) const
{
    // An invalid index stands for the root.
    return index.isValid() ? static_cast<Eintrag*>(index.internalPointer()) : m_wurzel.get();
}

// A linear search among the siblings; callers pass only entries that have a parent, and -1 comes
// only for an entry no longer among them.
int SidebarModell::zeilennummer(const Eintrag* e) const
{
    const auto& geschwister = e->eltern->kinder;
    for (int i = 0; i < int(geschwister.size()); ++i) {
        if (geschwister[i].get() == e)
            return i;
    }
    return -1;
}

QModelIndex SidebarModell::indexVon(const Eintrag* e) const
{
    // The root and null give the invalid index, which Qt reads as the top level.
    if (!e || e == m_wurzel.get())
        return {};
    return createIndex(zeilennummer(e), 0, const_cast<Eintrag*>(e));
}

QModelIndex SidebarModell::index(const SidebarItem& item) const
{
    // For a twin, only the entry under the unsuffixed key is found.
    return nachSchluessel(schluessel(item));
}

QModelIndex SidebarModell::nachSchluessel(const QString& schluessel) const
{
    return indexVon(m_nachSchluessel.value(schluessel));
}

const SidebarModell::Zeile* SidebarModell::zeile(const QModelIndex& index) const
{
    return index.isValid() ? &eintrag(index)->zeile : nullptr;
}

QString SidebarModell::schluessel(const QModelIndex& index) const
{
    return index.isValid() ? eintrag(index)->schluessel : QString();
}

std::optional<AccountGroup> SidebarModell::gruppe(const QModelIndex& index) const
{
    return index.isValid() ? eintrag(index)->gruppe : std::nullopt;
}

std::optional<BankAccount> SidebarModell::konto(const QModelIndex& index) const
{
    return index.isValid() ? eintrag(index)->konto : std::nullopt;
}

std::optional<Vorlagenordner> SidebarModell::vorlagenordner(const QModelIndex& index) const
{
    return index.isValid() ? eintrag(index)->ordner : std::nullopt;
}

std::optional<Vorlage> SidebarModell::vorlage(const QModelIndex& index) const
{
    const Eintrag* e = index.isValid() ? eintrag(index) : nullptr;
    if (!e || !e->vorlage)
        return std::nullopt;
    // A row kept from an earlier drawing shows the same but may hold an older value of its
    // template: the input's is the current one.
    for (const Vorlage& v : m_eingaben.vorlagen) {
        if (v.id == e->vorlage->id)
            return v;
    }
    return e->vorlage;
}

QModelIndex SidebarModell::index(int row, int column, const QModelIndex& parent) const
{
    const Eintrag* e = eintrag(parent);
    // Only column 0 exists; any other column or a row out of range gives an invalid index.
    if (column != 0 || row < 0 || row >= int(e->kinder.size()))
        return {};
    return createIndex(row, 0, e->kinder[row].get());
}

QModelIndex SidebarModell::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    return indexVon(eintrag(index)->eltern);
}

int SidebarModell::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(eintrag(parent)->kinder.size());
}

int SidebarModell::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant SidebarModell::data(const QModelIndex& index, int role) const
{
    const Zeile* z = zeile(index);
    if (!z)
        return {};
    // Only title and help text are served as roles; everything else a row shows is read through
    // `zeile`.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return z->titel;
    case Qt::ToolTipRole:
        // No tooltip at all when the row has no help text.
        return z->hilfe.isEmpty() ? QVariant() : QVariant(Klartext::tooltip(z->hilfe));
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModell::flags(const QModelIndex& index) const
{
    const Zeile* z = zeile(index);
    if (!z)
        return Qt::NoItemFlags;
    // Rows without a tag (sections, banks, the hint) are enabled but not selectable.
    Qt::ItemFlags f = z->tag ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
    // Folders and templates can be dragged; folders and the template button take drops.
    if (z->art == Zeile::Art::vorlagenordner || z->art == Zeile::Art::vorlage)
        f |= Qt::ItemIsDragEnabled;
    if (z->art == Zeile::Art::vorlagenordner || z->art == Zeile::Art::vorlagenknopf)
        f |= Qt::ItemIsDropEnabled;
    return f;
}

QStringList SidebarModell::mimeTypes() const
{
    return { QStringLiteral("text/plain") };
}

QMimeData* SidebarModell::mimeData(const QModelIndexList& indexes) const
{
    // The first given row holding a folder or a template decides the drag data; on one entry a
    // folder comes before a template. Null when no row holds either.
    for (const QModelIndex& i : indexes) {
        const Eintrag* e = i.isValid() ? eintrag(i) : nullptr;
        if (e && e->ordner)
            return VorlagenZweig::ziehdaten(e->ordner->id);
        if (e && e->vorlage)
            return VorlagenZweig::ziehdaten(e->vorlage->id);
    }
    return nullptr;
}

Qt::DropActions SidebarModell::supportedDragActions() const
{
    // Both copy and move are offered, for dragging and for dropping alike.
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions SidebarModell::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

bool SidebarModell::ablageziel(const QModelIndex& parent, std::optional<QString>& ziel) const
{
    // Only the template button and template folders are targets; any other row, and the top level,
    // refuse.
    const Eintrag* e = parent.isValid() ? eintrag(parent) : nullptr;
    if (!e)
        return false;
    if (e->zeile.art == Zeile::Art::vorlagenknopf) {
        // The template button leaves the target folder empty.
        ziel.reset();
        return true;
    }
    if (e->zeile.art == Zeile::Art::vorlagenordner && e->ordner) {
        ziel = e->ordner->id;
        return true;
    }
    return false;
}

bool SidebarModell::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) const
{
    std::optional<QString> ziel;
    // The target row must accept, and the dragged data must carry an id.
    return ablageziel(parent, ziel) && VorlagenZweig::gezogeneID(data).has_value();
}

bool SidebarModell::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent)
{
    // Dropped on a row or between the rows inside it: the row is the target.
    std::optional<QString> ziel;
    if (!ablageziel(parent, ziel))
        return false;
    Vorlagenaktionen aktionen;
    // The handler set on the model, if any, is passed on; otherwise the default in
    // `Vorlagenaktionen` stays.
    if (m_ziehen)
        aktionen.ziehen = m_ziehen;
    // Handled, also when the move is refused later: the rows follow the store.
    return VorlagenZweig::ablegen(data, ziel, aktionen);
}

} // namespace pq

#include "moc_SidebarModell.cpp"
