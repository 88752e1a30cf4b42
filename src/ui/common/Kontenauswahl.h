#pragma once

#include "model/AccountGroup.h"

#include <QAbstractListModel>
#include <QSet>
#include <QWidget>
#include <optional>

class QLabel;
class QListView;
class QPushButton;

namespace pq {

// The accounts below a root group as one flat list of check rows: within every group its
// sub-groups with their contents first, then its own accounts. A group's row stands for all
// accounts below it and is ticked only when it has accounts and all of them are ticked (no
// mixed state). The ticked ids live here; every change is announced whole.
class KontenauswahlModell : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Rolle { IdRolle = Qt::UserRole + 1, TiefeRolle, IstGruppeRolle };

    struct Eintrag
    {
        bool gruppe = false;
        QString id; // "g:" or "k:" before the group's or account's id
        QString name;
        QString symbol;
        int tiefe = 0;
        QStringList konten; // the ids this row ticks: a group's allAccounts, an account itself

        bool operator==(const Eintrag&) const = default;
    };

    // The flat list; the root itself is not listed.
    static QList<Eintrag> eintraege(const AccountGroup& wurzel);
    // The list's height: the fixed height when given, else 24 per row and 12, within 96 and `hoechstens`.
    static int hoehe(qsizetype eintraege, std::optional<double> fest = std::nullopt, double hoechstens = 340);
    // "keins gewählt", "1 Konto", "7 Konten".
    static QString anzahlText(qsizetype anzahl);

    explicit KontenauswahlModell(AccountGroup wurzel, QSet<QString> gewaehlt = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<Eintrag>& zeilen() const { return m_eintraege; }
    const QSet<QString>& gewaehlt() const { return m_gewaehlt; }
    void setzeGewaehlt(const QSet<QString>& ids);
    bool angehakt(int zeile) const;
    // Ticks or unticks a row; a group without accounts changes nothing.
    void schalte(int zeile, bool an);
    // Every account of the tree, ids outside it dropped.
    void alleAuswaehlen();
    void keineAuswaehlen();
    QString anzahlText() const { return anzahlText(m_gewaehlt.size()); }

Q_SIGNALS:
    void gewaehltGeaendert(const QSet<QString>& gewaehlt);

private:
    AccountGroup m_wurzel;
    QList<Eintrag> m_eintraege;
    QSet<QString> m_gewaehlt;
};

// The check list with "Alle auswählen", "Keine auswählen" and the count of ticked accounts.
class Kontenauswahl : public QWidget
{
    Q_OBJECT

public:
    Kontenauswahl(const AccountGroup& wurzel, const QSet<QString>& gewaehlt, std::optional<double> hoehe = std::nullopt,
        double hoechstens = 340, QWidget* parent = nullptr);

    KontenauswahlModell& modell() { return *m_modell; }
    QListView* liste() const { return m_liste; }
    QPushButton* alleKnopf() const { return m_alle; }
    QPushButton* keineKnopf() const { return m_keine; }
    QLabel* anzahl() const { return m_anzahl; }

Q_SIGNALS:
    void gewaehltGeaendert(const QSet<QString>& gewaehlt);

private:
    KontenauswahlModell* m_modell = nullptr;
    QListView* m_liste = nullptr;
    QPushButton* m_alle = nullptr;
    QPushButton* m_keine = nullptr;
    QLabel* m_anzahl = nullptr;
};

} // namespace pq
