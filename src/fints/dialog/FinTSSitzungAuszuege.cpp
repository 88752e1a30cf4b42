/*
 * Fetches a booked account's electronic statements, acknowledges one with a receipt, and gathers
 * the orders the bank holds for an account. Each public method takes the Benutzung guard, checks
 * the login, and works on the account as `angepasst` returns it. Statements prefer HKEKP and fall
 * back to HKEKA, and only in PDF. The held orders are read list by list and page by page along
 * continuation points into one Bestandsliste, whose `vollstaendig` flag records any list that
 * failed or was cut short. All logging runs only while `m_umgebung.buch` is active.
 */
#include "fints/dialog/FinTSSitzung.h"
#include "fints/dialog/FinTSSitzungBenutzung.h"

#include "platform/Abgebrochen.h"
#include "platform/Protokoll.h"

#include <exception>

// Electronic statements and the orders the bank holds.
namespace pq {

QList<FinTS::Kontoauszug> FinTSSitzung::kontoauszuege(const FinTS::Kontobezug& kontoDesAufrufers, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(kontoDesAufrufers);
    const QString pdfKennung = QStringLiteral("HKEKP");
    const QString formatKennung = QStringLiteral("HKEKA");
    // A version counts only when the account may use the transaction and the bank offers it;
    // either failing leaves nullopt.
    const std::optional<int> pdfVersion = konto.darf(pdfKennung) ? neuesteVersion(pdfKennung) : std::nullopt;
    const std::optional<int> formatVersion = konto.darf(formatKennung) ? neuesteVersion(formatKennung) : std::nullopt;
    // The numeric code of the PDF format, used to look it up among the formats the bank lists for
    // HKEKA.
    const int pdf = static_cast<int>(FinTS::Auszugsformat::pdf);

    std::optional<FinTS::Segment> segment;
    QString kennung;
    // HKEKP is tried first; HKEKA is used only when the bank lists PDF among its statement
    // formats.
    if (pdfVersion) {
        kennung = pdfKennung;
        segment = FinTS::kontoauszugAuftrag(0, *pdfVersion, konto, std::nullopt, std::nullopt);
    } else if (formatVersion && m_bankparameter.kontoauszugsformate.contains(pdf)) {
        kennung = formatKennung;
        segment = FinTS::auszugsauftrag(0, *formatVersion, konto, FinTS::Auszugsformat::pdf, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt);
    } else if (konto.darf(formatKennung)) {
        if (m_umgebung.buch->aktiv()) {
            QStringList formate;
            for (int f : m_bankparameter.kontoauszugsformate)
                formate.append(QString::number(f));
            notiere(QStringLiteral("Kontoauszug ") + konto.bezeichnung()
                + QStringLiteral(": HKEKA nur in den Formaten ") + formate.join(QStringLiteral(", "))
                + QStringLiteral(" - kein PDF, darum nicht abgerufen"));
        }
        throw FinTSFehler::nichtAngeboten(QStringLiteral("den elektronischen Kontoauszug als PDF"));
    } else {
        throw FinTSFehler::nichtAngeboten(QStringLiteral("den elektronischen Kontoauszug"));
    }

    if (m_umgebung.buch->aktiv())
        notiere(QStringLiteral("Kontoauszug ") + konto.bezeichnung() + QStringLiteral(": über ") + kennung);
    const FinTS::Antwort antwort = sendeAuftrag(*segment, kennung, stopp);
    // The parser must match the segment sent, since the HKEKP and HKEKA replies are read by
    // different functions.
    const QList<FinTS::Kontoauszug> auszuege
        = kennung == pdfKennung ? FinTS::kontoauszuege(antwort) : FinTS::auszuege(antwort);
    if (m_umgebung.buch->aktiv())
        notiere(QStringLiteral("Kontoauszüge: ") + QString::number(auszuege.size()) + QStringLiteral(" Stück"));
    // No statements is not an error; only when the reply carries message 0910 is its text logged
    // together with a hint for the user.
    if (auszuege.isEmpty()) {
        if (const std::optional<FinTS::Rueckmeldung> nichts = antwort.meldung(QStringLiteral("0910"));
            nichts && m_umgebung.buch->aktiv()) {
            notiere(QStringLiteral("Kontoauszug ") + konto.bezeichnung() + QStringLiteral(": ") + nichts->text
                + QStringLiteral(" Das Haus führt den Abruf, hat aber nichts bereitliegen - im Onlinebanking auf den "
                                 "elektronischen Kontoauszug umstellen."));
        }
    }
    return auszuege;
}

bool FinTSSitzung::quittiere(const FinTS::Kontoauszug& auszug, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const std::optional<int> version = neuesteVersion(QStringLiteral("HKQTG"));
    // Returns false without sending anything when the bank takes no receipts, the statement has no
    // receipt or an empty one, or HKQTG is not offered.
    if (!m_bankparameter.kontoauszugQuittung || !auszug.quittung || auszug.quittung->isEmpty() || !version)
        return false;
    try {
        const FinTS::Antwort antwort
            = verschicke({ FinTS::empfangsquittung(0, *version, *auszug.quittung) }, std::nullopt, false, stopp);
        const QList<FinTS::Rueckmeldung> meldungen = antwort.alleRueckmeldungen();
        if (m_umgebung.buch->aktiv())
            notiere(QStringLiteral("Empfangsquittung: ")
                + (meldungen.isEmpty() ? QStringLiteral("ohne Antwort")
                                       : meldungen.front().code + u' ' + meldungen.front().text));
        // The result is only whether the bank's reply is free of errors; the first message is just
        // logged.
        return antwort.istFehlerfrei();
    } catch (const Abgebrochen&) {
        throw;
    } catch (const std::exception&) {
        // The statement is filed; a receipt that did not arrive only means the bank offers it
        // again next time.
        if (m_umgebung.buch->aktiv())
            notiere(QStringLiteral("Empfangsquittung: ohne Antwort"));
        return false;
    }
}

FinTSSitzung::Bestandsliste FinTSSitzung::bestaende(const FinTS::Kontobezug& kontoDesAufrufers, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    pruefeAngemeldet();
    const FinTS::Kontobezug konto = angepasst(kontoDesAufrufers);
    // The transfer pain format is given as the accepted format; when the bank names none, the
    // request carries an empty list.
    const std::optional<QString> pain = m_bankparameter.bestePainFassung();
    const QStringList formate = pain ? QStringList { *pain } : QStringList {};

    Bestandsliste liste;
    // `versucht` counts the lists actually requested and `fehler` holds one exception per failed
    // list; the two are compared after the loop.
    int versucht = 0;
    QList<std::exception_ptr> fehler;
    // Standing orders (HKCDB) are fetched first, then scheduled orders (HKCSB), and each list
    // succeeds or fails on its own.
    for (const QString& kennung : { QStringLiteral("HKCDB"), QStringLiteral("HKCSB") }) {
        // A list the bank does not offer, or not for this account, is not asked for.
        const std::optional<int> version = konto.darf(kennung) ? neuesteVersion(kennung) : std::nullopt;
        if (!version)
            continue;
        ++versucht;
        // A list counts only whole: orders of earlier pages of a list that then fails are
        // dropped with it.
        QList<FinTS::Bestandsauftrag> auftraege;
        std::optional<QString> aufsetzpunkt;
        bool gescheitert = false;
        // Each page request carries the previous reply's continuation point, and the first request
        // carries none; the loop ends when a reply names no further point.
        for (int folgeseiten = 0;; ++folgeseiten) {
            const FinTS::Segment segment = kennung == u"HKCDB"
                ? FinTS::dauerauftragsbestand(0, *version, konto, formate, std::nullopt, std::nullopt, aufsetzpunkt)
                : FinTS::terminbestand(
                    0, *version, konto, formate, std::nullopt, std::nullopt, std::nullopt, aufsetzpunkt);
            FinTS::Antwort antwort;
            try {
                // With `pruefeFehler` off, an error reply comes back instead of throwing, so it
                // can be told apart from an empty list below.
                antwort = sende({ segment }, Sendeweise { .segmentkennung = kennung, .pruefeFehler = false }, stopp);
            } catch (const Abgebrochen&) {
                throw;
            } catch (const UserError& f) {
                // A cancelled approval ends the whole fetch, as does anything while stopping.
                const auto* dialogfehler = dynamic_cast<const FinTSFehler*>(&f);
                // Any other user error is recorded and abandons only this list; the next list is
                // still tried.
                if ((dialogfehler && dialogfehler->fall() == FinTSFehler::Fall::freigabeAbgebrochen)
                    || stopp.stop_requested())
                    throw;
                if (m_umgebung.buch->aktiv())
                    notiere(kennung + QStringLiteral(": ") + f.text());
                fehler.append(std::current_exception());
                gescheitert = true;
                break;
            }
            const QList<FinTS::Bestandsauftrag> seite = FinTS::bestaende(antwort);
            // An error reply with no orders ends the list without failure when any message carries
            // code 3010, keeping the pages read so far; otherwise the rejection is recorded as
            // this list's failure.
            if (!antwort.istFehlerfrei() && seite.isEmpty()) {
                bool leer = false;
                for (const FinTS::Rueckmeldung& r : antwort.alleRueckmeldungen())
                    leer = leer || r.code == u"3010";
                if (leer)
                    break;
                const FinTSFehler f = abweisung(antwort);
                if (m_umgebung.buch->aktiv())
                    notiere(kennung + QStringLiteral(": ") + f.text());
                fehler.append(std::make_exception_ptr(f));
                gescheitert = true;
                break;
            }
            auftraege.append(seite);
            const std::optional<QString> naechster = FinTS::aufsetzpunkt(antwort);
            if (!naechster)
                break;
            // A repeated continuation point or the page limit keeps what was read but marks the
            // whole result incomplete; since `folgeseiten` starts at 0, at most
            // hoechstensFolgeseiten + 1 pages are read.
            if (naechster == aufsetzpunkt || folgeseiten >= hoechstensFolgeseiten) {
                liste.vollstaendig = false;
                if (m_umgebung.buch->aktiv())
                    notiere(kennung + QStringLiteral(": die Liste der Bank ist unvollständig"));
                break;
            }
            aufsetzpunkt = naechster;
        }
        if (gescheitert)
            liste.vollstaendig = false;
        else
            liste.auftraege.append(auftraege);
    }
    // The first error is rethrown only when every list requested failed. For example, if HKCDB
    // fails and HKCSB succeeds, `versucht` is 2 and `fehler` holds 1, so the HKCSB orders are
    // returned with `vollstaendig` false.
    if (versucht > 0 && fehler.size() == versucht)
        std::rethrow_exception(fehler.front());
    if (versucht == 0) {
        // Nothing was asked (the bank offers no list, or not for this account): an empty list
        // here says nothing about the orders held at the bank.
        liste.vollstaendig = false;
        if (m_umgebung.buch->aktiv())
            notiere(QStringLiteral("Aufträge ") + konto.bezeichnung() + QStringLiteral(": keine Liste angeboten"));
    }
    return liste;
}

} // namespace pq
