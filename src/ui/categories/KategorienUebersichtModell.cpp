/*
 * Computes the state of the categories page from categories, accounts and the filters the page
 * sets, and reports through two signals. Each filter setter stores a changed value and calls
 * rechne, which reads the clock, remembers the day and replaces m_stand with a fresh berechne
 * result before emitting geaendert; an unchanged value does nothing. Chart type and open state
 * live in Einstellungen instead. The model subscribes to those two keys there and emits
 * grafikGeaendert for them. berechne is static and works only on its arguments: it bounds the
 * period, gets raw rows from Kategorienbericht, and derives bars, per-currency totals, the chart
 * currency and the chart's slices.
 */
#include "ui/categories/KategorienUebersichtModell.h"

#include "model/Kontenbericht.h"
#include "model/Waehrungen.h"
#include "platform/Einstellungen.h"

#include <algorithm>

namespace pq {

namespace kategorienuebersicht {

const QString artSchluessel = QStringLiteral("grafik.kategorien");
const QString offenSchluessel = QStringLiteral("grafik.kategorien.offen");

} // namespace kategorienuebersicht

QString KategorienUebersichtModell::titel(Zeitraum z)
{
    switch (z) {
    case Zeitraum::diesesJahr:
        return QStringLiteral("Dieses Jahr");
    case Zeitraum::letztesJahr:
        return QStringLiteral("Letztes Jahr");
    case Zeitraum::zwoelfMonate:
        return QStringLiteral("Letzte 12 Monate");
    case Zeitraum::alles:
        return QStringLiteral("Alle");
    }
    return {};
}

// Stable texts the page stores as combo item data; zeitraumAus turns them back into a Zeitraum.
QString KategorienUebersichtModell::id(Zeitraum z)
{
    switch (z) {
    case Zeitraum::diesesJahr:
        return QStringLiteral("diesesJahr");
    case Zeitraum::letztesJahr:
        return QStringLiteral("letztesJahr");
    case Zeitraum::zwoelfMonate:
        return QStringLiteral("zwoelfMonate");
    case Zeitraum::alles:
        return QStringLiteral("alles");
    }
    return {};
}

std::optional<KategorienUebersichtModell::Zeitraum> KategorienUebersichtModell::zeitraumAus(const QString& text)
{
    // A linear search over all periods; an unknown text gives nullopt.
    for (Zeitraum z : zeitraeume())
        if (id(z) == text)
            return z;
    return std::nullopt;
}

QString KategorienUebersichtModell::titel(Seite s)
{
    return s == Seite::ausgaben ? QStringLiteral("Ausgaben") : QStringLiteral("Einnahmen");
}

QString KategorienUebersichtModell::id(Seite s)
{
    return s == Seite::ausgaben ? QStringLiteral("ausgaben") : QStringLiteral("einnahmen");
}

std::optional<KategorienUebersichtModell::Seite> KategorienUebersichtModell::seiteAus(const QString& text)
{
    if (text == u"ausgaben")
        return Seite::ausgaben;
    if (text == u"einnahmen")
        return Seite::einnahmen;
    return std::nullopt;
}

QString KategorienUebersichtModell::Zeile::schluessel() const
{
    // Category ID plus currency. An uncategorised EUR row gives "|EUR".
    return bericht.kategorieID.value_or(QString()) + u'|' + waehrung;
}

QString KategorienUebersichtModell::Stand::gesamtText() const
{
    QStringList teile;
    // One amount per currency, joined with " · ". Without any totals the text shows zero in the
    // chart currency.
    for (const auto& [code, summe] : gesamt)
        teile.append(Kontenbericht::geld(summe, code));
    if (teile.isEmpty())
        teile.append(Kontenbericht::geld(Decimal(), grafikWaehrung));
    return teile.join(QStringLiteral(" · "));
}

bool KategorienUebersichtModell::Stand::gesamtNegativ() const
{
    // Only the first total's sign counts, in the order Waehrungen::vor gave the currencies.
    return !gesamt.isEmpty() && gesamt.first().second < Decimal();
}

KategorienUebersichtModell::KategorienUebersichtModell(QList<Category> kategorien, QList<BankAccount> konten,
    Einstellungen& einstellungen, Oeffne oeffne, Uhr uhr, QObject* parent)
    : QObject(parent)
    , m_kategorien(std::move(kategorien))
    , m_konten(std::move(konten))
    , m_einstellungen(einstellungen)
    , m_oeffne(std::move(oeffne))
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTime(); }))
{
    m_einstellungen.beiAenderung(kategorienuebersicht::artSchluessel, this, [this] { Q_EMIT grafikGeaendert(); });
    m_einstellungen.beiAenderung(kategorienuebersicht::offenSchluessel, this, [this] { Q_EMIT grafikGeaendert(); });
    // Computes the first state right away, so the page has something to show at once.
    rechne();
}

