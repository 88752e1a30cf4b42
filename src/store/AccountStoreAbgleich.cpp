// Merging what a fetch brought into the open database.

#include "store/AccountStore.h"

#include "model/Empfaengerbuch.h"
#include "store/Gruppenbaum.h"

#include <QDateTime>

namespace pq {

QFuture<Kontenabgleich::Bericht> AccountStore::uebernehme(const QList<BankAccount>& abruf, const QString& gruppenname,
    const QSet<QString>& teilweise, const QSet<QString>& lueckenhaft)
{
    beendeBeispieldaten();
    // Whole seconds, as the file keeps points in time: merged accounts then read back equal.
    const QDateTime jetzt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    const Kontenabgleich::Ergebnis ergebnis = Kontenabgleich::zusammenfuehren(m_root.allAccounts(), abruf, jetzt, teilweise);

    aendereRoot([&](AccountGroup& root) {
        for (const BankAccount& konto : ergebnis.aktualisierte)
            root.updateAccountFields(konto.id, [&](BankAccount& a) { a = konto; });
        if (ergebnis.neue.isEmpty())
            return;
        if (AccountGroup* gruppe = Gruppenbaum::direkteGruppe(root, gruppenname)) {
            gruppe->accounts += ergebnis.neue;
            return;
        }
        // A fresh id: the lower-cased name may belong to a renamed group or to the root,
        // and removing a group by id would then take the other one with it.
        root.groups.append(AccountGroup {
            root.freieGruppenID(gruppenname), gruppenname, std::nullopt, std::nullopt, ergebnis.neue, {} });
    });

    QList<Posting> umsaetze;
    for (const BankAccount& konto : abruf)
        umsaetze += konto.postings;
    setzeEmpfaenger(Empfaengerbuch::ausUmsaetzen(umsaetze, m_empfaenger));

    setzeShowingSampleData(false);
    const Kontenabgleich::Bericht bericht = ergebnis.bericht;
    return save(Speicherart::aenderung).then(this, [bericht] { return bericht; });
}

QFuture<int> AccountStore::uebernehme(const QList<Zahlungsauftrag>& bankauftraege, const QSet<QString>& fuer)
{
    const int gemeldet = static_cast<int>(bankauftraege.size());
    if (fuer.isEmpty())
        return QtFuture::makeReadyFuture(0);
    const QList<Zahlungsauftrag> neu = Kontenabgleich::zusammenfuehren(m_auftraege, bankauftraege, fuer);
    if (neu == m_auftraege)
        return QtFuture::makeReadyFuture(gemeldet);
    setzeAuftraege(neu);
    return save(Speicherart::aenderung).then(this, [gemeldet] { return gemeldet; });
}

} // namespace pq
