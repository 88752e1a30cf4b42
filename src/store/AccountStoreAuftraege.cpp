// The outbox, order templates and template folders.

#include "store/AccountStore.h"

#include "model/Empfaengerbuch.h"
#include "model/Vorlagenbaum.h"

#include <QDateTime>

#include <algorithm>

namespace pq {

namespace {

// Returns an iterator to the first element whose `id` equals `id`, or `liste.end()` when there is
// none. With repeated ids only the first is found. The iterator points into the caller's list, so
// it is only good until that list changes.
template <class T> typename QList<T>::iterator erstes(QList<T>& liste, const QString& id)
{
    return std::find_if(liste.begin(), liste.end(), [&](const T& e) { return e.id == id; });
}

} // namespace

// Adds the order's payee, IBAN and BIC to the payee book, stamped with the current time cut to
// whole seconds. Every change to an order in the outbox ends here, so the book keeps up with what
// was typed in.
void AccountStore::merkeEmpfaenger(const Zahlungsauftrag& auftrag)
{
    // Whole seconds, as the file keeps points in time.
    const QDateTime jetzt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    setzeEmpfaenger(Empfaengerbuch::ergaenze(m_empfaenger, auftrag.empfaenger, auftrag.iban, auftrag.bic, jetzt));
}

QFuture<void> AccountStore::legeInAusgangskorb(const Zahlungsauftrag& auftrag)
{
    // Works on a copy and hands the whole list to the setter in one step, so the stored list is
    // never seen half changed.
    QList<Zahlungsauftrag> liste = m_auftraege;
    // Two orders of one id would both be sent, and taking one out after the bank accepted
    // it would take both: the new state of the order replaces the old.
    liste.removeIf([&](const Zahlungsauftrag& a) { return a.id == auftrag.id; });
    // The newest order goes to the front of the outbox.
    liste.prepend(auftrag);
    setzeAuftraege(liste);
    merkeEmpfaenger(auftrag);
    return save(Speicherart::aenderung);
}

// Replaces the order in place, so it keeps its position. An id not in the outbox (for example, one
// taken out meanwhile) is put back in at the front through legeInAusgangskorb.
QFuture<void> AccountStore::aktualisiere(const Zahlungsauftrag& auftrag)
{
    QList<Zahlungsauftrag> liste = m_auftraege;
    const auto it = erstes(liste, auftrag.id);
    if (it == liste.end())
        return legeInAusgangskorb(auftrag);
    *it = auftrag;
    setzeAuftraege(liste);
    merkeEmpfaenger(auftrag);
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::entferneAusAusgangskorb(const QSet<QString>& ids)
{
    // An empty set changes nothing and returns a finished future without saving.
    if (ids.isEmpty())
        return QtFuture::makeReadyFuture();
    QList<Zahlungsauftrag> liste = m_auftraege;
    liste.removeIf([&](const Zahlungsauftrag& a) { return ids.contains(a.id); });
    setzeAuftraege(liste);
    return save(Speicherart::aenderung);
}

// Takes the template by value and clears its bank order, so a template never carries one and the
// caller's object stays as it was.
Vorlage AccountStore::ohneBankauftrag(Vorlage vorlage)
{
    vorlage.auftrag.bankauftrag.reset();
    return vorlage;
}

QFuture<void> AccountStore::lege(const Vorlage& vorlage)
{
    // Appended at the end, with no check for an id the list already holds.
    setzeVorlagen(m_vorlagen + QList<Vorlage> { ohneBankauftrag(vorlage) });
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::aktualisiere(const Vorlage& vorlage)
{
    QList<Vorlage> liste = m_vorlagen;
    const auto it = erstes(liste, vorlage.id);
    // An unknown id changes nothing and returns a finished future without saving.
    if (it == liste.end())
        return QtFuture::makeReadyFuture();
    *it = ohneBankauftrag(vorlage);
    setzeVorlagen(liste);
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::entferneVorlage(const QString& id)
{
    QList<Vorlage> liste = m_vorlagen;
    liste.removeIf([&](const Vorlage& v) { return v.id == id; });
    setzeVorlagen(liste);
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::verschiebeVorlage(const QString& id, const std::optional<QString>& nach)
{
    QList<Vorlage> liste = m_vorlagen;
    const auto it = erstes(liste, id);
    if (it == liste.end())
        return QtFuture::makeReadyFuture();
    // `nach` is stored as given. An empty optional clears the folder.
    it->ordnerID = nach;
    setzeVorlagen(liste);
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::legeVorlagenordner(const QString& name, const std::optional<QString>& in)
{
    Vorlagenordner ordner;
    ordner.name = name;
    ordner.elternID = in;
    setzeVorlagenordner(m_vorlagenordner + QList<Vorlagenordner> { ordner });
    return save(Speicherart::aenderung);
}

// Everything but the parent comes from `ordner`. The stored parent is put back, so an edit can
// never move a folder, and moves only go through verschiebeVorlagenordner and its check.
QFuture<void> AccountStore::aktualisiere(const Vorlagenordner& ordner)
{
    QList<Vorlagenordner> liste = m_vorlagenordner;
    const auto it = erstes(liste, ordner.id);
    if (it == liste.end())
        return QtFuture::makeReadyFuture();
    const std::optional<QString> eltern = it->elternID;
    *it = ordner;
    it->elternID = eltern;
    setzeVorlagenordner(liste);
    return save(Speicherart::aenderung);
}

// Yields false when Vorlagenbaum refuses the move or the id is unknown, with nothing saved. It
// yields true only once the save has finished.
QFuture<bool> AccountStore::verschiebeVorlagenordner(const QString& id, const std::optional<QString>& nach)
{
    if (!Vorlagenbaum::darfVerschieben(id, nach, m_vorlagenordner))
        return QtFuture::makeReadyFuture(false);
    QList<Vorlagenordner> liste = m_vorlagenordner;
    const auto it = erstes(liste, id);
    if (it == liste.end())
        return QtFuture::makeReadyFuture(false);
    it->elternID = nach;
    setzeVorlagenordner(liste);
    return save(Speicherart::aenderung).then(this, [] { return true; });
}

QFuture<void> AccountStore::entferneVorlagenordner(const QString& id)
{
    // Folders and templates that are left come back together and are both set before the single
    // save.
    const Vorlagenbaum::Rest rest = Vorlagenbaum::entfernen(id, m_vorlagenordner, m_vorlagen);
    setzeVorlagenordner(rest.ordner);
    setzeVorlagen(rest.vorlagen);
    return save(Speicherart::aenderung);
}

} // namespace pq