void KategorienUebersichtModell::setzeDaten(const QList<Category>& kategorien, const QList<BankAccount>& konten)
{
    m_kategorien = kategorien;
    m_konten = konten;
    // An account that is gone can no longer be picked: the page then counts all accounts.
    const auto gewaehlt = [this](const BankAccount& k) { return k.id == *m_kontoFilter; };
    if (m_kontoFilter && std::none_of(m_konten.cbegin(), m_konten.cend(), gewaehlt))
        m_kontoFilter.reset();
    rechne();
}

AnteilsGrafik::Art KategorienUebersichtModell::art() const
{
    // A stored text that artAus does not recognise falls back to the pie (torte).
    return AnteilsGrafik::artAus(m_einstellungen.text(kategorienuebersicht::artSchluessel))
        .value_or(AnteilsGrafik::Art::torte);
}

bool KategorienUebersichtModell::grafikOffen() const
{
    return m_einstellungen.wahrheitswert(kategorienuebersicht::offenSchluessel);
}

void KategorienUebersichtModell::setzeZeitraum(Zeitraum z)
{
    if (z != m_zeitraum) {
        m_zeitraum = z;
        rechne();
    }
}

void KategorienUebersichtModell::setzeOhneNull(bool wert)
{
    if (wert != m_ohneNull) {
        m_ohneNull = wert;
        rechne();
    }
}

void KategorienUebersichtModell::setzeSeite(Seite s)
{
    if (s != m_seite) {
        m_seite = s;
        rechne();
    }
}

void KategorienUebersichtModell::setzeMitUnkategorisiert(bool wert)
{
    if (wert != m_mitUnkategorisiert) {
        m_mitUnkategorisiert = wert;
        rechne();
    }
}

void KategorienUebersichtModell::setzeKontoFilter(const std::optional<QString>& id)
{
    if (id != m_kontoFilter) {
        m_kontoFilter = id;
        rechne();
    }
}

void KategorienUebersichtModell::setzeArt(AnteilsGrafik::Art art)
{
    // No write and no signal when the type is unchanged.
    if (art == this->art())
        return;
    m_einstellungen.setzen(kategorienuebersicht::artSchluessel, AnteilsGrafik::rawValue(art));
    Q_EMIT grafikGeaendert();
}

void KategorienUebersichtModell::schalteGrafik()
{
    // Flips the stored flag and emits grafikGeaendert directly.
    m_einstellungen.setzen(kategorienuebersicht::offenSchluessel, !grafikOffen());
    Q_EMIT grafikGeaendert();
}

void KategorienUebersichtModell::pruefeTag()
{
    // Recalculates only when the clock's date differs from the day of the last rechne.
    if (m_uhr().date() != m_tag)
        rechne();
}

QString KategorienUebersichtModell::zeitraumText() const
{
    return Kontenbericht::datumText(m_stand.von) + QStringLiteral(" – ") + Kontenbericht::datumText(m_stand.bis);
}

