// Hand-kept postings of offline accounts, the payee book, categories and their rules.

#include "store/AccountStore.h"

#include "model/CategoryRules.h"
#include "model/Empfaengerbuch.h"
#include "model/Kassenbuch.h"

namespace pq {

// Finds the first account with `kontoID`, runs `aenderung` on a copy and writes the whole result
// back. It returns false and changes nothing when the account is missing or not offline. Its
// callers then skip the save.
bool AccountStore::aendereKasse(const QString& kontoID, const std::function<BankAccount(const BankAccount&)>& aenderung)
{
    std::optional<BankAccount> konto;
    for (const BankAccount& a : m_root.allAccounts()) {
        if (a.id == kontoID) {
            konto = a;
            break;
        }
    }
    // Postings fetched from a bank are the bank's; only offline accounts are kept by hand.
    if (!konto || !konto->istOffline())
        return false;
    const BankAccount neu = aenderung(*konto);
    aendereRoot([&](AccountGroup& root) { root.updateAccountFields(kontoID, [&](BankAccount& a) { a = neu; }); });
    return true;
}

QFuture<void> AccountStore::erfasse(const Posting& umsatz, const QString& auf)
{
    // Recording, editing and removing a posting all go through aendereKasse. A refusal gives a
    // finished future with nothing saved.
    if (!aendereKasse(auf, [&](const BankAccount& k) { return Kassenbuch::erfassen(umsatz, k); }))
        return QtFuture::makeReadyFuture();
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::aendere(const Posting& umsatz, const QString& auf)
{
    if (!aendereKasse(auf, [&](const BankAccount& k) { return Kassenbuch::aendern(umsatz, k); }))
        return QtFuture::makeReadyFuture();
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::entferneUmsatz(QString umsatz, QString von)
{
    if (!aendereKasse(von, [&](const BankAccount& k) { return Kassenbuch::entfernen(umsatz, k); }))
        return QtFuture::makeReadyFuture();
    return save(Speicherart::aenderung);
}

// Replaces the entry with the same id, or appends it at the end when the id is new.
QFuture<void> AccountStore::setze(const Empfaenger& eintrag)
{
    QList<Empfaenger> buch = m_empfaenger;
    const auto it = std::find_if(buch.begin(), buch.end(), [&](const Empfaenger& e) { return e.id == eintrag.id; });
    if (it != buch.end())
        *it = eintrag;
    else
        buch.append(eintrag);
    setzeEmpfaenger(buch);
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::loesche(const QSet<QString>& empfaenger)
{
    // An empty set changes nothing and returns a finished future without saving.
    if (empfaenger.isEmpty())
        return QtFuture::makeReadyFuture();
    QList<Empfaenger> buch = m_empfaenger;
    buch.removeIf([&](const Empfaenger& e) { return empfaenger.contains(e.id); });
    setzeEmpfaenger(buch);
    return save(Speicherart::aenderung);
}

// Rebuilds the book from the postings of all accounts. The answer is the change in the book's
// size: 10 entries before and 13 after gives 3.
QFuture<int> AccountStore::empfaengerAusUmsaetzen()
{
    const qsizetype vorher = m_empfaenger.size();
    QList<Posting> umsaetze;
    for (const BankAccount& konto : m_root.allAccounts())
        umsaetze += konto.postings;
    setzeEmpfaenger(Empfaengerbuch::ausUmsaetzen(umsaetze, m_empfaenger));
    const int neu = static_cast<int>(m_empfaenger.size() - vorher);
    return save(Speicherart::aenderung).then(this, [neu] { return neu; });
}

// Yields nothing for an empty id or one no category has. The search is linear over the list.
std::optional<Category> AccountStore::category(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (const Category& k : m_categories) {
        if (k.id == *id)
            return k;
    }
    return std::nullopt;
}

int AccountStore::postingCount(const QString& categoryID) const
{
    int anzahl = 0;
    // Counts across every account in the tree. A posting with no category never matches.
    for (const BankAccount& konto : m_root.allAccounts()) {
        for (const Posting& p : konto.postings) {
            if (p.categoryID == categoryID)
                ++anzahl;
        }
    }
    return anzahl;
}

QFuture<void> AccountStore::addCategory(const QString& name, const QString& colorName)
{
    setzeCategories(m_categories + QList<Category> { Category::neu(std::nullopt, name, colorName) });
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::updateCategory(const Category& kategorie)
{
    QList<Category> liste = m_categories;
    const auto it = std::find_if(liste.begin(), liste.end(), [&](const Category& k) { return k.id == kategorie.id; });
    if (it == liste.end())
        return QtFuture::makeReadyFuture();
    *it = kategorie;
    setzeCategories(liste);
    return save(Speicherart::aenderung);
}

// Removes the category and clears it from every posting that used it, so no posting points to a
// missing category. Both changes go into one save.
QFuture<void> AccountStore::deleteCategory(QString id)
{
    QList<Category> liste = m_categories;
    liste.removeIf([&](const Category& k) { return k.id == id; });
    setzeCategories(liste);
    aendereRoot([&](AccountGroup& root) {
        root.updatePostings(
            [&](const Posting& p) { return p.categoryID == id; }, [](Posting& p) { p.categoryID.reset(); });
    });
    return save(Speicherart::aenderung);
}

// An empty `categoryID` takes the posting's category away.
QFuture<void> AccountStore::assign(std::optional<QString> categoryID, QString to)
{
    aendereRoot([&](AccountGroup& root) {
        // Posting ids are unique in the tree: the first hit is the posting.
        const Umsatzkennung gesucht(to);
        root.updatePostings(
            [&](const Posting& p) { return p.id == gesucht; }, [&](Posting& p) { p.categoryID = categoryID; }, true);
    });
    return save(Speicherart::aenderung);
}

// Yields the total number of postings the rules changed. When that is 0, the tree is left
// untouched and nothing is saved.
QFuture<int> AccountStore::applyRules()
{
    int anzahl = 0;
    // A copy of the tree is cheap (its lists are shared); only accounts with a new category
    // get a new posting list.
    AccountGroup root = m_root;
    // Returning nothing keeps an account's posting list unchanged.
    root.replacePostings([&](const BankAccount& a) -> std::optional<QList<Posting>> {
        CategoryRules::Ergebnis ergebnis = CategoryRules::apply(a.postings, m_categories);
        if (ergebnis.changed == 0)
            return std::nullopt;
        anzahl += ergebnis.changed;
        return std::move(ergebnis.postings);
    });
    if (anzahl == 0)
        return QtFuture::makeReadyFuture(0);
    // The updated tree replaces the old one in a single step.
    aendereRoot([&](AccountGroup& r) { r = std::move(root); });
    return save(Speicherart::aenderung).then(this, [anzahl] { return anzahl; });
}

} // namespace pq
