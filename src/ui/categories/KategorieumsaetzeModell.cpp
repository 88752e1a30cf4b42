/*
 * Gathers one category's postings, or those without a category, from a list of accounts and feeds
 * them to the shared posting list. setzeKonten gathers again only when the accounts really
 * changed; sammle then builds a new Umsatzfilter in listing order together with per-posting arrays
 * of account index and local day. stand lazily computes the filtered day sections and the
 * per-currency totals and caches them until the gathered postings, the filter or the local day
 * change. Titles, totals texts, entries, the printable statement and the row menu are all derived
 * from that state, and neu announces each change through listeChanged and geaendert.
 */
#include "ui/categories/KategorieumsaetzeModell.h"

#include "model/Kategorienbericht.h"
#include "model/Lokalisierung.h"
#include "model/Waehrungen.h"
#include "ui/account/UmsatzFusszeile.h"
#include "ui/common/Design.h"
#include "ui/reports/Auszugsbau.h"

#include <QColor>
#include <algorithm>
#include <numeric>

namespace pq {

namespace kategorieumsaetze {

// Whether two account lists are the same for this page: the same accounts in the same order,
// with the same names, currencies and (shared, not merely equal) lists of postings.
bool gleicheKonten(const QList<BankAccount>& a, const QList<BankAccount>& b)
{
    // Postings count as the same only when both lists share one storage, found by comparing
    // constData; equal copies with separate storage differ, which costs a new gathering but never
    // misses a change. Empty lists skip the pointer test and match by size alone.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const BankAccount& x = a[i];
        const BankAccount& y = b[i];
        if (x.id != y.id || x.displayName != y.displayName || x.currencyCode != y.currencyCode
            || x.postings.size() != y.postings.size()
            || (!x.postings.isEmpty() && x.postings.constData() != y.postings.constData()))
            return false;
    }
    return true;
}

} // namespace kategorieumsaetze

KategorieumsaetzeModell::KategorieumsaetzeModell(std::optional<Category> kategorie, UIState& ui,
    Einstellungen& einstellungen, Assign assign, Uhr uhr, QTimeZone zone, QObject* parent)
    : QObject(parent)
    , m_kategorie(std::move(kategorie))
    , m_ui(ui)
    , m_einstellungen(einstellungen)
    , m_assign(std::move(assign))
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTimeUtc(); }))
    , m_zone(std::move(zone))
    , m_umsatzfilter(std::make_shared<Umsatzfilter>(QList<Posting> {}, m_zone))
{
}

KategorieumsaetzeModell::~KategorieumsaetzeModell() = default;

QString KategorieumsaetzeModell::titel() const
{
    return m_kategorie ? m_kategorie->name : Kategorienbericht::unkategorisiert();
}

QString KategorieumsaetzeModell::waehrung() const
{
    return m_konten.isEmpty() ? QStringLiteral("EUR") : m_konten.first().currencyCode;
}

void KategorieumsaetzeModell::setzeKonten(const QList<BankAccount>& konten)
{
    // The first hand-in always gathers, even an empty list matching the empty m_konten; after
    // that, the same shared lists return at once without any signal.
    if (m_gesammelt > 0 && kategorieumsaetze::gleicheKonten(konten, m_konten))
        return;
    m_konten = konten;
    sammle();
    neu();
}

void KategorieumsaetzeModell::setzeKategorien(const QList<Category>& kategorien)
{
    // An equal list changes nothing and emits nothing.
    if (kategorien == m_kategorien)
        return;
    m_kategorien = kategorien;
    if (m_kategorie) {
        // The page's own category is replaced by the entry with its id, so a renamed or recoloured
        // category updates title and symbol; if no entry matches, the old copy stays, and with
        // several matches the last one wins.
        for (const Category& k : kategorien) {
            if (k.id == m_kategorie->id)
                m_kategorie = k;
        }
    }
    // No new gathering: postings are chosen by category id, which this does not change.
    Q_EMIT m_listensignale.kategorienChanged();
    Q_EMIT geaendert();
}

void KategorieumsaetzeModell::setzeFilter(const PostingFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    // Only the filter changes, so there is no gathering; stand recomputes the result because its
    // cached filter no longer matches.
    Q_EMIT filterChanged();
    neu();
}

void KategorieumsaetzeModell::neu()
{
    Q_EMIT m_listensignale.listeChanged();
    Q_EMIT geaendert();
}

