/*
 * Builds the tooltip texts of the sidebar rows as lines joined by newlines. It also groups the
 * filed statements by bank name. For the grouping, sammleGruppennamen first collects every
 * account's group name in one walk, then each statement is put into the group for its name and the
 * groups are sorted.
 */
#include "ui/sidebar/Sidebartexte.h"

#include "model/Geldformat.h"
#include "model/Lokalisierung.h"
#include "platform/Anzahltext.h"

#include <QHash>
#include <algorithm>

namespace pq::Sidebartexte {

QString gruppenhilfe(const AccountGroup& gruppe)
{
    return gruppenhilfe(gruppe.name, gruppe.allAccounts().size());
}

QString gruppenhilfe(const QString& name, qsizetype anzahlKonten)
{
    return name + u'\n' + Anzahltext::mit(anzahlKonten, u"Konto", u"Konten") + u'\n'
        + QStringLiteral("Rechtsklick zum Bearbeiten");
}

QString kontohilfe(const BankAccount& konto, bool imAbruf)
{
    // During a fetch, the tooltip has this single line instead of the account's details.
    if (imAbruf)
        return QStringLiteral("Wird gerade abgerufen …");
    QStringList zeilen { konto.displayName };
    if (konto.productName)
        zeilen.append(*konto.productName);
    if (konto.iban)
        zeilen.append(*konto.iban);
    if (konto.istAufgeloest())
        zeilen.append(QStringLiteral("Aufgelöst – zählt nicht in die Summen"));
    zeilen.append(QStringLiteral("Rechtsklick zum Bearbeiten"));
    return zeilen.join(u'\n');
}

QString fehlerhilfe(const QString& fehler, bool saldoTrotzFehler)
{
    // When the balance did not come with the failed fetch, a second line says it is from the fetch
    // before.
    return QStringLiteral("Der letzte Abruf ging schief: ") + fehler
        + (saldoTrotzFehler ? QString() : QStringLiteral("\nDer Kontostand stammt vom Abruf davor."));
}

QString kategorienhilfe(const QString& name)
{
    return QStringLiteral("Alle Umsätze der Kategorie „") + name + QStringLiteral("“ über alle Konten");
}

namespace {

// Each account's nearest group name as `AccountGroup::gruppenname` finds it (depth first, a group's
// own accounts before its sub-groups', the first hit wins), in one walk instead of one per account.
void sammleGruppennamen(const AccountGroup& gruppe, QHash<QString, QString>& namen)
{
    // The walk starts with the root's sub-groups, so accounts held directly by the root are never
    // recorded. Example: if A sits in the root and B in group "Sparkasse", B maps to "Sparkasse",
    // while A is missing and later falls back to "Weitere Konten".
    for (const AccountGroup& g : gruppe.groups) {
        for (const BankAccount& k : g.accounts)
            if (!namen.contains(k.id))
                namen.insert(k.id, g.name);
        sammleGruppennamen(g, namen);
    }
}

} // namespace

QList<Auszugsgruppe> auszuegeNachBank(const AccountGroup& root, const QList<Auszugsbestand>& auszuege)
{
    QList<Auszugsgruppe> gruppen;
    // With no statements, the account tree is not walked at all.
    if (auszuege.isEmpty())
        return gruppen;
    QHash<QString, QString> namen;
    sammleGruppennamen(root, namen);
    for (const Auszugsbestand& a : auszuege) {
        const QString bank = namen.value(a.konto.id, QStringLiteral("Weitere Konten"));
        // A linear search per statement merges equal names and keeps the order of first
        // appearance. The stable sort keeps that order for names the comparison treats as equal.
        auto it = std::find_if(gruppen.begin(), gruppen.end(), [&](const Auszugsgruppe& g) { return g.bank == bank; });
        if (it == gruppen.end())
            gruppen.append({ bank, { a } });
        else
            it->konten.append(a);
    }
    std::stable_sort(gruppen.begin(), gruppen.end(),
        [](const Auszugsgruppe& a, const Auszugsgruppe& b) { return Lokalisierung::vergleiche(a.bank, b.bank) < 0; });
    return gruppen;
}

} // namespace pq::Sidebartexte
