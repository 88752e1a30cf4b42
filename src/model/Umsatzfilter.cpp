#include "model/Umsatzfilter.h"

#include "model/Suchtext.h"
#include "platform/Auffaecherung.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

namespace pq {

// One bit per posting in 64-bit words: a keystroke intersects the hits of a word with the
// postings left a word at a time, not a bit at a time.
class Umsatzfilter::Treffer
{
public:
    explicit Treffer(qsizetype anzahl)
        : m_woerter((static_cast<std::size_t>(anzahl) + 63) / 64)
    {
    }

    bool hat(qsizetype k) const { return (m_woerter[wort(k)] >> bit(k)) & 1U; }
    void setze(qsizetype k) { m_woerter[wort(k)] |= std::uint64_t(1) << bit(k); }
    void loesche(qsizetype k) { m_woerter[wort(k)] &= ~(std::uint64_t(1) << bit(k)); }
    qsizetype anzahl() const
    {
        qsizetype n = 0;
        for (const std::uint64_t w : m_woerter)
            n += std::popcount(w);
        return n;
    }
    // Keeps the members that `andere` holds too; how many are left.
    qsizetype schneide(const Treffer& andere)
    {
        qsizetype n = 0;
        for (std::size_t i = 0; i < m_woerter.size(); ++i) {
            m_woerter[i] &= andere.m_woerter[i];
            n += std::popcount(m_woerter[i]);
        }
        return n;
    }

private:
    static std::size_t wort(qsizetype k) { return static_cast<std::size_t>(k) >> 6; }
    static unsigned bit(qsizetype k) { return static_cast<unsigned>(k) & 63U; }

    std::vector<std::uint64_t> m_woerter;
};

// The folded search texts of all postings, each folding in one contiguous buffer: a word is
// searched once through the whole buffer instead of once per posting, and the texts cost no
// allocation each. Posting i's text is [anfang[i], anfang[i + 1]).
struct Umsatzfilter::Faltung
{
    struct Puffer
    {
        std::u16string text;
        std::vector<qsizetype> anfang { 0 };

        void anhaengen(const QString& t)
        {
            text.append(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<std::size_t>(t.size()));
            anfang.push_back(static_cast<qsizetype>(text.size()));
        }

        QStringView stueck(qsizetype i) const
        {
            const qsizetype von = anfang[static_cast<std::size_t>(i)];
            return QStringView(text.data() + von, anfang[static_cast<std::size_t>(i) + 1] - von);
        }
    };

    std::once_flag einmal;
    Puffer ausgeschrieben; // every posting
    // Only the texts with an umlaut, where dropping it gives another text; the rest folds
    // the same both ways.
    Puffer entschaerft;
    std::vector<qsizetype> entschaerftVon; // the posting of each text in `entschaerft`
    std::vector<qsizetype> entschaerftIndex; // per posting: its text in `entschaerft`, or -1

    Treffer alleMit(const Suchtext::Begriff& wort) const;

