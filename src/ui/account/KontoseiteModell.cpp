/*
 * Holds the state behind one account page and derives what that page shows. Account data arrives
 * through setzeKonto, leere and setzeAlleKonten. The postings are prepared in a shared
 * Umsatzfilter, and ergebnis and chartPoints cache their results in m_zwischenstand and m_verlauf,
 * keyed on that filter pointer and their other inputs. Every setter goes through uebernimm and
 * emits its change signal only on a real change; the page widgets and sheet controllers react to
 * those signals. Requests posted to the shared UIState are consumed and carried out only while the
 * page is visible with an account. Effects outside the page go through the Aktionen callbacks, and
 * replaced data is bundled into a Nachlass for gibNebenbeiFrei.
 */
#include "ui/account/KontoseiteModell.h"

#include "app/AppConfig.h"
#include "formats/bank/Auftragspruefung.h"
#include "model/Gleichstand.h"
#include "model/Lokalisierung.h"
#include "model/PostingGrouping.h"
#include "model/Umbuchung.h"
#include "platform/Einstellungen.h"
#include "platform/Einstellungsschluessel.h"
#include "platform/NebenbeiFreigeben.h"
#include "platform/Uebernimm.h"
#include "ui/account/UmsatzBearbeiten.h"
#include "ui/common/Design.h"
#include "ui/reports/Auszugsbau.h"

#include <QClipboard>
#include <QGuiApplication>

#include <utility>

namespace pq {

namespace {

// True only for a string that is present and non-empty.
bool vorhanden(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

QString KontoseiteModell::Umsatzfenster::titel() const
{
    // The window edits an existing posting when it was opened with one, and enters a new posting
    // otherwise.
    return aendern ? QStringLiteral("Umsatz ändern") : QStringLiteral("Umsatz erfassen");
}

// Without a clock, the current UTC time is used. The filter starts on an empty posting list, so
// ergebnis and chartPoints can run before any account is set.
KontoseiteModell::KontoseiteModell(
    UIState& ui, Einstellungen& einstellungen, Aktionen aktionen, Uhr uhr, QTimeZone zone, QObject* parent)
    : QObject(parent)
    , m_ui(ui)
    , m_einstellungen(einstellungen)
    , m_aktionen(std::move(aktionen))
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTimeUtc(); }))
    , m_zone(std::move(zone))
    , m_verzeichnis(BankDirectory::shared())
    , m_umsatzfilter(std::make_shared<Umsatzfilter>(QList<Posting> {}, m_zone))
{
    connect(&m_ui, &UIState::druckWunschChanged, this, &KontoseiteModell::druckWunschPruefen);
    connect(&m_ui, &UIState::auftragswunschChanged, this, &KontoseiteModell::auftragswunschPruefen);
    connect(&m_ui, &UIState::umsatzbefehlChanged, this, &KontoseiteModell::umsatzbefehlPruefen);
    // Of all settings, only the daily-balance and balance-history keys are relayed as
    // einstellungenChanged.
    connect(&m_einstellungen, &Einstellungen::geaendert, this, [this](const QString& key) {
        if (key == Einstellungsschluessel::tagessaldoZeigen() || key == Einstellungsschluessel::saldoverlaufZeigen())
            Q_EMIT einstellungenChanged();
    });
    // The posting list follows these through the interface it reads the page by.
    Umsatzlistensignale* s = &m_listensignale;
    connect(this, &KontoseiteModell::listeChanged, s, &Umsatzlistensignale::listeChanged);
    connect(this, &KontoseiteModell::kategorienChanged, s, &Umsatzlistensignale::kategorienChanged);
    connect(this, &KontoseiteModell::offenerUmsatzChanged, s, &Umsatzlistensignale::offenerUmsatzChanged);
    // Marks, new-posting flags and display settings change only how rows look, so all three map to
    // the list's darstellungChanged.
    for (auto signal : { &KontoseiteModell::markiertChanged, &KontoseiteModell::neueUmsaetzeChanged,
             &KontoseiteModell::einstellungenChanged })
        connect(this, signal, s, &Umsatzlistensignale::darstellungChanged);
}

KontoseiteModell::~KontoseiteModell() = default;

QString KontoseiteModell::listenwaehrung() const
{
    // EUR is used when no account is set.
    return m_konto ? m_konto->currencyCode : QStringLiteral("EUR");
}

