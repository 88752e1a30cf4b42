// Taking postings read from files into the open database.

#include "store/AccountStore.h"

#include "model/Empfaengerbuch.h"
#include "model/MoneyMoneyImport.h"
#include "model/Uuid.h"
#include "store/Gruppenbaum.h"

#include <QSet>
#include <algorithm>

namespace pq {

namespace {

// The postings of `umsaetze` that the first account `kontoID` of the tree does not hold yet.
QList<Posting> nochNichtDa(const AccountGroup& root, const QString& kontoID, const QList<Posting>& umsaetze)
{
    QSet<Umsatzkennung> vorhanden;
    for (const BankAccount& konto : root.allAccounts()) {
        if (konto.id == kontoID) {
            for (const Posting& p : konto.postings)
                vorhanden.insert(p.id);
            break;
        }
    }
    QList<Posting> neu;
    for (const Posting& p : umsaetze) {
        if (!vorhanden.contains(p.id))
            neu.append(p);
    }
    return neu;
}

bool hatKonto(const AccountGroup& root, const QString& kontoID)
{
    const QList<BankAccount> alle = root.allAccounts();
    return std::any_of(alle.cbegin(), alle.cend(), [&](const BankAccount& k) { return k.id == kontoID; });
}

// `basis`, or with "-2", "-3", … appended when a group of the tree holds it already.
QString freieID(const AccountGroup& root, const QString& basis)
{
    auto belegt = [&](const QString& id) { return id == AccountGroup::wurzelID() || root.gruppe(id).has_value(); };
    if (!belegt(basis))
        return basis;
    for (int n = 2;; ++n) {
        const QString kandidat = basis + u'-' + QString::number(n);
        if (!belegt(kandidat))
            return kandidat;
    }
}

// The first group named `name` below `in` (not `in` itself): each group before its own
// sub-groups, depth first. With it, how many levels below `in` it sits.
std::optional<std::pair<const AccountGroup*, int>> gruppeMitNamen(const AccountGroup& in, const QString& name)
{
    for (const AccountGroup& g : in.groups) {
        if (g.name == name)
            return std::pair { &g, 1 };
        if (const auto tiefer = gruppeMitNamen(g, name))
            return std::pair { tiefer->first, tiefer->second + 1 };
    }
    return std::nullopt;
}

// The postings of a take-over as they enter the database at `jetzt`: a time added later than
// it (a clock running ahead where they were read) is brought back to it.
QList<Posting> bisJetzt(QList<Posting> umsaetze, const QDateTime& jetzt)
{
    auto voraus = [&](const Posting& p) { return p.addedAt && *p.addedAt > jetzt; };
    // Written only when one lies ahead: the list is shared with the caller's.
    if (std::none_of(umsaetze.cbegin(), umsaetze.cend(), voraus))
        return umsaetze;
    for (Posting& p : umsaetze) {
        if (voraus(p))
            p.addedAt = jetzt;
    }
    return umsaetze;
}

// Adds the postings to the account `ziel` so that those with a time added show as new: a
// `lastSeen` (or a seen posting's time added) at or after the earliest of them is moved
// before it first (BankAccount::machePlatzFuerNeue).
void nimmAuf(AccountGroup& root, const QList<Posting>& umsaetze, const QString& ziel)
{
    std::optional<QDateTime> ab;
    for (const Posting& p : umsaetze) {
        if (p.addedAt && (!ab || *p.addedAt < *ab))
            ab = p.addedAt;
    }
    if (ab) {
        // Whole seconds, as the file keeps points in time.
        const QDateTime sekunde = QDateTime::fromSecsSinceEpoch(ab->toSecsSinceEpoch(), Qt::UTC);
        root.updateAccountFields(ziel, [&](BankAccount& a) { a.machePlatzFuerNeue(sekunde); });
    }
    root.addPostings(umsaetze, ziel);
}

QDateTime jetztInSekunden()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

} // namespace

std::optional<QString> AccountStore::gruppeAnlegen(const QStringList& pfad)
{
    std::optional<QString> eltern;
    const AccountGroup* unter = &m_root;
    int ebene = 0;
    for (const QString& name : pfad) {
        if (name.isEmpty())
            continue;
        // A path from a foreign file may nest without end: its deeper names are dropped.
        if (ebene >= Gruppenbaum::hoechsteEbene)
            break;
        // Once a group has been made, the rest of the path is new below it; `unter` is then
        // unset, since the tree it pointed into has changed.
        if (unter) {
            if (const auto gefunden = gruppeMitNamen(*unter, name)) {
                unter = gefunden->first;
                eltern = unter->id;
                ebene += gefunden->second;
                continue;
            }
            unter = nullptr;
        }
        const QString id = Gruppenbaum::neueID(m_root, QStringLiteral("mm-"), true);
        aendereRoot([&](AccountGroup& root) {
            root.fuege(AccountGroup { id, name, std::nullopt, std::nullopt, {}, {} }, eltern);
        });
        eltern = id;
        ebene += 1;
    }
    return eltern;
}

QFuture<AccountStore::Uebernommen> AccountStore::uebernimmAusMoneyMoney(
    const QList<MoneyMoneyUebernahme>& eintraege, const QList<Category>& neueKategorien)
{
    setzeCategories(m_categories + neueKategorien);
    beendeBeispieldaten();

    const QDateTime jetzt = jetztInSekunden();
    Uebernommen zahlen;
    QList<Posting> fuerDasBuch;
    // Postings and securities into an account the tree holds.
    auto inVorhandenes = [&](const QString& ziel, const QList<Posting>& umsaetze, const QList<Wertpapier>& papiere) {
        const QList<Posting> aufnehmen = bisJetzt(nochNichtDa(m_root, ziel, umsaetze), jetzt);
        zahlen.umsaetze += static_cast<int>(aufnehmen.size());
        aendereRoot([&](AccountGroup& root) {
            nimmAuf(root, aufnehmen, ziel);
            if (!papiere.isEmpty())
                root.updateAccountFields(ziel, [&](BankAccount& a) { a.wertpapiere = papiere; });
        });
    };
    for (const MoneyMoneyUebernahme& e : eintraege) {
        if (e.ziel && e.umsaetze.isEmpty() && e.wertpapiere.isEmpty())
            continue;
        fuerDasBuch += e.umsaetze;
        if (e.ziel) {
            inVorhandenes(*e.ziel, e.umsaetze, e.wertpapiere);
            continue;
        }
        BankAccount konto = MoneyMoneyImport::neuesKonto(
            e.name, e.iban.value_or(QString()), bisJetzt(e.umsaetze, jetzt), e.saldo, true);
        // Taken over before (or twice in one list): a second account of the id would be a
        // twin that every later change by id hits as well.
        if (hatKonto(m_root, konto.id)) {
            inVorhandenes(konto.id, e.umsaetze, e.wertpapiere);
            continue;
        }
        konto.currencyCode = e.waehrung;
        if (!e.wertpapiere.isEmpty())
            konto.wertpapiere = e.wertpapiere;
        if (!e.art.isEmpty())
            konto.kontoart = e.art;
        const std::optional<QString> gruppe = gruppeAnlegen(e.gruppenweg);
        aendereRoot([&](AccountGroup& root) { root.fuege(konto, gruppe); });
        zahlen.umsaetze += static_cast<int>(e.umsaetze.size());
        zahlen.konten += 1;
    }
    setzeEmpfaenger(Empfaengerbuch::ausUmsaetzen(fuerDasBuch, m_empfaenger));
    setzeShowingSampleData(false);
    return save(Speicherart::aenderung).then(this, [zahlen] { return zahlen; });
}

QFuture<int> AccountStore::importPostings(const QList<Posting>& gelesen, const std::optional<QString>& into,
    const std::optional<BankAccount>& neuesKonto, const QList<Category>& neueKategorien,
    const std::optional<Decimal>& kontostand)
{
    setzeCategories(m_categories + neueKategorien);

    const QDateTime jetzt = jetztInSekunden();
    const QList<Posting> umsaetze = bisJetzt(gelesen, jetzt);
    std::optional<QString> ziel = into;
    std::optional<BankAccount> neu = neuesKonto;
    if (neu)
        neu->postings = bisJetzt(neu->postings, jetzt);
    if (m_showingSampleData) {
        beendeBeispieldaten();
        if (!neu && ziel) {
            // The target was a sample account, now gone: a new account takes its place.
            BankAccount konto = BankAccount::neu(
                QStringLiteral("import"), Uuid::neu().left(8).toLower(), QStringLiteral("Importiertes Konto"));
            konto.balance = kontostand.value_or(Decimal());
            konto.symbolName = QStringLiteral("tray.and.arrow.down");
            konto.offline = true;
            konto.postings = umsaetze;
            neu = konto;
            ziel.reset();
        }
    }

    // A new account the tree holds already would become its twin, and every later change by
    // id would hit both: its postings go into the account there instead.
    QList<Posting> fuerDasBuch;
    QList<Posting> zuImportieren = umsaetze;
    if (neu && hatKonto(m_root, neu->id)) {
        ziel = neu->id;
        fuerDasBuch = neu->postings;
        zuImportieren = neu->postings;
        neu.reset();
    }

    int anzahl = 0;
    if (neu) {
        anzahl = static_cast<int>(neu->postings.size());
        fuerDasBuch = neu->postings;
        aendereRoot([&](AccountGroup& root) {
            root.groups.append(AccountGroup { freieID(root, QStringLiteral("import-") + neu->id),
                neu->productName.value_or(QStringLiteral("Importiert")), std::nullopt, std::nullopt, { *neu }, {} });
        });
    } else if (ziel) {
        const QList<Posting> aufnehmen = nochNichtDa(m_root, *ziel, zuImportieren);
        anzahl = static_cast<int>(aufnehmen.size());
        aendereRoot([&](AccountGroup& root) { nimmAuf(root, aufnehmen, *ziel); });
    }
    if (kontostand && ziel)
        aendereRoot([&](AccountGroup& root) {
            root.updateAccountFields(*ziel, [&](BankAccount& a) { a.balance = *kontostand; });
        });

    setzeEmpfaenger(Empfaengerbuch::ausUmsaetzen(fuerDasBuch + umsaetze, m_empfaenger));
    setzeShowingSampleData(false);
    return save(Speicherart::aenderung).then(this, [anzahl] { return anzahl; });
}

} // namespace pq
