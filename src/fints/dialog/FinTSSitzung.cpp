/*
 * Runs FinTS dialogs with one bank over one access. Every exchange goes through verschicke: it
 * signs the segments with PIN and TAN, hands them to the replaceable sender, and takes the reply's
 * dialog id, bank parameters (BPD) and user parameters (UPD) into the session through uebernimm.
 * On top of that, sende adds the TAN segment and then either asks for the TAN or polls for an
 * approval in the app. The public steps take a Benutzung of the session. A method is chosen
 * (waehle or waehleRoh) before anmelden, and business requests are sent only after anmelden. The
 * dialog state m_stand (dialog id, message number) is shared by all of them, and the log masks
 * every PIN and TAN seen so far.
 */
#include "fints/dialog/FinTSSitzung.h"
#include "fints/dialog/FinTSSitzungBenutzung.h"

#include "fints/message/FinTSSyntax.h"
#include "platform/Abgebrochen.h"
#include "platform/Anzahltext.h"
#include "platform/Krypto.h"
#include "platform/Protokoll.h"
#include "platform/Uhr.h"

#include <algorithm>

namespace pq {

namespace {

using namespace std::chrono_literals;

// The security function under which no TAN segment goes out (tanSegment) and under which anmelden
// refuses to log on unless a method object is known.
const QString einschritt = QStringLiteral("999");
// Stands for "no id yet", both for the dialog id and for the customer system id; brauchbareID
// rejects it.
const QString leereID = QStringLiteral("0");

// Blocked access, announced beside success codes: the bank accepts the logon but will refuse
// every order, so no TAN must be asked for.
const QStringList gesperrterZugang = { QStringLiteral("3931"), QStringLiteral("3938") };

// However long a bank's parameters allow, an approval in the app is not awaited longer.
constexpr auto laengsteFreigabe = std::chrono::minutes(15);

// An id counts only when present, non-empty and not "0", so a placeholder in a reply never
// overwrites an id already known.
bool brauchbareID(const std::optional<QString>& id)
{
    return id && !id->isEmpty() && *id != leereID;
}

bool enthaelt(const FinTS::Antwort& antwort, const QString& code)
{
    return antwort.meldung(code).has_value();
}

// Skips HITAN segments that do not parse as a request; none means the reply asks for no TAN step.
std::optional<FinTS::TanAufforderung> ersteAufforderung(const FinTS::Antwort& antwort)
{
    for (const FinTS::Segment& segment : antwort.segmente(QStringLiteral("HITAN"))) {
        if (std::optional<FinTS::TanAufforderung> a = FinTS::tanAufforderung(segment))
            return a;
    }
    return std::nullopt;
}

// Each secret is replaced in its escaped wire form as well as in its raw form, so it is hidden
// both in message text and in plain log lines.
QString ersetzeGeheimnisse(QString text, const QStringList& geheimnisse)
{
    const QString ersatz = QStringLiteral("\u2026");
    for (const QString& geheimnis : geheimnisse) {
        text.replace(FinTSSyntax::entwerte(geheimnis), ersatz);
        text.replace(geheimnis, ersatz);
    }
    return text;
}

// Replaces the secrets in wire text. Binary blocks are searched too (the encrypted-data
// segment carries the signed message as one) and get the length of their new content, so the
// log writer can still find where each block ends.
QString ohneGeheimnisseIn(QStringView text, const QStringList& geheimnisse, int tiefe)
{
    QString ergebnis;
    qsizetype lauf = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // An escape character skips itself and the character after it, so an escaped '@' is never
        // taken as the start of a block.
        if (c == FinTSSyntax::freigabe) {
            i += 2;
            continue;
        }
        if (c != FinTSSyntax::binaer) {
            ++i;
            continue;
        }
        // Reads at most ten digits after the '@' as the block length.
        qsizetype j = i + 1;
        while (j < text.size() && j - i <= 10 && text[j].isDigit())
            ++j;
        bool ok = false;
        const qsizetype laenge = text.sliced(i + 1, j - i - 1).toLongLong(&ok);
        // A header that is not '@digits@', or whose length runs past the end, is treated as an
        // ordinary character. Example: in "@5@abcde" the length is 5 and the content is "abcde",
        // but "@9@abcde" is left as plain text.
        if (!ok || j >= text.size() || text[j] != FinTSSyntax::binaer || laenge > text.size() - j - 1) {
            ++i;
            continue;
        }
        ergebnis += ersetzeGeheimnisse(text.sliced(lauf, i - lauf).toString(), geheimnisse);
        const QStringView inhalt = text.sliced(j + 1, laenge);
        // Blocks nested up to three levels deep are parsed again; content deeper than that is
        // masked as plain text.
        const QString neu = tiefe < 3 ? ohneGeheimnisseIn(inhalt, geheimnisse, tiefe + 1)
                                      : ersetzeGeheimnisse(inhalt.toString(), geheimnisse);
        // The new header carries the masked length. Example: a 6-character TAN replaced by the
        // one-character ellipsis makes "@20@" become "@15@".
        ergebnis += u'@' + QString::number(neu.size()) + u'@' + neu;
        i = j + 1 + laenge;
        lauf = i;
    }
    return ergebnis + ersetzeGeheimnisse(text.sliced(lauf).toString(), geheimnisse);
}

} // namespace