void KontoseiteModell::setzeKonto(const BankAccount& konto)
{
    // neueID is also true for the first account the model receives.
    const bool neueID = !m_konto || m_konto->id != konto.id;
    // The day balances count back from the balance.
    const bool neuerSaldo
        = !m_konto || !(m_konto->balance == konto.balance) || m_konto->currencyCode != konto.currencyCode;
    // Earlier posting count, used below to notice postings that were fetched while the same
    // account stays open.
    const qsizetype vorher = m_konto ? m_konto->postings.size() : 0;
    // An untouched account keeps sharing its list with the store's tree, so the prepared
    // postings stay valid and no keystroke pays for sorting again.
    const bool neueUmsaetzeListe = !m_konto || !konto.postings.isSharedWith(m_konto->postings);
    // Same account and the same state: no signals and no freeing.
    if (!neueID && gleicherStand(*m_konto, konto))
        return;
    // What the page lets go of may be a whole tree's postings: freed on a worker thread once
    // the list below has taken the new ones.
    Nachlass nachlass;
    // The old account and any replaced filter and caches go into the Nachlass, so they are
    // released only after the new data has taken their place.
    nachlass.konto = std::exchange(m_konto, konto);
    if (neueUmsaetzeListe) {
        // As a rule the open has prepared them on its thread already.
        std::shared_ptr<const Umsatzfilter> neu
            = m_aktionen.vorbereiteteUmsaetze ? m_aktionen.vorbereiteteUmsaetze(konto, m_zone) : nullptr;
        // Without a prepared filter from the callback, one is built here on this thread.
        if (!neu)
            neu = std::make_shared<Umsatzfilter>(konto.postings, m_zone);
        nachlass.umsatzfilter = std::exchange(m_umsatzfilter, std::move(neu));
        // Both caches are keyed on the old filter, so they are dropped along with it.
        nachlass.zwischenstand = std::exchange(m_zwischenstand, std::nullopt);
        nachlass.verlauf = std::exchange(m_verlauf, std::nullopt);
    }
    if (neueID) {
        // Marks and the open row belong to the account they were made on: kept across a switch,
        // they would print or recategorise postings that are no longer on screen.
        setzeOffenerUmsatz(std::nullopt);
        setzeMarkiert({});
        m_ui.setzeMarkierte(0);
        setzeUmsatzZumLoeschen(std::nullopt);
        // A visible page opens the account at once: it applies the default period, widens the
        // period when nothing shows, and flags new postings.
        if (m_sichtbar)
            oeffnen();
        else
            // The period the page will open with, before anything filters the postings: the
            // first filter pass is then the one that shows.
            zeitraumVorgabeAnwenden();
        Q_EMIT idChanged();
    } else if (konto.postings.size() > vorher) {
        const QSet<Umsatzkennung> neu = m_umsatzfilter->neue(konto);
        if (!neu.isEmpty())
            markiereNeue(m_neueUmsaetze | neu);
    }
    Q_EMIT kontoChanged();
    // The list redraws only when its postings, the account or the balance and currency changed,
    // since the day balances are counted back from the balance.
    if (neueUmsaetzeListe || neueID || neuerSaldo)
        Q_EMIT listeChanged();
    gibNebenbeiFrei(std::move(nachlass));
}

void KontoseiteModell::leere()
{
    // With nothing held, it returns without emitting any signals.
    if (!m_konto && m_alleKonten.isEmpty() && m_kategorien.isEmpty())
        return;
    setzeOffenerUmsatz(std::nullopt);
    setzeMarkiert({});
    m_ui.setzeMarkierte(0);
    setzeUmsatzZumLoeschen(std::nullopt);
    setzeHinweis(std::nullopt);
    setzeAuftragsfenster(std::nullopt);
    setzeUmsatzfenster(std::nullopt);
    // New-posting flags are cleared with their own signal before the account goes away.
    if (uebernimm(m_neueUmsaetze, QSet<Umsatzkennung> {}))
        Q_EMIT neueUmsaetzeChanged();
    // A whole tree's postings, freed on a worker thread like those of a switch.
    Nachlass nachlass;
    nachlass.konto = std::exchange(m_konto, std::nullopt);
    nachlass.alleKonten = std::exchange(m_alleKonten, {});
    nachlass.umsatzfilter = std::exchange(m_umsatzfilter, std::make_shared<Umsatzfilter>(QList<Posting> {}, m_zone));
    nachlass.zwischenstand = std::exchange(m_zwischenstand, std::nullopt);
    nachlass.verlauf = std::exchange(m_verlauf, std::nullopt);
    m_kategorien.clear();
    m_empfaengerbuch.clear();
    m_vorlagenordner.clear();
    // All four signals are emitted so the page, filter bar and list redraw for the empty state.
    Q_EMIT idChanged();
    Q_EMIT kontoChanged();
    Q_EMIT kategorienChanged();
    Q_EMIT listeChanged();
    gibNebenbeiFrei(std::move(nachlass));
}

void KontoseiteModell::setzeKategorien(const QList<Category>& kategorien)
{
    if (uebernimm(m_kategorien, kategorien))
        Q_EMIT kategorienChanged();
}

void KontoseiteModell::setzeAlleKonten(const QList<BankAccount>& konten)
{
    // Whether a transfer between own accounts is offered depends on the other accounts: a new
    // account of the same bank must enable it while the page shows.
    const bool umbuchungAnders
        = m_konto && Umbuchung::moeglich(*m_konto, m_alleKonten) != Umbuchung::moeglich(*m_konto, konten);
    Nachlass nachlass;
    // The old list is copied into the Nachlass so its release happens through the same path as the
    // others.
    nachlass.alleKonten = m_alleKonten;
    m_alleKonten = konten;
    if (umbuchungAnders)
        Q_EMIT kontoChanged();
    gibNebenbeiFrei(std::move(nachlass));
}

void KontoseiteModell::erscheint()
{
    // Repeated show events do nothing.
    if (m_sichtbar)
        return;
    m_sichtbar = true;
    if (m_konto)
        oeffnen();
    // Restores the menu's mark count, which verschwindet set to 0.
    m_ui.setzeMarkierte(int(m_markiert.size()));
    // A print request that arrived while hidden was ignored then; it is picked up here.
    druckWunschPruefen();
}

