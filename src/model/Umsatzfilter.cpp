#include "model/Umsatzfilter.h"

#include "model/Suchtext.h"

#include <QHash>
#include <algorithm>
#include <mutex>
#include <numeric>

namespace pq {

struct Umsatzfilter::Faltung
{
    std::once_flag einmal;
    QList<QString> ausgeschrieben;
    QList<QString> entschaerft;
};

Umsatzfilter::Umsatzfilter(QList<Posting> postings, const QTimeZone& zone)
    : m_postings(std::move(postings))
    , m_zone(zone)
    , m_faltung(std::make_shared<Faltung>())
{
    QList<qsizetype> gebucht;
    QList<qsizetype> vorgemerkt;
    for (qsizetype i = 0; i < m_postings.size(); ++i)
        (m_postings[i].isPending ? vorgemerkt : gebucht).append(i);
    m_gebucht = PostingGrouping::neuesteZuerstIndizes(m_postings, std::move(gebucht));
    m_vorgemerkt = PostingGrouping::neuesteZuerstIndizes(m_postings, std::move(vorgemerkt));

    // Newest first, so the days come out latest first; one day is one run.
    QDate letzterTag;
    for (qsizetype k = 0; k < m_gebucht.size(); ++k) {
        const Posting& p = m_postings[m_gebucht[k]];
        const QDate tag = p.bookingDate.toTimeZone(m_zone).date();
        if (m_tage.isEmpty() || tag != letzterTag) {
            m_tage.append(Tag { tag.startOfDay(m_zone).toUTC(), k, k, {} });
            letzterTag = tag;
        }
        Tag& t = m_tage.last();
        t.bis = k + 1;
        auto summe
            = std::find_if(t.summen.begin(), t.summen.end(), [&](const auto& s) { return s.first == p.currencyCode; });
        if (summe == t.summen.end())
            t.summen.append({ p.currencyCode, p.amount });
        else
            summe->second += p.amount;
    }
}

const Umsatzfilter::Faltung& Umsatzfilter::faltung() const
{
    Faltung& f = *m_faltung;
    std::call_once(f.einmal, [&] {
        f.ausgeschrieben.reserve(m_postings.size());
        f.entschaerft.reserve(m_postings.size());
        for (const Posting& p : m_postings) {
            const QString text = PostingFilter::suchtext(p);
            f.ausgeschrieben.append(Suchtext::ausgeschrieben(text));
            QString ohneUmlaute = Suchtext::entschaerft(text);
            // Most texts have no umlaut: share one buffer for both foldings then.
            f.entschaerft.append(ohneUmlaute == f.ausgeschrieben.last() ? f.ausgeschrieben.last() : ohneUmlaute);
        }
    });
    return f;
}

bool Umsatzfilter::passt(const PostingFilter::Pruefung& pruefung, qsizetype index) const
{
    if (!pruefung.hatSuche())
        return pruefung.passtOhneSuche(m_postings[index]);
    const Faltung& f = faltung();
    return pruefung.passt(m_postings[index], f.ausgeschrieben[index], f.entschaerft[index]);
}

QList<Umsatzfilter::Abschnitt> Umsatzfilter::abschnitte(const PostingFilter& filter,
    const std::optional<Decimal>& startingFrom, const QString& waehrung, const QDateTime& now) const
{
    const PostingFilter::Pruefung pruefung(filter, now, m_zone);
    QList<Abschnitt> ergebnis;
    std::optional<Decimal> saldo = startingFrom;
    for (const Tag& tag : m_tage) {
        QList<qsizetype> passend;
        for (qsizetype k = tag.von; k < tag.bis; ++k) {
            if (passt(pruefung, m_gebucht[k]))
                passend.append(m_gebucht[k]);
        }
        if (!passend.isEmpty())
            ergebnis.append(Abschnitt { tag.beginn, std::move(passend), saldo });
        // Every booked posting of the day moves the balance, shown or not.
        if (saldo) {
            for (const auto& [code, summe] : tag.summen) {
                if (code == waehrung)
                    *saldo -= summe;
            }
        }
    }
    return ergebnis;
}

QList<PostingDay> Umsatzfilter::tage(const PostingFilter& filter, const std::optional<Decimal>& startingFrom,
    const QString& waehrung, const QDateTime& now) const
{
    QList<PostingDay> ergebnis;
    for (const Abschnitt& a : abschnitte(filter, startingFrom, waehrung, now)) {
        QList<Posting> postings;
        postings.reserve(a.indizes.size());
        for (qsizetype i : a.indizes)
            postings.append(m_postings[i]);
        ergebnis.append(PostingDay { a.date, a.date, std::move(postings), a.closingBalance });
    }
    return ergebnis;
}

QList<Posting> Umsatzfilter::vorgemerkt(const PostingFilter& filter, const QDateTime& now) const
{
    const PostingFilter::Pruefung pruefung(filter, now, m_zone);
    QList<Posting> ergebnis;
    for (qsizetype i : m_vorgemerkt) {
        if (passt(pruefung, i))
            ergebnis.append(m_postings[i]);
    }
    return ergebnis;
}

qsizetype Umsatzfilter::anzahl(const PostingFilter& filter, const QDateTime& now) const
{
    const PostingFilter::Pruefung pruefung(filter, now, m_zone);
    qsizetype n = 0;
    for (qsizetype i = 0; i < m_postings.size(); ++i)
        n += passt(pruefung, i) ? 1 : 0;
    return n;
}

} // namespace pq