// Delegates with an Umgebung whose members are all empty, so the defaults below apply.
FinTSSitzung::FinTSSitzung(const QString& bankleitzahl, QString adresse, const QString& produktbezeichnung,
    const QString& produktversion, FinTS::Zugang zugang, QString pin, std::shared_ptr<FinTSFreigabe> freigabe)
    : FinTSSitzung(bankleitzahl, std::move(adresse), produktbezeichnung, produktversion, std::move(zugang),
        std::move(pin), std::move(freigabe), Umgebung {})
{
}

FinTSSitzung::FinTSSitzung(const QString& bankleitzahl, QString adresse, const QString& produktbezeichnung,
    const QString& produktversion, FinTS::Zugang zugang, QString pin, std::shared_ptr<FinTSFreigabe> freigabe,
    Umgebung umgebung)
    : m_adresse(std::move(adresse))
    , m_pin(std::move(pin))
    , m_freigabe(std::move(freigabe))
    , m_umgebung(std::move(umgebung))
    , m_stand(FinTS::Dialogstand::neu(bankleitzahl, produktbezeichnung, produktversion))
    , m_zugang(std::move(zugang))
{
    // The default sender sends over HTTPS through FinTSTransport::sende and passes on the stop
    // token it is given, which is either the job's token or m_versandende.
    if (!m_umgebung.versand) {
        m_umgebung.versand = [](const FinTS::Nachricht& nachricht, const QString& an, std::stop_token stopp) {
            FinTSTransport::Sitzung sitzung;
            sitzung.stopp = std::move(stopp);
            return FinTSTransport::sende(nachricht, an, sitzung);
        };
    }
    // After these defaults, buch and uhr are never null, so the rest of the class dereferences
    // them without checks.
    if (!m_umgebung.buch)
        m_umgebung.buch = &Protokoll::geteilt();
    if (!m_umgebung.uhr)
        m_umgebung.uhr = &Uhr::system();
}

// Wipes the PIN and every TAN used during the session.
FinTSSitzung::~FinTSSitzung()
{
    Krypto::vergiss(m_pin);
    for (QString& tan : m_tans)
        Krypto::vergiss(tan);
}

// Keeps the stored medium when none is given. Clearing m_vorgabeGiltVorVerfahren lets the method's
// HITANS version win over a preset version again (see tanVersion).
void FinTSSitzung::waehle(const FinTS::TanVerfahren& verfahren, const std::optional<QString>& medium)
{
    Benutzung benutzung(*this);
    m_verfahren = verfahren;
    m_zugang.sicherheitsfunktion = verfahren.sicherheitsfunktion;
    if (medium)
        m_zugang.tanMedium = medium;
    m_vorgabeGiltVorVerfahren = false;
}

// Without a method object: m_verfahren is reset, so uebernimm fills it from the next BPD that
// lists this security function. The medium is replaced even by none.
void FinTSSitzung::waehleRoh(
    const QString& sicherheitsfunktion, const std::optional<QString>& medium, std::optional<int> fassung)
{
    Benutzung benutzung(*this);
    m_zugang.sicherheitsfunktion = sicherheitsfunktion;
    m_zugang.tanMedium = medium;
    m_tanFassungVorgabe = fassung;
    m_verfahren.reset();
    m_vorgabeGiltVorVerfahren = false;
}

void FinTSSitzung::setzeKundensystemID(const QString& kundensystemID)
{
    Benutzung benutzung(*this);
    m_zugang.kundensystemID = kundensystemID;
}

// These read the BPD of the last reply that carried business transactions; before such a reply
// arrives they are empty.
std::optional<FinTS::Lastschriftfristen> FinTSSitzung::lastschriftfristen() const
{
    return m_bankparameter.lastschriftfristen;
}

std::optional<FinTS::Sammellastschriftparameter> FinTSSitzung::sammellastschrift() const
{
    return m_bankparameter.sammellastschrift;
}

std::optional<QString> FinTSSitzung::sepaDescriptor() const
{
    return m_bankparameter.bestePainFassung();
}

std::optional<QString> FinTSSitzung::sepaDescriptorLastschrift() const
{
    return m_bankparameter.bestePain008Fassung();
}

std::optional<FinTS::Dauerauftragsloeschung> FinTSSitzung::dauerauftragsloeschung() const
{
    return m_bankparameter.dauerauftragsloeschung;
}

std::optional<FinTS::Dauerauftragsparameter> FinTSSitzung::dauerauftragsparameter() const
{
    return m_bankparameter.dauerauftrag;
}

std::optional<FinTS::Dauerauftragsaenderung> FinTSSitzung::dauerauftragsaenderung() const
{
    return m_bankparameter.dauerauftragsaenderung;
}

