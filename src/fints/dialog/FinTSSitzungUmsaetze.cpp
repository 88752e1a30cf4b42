/*
 * Fetches an account's postings, balance and securities holdings within a logged-in session. Each
 * public method follows the same order: construct a Benutzung on the session, check the login,
 * adapt the caller's account with angepasst, pick a version from the bank parameters and the
 * account's allowed transactions, then send one order through sendeAuftrag. umsaetze is the
 * complex one. It prefers camt over MT940, raises the start date to the bank's storage limit, and
 * follows continuation points page by page. Along the way it guards against repeated pages and
 * against a page limit, and it marks the result incomplete instead of failing once a first page
 * has arrived.
 */
#include "fints/dialog/FinTSSitzung.h"
#include "fints/dialog/FinTSSitzungBenutzung.h"

#include "platform/Abgebrochen.h"
#include "platform/Protokoll.h"
#include "platform/UserError.h"

#include <algorithm>

// Postings, balance and holdings of one account.
namespace pq {

namespace {

// False both for an absent value and for a present but empty string.
bool nichtLeer(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// A stop of the job or a cancelled approval.
bool istAbbruch(const std::exception_ptr& fehler)
{
    // Rethrows only to test the exception's type. Every type other than the two matched counts as
    // no cancellation.
    try {
        std::rethrow_exception(fehler);
    } catch (const Abgebrochen&) {
        return true;
    } catch (const FinTSFehler& f) {
        return f.fall() == FinTSFehler::Fall::freigabeAbgebrochen;
    } catch (...) {
        return false;
    }
}

} // namespace

// Called by each request method after its Benutzung is constructed, so a session that is not
// logged in throws nichtAngemeldet before anything is sent.
void FinTSSitzung::pruefeAngemeldet() const
{
    if (!m_angemeldet)
        throw FinTSFehler(FinTSFehler::Fall::nichtAngemeldet);
}

// Nothing when the bank parameters do not list the transaction, or list it without versions.
std::optional<int> FinTSSitzung::neuesteVersion(const QString& kennung) const
{
    const std::optional<FinTS::Geschaeftsvorfall> vorfall = m_bankparameter.vorfall(kennung);
    return vorfall ? vorfall->neuesteVersion() : std::nullopt;
}

QDate FinTSSitzung::heute() const
{
    // A time supplied by the environment is converted to a local date, so the storage cutoff
    // follows it. Otherwise the system's current date is used.
    return m_umgebung.zeitpunkt ? m_umgebung.zeitpunkt().toLocalTime().date() : QDate::currentDate();
}

FinTS::Antwort FinTSSitzung::sendeAuftrag(const FinTS::Segment& segment, const QString& kennung, std::stop_token stopp)
{
    return sende({ segment }, Sendeweise { .segmentkennung = kennung }, stopp);
}

// The longer period when both are known: camt 90 and MT940 360 give 360. Otherwise whichever is
// present, or nothing.
std::optional<int> FinTSSitzung::speicherzeitraum() const
{
    const std::optional<int> camt = m_bankparameter.camtSpeicherzeitraum;
    const std::optional<int> mt940 = m_bankparameter.mt940Speicherzeitraum;
    if (camt && mt940)
        return std::max(*camt, *mt940);
    return camt ? camt : mt940;
}

FinTS::Umsatzantwort FinTSSitzung::umsaetze(const FinTS::Kontobezug& kontoDesAufrufers, std::optional<QDate> seit,
    std::optional<QDate> bis, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(kontoDesAufrufers);
    const FinTS::Bankparameter& bpd = m_bankparameter;

    const QString camtKennung = QStringLiteral("HKCAZ");
    const QString mt940Kennung = QStringLiteral("HKKAZ");
    const std::optional<int> camtVersion = konto.darf(camtKennung) ? neuesteVersion(camtKennung) : std::nullopt;
    const std::optional<QString> camtFormat = bpd.besteCamtFassung();
    // camt needs all four: an allowed HKCAZ version, a camt.052 format from the bank, and both an
    // IBAN and a BIC on the account. Failing any one of them falls back to HKKAZ.
    const bool camt = camtVersion && camtFormat && nichtLeer(konto.iban) && nichtLeer(konto.bic);
    const std::optional<int> mt940Version = konto.darf(mt940Kennung) ? neuesteVersion(mt940Kennung) : std::nullopt;
    if (!camt && !mt940Version) {
        if (m_umgebung.buch->aktiv()) {
            notiere(QStringLiteral("Umsätze ") + konto.bezeichnung()
                + QStringLiteral(": kein Umsatzabruf für dieses Konto (erlaubt: ")
                + (konto.erlaubteVorfaelle.isEmpty() ? QStringLiteral("unbekannt") : konto.erlaubteVorfaelle.join(u' '))
                + u')');
        }
        throw FinTSFehler::nichtAngeboten(QStringLiteral("den Umsatzabruf"));
    }

    const QString kennung = camt ? camtKennung : mt940Kennung;
    const int version = camt ? *camtVersion : *mt940Version;
    // The period of the parameter segment of the version sent: banks keep statements longer
    // in newer versions, and asking an older one for more is refused.
    const std::optional<int> tage = bpd.speicherzeitraum(kennung, version);
    // With tage = 90, von is raised to 90 days before heute() when seit is missing or earlier. A
    // later seit stays. Without a known period, seit passes unchanged and may stay empty ("from
    // the start").
    const std::optional<QDate> fruehester = tage ? std::optional<QDate>(heute().addDays(-*tage)) : std::nullopt;
    std::optional<QDate> von = seit;
    if (fruehester && (!von || *von < *fruehester))
        von = fruehester;

    if (m_umgebung.buch->aktiv()) {
        notiere(QStringLiteral("Umsätze ") + konto.bezeichnung() + QStringLiteral(": ") + kennung
            + QStringLiteral(" Fassung ") + QString::number(version)
            + (camt ? QStringLiteral(", ") + FinTS::kurzform(camtFormat) : QString())
            + (von ? QStringLiteral(", seit ") + FinTS::tagText(*von) : QStringLiteral(", von Anfang an"))
            + (tage ? QStringLiteral(" (das Haus hält ") + QString::number(*tage) + QStringLiteral(" Tage vor)")
                    : QString()));
    }

    // Captures von, bis and the chosen format by reference. Only the continuation point changes
    // from page to page; segment number 0 is passed each time.
    const auto anfrage = [&](const std::optional<QString>& aufsetzpunkt) {
        return camt ? FinTS::camtAuftrag(0, version, konto, { *camtFormat }, von, bis, std::nullopt, aufsetzpunkt)
                    : FinTS::umsatzauftrag(0, version, konto, von, bis, std::nullopt, aufsetzpunkt);
    };

    FinTS::Umsatzantwort ergebnis;
    ergebnis.format = camt ? FinTS::Umsatzformat::camt : FinTS::Umsatzformat::mt940;
    std::optional<QString> aufsetzpunkt;
    std::optional<FinTS::Umsatzantwort> vorige;
    // folgeseiten counts the pages after the first. The loop ends on a page without a continuation
    // point, on a failed later page, on a repeated continuation point, or when the page limit is
    // reached.
    for (int folgeseiten = 0;; ++folgeseiten) {
        FinTS::Antwort antwort;
        try {
            antwort = sendeAuftrag(anfrage(aufsetzpunkt), kennung, stopp);
        } catch (...) {
            // A failed first page fails the request. A later one leaves the pages before it,
            // which are kept as an incomplete list; a stop or a cancelled approval keeps nothing.
            if (folgeseiten == 0 || stopp.stop_requested() || istAbbruch(std::current_exception()))
                throw;
            ergebnis.vollstaendig = false;
            ergebnis.seitenFehlen = true;
            ergebnis.folgeseitenfehler = std::current_exception();
            if (m_umgebung.buch->aktiv())
                notiere(QStringLiteral("Umsätze ") + konto.bezeichnung() + QStringLiteral(": Seite ")
                    + QString::number(folgeseiten + 1) + QStringLiteral(" kam nicht (")
                    + UserError::textVon(std::current_exception()).replace(u'\n', u' ')
                    + QStringLiteral("), die Liste ist unvollständig"));
            break;
        }
        // Each page is parsed in the format of the request; the first page decides the format for
        // all.
        FinTS::Umsatzantwort seite = camt ? FinTS::camtUmsaetze(antwort) : FinTS::umsaetze(antwort);
        // Carried out only in part: postings are missing, as after a cut continuation, so the
        // stored ones must be kept.
        if (antwort.meldung(FinTS::Meldung::teilweiseAusgefuehrt) && ergebnis.vollstaendig) {
            ergebnis.vollstaendig = false;
            if (m_umgebung.buch->aktiv())
                notiere(QStringLiteral("Umsätze ") + konto.bezeichnung()
                    + QStringLiteral(": nur teilweise ausgeführt (3997), die Liste ist unvollständig"));
        }
        // False on the first page, since no continuation point has been sent yet and a set value
        // never equals nullopt.
        const bool wiederholt = seite.aufsetzpunkt && seite.aufsetzpunkt == aufsetzpunkt;
        // A bank that repeats the continuation point it was asked with may have sent the page
        // before once more; taken again, its postings would count twice.
        const bool doppelt = wiederholt && vorige && seite.gebucht == vorige->gebucht
            && seite.vorgemerkt == vorige->vorgemerkt && seite.camtDokumente == vorige->camtDokumente;
        if (doppelt) {
            if (m_umgebung.buch->aktiv())
                notiere(QStringLiteral("Umsätze ") + konto.bezeichnung()
                    + QStringLiteral(": die Bank schickt dieselbe Seite noch einmal, sie zählt nur einmal"));
        } else {
            ergebnis.camtDokumente.append(seite.camtDokumente);
            // The descriptor comes from the first page that carries one; later ones are ignored.
            if (!ergebnis.descriptor)
                ergebnis.descriptor = seite.descriptor;
            if (!camt) {
                // Pages are cut anywhere; joined bare, a page's last line would swallow the next
                // page's first tag.
                if (seite.gebucht) {
                    ergebnis.gebucht = ergebnis.gebucht.value_or(QByteArray());
                    FinTS::mt940Anfuegen(*ergebnis.gebucht, *seite.gebucht);
                }
                if (seite.vorgemerkt) {
                    ergebnis.vorgemerkt = ergebnis.vorgemerkt.value_or(QByteArray());
                    FinTS::mt940Anfuegen(*ergebnis.vorgemerkt, *seite.vorgemerkt);
                }
            }
        }
        if (!seite.aufsetzpunkt)
            break;
        // A repeated point ends the loop even when the page was new, since asking again would
        // return the same point. With folgeseiten equal to hoechstensFolgeseiten, folgeseiten + 1
        // pages have been read and the rest are dropped.
        if (wiederholt || folgeseiten >= hoechstensFolgeseiten) {
            ergebnis.vollstaendig = false;
            ergebnis.seitenFehlen = true;
            if (m_umgebung.buch->aktiv()) {
                notiere(QStringLiteral("Umsätze ") + konto.bezeichnung()
                    + (folgeseiten >= hoechstensFolgeseiten
                            ? QStringLiteral(": nach ") + QString::number(folgeseiten + 1)
                                + QStringLiteral(" Seiten abgebrochen, die Liste ist unvollständig")
                            : QStringLiteral(": die Bank wiederholt den Aufsetzpunkt, die Liste ist unvollständig")));
            }
            break;
        }
        // The point is copied before seite is moved into vorige; vorige keeps the page for the
        // duplicate check on the next one.
        aufsetzpunkt = seite.aufsetzpunkt;
        vorige = std::move(seite);
    }

    // For camt, gebucht holds only the first camt document; every page's documents stay in
    // camtDokumente.
    if (camt)
        ergebnis.gebucht = ergebnis.camtDokumente.isEmpty() ? std::nullopt
                                                            : std::optional<QByteArray>(ergebnis.camtDokumente.front());
    // Cleared so the caller never receives a continuation point; paging ends here.
    ergebnis.aufsetzpunkt.reset();
    return ergebnis;
}

FinTS::Kontosaldo FinTSSitzung::saldo(const FinTS::Kontobezug& kontoDesAufrufers, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(kontoDesAufrufers);
    const QString kennung = QStringLiteral("HKSAL");
    std::optional<int> version;
    if (konto.darf(kennung)) {
        const std::optional<FinTS::Geschaeftsvorfall> vorfall = m_bankparameter.vorfall(kennung);
        // saldofassung picks the version from the offered ones and from whether the account has an
        // IBAN. An empty list is passed when the bank does not list HKSAL.
        version = FinTS::saldofassung(vorfall ? vorfall->versionen : QList<int>(), nichtLeer(konto.iban));
    }
    if (!version)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("die Saldenabfrage"));
    if (m_umgebung.buch->aktiv())
        notiere(QStringLiteral("Saldo ") + konto.bezeichnung() + QStringLiteral(": HKSAL Fassung ")
            + QString::number(*version));

