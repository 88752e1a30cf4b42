/*
 * Reads and changes the account tree by recursing through each group's own accounts and then its
 * subgroups, depth-first in display order, and also provides the tree's JSON codec. The changing
 * methods come in two kinds: updateAccount, addPostings, removeAccount and removeGroup act on
 * every match anywhere in the tree, while addAccount, fuege and the two verschiebe methods stop at
 * the first group that succeeds. Posting changes go through replacePostings, so only the accounts
 * whose list really changes are written.
 */
#include "model/AccountGroup.h"

#include <QSet>
#include <algorithm>

namespace pq {

namespace {

// Moves the first element with `id` within `liste`; false when it is not there or cannot move.
template <class T> std::optional<bool> verschiebeIn(QList<T>& liste, const QString& id, AccountGroup::Richtung richtung)
{
    // std::nullopt means the id is not in this list, so the caller goes on to search the
    // subgroups; false means it was found but cannot move.
    const auto it = std::find_if(liste.cbegin(), liste.cend(), [&](const T& e) { return e.id == id; });
    if (it == liste.cend())
        return std::nullopt;
    const qsizetype i = it - liste.cbegin();
    const qsizetype n = liste.size();
    qsizetype ziel = 0;
    switch (richtung) {
    case AccountGroup::Richtung::hoch:
        ziel = i - 1;
        break;
    case AccountGroup::Richtung::runter:
        ziel = i + 1;
        break;
    case AccountGroup::Richtung::anfang:
        ziel = 0;
        break;
    case AccountGroup::Richtung::ende:
        ziel = n - 1;
        break;
    }
    // Example: in a list of four with i = 1, ende gives ziel 3 and moves it to the back; hoch on i
    // = 0 gives -1 and ende on the last element gives ziel == i, so both return false.
    if (ziel == i || ziel < 0 || ziel >= n)
        return false;
    liste.move(i, ziel);
    return true;
}

// Takes in the starting group's own id as well as every nested id.
void sammleGruppenIDs(const AccountGroup& gruppe, QSet<QString>& ids)
{
    ids.insert(gruppe.id);
    for (const AccountGroup& g : gruppe.groups)
        sammleGruppenIDs(g, ids);
}

} // namespace

AccountGroup AccountGroup::leereWurzel()
{
    return AccountGroup { wurzelID(), QStringLiteral("Alle Konten"), std::nullopt, std::nullopt, {}, {} };
}

const QStringList& AccountGroup::symbolChoices()
{
    static const QStringList symbole { QStringLiteral("building.columns"), QStringLiteral("building.2"),
        QStringLiteral("tray.full"), QStringLiteral("folder"), QStringLiteral("banknote"), QStringLiteral("house"),
        QStringLiteral("person.2"), QStringLiteral("briefcase"), QStringLiteral("globe.europe.africa"),
        QStringLiteral("star") };
    return symbole;
}

QList<BankAccount> AccountGroup::allAccounts() const
{
    // Closed accounts are included; direct accounts come before those of subgroups.
    QList<BankAccount> alle = accounts;
    for (const AccountGroup& g : groups)
        alle.append(g.allAccounts());
    return alle;
}

QMap<QString, Decimal> AccountGroup::totals() const
{
    // Balances of different currencies are never added together: one sum per currency code.
    QMap<QString, Decimal> summen;
    sammleSummen(summen);
    return summen;
}

void AccountGroup::sammleSummen(QMap<QString, Decimal>& summen) const
{
    for (const BankAccount& a : accounts) {
        // A currency held only by closed accounts gets no entry at all, not a zero entry.
        if (!a.istAufgeloest())
            summen[a.currencyCode] += a.balance;
    }
    for (const AccountGroup& g : groups)
        g.sammleSummen(summen);
}

bool AccountGroup::hatLebendeKonten() const
{
    return std::any_of(accounts.cbegin(), accounts.cend(), [](const BankAccount& a) { return !a.istAufgeloest(); })
        || std::any_of(groups.cbegin(), groups.cend(), [](const AccountGroup& g) { return g.hatLebendeKonten(); });
}

QStringList AccountGroup::alleGruppennamen() const
{
    // Pre-order: a group's name comes before its subgroups' names; the calling group's own name is
    // left out and duplicates are kept.
    QStringList namen;
    for (const AccountGroup& g : groups) {
        namen.append(g.name);
        namen.append(g.alleGruppennamen());
    }
    return namen;
}

QList<AccountGroup::Eintrag> AccountGroup::eintraege(const QString& ab) const
{
    QList<Eintrag> liste;
    for (const BankAccount& a : accounts)
        liste.append(Eintrag { a, ab });
    for (const AccountGroup& g : groups)
        liste.append(g.eintraege(g.name));
    return liste;
}

std::optional<AccountGroup> AccountGroup::gruppe(const QString& mitID) const
{
    // A copy of the first match in depth-first order, checking this group itself first.
    if (id == mitID)
        return *this;
    for (const AccountGroup& g : groups) {
        if (std::optional<AccountGroup> treffer = g.gruppe(mitID))
            return treffer;
    }
    return std::nullopt;
}

std::optional<QString> AccountGroup::gruppenname(const QString& kontoID) const
{
    // This group's own accounts are never checked, so an account held directly by the root yields
    // nullopt.
    for (const AccountGroup& g : groups) {
        const bool direkt = std::any_of(
            g.accounts.cbegin(), g.accounts.cend(), [&](const BankAccount& a) { return a.id == kontoID; });
        if (direkt)
            return g.name;
        if (std::optional<QString> tiefer = g.gruppenname(kontoID))
            return tiefer;
    }
    return std::nullopt;
}

QString AccountGroup::farbname() const
{
    // Groups without a chosen color are shown as "grau".
    return Category::farbname(colorName.value_or(QStringLiteral("grau")));
}

QString AccountGroup::symbol(int level) const
{
    if (symbolName)
        return *symbolName;
    return level == 0 ? QStringLiteral("tray.full") : QStringLiteral("building.columns");
}

QString AccountGroup::freieGruppenID(const QString& name) const
{
    QSet<QString> belegt;
    sammleGruppenIDs(*this, belegt);
    belegt.insert(wurzelID());
    // Only the case changes; spaces and other characters stay. Example: ids "privat" and
    // "privat-2" taken, name "Privat" gives "privat-3"; name "Alle" gives "alle-2".
    const QString basis = name.toLower();
    if (!belegt.contains(basis))
        return basis;
    for (int n = 2;; ++n) {
        QString kandidat = basis + u'-' + QString::number(n);
        if (!belegt.contains(kandidat))
            return kandidat;
    }
}

void AccountGroup::updateGroup(const AccountGroup& gruppe)
{
    // Only name, symbol and color are taken; id, accounts and subgroups stay. A matching group's
    // subgroups are not searched, but its sibling branches still are.
    if (id == gruppe.id) {
        name = gruppe.name;
        symbolName = gruppe.symbolName;
        colorName = gruppe.colorName;
        return;
    }
    for (AccountGroup& g : groups)
        g.updateGroup(gruppe);
}

void AccountGroup::updateAccount(const BankAccount& konto)
{
    for (BankAccount& a : accounts) {
        // Every account with this id at any level is replaced, not only the first.
        if (a.id != konto.id)
            continue;
        // Editors may hand over a copy with outdated postings; the stored list stays.
        BankAccount neu = konto;
        neu.postings = a.postings;
        a = std::move(neu);
    }
    for (AccountGroup& g : groups)
        g.updateAccount(konto);
}

void AccountGroup::updateAccountFields(const QString& kontoID, const std::function<void(BankAccount&)>& aenderung)
{
    for (BankAccount& a : accounts) {
        if (a.id == kontoID)
            aenderung(a);
    }
    for (AccountGroup& g : groups)
        g.updateAccountFields(kontoID, aenderung);
}

bool AccountGroup::updatePostings(
    const std::function<bool(const Posting&)>& betrifft, const std::function<void(Posting&)>& aenderung, bool nurErster)
{
    bool geaendert = false;
    replacePostings([&](const BankAccount& a) -> std::optional<QList<Posting>> {
        // With nurErster, once one posting has changed, every later account returns nothing and
        // keeps its list untouched.
        if (geaendert && nurErster)
            return std::nullopt;
        const auto erster = std::find_if(a.postings.cbegin(), a.postings.cend(), betrifft);
        if (erster == a.postings.cend())
            return std::nullopt;
        QList<Posting> liste = a.postings;
        // Scanning starts at the first hit found by find_if, so accounts without a hit are never
        // copied.
        for (qsizetype i = erster - a.postings.cbegin(); i < liste.size(); ++i) {
            if (!betrifft(std::as_const(liste)[i]))
                continue;
            aenderung(liste[i]);
            geaendert = true;
            if (nurErster)
                break;
        }
        return liste;
    });
    return geaendert;
}

void AccountGroup::replacePostings(const std::function<std::optional<QList<Posting>>(const BankAccount&)>& neu)
{
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        // Read through a const view so that an account `neu` declines is left as it is; only a
        // returned list is assigned.
        if (std::optional<QList<Posting>> liste = neu(std::as_const(accounts)[i]))
            accounts[i].postings = std::move(*liste);
    }
    for (AccountGroup& g : groups)
        g.replacePostings(neu);
}

