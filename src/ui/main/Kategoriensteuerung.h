#pragma once

#include "model/Category.h"
#include "ui/categories/KategorienVerwaltungModell.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace pq {

class AccountStore;
class Hauptbereich;

// The category manager, opened from the toolbar of the split view as its sheet and working on
// the store. It lives as long as the split view it serves.
class Kategoriensteuerung : public QObject
{
    Q_OBJECT

public:
    // The manager over the store's categories; its actions work on the store, `close` clears
    // the field.
    using Kategorienfabrik = std::function<QDialog*(
        QWidget& eltern, const QList<Category>& kategorien, KategorienVerwaltungModell::Aktionen aktionen)>;
    // The field of the sheet; each change notifies through `felderGeaendert`.
    struct Felder
    {
        bool showingCategories = false;
    };

    Kategoriensteuerung(AccountStore& store, Hauptbereich& bereich);

    // Without it the manager opens nothing.
    void setzeKategorienfabrik(Kategorienfabrik fabrik) { m_fabrik = std::move(fabrik); }
    const Felder& felder() const { return m_felder; }
    void aendere(const std::function<void(Felder&)>& aenderung);

Q_SIGNALS:
    void felderGeaendert();

private:
    AccountStore& m_store;
    Kategorienfabrik m_fabrik;
    Felder m_felder;
};

} // namespace pq