QString KategorienUebersichtModell::grafikTitel() const
{
    // Uses the side actually shown, which berechne may have switched.
    return QStringLiteral("Verteilung der ") + titel(m_stand.gezeigt);
}

void KategorienUebersichtModell::oeffne(int zeile) const
{
    // A stale index or an empty callback does nothing.
    if (zeile < 0 || zeile >= m_stand.zeilen.size() || !m_oeffne)
        return;
    // Passes the category ID, or nullopt for the uncategorised row.
    m_oeffne(m_stand.zeilen.at(zeile).bericht.kategorieID);
}

std::pair<QDate, QDate> KategorienUebersichtModell::grenzen(
    Zeitraum zeitraum, const QList<BankAccount>& konten, const QDateTime& jetzt)
{
    const QDate heute = jetzt.date();
    switch (zeitraum) {
    case Zeitraum::diesesJahr:
        return { Kategorienbericht::jahresanfang(0, heute), Kategorienbericht::jahresende(0, heute) };
    case Zeitraum::letztesJahr:
        return { Kategorienbericht::jahresanfang(-1, heute), Kategorienbericht::jahresende(-1, heute) };
    case Zeitraum::zwoelfMonate: {
        // Falls back to today if stepping back twelve months gives an invalid date.
        const QDate von = heute.addMonths(-12);
        return { von.isValid() ? von : heute, heute };
    }
    case Zeitraum::alles: {
        // The earliest and latest moment first: only those two are turned into local days,
        // a conversion per posting would cost more than all the rest of the overview.
        std::optional<qint64> von, bis;
        // Scans the full account list, not the filtered one, so "Alle" spans the same dates
        // whichever account is picked.
        for (const BankAccount& k : konten)
            for (const Posting& p : k.postings) {
                const qint64 t = p.bookingDate.toMSecsSinceEpoch();
                if (!von || t < *von)
                    von = t;
                if (!bis || t > *bis)
                    bis = t;
            }
        // Without any postings the period is just today.
        if (!von)
            return { heute, heute };
        return { QDateTime::fromMSecsSinceEpoch(*von).toLocalTime().date(),
            QDateTime::fromMSecsSinceEpoch(*bis).toLocalTime().date() };
    }
    }
    return { heute, heute };
}