// ---- dialogs ----

QList<FinTS::Segment> FinTSSitzung::anmeldesegmente(bool mitSynchronisierung) const
{
    // Segment numbers are passed as 0; baueSigniert numbers the segments when the message is
    // built.
    QList<FinTS::Segment> segmente {
        FinTS::identifikation(m_stand, 0, m_zugang.kunde(), m_zugang.kundensystemID, QStringLiteral("1")),
        FinTS::verarbeitungsvorbereitung(m_stand, 0),
    };
    if (mitSynchronisierung)
        segmente.append(FinTS::synchronisierung(0, leereID));
    return segmente;
}

// Logs on under the one-step function only to learn the allowed methods. pruefeFehler is false, so
// a refusal still yields its return codes. The session stays under the one-step function
// afterwards, so anmelden refuses until a method is chosen.
FinTSSitzung::TanVerfahrenErgebnis FinTSSitzung::ermittleTanVerfahren(std::stop_token stopp)
{
    Benutzung benutzung(*this);
    m_zugang.sicherheitsfunktion = einschritt;
    neuerDialog();
    const FinTS::Antwort antwort = sende(anmeldesegmente(false), Sendeweise { .pruefeFehler = false }, stopp);
    const QStringList erlaubt = antwort.erlaubteTanVerfahren();
    TanVerfahrenErgebnis ergebnis;
    ergebnis.meldungen = antwort.alleRueckmeldungen();
    // The dialog is ended before the stop check, so a stop does not leave it open at the bank.
    beendeDialog(stopp);
    pruefeStopp(stopp);
    for (const FinTS::TanVerfahren& verfahren : m_bankparameter.verfuegbareTanVerfahren()) {
        // An empty allowed list from the bank lets every method in the BPD through.
        if (erlaubt.isEmpty() || erlaubt.contains(verfahren.sicherheitsfunktion))
            ergebnis.verfahren.append(verfahren);
    }
    return ergebnis;
}

// Needs BPD that offer HKTAB, so an earlier exchange must already have brought parameters.
QList<FinTS::TanMedium> FinTSSitzung::ermittleTanMedien(std::stop_token stopp)
{
    Benutzung benutzung(*this);
    const QString kennung = QStringLiteral("HKTAB");
    const std::optional<FinTS::Geschaeftsvorfall> vorfall = m_bankparameter.vorfall(kennung);
    const std::optional<int> version = vorfall ? vorfall->neuesteVersion() : std::nullopt;
    if (!version)
        throw FinTSFehler::nichtAngeboten(QStringLiteral("die Liste der TAN-Medien"));

    neuerDialog();
    // The logon's TAN segment names HKTAB and carries the placeholder medium, since the medium may
    // not be known yet.
    sende(anmeldesegmente(false),
        Sendeweise { .segmentkennung = kennung, .tanMediumErsatz = FinTS::keineAuftragsreferenz, .istAnmeldung = true },
        stopp);
    const FinTS::Antwort antwort = sende({ FinTS::tanMedienAuftrag(0, *version) }, Sendeweise {}, stopp);
    beendeDialog(stopp);
    pruefeStopp(stopp);

    QList<FinTS::TanMedium> medien;
    for (const FinTS::Segment& segment : antwort.segmente(QStringLiteral("HITAB")))
        medien.append(FinTS::tanMedien(segment));
    return medien;
}

// Resets the system id to "0" and logs on with synchronisation; the new id arrives through the UPD
// of the reply.
QString FinTSSitzung::synchronisiere(std::stop_token stopp)
{
    Benutzung benutzung(*this);
    m_zugang.kundensystemID = leereID;
    neuerDialog();
    try {
        sende(anmeldesegmente(true), Sendeweise { .segmentkennung = QStringLiteral("HKIDN"), .istAnmeldung = true },
            stopp);
    } catch (const FinTSFehler& fehler) {
        // A refusal that carries code 9110 ends the dialog and returns "0" instead of an error.
        const bool braucheKeine = fehler.fall() == FinTSFehler::Fall::abgewiesen
            && std::any_of(fehler.rueckmeldungen().cbegin(), fehler.rueckmeldungen().cend(),
                [](const FinTS::Rueckmeldung& r) { return r.code == u"9110"; });
        if (!braucheKeine)
            throw;
        beendeDialog(stopp);
        pruefeStopp(stopp);
        return leereID;
    }
    uebernimmKundensystemID();
    beendeDialog(stopp);
    pruefeStopp(stopp);
    // A synchronisation whose reply carried no usable id fails here.
    if (m_zugang.kundensystemID == leereID)
        throw FinTSFehler(FinTSFehler::Fall::keineKundensystemID);
    return m_zugang.kundensystemID;
}