void KategorieumsaetzeModell::sammle()
{
    // Counts gatherings so tests can check that a filter change does not gather.
    ++m_gesammelt;
    // Account order, then stored order; a stable sort by moment, newest first, keeps it among
    // postings of the same moment.
    struct Fund
    {
        qint64 zeit;
        qsizetype konto;
        const Posting* posting;
    };
    std::vector<Fund> funde;
    // Read without detaching: the lists stay shared with the store's, which is how a later
    // hand-in of the same accounts is recognised.
    const QList<BankAccount>& konten = m_konten;
    for (qsizetype k = 0; k < konten.size(); ++k) {
        for (const Posting& p : konten[k].postings) {
            // With a category, a posting passes only if its categoryID is set and equals the
            // category's id; without one, only postings with no categoryID pass.
            const bool passt = m_kategorie ? (p.categoryID && *p.categoryID == m_kategorie->id) : !p.categoryID;
            if (passt)
                funde.push_back({ p.bookingDate.toMSecsSinceEpoch(), k, &p });
        }
    }
    std::stable_sort(funde.begin(), funde.end(), [](const Fund& a, const Fund& b) { return a.zeit > b.zeit; });
    QList<Posting> postings;
    postings.reserve(qsizetype(funde.size()));
    m_konto.clear();
    m_konto.reserve(qsizetype(funde.size()));
    m_tag.clear();
    m_tag.reserve(qsizetype(funde.size()));
    for (const Fund& f : funde) {
        postings.append(*f.posting);
        m_konto.append(f.konto);
        // The day is taken in the page's zone, so a posting late in the UTC day can fall on the
        // following local day; stand groups sections by this value.
        m_tag.append(f.posting->bookingDate.toTimeZone(m_zone).date().toJulianDay());
    }
    // A new filter object gives a new pointer, which alone invalidates the cache in stand; the
    // reset drops it at once as well.
    m_umsatzfilter = std::make_shared<Umsatzfilter>(std::move(postings), m_zone);
    m_zwischenstand.reset();
}

const KategorieumsaetzeModell::Zwischenstand& KategorieumsaetzeModell::stand() const
{
    // The clock is read on every call because indizes depends on the current moment; the cache is
    // therefore also keyed to the local day and recomputed once that day changes.
    const QDateTime jetzt = m_uhr();
    const QDate heute = jetzt.toTimeZone(m_zone).date();
    if (m_zwischenstand && m_zwischenstand->quelle == m_umsatzfilter && m_zwischenstand->filter == m_filter
        && m_zwischenstand->tag == heute)
        return *m_zwischenstand;
    Zwischenstand z { m_umsatzfilter, m_filter, heute, {}, {} };
    const QList<qsizetype> indizes = m_umsatzfilter->indizes(m_filter, jetzt);
    const QList<Posting>& postings = m_umsatzfilter->postings();
    Ergebnis& e = z.ergebnis;
    e.gebuchte = indizes.size();
    for (qsizetype i : indizes) {
        const qint64 tag = m_tag[i];
        // A new section opens whenever this posting's day differs from the last section's day,
        // found through its first index; for example days 10, 10, 9 give two sections of two and
        // one postings.
        if (e.abschnitte.isEmpty() || m_tag[e.abschnitte.last().indizes.first()] != tag)
            e.abschnitte.append(Umsatzfilter::Abschnitt { QDate::fromJulianDay(tag).startOfDay(m_zone).toUTC(), {}, {} });
        e.abschnitte.last().indizes.append(i);
        const QString code = kontowaehrung(i);
        // Totals are looked up linearly by currency code; a code not yet seen adds a new pair with
        // this amount.
        auto summe = std::find_if(z.summen.begin(), z.summen.end(), [&](const auto& s) { return s.first == code; });
        if (summe == z.summen.end())
            z.summen.append({ code, postings[i].amount });
        else
            summe->second += postings[i].amount;
    }
    // Sorted with Waehrungen::vor so the order of totals does not depend on which currency
    // appeared first.
    std::sort(z.summen.begin(), z.summen.end(),
        [](const auto& a, const auto& b) { return Waehrungen::vor(a.first, b.first); });
    // Kept in a mutable member so const callers share one result; the references returned by
    // ergebnis and summen stay valid until the next recomputation.
    m_zwischenstand = std::move(z);
    return *m_zwischenstand;
}

const Umsatzquelle::Ergebnis& KategorieumsaetzeModell::ergebnis() const
{
    return stand().ergebnis;
}

