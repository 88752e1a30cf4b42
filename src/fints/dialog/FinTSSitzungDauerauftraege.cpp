/*
 * Creates, lists, deletes and changes SEPA standing orders at the bank. Each operation takes the
 * Benutzung guard and checks the login, then refuses early when the bank or the account lacks the
 * business transaction or a needed pain format. Creating, deleting and changing all send their
 * segment through `mitNamensabgleich`, so the payee name check runs before approval. Listing
 * reuses `bestaende` and keeps only standing orders.
 */
#include "fints/dialog/FinTSSitzung.h"
#include "fints/dialog/FinTSSitzungBenutzung.h"

#include "platform/Protokoll.h"

#include <algorithm>

// Standing orders at the bank: create, list, delete, change.
namespace pq {

namespace {

// Builds the log text for a rhythm: start day, unit and interval, execution day, then the end day
// or "unbegrenzt". For a weekly order day 3 reads "Mittwoch (3)" and day 9 "Wochentag 9"; for any
// other unit day 15 reads "15.".
QString rhythmus(const QDate& beginn, FinTS::Zeiteinheit zeiteinheit, int turnus, int ausfuehrungstag,
    const std::optional<QDate>& ende)
{
    // A weekly order's day is a weekday, 1 Monday … 7 Sunday.
    static const char16_t* const wochentage[]
        = { u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag" };
    QString tag;
    if (zeiteinheit != FinTS::Zeiteinheit::woechentlich)
        tag = QString::number(ausfuehrungstag) + QStringLiteral(".");
    else if (ausfuehrungstag >= 1 && ausfuehrungstag <= 7)
        tag = QString::fromUtf16(wochentage[ausfuehrungstag - 1]) + QStringLiteral(" (")
            + QString::number(ausfuehrungstag) + QStringLiteral(")");
    else
        tag = QStringLiteral("Wochentag ") + QString::number(ausfuehrungstag);
    return FinTS::tagText(beginn) + QStringLiteral(", ") + rawValue(zeiteinheit) + QString::number(turnus)
        + QStringLiteral(" am ") + tag + QStringLiteral(" ")
        + (ende ? QStringLiteral("bis ") + FinTS::tagText(*ende) : QStringLiteral("unbegrenzt"));
}

} // namespace

FinTSSitzung::Dauerauftragsergebnis FinTSSitzung::richteDauerauftragEin(const FinTS::Kontobezug& von,
    const QByteArray& pain, const std::optional<QString>& fassung, const QDate& beginn, FinTS::Zeiteinheit zeiteinheit,
    int turnus, int ausfuehrungstag, const std::optional<QDate>& ende, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(von);
    const QString kennung = QStringLiteral("HKCDE");
    const std::optional<int> version = neuesteVersion(kennung);
    if (!version)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("den SEPA-Dauerauftrag"));
    // A format the caller gives wins over the bank's best pain format.
    const std::optional<QString> descriptor = fassung ? fassung : m_bankparameter.bestePainFassung();
    if (!descriptor)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("ein Format für SEPA-Überweisungen"));
    if (!konto.darf(kennung))
        throw FinTSFehler::nichtAngeboten(QStringLiteral("den Dauerauftrag von diesem Konto"));

    const FinTS::Segment segment = FinTS::dauerauftragEinrichten(
        0, *version, konto, *descriptor, pain, beginn, zeiteinheit, turnus, ausfuehrungstag, ende);
    if (m_umgebung.buch->aktiv())
        notiere(QStringLiteral("Dauerauftrag: ab ") + rhythmus(beginn, zeiteinheit, turnus, ausfuehrungstag, ende));
    const FinTS::Antwort antwort = mitNamensabgleich(segment, kennung, stopp);
    // `kennung` starts empty and is set only when the reply carries a standing-order answer.
    Dauerauftragsergebnis ergebnis { antwort.alleRueckmeldungen(), std::nullopt };
    if (const std::optional<FinTS::Dauerauftragsantwort> a = FinTS::dauerauftragsantwort(antwort))
        ergebnis.kennung = a->auftragsidentifikation;
    if (ergebnis.kennung && m_umgebung.buch->aktiv())
        notiere(QStringLiteral("Dauerauftrag eingerichtet, Kennung ") + *ergebnis.kennung);
    return ergebnis;
}

FinTSSitzung::Bestandsliste FinTSSitzung::liegendeDaueraufraege(const FinTS::Kontobezug& konto, std::stop_token stopp)
{
    // The `vollstaendig` flag comes from `bestaende` unchanged, so a failed scheduled-orders list
    // still marks this standing-order list incomplete.
    Bestandsliste liste = bestaende(konto, stopp);
    liste.auftraege.removeIf(
        [](const FinTS::Bestandsauftrag& a) { return a.art != FinTS::Bestandsauftrag::Art::dauerauftrag; });
    return liste;
}