void FinTSSitzung::anmelden(bool mitSynchronisierung, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    // Under the one-step function, logging on requires a method object.
    if (!m_verfahren && m_zugang.sicherheitsfunktion == einschritt)
        throw FinTSFehler(FinTSFehler::Fall::keinTanVerfahren);

    neuerDialog();
    const QList<FinTS::Segment> segmente = anmeldesegmente(mitSynchronisierung);
    if (m_umgebung.buch->aktiv()) {
        notiere(QStringLiteral("Anmeldung bei BLZ ") + m_stand.bankleitzahl + QStringLiteral(" über ") + m_adresse
            + QStringLiteral(", Sicherheitsfunktion ") + m_zugang.sicherheitsfunktion
            + (mitSynchronisierung ? QStringLiteral(", mit Synchronisierung") : QString()));
    }
    const Sendeweise weise { .segmentkennung = QStringLiteral("HKIDN"), .istAnmeldung = true };
    try {
        sende(segmente, weise, stopp);
    } catch (const FinTSFehler& fehler) {
        // A repeat is made only when the refusal names HKTAN and a TAN segment actually went out.
        if (!lagAmTanSegment(fehler) || !m_gesendeteTanFassung)
            throw;
        // The repeat goes out with the other of the version the bank actually refused; a
        // method object filled in from the refusing reply's parameters must not bring the
        // refused version back.
        const int abgelehnt = *m_gesendeteTanFassung;
        const int andere = andereTanFassung(abgelehnt);
        // No repeat is made when the preset already names that other version. The repeat below is
        // not caught, so one logon tries at most two versions.
        if (m_tanFassungVorgabe == andere)
            throw;
        if (m_umgebung.buch->aktiv()) {
            notiere(QStringLiteral("Die Bank lehnt HKTAN in Fassung ") + QString::number(abgelehnt)
                + QStringLiteral(" ab - neuer Versuch mit Fassung ") + QString::number(andere));
        }
        m_tanFassungVorgabe = andere;
        // Lets the preset beat the method's HITANS version in tanVersion for this repeat and for
        // every later message.
        m_vorgabeGiltVorVerfahren = true;
        // Starts over with dialog id "0" and message number 1; no dialog end is sent for the
        // refused attempt.
        neuerDialog();
        sende(segmente, weise, stopp);
    }
    m_angemeldet = true;
    // Remembers the HKTAN version the accepted logon carried.
    m_anmeldungTanFassung = m_gesendeteTanFassung;
    uebernimmKundensystemID();
}

void FinTSSitzung::abmelden(std::stop_token stopp)
{
    Benutzung benutzung(*this);
    // beendeDialog swallows its own errors, so the session counts as logged off even when the
    // dialog end fails.
    beendeDialog(stopp);
    m_angemeldet = false;
}

void FinTSSitzung::neuerDialog()
{
    // The next message then opens a new dialog with message number 1.
    m_stand.dialogID = leereID;
    m_stand.nachrichtennummer = 1;
}

void FinTSSitzung::beendeDialog(std::stop_token stopp)
{
    // Only a dialog the bank gave an id to is ended. Failures are ignored, and the local state is
    // reset in any case.
    if (m_stand.dialogID != leereID) {
        try {
            verschicke({ FinTS::dialogende(m_stand, 0) }, std::nullopt, false, stopp);
        } catch (const std::exception&) {
            // The bank closes a dialog left open by itself after a while; nothing is lost.
        }
    }
    neuerDialog();
}

void FinTSSitzung::uebernimmKundensystemID()
{
    // Takes over the system id from the last UPD, but only when it is usable.
    if (brauchbareID(m_benutzer.kundensystemID))
        m_zugang.kundensystemID = *m_benutzer.kundensystemID;
}

// True for a refusal with code 9110 whose parameters mention HKTAN, compared case-insensitively.
bool FinTSSitzung::lagAmTanSegment(const FinTSFehler& fehler)
{
    if (fehler.fall() != FinTSFehler::Fall::abgewiesen)
        return false;
    for (const FinTS::Rueckmeldung& r : fehler.rueckmeldungen()) {
        if (r.code != u"9110")
            continue;
        for (const QString& parameter : r.parameter) {
            if (parameter.toUpper().contains(QStringLiteral("HKTAN")))
                return true;
        }
    }
    return false;
}

// ---- message exchange ----

int FinTSSitzung::tanVersion() const
{
    // The order of precedence is: the preset when it is marked to beat the method; the method's
    // HITANS version when above 0; the preset; the newest HKTAN version in the BPD; then 6.
    // Example: method version 7 with a repeat preset of 6 gives 6.
    if (m_vorgabeGiltVorVerfahren && m_tanFassungVorgabe)
        return *m_tanFassungVorgabe;
    if (m_verfahren && m_verfahren->hitansVersion > 0)
        return m_verfahren->hitansVersion;
    if (m_tanFassungVorgabe)
        return *m_tanFassungVorgabe;
    if (const std::optional<FinTS::Geschaeftsvorfall> vorfall = m_bankparameter.vorfall(QStringLiteral("HKTAN"))) {
        if (const std::optional<int> version = vorfall->neuesteVersion())
            return *version;
    }
    return 6;
}

