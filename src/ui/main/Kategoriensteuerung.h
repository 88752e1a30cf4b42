#pragma once

#include "model/Category.h"

#include <QFuture>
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
    struct Kategorieaktionen
    {
        std::function<QFuture<void>(const QString& name, const QString& farbe)> add;
        std::function<QFuture<void>(const Category& kategorie)> update;
        std::function<QFuture<void>(const QString& id)> remove;
        std::function<int(const QString& id)> usageCount;
        std::function<QFuture<int>()> applyRules;
    };
    using Kategorienfabrik = std::function<QDialog*(
        QWidget& eltern, const QList<Category>& categories, Kategorieaktionen aktionen, std::function<void()> close)>;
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