    const FinTS::Antwort antwort = sendeAuftrag(FinTS::saldoauftrag(0, *version, konto, false), kennung, stopp);
    // Several balances may come back; only the first is logged and returned. An empty list throws
    // ohneSaldo.
    const QList<FinTS::Kontosaldo> salden = FinTS::saldenstaende(antwort);
    if (salden.isEmpty())
        throw FinTSFehler(FinTSFehler::Fall::ohneSaldo);
    const FinTS::Kontosaldo& erster = salden.front();
    if (m_umgebung.buch->aktiv()) {
        notiere(QStringLiteral("Saldo ") + konto.bezeichnung() + QStringLiteral(": ") + erster.saldo.toString() + u' '
            + erster.waehrung.value_or(QString())
            + (erster.gebuchtAm ? QStringLiteral(", gebucht am ") + FinTS::tagText(*erster.gebuchtAm) : QString()));
    }
    return erster;
}

QString FinTSSitzung::depot(const FinTS::Kontobezug& kontoDesAufrufers, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(kontoDesAufrufers);
    const QString kennung = QStringLiteral("HKWPD");
    // Always the newest offered HKWPD version, unlike the balance request.
    const std::optional<int> version = konto.darf(kennung) ? neuesteVersion(kennung) : std::nullopt;
    if (!version) {
        if (m_umgebung.buch->aktiv())
            notiere(QStringLiteral("Depot ") + konto.bezeichnung()
                + QStringLiteral(": keine Depotaufstellung für dieses Konto"));
        throw FinTSFehler::nichtAngeboten(QStringLiteral("die Depotaufstellung"));
    }
    if (m_umgebung.buch->aktiv())
        notiere(QStringLiteral("Depot ") + konto.bezeichnung() + QStringLiteral(": HKWPD Fassung ")
            + QString::number(*version));
    const FinTS::Antwort antwort = sendeAuftrag(FinTS::depotauftrag(0, *version, konto), kennung, stopp);
    const std::optional<QString> bestand = FinTS::depotbestand(antwort);
    // A reply without holdings is reported the same way as a transaction the bank does not offer.
    if (!bestand)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("die Depotaufstellung"));
    return *bestand;
}

} // namespace pq
