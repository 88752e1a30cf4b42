#include "fints/dialog/FinTSSitzung.h"
#include "fints/dialog/FinTSSitzungBenutzung.h"

#include "fints/message/FinTSSepaAuftraege.h"
#include "platform/Abgebrochen.h"
#include "platform/Protokoll.h"
#include "platform/Uhr.h"

#include <algorithm>

// Transfers, direct debits and the payee name check around an order.
namespace pq {

namespace {

// However long the bank keeps a check pending, it is polled at most this often before the
// user decides on what is known.
constexpr int hoechstensNachfragen = 10;

bool hatTanAufforderung(const FinTS::Antwort& antwort)
{
    for (const FinTS::Segment& segment : antwort.segmente(QStringLiteral("HITAN"))) {
        if (FinTS::tanAufforderung(segment))
            return true;
    }
    return false;
}

} // namespace

QList<FinTS::Rueckmeldung> FinTSSitzung::ueberweise(
    const FinTS::Kontobezug& von, const QByteArray& pain, const std::optional<QString>& fassung, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(von);
    const QString kennung = QStringLiteral("HKCCS");
    const std::optional<int> version = neuesteVersion(kennung);
    if (!version)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("die SEPA-Überweisung"));
    const std::optional<QString> descriptor = fassung ? fassung : m_bankparameter.bestePainFassung();
    if (!descriptor)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("ein Format für SEPA-Überweisungen"));
    if (!konto.darf(kennung))
        throw FinTSFehler::nichtAngeboten(QStringLiteral("die SEPA-Überweisung von diesem Konto"));
    return mitNamensabgleich(FinTS::ueberweisung(0, *version, konto, *descriptor, pain), kennung, stopp)
        .alleRueckmeldungen();
}

QList<FinTS::Rueckmeldung> FinTSSitzung::ziehEin(
    const FinTS::Kontobezug& von, const QByteArray& pain, const std::optional<QString>& fassung, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(von);
    const QString kennung = QStringLiteral("HKDSE");
    const std::optional<int> version = neuesteVersion(kennung);
    if (!version)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("die SEPA-Lastschrift"));
    const std::optional<QString> descriptor = fassung ? fassung : m_bankparameter.bestePain008Fassung();
    if (!descriptor)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("ein Format für SEPA-Lastschriften"));
    return sendeAuftrag(FinTS::lastschrift(0, *version, konto, *descriptor, pain), kennung, stopp).alleRueckmeldungen();
}

// ---- payee name check ----

FinTS::Antwort FinTSSitzung::mitNamensabgleich(
    const FinTS::Segment& auftrag, const QString& kennung, std::stop_token stopp)
{
    Sendeweise weise { .segmentkennung = kennung };
    const std::optional<QString> format = m_bankparameter.besteVopFassung();
    const std::optional<int> version = neuesteVersion(QStringLiteral("HKVPP"));
    if (m_bankparameter.braucheNamensabgleich(kennung) && format && version) {
        // The check request follows the order's HKTAN, as the banks running the check expect.
        weise.nachDemTanSegment
            = { FinTS::namensabgleichAuftrag(0, *version, { *format }, std::nullopt, std::nullopt, std::nullopt) };
        if (m_umgebung.buch->aktiv())
            notiere(QStringLiteral("Namensabgleich wird geführt (HKVPP#") + QString::number(*version)
                + QStringLiteral(", ") + *format + u')');
        weise.vorDerFreigabe = [this, version = *version, auftrag](const FinTS::Antwort& antwort, std::stop_token s) {
            return namensabgleichFuehren(antwort, version, auftrag, std::move(s));
        };
    }
    return sende({ auftrag }, weise, stopp);
}

