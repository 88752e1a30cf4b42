/*
 * Runs the steps of adding or renewing a FinTS bank access: identify the bank, enter the
 * credentials, choose a TAN method and possibly a TAN medium, then list the accounts. Setters
 * ignore unchanged input and emit geaendert. weiter() either advances the step directly or starts
 * a background operation through starte(). That operation's completion callback sets the next
 * step, an error text or the finish. One operation at a time lives in m_lauf: a run number drops
 * results of replaced or stopped runs, and m_beendet blocks all further work. The PIN is wiped
 * once stored, on cancel or on destruction.
 */
#include "ui/bank/BankWizardModell.h"

#include "app/FinTSTanBlatt.h"
#include "app/TanCoordinator.h"
#include "fints/dialog/Bankergebnisse.h"
#include "fints/dialog/BankZugangSpeicher.h"
#include "fints/message/FinTSTransport.h"
#include "model/BankDirectory.h"
#include "model/IBAN.h"
#include "platform/Einstellungen.h"
#include "platform/Hintergrundauftrag.h"
#include "platform/Krypto.h"
#include "platform/Schluesselbund.h"
#include "platform/UserError.h"

#include <algorithm>
#include <new>
#include <stop_token>
#include <utility>

namespace pq {

// One running bank operation, whatever it returns.
struct BankWizardModell::Lauf
{
    // Lets m_lauf hold a background operation of any result type.
    virtual ~Lauf() = default;
    // stoppe asks the job to stop; fertig reports whether it has ended.
    virtual void stoppe() = 0;
    virtual bool fertig() const = 0;
};

// Wraps one Hintergrundauftrag<T> built from the work, the receiver of its report and the
// completion callback.
template <class T> struct BankWizardModell::LaufVon : BankWizardModell::Lauf
{
    template <class Arbeit>
    LaufVon(Arbeit arbeit, QObject* empfaenger, typename Hintergrundauftrag<T>::Meldung fertig)
        : auftrag(std::move(arbeit), empfaenger, std::move(fertig))
    {
    }
    void stoppe() override { auftrag.stoppe(); }
    bool fertig() const override { return auftrag.fertig(); }

    Hintergrundauftrag<T> auftrag;
};

namespace {

// The logon job's result: the user parameters the bank sent and the customer system ID, both
// needed to store the access.
struct Anmeldung
{
    FinTS::Benutzerparameter benutzer;
    QString kundensystemID;
};

Schluesselbund& bundAus(const FinTSDienst::Umgebung& u)
{
    // The environment's own keyring if it names one, else the system keyring.
    return u.schluesselbund ? *u.schluesselbund : Schluesselbund::system();
}

Einstellungen& einstellungenAus(const FinTSDienst::Umgebung& u)
{
    // The environment's own settings if it names them, else the shared ones.
    return u.einstellungen ? *u.einstellungen : Einstellungen::shared();
}

} // namespace

BankWizardModell::BankWizardModell(Eingaben eingaben, QObject* parent)
    : QObject(parent)
    , m_eingaben(std::move(eingaben))
{
    // For a renewal this prefills the bank code, login name and PIN flag from the stored access.
    if (const auto& bisher = m_eingaben.bisher) {
        m_bankInput = IBAN::formatted(bisher->bankleitzahl);
        m_userId = bisher->benutzerkennung;
        const std::optional<BankInfo> b = bank();
        // A stored address that the directory lacks or disagrees with opens the custom-address
        // field with that address; an empty stored address does not.
        if (!bisher->adresse.isEmpty() && (!b || b->fintsURL != bisher->adresse)) {
            m_eigeneAdresse = bisher->adresse;
            m_adresseOffen = true;
        }
        m_savePIN = bisher->hatPIN();
    }
}

BankWizardModell::~BankWizardModell()
{
    // stoppe comes first so reports still under way are dropped and open prompts reset.
    stoppe();
    // The job goes (and its thread is joined) before the session it drives.
    m_lauf.reset();
    m_sitzung.reset();
    vergissPin();
}

// ---- input -----------------------------------------------------------------------------------

void BankWizardModell::setzeBankInput(const QString& text)
{
    // While bankFest() holds, the bank cannot be changed.
    if (bankFest())
        return;
    const QString formatiert = IBAN::formatted(text);
    // The raw text is compared as well. When the typed text only formats to the current value,
    // geaendert is still emitted, so the view can replace what was typed with the formatted form.
    if (formatiert == m_bankInput && text == m_bankInput)
        return;
    m_bankInput = formatiert;
    Q_EMIT geaendert();
}

void BankWizardModell::setzeEigeneAdresse(const QString& text)
{
    if (text == m_eigeneAdresse)
        return;
    m_eigeneAdresse = text;
    Q_EMIT geaendert();
}

void BankWizardModell::setzeAdresseOffen(bool offen)
{
    if (offen == m_adresseOffen)
        return;
    m_adresseOffen = offen;
    Q_EMIT geaendert();
}

void BankWizardModell::setzeUserId(const QString& text)
{
    if (text == m_userId)
        return;
    m_userId = text;
    Q_EMIT geaendert();
}

void BankWizardModell::setzePin(const QString& text)
{
    if (text == m_pin)
        return;
    // The old PIN is wiped before the new text takes its place.
    vergissPin();
    m_pin = text;
    Q_EMIT geaendert();
}

void BankWizardModell::setzeSavePIN(bool an)
{
    if (an == m_savePIN)
        return;
    m_savePIN = an;
    Q_EMIT geaendert();
}

void BankWizardModell::waehleVerfahren(int index)
{
    // Ignored when out of range, unchanged, or while an operation runs.
    if (index < 0 || index >= m_verfahren.size() || m_busy || m_gewaehltesVerfahren == index)
        return;
    m_gewaehltesVerfahren = index;
    Q_EMIT geaendert();
}

void BankWizardModell::waehleMedium(const QString& bezeichnung)
{
    if (m_busy || m_gewaehltesMedium == bezeichnung)
        return;
    // Only a name from the bank's list of active media is accepted; anything else is ignored.
    for (const FinTS::TanMedium& m : m_medien) {
        if (m.bezeichnung == bezeichnung) {
            m_gewaehltesMedium = bezeichnung;
            Q_EMIT geaendert();
            return;
        }
    }
}

// ---- derived ---------------------------------------------------------------------------------

std::optional<BankInfo> BankWizardModell::bank() const
{
    // Recomputed from the input on every call, so every step sees the bank that matches the
    // current text.
    return BankDirectory::shared().bankAus(m_bankInput);
}

QString BankWizardModell::adresse() const
{
    // The trimmed custom address wins over the directory's; the result is empty when neither
    // exists.
    const QString eigene = m_eigeneAdresse.trimmed();
    if (!eigene.isEmpty())
        return eigene;
    const std::optional<BankInfo> b = bank();
    return b ? b->fintsURL : QString();
}

bool BankWizardModell::eigeneAdresseBrauchbar() const
{
    return FinTS::adresseBrauchbar(m_eigeneAdresse);
}

BankWizardModell::Statuszeile BankWizardModell::status() const
{
    using A = Statuszeile::Art;
    // Known bank: its name and city. Empty input: no status line. A bank code that can be read but
    // is not in the directory: ohneZugang. Anything else: ungueltig.
    if (const std::optional<BankInfo> b = bank())
        return { A::bank, b->name, b->city };
    if (m_bankInput.isEmpty())
        return {};
    if (IBAN::bankCode(m_bankInput))
        return { A::ohneZugang, ohneZugangText(), {} };
    return { A::ungueltig, ungueltigText(), {} };
}

QString BankWizardModell::adresshinweis() const
{
    return eigeneAdresseBrauchbar() ? adressnotiz() : keineHttpsAdresse();
}

bool BankWizardModell::kannWeiter() const
{
    switch (m_step) {
    case Step::identify:
        // The custom-address field must pass FinTS::adresseBrauchbar as well.
        return bank().has_value() && eigeneAdresseBrauchbar();
    case Step::credentials:
        // Raw text: a login name of blanks counts as entered.
        return !m_userId.isEmpty() && !m_pin.isEmpty();
    case Step::tanMethod:
        return m_gewaehltesVerfahren.has_value();
    case Step::tanMedium:
        return m_gewaehltesMedium.has_value();
    case Step::konten:
        // The accounts step has no following step.
        return false;
    }
    return false;
}

void BankWizardModell::weiter()
{
    // Blocked while an operation runs or after the wizard has finished. Only identify advances at
    // once; the other steps start an operation that sets the next step when it reports.
    if (!kannWeiter() || m_busy || m_beendet)
        return;
    switch (m_step) {
    case Step::identify:
        m_step = Step::credentials;
        Q_EMIT geaendert();
        break;
    case Step::credentials:
        ladeVerfahren();
        break;
    case Step::tanMethod:
        nachDemVerfahren();
        break;
    case Step::tanMedium:
        ladeKonten();
        break;
    case Step::konten:
        break;
    }
}

// ---- the bank operations ---------------------------------------------------------------------

template <class T, class Arbeit, class Fertig> void BankWizardModell::starte(Arbeit arbeit, Fertig fertig)
{
    // Each call takes a new number, so only the latest run's report gets through. Example: run 3
    // is replaced by run 4, and run 3's late report sees 3 ≠ 4 and is dropped.
    const quint64 nummer = ++m_laufnummer;
    // The job before has ended (or was stopped); its thread is joined here.
    if (m_lauf)
        m_lauf->stoppe();
    m_lauf.reset();
    // The prompt's cancel may come from any thread and after this object: it reaches the job
    // through a stop source of its own, which the job's token also triggers.
    auto quelle = std::make_shared<std::stop_source>();
    m_lauf = std::make_unique<LaufVon<T>>(
        [quelle, arbeit = std::move(arbeit)](std::stop_token stopp) mutable {
            // The job's own stop token triggers quelle through the stop callback, and the work
            // watches quelle's token. So both stopping the job and cancelling the prompt reach it.
            std::stop_callback weiter(stopp, [quelle] { quelle->request_stop(); });
            return arbeit(quelle->get_token());
        },
        this,
        [this, nummer, fertig = std::move(fertig)](const typename Hintergrundauftrag<T>::Ausgang& ausgang) {
            if (nummer != m_laufnummer || m_beendet)
                return;
            fertig(ausgang);
        });
    // Points the TAN prompt's cancel at this run; beendeLauf clears it when the run reports.
    m_eingaben.tan.setzeAbbruch([quelle] { quelle->request_stop(); });
}

void BankWizardModell::beendeLauf()
{
    m_eingaben.tan.setzeAbbruch({});
}

void BankWizardModell::scheitert(const QString& text)
{
    // The step stays where it is, so the user can correct the input and try again.
    m_errorMessage = text;
    m_busy = false;
    Q_EMIT geaendert();
}

QString BankWizardModell::fehlertext(std::exception_ptr fehler)
{
    // UserError shows its own text. std::bad_alloc must be caught before std::exception, from
    // which it derives. Other exceptions get a generic prefix.
    try {
        std::rethrow_exception(fehler);
    } catch (const UserError& e) {
        return e.text();
    } catch (const std::bad_alloc&) {
        // The library's own words ("std::bad_alloc") mean nothing to the user.
        return UserError::textVon(fehler);
    } catch (const std::exception& e) {
        return QStringLiteral("Unerwarteter Fehler: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unerwarteter Fehler.");
    }
}

void BankWizardModell::ladeVerfahren()
{
    const std::optional<BankInfo> b = bank();
    // Also blocked after the wizard has finished.
    if (!b || m_beendet)
        return;
    m_busy = true;
    // Earlier errors and notes are cleared because every attempt starts afresh.
    m_errorMessage.reset();
    m_verfahrensmeldung.reset();
    // A fresh session for every attempt. Its questions name the bank and the logon: the first
    // fetch after the wizard may ask again, for its own purpose.
    m_sitzung = FinTSDienst::neueSitzung(b->bankCode, adresse(), m_userId, m_pin,
        std::make_shared<FinTSTanBlatt>(&m_eingaben.tan, QStringLiteral("Anmeldung"), b->name), m_eingaben.produkt,
        m_eingaben.umgebung);
    Q_EMIT geaendert();
    starte<FinTSSitzung::TanVerfahrenErgebnis>(
        [sitzung = m_sitzung](std::stop_token stopp) { return sitzung->ermittleTanVerfahren(stopp); },
        [this](const Hintergrundauftrag<FinTSSitzung::TanVerfahrenErgebnis>::Ausgang& ausgang) {
            beendeLauf();
            if (ausgang.fehler)
                return scheitert(fehlertext(ausgang.fehler));
            const FinTSSitzung::TanVerfahrenErgebnis& e = *ausgang.wert;
            // An empty list fails with the bank's error texts joined, or a fixed text when it sent
            // none.
            if (e.verfahren.isEmpty())
                return scheitert(meldung(e.meldungen).value_or(keinVerfahrenText()));
            m_verfahren = e.verfahren;
            // The first method is preselected.
            m_gewaehltesVerfahren = 0;
            // Without the return code zugelasseneVerfahren among the messages, a note warns that
            // not every listed method may be enabled.
            const bool genannt = std::any_of(e.meldungen.begin(), e.meldungen.end(),
                [](const FinTS::Rueckmeldung& r) { return r.code == FinTS::Meldung::zugelasseneVerfahren; });
            if (!genannt)
                m_verfahrensmeldung = ohne3920Text();
            m_step = Step::tanMethod;
            m_busy = false;
            Q_EMIT geaendert();
        });
}

void BankWizardModell::nachDemVerfahren()
{
    if (!m_sitzung || !m_gewaehltesVerfahren || m_beendet)
        return;
    m_busy = true;
    m_errorMessage.reset();
    Q_EMIT geaendert();
    // The chosen method is copied into the job, which therefore never reads m_verfahren.
    const FinTS::TanVerfahren verfahren = m_verfahren.at(*m_gewaehltesVerfahren);
    using Medien = std::optional<QList<FinTS::TanMedium>>;
    starte<Medien>(
        [sitzung = m_sitzung, verfahren](std::stop_token stopp) -> Medien {
            // The method is chosen without a medium first; media are asked for only when the
            // method needs one.
            sitzung->waehle(verfahren, std::nullopt);
            sitzung->synchronisiere(stopp);
            if (!verfahren.mediumNoetig)
                return std::nullopt;
            return sitzung->ermittleTanMedien(stopp);
        },
        [this](const Hintergrundauftrag<Medien>::Ausgang& ausgang) {
            beendeLauf();
            if (ausgang.fehler)
                return scheitert(fehlertext(ausgang.fehler));
            // Only active media are offered, with the first preselected. No active medium, or none
            // asked for, leads straight to the logon.
            QList<FinTS::TanMedium> aktive;
            for (const FinTS::TanMedium& m : ausgang.wert->value_or(QList<FinTS::TanMedium> {})) {
                if (m.istAktiv())
                    aktive.append(m);
            }
            if (!aktive.isEmpty()) {
                m_medien = aktive;
                m_gewaehltesMedium = aktive.first().bezeichnung;
                m_step = Step::tanMedium;
                m_busy = false;
                Q_EMIT geaendert();
                return;
            }
            // No medium to choose: the logon follows at once from this page.
            ladeKonten();
        });
}

void BankWizardModell::ladeKonten()
{
    if (!bank() || !m_sitzung || !m_gewaehltesVerfahren || m_beendet)
        return;
    m_busy = true;
    m_errorMessage.reset();
    Q_EMIT geaendert();
    const FinTS::TanVerfahren verfahren = m_verfahren.at(*m_gewaehltesVerfahren);
    starte<Anmeldung>(
        [sitzung = m_sitzung, verfahren, medium = m_gewaehltesMedium](std::stop_token stopp) {
            if (medium)
                sitzung->waehle(verfahren, medium);
            // Logs on just to read the user parameters and customer system ID, then logs off
            // again.
            sitzung->anmelden(false, stopp);
            Anmeldung a { sitzung->benutzer(), sitzung->kundensystemID() };
            sitzung->abmelden(stopp);
            return a;
        },
        [this](const Hintergrundauftrag<Anmeldung>::Ausgang& ausgang) {
            beendeLauf();
            // The TAN prompt is closed whether the logon succeeded or not.
            m_eingaben.tan.schliesse();
            if (ausgang.fehler)
                return scheitert(fehlertext(ausgang.fehler));
            nachDemAnmelden(ausgang.wert->benutzer, ausgang.wert->kundensystemID);
        });
}

void BankWizardModell::nachDemAnmelden(const FinTS::Benutzerparameter& benutzer, const QString& kundensystemID)
{
    const std::optional<BankInfo> b = bank();
    if (!b || !m_gewaehltesVerfahren)
        return scheitert(ohneZugangText());
    Bankzugang zugang;
    try {
        // Stores the access with the chosen method, medium and PIN setting; a failure closes the
        // prompt and shows the error.
        zugang = FinTSDienst::sichere(b->bankCode, adresse(), b->name, m_userId, benutzer.benutzerkennung,
            kundensystemID, m_verfahren.at(*m_gewaehltesVerfahren), m_gewaehltesMedium, m_pin, m_savePIN,
            m_eingaben.umgebung);
    } catch (...) {
        m_eingaben.tan.schliesse();
        return scheitert(fehlertext(std::current_exception()));
    }
    // Only after storing succeeded is an old login's keyring item replaced.
    ersetzeBisherigen(zugang);
    m_abgelegt = zugang;
    // The PIN has served: the stored access holds it when it was to be kept.
    vergissPin();
    m_gemeldeteKonten.clear();
    bool neu = false;
    // Entries that are not accounts are skipped. neu becomes true as soon as one listed account is
    // not among the existing ones.
    for (const FinTS::GemeldetesKonto& k : benutzer.konten) {
        if (!k.istKonto())
            continue;
        m_gemeldeteKonten.append(k);
        neu = neu || !FinTS::stehtSchonDa(k, m_eingaben.vorhandene);
    }
    m_busy = false;
    if (bankFest() && !neu) {
        // A renewal that brings no new account is done with the stored access.
        abschliessen(b->name, {});
        return;
    }
    // Otherwise the account list is shown, even when every account already exists.
    m_step = Step::konten;
    Q_EMIT geaendert();
}

void BankWizardModell::ersetzeBisherigen(const Bankzugang& neu)
{
    const std::optional<Bankzugang>& bisher = m_eingaben.bisher;
    if (!bisher || bisher->kennung() == neu.kennung())
        return; // the same login: its keyring item was replaced in place
    // Another login name for the same bank: the accounts fetched with the old one now use the
    // new one, and the old item goes.
    Einstellungen& einstellungen = einstellungenAus(m_eingaben.umgebung);
    // Only accounts whose stored access key equals the old login are moved; accounts of other
    // logins keep theirs.
    for (const BankAccount& k : m_eingaben.vorhandene) {
        const QString schluessel = FinTSDienst::zugangsschluessel(k.id);
        if (einstellungen.text(schluessel) == bisher->kennung())
            einstellungen.setzen(schluessel, neu.kennung());
    }
    BankZugangSpeicher::loesche(bisher->kennung(), bundAus(m_eingaben.umgebung));
}

void BankWizardModell::abschliessen(const QString& gruppenname, const QList<KontoUebernahme>& konten)
{
    // Finishes at most once.
    if (m_beendet)
        return;
    m_beendet = true;
    const std::optional<BankInfo> b = bank();
    // With a bank and a stored access the result goes to onFinish; otherwise onCancel is called
    // instead.
    if (b && m_abgelegt) {
        if (m_eingaben.onFinish)
            m_eingaben.onFinish(BankEinrichtung { *b, *m_abgelegt, gruppenname, konten });
    } else if (m_eingaben.onCancel) {
        m_eingaben.onCancel();
    }
}

void BankWizardModell::stoppe()
{
    // Read before stopping, so a job that was still running counts even if stopping ends it.
    const bool lief = m_lauf && !m_lauf->fertig();
    ++m_laufnummer; // whatever the job still reports is dropped
    if (m_lauf)
        m_lauf->stoppe();
    if (lief || m_busy) {
        // Its questions are answered negatively, and the prompt's cancel no longer points here.
        m_eingaben.tan.reset();
    }
    // The step is kept, so the wizard can be resumed from the same page.
    m_busy = false;
}

void BankWizardModell::abbrechen()
{
    // Cancels at most once, and not after finishing. onCancel is reported only after the job is
    // stopped and the PIN is wiped.
    if (m_beendet)
        return;
    m_beendet = true;
    stoppe();
    vergissPin();
    if (m_eingaben.onCancel)
        m_eingaben.onCancel();
}

void BankWizardModell::vergissPin()
{
    // Called when the PIN is replaced, once it is stored, on cancel and on destruction.
    Krypto::vergiss(m_pin);
}

std::optional<QString> BankWizardModell::meldung(const QList<FinTS::Rueckmeldung>& meldungen)
{
    // Only error messages with a text count, one per line; with none the caller's own text is
    // used.
    QStringList texte;
    for (const FinTS::Rueckmeldung& r : meldungen) {
        if (r.istFehler() && !r.text.isEmpty())
            texte.append(r.text);
    }
    if (texte.isEmpty())
        return std::nullopt;
    return texte.join(u'\n');
}

// ---- texts -----------------------------------------------------------------------------------

QString BankWizardModell::titel(Step step)
{
    // Window title for each step.
    switch (step) {
    case Step::identify:
        return QStringLiteral("Konto hinzufügen");
    case Step::credentials:
        return QStringLiteral("Zugangsdaten");
    case Step::tanMethod:
        return QStringLiteral("Zwei-Faktor-Authentifizierung");
    case Step::tanMedium:
        return QStringLiteral("TAN-Medium");
    case Step::konten:
        return QStringLiteral("Konten");
    }
    return {};
}

HelpText BankWizardModell::hilfe(Step step)
{
    switch (step) {
    case Step::identify:
        return HelpTexts::bankIdentifier;
    case Step::credentials:
        return HelpTexts::credentials;
    // The TAN-method, medium and accounts steps share one help text.
    default:
        return HelpTexts::tanMethod;
    }
}

QString BankWizardModell::bankname(const QString& ersatz) const
{
    const std::optional<BankInfo> b = bank();
    return b ? b->name : ersatz;
}

QString BankWizardModell::credentialsFuss() const
{
    return QStringLiteral("Verwende denselben Anmeldenamen und dieselbe Online-Banking-PIN wie auf der Website von ")
        + bankname(QStringLiteral("deiner Bank")) + u'.';
}

QString BankWizardModell::tanMethodFrage() const
{
    return bankname(QStringLiteral("Die Bank"))
        + QStringLiteral(" verlangt zur Anmeldung eine Freigabe. Womit möchtest du sie erteilen?");
}

bool BankWizardModell::zeigtEntkoppelt() const
{
    // True only while a chosen method approves in the bank's app, which is when the view shows
    // entkoppeltText.
    return m_gewaehltesVerfahren && m_verfahren.at(*m_gewaehltesVerfahren).istEntkoppelt();
}

QString BankWizardModell::tanMethodFuss() const
{
    return QStringLiteral("Mit „Weiter“ meldet sich Pennyquill an und fragt, welche Konten ")
        + bankname(QStringLiteral("die Bank"))
        + QStringLiteral(" unter diesem Zugang führt. Dabei wird die erste Freigabe fällig.");
}

QString BankWizardModell::tanMediumFrage() const
{
    // Without a chosen method the question says "dieses Verfahren".
    const QString verfahren
        = m_gewaehltesVerfahren ? m_verfahren.at(*m_gewaehltesVerfahren).name : QStringLiteral("dieses Verfahren");
    return QStringLiteral("Für ") + verfahren + QStringLiteral(" führt ") + bankname(QStringLiteral("die Bank"))
        + QStringLiteral(" mehrere Geräte. Welches möchtest du verwenden?");
}

QString BankWizardModell::medienEintrag(const FinTS::TanMedium& medium)
{
    // Adds the mobile number after a dash when the bank sent one.
    if (medium.handynummer && !medium.handynummer->isEmpty())
        return medium.bezeichnung + QStringLiteral(" – ") + *medium.handynummer;
    return medium.bezeichnung;
}

QString BankWizardModell::identifyFuss()
{
    return QStringLiteral(
        "Hier geht es um Banken mit FinTS-Zugang. PayPal, eine Bargeldkasse oder ein Konto bei einem Haus ohne "
        "Schnittstelle legst du über das Pluszeichen oben rechts an: „Konto von Hand anlegen …“. PayPal wird danach "
        "über seine eigene Schnittstelle abgerufen.");
}

QString BankWizardModell::entkoppeltText()
{
    return QStringLiteral("Die Freigabe erteilst du in der App deiner Bank – es gibt keine TAN zum Abtippen.");
}

QString BankWizardModell::mediumFuss()
{
    return QStringLiteral("Die Bezeichnung muss genau so lauten, wie die Bank sie führt – darum steht hier ihre Liste "
                          "und kein Eingabefeld.");
}

QString BankWizardModell::adressnotiz()
{
    return QStringLiteral("Leer lassen, wenn du die Adresse nicht kennst. Sie steht in den Onlinebanking-Hinweisen "
                          "deiner Bank und ändert sich selten.");
}

QString BankWizardModell::keineHttpsAdresse()
{
    // Shown under the custom-address field when it fails adresseBrauchbar; otherwise adressnotiz
    // is shown.
    return QStringLiteral("Das ist keine https-Adresse.");
}

QString BankWizardModell::ohne3920Text()
{
    return QStringLiteral(
        "Hinweis: Die Bank hat die zugelassenen Verfahren nicht ausdrücklich genannt. Diese Liste stammt aus ihren "
        "allgemeinen Angaben – möglicherweise ist nicht jedes davon für dich freigeschaltet.");
}

} // namespace pq

#include "moc_BankWizardModell.cpp"
