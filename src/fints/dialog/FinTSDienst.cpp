#include "fints/dialog/FinTSDienst.h"

#include "fints/dialog/Bankergebnisse.h"
#include "fints/dialog/Dauerauftragsabgleich.h"
#include "fints/message/FinTSBankparameter.h"
#include "fints/message/FinTSDauerauftraege.h"
#include "fints/message/FinTSFehler.h"
#include "fints/message/FinTSSepaAuftraege.h"
#include "fints/message/FinTSTransport.h"
#include "formats/bank/Auftragspruefung.h"
#include "formats/bank/Camt053.h"
#include "formats/bank/MT535.h"
#include "formats/bank/MT940.h"
#include "formats/bank/Pain001Export.h"
#include "model/BankDirectory.h"
#include "model/Fristenspeicher.h"
#include "platform/Abgebrochen.h"
#include "platform/Anzahltext.h"
#include "platform/Dateien.h"
#include "platform/Einstellungen.h"
#include "platform/Krypto.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"
#include "platform/Uhr.h"
#include "platform/UserError.h"
#include "store/Kontoauszugsablage.h"

#include <QHash>
#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace pq::FinTSDienst {

namespace {

QString fehlertext(Fehler::Fall fall, const QString& x)
{
    using Fall = Fehler::Fall;
    switch (fall) {
    case Fall::keinZugang:
        return u"Für "_s + x + u" sind keine Zugangsdaten hinterlegt."_s;
    case Fall::keinePIN:
        return u"Ohne die Onlinebanking-PIN für "_s + x
            + u" geht kein Abruf. Entweder beim Abruf eingeben oder im Assistenten „PIN speichern“ anhaken."_s;
    case Fall::nichtErteilbar:
        return u"„"_s + x + u"“ kann Pennyquill noch nicht an die Bank geben."_s;
    case Fall::unvollstaendig:
        return u"Der Auftrag ist unvollständig: "_s + x;
    case Fall::nichtImBestand:
        return u"Die Bank führt keinen Dauerauftrag an "_s + x
            + u" mehr. Vielleicht ist er schon gelöscht - ein Abruf zeigt es."_s;
    case Fall::nichtEindeutig:
        return u"Bei der Bank liegen mehrere Daueraufträge an "_s + x
            + u", die sich nicht unterscheiden lassen. Pennyquill löscht dann keinen davon."_s;
    case Fall::nichtAenderbar:
        return u"Dieses Haus lässt "_s + x
            + u" nicht ändern. Löschen Sie den Dauerauftrag und richten Sie ihn neu ein."_s;
    case Fall::fremdesSchema:
        return u"Die Bank führt diesen Dauerauftrag im Format "_s + x
            + u". Pennyquill kann es nicht schreiben und würde beim Ändern ein Dokument schicken, das die Bank "
              u"zurückweist."_s;
    case Fall::abgelehnt:
        return x;
    case Fall::ausgangUnklar:
        return u"Der Auftrag ging an die Bank, ihre Antwort kam aber nicht an. Ob sie ihn ausführt, ist unklar – "
               u"bitte im Onlinebanking nachsehen, bevor Sie ihn noch einmal senden."_s;
    }
    return {};
}

// The surroundings of one job with every default filled in.
struct Werkzeug
{
    Uhr& uhr;
    Schluesselbund& bund;
    Einstellungen& einstellungen;
    Protokoll& buch;
    QString ordner;
    std::function<QDateTime()> jetzt;
    FinTSSitzung::Versand versand;
};

Werkzeug werkzeug(const Umgebung& u)
{
    FinTSSitzung::Versand versand = u.versand;
    if (!versand) {
        versand = [frist = u.frist, stammzertifikate = u.zusaetzlicheStammzertifikate](
                      const FinTS::Nachricht& nachricht, const QString& an, std::stop_token stopp) {
            FinTSTransport::Sitzung sitzung;
            sitzung.stopp = std::move(stopp);
            sitzung.frist = frist;
            sitzung.zusaetzlicheStammzertifikate = stammzertifikate;
            return FinTSTransport::sende(nachricht, an, sitzung);
        };
    }
    return {
        u.uhr ? *u.uhr : Uhr::system(),
        u.schluesselbund ? *u.schluesselbund : Schluesselbund::system(),
        u.einstellungen ? *u.einstellungen : Einstellungen::shared(),
        u.buch ? *u.buch : Protokoll::geteilt(),
        u.ordner.isEmpty() ? Programmordner::basis() : u.ordner,
        u.jetzt ? u.jetzt : [] { return QDateTime::currentDateTime(); },
        std::move(versand),
    };
}

// Log lines are built only while the log is switched on.
template <class F> void logge(const Werkzeug& w, F&& zeile)
{
    if (w.buch.aktiv())
        w.buch.schreibe(zeile());
}

void melde(const Fortschritt& fortschritt, const QString& text)
{
    if (fortschritt)
        fortschritt(text);
}

QString betragText(const Zahlungsauftrag& auftrag)
{
    return auftrag.betrag.toString() + u' ' + auftrag.waehrungOderEuro();
}

// The PIN of one job: wiped when the job lets go of it.
class Pin
{
public:
    Pin() = default;
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;
    ~Pin() { Krypto::vergiss(m_text); }
    QString& text() { return m_text; }

private:
    QString m_text;
};

std::shared_ptr<FinTSSitzung> baueSitzung(const QString& bankleitzahl, const QString& adresse, FinTS::Zugang zugang,
    QString pin, std::shared_ptr<FinTSFreigabe> freigabe, const Produkt& produkt, const Werkzeug& w)
{
    FinTSSitzung::Umgebung umgebung;
    umgebung.versand = w.versand;
    umgebung.buch = &w.buch;
    umgebung.uhr = &w.uhr;
    return std::make_shared<FinTSSitzung>(bankleitzahl, adresse, produkt.bezeichnung, produkt.version,
        std::move(zugang), std::move(pin), std::move(freigabe), std::move(umgebung));
}

// The name the prompts give the bank of an access: the stored one, else the directory's, else
// the bank code.
QString bankname(const Bankzugang& zugang)
{
    if (zugang.institut && !zugang.institut->isEmpty())
        return *zugang.institut;
    if (const std::optional<BankInfo> info = BankDirectory::shared().bank(zugang.bankleitzahl);
        info && !info->name.isEmpty())
        return info->name;
    return zugang.bankleitzahl;
}

// Opens and logs on the dialog of a stored access, then remembers what the bank told about it
// under each bank code its accounts carry. Takes the stored PIN out of `zugang`, so that only
// the dialog holds it.
std::shared_ptr<FinTSSitzung> angemeldet(Bankzugang zugang, const QStringList& bankleitzahlen,
    std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, const Produkt& produkt,
    std::stop_token stopp, const Werkzeug& w)
{
    pruefeStopp(stopp);
    const QString label = bankname(zugang);
    if (freigabe)
        freigabe->fuerBank(label);
    Pin pin;
    if (zugang.hatPIN()) {
        pin.text() = std::exchange(*zugang.pin, QString());
    } else {
        if (!freigabe)
            throw Fehler::keinePIN(label);
        std::optional<QString> antwort = freigabe->pinEingeben(label, stopp);
        // A stop while the question waited is the job's end, not a missing PIN.
        if (stopp.stop_requested()) {
            if (antwort)
                Krypto::vergiss(*antwort);
            throw Abgebrochen();
        }
        if (!antwort || antwort->isEmpty())
            throw Fehler::keinePIN(label);
        pin.text() = std::move(*antwort);
    }

    std::shared_ptr<FinTSSitzung> sitzung = baueSitzung(
        zugang.bankleitzahl, zugang.adresse, zugang.alsZugang(), pin.text(), std::move(freigabe), produkt, w);
    if (zugang.tanVerfahren)
        sitzung->waehleRoh(*zugang.tanVerfahren, zugang.tanMedium, zugang.tanFassung);
    melde(fortschritt, u"Melde an …"_s);
    sitzung->anmelden(false, stopp);

    BankZugangSpeicher::merke(sitzung->kundensystemID(), zugang.kennung(), w.bund);
    // The version the logon went through, not the one the method's parameters name.
    BankZugangSpeicher::merke(sitzung->anmeldungTanFassung(), zugang.kennung(), w.bund);
    for (const QString& bankleitzahl : bankleitzahlen) {
        Fristenspeicher::merke(sitzung->lastschriftfristen(), bankleitzahl, w.einstellungen);
        Fristenspeicher::merke(sitzung->sammellastschrift(), bankleitzahl, w.einstellungen);
        Dauerauftragsspeicher::merke(sitzung->dauerauftragsparameter(), bankleitzahl, w.einstellungen);
    }
    return sitzung;
}

// The access an account is fetched with: the login it remembers (written by the wizard and by
// every fetch), whatever bank code the account carries - banks report accounts under branch
// codes or the codes of merged banks. Only an account that remembers none, stored before
// accounts remembered their login, falls back to the first login under its own bank code.
std::optional<Bankzugang> zugangFuer(const BankAccount& konto, const Werkzeug& w)
{
    const QString gemerkt = w.einstellungen.text(zugangsschluessel(konto.id));
    if (!gemerkt.isEmpty())
        return BankZugangSpeicher::lies(gemerkt, w.bund);
    return BankZugangSpeicher::fuer(konto.bankCode(), w.bund);
}

// ---- the logoff of orders, which nobody waits for ----

class Abmeldungen
{
public:
    static Abmeldungen& alle()
    {
        // Never destroyed: a logoff still running when the program quits is left to the
        // process's end, and it locks this object's mutex when it finishes, which may be
        // while static destructors run. So the owner of the threads outlives them all.
        static Abmeldungen* const abmeldungen = new Abmeldungen;
        return *abmeldungen;
    }