FinTSSitzung::Zwischenschritt FinTSSitzung::namensabgleichFuehren(
    const FinTS::Antwort& antwort, int version, const FinTS::Segment& auftrag, std::stop_token stopp)
{
    const std::optional<FinTS::Namensabgleich> erster = FinTS::namensabgleich(antwort);
    if (antwort.meldung(FinTS::Meldung::keinNamensabgleich)) {
        if (m_umgebung.buch->aktiv())
            notiere(QStringLiteral("Namensabgleich: nicht erforderlich (3091)"));
        // The bank carries the order out without a confirmation; a result it reports all the
        // same that is not a match still goes to the user before any approval.
        if (erster && erster->ergebnis && !erster->laeuftNoch())
            lassBestaetigen(*erster, stopp);
        return {};
    }
    if (!erster)
        throw FinTSFehler(FinTSFehler::Fall::namensabgleichOhneErgebnis);

    std::optional<FinTS::Antwort> ohneBestaetigung;
    const FinTS::Namensabgleich abgleich
        = nachfragen(*erster, version, FinTS::aufsetzpunkt(antwort), ohneBestaetigung, stopp);
    lassBestaetigen(abgleich, stopp);

    Zwischenschritt schritt;
    if (ohneBestaetigung) {
        // The bank said with a poll reply that no confirmation is needed: the approval goes on
        // from that reply's TAN request. Without one there, the first reply's stands.
        if (hatTanAufforderung(*ohneBestaetigung))
            schritt.antwort = ohneBestaetigung;
        return schritt;
    }
    if (!abgleich.vopID)
        throw FinTSFehler(FinTSFehler::Fall::namensabgleichOhneErgebnis);
    const std::optional<int> ausfuehren = neuesteVersion(QStringLiteral("HKVPA"));
    if (!ausfuehren)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("die Bestätigung des Namensabgleichs"));
    // The confirmation is a new submission: the order again, the check id, then the order's
    // HKTAN; its reply decides how the approval goes on.
    schritt.neueErsteNachricht = { auftrag, FinTS::namensabgleichAusfuehren(0, *ausfuehren, *abgleich.vopID) };
    return schritt;
}

FinTS::Namensabgleich FinTSSitzung::nachfragen(FinTS::Namensabgleich abgleich, int version,
    std::optional<QString> aufsetzpunkt, std::optional<FinTS::Antwort>& ohneBestaetigung, std::stop_token stopp)
{
    const std::optional<QString> format = m_bankparameter.besteVopFassung();
    const QStringList formate = format ? QStringList { *format } : QStringList {};
    for (int nachfragen = 0; abgleich.laeuftNoch() && nachfragen < hoechstensNachfragen; ++nachfragen) {
        pruefeStopp(stopp);
        const int sekunden = abgleich.wartezeit ? std::max(1, *abgleich.wartezeit) : 2;
        m_umgebung.uhr->warte(std::chrono::seconds(sekunden), stopp);
        pruefeStopp(stopp);
        // The poll carries the continuation point of the previous reply: banks keep the
        // pending check under it and answer a poll without it as a new, empty query.
        const FinTS::Antwort antwort = verschicke(
            { FinTS::namensabgleichAuftrag(0, version, formate, abgleich.pollingID, std::nullopt, aufsetzpunkt) },
            std::nullopt, true, stopp);
        std::optional<FinTS::Namensabgleich> neu = FinTS::namensabgleich(antwort);
        if (!neu)
            break;
        if (!neu->pollingID)
            neu->pollingID = abgleich.pollingID;
        abgleich = *neu;
        aufsetzpunkt = FinTS::aufsetzpunkt(antwort);
        // Its "0010"/"0020" speak of the check request, not of the order; only "3091" says
        // something about the order: it needs no confirmation.
        if (antwort.meldung(FinTS::Meldung::keinNamensabgleich)) {
            ohneBestaetigung = antwort;
            if (m_umgebung.buch->aktiv())
                notiere(QStringLiteral("Namensabgleich: Bestätigung nicht erforderlich (3091)"));
        }
    }
    return abgleich;
}

void FinTSSitzung::lassBestaetigen(const FinTS::Namensabgleich& abgleich, std::stop_token stopp)
{
    if (m_umgebung.buch->aktiv()) {
        notiere(QStringLiteral("Namensabgleich: ")
            + (abgleich.ergebnis ? FinTS::titel(*abgleich.ergebnis) : QStringLiteral("ohne Angabe"))
            + (abgleich.abweichenderName
                    ? QStringLiteral(" - die Bank führt „") + *abgleich.abweichenderName + QStringLiteral("“")
                    : QString()));
    }
    if (abgleich.ergebnis == FinTS::Pruefergebnis::uebereinstimmung)
        return;
    pruefeStopp(stopp);
    const bool ja = m_freigabe && m_freigabe->namensabgleichBestaetigen(abgleich, stopp);
    // An answer given under a stop is the stop's, not the user's.
    pruefeStopp(stopp);
    if (!ja)
        throw FinTSFehler::empfaengerNichtBestaetigt(abgleich.abweichenderName);
}

} // namespace pq