void KontoseiteModell::verschwindet()
{
    m_sichtbar = false;
    // The marks stay with the page, but the menus must not offer commands on them while
    // another page is shown.
    m_ui.setzeMarkierte(0);
}

void KontoseiteModell::setzeFilter(const PostingFilter& filter)
{
    // filterChanged comes before listeChanged, so the bar redraws before the list is recomputed.
    if (!uebernimm(m_filter, filter))
        return;
    Q_EMIT filterChanged();
    Q_EMIT listeChanged();
}

bool KontoseiteModell::showDailyBalance() const
{
    return m_einstellungen.wahrheitswert(Einstellungsschluessel::tagessaldoZeigen());
}

void KontoseiteModell::setzeShowDailyBalance(bool an)
{
    // Writes only on a real change. The settings' own signal then reaches the page as
    // einstellungenChanged through the constructor's connection.
    if (an != showDailyBalance())
        m_einstellungen.setzen(Einstellungsschluessel::tagessaldoZeigen(), an);
}

bool KontoseiteModell::zeigeVerlauf() const
{
    return m_einstellungen.wahrheitswert(Einstellungsschluessel::saldoverlaufZeigen());
}

void KontoseiteModell::setzeZeigeVerlauf(bool an)
{
    if (an != zeigeVerlauf())
        m_einstellungen.setzen(Einstellungsschluessel::saldoverlaufZeigen(), an);
}

void KontoseiteModell::setzeGranularity(Granularitaet g)
{
    if (uebernimm(m_granularity, g))
        Q_EMIT granularityChanged();
}

void KontoseiteModell::setzeMarkiert(const QSet<QString>& ids)
{
    if (!uebernimm(m_markiert, ids))
        return;
    m_ui.setzeMarkierte(int(m_markiert.size()));
    Q_EMIT markiertChanged();
}

void KontoseiteModell::setzeOffenerUmsatz(const std::optional<QString>& id)
{
    if (uebernimm(m_offenerUmsatz, id))
        Q_EMIT offenerUmsatzChanged();
}

void KontoseiteModell::setzeHinweis(const std::optional<Hinweis>& hinweis)
{
    if (uebernimm(m_hinweis, hinweis))
        Q_EMIT hinweisChanged();
}

void KontoseiteModell::setzeAuftragsfenster(const std::optional<Zahlungsauftrag::Art>& art)
{
    if (uebernimm(m_auftragsfenster, art))
        Q_EMIT auftragsfensterChanged();
}

void KontoseiteModell::setzeUmsatzfenster(const std::optional<Umsatzfenster>& fenster)
{
    if (uebernimm(m_umsatzfenster, fenster))
        Q_EMIT umsatzfensterChanged();
}

void KontoseiteModell::setzeUmsatzZumLoeschen(const std::optional<Posting>& umsatz)
{
    if (uebernimm(m_umsatzZumLoeschen, umsatz))
        Q_EMIT umsatzZumLoeschenChanged();
}

// Derived values

const KontoseiteModell::Ergebnis& KontoseiteModell::ergebnis() const
{
    // The cache key covers the filter pointer, the filter, the local day and the balance. Taking
    // the day in the page's zone makes the result recompute after local midnight, since the
    // date-relative periods move with it.
    const QDateTime jetzt = m_uhr();
    const QDate tag = jetzt.toTimeZone(m_zone).date();
    const Decimal saldo = m_konto ? m_konto->balance : Decimal();
    if (m_zwischenstand && m_zwischenstand->quelle == m_umsatzfilter && m_zwischenstand->filter == m_filter
        && m_zwischenstand->tag == tag && m_zwischenstand->saldo == saldo)
        return m_zwischenstand->ergebnis;
    Ergebnis e;
    if (m_konto) {
        e.abschnitte = m_umsatzfilter->abschnitte(m_filter, m_konto->balance, m_konto->currencyCode, jetzt);
        e.vorgemerkt = m_umsatzfilter->vorgemerkt(m_filter, jetzt);
        // Booked count is the total of the section index lists: sections holding 3 and 2 postings
        // give 5.
        for (const auto& a : std::as_const(e.abschnitte))
            e.gebuchte += a.indizes.size();
    }
    m_zwischenstand = Zwischenstand { m_umsatzfilter, m_filter, tag, saldo, std::move(e) };
    return m_zwischenstand->ergebnis;
}

bool KontoseiteModell::nothingVisible() const
{
    const Ergebnis& e = ergebnis();
    return e.vorgemerkt.isEmpty() && e.abschnitte.isEmpty();
}

qsizetype KontoseiteModell::sichtbareAnzahl() const
{
    const Ergebnis& e = ergebnis();
    // Pending plus booked, for example 2 + 5 = 7 for the footer.
    return e.vorgemerkt.size() + e.gebuchte;
}