QList<FinTS::Rueckmeldung> FinTSSitzung::loescheDauerauftrag(const FinTS::Bestandsauftrag& auftrag,
    const FinTS::Kontobezug& von, const std::optional<QDate>& ab, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(von);
    const QString kennung = QStringLiteral("HKCDL");
    // The full list of versions is needed, not just the newest, because the version is chosen
    // against `hoechsteLoeschfassung` below.
    const std::optional<FinTS::Geschaeftsvorfall> vorfall = m_bankparameter.vorfall(kennung);
    if (!vorfall || vorfall->versionen.isEmpty())
        throw FinTSFehler::nichtAngeboten(QStringLiteral("das Löschen von Daueraufträgen"));
    if (!konto.darf(kennung))
        throw FinTSFehler::nichtAngeboten(QStringLiteral("das Löschen von Daueraufträgen bei diesem Konto"));
    if (auftrag.loeschbar == false)
        throw FinTSFehler(FinTSFehler::Fall::nichtLoeschbar);
    const std::optional<FinTS::Dauerauftragsloeschung>& regeln = m_bankparameter.dauerauftragsloeschung;
    // A deletion date is refused only when known rules say deletion cannot be scheduled; without
    // rules a date is sent.
    if (ab && regeln && !regeln->terminierbar)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("das terminierte Löschen von Daueraufträgen"));

    // The newest version whose layout is written here; a bank that lists only newer ones gets
    // its oldest, never a version it does not list.
    QList<int> versionen = vorfall->versionen;
    // If the limit were 5, versions {7, 3, 5} sort to {3, 5, 7} and give 5; if every listed
    // version is above the limit, the smallest listed one is used.
    std::sort(versionen.begin(), versionen.end());
    int version = versionen.front();
    for (int v : versionen) {
        if (v <= FinTS::hoechsteLoeschfassung)
            version = v;
    }
    // Order data goes along unless the bank's rules say it is not needed; without rules it is
    // always sent.
    const bool mitAuftragsdaten = !regeln || regeln->auftragsdatenNoetig;
    const std::optional<FinTS::Segment> segment
        = FinTS::loeschauftrag(0, version, konto, auftrag, ab, mitAuftragsdaten);
    // A delete segment that cannot be built from the held order is reported as an incomplete
    // holding.
    if (!segment)
        throw FinTSFehler(FinTSFehler::Fall::unvollstaendigerBestand);
    if (m_umgebung.buch->aktiv())
        notiere(QStringLiteral("Dauerauftrag löschen: Kennung ")
            + auftrag.auftragsidentifikation.value_or(QStringLiteral("ohne"))
            + (ab ? QStringLiteral(", zum ") + FinTS::tagText(*ab) : QStringLiteral(", sofort")));
    return mitNamensabgleich(*segment, kennung, stopp).alleRueckmeldungen();
}

FinTSSitzung::Dauerauftragsergebnis FinTSSitzung::aendereDauerauftrag(const FinTS::Bestandsauftrag& auftrag,
    const FinTS::Kontobezug& von, const QByteArray& pain, const QDate& beginn, FinTS::Zeiteinheit zeiteinheit,
    int turnus, int ausfuehrungstag, const std::optional<QDate>& ende, const std::optional<QDate>& ab,
    std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(von);
    const QString kennung = QStringLiteral("HKCDN");
    const std::optional<int> version = neuesteVersion(kennung);
    if (!version)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("das Ändern von Daueraufträgen"));
    if (!konto.darf(kennung))
        throw FinTSFehler::nichtAngeboten(QStringLiteral("das Ändern von Daueraufträgen bei diesem Konto"));
    if (auftrag.aenderbar == false)
        throw FinTSFehler(FinTSFehler::Fall::nichtAenderbar);
    const std::optional<FinTS::Dauerauftragsaenderung>& regeln = m_bankparameter.dauerauftragsaenderung;
    // Unlike deletion, a scheduled change needs rules that allow it; with no rules known, a date
    // is refused.
    if (ab && !(regeln && regeln->terminierbar()))
        throw FinTSFehler::nichtAngeboten(QStringLiteral("das terminierte Ändern von Daueraufträgen"));
    // The format the existing order was held in is preferred, and the bank's best pain format is
    // used only when the order carries none.
    const std::optional<QString> descriptor
        = auftrag.descriptor ? auftrag.descriptor : m_bankparameter.bestePainFassung();
    if (!descriptor)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("ein Format für SEPA-Überweisungen"));

    const FinTS::Segment segment = FinTS::dauerauftragAendern(0, *version, konto, *descriptor, pain, ab,
        auftrag.auftragsidentifikation, beginn, zeiteinheit, turnus, ausfuehrungstag, ende);
    if (m_umgebung.buch->aktiv())
        notiere(QStringLiteral("Dauerauftrag ändern: Kennung ")
            + auftrag.auftragsidentifikation.value_or(QStringLiteral("ohne")) + QStringLiteral(", ab ")
            + rhythmus(beginn, zeiteinheit, turnus, ausfuehrungstag, ende));
    const FinTS::Antwort antwort = mitNamensabgleich(segment, kennung, stopp);
    // The result keeps the old order id unless the reply names a new one, which then replaces it.
    Dauerauftragsergebnis ergebnis { antwort.alleRueckmeldungen(), auftrag.auftragsidentifikation };
    if (const std::optional<FinTS::Aenderungsantwort> a = FinTS::aenderungsantwort(antwort);
        a && a->auftragsidentifikation) {
        ergebnis.kennung = a->auftragsidentifikation;
        if (m_umgebung.buch->aktiv())
            notiere(QStringLiteral("Dauerauftrag geändert, Kennung ") + *a->auftragsidentifikation
                + (a->vorherige ? QStringLiteral(" (vorher ") + *a->vorherige + u')' : QString()));
    }
    return ergebnis;
}

} // namespace pq
