// Editing the account tree: adding, moving and removing accounts and groups.

#include "store/AccountStore.h"

#include "store/Gruppenbaum.h"
#include "store/PayPalZugang.h"

#include <QSet>

namespace pq {

namespace {

// A group with both optional fields unset and no sub-groups, holding `konten` (none by default).
AccountGroup neueGruppe(const QString& id, const QString& name, const QList<BankAccount>& konten = {})
{
    return AccountGroup { id, name, std::nullopt, std::nullopt, konten, {} };
}

// "gruppe-" and eight upper-case hexadecimal digits.
QString neueGruppenID(const AccountGroup& root)
{
    return Gruppenbaum::neueID(root, QStringLiteral("gruppe-"), false);
}

} // namespace

void AccountStore::beendeBeispieldaten()
{
    // When no sample data is showing, nothing happens.
    if (!m_showingSampleData)
        return;
    // The sample tree is thrown away whole, so real accounts never end up mixed with sample ones.
    setzeRoot(AccountGroup::leereWurzel());
    setzeShowingSampleData(false);
}

// Must run after the tree change: only ids no longer found in the tree lose their credentials. For
// example, with ids {A, B} and B still in the tree, only A's are deleted.
void AccountStore::loeschePayPalZugaenge(const QStringList& ids)
{
    QSet<QString> bleiben;
    for (const BankAccount& konto : m_root.allAccounts())
        bleiben.insert(konto.id);
    QStringList weg;
    for (const QString& id : ids) {
        // An account of that id still in the tree keeps its credentials.
        if (!bleiben.contains(id))
            weg.append(id);
    }
    if (weg.isEmpty())
        return;
    // Each removal is a blocking call to the keyring: on the queue, not the GUI thread. The
    // save queued after it by the caller ends only once it is done.
    m_schlange.reiheEin([weg, schluesselbund = m_schluesselbund] {
        for (const QString& id : weg)
            PayPalZugang::loesche(id, *schluesselbund);
    });
}

QFuture<std::optional<QString>> AccountStore::lege(const BankAccount& konto, const QString& in)
{
    // The sample data is cleared before the check, so the new id is only compared with real
    // accounts.
    beendeBeispieldaten();
    // A repeated id is refused before anything changes. The answer is a message for the user, not
    // a failed future; an empty optional means success.
    for (const BankAccount& vorhanden : m_root.allAccounts()) {
        if (vorhanden.id == konto.id)
            return QtFuture::makeReadyFuture(std::optional<QString>(
                QStringLiteral("Das Konto „%1“ hat dieselbe Kennung und ist schon angelegt. Ein zweites Konto mit "
                               "dieser Kennung lässt sich nicht anlegen.")
                    .arg(vorhanden.displayName)));
    }
    aendereRoot([&](AccountGroup& root) {
        // An existing top-level group named `in` takes the account. Otherwise a new group of that
        // name holds it.
        if (AccountGroup* gruppe = Gruppenbaum::direkteGruppe(root, in))
            gruppe->accounts.append(konto);
        else
            root.groups.append(neueGruppe(root.freieGruppenID(in), in, { konto }));
    });
    setzeShowingSampleData(false);
    return save(Speicherart::aenderung).then(this, [] { return std::optional<QString>(); });
}

// Yields how many accounts were added. For konten [A, B, A] with A already in the tree, only B is
// added and 1 is the answer. With nothing new there is no save and the sample data stays.
QFuture<int> AccountStore::lege(const QList<BankAccount>& konten, const QString& in)
{
    QSet<QString> bekannt;
    for (const BankAccount& konto : m_root.allAccounts())
        bekannt.insert(konto.id);
    QList<BankAccount> neue;
    for (const BankAccount& konto : konten) {
        // Each id once, also when the list repeats it.
        if (!bekannt.contains(konto.id)) {
            bekannt.insert(konto.id);
            neue.append(konto);
        }
    }
    if (neue.isEmpty())
        return QtFuture::makeReadyFuture(0);
    beendeBeispieldaten();
    aendereRoot([&](AccountGroup& root) {
        if (AccountGroup* gruppe = Gruppenbaum::direkteGruppe(root, in))
            gruppe->accounts += neue;
        else
            root.groups.append(neueGruppe(neueGruppenID(root), in, neue));
    });
    setzeShowingSampleData(false);
    const int anzahl = static_cast<int>(neue.size());
    return save(Speicherart::aenderung).then(this, [anzahl] { return anzahl; });
}

QFuture<bool> AccountStore::verschiebe(QString konto, QString nachGruppe)
{
    std::optional<BankAccount> gefunden;
    for (const BankAccount& a : m_root.allAccounts()) {
        if (a.id == konto) {
            gefunden = a;
            break;
        }
    }
    // The account is copied before removal, because removeAccount drops it from the tree. An
    // unknown account or target group name yields false without saving.
    if (!gefunden || !m_root.alleGruppennamen().contains(nachGruppe))
        return QtFuture::makeReadyFuture(false);
    aendereRoot([&](AccountGroup& root) {
        // Removal comes before adding, so the tree never holds the account twice.
        root.removeAccount(konto);
        root.addAccount(*gefunden, nachGruppe);
    });
    return save(Speicherart::aenderung).then(this, [] { return true; });
}

QFuture<void> AccountStore::entferneKonto(QString konto)
{
    aendereRoot([&](AccountGroup& root) { root.removeAccount(konto); });
    // This runs after the removal, so the id is no longer in the tree and its credentials are
    // deleted.
    loeschePayPalZugaenge({ konto });
    return save(Speicherart::aenderung);
}

QFuture<std::optional<QString>> AccountStore::legeGruppe(const QString& name, const std::optional<QString>& in)
{
    // An unknown parent places nothing; the store saves all the same.
    const int ebene = (in ? Gruppenbaum::ebene(m_root, *in).value_or(0) : 0) + 1;
    if (ebene > Gruppenbaum::hoechsteEbene)
        return QtFuture::makeReadyFuture(std::optional<QString>(
            QStringLiteral("Die Gruppe „%1“ lässt sich hier nicht anlegen: Gruppen lassen sich höchstens %2 Ebenen "
                           "tief ineinanderlegen.")
                .arg(name)
                .arg(Gruppenbaum::hoechsteEbene)));
    aendereRoot([&](AccountGroup& root) { root.fuege(neueGruppe(neueGruppenID(root), name), in); });
    return save(Speicherart::aenderung).then(this, [] { return std::optional<QString>(); });
}

QFuture<void> AccountStore::entferneGruppe(QString gruppe)
{
    // The ids are taken before the removal. loeschePayPalZugaenge keeps those still in the tree,
    // so only the accounts that left with the group lose their credentials.
    QStringList vorher;
    for (const BankAccount& konto : m_root.allAccounts())
        vorher.append(konto.id);
    aendereRoot([&](AccountGroup& root) { root.removeGroup(gruppe); });
    // The accounts that went with the group leave no credentials behind.
    loeschePayPalZugaenge(vorher);
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::verschiebeGruppe(QString gruppe, AccountGroup::Richtung richtung)
{
    // Changes m_root directly rather than through aendereRoot, so rootChanged is emitted by hand.
    // When nothing moved, there is no signal and no save.
    if (!m_root.verschiebeGruppe(gruppe, richtung))
        return QtFuture::makeReadyFuture();
    Q_EMIT rootChanged();
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::verschiebeKonto(QString konto, AccountGroup::Richtung richtung)
{
    if (!m_root.verschiebeKonto(konto, richtung))
        return QtFuture::makeReadyFuture();
    Q_EMIT rootChanged();
    return save(Speicherart::aenderung);
}

} // namespace pq