QString KontoseiteModell::leertext() const
{
    // The cases are checked in order. Postings on hand mean the filter hides them; an unknown
    // fuehrtUmsaetze counts as keeping postings; a failed first fetch comes before a fetch that
    // never happened; the last case is a fetch that returned no postings.
    if (m_konto && !m_konto->postings.isEmpty())
        return QStringLiteral("Zu diesem Filter gibt es nichts. Der Kontostand oben bleibt davon unberührt.");
    if (m_konto && !m_konto->fuehrtUmsaetze().value_or(true))
        return QStringLiteral("Die Bank führt für dieses Konto keine Umsätze – es wird nur der Kontostand "
                              "übertragen. Ein weiterer Abruf ändert daran nichts.");
    if ((!m_konto || !m_konto->lastUpdate) && abrufFehlertext())
        return QStringLiteral("Der Abruf ist gescheitert, deshalb sind noch keine Umsätze da. Was die Bank "
                              "gemeldet hat, steht oben.");
    if (!m_konto || !m_konto->lastUpdate)
        return QStringLiteral("Für dieses Konto sind noch keine Umsätze abgerufen.");
    return QStringLiteral("Die Bank meldet für dieses Konto keine Umsätze im abrufbaren Zeitraum – der Kontostand "
                          "wurde von der Bank übermittelt.");
}

bool KontoseiteModell::zeigtFilterZuruecksetzen() const
{
    // Offered only when an active filter is hiding postings that exist.
    return m_filter.isActive() && m_konto && !m_konto->postings.isEmpty();
}

bool KontoseiteModell::zeigtDepot() const
{
    return m_konto && m_konto->wertpapiere && !m_konto->wertpapiere->isEmpty() && m_konto->postings.isEmpty();
}

KontoseiteModell::Zeitspanne KontoseiteModell::chartRange() const
{
    // When the earliest booking's local day start lies inside the range, it replaces the start.
    // For example, a period beginning on day 1 with the first booking on day 40 makes the chart
    // begin on day 40.
    const auto [von, bis] = BalanceSeries::spanne(m_filter.period, m_uhr(), m_zone);
    Zeitspanne z { von, bis };
    // The prepared postings know their earliest booking: no pass over all of them per keystroke.
    // A period that ends before it keeps its start.
    const std::optional<QDateTime> frueheste
        = m_konto && m_umsatzfilter ? m_umsatzfilter->fruehesteBuchung() : std::nullopt;
    if (frueheste) {
        const QDateTime tagesbeginn = QDateTime(frueheste->toTimeZone(m_zone).date(), QTime(0, 0), m_zone).toUTC();
        if (!(tagesbeginn < z.von) && !(z.bis < tagesbeginn))
            z.von = tagesbeginn;
    }
    return z;
}

QList<BalancePoint> KontoseiteModell::chartPoints() const
{
    if (!m_konto)
        return {};
    const Zeitspanne z = chartRange();
    const QDate von = z.von.toTimeZone(m_zone).date();
    const QDate bis = z.bis.toTimeZone(m_zone).date();
    const QDate heute = m_uhr().toTimeZone(m_zone).date();
    const auto& stuetz = m_konto->saldostaende;
    // This cache is also keyed on granularity, balance and balance snapshots, so any of them
    // changing recomputes the points.
    if (m_verlauf && m_verlauf->quelle == m_umsatzfilter && m_verlauf->von == von && m_verlauf->bis == bis
        && m_verlauf->heute == heute && m_verlauf->granularity == m_granularity && m_verlauf->saldo == m_konto->balance
        && m_verlauf->stuetzpunkte == stuetz)
        return m_verlauf->punkte;
    const QList<Saldostand> punkte = stuetz.value_or(QList<Saldostand> {});
    // The prepared postings hold their sums per day: only the days the chart shows are read.
    const QHash<QDate, Decimal> summen
        = m_umsatzfilter->tagessummen(std::min(von, bis), std::max(von, bis), m_konto->currencyCode);
    // A period in the past starts from its last day's balance (one pass over the postings, once
    // per period chosen): what was booked since is not in it.
    const Decimal amEnde = BalanceSeries::saldoAmEnde(
        m_umsatzfilter->postings(), m_konto->balance, m_konto->currencyCode, std::max(von, bis), heute, punkte, m_zone);
    // Granularity picks daily or monthly points; both start from the balance at the end of the
    // range and use the same day sums and snapshots.
    QList<BalancePoint> r = m_granularity == Granularitaet::days
        ? BalanceSeries::daily(summen, amEnde, z.von, z.bis, punkte, m_zone)
        : BalanceSeries::monthly(summen, amEnde, z.von, z.bis, punkte, m_zone);
    m_verlauf = Verlauf { m_umsatzfilter, von, bis, heute, m_granularity, m_konto->balance, stuetz, r };
    return r;
}

bool KontoseiteModell::verlaufLohnt() const
{
    if (!m_konto)
        return false;
    std::optional<QDate> erster;
    // zaehlt remembers the first day it sees and returns true for any later day that differs.
    // Postings and snapshots share that first day, so a posting on one day and a snapshot on
    // another are enough to return true.
    auto zaehlt = [&](const QDate& tag) {
        if (!erster)
            erster = tag;
        return *erster != tag;
    };
    for (const Posting& p : m_konto->postings) {
        if (zaehlt(p.bookingDate.toTimeZone(m_zone).date()))
            return true;
    }
    if (m_konto->saldostaende) {
        for (const Saldostand& s : *m_konto->saldostaende) {
            if (zaehlt(s.tag.toTimeZone(m_zone).date()))
                return true;
        }
    }
    return false;
}