FinTS::Kontobezug FinTSSitzung::angepasst(FinTS::Kontobezug konto) const
{
    // When the BPD do not say, the national account link is set.
    konto.nationaleKontoverbindung = m_bankparameter.nationaleKontoverbindung.value_or(true);
    return konto;
}

std::optional<FinTS::Segment> FinTSSitzung::tanSegment(
    const std::optional<QString>& segmentkennung, const std::optional<QString>& mediumErsatz, bool istAnmeldung) const
{
    // Business requests get a TAN segment only when the BPD mark their segment as requiring a TAN;
    // an unknown or unmarked segment gets none. A logon always gets one unless the one-step
    // function is in use.
    if (m_zugang.sicherheitsfunktion == einschritt)
        return std::nullopt;
    if (!istAnmeldung) {
        if (!segmentkennung)
            return std::nullopt;
        const std::optional<FinTS::Geschaeftsvorfall> vorfall = m_bankparameter.vorfall(*segmentkennung);
        if (!vorfall || vorfall->tanPflichtig != true)
            return std::nullopt;
    }
    std::optional<QString> medium = mediumErsatz;
    // The given replacement medium comes first. Otherwise the stored medium is used when no method
    // is known or the method needs one.
    if (!medium && (!m_verfahren || m_verfahren->mediumNoetig))
        medium = m_zugang.tanMedium;
    return FinTS::tanAuftrag(
        0, tanVersion(), FinTS::TanProzess::freigabeAnfordern, segmentkennung, std::nullopt, medium);
}

FinTS::Antwort FinTSSitzung::sende(
    const QList<FinTS::Segment>& segmente, const Sendeweise& weise, std::stop_token stopp)
{
    Benutzung benutzung(*this);
    // Builds a first message: the given segments, then the TAN segment, then `danach`. It records
    // which HKTAN version went out, which anmelden reads when deciding on a repeat.
    const auto ersteNachricht = [&](QList<FinTS::Segment> nachricht, const QList<FinTS::Segment>& danach) {
        const std::optional<FinTS::Segment> tan
            = tanSegment(weise.segmentkennung, weise.tanMediumErsatz, weise.istAnmeldung);
        m_gesendeteTanFassung.reset();
        if (tan) {
            nachricht.append(*tan);
            m_gesendeteTanFassung = tan->kopf.version;
        }
        nachricht.append(danach);
        return verschicke(nachricht, std::nullopt, weise.pruefeFehler, stopp);
    };

    FinTS::Antwort antwort = ersteNachricht(segmente, weise.nachDemTanSegment);

    // At logon, codes 3931 or 3938 end the call even beside success codes, before any TAN is asked
    // for.
    if (weise.istAnmeldung) {
        QList<FinTS::Rueckmeldung> sperre;
        for (const FinTS::Rueckmeldung& r : antwort.alleRueckmeldungen()) {
            if (gesperrterZugang.contains(r.code))
                sperre.append(r);
        }
        if (!sperre.isEmpty()) {
            // A synchronisation keeps the id it was given even so: it belongs to this
            // installation, whatever the state of the access.
            const std::optional<QString> id = FinTS::benutzerparameter(antwort).kundensystemID;
            // The system id of such a reply is kept all the same.
            if (brauchbareID(id))
                m_zugang.kundensystemID = *id;
            throw FinTSFehler::abgewiesen(sperre);
        }
    }

    QList<FinTS::Segment> beiDerFreigabe;
    // The hook sees the first reply. It may send a message of its own, replace the reply, or send
    // a new first message, and it may name segments to go with the approval; these steps run in
    // that order, the last one applying winning.
    if (weise.vorDerFreigabe) {
        Zwischenschritt schritt = weise.vorDerFreigabe(antwort, stopp);
        if (!schritt.eigeneNachricht.isEmpty())
            antwort = verschicke(schritt.eigeneNachricht, std::nullopt, weise.pruefeFehler, stopp);
        if (schritt.antwort)
            antwort = *schritt.antwort;
        if (!schritt.neueErsteNachricht.isEmpty())
            antwort = ersteNachricht(schritt.neueErsteNachricht, schritt.nachDemTanSegment);
        beiDerFreigabe = std::move(schritt.beiDerFreigabe);
    }

    for (;;) {
        const std::optional<FinTS::TanAufforderung> aufforderung = ersteAufforderung(antwort);
        // No approval is needed when no request came, when the request is a placeholder, or when
        // the bank says none is needed.
        const bool ohneFreigabe
            = !aufforderung || aufforderung->istPlatzhalter() || enthaelt(antwort, FinTS::Meldung::keineFreigabeNoetig);
        // The approval counts as decoupled either by the method or by the bank's own code in the
        // reply.
        const bool entkoppelt
            = (m_verfahren && m_verfahren->istEntkoppelt()) || enthaelt(antwort, FinTS::Meldung::freigabeAufAnderemWeg);
        // Segments meant for the approval are never dropped: where no TAN message follows
        // they go in a message of their own, and its reply decides how things go on.
        if (!beiDerFreigabe.isEmpty() && (ohneFreigabe || entkoppelt)) {
            antwort = verschicke(beiDerFreigabe, std::nullopt, weise.pruefeFehler, stopp);
            beiDerFreigabe.clear();
            // When the approval is decoupled and the new reply asks for nothing new, the earlier
            // request's reference is polled. Otherwise the loop judges the new reply afresh.
            if (entkoppelt && !ohneFreigabe && !ersteAufforderung(antwort))
                return warteAufEntkoppelteFreigabe(*aufforderung, weise.pruefeFehler, stopp);
            continue;
        }
        if (ohneFreigabe)
            return antwort;
        if (entkoppelt)
            return warteAufEntkoppelteFreigabe(*aufforderung, weise.pruefeFehler, stopp);
        return gibTanEin(*aufforderung, beiDerFreigabe, weise.pruefeFehler, stopp);
    }
}