KategorienUebersichtModell::Stand KategorienUebersichtModell::berechne(const QList<Category>& kategorien,
    const QList<BankAccount>& konten, const std::optional<QString>& kontoFilter, Zeitraum zeitraum, bool ohneNull,
    bool mitUnkategorisiert, Seite seite, const QDateTime& jetzt)
{
    QList<BankAccount> zaehlen;
    if (!kontoFilter)
        zaehlen = konten;
    else
        for (const BankAccount& k : konten)
            if (k.id == *kontoFilter)
                zaehlen.append(k);
    // The main currency is the first counted account's currency, or EUR when no account is
    // counted.
    const QString hauptwaehrung = zaehlen.isEmpty() ? QStringLiteral("EUR") : zaehlen.first().currencyCode;

    Stand s;
    std::tie(s.von, s.bis) = grenzen(zeitraum, konten, jetzt);
    const QList<Kategorienbericht::Zeile> roh = Kategorienbericht::zeilen(
        zaehlen, kategorien, s.von, s.bis, std::nullopt, std::nullopt, ohneNull, mitUnkategorisiert);

    // The widest bar per currency and the totals per currency.
    QMap<QString, Decimal> groesster;
    QMap<QString, Decimal> summen;
    for (const Kategorienbericht::Zeile& z : roh) {
        // Rows with an empty currency count under the main currency.
        const QString code = z.waehrung.isEmpty() ? hauptwaehrung : z.waehrung;
        const Decimal betrag = z.summe < Decimal() ? -z.summe : z.summe;
        // Example: rows of −120 and 80 EUR give a widest bar of 120 and an EUR total of −40.
        if (!groesster.contains(code) || groesster[code] < betrag)
            groesster[code] = betrag;
        summen[code] = summen.value(code) + z.summe;
    }
    QStringList codes = summen.keys();
    std::sort(codes.begin(), codes.end(), Waehrungen::vor);
    for (const QString& code : codes)
        s.gesamt.append({ code, summen.value(code) });

    // The chart currency is EUR whenever there are EUR totals. With no rows it is the main
    // currency. Otherwise it is the first row's currency, or the main currency if that is empty.
    s.grafikWaehrung = summen.contains(QStringLiteral("EUR")) || roh.isEmpty()
        ? (roh.isEmpty() ? hauptwaehrung : QStringLiteral("EUR"))
        : (roh.first().waehrung.isEmpty() ? hauptwaehrung : roh.first().waehrung);

    bool andere = false;
    for (const Kategorienbericht::Zeile& z : roh) {
        Zeile zeile;
        zeile.bericht = z;
        zeile.waehrung = z.waehrung.isEmpty() ? hauptwaehrung : z.waehrung;
        const Decimal betrag = z.summe < Decimal() ? -z.summe : z.summe;
        const Decimal g = groesster.value(zeile.waehrung);
        if (g > Decimal())
            zeile.balken = std::clamp(betrag.toString().toDouble() / g.toString().toDouble(), 0.0, 1.0);
        zeile.betragText = Kontenbericht::geld(z.summe, zeile.waehrung);
        zeile.hilfe = z.kategorieID
            ? QStringLiteral("Buchungen der Kategorie „") + z.name + QStringLiteral("“ anzeigen")
            : QStringLiteral("Umsätze ohne Kategorie anzeigen");
        if (z.summe < Decimal())
            s.hatAusgaben = true;
        if (z.summe > Decimal())
            s.hatEinnahmen = true;
        if (zeile.waehrung != s.grafikWaehrung)
            andere = true;
        s.zeilen.append(std::move(zeile));
    }
    // Expenses are shown when they were asked for and exist, or when income was asked for but none
    // exists; otherwise income. Example: asking for expenses with no negative row shows income.
    s.gezeigt = (seite == Seite::ausgaben && s.hatAusgaben) || (seite == Seite::einnahmen && !s.hatEinnahmen)
        ? Seite::ausgaben
        : Seite::einnahmen;
    QList<Anteil> stuecke;
    for (const Zeile& z : s.zeilen) {
        // Slices come only from chart-currency rows whose sign matches the shown side, with
        // amounts made positive.
        if (z.waehrung != s.grafikWaehrung)
            continue;
        const Decimal summe = z.bericht.summe;
        const bool passt = s.gezeigt == Seite::ausgaben ? summe < Decimal() : summe > Decimal();
        if (!passt)
            continue;
        stuecke.append(Anteil::neu(z.bericht.kategorieID.value_or(QStringLiteral("ohne-kategorie")), z.bericht.name,
            summe < Decimal() ? -summe : summe, z.bericht.farbe, z.waehrung));
    }
    s.aufteilung = Anteil::aufteilung(stuecke, Anteil::hoechstens, s.grafikWaehrung);
    // The note appears when any row has another currency, even one whose sign would not be
    // charted.
    if (andere)
        s.hinweis = QStringLiteral("Beträge in anderen Währungen sind nicht abgebildet.");
    return s;
}

void KategorienUebersichtModell::rechne()
{
    // A single clock reading feeds both the remembered day and the period bounds, so the two
    // agree.
    const QDateTime jetzt = m_uhr();
    m_tag = jetzt.date();
    m_stand = berechne(
        m_kategorien, m_konten, m_kontoFilter, m_zeitraum, m_ohneNull, m_mitUnkategorisiert, m_seite, jetzt);
    Q_EMIT geaendert();
}

} // namespace pq

#include "moc_KategorienUebersichtModell.cpp"