QString KontoseiteModell::verlaufHinweis() const
{
    if (!m_konto)
        return {};
    // The checks run in order, and the first that matches gives the text.
    if (!m_konto->postings.isEmpty())
        return QStringLiteral("Kein Saldoverlauf – alle Umsätze stammen vom selben Tag.");
    if (!m_konto->fuehrtUmsaetze().value_or(true))
        return QStringLiteral("Noch kein Saldoverlauf – er entsteht aus den Kontoständen, einer je Abruftag.");
    if (!m_konto->saldostaende || m_konto->saldostaende->isEmpty())
        return QStringLiteral("Kein Saldoverlauf – für dieses Konto sind noch keine Umsätze da.");
    return QStringLiteral("Noch kein Saldoverlauf – er entsteht aus den Kontoständen, einer je Abruftag.");
}

QString KontoseiteModell::abrufHinweis() const
{
    if (!m_konto)
        return {};
    const auto& zuletzt = m_konto->lastUpdate;
    // Closed accounts are reported first, with the last fetch date when there is one.
    if (m_konto->istAufgeloest()) {
        if (!zuletzt)
            return QStringLiteral("Konto aufgelöst");
        return QStringLiteral("Konto aufgelöst – zuletzt abgerufen: ")
            + Lokalisierung::datum(zuletzt->toTimeZone(m_zone).date(), QStringLiteral("yMMMd"));
    }
    if (!zuletzt) {
        // A fetch that failed is no fetch that never happened.
        if (abrufFehlertext())
            return QStringLiteral("Abruf gescheitert");
        return m_konto->postings.isEmpty() ? QStringLiteral("Noch nie abgerufen")
                                           : QStringLiteral("Noch nie abgerufen – Stand aus importierten Umsätzen");
    }
    const auto ohne = m_ohneNeues.constFind(m_konto->id);
    // "Nothing new" is added only when the stored time for this account equals the last fetch time
    // exactly.
    const bool nichtsNeues = ohne != m_ohneNeues.constEnd() && *ohne == *zuletzt;
    return QStringLiteral("Zuletzt abgerufen: ")
        + Lokalisierung::zeitpunktNachSkelett(*zuletzt, QStringLiteral("yMMMdjmm"))
        + (nichtsNeues ? QStringLiteral(" – nichts Neues") : QString());
}

std::optional<QString> KontoseiteModell::abrufFehlertext() const
{
    // No text for an account without a non-empty error or one that cannot be fetched.
    if (!m_konto || !m_konto->abrufFehler || m_konto->abrufFehler->isEmpty() || !m_konto->istAbrufbar())
        return std::nullopt;
    QString text = QStringLiteral("Der letzte Abruf ging schief: ") + *m_konto->abrufFehler;
    // When an earlier fetch exists and the balance was not confirmed despite the error, the note
    // adds that the balance is from that earlier fetch.
    if (m_konto->lastUpdate && !m_konto->saldoTrotzAbrufFehler.value_or(false))
        text += QStringLiteral("\nDer Kontostand stammt vom Abruf davor.");
    return text;
}

void KontoseiteModell::setzeOhneNeues(QHash<QString, QDateTime> ohneNeues)
{
    if (ohneNeues == m_ohneNeues)
        return;
    // Accounts missing from either map compare as an empty QDateTime, so abrufChanged fires only
    // when this account's entry appears, disappears or changes.
    const bool betrifft = m_konto && ohneNeues.value(m_konto->id) != m_ohneNeues.value(m_konto->id);
    m_ohneNeues = std::move(ohneNeues);
    if (betrifft)
        Q_EMIT abrufChanged();
}

bool KontoseiteModell::auftragMoeglich(Zahlungsauftrag::Art art) const
{
    // A hand-kept or closed account has no bank that could carry an order out.
    if (!m_konto || m_konto->istOffline() || m_konto->istAufgeloest())
        return false;
    if (art == Zahlungsauftrag::Art::umbuchung && !Umbuchung::moeglich(*m_konto, m_alleKonten))
        return false;
    // By the segment the send uses, so the window opens only for an order that can go.
    return m_konto->darfBeiDerBank(Auftragspruefung::angebotenerVorfall(art)).value_or(true);
}

bool KontoseiteModell::zahlungenMoeglich() const
{
    const auto arten = Zahlungsauftrag::allCases<Zahlungsauftrag::Art>();
    return std::any_of(arten.begin(), arten.end(), [this](auto art) { return auftragMoeglich(art); });
}

// Operations

void KontoseiteModell::oeffnen()
{
    if (!m_konto)
        return;
    // The default period goes first, then it is widened to all if that leaves nothing visible; the
    // new-posting flags are then rebuilt from scratch.
    zeitraumVorgabeAnwenden();
    zeitraumOeffnenWennLeer();
    m_neueUmsaetze.clear();
    markiereNeue(m_umsatzfilter->neue(*m_konto));
    // Emitted even when markiereNeue already emitted, so the list redraws after the flags were
    // cleared.
    Q_EMIT neueUmsaetzeChanged();
}

void KontoseiteModell::markiereNeue(const QSet<Umsatzkennung>& neu)
{
    if (uebernimm(m_neueUmsaetze, neu))
        Q_EMIT neueUmsaetzeChanged();
    // Requires m_konto whenever neu is non-empty; every caller checks for an account before
    // calling.
    if (!neu.isEmpty() && m_aktionen.markiereGesehen)
        m_aktionen.markiereGesehen(m_konto->id);
}

