#include "ui/sidebar/Sidebartexte.h"

#include "model/Geldformat.h"
#include "model/Lokalisierung.h"

#include <algorithm>

namespace pq::Sidebartexte {

QString summen(const QMap<QString, Decimal>& summen)
{
    QStringList teile;
    const QString eur = QStringLiteral("EUR");
    if (summen.contains(eur))
        teile.append(formattedMoney(summen.value(eur), eur));
    for (auto it = summen.cbegin(); it != summen.cend(); ++it) {
        if (it.key() != eur)
            teile.append(formattedMoney(it.value(), it.key()));
    }
    return teile.join(QStringLiteral(" · "));
}

QString gruppenhilfe(const AccountGroup& gruppe)
{
    return gruppe.name + u'\n' + QString::number(gruppe.allAccounts().size()) + QStringLiteral(" Konten\n")
        + QStringLiteral("Rechtsklick zum Bearbeiten");
}

QString kontohilfe(const BankAccount& konto, bool imAbruf)
{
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

QString fehlerhilfe(const QString& fehler)
{
    return QStringLiteral("Der letzte Abruf ging schief: ") + fehler
        + QStringLiteral("\nDer Kontostand stammt vom Abruf davor.");
}

QString kategorienhilfe(const QString& name)
{
    return QStringLiteral("Alle Umsätze der Kategorie „") + name + QStringLiteral("“ über alle Konten");
}

QList<Auszugsgruppe> auszuegeNachBank(const AccountGroup& root, const QList<Auszugsbestand>& auszuege)
{
    QList<Auszugsgruppe> gruppen;
    for (const Auszugsbestand& a : auszuege) {
        const QString bank = root.gruppenname(a.konto.id).value_or(QStringLiteral("Weitere Konten"));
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