void AccountGroup::addPostings(const QList<Posting>& neue, const QString& kontoID)
{
    for (BankAccount& a : accounts) {
        if (a.id != kontoID)
            continue;
        // No duplicate check: postings added twice are stored twice.
        a.postings.append(neue);
        // Stable: added postings follow stored ones of the same booking date.
        sortiereNachBuchungsdatum(a.postings);
    }
    for (AccountGroup& g : groups)
        g.addPostings(neue, kontoID);
}

void AccountGroup::removeAccount(const QString& kontoID)
{
    // Removes every account with this id at every level.
    accounts.removeIf([&](const BankAccount& a) { return a.id == kontoID; });
    for (AccountGroup& g : groups)
        g.removeAccount(kontoID);
}

bool AccountGroup::addAccount(const BankAccount& konto, const QString& gruppenname)
{
    // A direct child of that name wins over a deeper group of the same name.
    for (AccountGroup& g : groups) {
        if (g.name == gruppenname) {
            g.accounts.append(konto);
            return true;
        }
    }
    for (AccountGroup& g : groups) {
        if (g.addAccount(konto, gruppenname))
            return true;
    }
    return false;
}

bool AccountGroup::fuege(const BankAccount& konto, const std::optional<QString>& in)
{
    // With no target the account goes directly into this group. Otherwise each child is checked
    // and then searched before the next child, so a deeper match in an earlier child wins over a
    // later direct child.
    if (!in) {
        accounts.append(konto);
        return true;
    }
    for (AccountGroup& g : groups) {
        if (g.id == *in) {
            g.accounts.append(konto);
            return true;
        }
        if (g.fuege(konto, in))
            return true;
    }
    return false;
}