void KontoseiteModell::zeitraumVorgabeAnwenden()
{
    // The default applies only while the filter still shows all periods, so a period the user
    // chose is kept.
    if (m_filter.period != PostingFilter::Period::all())
        return;
    const int tage = m_einstellungen.ganzzahl(Einstellungsschluessel::standardzeitraum());
    // ausEinstellung may give no period for the stored day count, and the filter then stays as it
    // is.
    if (const auto periode = PostingFilter::Period::ausEinstellung(tage, m_uhr(), m_zone)) {
        PostingFilter f = m_filter;
        f.period = *periode;
        setzeFilter(f);
    }
}

void KontoseiteModell::zeitraumOeffnenWennLeer()
{
    if (m_filter.period != PostingFilter::Period::all() && nothingVisible()) {
        PostingFilter f = m_filter;
        f.period = PostingFilter::Period::all();
        setzeFilter(f);
    }
}

void KontoseiteModell::abrufen()
{
    if (!m_konto)
        return;
    // PayPal accounts go to their own callback and never to the bank fetch.
    if (m_konto->istPayPal()) {
        if (m_aktionen.rufePayPalAb)
            m_aktionen.rufePayPalAb(*m_konto);
        return;
    }
    if (m_aktionen.bankAbrufen && m_konto->istAbrufbar()) {
        m_aktionen.bankAbrufen(*m_konto);
        return;
    }
    // The hint text depends on AppConfig::hasOwnProductID; a new id each time lets the same hint
    // show again.
    setzeHinweis(Hinweis { QUuid::createUuid(), QStringLiteral("Abruf noch nicht möglich"),
        AppConfig::hasOwnProductID()
            ? QStringLiteral("Für dieses Konto ist noch keine Bank eingerichtet. Lege sie über das Plus in der "
                             "Werkzeugleiste an.")
            : QStringLiteral("Es fehlt die FinTS-Produktregistrierung der Deutschen Kreditwirtschaft. Ohne eigene "
                             "Nummer weist jede Bank den Dialog mit der Rückmeldung 9078 ab. Der Antrag läuft; sobald "
                             "die Nummer da ist, wird sie in AppConfig eingetragen.") });
}

void KontoseiteModell::kopiere(const QString& text) const
{
    // Surrounding whitespace is trimmed. The injected callback is preferred, with the system
    // clipboard as fallback.
    const QString sauber = text.trimmed();
    if (m_aktionen.kopiere)
        m_aktionen.kopiere(sauber);
    else if (QClipboard* ablage = QGuiApplication::clipboard())
        ablage->setText(sauber);
}

void KontoseiteModell::umschalte(const QString& postingID)
{
    QSet<QString> neu = m_markiert;
    // remove returns true when the id was marked, so one call either unmarks or marks it.
    if (!neu.remove(postingID))
        neu.insert(postingID);
    setzeMarkiert(neu);
}

void KontoseiteModell::klick(const QString& postingID)
{
    // Clicking the open row closes it; any other row opens instead.
    setzeOffenerUmsatz(m_offenerUmsatz == postingID ? std::nullopt : std::optional<QString>(postingID));
}

void KontoseiteModell::doppelklick(const QString& postingID)
{
    if (!m_konto || !m_konto->istOffline())
        return;
    if (const Posting* p = umsatz(postingID))
        oeffneEditor(*p);
}

QSet<QString> KontoseiteModell::auswahl(const QString& postingID) const
{
    // A right-click on a marked row acts on all marks; otherwise it acts on that row alone.
    return m_markiert.contains(postingID) ? m_markiert : QSet<QString> { postingID };
}

// Linear search. The returned pointer points into the current account's list and is invalid once
// setzeKonto or leere replaces it.
const Posting* KontoseiteModell::umsatz(const QString& postingID) const
{
    if (!m_konto)
        return nullptr;
    const Umsatzkennung gesucht(postingID);
    for (const Posting& p : m_konto->postings) {
        if (p.id == gesucht)
            return &p;
    }
    return nullptr;
}

std::optional<Posting> KontoseiteModell::markierterUmsatz() const
{
    // Exactly one mark is required; none or several give nullopt.
    if (m_markiert.size() != 1)
        return std::nullopt;
    if (const Posting* p = umsatz(*m_markiert.cbegin()))
        return *p;
    return std::nullopt;
}

void KontoseiteModell::fuehreAus(const UIState::Umsatzbefehl& befehl)
{
    using A = UIState::Umsatzbefehl::Art;
    switch (befehl.art) {
    case A::markierungAufheben:
        setzeMarkiert({});
        break;
    case A::loeschen:
    case A::aendern: {
        const auto p = markierterUmsatz();
        // A non-null p implies an account, since umsatz gives null without one, so m_konto is safe
        // to dereference here.
        if (!p || !m_konto->istOffline())
            break;
        if (befehl.art == A::loeschen)
            setzeUmsatzZumLoeschen(*p);
        else
            oeffneEditor(*p);
        break;
    }
    case A::kategorie:
        // Assigns the category to each marked posting, one callback call per id.
        if (m_aktionen.assign) {
            for (const QString& id : std::as_const(m_markiert))
                m_aktionen.assign(id, befehl.kategorieID);
        }
        break;
    }
}

void KontoseiteModell::umsatzErfassen()
{
    if (m_konto && m_konto->istOffline())
        oeffneEditor(std::nullopt);
}