    void starte(std::shared_ptr<FinTSSitzung> sitzung)
    {
        std::lock_guard sperre(m_mutex);
        if (m_beendet)
            return;
        auto eintrag = m_laufende.emplace(m_laufende.end());
        eintrag->thread = std::jthread([this, eintrag, sitzung = std::move(sitzung)](std::stop_token stopp) mutable {
            // The request's own deadline bounds it; the token ends it at quit.
            sitzung->abmelden(stopp);
            sitzung.reset();
            std::lock_guard sperre(m_mutex);
            eintrag->fertig = true;
            m_bedingung.notify_all();
        });
        raeumeAuf();
    }

    void beende(std::chrono::milliseconds hoechstens)
    {
        std::unique_lock sperre(m_mutex);
        m_beendet = true;
        for (Eintrag& e : m_laufende)
            e.thread.request_stop();
        m_bedingung.wait_for(sperre, hoechstens, [this] { return alleFertig(); });
        // Those still running after the wait are left to the process's end.
        for (Eintrag& e : m_laufende) {
            if (!e.fertig && e.thread.joinable())
                e.thread.detach();
        }
        raeumeAuf();
    }

    void warte()
    {
        std::unique_lock sperre(m_mutex);
        m_bedingung.wait(sperre, [this] { return alleFertig(); });
        raeumeAuf();
    }

private:
    struct Eintrag
    {
        std::jthread thread;
        bool fertig = false;
    };

    bool alleFertig() const
    {
        return std::all_of(m_laufende.begin(), m_laufende.end(), [](const Eintrag& e) { return e.fertig; });
    }