    // Whether posting k's text holds the word in either folding, as Pruefung::passt decides.
    bool enthaelt(const Suchtext::Begriff& wort, qsizetype k) const
    {
        const QStringView aus = ausgeschrieben.stueck(k);
        const qsizetype j = entschaerftIndex[static_cast<std::size_t>(k)];
        return j >= 0 ? wort.in(aus, entschaerft.stueck(j), false) : wort.in(aus, aus, true);
    }
};

// The days of the booked postings, made once.
struct Umsatzfilter::Tage
{
    std::once_flag einmal;
    QList<Tag> liste;
};

namespace {

using Suchtext::Sucher;

// Calls `treffer(k)` for every text k, texte[anfang[k], anfang[k + 1]), that contains the
// word, searching all texts in one go. A match that would run over a text's end into the
// next one is no match: the search goes on one unit later, so no separator between the
// texts is needed (none could be safe, since a search word may hold any character).
template <class Fn>
void jederTreffer(const Sucher& sucher, const std::u16string& texte, const std::vector<qsizetype>& anfang, Fn&& treffer)
{
    const qsizetype anzahl = static_cast<qsizetype>(anfang.size()) - 1;
    const qsizetype m = sucher.muster().size();
    if (m == 0) {
        // A word that folds to nothing (a lone combining mark) is found in every text.
        for (qsizetype k = 0; k < anzahl; ++k)
            treffer(k);
        return;
    }
    const char16_t* text = texte.data();
    const qsizetype n = static_cast<qsizetype>(texte.size());
    qsizetype k = 0;
    for (qsizetype pos = sucher.finde(text, n, 0); pos >= 0; pos = sucher.finde(text, n, pos)) {
        while (anfang[k + 1] <= pos)
            ++k;
        const qsizetype ende = anfang[k + 1];
        if (pos + m <= ende) {
            treffer(k);
            pos = ende; // one hit per text is enough
        } else {
            ++pos;
        }
    }
}

// Indexes of a list of postings in 32 bits: no list comes near 2^31 postings (a posting
// alone takes 300 bytes), and the index lists of every account stay with the database.
QList<qint32> schmal(const QList<qsizetype>& indizes)
{
    QList<qint32> ergebnis(indizes.size());
    std::transform(indizes.cbegin(), indizes.cend(), ergebnis.begin(), [](qsizetype i) { return qint32(i); });
    return ergebnis;
}

// Postings from which the preparation runs on several threads.
constexpr qsizetype vieleUmsaetze = 20'000;

// The start of the day before a day whose start is known, in a zone: 24 hours earlier, when
// no change of the zone's offset lies between, and otherwise what the zone says. Asking the
// zone for every day of an account costs more than the rest of the preparation, so its
// changes are fetched once for a year at a time.
class Vortage
{
public:
    explicit Vortage(const QTimeZone& zone)
        : m_zone(zone)
        , m_wechselnd(zone.hasTransitions())
        // A zone without a list of its changes is taken at its word only when its offset is fixed.
        , m_kennt(m_wechselnd || (!zone.hasDaylightTime() && zone.id().startsWith("UTC")))
    {
    }

    // The start of the day before `tag`, which starts at `beginn` (milliseconds since the epoch).
    QDateTime beginnVor(const QDate& tag, qint64 beginn)
    {
        const qint64 vorher = beginn - tagMs;
        if (m_kennt && ohneWechsel(vorher, beginn))
            return QDateTime::fromMSecsSinceEpoch(vorher, QTimeZone::utc());
        return tag.addDays(-1).startOfDay(m_zone);
    }

private:
    static constexpr qint64 tagMs = 24 * 3600 * 1000;

    // Whether no offset change lies in [von, bis].
    bool ohneWechsel(qint64 von, qint64 bis)
    {
        if (!m_wechselnd)
            return true;
        if (von < m_fensterVon || bis > m_fensterBis) {
            // Going back a day at a time, the next year's question is answered by one fetch.
            m_fensterVon = von - 366 * tagMs;
            m_fensterBis = bis + tagMs;
            m_wechsel.clear();
            const auto liste
                = m_zone.transitions(QDateTime::fromMSecsSinceEpoch(m_fensterVon - tagMs, QTimeZone::utc()),
                    QDateTime::fromMSecsSinceEpoch(m_fensterBis + tagMs, QTimeZone::utc()));
            for (const QTimeZone::OffsetData& w : liste)
                m_wechsel.push_back(w.atUtc.toMSecsSinceEpoch());
            std::sort(m_wechsel.begin(), m_wechsel.end());
        }
        const auto erster = std::lower_bound(m_wechsel.cbegin(), m_wechsel.cend(), von);
        return erster == m_wechsel.cend() || *erster > bis;
    }