FinTS::Antwort FinTSSitzung::gibTanEin(const FinTS::TanAufforderung& aufforderung,
    const QList<FinTS::Segment>& beiDerFreigabe, bool pruefeFehler, std::stop_token stopp)
{
    // Checked again after the question, because a TAN dialog can answer under a stop.
    pruefeStopp(stopp);
    // Without a bridge to the user, no TAN can be had, which counts as a cancel.
    if (!m_freigabe)
        throw FinTSFehler(FinTSFehler::Fall::freigabeAbgebrochen);
    const std::optional<QString> tan = m_freigabe->tanEingeben(aufforderung, m_verfahren, stopp);
    // An answer given under a stop is the stop's, not the user's.
    pruefeStopp(stopp);
    if (!tan || tan->isEmpty())
        throw FinTSFehler(FinTSFehler::Fall::freigabeAbgebrochen);
    // The TAN segment carries the request's reference, and the TAN itself goes into the signature;
    // verschicke also keeps it for masking.
    QList<FinTS::Segment> segmente { FinTS::tanAuftrag(
        0, tanVersion(), FinTS::TanProzess::tanEinreichen, std::nullopt, aufforderung.auftragsreferenz, std::nullopt) };
    segmente.append(beiDerFreigabe);
    return verschicke(segmente, tan, pruefeFehler, stopp);
}

FinTS::Antwort FinTSSitzung::warteAufEntkoppelteFreigabe(
    const FinTS::TanAufforderung& aufforderung, bool pruefeFehler, std::stop_token stopp)
{
    // Told before the stop is checked: the bank has the order and the user may approve it in
    // the app whatever happens here, so a stop from now on leaves its outcome unknown.
    if (m_freigabe)
        m_freigabe->freigabeAbwarten(aufforderung, m_verfahren, stopp);
    pruefeStopp(stopp);

    // The bank's waiting times apply only through the method object; without one, the defaults 2,
    // 3 and 60 are used. Further waits and the poll count are kept at 1 or more, while a first
    // wait of 0 skips the first wait.
    const int ersteWartezeit = m_verfahren ? m_verfahren->wartezeitErsteAbfrage.value_or(2) : 2;
    const int weitereWartezeit = std::max(1, m_verfahren ? m_verfahren->wartezeitWeitereAbfragen.value_or(3) : 3);
    const int hoechstens = std::max(1, m_verfahren ? m_verfahren->hoechstensAbfragen.value_or(60) : 60);

    Uhr& uhr = *m_umgebung.uhr;
    // All waits are capped at 15 minutes from the start. Example with the defaults: the first poll
    // comes after 2 s, then one every 3 s, and after 60 polls (about 179 s) freigabeBliebAus is
    // thrown.
    const Uhr::Zeitpunkt ende = uhr.jetzt() + laengsteFreigabe;
    const auto bisHoechstens
        = [&](std::chrono::seconds dauer) { return std::min<Uhr::Dauer>(dauer, ende - uhr.jetzt()); };
    if (ersteWartezeit > 0)
        uhr.warte(bisHoechstens(std::chrono::seconds(ersteWartezeit)), stopp);
    int abfragen = 1;
    pruefeStopp(stopp);
    for (;;) {
        const FinTS::Antwort antwort
            = verschicke({ FinTS::tanAuftrag(0, tanVersion(), FinTS::TanProzess::statusAbfragen, std::nullopt,
                             aufforderung.auftragsreferenz, std::nullopt) },
                std::nullopt, pruefeFehler, stopp);
        // Any reply without the still-pending codes ends the wait, so a refusal is returned, or
        // thrown by verschicke, as the outcome.
        if (!enthaelt(antwort, FinTS::Meldung::nochNichtFreigegeben)
            && !enthaelt(antwort, FinTS::Meldung::freigabeAufAnderemWeg))
            return antwort;
        // Checked after each reply, so the result of the last allowed poll is still seen.
        if (abfragen >= hoechstens || uhr.jetzt() >= ende)
            throw FinTSFehler(FinTSFehler::Fall::freigabeBliebAus);
        uhr.warte(bisHoechstens(std::chrono::seconds(weitereWartezeit)), stopp);
        ++abfragen;
        pruefeStopp(stopp);
    }
}