    // With the mutex held: joins the finished ones (their thread only still leaves its lambda).
    void raeumeAuf()
    {
        for (auto it = m_laufende.begin(); it != m_laufende.end();) {
            if (it->fertig) {
                if (it->thread.joinable() && it->thread.get_id() != std::this_thread::get_id()) {
                    std::jthread t = std::move(it->thread);
                    it = m_laufende.erase(it);
                    m_mutex.unlock();
                    t.join();
                    m_mutex.lock();
                    it = m_laufende.begin();
                    continue;
                }
            }
            ++it;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_bedingung;
    std::list<Eintrag> m_laufende;
    bool m_beendet = false;
};

// Starts the logoff of an order's dialog on every way out of the order.
class AbmeldungBeimVerlassen
{
public:
    explicit AbmeldungBeimVerlassen(std::shared_ptr<FinTSSitzung> sitzung)
        : m_sitzung(std::move(sitzung))
    {
    }
    AbmeldungBeimVerlassen(const AbmeldungBeimVerlassen&) = delete;
    AbmeldungBeimVerlassen& operator=(const AbmeldungBeimVerlassen&) = delete;
    ~AbmeldungBeimVerlassen() { Abmeldungen::alle().starte(std::move(m_sitzung)); }

private:
    std::shared_ptr<FinTSSitzung> m_sitzung;
};

// Tells whether the decoupled approval of the order had begun, to tell a stop that may have
// come too late from one that kept the order back.
class BeobachteteFreigabe : public FinTSFreigabe
{
public:
    explicit BeobachteteFreigabe(std::shared_ptr<FinTSFreigabe> innen)
        : m_innen(std::move(innen))
    {
    }

    std::optional<QString> tanEingeben(const FinTS::TanAufforderung& aufforderung,
        const std::optional<FinTS::TanVerfahren>& verfahren, std::stop_token stopp) override
    {
        return m_innen ? m_innen->tanEingeben(aufforderung, verfahren, stopp) : std::nullopt;
    }
    void freigabeAbwarten(const FinTS::TanAufforderung& aufforderung,
        const std::optional<FinTS::TanVerfahren>& verfahren, std::stop_token stopp) override
    {
        if (m_beobachten)
            m_freigabeBegonnen = true;
        if (m_innen)
            m_innen->freigabeAbwarten(aufforderung, verfahren, stopp);
    }
    bool namensabgleichBestaetigen(const FinTS::Namensabgleich& abgleich, std::stop_token stopp) override
    {
        return m_innen ? m_innen->namensabgleichBestaetigen(abgleich, stopp) : false;
    }
    std::optional<QString> pinEingeben(const QString& institut, std::stop_token stopp) override
    {
        return m_innen ? m_innen->pinEingeben(institut, stopp) : std::nullopt;
    }
    void fuerBank(const QString& institut) override
    {
        if (m_innen)
            m_innen->fuerBank(institut);
    }

    // From now on an approval wait counts as the order's.
    void beobachte() { m_beobachten = true; }
    bool freigabeBegonnen() const { return m_freigabeBegonnen; }

private:
    std::shared_ptr<FinTSFreigabe> m_innen;
    bool m_beobachten = false;
    bool m_freigabeBegonnen = false;
};

// Runs the order's requests; an outcome the bank may have acted on without our hearing of it
// becomes ausgangUnklar.
template <class F>
auto sendeAuftrag(FinTSSitzung& sitzung, const BeobachteteFreigabe& freigabe, std::stop_token stopp,
    const std::optional<std::stop_token>& ende, F&& auftrag)
{
    // Only the order's own requests: the logoff afterwards goes with its own token again.
    struct Versandende
    {
        FinTSSitzung& sitzung;
        ~Versandende() { sitzung.setzeVersandende(std::nullopt); }
    } zuruecksetzen { sitzung };
    sitzung.setzeVersandende(ende);
    try {
        return auftrag();
    } catch (const Fehler&) {
        throw;
    } catch (...) {
        const bool ohneAntwort = sitzung.letzterVersand() == FinTSSitzung::Versandstand::ohneAntwort;
        const bool stoppBeiFreigabe = freigabe.freigabeBegonnen() && stopp.stop_requested();
        if (ohneAntwort || stoppBeiFreigabe)
            throw Fehler::ausgangUnklar();
        throw;
    }
}

struct Angemeldet
{
    std::shared_ptr<BeobachteteFreigabe> freigabe;
    std::shared_ptr<FinTSSitzung> sitzung;
};

Angemeldet angemeldetFuerAuftrag(const BankAccount& konto, std::shared_ptr<FinTSFreigabe> freigabe,
    const Fortschritt& fortschritt, const Produkt& produkt, std::stop_token stopp, const Werkzeug& w)
{
    pruefeStopp(stopp);
    std::optional<Bankzugang> zugang = zugangFuer(konto, w);
    if (!zugang)
        throw Fehler::keinZugang(konto.displayName);
    auto beobachtet = std::make_shared<BeobachteteFreigabe>(std::move(freigabe));
    auto sitzung = angemeldet(std::move(*zugang), { konto.bankCode() }, beobachtet, fortschritt, produkt, stopp, w);
    beobachtet->beobachte();
    return { std::move(beobachtet), std::move(sitzung) };
}

QString painDokument(const Zahlungsauftrag& auftrag, const BankAccount& von,
    const QList<FinTS::GemeldetesKonto>& gemeldete, const QString& fassung)
{
    const QString eigeneIBAN = von.iban.value_or(QString());
    const std::optional<QString> inhaber = eigeneIBAN.isEmpty() ? std::nullopt : FinTS::inhaber(eigeneIBAN, gemeldete);
    Pain001Export::Auftraggeber auftraggeber;
    auftraggeber.name = inhaber ? *inhaber : von.displayName;
    auftraggeber.iban = eigeneIBAN;
    if (von.bic && !von.bic->isEmpty()) {
        auftraggeber.bic = von.bic;
    } else if (const std::optional<BankInfo> info = bank(von)) {
        auftraggeber.bic = info->bic;
    }
    if (auftraggeber.bic && auftraggeber.bic->isEmpty())
        auftraggeber.bic.reset();

    QString empfaenger = auftrag.empfaenger;
    if (const std::optional<QString> eigener = FinTS::inhaber(auftrag.iban, gemeldete); eigener && !eigener->isEmpty())
        empfaenger = *eigener;
    else if (auftrag.artOderUeberweisung() == Zahlungsauftrag::Art::umbuchung && inhaber && !inhaber->isEmpty())
        empfaenger = *inhaber;

    Pain001Export::Posten posten;
    posten.empfaenger = empfaenger;
    posten.empfaengerIBAN = auftrag.iban;
    posten.empfaengerBIC = auftrag.bic;
    posten.betrag = auftrag.betrag;
    posten.waehrung = auftrag.waehrungOderEuro();
    if (!auftrag.zweck.isEmpty())
        posten.zweck = auftrag.zweck;
    return QString::fromUtf8(
        Pain001Export::daten(Pain001Export::Art::sepa, auftraggeber, { posten }, std::nullopt, fassung));
}

QString fassungAus(const std::optional<QString>& descriptor)
{
    return FinTS::painFassung(descriptor.value_or(QString())).value_or(Pain001Export::standardFassung);
}

// Weekly orders go out with the weekday of their first execution (FinTS counts 1 Monday …
// 7 Sunday), monthly ones with their day of the month.
int ausfuehrungstag(const Zahlungsauftrag& auftrag)
{
    return Dauerauftragsabgleich::ausfuehrungstag(auftrag);
}

FinTS::Zeiteinheit zeiteinheit(const Zahlungsauftrag& auftrag)
{
    return auftrag.rhythmus && monate(*auftrag.rhythmus) ? FinTS::Zeiteinheit::monatlich
                                                         : FinTS::Zeiteinheit::woechentlich;
}

int turnus(const Zahlungsauftrag& auftrag)
{
    return auftrag.rhythmus ? monate(*auftrag.rhythmus).value_or(1) : 1;
}

std::optional<QDate> tag(const std::optional<QDateTime>& zeitpunkt)
{
    return zeitpunkt ? std::optional<QDate>(zeitpunkt->toLocalTime().date()) : std::nullopt;
}

FinTS::Bestandsauftrag gehaltener(FinTSSitzung& sitzung, const Zahlungsauftrag& auftrag, const FinTS::Kontobezug& bezug,
    const Fortschritt& fortschritt, std::stop_token stopp, const Werkzeug& w)
{
    melde(fortschritt, u"Frage die Daueraufträge ab …"_s);
    const FinTSSitzung::Bestandsliste liste = sitzung.liegendeDaueraufraege(bezug, stopp);
    logge(w, [&]() -> QString {
        const std::optional<QString> kennung = auftrag.bankkennung();
        return u"Löschen: "_s + QString::number(liste.auftraege.size())
            + u" Dauerauftrag/-aufträge bei der Bank, gesucht wird "_s
            + kennung.value_or(u"über Empfänger und Betrag"_s);
    });
    if (std::optional<FinTS::Bestandsauftrag> passend = Dauerauftragsabgleich::passender(auftrag, liste.auftraege))
        return *passend;
    const auto passende = std::count_if(liste.auftraege.begin(), liste.auftraege.end(),
        [&](const FinTS::Bestandsauftrag& b) { return Dauerauftragsabgleich::passt(auftrag, b); });
    if (passende > 1)
        throw Fehler::nichtEindeutig(auftrag.empfaenger);
    throw Fehler::nichtImBestand(auftrag.empfaenger);
}

// ---- the fetch ----

// The segments of a message that are not the request's own: its frame, signature and
// encryption, and the dialogue's own requests (logon, synchronisation, end).
bool istRahmen(const QString& kennung)
{
    static const QStringList rahmen { u"HNHBK"_s, u"HNHBS"_s, u"HNVSK"_s, u"HNVSD"_s, u"HNSHK"_s, u"HNSHA"_s,
        u"HKIDN"_s, u"HKVVB"_s, u"HKSYN"_s, u"HKEND"_s };
    return rahmen.contains(kennung);
}

// A refusal that concerns the request alone: a class-9 code in a HIRMS that refers to the
// request's segment or its HKTAN, while the message as a whole was taken (its HIRMG holds no
// class-9 code but 9050, "message partly faulty", which banks send beside a refused segment)
// and no 9800 ended the dialogue.
bool trifftNurDenAuftrag(const QList<FinTSFehler::Fundstelle>& fundstellen)
{
    bool amAuftrag = false;
    for (const FinTSFehler::Fundstelle& f : fundstellen) {
        if (f.meldung.code == u"9800")
            return false;
        if (!f.segment) {
            if (f.meldung.code != u"9050")
                return false;
            continue;
        }
        if (f.segment->isEmpty() || istRahmen(*f.segment))
            return false;
        amAuftrag = true;
    }
    return amAuftrag;
}

// Whether a failed request of the fetch fails only itself, so that the dialogue goes on: the
// bank refused it alone, does not offer it, or sent what cannot be read. Everything else ends
// the bank's call: no reply or an unreadable one, a refusal of the message, of its signature or
// of the dialogue, a cancelled approval.
bool nurDieserAuftrag(const std::exception_ptr& fehler)
{
    try {
        std::rethrow_exception(fehler);
    } catch (const FinTSFehler& f) {
        switch (f.fall()) {
        case FinTSFehler::Fall::nichtAngeboten:
        case FinTSFehler::Fall::ohneSaldo:
            return true;
        case FinTSFehler::Fall::abgewiesen:
            return trifftNurDenAuftrag(f.fundstellen());
        default:
            return false;
        }
    } catch (const MT535::LeseFehler&) {
        return true;
    } catch (const MT940::LeseFehler&) {
        return true;
    } catch (const Camt053::LeseFehler&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Rethrows an error that ends the bank's call (a stop as Abgebrochen); returns for one that
// fails only its request.
void endetAbruf(const std::exception_ptr& fehler, const std::stop_token& stopp)
{
    if (stopp.stop_requested())
        throw Abgebrochen();
    if (!nurDieserAuftrag(fehler))
        std::rethrow_exception(fehler);
}

// What the bank does not offer ("den Umsatzabruf"), when that is the error.
std::optional<QString> nichtAngeboten(const std::exception_ptr& fehler)
{
    try {
        std::rethrow_exception(fehler);
    } catch (const FinTSFehler& f) {
        if (f.fall() == FinTSFehler::Fall::nichtAngeboten)
            return f.was();
    } catch (...) {
    }
    return std::nullopt;
}

// The reason of a failed request for the log: the codes the bank put on the request, else the
// error's text.
QString grund(const std::exception_ptr& fehler)
{
    try {
        std::rethrow_exception(fehler);
    } catch (const FinTSFehler& f) {
        QStringList codes;
        for (const FinTSFehler::Fundstelle& s : f.fundstellen()) {
            if (s.segment)
                codes.append(QString(s.meldung.code + u' ' + s.meldung.text).trimmed());
        }
        if (!codes.isEmpty())
            return codes.join(u"; "_s);
    } catch (...) {
    }
    return UserError::textVon(fehler);
}

// What an account's fetch error says of its failed request: `was` is what the bank refused
// ("den Umsatzabruf"), `daten` what could not be read ("Die Umsatzliste").
QString fehlschlag(const std::exception_ptr& fehler, const QString& was, const QString& daten)
{
    try {
        std::rethrow_exception(fehler);
    } catch (const FinTSFehler& f) {
        if (f.fall() == FinTSFehler::Fall::abgewiesen)
            return u"Die Bank hat "_s + was + u" abgelehnt: "_s + grund(fehler);
        return f.text();
    } catch (const UserError& f) {
        return daten + u" ließ sich nicht lesen: "_s + f.text();
    } catch (...) {
    }
    return UserError::textVon(fehler);
}

struct Kontoergebnis
{
    std::optional<BankAccount> konto;
    QList<Zahlungsauftrag> auftraege;
    bool auftraegeGelesen = false;
    // The error that ends the call after the account's postings came (a continuation page
    // lost, the balance, statements or orders after them): they stay in `konto`, and nothing
    // more is asked.
    std::exception_ptr abbruch;
};

class Abrufer
{
public:
    Abrufer(FinTSSitzung& sitzung, int seit, const Fortschritt& fortschritt, std::stop_token stopp, const Werkzeug& w,
        Abruf& abruf)
        : m_sitzung(sitzung)
        , m_seit(seit)
        , m_fortschritt(fortschritt)
        , m_stopp(std::move(stopp))
        , w(w)
        , m_abruf(abruf)
        , m_gemeldete(sitzung.benutzer().konten)
        , m_speicherzeitraum(sitzung.speicherzeitraum())
    {
    }

    Kontoergebnis hole(const BankAccount& konto)
    {
        // An account the logon does not list is addressed under its own bank code.
        const FinTS::Kontobezug bezug = FinTS::kontobezug(konto, m_gemeldete, konto.bankCode());
        const QString& name = konto.displayName;
        if (bezug.darf(u"HKCAZ"_s) || bezug.darf(u"HKKAZ"_s))
            return umsatzweg(konto, bezug, name);
        return bestandsweg(konto, bezug, name);
    }

private:
    QDate beginn(const BankAccount& konto) const
    {
        int tage = m_seit;
        if (konto.postings.isEmpty() && m_speicherzeitraum)
            tage = std::max(m_seit, *m_speicherzeitraum);
        return w.jetzt().date().addDays(-tage);
    }

    template <class F> void logge(F&& zeile) const { FinTSDienst::logge(w, std::forward<F>(zeile)); }

    void ueberspringe(const QString& name, const QString& was) const
    {
        logge(
            [&]() -> QString { return u"Überspringe „"_s + name + u"“: die Bank bietet hier "_s + was + u" nicht"_s; });
    }

    // The balance onto `basis`; none when the request failed alone, and then `fehler` (when
    // given) gets the account's reason.
    std::optional<BankAccount> saldo(const BankAccount& basis, const FinTS::Kontobezug& bezug, const QString& name,
        std::optional<QString>* fehler = nullptr)
    {
        melde(m_fortschritt, u"Hole den Kontostand – "_s + name + u" …"_s);
        try {
            return FinTS::mitSaldo(basis, m_sitzung.saldo(bezug, m_stopp), w.jetzt());
        } catch (...) {
            const std::exception_ptr e = std::current_exception();
            endetAbruf(e, m_stopp);
            logge([&]() -> QString { return u"Kontostand „"_s + name + u"“ nicht abrufbar: "_s + grund(e); });
            if (fehler && !nichtAngeboten(e))
                *fehler = fehlschlag(e, u"die Saldenabfrage"_s, u"Der Kontostand"_s);
            return std::nullopt;
        }
    }

    // Reads the postings that came; a reply that cannot be read fails the request.
    std::optional<FinTS::Fortschreibung> lies(const BankAccount& konto, const FinTS::Umsatzantwort& antwort,
        const QString& name, std::optional<QString>& fehler)
    {
        const auto unlesbar = [&](const UserError& f) {
            logge([&]() -> QString { return u"Umsätze „"_s + name + u"“ nicht lesbar: "_s + f.text(); });
            fehler = u"Die Umsatzliste ließ sich nicht lesen: "_s + f.text();
        };
        try {
            if (antwort.format == FinTS::Umsatzformat::camt)
                return FinTS::fortgeschrieben(konto, antwort.camtDokumente, w.jetzt());
            if (const std::optional<QString> text = antwort.gebuchterText(); text && !text->isEmpty())
                return FinTS::fortgeschriebenAusMT940(konto, *text, w.jetzt());
        } catch (const Camt053::LeseFehler& f) {
            unlesbar(f);
        } catch (const MT940::LeseFehler& f) {
            unlesbar(f);
        }
        return std::nullopt;
    }

    Kontoergebnis umsatzweg(const BankAccount& konto, const FinTS::Kontobezug& bezug, const QString& name)
    {
        Kontoergebnis ergebnis;
        // The reason the account's own request failed, when it did.
        std::optional<QString> fehler;
        std::optional<FinTS::Umsatzantwort> antwort;
        try {
            antwort = m_sitzung.umsaetze(bezug, beginn(konto), std::nullopt, m_stopp);
        } catch (...) {
            const std::exception_ptr e = std::current_exception();
            if (m_stopp.stop_requested())
                throw Abgebrochen();
            if (const std::optional<QString> was = nichtAngeboten(e)) {
                ueberspringe(name, *was);
                return ergebnis;
            }
            // A refused request still lets the balance be asked, as when no postings came.
            endetAbruf(e, m_stopp);
            logge([&]() -> QString { return u"Umsätze „"_s + name + u"“ nicht abrufbar: "_s + grund(e); });
            fehler = fehlschlag(e, u"den Umsatzabruf"_s, u"Die Umsatzliste"_s);
        }

        std::optional<FinTS::Fortschreibung> fortschreibung;
        if (antwort)
            fortschreibung = lies(konto, *antwort, name, fehler);
        if (fortschreibung) {
            for (const QString& hinweis : fortschreibung->hinweise)
                logge([&]() -> QString { return u"Umsätze „"_s + name + u"“: "_s + hinweis; });
            if (fortschreibung->unlesbareDokumente > 0 || fortschreibung->uebersprungen > 0) {
                m_abruf.unvollstaendig.insert(konto.id);
                if (fortschreibung->unlesbareDokumente > 0)
                    m_abruf.lueckenhaft.insert(konto.id);
                logge([&]() -> QString {
                    return u"Umsätze „"_s + name + u"“: "_s
                        + Anzahltext::mit(fortschreibung->unlesbareDokumente, u"Dokument", u"Dokumente")
                        + u" nicht lesbar, "_s + Anzahltext::mit(fortschreibung->uebersprungen, u"Eintrag", u"Einträge")
                        + u" übergangen; die Liste ist unvollständig, die gespeicherten Umsätze bleiben."_s;
                });
            }
        }
        if (antwort && !antwort->vollstaendig) {
            // The postings that came are taken over; those missing from the list must not read
            // as removed.
            m_abruf.unvollstaendig.insert(konto.id);
            if (antwort->seitenFehlen)
                m_abruf.lueckenhaft.insert(konto.id);
            logge([&]() -> QString {
                return u"Umsätze „"_s + name
                    + u"“: Die Liste der Bank ist unvollständig; neue Umsätze werden übernommen, die gespeicherten "
                      u"bleiben."_s;
            });
        }

        std::optional<BankAccount> geaendert;
        if (fortschreibung)
            geaendert = fortschreibung->konto;
        const auto uebernimm = [&] {
            if (geaendert) {
                geaendert->bankVorfaelle = bezug.erlaubteVorfaelle;
                ergebnis.konto = geaendert;
            }
        };
        if (antwort && antwort->folgeseitenfehler && !nurDieserAuftrag(antwort->folgeseitenfehler)) {
            // The pages before the lost one are kept; the dialogue is gone, so nothing more is asked.
            uebernimm();
            ergebnis.abbruch
                = m_stopp.stop_requested() ? std::make_exception_ptr(Abgebrochen()) : antwort->folgeseitenfehler;
            return ergebnis;
        }
        if (fehler)
            m_abruf.fehlgeschlagen.insert(konto.id, *fehler);
        try {
            // After pages left unfetched the last statement read is not the newest, so its
            // closing balance need not be today's: the bank is asked, and the statement's
            // stands only where it cannot tell.
            const bool saldoFragen = !fortschreibung || !fortschreibung->schlusssaldo || antwort->seitenFehlen;
            if (saldoFragen && bezug.darf(u"HKSAL"_s)) {
                if (std::optional<BankAccount> mitSaldo = saldo(geaendert ? *geaendert : konto, bezug, name))
                    geaendert = mitSaldo;
            }
            uebernimm();
            if (konto.holeKontoauszuege.value_or(false))
                auszuege(konto, bezug, name);
            if (bezug.darf(u"HKCDB"_s) || bezug.darf(u"HKCSB"_s))
                auftraege(konto, bezug, name, ergebnis);
        } catch (...) {
            // The error ends the call; the postings that came before it stay.
            ergebnis.auftraege.clear();
            ergebnis.auftraegeGelesen = false;
            uebernimm();
            ergebnis.abbruch = std::current_exception();
        }
        return ergebnis;
    }

    void auszuege(const BankAccount& konto, const FinTS::Kontobezug& bezug, const QString& name)
    {
        if (!bezug.darf(u"HKEKP"_s) && !bezug.darf(u"HKEKA"_s)) {
            logge([&]() -> QString {
                return u"Kontoauszüge „"_s + name
                    + u"“: Die Bank führt sie für dieses Konto nicht (weder HKEKP noch HKEKA stehen in den "
                      u"Userparameterdaten)."_s;
            });
            return;
        }
        melde(m_fortschritt, u"Hole Kontoauszüge – "_s + name + u" …"_s);
        const auto nichtAbrufbar = [&](const QString& text) {
            logge([&]() -> QString { return u"Kontoauszüge „"_s + name + u"“ nicht abrufbar: "_s + text; });
        };
        QList<FinTS::Kontoauszug> geholt;
        try {
            geholt = m_sitzung.kontoauszuege(bezug, m_stopp);
        } catch (...) {
            const std::exception_ptr e = std::current_exception();
            endetAbruf(e, m_stopp);
            nichtAbrufbar(grund(e));
            return;
        }
        QList<Kontoauszugsablage::Ablage> ablagen;
        try {
            ablagen = Kontoauszugsablage::lege(geholt, konto, w.jetzt(), w.ordner);
        } catch (const DateiFehler& f) {
            // The folder, not the bank: nothing is acknowledged, and the dialogue goes on.
            nichtAbrufbar(f.text());
            return;
        }
        int neu = 0;
        QStringList fehler;
        // Only a statement now in the folder is acknowledged: the bank hands each out once.
        for (qsizetype i = 0; i < ablagen.size(); ++i) {
            const Kontoauszugsablage::Ablage& ablage = ablagen[i];
            if (ablage.ausgang == Kontoauszugsablage::Ablage::Ausgang::abgelegt)
                ++neu;
            if (ablage.liegtVor())
                m_sitzung.quittiere(geholt[i], m_stopp);
            else
                fehler.append(ablage.fehler);
        }
        m_abruf.neueAuszuege += neu;
        logge([&]() -> QString {
            return u"Kontoauszüge „"_s + name + u"“: "_s + QString::number(geholt.size()) + u" geholt, "_s
                + QString::number(neu) + u" neu abgelegt"_s;
        });
        if (!fehler.isEmpty()) {
            nichtAbrufbar(fehler.join(u' '));
            return;
        }
        m_abruf.auszuegeGefragt += 1;
    }

    void auftraege(
        const BankAccount& konto, const FinTS::Kontobezug& bezug, const QString& name, Kontoergebnis& ergebnis)
    {
        try {
            const FinTSSitzung::Bestandsliste liste = m_sitzung.bestaende(bezug, m_stopp);
            if (!liste.vollstaendig) {
                logge([&]() -> QString {
                    return u"Aufträge „"_s + name
                        + u"“: Die Liste der Bank kam nicht vollständig an; die gespeicherten Aufträge bleiben."_s;
                });
                return;
            }
            for (const FinTS::Bestandsauftrag& bestand : liste.auftraege) {
                if (std::optional<Zahlungsauftrag> auftrag = FinTS::zahlungsauftrag(bestand, konto.id))
                    ergebnis.auftraege.append(*auftrag);
            }
            ergebnis.auftraegeGelesen = true;
            logge([&]() -> QString {
                return u"Aufträge „"_s + name + u"“: "_s + QString::number(ergebnis.auftraege.size()) + u" von "_s
                    + QString::number(liste.auftraege.size()) + u" gelesen"_s;
            });
        } catch (...) {
            const std::exception_ptr e = std::current_exception();
            endetAbruf(e, m_stopp);
            logge([&]() -> QString { return u"Aufträge „"_s + name + u"“ nicht abrufbar: "_s + grund(e); });
        }
    }

    Kontoergebnis bestandsweg(const BankAccount& konto, const FinTS::Kontobezug& bezug, const QString& name)
    {
        Kontoergebnis ergebnis;
        std::optional<BankAccount> geaendert;
        std::optional<QString> fehler;
        if (bezug.darf(u"HKWPD"_s)) {
            try {
                const MT535::Bestand bestand = MT535::lies(m_sitzung.depot(bezug, m_stopp));
                const std::optional<Decimal> wert = bestand.gesamtwertOderSumme();
                logge([&]() -> QString {
                    return u"Depot „"_s + name + u"“: "_s + QString::number(bestand.posten.size()) + u" Papiere, "_s
                        + u"Gesamtwert "_s + (wert ? wert->toString() : u"unbekannt"_s);
                });
                geaendert = FinTS::mitBestand(konto, bestand, w.jetzt());
            } catch (...) {
                // A refused or unreadable statement falls through to the balance.
                const std::exception_ptr e = std::current_exception();
                endetAbruf(e, m_stopp);
                if (const std::optional<QString> was = nichtAngeboten(e)) {
                    ueberspringe(name, *was);
                } else {
                    logge([&]() -> QString {
                        return u"Depot „"_s + name
                            + (istLesefehler(e) ? u"“ nicht lesbar: "_s : u"“ nicht abrufbar: "_s) + grund(e);
                    });
                    fehler = fehlschlag(e, u"die Depotaufstellung"_s, u"Die Depotaufstellung"_s);
                }
            }
        }
        // The balance stands for the account when no holdings came; its failure is the
        // account's only when it was the one request for it.
        if (!geaendert && bezug.darf(u"HKSAL"_s))
            geaendert = saldo(konto, bezug, name, fehler ? nullptr : &fehler);
        if (fehler)
            m_abruf.fehlgeschlagen.insert(konto.id, *fehler);
        if (!geaendert) {
            logge([&]() -> QString {
                return u"Überspringe „"_s + name + u"“: weder Umsätze noch Bestand noch Kontostand abrufbar"_s;
            });
            return ergebnis;
        }
        geaendert->bankVorfaelle = bezug.erlaubteVorfaelle;
        ergebnis.konto = geaendert;
        return ergebnis;
    }

    static bool istLesefehler(const std::exception_ptr& fehler)
    {
        try {
            std::rethrow_exception(fehler);
        } catch (const MT535::LeseFehler&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    FinTSSitzung& m_sitzung;
    int m_seit;
    const Fortschritt& m_fortschritt;
    std::stop_token m_stopp;
    const Werkzeug& w;
    Abruf& m_abruf;
    QList<FinTS::GemeldetesKonto> m_gemeldete;
    std::optional<int> m_speicherzeitraum;
};

} // namespace

Fehler::Fehler(Fall fall, QString angabe)
    : UserErrorBase(fehlertext(fall, angabe))
    , m_fall(fall)
    , m_angabe(std::move(angabe))
{
}

bool Erteilt::istAngenommen() const
{
    return FinTS::istAngenommen(meldungen);
}

std::shared_ptr<FinTSSitzung> neueSitzung(const QString& bankleitzahl, const QString& adresse,
    const QString& benutzerkennung, const QString& pin, std::shared_ptr<FinTSFreigabe> freigabe, const Produkt& produkt,
    const Umgebung& umgebung)
{
    return baueSitzung(bankleitzahl, adresse, FinTS::Zugang(benutzerkennung, std::nullopt), pin, std::move(freigabe),
        produkt, werkzeug(umgebung));
}

Bankzugang sichere(const QString& bankleitzahl, const QString& adresse, const std::optional<QString>& institut,
    const QString& benutzerkennung, const std::optional<QString>& kundenID, const QString& kundensystemID,
    const FinTS::TanVerfahren& verfahren, const std::optional<QString>& medium, const std::optional<QString>& pin,
    bool pinSpeichern, const Umgebung& umgebung)
{
    Bankzugang zugang;
    zugang.bankleitzahl = bankleitzahl;
    zugang.adresse = adresse;
    zugang.benutzerkennung = benutzerkennung;
    zugang.kundenID = kundenID && *kundenID == benutzerkennung ? std::nullopt : kundenID;
    zugang.kundensystemID = kundensystemID;
    zugang.tanVerfahren = verfahren.sicherheitsfunktion;
    zugang.tanFassung = verfahren.hitansVersion;
    zugang.tanMedium = medium;
    zugang.pin = pinSpeichern ? pin : std::nullopt;
    zugang.institut = institut;
    BankZugangSpeicher::sichere(zugang, werkzeug(umgebung).bund);
    return zugang;
}

QString zugangsschluessel(const QString& kontoID)
{
    return u"bankzugang."_s + kontoID;
}

std::optional<Bankzugang> zugangFuer(const BankAccount& konto, const Umgebung& umgebung)
{
    return zugangFuer(konto, werkzeug(umgebung));
}

Abruf abrufen(const QList<BankAccount>& konten, int seit, const Produkt& produkt,
    std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, const BeimKonto& beimKonto,
    std::stop_token stopp, const Umgebung& umgebung)
{
    if (konten.isEmpty())
        return {};
    const Werkzeug w = werkzeug(umgebung);

    // One dialog per stored access, in the order the accounts first name them; an account named
    // twice is fetched once.
    QList<Bankzugang> zugaenge;
    QList<QList<qsizetype>> gruppen;
    QList<QStringList> bankleitzahlen; // per access: the bank codes of its accounts
    QSet<QString> gesehen;
    for (qsizetype i = 0; i < konten.size(); ++i) {
        if (gesehen.contains(konten[i].id))
            continue;
        gesehen.insert(konten[i].id);
        const std::optional<Bankzugang> zugang = zugangFuer(konten[i], w);
        if (!zugang)
            throw Fehler::keinZugang(konten[i].displayName);
        const auto da = std::find_if(
            zugaenge.begin(), zugaenge.end(), [&](const Bankzugang& z) { return z.kennung() == zugang->kennung(); });
        const qsizetype g = da - zugaenge.begin();
        if (da == zugaenge.end()) {
            zugaenge.append(*zugang);
            gruppen.append(QList<qsizetype> {});
            bankleitzahlen.append(QStringList {});
        }
        gruppen[g].append(i);
        if (!bankleitzahlen[g].contains(konten[i].bankCode()))
            bankleitzahlen[g].append(konten[i].bankCode());
    }

    Abruf abruf;
    QList<Kontoergebnis> ergebnisse(konten.size());
    QList<bool> erledigt(konten.size(), false);
    QHash<QString, QString> zuordnung; // account id -> access, as the logins' UPD list them
    try {
        for (qsizetype g = 0; g < zugaenge.size(); ++g) {
            const QString kennung = zugaenge[g].kennung();
            const std::shared_ptr<FinTSSitzung> sitzung
                = angemeldet(std::move(zugaenge[g]), bankleitzahlen[g], freigabe, fortschritt, produkt, stopp, w);
            for (const BankAccount& konto : konten) {
                for (const FinTS::GemeldetesKonto& gemeldet : sitzung->benutzer().konten) {
                    if (FinTS::stehtSchonDa(gemeldet, { konto }))
                        zuordnung.insert(konto.id, kennung);
                }
            }
            Abrufer abrufer(*sitzung, seit, fortschritt, stopp, w, abruf);
            for (qsizetype i : gruppen[g]) {
                const BankAccount& konto = konten[i];
                pruefeStopp(stopp);
                melde(fortschritt, u"Hole Umsätze – "_s + konto.displayName + u" …"_s);
                if (beimKonto)
                    beimKonto(konto.id);
                logge(w, [&]() -> QString { return u"Konto „"_s + konto.displayName + u"“ an der Reihe"_s; });
                try {
                    ergebnisse[i] = abrufer.hole(konto);
                } catch (...) {
                    // Whatever the account brought before the error is dropped with it.
                    abruf.unvollstaendig.remove(konto.id);
                    abruf.lueckenhaft.remove(konto.id);
                    abruf.fehlgeschlagen.remove(konto.id);
                    throw;
                }
                if (ergebnisse[i].abbruch)
                    std::rethrow_exception(ergebnisse[i].abbruch);
                erledigt[i] = true;
            }
            if (g + 1 == zugaenge.size() && beimKonto)
                beimKonto(std::nullopt);
            sitzung->abmelden(stopp);
        }
    } catch (...) {
        // What the accounts done before the error brought is kept; with none done and nothing
        // come, the error is the call's outcome.
        const bool nichtsDa = std::none_of(erledigt.begin(), erledigt.end(), [](bool e) { return e; })
            && std::none_of(ergebnisse.begin(), ergebnisse.end(), [](const Kontoergebnis& e) { return e.konto; });
        if (nichtsDa)
            throw;
        abruf.abbruch = std::current_exception();
        for (const QList<qsizetype>& gruppe : gruppen) {
            for (qsizetype i : gruppe) {
                if (!erledigt[i]) {
                    abruf.offen.insert(konten[i].id);
                    abruf.fehlgeschlagen.remove(konten[i].id);
                }
            }
        }
        logge(w, [&]() -> QString {
            return u"Abruf endet nach "_s
                + Anzahltext::mit(std::count(erledigt.begin(), erledigt.end(), true), u"Konto", u"Konten") + u": "_s
                + UserError::textVon(abruf.abbruch);
        });
    }

    for (qsizetype i = 0; i < konten.size(); ++i) {
        if (ergebnisse[i].konto)
            abruf.konten.append(*ergebnisse[i].konto);
        if (ergebnisse[i].auftraegeGelesen) {
            abruf.auftraegeFuer.insert(konten[i].id);
            abruf.auftraege += ergebnisse[i].auftraege;
        }
    }
    for (auto it = zuordnung.cbegin(); it != zuordnung.cend(); ++it) {
        if (w.einstellungen.text(zugangsschluessel(it.key())) != it.value())
            w.einstellungen.setzen(zugangsschluessel(it.key()), it.value());
    }
    return abruf;
}

Erteilt erteile(const Zahlungsauftrag& auftrag, const BankAccount& von, const Produkt& produkt,
    std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, std::stop_token stopp,
    const Umgebung& umgebung, std::optional<std::stop_token> ende)
{
    const Zahlungsauftrag::Art art = auftrag.artOderUeberweisung();
    if (art == Zahlungsauftrag::Art::fremdwaehrung || art == Zahlungsauftrag::Art::lastschrift)
        throw Fehler::nichtErteilbar(titel(art));
    const Werkzeug w = werkzeug(umgebung);
    // The document asks for execution at once: a date in the future would let money leave early.
    if (auftrag.termin && auftrag.termin->toLocalTime().date() > w.jetzt().toLocalTime().date())
        throw Fehler::nichtErteilbar(u"Terminüberweisung"_s);
    // What the bank would refuse anyway, and what the writer would change, costs no PIN.
    if (const std::optional<QString> warum = Auftragspruefung::fehler(auftrag, von))
        throw Fehler::abgelehnt(*warum);

    const Angemeldet a = angemeldetFuerAuftrag(von, std::move(freigabe), fortschritt, produkt, stopp, w);
    AbmeldungBeimVerlassen abmeldung(a.sitzung);
    FinTSSitzung& sitzung = *a.sitzung;
    const FinTS::Kontobezug bezug = FinTS::kontobezug(von, sitzung.benutzer().konten, von.bankCode());
    const std::optional<QString> descriptor = sitzung.sepaDescriptor();
    if (!descriptor)
        throw FinTSFehler::nichtAngeboten(u"ein Format für SEPA-Überweisungen"_s);
    const QString fassung = fassungAus(descriptor);
    const QByteArray pain = painDokument(auftrag, von, sitzung.benutzer().konten, fassung).toUtf8();
    melde(fortschritt, u"Übergebe den Auftrag …"_s);
    logge(w, [&]() -> QString {
        return titel(art) + u" von „"_s + von.displayName + u"“ an "_s + auftrag.empfaenger + u", "_s
            + betragText(auftrag);
    });

    if (art != Zahlungsauftrag::Art::dauerauftrag) {
        Erteilt erteilt;
        erteilt.meldungen = sendeAuftrag(
            sitzung, *a.freigabe, stopp, ende, [&] { return sitzung.ueberweise(bezug, pain, descriptor, stopp); });
        return erteilt;
    }
    if (!auftrag.rhythmus)
        throw Fehler::unvollstaendig(u"Es fehlt der Rhythmus."_s);
    if (!auftrag.ersteAusfuehrung)
        throw Fehler::unvollstaendig(u"Es fehlt die erste Ausführung."_s);
    const FinTSSitzung::Dauerauftragsergebnis ergebnis = sendeAuftrag(sitzung, *a.freigabe, stopp, ende, [&] {
        return sitzung.richteDauerauftragEin(bezug, pain, descriptor, *tag(auftrag.ersteAusfuehrung),
            zeiteinheit(auftrag), turnus(auftrag), ausfuehrungstag(auftrag), tag(auftrag.letzteAusfuehrung), stopp);
    });
    return { ergebnis.meldungen, ergebnis.kennung };
}

Erteilt loesche(const Zahlungsauftrag& auftrag, const BankAccount& von, const std::optional<QDate>& ab,
    const Produkt& produkt, std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt,
    std::stop_token stopp, const Umgebung& umgebung, std::optional<std::stop_token> ende)
{
    const Zahlungsauftrag::Art art = auftrag.artOderUeberweisung();
    if (art != Zahlungsauftrag::Art::dauerauftrag)
        throw Fehler::nichtErteilbar(u"Löschen von "_s + fensterTitel(art));
    const Werkzeug w = werkzeug(umgebung);
    const Angemeldet a = angemeldetFuerAuftrag(von, std::move(freigabe), fortschritt, produkt, stopp, w);
    AbmeldungBeimVerlassen abmeldung(a.sitzung);
    FinTSSitzung& sitzung = *a.sitzung;
    const FinTS::Kontobezug bezug = FinTS::kontobezug(von, sitzung.benutzer().konten, von.bankCode());
    const FinTS::Bestandsauftrag gehalten = gehaltener(sitzung, auftrag, bezug, fortschritt, stopp, w);
    melde(fortschritt, u"Lösche den Dauerauftrag …"_s);
    Erteilt erteilt;
    erteilt.meldungen = sendeAuftrag(
        sitzung, *a.freigabe, stopp, ende, [&] { return sitzung.loescheDauerauftrag(gehalten, bezug, ab, stopp); });
    erteilt.bankauftrag = gehalten.auftragsidentifikation;
    return erteilt;
}

Erteilt aendere(const Zahlungsauftrag& neu, const Zahlungsauftrag& bisher, const BankAccount& von,
    const std::optional<QDate>& ab, const Produkt& produkt, std::shared_ptr<FinTSFreigabe> freigabe,
    const Fortschritt& fortschritt, std::stop_token stopp, const Umgebung& umgebung,
    std::optional<std::stop_token> ende)
{
    const Zahlungsauftrag::Art art = neu.artOderUeberweisung();
    if (art != Zahlungsauftrag::Art::dauerauftrag)
        throw Fehler::nichtErteilbar(u"Ändern von "_s + fensterTitel(art));
    if (!neu.rhythmus)
        throw Fehler::unvollstaendig(u"Es fehlt der Rhythmus."_s);
    if (!neu.ersteAusfuehrung)
        throw Fehler::unvollstaendig(u"Es fehlt die erste Ausführung."_s);
    const Werkzeug w = werkzeug(umgebung);
    const Angemeldet a = angemeldetFuerAuftrag(von, std::move(freigabe), fortschritt, produkt, stopp, w);
    AbmeldungBeimVerlassen abmeldung(a.sitzung);
    FinTSSitzung& sitzung = *a.sitzung;
    const FinTS::Kontobezug bezug = FinTS::kontobezug(von, sitzung.benutzer().konten, von.bankCode());
    if (const std::optional<FinTS::Dauerauftragsaenderung> regeln = sitzung.dauerauftragsaenderung()) {
        if (const std::optional<QString> was = Dauerauftragsabgleich::unzulaessigeAenderung(bisher, neu, *regeln))
            throw Fehler::nichtAenderbar(*was);
    }
    const FinTS::Bestandsauftrag gehalten = gehaltener(sitzung, bisher, bezug, fortschritt, stopp, w);
    const QString fassung = fassungAus(gehalten.descriptor ? gehalten.descriptor : sitzung.sepaDescriptor());
    if (!FinTS::Bankparameter::schreibbarePainFassungen().contains(fassung))
        throw Fehler::fremdesSchema(fassung);
    const QByteArray pain = painDokument(neu, von, sitzung.benutzer().konten, fassung).toUtf8();
    melde(fortschritt, u"Ändere den Dauerauftrag …"_s);
    logge(w, [&]() -> QString {
        return u"Dauerauftrag ändern von „"_s + von.displayName + u"“ an "_s + neu.empfaenger + u", "_s
            + betragText(neu);
    });
    const FinTSSitzung::Dauerauftragsergebnis ergebnis = sendeAuftrag(sitzung, *a.freigabe, stopp, ende, [&] {
        return sitzung.aendereDauerauftrag(gehalten, bezug, pain, *tag(neu.ersteAusfuehrung), zeiteinheit(neu),
            turnus(neu), ausfuehrungstag(neu), tag(neu.letzteAusfuehrung), ab, stopp);
    });
    return { ergebnis.meldungen, ergebnis.kennung };
}

void beendeAbmeldungen(std::chrono::milliseconds hoechstens)
{
    Abmeldungen::alle().beende(hoechstens);
}

void warteAufAbmeldungen()
{
    Abmeldungen::alle().warte();
}

} // namespace pq::FinTSDienst