    const QTimeZone& m_zone;
    const bool m_wechselnd;
    const bool m_kennt;
    qint64 m_fensterVon = 0;
    qint64 m_fensterBis = -1;
    std::vector<qint64> m_wechsel;
};

} // namespace

Umsatzfilter::Umsatzfilter(QList<Posting> postings, const QTimeZone& zone)
    : m_postings(std::move(postings))
    , m_tage(std::make_shared<Tage>())
    , m_zone(zone)
    , m_faltung(std::make_shared<Faltung>())
{
    // Read only through the const list: the postings are as a rule shared with the store's
    // tree, and a non-const access would copy every one of them.
    const QList<Posting>& alle = m_postings;
    const qsizetype n = alle.size();
    // A long list is read in chunks side by side, each chunk's results joined in order.
    const int helfer = n >= vieleUmsaetze ? Auffaecherung::helferFuer(std::size_t(n / (vieleUmsaetze / 4))) : 0;
    const int stuecke = helfer + 1;
    const auto grenze = [n, stuecke](int i) { return n * i / stuecke; };

    using PostingGrouping::Zeitpunkt;
    std::vector<std::vector<Zeitpunkt>> gebuchtJeStueck(std::size_t(stuecke), std::vector<Zeitpunkt> {});
    std::vector<std::vector<Zeitpunkt>> vorgemerktJeStueck(std::size_t(stuecke), std::vector<Zeitpunkt> {});
    std::vector<const QDateTime*> zuletztJeStueck(std::size_t(stuecke), nullptr);
    std::vector<Zeitpunkt> gebucht;
    std::vector<Zeitpunkt> vorgemerkt;
    gebucht.reserve(std::size_t(n));
    const auto spaeter = [](const QDateTime* a, const QDateTime* b) { return !a || (b && *a < *b) ? b : a; };
    auffaechern(
        std::size_t(stuecke),
        [&](std::size_t i, int) {
            std::vector<Zeitpunkt>& g = gebuchtJeStueck[i];
            g.reserve(std::size_t(grenze(int(i) + 1) - grenze(int(i))));
            const QDateTime* zuletzt = nullptr;
            for (qsizetype k = grenze(int(i)); k < grenze(int(i) + 1); ++k) {
                const Posting& p = alle[k];
                (p.isPending ? vorgemerktJeStueck[i] : g).push_back({ p.bookingDate.toMSecsSinceEpoch(), k });
                if (p.addedAt)
                    zuletzt = spaeter(zuletzt, &*p.addedAt);
            }
            zuletztJeStueck[i] = zuletzt;
        },
        [&](std::size_t i) {
            gebucht.insert(gebucht.end(), gebuchtJeStueck[i].cbegin(), gebuchtJeStueck[i].cend());
            vorgemerkt.insert(vorgemerkt.end(), vorgemerktJeStueck[i].cbegin(), vorgemerktJeStueck[i].cend());
            gebuchtJeStueck[i] = {};
        });
    const QDateTime* zuletzt = std::accumulate(
        zuletztJeStueck.cbegin(), zuletztJeStueck.cend(), static_cast<const QDateTime*>(nullptr), spaeter);
    if (zuletzt)
        m_zuletztAufgenommen = *zuletzt;
    m_gebucht = schmal(PostingGrouping::neuesteZuerstIndizes(alle, std::move(gebucht), helfer));
    m_vorgemerkt = schmal(PostingGrouping::neuesteZuerstIndizes(alle, std::move(vorgemerkt), 0));

    // A long list is split into days now, on the threads that prepare it; a short one when
    // its days are first asked for, which takes a moment on any thread.
    if (helfer > 0)
        teileInTage(helfer);
}

const QList<Umsatzfilter::Tag>& Umsatzfilter::tage() const
{
    teileInTage(0);
    return m_tage->liste;
}

// The days of chunks of the booked postings side by side, joined where a day spans two.
void Umsatzfilter::teileInTage(int helfer) const
{
    Tage& t = *m_tage;
    std::call_once(t.einmal, [&] {
        const int stuecke = helfer + 1;
        std::vector<QList<Tag>> tage(static_cast<std::size_t>(stuecke));
        const qsizetype anzahlGebucht = m_gebucht.size();
        auffaechern(
            std::size_t(stuecke),
            [&](std::size_t i, int) {
                // A time zone of its own for each chunk: one QTimeZone is not to be used by two
                // threads, and a list shared already may be in use on another.
                QTimeZone zone(m_zone.id());
                if (!zone.isValid())
                    zone = m_zone; // a zone of its own making, not known by its name
                tage[i]
                    = tageVon(anzahlGebucht * qsizetype(i) / stuecke, anzahlGebucht * qsizetype(i + 1) / stuecke, zone);
            },
            [&](std::size_t i) {
                QList<Tag>& teil = tage[i];
                qsizetype erster = 0;
                if (!teil.isEmpty() && !t.liste.isEmpty() && teil.first().tag == t.liste.last().tag) {
                    Tag& letzter = t.liste.last();
                    letzter.bis = teil.first().bis;
                    letzter.summen.addiere(teil.first().summen);
                    erster = 1;
                }
                t.liste.append(teil.sliced(erster));
                teil = {};
            });
    });
}

void Umsatzfilter::Summen::addiere(const QString& code, const Decimal& betrag)
{
    if (m_code.isNull()) {
        // An empty code is kept as an empty, not a null text: it compares equal to both.
        m_code = code.isNull() ? QStringLiteral("") : code;
        m_summe = betrag;
    } else if (code == m_code) {
        m_summe += betrag;
    } else {
        auto summe = std::find_if(m_weitere.begin(), m_weitere.end(), [&](const auto& s) { return s.first == code; });
        if (summe == m_weitere.end())
            m_weitere.append({ code, betrag });
        else
            summe->second += betrag;
    }
}

void Umsatzfilter::Summen::addiere(const Summen& andere)
{
    if (!andere.m_code.isNull())
        addiere(andere.m_code, andere.m_summe);
    for (const auto& [code, summe] : andere.m_weitere)
        addiere(code, summe);
}

const Decimal* Umsatzfilter::Summen::in(const QString& code) const
{
    if (!m_code.isNull() && code == m_code)
        return &m_summe;
    const auto summe
        = std::find_if(m_weitere.cbegin(), m_weitere.cend(), [&](const auto& s) { return s.first == code; });
    return summe == m_weitere.cend() ? nullptr : &summe->second;
}

// The days of the booked postings [von, bis) of the newest-first order, latest first; one
// day is one run. The day of a posting is looked up in the zone only when its time leaves the
// current day's span, so the calendar work is once per day, not once per posting.
QList<Umsatzfilter::Tag> Umsatzfilter::tageVon(qsizetype von, qsizetype bis, const QTimeZone& zone) const
{
    QList<Tag> tage;
    qint64 tagVon = 0;
    qint64 tagBis = 0; // the current day's span [tagVon, tagBis) in milliseconds since the epoch
    Vortage vortage(zone);
    for (qsizetype k = von; k < bis; ++k) {
        const Posting& p = m_postings.at(m_gebucht[k]);
        const qint64 zeit = p.bookingDate.toMSecsSinceEpoch();
        if (tage.isEmpty() || !p.bookingDate.isValid() || zeit < tagVon || zeit >= tagBis) {
            // Newest first, the next day is most often the one before the current day: its
            // end is the current day's start, so one look-up for its start tells.
            bool vortag = false;
            if (!tage.isEmpty() && p.bookingDate.isValid() && tagBis > tagVon && zeit < tagVon) {
                const QDate tag = tage.last().tag.addDays(-1);
                const QDateTime beginn = vortage.beginnVor(tage.last().tag, tagVon);
                if (beginn.isValid() && zeit >= beginn.toMSecsSinceEpoch()) {
                    tage.append(Tag { tag, beginn.toUTC(), qint32(k), qint32(k), {} });
                    tagBis = tagVon;
                    tagVon = beginn.toMSecsSinceEpoch();
                    vortag = true;
                }
            }
            const QDate tag = vortag ? tage.last().tag : p.bookingDate.toTimeZone(zone).date();
            if (!vortag && (tage.isEmpty() || tag != tage.last().tag)) {
                const QDateTime beginn = tag.startOfDay(zone);
                const QDateTime ende = tag.addDays(1).startOfDay(zone);
                tage.append(Tag { tag, beginn.toUTC(), qint32(k), qint32(k), {} });
                tagVon = beginn.isValid() ? beginn.toMSecsSinceEpoch() : 0;
                tagBis = ende.isValid() && p.bookingDate.isValid() ? ende.toMSecsSinceEpoch() : tagVon;
            }
        }
        Tag& t = tage.last();
        t.bis = qint32(k + 1);
        t.summen.addiere(p.currencyCode, p.amount);
    }
    return tage;
}

QHash<QDate, Decimal> Umsatzfilter::tagessummen(const QDate& von, const QDate& bis, const QString& waehrung) const
{
    QHash<QDate, Decimal> ergebnis;
    // The days are newest first: skip those after `bis`, stop at the first before `von`.
    const QList<Tag>& alle = tage();
    auto it = std::partition_point(alle.cbegin(), alle.cend(), [&](const Tag& t) { return t.tag > bis; });
    for (; it != alle.cend() && it->tag >= von; ++it) {
        if (const Decimal* summe = it->summen.in(waehrung))
            ergebnis.insert(it->tag, *summe);
    }
    return ergebnis;
}

const Umsatzfilter::Faltung& Umsatzfilter::faltung() const
{
    Faltung& f = *m_faltung;
    std::call_once(f.einmal, [&] {
        f.ausgeschrieben.anfang.reserve(static_cast<std::size_t>(m_postings.size()) + 1);
        f.entschaerftIndex.reserve(static_cast<std::size_t>(m_postings.size()));
        for (qsizetype i = 0; i < m_postings.size(); ++i) {
            const Suchtext::Faltungen gefaltet = Suchtext::beide(PostingFilter::suchtext(m_postings[i]));
            f.ausgeschrieben.anhaengen(gefaltet.ausgeschrieben);
            f.entschaerftIndex.push_back(gefaltet.gleich ? -1 : static_cast<qsizetype>(f.entschaerftVon.size()));
            if (!gefaltet.gleich) {
                f.entschaerft.anhaengen(gefaltet.entschaerft);
                f.entschaerftVon.push_back(i);
            }
        }
    });
    return f;
}

// Marks the texts that hold the word in either folding, each folding searched through its
// whole buffer at once.
Umsatzfilter::Treffer Umsatzfilter::Faltung::alleMit(const Suchtext::Begriff& wort) const
{
    Treffer gefunden(static_cast<qsizetype>(entschaerftIndex.size()));
    const auto markiere = [&](qsizetype k) { gefunden.setze(k); };
    jederTreffer(wort.ausgeschrieben, ausgeschrieben.text, ausgeschrieben.anfang, markiere);
    // A text without umlaut is its own second folding; a word without umlaut would find
    // nothing there that the first search has not found.
    if (!wort.gleich()) {
        jederTreffer(wort.entschaerft, ausgeschrieben.text, ausgeschrieben.anfang, [&](qsizetype k) {
            if (entschaerftIndex[static_cast<std::size_t>(k)] < 0)
                markiere(k);
        });
    }
    jederTreffer(wort.entschaerft, entschaerft.text, entschaerft.anfang,
        [&](qsizetype j) { markiere(entschaerftVon[static_cast<std::size_t>(j)]); });
    return gefunden;
}

// Which of the booked or pending postings (or both) pass the filter, by posting index. The
// conditions without search go first: the period is one stretch of each time-ordered list and
// the status picks the lists, so a posting itself is looked at only for an amount class or a
// category. Each word is then searched through the whole buffer while many postings are
// left, and text by text once few are: a period or a status can leave a tiny share of the
// account to search. Longer words go first, being as a rule the rarer ones.
Umsatzfilter::Treffer Umsatzfilter::passend(
    const PostingFilter::Pruefung& pruefung, Auswahl auswahl, std::pair<qsizetype, qsizetype>* gebuchtBereich) const
{
    Treffer ergebnis(m_postings.size());
    qsizetype uebrig = 0;
    const bool einzeln = pruefung.prueftBetragOderKategorie();
    const auto zeitraum = pruefung.zeitraum();
    const auto pruefe = [&](const QList<qint32>& indizes, std::pair<qsizetype, qsizetype>* bereich) {
        // The lists are newest first: the period is one stretch of each. The first place from
        // `anfang` on booked before `grenze`:
        const auto davor = [&](qsizetype anfang, qint64 grenze) {
            return std::partition_point(indizes.cbegin() + anfang, indizes.cend(), [&](qint32 i) {
                return m_postings[i].bookingDate.toMSecsSinceEpoch() >= grenze;
            }) - indizes.cbegin();
        };
        qsizetype von = 0;
        qsizetype bis = indizes.size();
        if (zeitraum) {
            von = davor(0, zeitraum->second);
            bis = davor(von, zeitraum->first);
        }
        if (bereich)
            *bereich = { von, bis };
        for (qsizetype k = von; k < bis; ++k) {
            const qsizetype i = indizes[k];
            if (!einzeln || pruefung.passtOhneSuche(m_postings[i])) {
                ergebnis.setze(i);
                ++uebrig;
            }
        }
    };
    const PostingFilter::Status status = pruefung.status();
    if (gebuchtBereich)
        *gebuchtBereich = { 0, 0 };
    if (auswahl != Auswahl::vorgemerkt && status != PostingFilter::Status::pending)
        pruefe(m_gebucht, gebuchtBereich);
    if (auswahl != Auswahl::gebucht && status != PostingFilter::Status::booked)
        pruefe(m_vorgemerkt, nullptr);
    if (!pruefung.hatSuche())
        return ergebnis;

    using Wort = Suchtext::Begriff;
    const Faltung& f = faltung();
    QVarLengthArray<const Wort*, 8> woerter;
    for (const Wort& w : pruefung.woerter())
        woerter.append(&w);
    std::stable_sort(woerter.begin(), woerter.end(), [](const Wort* a, const Wort* b) {
        return a->ausgeschrieben.muster().size() > b->ausgeschrieben.muster().size();
    });
    for (const Wort* w : woerter) {
        if (uebrig == 0)
            break;
        const qsizetype vorher = uebrig;
        uebrig = 0;
        if (vorher * 4 > m_postings.size()) {
            uebrig = ergebnis.schneide(f.alleMit(*w));
        } else {
            for (qsizetype k = 0; k < m_postings.size(); ++k) {
                if (!ergebnis.hat(k))
                    continue;
                if (f.enthaelt(*w, k))
                    ++uebrig;
                else
                    ergebnis.loesche(k);
            }
        }
    }
    return ergebnis;
}

QList<Umsatzfilter::Abschnitt> Umsatzfilter::abschnitte(const PostingFilter& filter,
    const std::optional<Decimal>& startingFrom, const QString& waehrung, const QDateTime& now) const
{
    const PostingFilter::Pruefung pruefung(filter, now, m_zone);
    std::pair<qsizetype, qsizetype> bereich;
    const Treffer gezeigt = passend(pruefung, Auswahl::gebucht, &bereich);
    QList<Abschnitt> ergebnis;
    std::optional<Decimal> saldo = startingFrom;
    for (const Tag& tag : tage()) {
        // Older days than the stretch looked at show nothing, nor need their balance.
        if (tag.von >= bereich.second)
            break;
        QList<qsizetype> passend;
        for (qsizetype k = std::max<qsizetype>(tag.von, bereich.first); k < tag.bis; ++k) {
            if (gezeigt.hat(m_gebucht[k])) {
                // One allocation per shown day, not one per doubling.
                if (passend.isEmpty())
                    passend.reserve(tag.bis - k);
                passend.append(m_gebucht[k]);
            }
        }
        if (!passend.isEmpty())
            ergebnis.append(Abschnitt { tag.beginn, std::move(passend), saldo });
        // Every booked posting of the day moves the balance, shown or not.
        if (const Decimal* summe = saldo ? tag.summen.in(waehrung) : nullptr)
            *saldo -= *summe;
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
    const Treffer gezeigt = passend(pruefung, Auswahl::vorgemerkt);
    QList<Posting> ergebnis;
    for (qsizetype i : m_vorgemerkt) {
        if (gezeigt.hat(i))
            ergebnis.append(m_postings[i]);
    }
    return ergebnis;
}

std::optional<QDateTime> Umsatzfilter::fruehesteBuchung() const
{
    if (m_gebucht.isEmpty())
        return std::nullopt;
    return m_postings[m_gebucht.last()].bookingDate;
}

bool Umsatzfilter::hatNeue(const BankAccount& konto) const
{
    if (!konto.postings.isSharedWith(m_postings))
        return konto.hasNewPostings();
    // BankAccount::isNew: a posting added later than last looked at, or any added one when
    // never looked at; the latest one decides.
    return m_zuletztAufgenommen && (!konto.lastSeen || *m_zuletztAufgenommen > *konto.lastSeen);
}

QSet<Umsatzkennung> Umsatzfilter::neue(const BankAccount& konto) const
{
    if (konto.postings.isSharedWith(m_postings) && !hatNeue(konto))
        return {};
    return konto.newPostingIDs();
}

QList<qsizetype> Umsatzfilter::indizes(const PostingFilter& filter, const QDateTime& now) const
{
    const PostingFilter::Pruefung pruefung(filter, now, m_zone);
    const Treffer gezeigt = passend(pruefung, Auswahl::alle);
    QList<qsizetype> ergebnis;
    ergebnis.reserve(gezeigt.anzahl());
    for (qsizetype i = 0; i < m_postings.size(); ++i) {
        if (gezeigt.hat(i))
            ergebnis.append(i);
    }
    return ergebnis;
}

qsizetype Umsatzfilter::anzahl(const PostingFilter& filter, const QDateTime& now) const
{
    const PostingFilter::Pruefung pruefung(filter, now, m_zone);
    return passend(pruefung, Auswahl::alle).anzahl();
}

} // namespace pq
