/*
 * Turns an AccountGroup into the data of the overview page. It flattens the subtree into Stelle
 * entries that point into the model's own copy of the group, builds one Karte per entry and
 * computes the share chart's split. setzeGruppe is the single entry point for new data: it reuses
 * the cards of unchanged accounts and chooses between a full geaendert and a row-wise
 * kartenGeaendert. The chart kind lives in the settings under artSchluessel, and each instance
 * listens for changes to that key.
 */
#include "ui/sidebar/KontenUebersichtModell.h"
#include "platform/Anzahltext.h"

#include "model/Geldformat.h"
#include "model/Gleichstand.h"
#include "model/IBAN.h"
#include "platform/Einstellungen.h"
#include "platform/NebenbeiFreigeben.h"
#include "ui/common/Geldtexte.h"
#include "ui/sidebar/Sidebartexte.h"

#include <algorithm>
#include <utility>

namespace pq {

KontenUebersichtModell::KontenUebersichtModell(
    Einstellungen& einstellungen, std::function<void(const QString&)> oeffne, QObject* parent)
    : QObject(parent)
    , m_einstellungen(einstellungen)
    , m_oeffne(std::move(oeffne))
    , m_gruppe(AccountGroup::leereWurzel())
{
    // Because every instance registers on the same key, a kind chosen in one overview reaches all
    // the others through artGeaendert.
    m_einstellungen.beiAenderung(artSchluessel(), this, [this] { Q_EMIT artGeaendert(); });
    // Runs the normal path once on the empty root, so m_stellen, m_karten and m_aufteilung agree
    // with each other from the start.
    setzeGruppe(m_gruppe);
}

namespace {

// Depth-first: a group's own accounts come before those of its subgroups, and each subgroup's
// accounts carry that subgroup's name, so nesting shows only the nearest group. The stored
// pointers refer into gruppe, which must outlive the list.
void sammle(const AccountGroup& gruppe, const QString& herkunft, QList<KontenUebersichtModell::Stelle>& liste)
{
    for (const BankAccount& a : gruppe.accounts)
        liste.append({ &a, &herkunft });
    for (const AccountGroup& g : gruppe.groups)
        sammle(g, g.name, liste);
}

} // namespace

QList<KontenUebersichtModell::Stelle> KontenUebersichtModell::stellen(const AccountGroup& gruppe)
{
    // Static so the pointer stored for accounts directly in the group outlives this call; its
    // empty name marks them as direct.
    static const QString direkt;
    QList<Stelle> liste;
    sammle(gruppe, direkt, liste);
    return liste;
}

QString KontenUebersichtModell::untertitel(const Stelle& s)
{
    const BankAccount& konto = *s.konto;
    QStringList teile;
    // Each part appears only when present, so an account directly in the group with no IBAN, not
    // offline and not closed gets an empty subtitle, which the card shows as no second line.
    if (konto.iban && !konto.iban->isEmpty())
        teile.append(IBAN::formatted(*konto.iban));
    if (!s.herkunft->isEmpty())
        teile.append(*s.herkunft);
    if (konto.istOffline())
        teile.append(QStringLiteral("Offline"));
    if (konto.istAufgeloest())
        teile.append(QStringLiteral("Aufgelöst"));
    return teile.join(QStringLiteral(" · "));
}

QString KontenUebersichtModell::anzahlText(int konten)
{
    if (konten == 0)
        return QStringLiteral("noch kein Konto");
    if (konten == 1)
        return QStringLiteral("ein Konto");
    return Anzahltext::mit(konten, u"Konto", u"Konten");
}

Anteil::Aufteilung KontenUebersichtModell::aufteilung(const QList<Stelle>& stellen)
{
    QList<Anteil> stuecke;
    stuecke.reserve(stellen.size());
    std::optional<QString> waehrung;
    for (const Stelle& s : stellen) {
        const BankAccount& k = *s.konto;
        // Closed accounts take no part in the chart or in the choice of its currency.
        if (k.istAufgeloest())
            continue;
        stuecke.append(Anteil::neu(k.id, k.displayName, k.balance, k.colorName, k.currencyCode));
    }
    // Euros when any live account keeps them, else the first live account's currency.
    const bool euro = std::any_of(
        stuecke.cbegin(), stuecke.cend(), [](const Anteil& a) { return a.waehrung == QStringLiteral("EUR"); });
    if (euro)
        waehrung = QStringLiteral("EUR");
    else if (!stuecke.isEmpty())
        waehrung = stuecke.first().waehrung;
    return Anteil::aufteilung(stuecke, Anteil::hoechstens, waehrung);
}

std::optional<QString> KontenUebersichtModell::hinweis(const Anteil::Aufteilung& a)
{
    QStringList saetze;
    // Example: ausgelassen 2 and andereWaehrung 1 give two sentences joined by a space; both at 0
    // give nullopt, and no note is shown.
    if (a.ausgelassen == 1)
        saetze.append(QStringLiteral("Ein Konto ohne Guthaben oder im Soll ist nicht abgebildet."));
    else if (a.ausgelassen > 1)
        saetze.append(QString::number(a.ausgelassen)
            + QStringLiteral(" Konten ohne Guthaben oder im Soll sind nicht abgebildet."));
    if (a.andereWaehrung == 1)
        saetze.append(QStringLiteral("Ein Konto in anderer Währung ist nicht abgebildet."));
    else if (a.andereWaehrung > 1)
        saetze.append(
            QString::number(a.andereWaehrung) + QStringLiteral(" Konten in anderer Währung sind nicht abgebildet."));
    if (saetze.isEmpty())
        return std::nullopt;
    return saetze.join(u' ');
}

void KontenUebersichtModell::setzeGruppe(const AccountGroup& gruppe)
{
    // The cards so far point into the group before: it stays until they are compared, and then
    // goes on a worker thread, as it may hold the last reference to a tree replaced by a new
    // unlock.
    AccountGroup vorher = m_gruppe;
    m_gruppe = gruppe;
    // The positions point into the member m_gruppe, not into the argument, so they stay valid
    // after this call returns.
    QList<Stelle> neu = stellen(m_gruppe);
    QList<Karte> karten;
    karten.reserve(neu.size());
    for (qsizetype i = 0; i < neu.size(); ++i) {
        const Stelle& s = neu[i];
        const BankAccount& konto = *s.konto;
        // An account as it was in the same place keeps its card: a change of one account
        // among thousands formats one amount, not all of them.
        if (i < m_stellen.size() && *m_stellen[i].herkunft == *s.herkunft
            && (m_stellen[i].konto == s.konto || gleicherStand(*m_stellen[i].konto, konto))) {
            karten.append(m_karten[i]);
            continue;
        }
        Karte k;
        k.kontoID = konto.id;
        k.name = konto.displayName;
        k.untertitel = untertitel(s);
        k.betrag = formattedMoney(konto.balance, konto.currencyCode);
        // Only a negative balance is red; zero is not.
        k.betragRot = konto.balance.signum() < 0;
        k.aufgeloest = konto.istAufgeloest();
        k.symbol = konto.symbolName;
        k.farbname = konto.farbname();
        k.hilfe = konto.displayName + QStringLiteral(" – anklicken für die Umsätze");
        karten.append(k);
    }
    // Computed from the new positions before m_stellen is replaced by them.
    Anteil::Aufteilung aufgeteilt = aufteilung(neu);
    m_stellen = std::move(neu);
    gibNebenbeiFrei(std::move(vorher));
    // Same account ids in the same order: only then can the view update rows in place.
    const bool gleicheKonten = karten.size() == m_karten.size()
        && std::equal(karten.cbegin(), karten.cend(), m_karten.cbegin(),
            [](const Karte& a, const Karte& b) { return a.kontoID == b.kontoID; });
    if (!gleicheKonten) {
        m_karten = std::move(karten);
        m_aufteilung = std::move(aufgeteilt);
        Q_EMIT geaendert();
        return;
    }
    // A fetch changes one account at a time: the page then redraws that card alone.
    QList<int> zeilen;
    for (qsizetype i = 0; i < karten.size(); ++i) {
        // A row counts as changed when any field differs, compared with Karte's defaulted ==.
        if (!(karten[i] == m_karten[i]))
            zeilen.append(int(i));
    }
    // Tells the view whether the chart needs the new split at all.
    const bool grafik = !(aufgeteilt == m_aufteilung);
    m_karten = std::move(karten);
    m_aufteilung = std::move(aufgeteilt);
    // Emitted even when zeilen is empty, so the header's count and totals are still read anew.
    Q_EMIT kartenGeaendert(zeilen, grafik);
}

QString KontenUebersichtModell::symbol() const
{
    // Falls back to a default symbol when the group names none.
    return m_gruppe.symbolName.value_or(QStringLiteral("building.columns"));
}

std::optional<QString> KontenUebersichtModell::symbolfarbe() const
{
    if (!m_gruppe.colorName)
        return std::nullopt;
    // colorName decides whether there is a colour at all; the name handed out comes from
    // farbname().
    return m_gruppe.farbname();
}

QString KontenUebersichtModell::anzahlText() const
{
    return anzahlText(int(m_karten.size()));
}

QString KontenUebersichtModell::summenText() const
{
    // The view hides the total when this is empty.
    return m_gruppe.hatLebendeKonten() ? Geldtexte::summen(m_gruppe.totals()) : QString();
}

std::optional<QString> KontenUebersichtModell::hinweis() const
{
    return hinweis(m_aufteilung);
}

QString KontenUebersichtModell::leerText() const
{
    return QStringLiteral("In „") + m_gruppe.name + QStringLiteral("“ steht noch kein Konto. ")
        + QStringLiteral("Über das Rechtsklickmenü der Seitenleiste lässt sich eines anlegen.");
}

AnteilsGrafik::Art KontenUebersichtModell::art() const
{
    // A missing or unrecognised setting falls back to Art::torte.
    return AnteilsGrafik::artAus(m_einstellungen.text(artSchluessel())).value_or(AnteilsGrafik::Art::torte);
}

void KontenUebersichtModell::setzeArt(AnteilsGrafik::Art art)
{
    // Writes only on a real change, so choosing the kind already in use triggers no settings
    // notification and no artGeaendert.
    if (art != this->art())
        m_einstellungen.setzen(artSchluessel(), AnteilsGrafik::rawValue(art));
}

void KontenUebersichtModell::oeffne(const QString& kontoID) const
{
    // Without a callback a click does nothing.
    if (m_oeffne)
        m_oeffne(kontoID);
}

} // namespace pq

#include "moc_KontenUebersichtModell.cpp"