void KontoseiteModell::oeffneEditor(const std::optional<Posting>& umsatz)
{
    // Requires an account; umsatzErfassen, doppelklick and fuehreAus check this before calling.
    setzeUmsatzfenster(Umsatzfenster { m_konto->id, umsatz });
}

void KontoseiteModell::oeffneDiagramm()
{
    if (m_konto && m_aktionen.oeffneFenster)
        m_aktionen.oeffneFenster(QStringLiteral("diagramm"), m_konto->id);
}

void KontoseiteModell::sichereUmsatz(const Posting& umsatz)
{
    if (!m_umsatzfenster)
        return;
    // The account the editor was opened on, even when the page shows another one by now.
    const QString konto = m_umsatzfenster->kontoID;
    const bool neu = !m_umsatzfenster->aendern;
    // The window is closed before the callback runs, with the account id and mode read out first.
    setzeUmsatzfenster(std::nullopt);
    const auto& aktion = neu ? m_aktionen.erfasseUmsatz : m_aktionen.aendereUmsatz;
    if (aktion)
        aktion(konto, umsatz);
}

QString KontoseiteModell::loeschfrage() const
{
    if (!m_umsatzZumLoeschen || !m_konto)
        return {};
    return UmsatzBearbeiten::loeschtext(*m_umsatzZumLoeschen, m_konto->currencyCode);
}

void KontoseiteModell::bestaetigeLoeschen()
{
    if (!m_umsatzZumLoeschen || !m_konto)
        return;
    // The id is copied before the field is cleared, because clearing closes the sheet.
    const QString id = m_umsatzZumLoeschen->id.text();
    setzeUmsatzZumLoeschen(std::nullopt);
    if (m_aktionen.loescheUmsatz)
        m_aktionen.loescheUmsatz(m_konto->id, id);
}

// Reactions to the shared state

void KontoseiteModell::druckWunschPruefen()
{
    // Only a request for this visible account is consumed, so the page of the requested account
    // can take one that is meant for it.
    if (!m_sichtbar || !m_konto || m_ui.druckWunsch() != m_konto->id)
        return;
    m_ui.setzeDruckWunsch(std::nullopt);
    druckeAuswahl();
}

void KontoseiteModell::auftragswunschPruefen()
{
    if (!m_ui.auftragswunsch())
        return;
    // fromRaw may yield no kind; the wish is still consumed below and nothing opens.
    const auto art = fromRaw<Zahlungsauftrag::Art>(*m_ui.auftragswunsch());
    // The wish is always consumed, also when no account page is on screen: the UIState
    // notifies only on a change, so a wish left standing would make the same menu item do
    // nothing the next time.
    m_ui.setzeAuftragswunsch(std::nullopt);
    if (!m_sichtbar || !m_konto || !art)
        return;
    // The same rule as the header's order menu: one kind at a time.
    if (auftragMoeglich(*art))
        setzeAuftragsfenster(*art);
    else if (zahlungenMoeglich())
        setzeHinweis(Hinweis { QUuid::createUuid(), QStringLiteral("Auftrag nicht möglich"),
            QStringLiteral("\u201E") + titel(*art)
                + QStringLiteral("\u201C ist von diesem Konto aus nicht möglich.") });
    else
        setzeHinweis(Hinweis { QUuid::createUuid(), QStringLiteral("Auftrag nicht möglich"),
            QStringLiteral("Von diesem Konto aus lassen sich keine Aufträge erteilen.") });
}

void KontoseiteModell::umsatzbefehlPruefen()
{
    if (!m_ui.umsatzbefehl())
        return;
    const UIState::Umsatzbefehl befehl = *m_ui.umsatzbefehl();
    // Consumed even off screen, for the same reason as the order wish.
    m_ui.setzeUmsatzbefehl(std::nullopt);
    if (m_sichtbar && m_konto)
        fuehreAus(befehl);
}

// Printing

KontoDruck::Auszug KontoseiteModell::auszug(const std::optional<QSet<QString>>& nur) const
{
    if (!m_konto)
        return {};
    const BankAccount& k = *m_konto;
    // Without nur, every filtered posting is taken.
    auto genommen = [&](const Umsatzkennung& id) { return !nur || nur->contains(id.text()); };
    const QDateTime jetzt = m_uhr();
    QList<KontoDruck::Zeile> zeilen;
    for (const Posting& p : m_umsatzfilter->vorgemerkt(m_filter, jetzt)) {
        if (genommen(p.id))
            zeilen.append(Auszugsbau::kontozeile(p, m_kategorien));
    }
    for (const PostingDay& tag : m_umsatzfilter->tage(m_filter, k.balance, k.currencyCode, jetzt)) {
        // The running balance starts at the day's closing balance. Each row gets the balance
        // before its amount is subtracted. With a closing balance of 100 and postings of +30 and
        // then −10, the rows show 100 and 70. Postings in another currency leave the balance
        // unchanged.
        std::optional<Decimal> saldo = tag.closingBalance;
        // Every posting of the day counts, printed or not, so each printed row keeps the
        // balance the account really had after it.
        for (const Posting& p : tag.postings) {
            if (genommen(p.id)) {
                KontoDruck::Zeile z = Auszugsbau::kontozeile(p, m_kategorien);
                z.saldo = saldo;
                zeilen.append(z);
            }
            if (saldo && p.currencyCode == k.currencyCode)
                saldo = *saldo - p.amount;
        }
    }
    KontoDruck::Auszug a = Auszugsbau::auszug(std::move(zeilen), jetzt, m_zone, m_einstellungen);
    Auszugsbau::kontokopf(a, k, m_verzeichnis);
    // A selection print prefixes the period line with the row count, such as "1 ausgewählter
    // Umsatz, ".
    if (nur) {
        const qsizetype n = a.zeilen.size();
        a.zeitraum = QString::number(n)
            + (n == 1 ? QStringLiteral(" ausgewählter Umsatz, ") : QStringLiteral(" ausgewählte Umsätze, ")) + a.zeitraum;
    }
    return a;
}

