#pragma once

#include "model/BalanceSeries.h"
#include "model/BankAccount.h"
#include "model/PostingFilter.h"
#include "ui/charts/BalanceChart.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace pq {

class AccountStore;

// The balance history of one account in its own window: the account is looked up in the store
// on every change of the tree, the period and the granularity belong to the window alone.
class SaldoverlaufModell : public QObject
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;

    SaldoverlaufModell(AccountStore& store, std::optional<QString> kontoID, Uhr uhr = {}, QObject* parent = nullptr);

    const std::optional<BankAccount>& konto() const { return m_konto; }
    BalanceChart::Granularity granularity() const { return m_granularity; }
    const PostingFilter::Period& zeitraum() const { return m_zeitraum; }
    const QList<BalancePoint>& punkte() const { return m_punkte; }
    // "Saldoverlauf – Giro", or empty without an account.
    QString fenstertitel() const;
    QList<QList<PostingFilter::Period>> menue() const;

    void setzeGranularity(BalanceChart::Granularity g);
    // Choosing the chosen period again changes nothing.
    void setzeZeitraum(const PostingFilter::Period& zeitraum);

    // Start and end of the series: the period's range up to its last day, "all" as the last 12
    // months, never past now (BalanceSeries::spanne).
    static std::pair<QDateTime, QDateTime> spanne(const PostingFilter::Period& zeitraum, const QDateTime& jetzt);
    static QList<BalancePoint> punkteFuer(const BankAccount& konto, const PostingFilter::Period& zeitraum,
        BalanceChart::Granularity g, const QDateTime& jetzt);

Q_SIGNALS:
    void geaendert();

private:
    void rechne();

    AccountStore& m_store;
    std::optional<QString> m_kontoID;
    Uhr m_uhr;
    BalanceChart::Granularity m_granularity = BalanceChart::Granularity::days;
    PostingFilter::Period m_zeitraum = PostingFilter::Period::months(12);
    std::optional<BankAccount> m_konto;
    QList<BalancePoint> m_punkte;
};

} // namespace pq