FinTS::Antwort FinTSSitzung::verschicke(
    const QList<FinTS::Segment>& segmente, const std::optional<QString>& tan, bool pruefeFehler, std::stop_token stopp)
{
    // Stays "not sent" until building succeeds and the sender is about to be called.
    m_letzterVersand = Versandstand::nichtGesendet;
    pruefeStopp(stopp);
    // Each distinct TAN is kept once, so that later log lines can mask it.
    if (tan && !tan->isEmpty() && !m_tans.contains(*tan))
        m_tans.append(*tan);
    // A fixed security reference and timestamp are used only when the Umgebung supplies them;
    // otherwise the current UTC time is used.
    const std::optional<int> referenz
        = m_umgebung.sicherheitsreferenz ? std::optional<int>(m_umgebung.sicherheitsreferenz()) : std::nullopt;
    const QDateTime zeitpunkt = m_umgebung.zeitpunkt ? m_umgebung.zeitpunkt() : QDateTime::currentDateTimeUtc();
    const FinTS::Nachricht nachricht
        = FinTS::baueSigniert(m_stand, m_zugang, m_pin, tan, segmente, referenz, zeitpunkt);
    // The numbers baueSigniert gives: the frame, then the business segments from 3 on.
    m_gesendet = { { 1, QStringLiteral("HNHBK") }, { 2, QStringLiteral("HNSHK") }, { 998, QStringLiteral("HNVSK") },
        { 999, QStringLiteral("HNVSD") } };
    int nummer = 3;
    for (const FinTS::Segment& segment : segmente)
        m_gesendet.insert(nummer++, segment.kopf.kennung);
    m_gesendet.insert(nummer, QStringLiteral("HNSHA"));
    m_gesendet.insert(nummer + 1, QStringLiteral("HNHBS"));

    FinTSTransport::Sendeergebnis ergebnis;
    // From here on, a failure means "sent, no reply", unless the transport reports that nothing
    // left (no address, or an invalid certificate) or the text could not be encoded.
    m_letzterVersand = Versandstand::ohneAntwort;
    try {
        // When m_versandende is set, it alone breaks off the transfer; the job's stop then cannot
        // cut a request that is already out.
        ergebnis = m_umgebung.versand(nachricht, m_adresse, m_versandende.value_or(stopp));
    } catch (const FinTSTransport::Fehler& fehler) {
        using Fall = FinTSTransport::Fehler::Fall;
        if (fehler.fall() == Fall::keineAdresse || fehler.fall() == Fall::zertifikatUngueltig)
            m_letzterVersand = Versandstand::nichtGesendet;
        // A transport abort becomes Abgebrochen only when the job's own token is stopped.
        if (fehler.fall() == Fall::abgebrochen && stopp.stop_requested())
            throw Abgebrochen();
        throw;
    } catch (const FinTS::Zeichensatzfehler&) {
        m_letzterVersand = Versandstand::nichtGesendet;
        throw;
    }

    // The exchange is logged before the reply is parsed, so an unreadable reply still reaches the
    // log.
    schreibe(ergebnis.mitschnitt);
    const FinTS::Antwort antwort = FinTS::lies(ergebnis.antwort);
    m_letzterVersand = Versandstand::beantwortet;
    notiereRueckmeldungen(antwort);
    // A refused reply still updates the dialog id, message number and parameters before the
    // refusal is thrown.
    uebernimm(antwort);
    if (pruefeFehler && !antwort.istFehlerfrei())
        throw abweisung(antwort);
    return antwort;
}

FinTSFehler FinTSSitzung::abweisung(const FinTS::Antwort& antwort) const
{
    return FinTSFehler::abgewiesen(antwort, m_gesendet);
}

// ---- parameter intake and log ----

