/*
 * Opens the category manager as a sheet of the split view, shown while `showingCategories` is set.
 * A request from the split view sets the field and a lock resets all fields; the sheet follows
 * them through `felderGeaendert`. Each time the sheet is built, the factory gets the store's
 * categories as they are then, along with actions that call the store directly. Without a factory,
 * nothing opens.
 */
#include "ui/main/Kategoriensteuerung.h"

#include "store/AccountStore.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/main/Hauptbereich.h"

#include <QDialog>

namespace pq {

Kategoriensteuerung::Kategoriensteuerung(AccountStore& store, Hauptbereich& bereich)
    : QObject(&bereich)
    , m_store(store)
{
    using F = Felder;
    connect(&bereich, &Hauptbereich::kategorienGewuenscht, this,
        [this] { aendere([](F& f) { f.showingCategories = true; }); });
    // A lock clears the field, so the open manager closes.
    connect(&bereich, &Hauptbereich::wirdGesperrt, this, [this] { aendere([](F& f) { f = {}; }); });
    // The sheet's condition reads the fields through this pointer, so it sees each later change
    // instead of a copy made here.
    const F* f = &m_felder;
    auto schliessen = [this] { aendere([](F& x) { x.showingCategories = false; }); };
    bereich
        .baueBlatt(
            QStringLiteral("kategorien"), [f] { return f->showingCategories; }, schliessen,
            [this, schliessen](QWidget& eltern) -> QDialog* {
                // No factory means no sheet, even while the field is set.
                if (!m_fabrik)
                    return nullptr;
                KategorienVerwaltungModell::Aktionen k;
                k.add = [this](const QString& name, const QString& farbe) { return m_store.addCategory(name, farbe); };
                k.update = [this](const Category& c) { return m_store.updateCategory(c); };
                k.remove = [this](const QString& id) { return m_store.deleteCategory(id); };
                k.usageCount = [this](const QString& id) { return m_store.postingCount(id); };
                k.applyRules = [this] { return m_store.applyRules(); };
                k.close = schliessen;
                return m_fabrik(eltern, m_store.categories(), std::move(k));
            })
        .folgt(this, &Kategoriensteuerung::felderGeaendert);
}

void Kategoriensteuerung::aendere(const std::function<void(Felder&)>& aenderung)
{
    // The change is applied before the signal, so everything that follows the signal reads the new
    // fields.
    aenderung(m_felder);
    Q_EMIT felderGeaendert();
}

} // namespace pq

#include "moc_Kategoriensteuerung.cpp"