const QList<std::pair<QString, Decimal>>& KategorieumsaetzeModell::summen() const
{
    return stand().summen;
}

QString KategorieumsaetzeModell::summenText() const
{
    QStringList teile;
    for (const auto& [code, summe] : summen())
        teile.append(Lokalisierung::geld(summe, code));
    // With nothing listed the text is a zero in the page currency, so the header is never blank.
    if (teile.isEmpty())
        teile.append(Lokalisierung::geld(Decimal(), waehrung()));
    return teile.join(QStringLiteral(" · "));
}

QString KategorieumsaetzeModell::anzahlText() const
{
    return UmsatzFusszeile::text(anzahl(), std::nullopt);
}

QString KategorieumsaetzeModell::kontoname(qsizetype nummer) const
{
    // A number outside the gathered postings gives an empty name.
    if (nummer < 0 || nummer >= m_konto.size())
        return {};
    return m_konten[m_konto[nummer]].displayName;
}

QString KategorieumsaetzeModell::kontowaehrung(qsizetype nummer) const
{
    // An account without a currency code counts as EUR, the same fallback the page currency uses
    // without accounts.
    const QString& code = m_konten[m_konto[nummer]].currencyCode;
    return code.isEmpty() ? QStringLiteral("EUR") : code;
}

QList<KategorieumsaetzeModell::Eintrag> KategorieumsaetzeModell::eintraege() const
{
    QList<Eintrag> liste;
    // Walking the sections in order yields the entries in listing order, newest first.
    for (const Umsatzfilter::Abschnitt& a : ergebnis().abschnitte) {
        for (qsizetype i : a.indizes)
            liste.append({ m_umsatzfilter->postings()[i], kontoname(i), kontowaehrung(i) });
    }
    return liste;
}

KontoDruck::Auszug KategorieumsaetzeModell::auszug() const
{
    const QString seitenwaehrung = waehrung();
    QList<KontoDruck::Zeile> zeilen;
    for (const Eintrag& e : eintraege()) {
        KontoDruck::Zeile z = Auszugsbau::zeile(e.posting);
        z.gegenkonto = e.kontoname;
        z.konto = e.kontoname;
        // Each row in its account's currency, so the statement's sums stay per currency.
        z.waehrung = e.waehrung;
        zeilen.append(z);
    }
    // The balance line shows the page currency's total alone; the others are in the sums.
    Decimal kontostand;
    // If no total is in the page currency, the balance stays a default Decimal; for a EUR page
    // with totals EUR 12 and USD 5 the balance is 12.
    for (const auto& [code, summe] : summen()) {
        if (code == seitenwaehrung)
            kontostand = summe;
    }
    // Auszugsbau builds the statement from the rows, the current time, the zone and the settings;
    // the page's title, "Kategorie" and the balance are then set over its fields.
    KontoDruck::Auszug a = Auszugsbau::auszug(std::move(zeilen), m_uhr(), m_zone, m_einstellungen);
    a.kontoname = titel();
    a.bank = QStringLiteral("Kategorie");
    a.kontostand = kontostand;
    a.waehrung = seitenwaehrung;
    return a;
}

void KategorieumsaetzeModell::drucken()
{
    // Without a printer nothing is built or printed.
    if (m_drucker)
        m_drucker->drucken(auszug());
}

QList<Menueintrag> KategorieumsaetzeModell::zeilenMenue(const QString& postingID)
{
    QList<Menueintrag> menue;
    // Each entry captures the posting id by value and checks for an assign callback when
    // triggered; "Keine Kategorie" assigns no category.
    menue.append(Menueintrag::knopf(QStringLiteral("Keine Kategorie"), [this, postingID] {
        if (m_assign)
            m_assign(postingID, std::nullopt);
    }));
    menue.append(Menueintrag::trenner());
    // std::as_const keeps the range loop from detaching the member list.
    for (const Category& k : std::as_const(m_kategorien)) {
        // Captures only the id, so the action does not depend on the Category object staying in
        // m_kategorien.
        menue.append(Menueintrag::knopf(k.name, [this, postingID, id = k.id] {
            if (m_assign)
                m_assign(postingID, id);
        }).mitSymbol(Category::symbolName(), Design::anzeigefarbe(k.color())));
    }
    return menue;
}

} // namespace pq

#include "moc_KategorieumsaetzeModell.cpp"
