/*
 * Computes the balance history for one account's window. `rechne` looks up the account by id among
 * the store's accounts and computes the points over the chosen period and granularity. It then
 * emits `geaendert`. It runs once in the constructor, on every `rootChanged` of the store, and
 * whenever granularity or period actually change.
 */
#include "ui/reports/SaldoverlaufModell.h"

#include "store/AccountStore.h"

namespace pq {

SaldoverlaufModell::SaldoverlaufModell(AccountStore& store, std::optional<QString> kontoID, Uhr uhr, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_kontoID(std::move(kontoID))
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTimeUtc(); }))
{
    // Connected before the first `rechne`, so no tree change after construction goes unnoticed.
    connect(&m_store, &AccountStore::rootChanged, this, &SaldoverlaufModell::rechne);
    rechne();
}

QString SaldoverlaufModell::fenstertitel() const
{
    return m_konto ? QStringLiteral("Saldoverlauf – ") + m_konto->displayName : QString();
}

QList<QList<PostingFilter::Period>> SaldoverlaufModell::menue() const
{
    // The sections are built from the clock on each call, so relative periods follow the current
    // date.
    return PostingFilter::Period::menuSections(m_uhr());
}

void SaldoverlaufModell::setzeGranularity(BalanceChart::Granularity g)
{
    if (g != m_granularity) {
        m_granularity = g;
        rechne();
    }
}

void SaldoverlaufModell::setzeZeitraum(const PostingFilter::Period& zeitraum)
{
    if (!(zeitraum == m_zeitraum)) {
        m_zeitraum = zeitraum;
        rechne();
    }
}

std::pair<QDateTime, QDateTime> SaldoverlaufModell::spanne(
    const PostingFilter::Period& zeitraum, const QDateTime& jetzt)
{
    return BalanceSeries::spanne(zeitraum, jetzt);
}

QList<BalancePoint> SaldoverlaufModell::punkteFuer(
    const BankAccount& konto, const PostingFilter::Period& zeitraum, BalanceChart::Granularity g, const QDateTime& jetzt)
{
    // Dates are cut in the system's local time zone, both for the end balance and for the series.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const auto [von, bis] = spanne(zeitraum, jetzt);
    // An account without key-day balances gives an empty list.
    const QList<Saldostand> stuetzen = konto.saldostaende.value_or(QList<Saldostand> {});
    // The end balance is taken at the later of the two ends, converted to a local date, so swapped
    // ends still give the range's last day.
    const Decimal amEnde = BalanceSeries::saldoAmEnde(konto.postings, konto.balance, konto.currencyCode,
        std::max(von, bis).toTimeZone(zone).date(), jetzt.toTimeZone(zone).date(), stuetzen, zone);
    // `days` gives daily points; every other granularity gives monthly ones.
    return g == BalanceChart::Granularity::days
        ? BalanceSeries::daily(konto.postings, amEnde, konto.currencyCode, von, bis, stuetzen, zone)
        : BalanceSeries::monthly(konto.postings, amEnde, konto.currencyCode, von, bis, stuetzen, zone);
}

void SaldoverlaufModell::rechne()
{
    // Cleared first, so a missing id or an account that has left the tree leaves no stale copy.
    // The found account is stored as a copy.
    m_konto.reset();
    if (m_kontoID)
        for (const BankAccount& k : m_store.accounts())
            if (k.id == *m_kontoID) {
                m_konto = k;
                break;
            }
    // Without an account, there are no points. The signal fires even when nothing changed, for
    // example on a tree change that does not touch this account.
    m_punkte = m_konto ? punkteFuer(*m_konto, m_zeitraum, m_granularity, m_uhr()) : QList<BalancePoint> {};
    Q_EMIT geaendert();
}

} // namespace pq

#include "moc_SaldoverlaufModell.cpp"