void KontoseiteModell::drucken(const std::optional<QSet<QString>>& nur)
{
    // Nothing is printed without a printer or an account.
    if (m_drucker && m_konto)
        m_drucker->drucken(auszug(nur));
}

void KontoseiteModell::druckeAuswahl()
{
    // No marks prints the whole filtered list.
    drucken(m_markiert.isEmpty() ? std::nullopt : std::optional<QSet<QString>>(m_markiert));
}

// Menus

QList<Menueintrag> KontoseiteModell::auftragsMenue()
{
    QList<Menueintrag> menue;
    // One entry per order kind, enabled by auftragMoeglich, with a separator after the transfer
    // between own accounts.
    for (const auto art : Zahlungsauftrag::allCases<Zahlungsauftrag::Art>()) {
        menue.append(Menueintrag::knopf(
            titel(art), [this, art] { setzeAuftragsfenster(art); }, auftragMoeglich(art)));
        if (art == Zahlungsauftrag::Art::umbuchung)
            menue.append(Menueintrag::trenner());
    }
    return menue;
}

std::optional<QString> KontoseiteModell::nummernzeile() const
{
    if (!m_konto)
        return std::nullopt;
    // The IBAN is preferred; the account number is used only when no IBAN is present.
    if (vorhanden(m_konto->iban))
        return m_konto->iban;
    if (vorhanden(m_konto->accountNumber))
        return m_konto->accountNumber;
    return std::nullopt;
}

QList<Menueintrag> KontoseiteModell::nummernMenue()
{
    QList<Menueintrag> menue;
    if (!m_konto)
        return menue;
    // The account is copied so the entries capture their strings by value, independent of later
    // account changes.
    const BankAccount k = *m_konto;
    if (vorhanden(k.iban))
        menue.append(Menueintrag::knopf(QStringLiteral("IBAN kopieren"), [this, t = *k.iban] { kopiere(t); }));
    if (vorhanden(k.accountNumber))
        menue.append(
            Menueintrag::knopf(QStringLiteral("Kontonummer kopieren"), [this, t = *k.accountNumber] { kopiere(t); }));
    if (vorhanden(k.bic))
        menue.append(Menueintrag::knopf(QStringLiteral("BIC kopieren"), [this, t = *k.bic] { kopiere(t); }));
    return menue;
}

QList<Menueintrag> KontoseiteModell::zeilenMenue(const QString& postingID)
{
    QList<Menueintrag> menue;
    const Posting* p = umsatz(postingID);
    if (!p)
        return menue;
    // The posting is copied because the menu's entries may run after the account list they came
    // from has been replaced.
    const Posting umsatz = *p;
    const QSet<QString> wahl = auswahl(postingID);
    const qsizetype n = wahl.size();
    // The print label counts the rows auswahl covers, for example "3 Umsätze drucken …".
    menue.append(Menueintrag::knopf(
        n == 1 ? QStringLiteral("Umsatz drucken …") : QString::number(n) + QStringLiteral(" Umsätze drucken …"),
        [this, wahl] { drucken(wahl); }));
    if (!m_markiert.isEmpty())
        menue.append(Menueintrag::knopf(QStringLiteral("Markierung aufheben"), [this] { setzeMarkiert({}); }));
    menue.append(Menueintrag::trenner());
    // Editing and deleting are offered only for offline accounts.
    if (m_konto->istOffline()) {
        menue.append(Menueintrag::knopf(QStringLiteral("Umsatz ändern …"), [this, umsatz] { oeffneEditor(umsatz); }));
        menue.append(Menueintrag::knopf(
            QStringLiteral("Umsatz löschen"), [this, umsatz] { setzeUmsatzZumLoeschen(umsatz); }, true, true));
        menue.append(Menueintrag::trenner());
    }
    // Assigning nullopt removes the posting's category.
    menue.append(Menueintrag::knopf(QStringLiteral("Keine Kategorie"), [this, postingID] {
        if (m_aktionen.assign)
            m_aktionen.assign(postingID, std::nullopt);
    }));
    menue.append(Menueintrag::trenner());
    // One entry per category, with the category symbol in its display colour.
    for (const Category& k : std::as_const(m_kategorien)) {
        const Anzeigefarbe f = k.color();
        menue.append(Menueintrag::knopf(k.name,
            [this, postingID, id = k.id] {
                if (m_aktionen.assign)
                    m_aktionen.assign(postingID, id);
            })
                .mitSymbol(Category::symbolName(), Design::anzeigefarbe(f)));
    }
    return menue;
}

} // namespace pq

#include "moc_KontoseiteModell.cpp"