bool AccountGroup::fuege(const AccountGroup& gruppe, const std::optional<QString>& in)
{
    // Same search as for accounts: no target appends here; otherwise the first group whose id
    // matches, depth-first, takes the new group with all its contents.
    if (!in) {
        groups.append(gruppe);
        return true;
    }
    for (AccountGroup& g : groups) {
        if (g.id == *in) {
            g.groups.append(gruppe);
            return true;
        }
        if (g.fuege(gruppe, in))
            return true;
    }
    return false;
}

bool AccountGroup::verschiebeGruppe(const QString& gruppenID, Richtung richtung)
{
    // If the id is in this level's list, that result is final even when it is false; otherwise
    // any_of stops at the first subtree that moved it.
    if (std::optional<bool> hier = verschiebeIn(groups, gruppenID, richtung))
        return *hier;
    return std::any_of(
        groups.begin(), groups.end(), [&](AccountGroup& g) { return g.verschiebeGruppe(gruppenID, richtung); });
}

bool AccountGroup::verschiebeKonto(const QString& kontoID, Richtung richtung)
{
    if (std::optional<bool> hier = verschiebeIn(accounts, kontoID, richtung))
        return *hier;
    return std::any_of(
        groups.begin(), groups.end(), [&](AccountGroup& g) { return g.verschiebeKonto(kontoID, richtung); });
}

void AccountGroup::removeGroup(const QString& gruppenID)
{
    // A removed group takes its accounts and subgroups with it; matching ids deeper in the
    // remaining groups are removed too.
    groups.removeIf([&](const AccountGroup& g) { return g.id == gruppenID; });
    for (AccountGroup& g : groups)
        g.removeGroup(gruppenID);
}

namespace json {

void Codec<AccountGroup>::write(Writer& w, const AccountGroup& g)
{
    // symbolName and colorName are written only when set.
    w.startObject();
    w.field(u"id", g.id);
    w.field(u"name", g.name);
    w.optionalField(u"symbolName", g.symbolName);
    w.optionalField(u"colorName", g.colorName);
    w.field(u"accounts", g.accounts);
    w.field(u"groups", g.groups);
    w.endObject();
}

AccountGroup Codec<AccountGroup>::read(const Value& v)
{
    // symbolName and colorName may be absent, while accounts and groups are required; nested
    // groups are read recursively through the list codec.
    const ObjectReader r(v, u"Bereich");
    AccountGroup g;
    g.id = r.required<QString>(u"id");
    g.name = r.required<QString>(u"name");
    g.symbolName = r.optional<QString>(u"symbolName");
    g.colorName = r.optional<QString>(u"colorName");
    g.accounts = r.required<QList<BankAccount>>(u"accounts");
    g.groups = r.required<QList<AccountGroup>>(u"groups");
    return g;
}

} // namespace json

} // namespace pq
