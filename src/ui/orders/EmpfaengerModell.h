#pragma once

#include "model/Empfaenger.h"
#include "model/Suchtext.h"

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <optional>

namespace pq {

class AccountStore;

// The payee book as table rows: name, IBAN (grouped), BIC, last use, count. `Qt::UserRole`
// gives the entry's id.
class EmpfaengerTabelle : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Spalte { name, iban, bic, zuletzt, anzahl, spalten };
    explicit EmpfaengerTabelle(QObject* parent = nullptr);

    void setzeBuch(const QList<Empfaenger>& buch);
    const QList<Empfaenger>& buch() const { return m_buch; }

    // What search and sort compare, made once per entry when the book is set, so a keystroke
    // in the search field folds no name again.
    struct Schluessel
    {
        Suchtext::Faltungen name;
        Suchtext::Faltungen iban;
        QString sortName;
    };
    const Schluessel& schluessel(int zeile) const { return m_schluessel.at(zeile); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Empfaenger> m_buch;
    QList<Schluessel> m_schluessel;
};

// Search and sort of the table: the trimmed term in the name or the stored IBAN (folded as
// the search of the whole program folds), sorted by the column's key.
class EmpfaengerFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit EmpfaengerFilter(QObject* parent = nullptr);
    void setzeSuche(const QString& suche);
    const QString& suche() const { return m_suche; }
    // The ids of the rows in the order shown.
    QStringList ids() const;

protected:
    bool filterAcceptsRow(int zeile, const QModelIndex& eltern) const override;
    bool lessThan(const QModelIndex& links, const QModelIndex& rechts) const override;

private:
    QString m_suche;
    std::optional<Suchtext::Begriff> m_begriff;
};

// The payee book window without widgets: the editor's entry, the entry waiting for its delete
// confirmation, the footer's message. Changes go straight to the store. When the store leaves
// `unlocked` both close and `geschlossen` asks the window to go, storing nothing.
class EmpfaengerModell : public QObject
{
    Q_OBJECT

public:
    explicit EmpfaengerModell(AccountStore& store, QObject* parent = nullptr);

    AccountStore& store() const { return m_store; }
    QString zaehlzeile() const;
    static QString loeschText(const Empfaenger& e);

    const std::optional<QString>& auswahl() const { return m_auswahl; }
    void setzeAuswahl(const std::optional<QString>& id);
    const std::optional<Empfaenger>& entwurf() const { return m_entwurf; }
    const std::optional<Empfaenger>& zumLoeschen() const { return m_zumLoeschen; }
    const std::optional<QString>& meldung() const { return m_meldung; }

    void neu();
    // The entry with that id in the whole book; an id not in the book does nothing.
    void bearbeite(const QString& id);
    void frageLoeschen(const QString& id);
    void bearbeiteAuswahl();
    void loescheAuswahl();
    void sichern(const Empfaenger& e);
    void abbrechen();
    void loeschenBestaetigt();
    void loeschenAbgebrochen();
    void ausUmsaetzen();
    static QString meldungFuer(int ergaenzt);

Q_SIGNALS:
    void geaendert();
    void geschlossen();

private:
    std::optional<Empfaenger> finde(const QString& id) const;

    AccountStore& m_store;
    std::optional<QString> m_auswahl;
    std::optional<Empfaenger> m_entwurf;
    std::optional<Empfaenger> m_zumLoeschen;
    std::optional<QString> m_meldung;
};

} // namespace pq