void FinTSSitzung::uebernimm(const FinTS::Antwort& antwort)
{
    // A reply without a usable id keeps the current one. The message number goes up by one per
    // reply, which keeps it in step with the messages sent.
    if (brauchbareID(antwort.dialogID))
        m_stand.dialogID = *antwort.dialogID;
    m_stand.nachrichtennummer += 1;

    FinTS::Bankparameter bpd = FinTS::bankparameter(antwort);
    // The BPD are replaced only by a reply that lists business transactions, so a reply without
    // them leaves the known parameters in place.
    if (!bpd.geschaeftsvorfaelle.isEmpty()) {
        m_bankparameter = std::move(bpd);
        if (m_umgebung.buch->aktiv()) {
            QStringList verfahren;
            for (const FinTS::TanVerfahren& v : m_bankparameter.verfuegbareTanVerfahren())
                verfahren.append(v.sicherheitsfunktion + u' ' + v.name);
            notiere(QStringLiteral("BPD Fassung ")
                + (m_bankparameter.bpdVersion ? QString::number(*m_bankparameter.bpdVersion) : QStringLiteral("?"))
                + QStringLiteral(": ") + m_bankparameter.institut.value_or(QStringLiteral("ohne Namen"))
                + QStringLiteral(", ") + QString::number(m_bankparameter.geschaeftsvorfaelle.size())
                + QStringLiteral(" Geschäftsvorfälle, TAN-Verfahren ") + verfahren.join(QStringLiteral(", ")));
        }
    }

    // After waehleRoh, or before any choice, the method object is taken from the BPD entry that
    // matches the security function.
    if (!m_verfahren && m_zugang.sicherheitsfunktion != einschritt) {
        for (const FinTS::TanVerfahren& v : m_bankparameter.verfuegbareTanVerfahren()) {
            if (v.sicherheitsfunktion == m_zugang.sicherheitsfunktion) {
                m_verfahren = v;
                break;
            }
        }
    }

    FinTS::Benutzerparameter upd = FinTS::benutzerparameter(antwort);
    // The UPD are replaced only when the reply carries a user id, a system id or accounts.
    if (upd.benutzerkennung || upd.kundensystemID || !upd.konten.isEmpty()) {
        m_benutzer = std::move(upd);
        notiereKonten(m_benutzer);
    }
}

void FinTSSitzung::notiereKonten(const FinTS::Benutzerparameter& benutzer)
{
    if (!m_umgebung.buch->aktiv())
        return;
    QList<FinTS::GemeldetesKonto> konten;
    // Only entries that are accounts are logged, each with whether postings can be fetched through
    // HKCAZ or HKKAZ.
    for (const FinTS::GemeldetesKonto& konto : benutzer.konten) {
        if (konto.istKonto())
            konten.append(konto);
    }
    if (konten.isEmpty())
        return;
    notiere(QStringLiteral("UPD Fassung ")
        + (benutzer.updVersion ? QString::number(*benutzer.updVersion) : QStringLiteral("?")) + QStringLiteral(": ")
        + Anzahltext::mit(konten.size(), u"Konto", u"Konten"));
    for (const FinTS::GemeldetesKonto& konto : konten) {
        QStringList abrufe;
        for (const QString& kennung : { QStringLiteral("HKCAZ"), QStringLiteral("HKKAZ") }) {
            if (konto.kann(kennung))
                abrufe.append(kennung);
        }
        const QString abruf = abrufe.isEmpty() ? QStringLiteral("kein Umsatzabruf")
                                               : QStringLiteral("Umsätze über ") + abrufe.join(QStringLiteral(" und "));
        notiere(QStringLiteral("  ") + konto.bezeichnung() + QStringLiteral(" „") + konto.produkt.value_or(QString())
            + QStringLiteral("“: ") + abruf + QStringLiteral(", ")
            + Anzahltext::mit(konto.erlaubteVorfaelle.size(), u"Auftrag", u"Aufträge"));
    }
}

void FinTSSitzung::notiere(const QString& zeile)
{
    // Every line, not only the captured messages: a bank may echo what it was sent in a
    // return code's text.
    if (m_umgebung.buch->aktiv())
        m_umgebung.buch->schreibe(ersetzeGeheimnisse(zeile, geheimnisse()));
}

void FinTSSitzung::schreibe(const FinTSTransport::Mitschnitt& mitschnitt)
{
    if (!m_umgebung.buch->aktiv())
        return;
    // The sent text is masked block by block, keeping its length headers valid; the received text
    // only passes through notiere's plain masking.
    notiere(QStringLiteral("Sende an ") + m_adresse + QStringLiteral(": ") + ohneGeheimnisse(mitschnitt.gesendet));
    notiere(QStringLiteral("Empfange (") + QString::number(mitschnitt.status) + QStringLiteral(", ")
        + QString::asprintf("%.2f", mitschnitt.dauer) + QStringLiteral(" s): ") + mitschnitt.empfangen);
}

void FinTSSitzung::notiereRueckmeldungen(const FinTS::Antwort& antwort)
{
    if (!m_umgebung.buch->aktiv())
        return;
    for (const FinTS::Rueckmeldung& r : antwort.alleRueckmeldungen()) {
        QStringList parameter;
        // Empty parameters are dropped from the logged return code.
        for (const QString& p : r.parameter) {
            if (!p.isEmpty())
                parameter.append(p);
        }
        notiere(QStringLiteral("Antwort: ") + r.code + u' ' + r.text
            + (parameter.isEmpty() ? QString() : QStringLiteral(" [") + parameter.join(QStringLiteral(" | ")) + u']'));
    }
}

QStringList FinTSSitzung::geheimnisse() const
{
    QStringList liste = m_tans;
    if (!m_pin.isEmpty())
        liste.append(m_pin);
    // Longest first, so that a secret containing another is replaced whole.
    std::sort(liste.begin(), liste.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return liste;
}

QString FinTSSitzung::ohneGeheimnisse(const QString& draht) const
{
    // Parsing starts at depth 0.
    return ohneGeheimnisseIn(draht, geheimnisse(), 0);
}

} // namespace pq
