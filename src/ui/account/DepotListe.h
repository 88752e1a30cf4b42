#pragma once

#include "model/BankAccount.h"
#include "model/Wertpapier.h"

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <optional>

class QVBoxLayout;

namespace pq {

// The securities positions of a depot, one row each in the stored order: price date, name,
// key figures (quantity, purchase price, current price, profit) and current value. Every
// figure comes from the stored position; the list only formats, and has no header, sorting,
// total or selection. The account page shows it in place of the filter bar and the posting
// list when the account holds positions and no postings, and hands it the account with
// `setzeKonto` whenever the account changes.
class DepotListe : public QScrollArea
{
    Q_OBJECT

public:
    // The texts of one row. `waehrung` is the account's currency, used where a position has none.
    static QString kurstag(const Wertpapier& p);
    static QString titel(const Wertpapier& p);
    static QString stueck(const Decimal& n);
    static QString prozent(const Decimal& anteil);
    static QString kurstext(const Decimal& kurs, const Wertpapier& p, const QString& waehrung);
    // Quantity, purchase price, current price and profit, each only when its source is present.
    static QStringList kennzahlen(const Wertpapier& p, const QString& waehrung);
    struct Gewinn
    {
        QString text;
        bool verlust = false;
        bool operator==(const Gewinn&) const = default;
    };
    static std::optional<Gewinn> gewinn(const Wertpapier& p, const QString& waehrung);
    // The value as money, or "–" when the position has none.
    static QString werttext(const Wertpapier& p, const QString& waehrung);

    explicit DepotListe(QWidget* parent = nullptr);

    void setzeKonto(const BankAccount& konto);
    void setze(const QList<Wertpapier>& papiere, const QString& waehrung);

    const QList<Wertpapier>& papiere() const { return m_papiere; }
    // The row widget of position `i` (for tests and screenshots).
    QWidget* zeile(qsizetype i) const;

private:
    QWidget* baueZeile(const Wertpapier& p);

    QList<Wertpapier> m_papiere;
    QString m_waehrung;
    QVBoxLayout* m_spalte = nullptr;
    QList<QWidget*> m_zeilen;
};

} // namespace pq
