/*
 * Runs bank actions one at a time: fetching PayPal and FinTS accounts, and sending, deleting or
 * changing orders. Each action takes a run number and a fresh stop source from beginne, and its
 * work runs as a Hintergrundauftrag. Every callback and store continuation checks aktuell with
 * that number before acting. Results reach AccountStore as chains of futures, each step started by
 * the previous one's continuation. A lock stops the run, but an order already out is waited for,
 * held in memory and recorded after unlocking. A settings mark per sent order lasts until its
 * outcome is stored.
 */
#include "app/AbrufSteuerung.h"

#include "app/Sperrhinweis.h"
#include "app/FinTSTanBlatt.h"
#include "app/TanCoordinator.h"
#include "fints/dialog/BankZugangSpeicher.h"
#include "fints/dialog/Bankergebnisse.h"
#include "platform/Abgebrochen.h"
#include "platform/Anzahltext.h"
#include "model/Geldformat.h"
#include "platform/Einstellungen.h"
#include "platform/Hintergrundauftrag.h"
#include "platform/Schluesselbund.h"
#include "platform/UserError.h"
#include "store/AccountStore.h"
#include "store/PayPalZugang.h"

#include <QMetaObject>
#include <QSet>
#include <map>
#include <type_traits>
#include <utility>

namespace pq {
namespace {

const QString verbinde = QStringLiteral("Verbinde mit der Bank …");

// The service could not tell whether the bank took the order: it may have gone out.
bool istUnklar(const std::exception_ptr& fehler)
{
    // Rethrows only to read the type. Any exception other than FinTSDienst::Fehler, and a Fehler
    // of another case, counts as clear. Every caller checks that the pointer is set before
    // calling.
    try {
        std::rethrow_exception(fehler);
    } catch (const FinTSDienst::Fehler& f) {
        return f.fall() == FinTSDienst::Fehler::Fall::ausgangUnklar;
    } catch (...) {
    }
    return false;
}

QString rueckmeldezeilen(const FinTSDienst::Erteilt& antwort)
{
    // Gives one line "code text" per bank message. No messages give an empty string, which
    // werteAus answers with its own "nothing reported" wording.
    QStringList zeilen;
    for (const FinTS::Rueckmeldung& r : antwort.meldungen)
        zeilen.append(r.code + u' ' + r.text);
    return zeilen.join(u'\n');
}

bool hatCode(const FinTSDienst::Erteilt& antwort, const QString& code)
{
    // Matches the code string exactly; werteAus asks it for "0020" after a deletion.
    for (const FinTS::Rueckmeldung& r : antwort.meldungen) {
        if (r.code == code)
            return true;
    }
    return false;
}

QString betragAn(const Zahlungsauftrag& auftrag)
{
    return formattedMoney(auftrag.betrag, auftrag.waehrungOderEuro()) + QStringLiteral(" an ") + auftrag.empfaenger;
}

// Each account once, at its first place: an account named twice would be fetched twice, with
// a TAN each time.
QList<BankAccount> einmalig(const QList<BankAccount>& konten)
{
    // Keeps the order and the first copy of each id: ids A, B, A give A, B, and a later copy with
    // other fields is dropped.
    QList<BankAccount> liste;
    QSet<QString> gesehen;
    for (const BankAccount& k : konten) {
        if (gesehen.contains(k.id))
            continue;
        gesehen.insert(k.id);
        liste.append(k);
    }
    return liste;
}

// What an order's prompts say it is for.
QString vorgangstext(const Zahlungsauftrag& auftrag, bool loeschen, bool aendern)
{
    // Deletion wins over change when both flags are set. Only a new order falls through to its
    // kind: a standing order gets its own wording, and every other kind gets the window title plus
    // " senden".
    if (loeschen)
        return QStringLiteral("Dauerauftrag löschen");
    if (aendern)
        return QStringLiteral("Dauerauftrag ändern");
    const Zahlungsauftrag::Art art = auftrag.artOderUeberweisung();
    if (art == Zahlungsauftrag::Art::dauerauftrag)
        return QStringLiteral("Dauerauftrag einrichten");
    return fensterTitel(art) + QStringLiteral(" senden");
}

} // namespace

// State of one PayPal run, shared through a shared_ptr by the chain of jobs and store
// continuations. index walks konten, each finished account adds to neue and bestaetigt, and banken
// go to the bank run once the last PayPal account is done.
struct AbrufSteuerung::PayPalLauf
{
    int nummer = 0;
    QList<BankAccount> konten;
    QList<BankAccount> banken;
    int index = 0;
    int neue = 0;
    int bestaetigt = 0;
    QStringList uebersprungen;
    QStringList vermerke;
    // One line per account whose fetch failed.
    QStringList fehler;
};

// State of one bank run. gruppen holds one entry per login and index the group being fetched,
// while the lists collect what the final notice says. uebernommen counts groups that brought
// anything, and abgebrochen ends the run after the current group.
struct AbrufSteuerung::Banklauf
{
    int nummer = 0;
    std::vector<std::pair<QString, QList<BankAccount>>> gruppen;
    std::size_t index = 0;
    Bankzaehler zaehler;
    QStringList fehler;
    QStringList ohneZugang;
    QStringList vermerke;
    int uebernommen = 0;
    bool abgebrochen = false;
    // The group's accounts the result brought, counted while it is taken over.
    QSet<QString> gebracht;
};

// Only nonzero counts make a part. Example: 3 new postings, 0 confirmed, 1 security and no
// statements asked give the postings part with ", 0 bestätigt", then "ein Wertpapier im Depot".
// "keine neuen Kontoauszüge" appears only when statements were asked for and none came.
QStringList AbrufSteuerung::teile(const Bankzaehler& z)
{
    QStringList t;
    if (z.neueUmsaetze != 0 || z.bestaetigteUmsaetze != 0)
        t.append(Anzahltext::mit(z.neueUmsaetze, u"neuer Umsatz", u"neue Umsätze") + QStringLiteral(", ")
            + QString::number(z.bestaetigteUmsaetze) + QStringLiteral(" bestätigt"));
    if (z.wertpapiere == 1)
        t.append(QStringLiteral("ein Wertpapier im Depot"));
    else if (z.wertpapiere >= 2)
        t.append(QString::number(z.wertpapiere) + QStringLiteral(" Wertpapiere im Depot"));
    if (z.auftraege == 1)
        t.append(QStringLiteral("ein Auftrag bei der Bank"));
    else if (z.auftraege >= 2)
        t.append(QString::number(z.auftraege) + QStringLiteral(" Aufträge bei der Bank"));
    if (z.neueAuszuege == 1)
        t.append(QStringLiteral("ein neuer Kontoauszug"));
    else if (z.neueAuszuege >= 2)
        t.append(QString::number(z.neueAuszuege) + QStringLiteral(" neue Kontoauszüge"));
    else if (z.neueAuszuege == 0 && z.auszuegeGefragt != 0)
        t.append(QStringLiteral("keine neuen Kontoauszüge"));
    return t;
}

std::pair<QString, QString> AbrufSteuerung::zusammenfassung(
    const Bankzaehler& zaehler, const QStringList& ohneZugang, const QStringList& fehler)
{
    const QStringList t = teile(zaehler);
    QString text = t.isEmpty() ? QStringLiteral("Es gab nichts Neues.") : t.join(QStringLiteral(", ")) + u'.';
    if (!ohneZugang.isEmpty())
        text += QStringLiteral(" Ohne Zugangsdaten übersprungen: ") + ohneZugang.join(QStringLiteral(", ")) + u'.';
    if (!fehler.isEmpty())
        text += QStringLiteral("\n\n") + fehler.join(u'\n');
    // The title turns to "Abruf mit Fehlern" only through fehler. Accounts skipped for missing
    // credentials are named but leave "Abruf beendet".
    return { fehler.isEmpty() ? QStringLiteral("Abruf beendet") : QStringLiteral("Abruf mit Fehlern"), text };
}

QString AbrufSteuerung::unklarSchluessel(const QString& auftragID)
{
    // One settings key per order id. erteile tests only whether the key exists; sende writes the
    // send time into it.
    return QStringLiteral("auftrag.unklar.") + auftragID;
}

AbrufSteuerung::AbrufSteuerung(AccountStore& store, TanCoordinator& tan, Dienste dienste, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_tan(tan)
    , m_dienste(std::move(dienste))
{
    // The member is moved into setzeDienste and back, so the defaults there fill whichever of the
    // bank or PayPal service the caller left empty.
    setzeDienste(std::move(m_dienste));
    // Locking ends the running action before anything of it reaches the closed database; an
    // order's outcome kept over the lock is recorded once the database is open again.
    connect(&store, &AccountStore::phaseChanged, this, [this] {
        // Every phase other than unlocked counts as locked, the same test gesperrt makes.
        if (m_store.phase() != AccountStore::Phase::unlocked)
            halteAn();
        else
            zeichneGehalteneAuf();
    });
}

void AbrufSteuerung::setzeDienste(Dienste dienste)
{
    m_dienste = std::move(dienste);
    if (!m_dienste.bank)
        m_dienste.bank = Bankdienst::echt();
    if (!m_dienste.paypal)
        m_dienste.paypal = PayPalDienst::echt();
}

AbrufSteuerung::~AbrufSteuerung()
{
    // The run's source is stopped before the jobs are dropped, so every job's combined token
    // already reports the stop.
    m_stopp.request_stop();
    m_auftraege.clear();
}

QDateTime AbrufSteuerung::jetzt() const
{
    // The injected clock, settings and keychain are optional. Each accessor falls back to the real
    // one, the clock to the current UTC time.
    return m_dienste.jetzt ? m_dienste.jetzt() : QDateTime::currentDateTimeUtc();
}

Einstellungen& AbrufSteuerung::einstellungen() const
{
    return m_dienste.einstellungen ? *m_dienste.einstellungen : Einstellungen::shared();
}

Schluesselbund& AbrufSteuerung::schluesselbund() const
{
    return m_dienste.schluesselbund ? *m_dienste.schluesselbund : Schluesselbund::system();
}

std::optional<BankAccount> AbrufSteuerung::konto(const QString& id) const
{
    for (const BankAccount& k : m_store.accounts()) {
        if (k.id == id)
            return k;
    }
    return std::nullopt;
}

QString AbrufSteuerung::gruppeVon(const QString& kontoID) const
{
    // Accounts outside any group of the store's tree are taken over under "Eigene Konten".
    return m_store.root().gruppenname(kontoID).value_or(QStringLiteral("Eigene Konten"));
}

void AbrufSteuerung::setzeAbrufHinweis(const std::optional<QString>& text)
{
    // Both setters emit only on a real change, so repeated progress reports with the same text
    // emit nothing.
    if (m_abrufHinweis == text)
        return;
    m_abrufHinweis = text;
    Q_EMIT abrufHinweisChanged();
}

void AbrufSteuerung::setzeKontoImAbruf(const std::optional<QString>& id)
{
    if (m_kontoImAbruf == id)
        return;
    m_kontoImAbruf = id;
    Q_EMIT kontoImAbrufChanged();
}

void AbrufSteuerung::vermerkeAusgang(const QString& kontoID, int neueUmsaetze)
{
    // Keeps, per account, the stored lastUpdate of a fetch that brought no new posting. A fetch
    // with new postings, an account without lastUpdate or an account no longer stored removes the
    // entry. ohneNeuesChanged fires only when the entry changes, so two empty fetches stamped with
    // the same time emit once.
    const std::optional<BankAccount> k = konto(kontoID);
    std::optional<QDateTime> ohne;
    if (neueUmsaetze == 0 && k && k->lastUpdate)
        ohne = k->lastUpdate;
    const std::optional<QDateTime> bisher
        = m_ohneNeues.contains(kontoID) ? std::optional<QDateTime>(m_ohneNeues.value(kontoID)) : std::nullopt;
    if (ohne == bisher)
        return;
    if (ohne)
        m_ohneNeues.insert(kontoID, *ohne);
    else
        m_ohneNeues.remove(kontoID);
    Q_EMIT ohneNeuesChanged();
}

int AbrufSteuerung::beginne(const QString& text)
{
    // A new number for each action: callbacks of the previous run carry the old one into aktuell.
    // The stop source is replaced too, so a stop requested for an earlier run does not reach this
    // one.
    ++m_lauf;
    m_aktiv = true;
    // The lock notice for a fetch; halteAn shows it when a lock ends a run that has no order in
    // flight.
    m_beimSperren = QStringLiteral(
        "Der Abruf wurde beim Sperren abgebrochen. Was bis dahin abgerufen war, ist gespeichert.");
    m_stopp = std::stop_source();
    setzeAbrufHinweis(text);
    return m_lauf;
}

void AbrufSteuerung::beende()
{
    // Leaves the run number alone; only beginne moves it.
    m_aktiv = false;
    setzeAbrufHinweis(std::nullopt);
    setzeKontoImAbruf(std::nullopt);
}

void AbrufSteuerung::berichte(int lauf, std::function<void()> wirkung)
{
    // Progress callbacks run inside the job. The queued call carries the effect to this object's
    // thread and drops it there if aktuell no longer accepts the run.
    QMetaObject::invokeMethod(
        this,
        [this, lauf, wirkung = std::move(wirkung)] {
            if (aktuell(lauf))
                wirkung();
        },
        Qt::QueuedConnection);
}

template <class T, class F, class G> void AbrufSteuerung::starte(F arbeit, G fertig)
{
    // Finished jobs are pruned only here, each time a new job starts.
    std::erase_if(m_auftraege, [](const Auftrag& a) { return a.fertig(); });
    // The job stops with its own object and with the run (the prompt's cancel, a lock).
    auto auftrag = std::make_shared<Hintergrundauftrag<T>>(
        [arbeit = std::move(arbeit), lauf = m_stopp.get_token()](std::stop_token eigen) mutable {
            // A stop_callback on a token that is already stopped runs at once, so beide starts
            // stopped if either stop came before the job began.
            std::stop_source beide;
            std::stop_callback vonEigen(eigen, [&beide] { beide.request_stop(); });
            std::stop_callback vonLauf(lauf, [&beide] { beide.request_stop(); });
            // An order also learns of its own job's end alone (the program quits), the one stop
            // that breaks off a request already out.
            if constexpr (std::is_invocable_v<F&, std::stop_token, std::stop_token>)
                return arbeit(beide.get_token(), eigen);
            else
                return arbeit(beide.get_token());
        },
        this, std::function<void(const typename Hintergrundauftrag<T>::Ausgang&)>(std::move(fertig)));
    // The predicate keeps a shared reference, so the job object lives until a later starte finds
    // it finished or the destructor clears the list.
    m_auftraege.push_back({ auftrag, [auftrag] { return auftrag->fertig(); } });
}

void AbrufSteuerung::halteAn()
{
    // A pending resend question is dropped on every lock, even when nothing runs.
    if (m_nochmalSenden) {
        m_nochmalSenden.reset();
        Q_EMIT nochmalSendenChanged();
    }
    if (!m_aktiv)
        return;
    // The stop first: a question the reset answers is then the stop's, not the user's.
    m_stopp.request_stop();
    m_tan.reset();
    if (m_auftragLaeuft) {
        // The order's job sends nothing more, but a request already out is read to its answer,
        // which must not be lost: the action stays busy until the job has ended, and its
        // outcome is recorded, with its own notice, once the database is open.
        m_auftragUeberSperre = true;
        // m_auftragUeberSperre also silences the order's progress reports, so this text stays
        // until the job ends.
        setzeAbrufHinweis(QStringLiteral("Warte auf die Antwort der Bank …"));
        return;
    }
    // A fetch ends here at once; whatever the store took before the lock stays.
    beende();
    // Shown once the database is open again.
    melde(Sperrhinweis::titel(), m_beimSperren);
}

bool AbrufSteuerung::gesperrt() const
{
    return m_store.phase() != AccountStore::Phase::unlocked;
}

// ---- Fetch ------------------------------------------------------------------------------------

void AbrufSteuerung::aktualisiere(const QList<BankAccount>& konten)
{
    // Calls made while busy or locked are ignored without a notice, unlike orders, which go
    // through weigere.
    if (beschaeftigt() || gesperrt())
        return;
    QList<BankAccount> paypal;
    QList<BankAccount> banken;
    // Duplicates and accounts that cannot be fetched are dropped before the split into PayPal and
    // bank accounts.
    for (const BankAccount& k : einmalig(konten)) {
        if (!k.istAbrufbar())
            continue;
        (k.istPayPal() ? paypal : banken).append(k);
    }
    QStringList ohneZugang;
    // This only counts missing credentials; naechstesPayPalKonto reads each account's credentials
    // again when its turn comes.
    for (const BankAccount& k : paypal) {
        const auto zugang = PayPalZugang::lies(k.id, schluesselbund());
        if (!zugang || zugang->istLeer())
            ohneZugang.append(k.displayName);
    }
    // The access sheet opens only when nothing else of this call could be fetched; otherwise
    // an account without credentials is skipped and named, and the others go ahead.
    if (paypal.size() == 1 && banken.isEmpty() && !ohneZugang.isEmpty()) {
        Q_EMIT paypalZugangGewuenscht(paypal.first());
        return;
    }
    // Example: two PayPal accounts without credentials plus one bank skip PayPal and pass both
    // names to the bank run. The same two with no bank start a PayPal run that only reports them
    // as skipped. One such account alone opens the sheet above.
    if (!paypal.isEmpty() && (ohneZugang.size() < paypal.size() || banken.isEmpty())) {
        auto lauf = std::make_shared<PayPalLauf>();
        lauf->konten = paypal;
        lauf->banken = banken;
        lauf->nummer = beginne(QStringLiteral("PayPal wird abgerufen …"));
        naechstesPayPalKonto(lauf);
        return;
    }
    // Reached only when no PayPal account has credentials and banks exist, or when the list held
    // no PayPal account at all.
    if (!banken.isEmpty())
        rufeBankenAb(banken, ohneZugang, {});
}

void AbrufSteuerung::naechstesPayPalKonto(std::shared_ptr<PayPalLauf> lauf)
{
    if (!aktuell(lauf->nummer))
        return;
    std::optional<PayPal::Zugang> zugang;
    // Accounts without credentials are named as skipped and passed over until one has them or the
    // list ends.
    while (lauf->index < lauf->konten.size()) {
        zugang = PayPalZugang::lies(lauf->konten.at(lauf->index).id, schluesselbund());
        if (zugang && !zugang->istLeer())
            break;
        lauf->uebersprungen.append(lauf->konten.at(lauf->index).displayName);
        zugang.reset();
        ++lauf->index;
    }
    if (!zugang) {
        beendePayPal(lauf);
        return;
    }
    const BankAccount konto = lauf->konten.at(lauf->index);
    setzeKontoImAbruf(konto.id);
    const int nummer = lauf->nummer;
    // The account's name joins the hint only when the run has two or more accounts, e.g. "PayPal
    // wird abgerufen – Name … (2 von 5)".
    const QString name = lauf->konten.size() >= 2 ? QStringLiteral(" – ") + konto.displayName : QString();
    PayPal::Fortschritt fortschritt = [this, nummer, name](int schritt, int von) {
        const QString text = QStringLiteral("PayPal wird abgerufen") + name + QStringLiteral(" … (")
            + QString::number(schritt) + QStringLiteral(" von ") + QString::number(von) + u')';
        berichte(nummer, [this, text] { setzeAbrufHinweis(text); });
    };
    // The job gets the credentials and the current time by value. Each account is one job, and the
    // next one starts only from weiter, after the store has answered.
    starte<PayPalAbruf::Abruf>(
        [dienst = m_dienste.paypal, konto, zugang = *zugang, zeit = jetzt(), fortschritt](
            std::stop_token stopp) { return dienst->hole(konto, zugang, zeit, fortschritt, stopp); },
        [this, lauf, konto](const Hintergrundauftrag<PayPalAbruf::Abruf>::Ausgang& ausgang) {
            if (!aktuell(lauf->nummer))
                return;
            const auto weiter = [this, lauf] {
                if (!aktuell(lauf->nummer))
                    return;
                ++lauf->index;
                naechstesPayPalKonto(lauf);
            };
            // A failed account keeps its data and shows the error; the other accounts and the
            // banks of the call still run.
            if (ausgang.fehler) {
                const QString text = UserError::textVon(ausgang.fehler);
                lauf->fehler.append(
                    QStringLiteral("PayPal-Konto „") + konto.displayName + QStringLiteral("“: ") + text);
                // The error is stored on this account only, and weiter runs once the store has
                // written it.
                m_store.setzeAbrufFehler(text, { konto.id }).then(this, weiter);
                return;
            }
            const PayPalAbruf::Abruf& abruf = *ausgang.wert;
            // Windows PayPal cut off lack postings: those stored in them stay.
            QSet<QString> teilweise;
            if (abruf.abgeschnitteneFenster > 0) {
                teilweise.insert(konto.id);
                lauf->vermerke.append(QStringLiteral("PayPal-Konto „") + konto.displayName
                    + QStringLiteral("“: nicht alle Zeiträume ließen sich vollständig abrufen."));
            }
            // The same set is passed as both of uebernehme's sets, the places where the bank path
            // passes unvollstaendig and lueckenhaft.
            m_store.uebernehme({ abruf.konto }, gruppeVon(konto.id), teilweise, teilweise)
                .then(this, [this, lauf, weiter, id = konto.id](const Kontenabgleich::Bericht& bericht) {
                    if (!aktuell(lauf->nummer))
                        return;
                    vermerkeAusgang(id, bericht.neueUmsaetze);
                    lauf->neue += bericht.neueUmsaetze;
                    lauf->bestaetigt += bericht.bestaetigteUmsaetze;
                    // A successful fetch clears the account's stored error before the next account
                    // starts.
                    m_store.setzeAbrufFehler(std::nullopt, { id }).then(this, weiter);
                });
        });
}

void AbrufSteuerung::beendePayPal(std::shared_ptr<PayPalLauf> lauf)
{
    beende();
    QString text = lauf->neue != 0 || lauf->bestaetigt != 0
        ? Anzahltext::mit(lauf->neue, u"neuer Umsatz", u"neue Umsätze") + QStringLiteral(", ")
            + QString::number(lauf->bestaetigt) + QStringLiteral(" bestätigt.")
        : QStringLiteral("Es gab nichts Neues.");
    if (!lauf->uebersprungen.isEmpty())
        text += QStringLiteral(" Ohne Zugangsdaten übersprungen: ") + lauf->uebersprungen.join(QStringLiteral(", "))
            + u'.';
    if (!lauf->fehler.isEmpty())
        text += QStringLiteral("\n\n") + lauf->fehler.join(u'\n');
    if (!lauf->vermerke.isEmpty())
        text += QStringLiteral("\n\n") + lauf->vermerke.join(u'\n');
    // Accounts skipped for missing credentials were never asked. Example: 3 accounts with 1
    // skipped give gefragt 2; one error then gives "PayPal-Abruf mit Fehlern", and two give
    // "PayPal-Abruf fehlgeschlagen".
    const int gefragt = static_cast<int>(lauf->konten.size() - lauf->uebersprungen.size());
    const QString titel = lauf->fehler.isEmpty() ? QStringLiteral("PayPal abgerufen")
        : lauf->fehler.size() < gefragt            ? QStringLiteral("PayPal-Abruf mit Fehlern")
                                                 : QStringLiteral("PayPal-Abruf fehlgeschlagen");
    melde(titel, text, !lauf->fehler.isEmpty());
    // The bank run's notice replaces this one; it names what the PayPal part left out.
    if (!lauf->banken.isEmpty())
        rufeBankenAb(lauf->banken, lauf->uebersprungen, lauf->vermerke, lauf->fehler, text);
}

void AbrufSteuerung::rufeBankenAb(const QList<BankAccount>& konten, const QStringList& uebersprungen,
    const QStringList& vermerke, const QStringList& fehler, const QString& paypal)
{
    // The same lookup the service makes: the login each account remembers (the wizard writes it
    // for every account it takes over, whatever bank code the bank reported the account under),
    // else the first login of its bank code. One group, one dialog per login.
    FinTSDienst::Umgebung umgebung;
    umgebung.schluesselbund = &schluesselbund();
    umgebung.einstellungen = &einstellungen();
    // std::map keeps the groups sorted by kennung and gathers all accounts of one login into a
    // single dialog.
    std::map<QString, QList<BankAccount>> gruppen;
    QStringList ohneZugang;
    for (const BankAccount& k : konten) {
        if (const std::optional<Bankzugang> zugang = FinTSDienst::zugangFuer(k, umgebung))
            gruppen[zugang->kennung()].append(k);
        else
            ohneZugang.append(k.displayName);
    }
    // When no account has a login, no run is begun at all; the notice alone reports it.
    if (gruppen.empty()) {
        melde(QStringLiteral("Keine Zugangsdaten"),
            QStringLiteral("Für diese Konten ist kein Bankzugang hinterlegt: ") + ohneZugang.join(QStringLiteral(", "))
                + QStringLiteral(". Richte die Bank über „Hinzufügen“ › „Bank mit FinTS einrichten …“ ein.")
                // This notice replaces the PayPal run's: what that brought, skipped and warned stays.
                + (paypal.isEmpty() ? QString() : QStringLiteral("\n\nPayPal: ") + paypal),
            !fehler.isEmpty());
        return;
    }
    auto lauf = std::make_shared<Banklauf>();
    lauf->gruppen.assign(gruppen.begin(), gruppen.end()); // ascending bank codes of the logins
    // Names skipped by the PayPal part come first, then bank accounts without a login.
    lauf->ohneZugang = uebersprungen + ohneZugang;
    lauf->vermerke = vermerke;
    lauf->fehler = fehler;
    lauf->nummer = beginne(verbinde);
    // The copy shares the stop state of this run's source. A later beginne installs a new source,
    // so this cancel can never stop a later run.
    m_tan.setzeAbbruch([stopp = m_stopp]() mutable { stopp.request_stop(); });
    naechsteBank(lauf);
}

void AbrufSteuerung::naechsteBank(std::shared_ptr<Banklauf> lauf)
{
    if (!aktuell(lauf->nummer))
        return;
    // A stop from the prompt's cancel or from a lock ends the run before the next group starts;
    // groups already done stay taken over.
    if (m_stopp.stop_requested() || lauf->index >= lauf->gruppen.size()) {
        beendeBanken(lauf);
        return;
    }
    const QList<BankAccount> konten = lauf->gruppen.at(lauf->index).second;
    const int nummer = lauf->nummer;
    Bankdienst::Fortschritt fortschritt
        = [this, nummer](const QString& text) { berichte(nummer, [this, text] { setzeAbrufHinweis(text); }); };
    Bankdienst::BeimKonto beimKonto
        = [this, nummer](const std::optional<QString>& id) { berichte(nummer, [this, id] { setzeKontoImAbruf(id); }); };
    // The bridge is made here, on the GUI thread, where its guard of the coordinator belongs.
    starte<FinTSDienst::Abruf>(
        [dienst = m_dienste.bank, blatt = std::make_shared<FinTSTanBlatt>(&m_tan, QStringLiteral("Umsätze abrufen")),
            konten, fortschritt, beimKonto](
            std::stop_token stopp) { return dienst->abrufen(konten, blatt, fortschritt, beimKonto, stopp); },
        [this, lauf, konten](const Hintergrundauftrag<FinTSDienst::Abruf>::Ausgang& ausgang) {
            if (!aktuell(lauf->nummer))
                return;
            // An error before any account came ends the bank as one after: nothing is taken over.
            FinTSDienst::Abruf abruf;
            // Without a value, every account of the group is marked open under the job's error, so
            // vermerkeBank treats it like a dialog cut short before the first account.
            if (ausgang.wert) {
                abruf = *ausgang.wert;
            } else {
                abruf.abbruch = ausgang.fehler;
                for (const BankAccount& k : konten)
                    abruf.offen.insert(k.id);
            }
            uebernimmBank(lauf, std::move(abruf), 0);
        });
}

void AbrufSteuerung::uebernimmBank(std::shared_ptr<Banklauf> lauf, FinTSDienst::Abruf abruf, int konto)
{
    // Accounts are written one at a time, each store call started from the previous one's
    // continuation; konto is the index into abruf.konten.
    if (konto < abruf.konten.size()) {
        const BankAccount k = abruf.konten.at(konto);
        // Marks the account as having brought data, which vermerkeBank uses to tell whether its
        // balance is current.
        lauf->gebracht.insert(k.id);
        m_store.uebernehme({ k }, gruppeVon(k.id), abruf.unvollstaendig, abruf.lueckenhaft)
            .then(this, [this, lauf, abruf, konto, id = k.id](const Kontenabgleich::Bericht& bericht) {
                if (!aktuell(lauf->nummer))
                    return;
                vermerkeAusgang(id, bericht.neueUmsaetze);
                lauf->zaehler.neueUmsaetze += bericht.neueUmsaetze;
                lauf->zaehler.bestaetigteUmsaetze += bericht.bestaetigteUmsaetze;
                lauf->zaehler.wertpapiere += bericht.wertpapiere;
                uebernimmBank(lauf, abruf, konto + 1);
            });
        return;
    }
    // A list that came incomplete brought what it carried; the notice says that more may follow.
    for (const BankAccount& k : lauf->gruppen.at(lauf->index).second) {
        // An account in both sets gets only the gap note.
        if (abruf.lueckenhaft.contains(k.id))
            lauf->vermerke.append(QStringLiteral("Konto „") + k.displayName
                + QStringLiteral("“: Ein Teil der Umsatzliste kam nicht an. Die gelieferten Umsätze sind übernommen, "
                                 "die gespeicherten bleiben."));
        else if (abruf.unvollstaendig.contains(k.id))
            lauf->vermerke.append(QStringLiteral("Konto „") + k.displayName
                + QStringLiteral("“: Die Bank lieferte nicht alle Umsätze. Die gelieferten sind übernommen, die "
                                 "gespeicherten bleiben."));
    }
    // Orders are taken over once per group, after all its accounts; the count the store returns
    // joins the notice.
    m_store.uebernehme(abruf.auftraege, abruf.auftraegeFuer).then(this, [this, lauf, abruf](int auftraege) {
        if (!aktuell(lauf->nummer))
            return;
        lauf->zaehler.auftraege += auftraege;
        lauf->zaehler.neueAuszuege += abruf.neueAuszuege;
        lauf->zaehler.auszuegeGefragt += abruf.auszuegeGefragt;
        vermerkeBank(lauf, abruf);
    });
}

void AbrufSteuerung::vermerkeBank(std::shared_ptr<Banklauf> lauf, const FinTSDienst::Abruf& abruf)
{
    const QList<BankAccount>& gruppe = lauf->gruppen.at(lauf->index).second;
    const bool abbruch = static_cast<bool>(abruf.abbruch);
    // A stop of the run counts as a cancel whatever the job's error. So does an Abgebrochen thrown
    // by the job without any stop.
    const bool abgebrochen = abbruch && (m_stopp.stop_requested() || [&] {
        try {
            std::rethrow_exception(abruf.abbruch);
        } catch (const Abgebrochen&) {
            return true;
        } catch (...) {
            return false;
        }
    }());
    // A cancel gets a fixed wording, and any other error gets the exception's user text.
    const QString abbruchtext = abgebrochen ? QStringLiteral("Der Abruf wurde abgebrochen.")
        : abbruch                           ? UserError::textVon(abruf.abbruch)
                                            : QString();

    // Each account's own outcome: its own error, the error that ended the bank before it, or
    // none. Only the accounts fetched through are stamped "fetched" and cleared.
    QList<Fehlervermerk> reihe;
    QStringList offen;
    QStringList offeneNamen;
    QStringList fertig;
    QStringList leer;
    // Each account lands in one bucket: open wins over failed, and an account neither open nor
    // failed counts as fetched. leer keeps the fetched accounts that brought nothing.
    for (const BankAccount& k : gruppe) {
        if (abruf.offen.contains(k.id)) {
            offen.append(k.id);
            offeneNamen.append(QStringLiteral("„") + k.displayName + QStringLiteral("“"));
        } else if (abruf.fehlgeschlagen.contains(k.id)) {
            const QString text = abruf.fehlgeschlagen.value(k.id);
            // What did come for it (a balance) is taken over: the page must not call it older.
            reihe.append({ text, { k.id }, lauf->gebracht.contains(k.id) });
            lauf->fehler.append(QStringLiteral("Konto „") + k.displayName + QStringLiteral("“: ") + text);
        } else {
            fertig.append(k.id);
            if (!lauf->gebracht.contains(k.id))
                leer.append(k.id);
        }
    }
    if (!offen.isEmpty()) {
        // An account the error cut short may have brought its balance before it.
        QStringList mitSaldo;
        QStringList ohneSaldo;
        for (const QString& id : offen)
            (lauf->gebracht.contains(id) ? mitSaldo : ohneSaldo).append(id);
        if (!mitSaldo.isEmpty())
            reihe.append({ abbruchtext, mitSaldo, true });
        if (!ohneSaldo.isEmpty())
            reihe.append({ abbruchtext, ohneSaldo, false });
        // A cancel adds no error line, because the notice says it instead. Example: one of three
        // accounts open gives "Konto „Name“ nicht abgerufen: " plus the text, while all three open
        // give the text alone.
        if (!abgebrochen) {
            // Accounts done before the error are taken over; the line names those it left.
            lauf->fehler.append(offen.size() == gruppe.size()
                    ? abbruchtext
                    : (offen.size() == 1 ? QStringLiteral("Konto ") : QStringLiteral("Konten "))
                        + offeneNamen.join(QStringLiteral(", ")) + QStringLiteral(" nicht abgerufen: ") + abbruchtext);
        }
    }
    // Cleared here so the next group starts with an empty set.
    lauf->gebracht.clear();
    if (!fertig.isEmpty())
        reihe.append({ std::nullopt, fertig, false });
    // A group counts as taken over when any account came or not every account was cut short. An
    // error before the first account counts for nothing.
    if (!abruf.konten.isEmpty() || offen.size() < gruppe.size())
        ++lauf->uebernommen;
    if (abgebrochen)
        lauf->abgebrochen = true;

    // An account the bank had nothing for was fetched all the same: its page says when, and
    // that nothing came, instead of "never".
    m_store.vermerkeAbruf(jetzt(), leer).then(this, [this, lauf, leer, reihe] {
        if (!aktuell(lauf->nummer))
            return;
        for (const QString& id : leer)
            vermerkeAusgang(id, 0);
        setzeAbrufFehler(lauf->nummer, reihe, [this, lauf] {
            if (lauf->abgebrochen) {
                beendeBanken(lauf);
                return;
            }
            ++lauf->index;
            naechsteBank(lauf);
        });
    });
}

void AbrufSteuerung::setzeAbrufFehler(int lauf, QList<Fehlervermerk> reihe, std::function<void()> danach)
{
    if (!aktuell(lauf))
        return;
    // Entries are written strictly one after another, each started from the previous continuation.
    // The list travels by value and loses its first entry at each step.
    if (reihe.isEmpty()) {
        danach();
        return;
    }
    const Fehlervermerk vermerk = reihe.takeFirst();
    m_store.setzeAbrufFehler(vermerk.text, vermerk.fuer, vermerk.saldoAktuell).then(this, [this, lauf, reihe, danach] {
        setzeAbrufFehler(lauf, reihe, danach);
    });
}

void AbrufSteuerung::beendeBanken(std::shared_ptr<Banklauf> lauf)
{
    // A stop requested after the last group was taken over also makes the run end as cancelled.
    const bool abgebrochen = lauf->abgebrochen || m_stopp.stop_requested();
    beende();
    // The TAN prompt is closed and its cancel unhooked, so it no longer reaches this run's source.
    m_tan.schliesse();
    m_tan.setzeAbbruch({});
    if (abgebrochen) {
        // Banks fetched before the cancel stay taken over; the notice says what they brought.
        QStringList t = teile(lauf->zaehler);
        // A bank taken over without new postings still changed its balances.
        if (t.isEmpty() && lauf->uebernommen > 0)
            t.append(QStringLiteral("die Kontostände von ") + Anzahltext::mit(lauf->uebernommen, u"Bank", u"Banken"));
        melde(QStringLiteral("Abruf abgebrochen"),
            lauf->uebernommen > 0 ? QStringLiteral("Bis zum Abbruch übernommen: ") + t.join(QStringLiteral(", ")) + u'.'
                                  : QStringLiteral("Es wurde nichts übernommen."));
        return;
    }
    auto [titel, text] = zusammenfassung(lauf->zaehler, lauf->ohneZugang, lauf->fehler);
    if (!lauf->vermerke.isEmpty())
        text += QStringLiteral("\n\n") + lauf->vermerke.join(u'\n');
    melde(titel, text, !lauf->fehler.isEmpty());
}

// ---- Orders -----------------------------------------------------------------------------------

bool AbrufSteuerung::weigere()
{
    // Returns true, after telling the user, while an action runs; every order entry point stops on
    // true.
    if (!beschaeftigt())
        return false;
    // One prompt and one cancel action serve one bank action at a time.
    melde(QStringLiteral("Bitte warten"),
        QStringLiteral("Es läuft schon ein Abruf oder ein Auftrag bei der Bank. Bitte warten, bis er fertig ist."));
    return true;
}

std::optional<BankAccount> AbrufSteuerung::belastetesKonto(const Zahlungsauftrag& auftrag)
{
    // An order whose account is gone is not sent without a word: the user is told.
    const auto k = konto(auftrag.kontoID);
    if (!k)
        melde(QStringLiteral("Nicht gesendet"), QStringLiteral("Das Konto dieses Auftrags gibt es nicht mehr."));
    return k;
}

void AbrufSteuerung::erteile(const Zahlungsauftrag& auftrag)
{
    if (gesperrt() || weigere())
        return;
    const auto k = belastetesKonto(auftrag);
    if (!k)
        return;
    // This mark was left by an earlier send whose outcome never reached the store. The order is
    // parked and the UI asks; sendeTrotzdem or sendeNicht answers.
    if (einstellungen().hatWert(unklarSchluessel(auftrag.id))) {
        m_nochmalSenden = auftrag;
        Q_EMIT nochmalSendenChanged();
        return;
    }
    sende(auftrag, *k);
}

void AbrufSteuerung::sendeTrotzdem()
{
    // The question is cleared before the checks, so a refused resend does not leave it open. Lock
    // and busy state are checked again because they may have changed while the question was shown.
    const std::optional<Zahlungsauftrag> auftrag = std::exchange(m_nochmalSenden, std::nullopt);
    Q_EMIT nochmalSendenChanged();
    if (!auftrag || gesperrt() || weigere())
        return;
    const auto k = belastetesKonto(*auftrag);
    if (!k)
        return;
    sende(*auftrag, *k);
}

void AbrufSteuerung::sendeNicht()
{
    if (!m_nochmalSenden)
        return;
    m_nochmalSenden.reset();
    Q_EMIT nochmalSendenChanged();
}

void AbrufSteuerung::sende(const Zahlungsauftrag& auftrag, const BankAccount& k)
{
    // Written before the order leaves and removed only once its outcome is in the store: a
    // lock, a quit or a crash in between leaves the mark, and the next send asks first.
    einstellungen().setzen(unklarSchluessel(auftrag.id), jetzt().toString(Qt::ISODate));
    // Only sending writes a mark; deleting or changing a standing order goes through without one.
    starteAuftrag(Vorgang::senden, auftrag, std::nullopt, k);
}

void AbrufSteuerung::entferneMarke(const QString& auftragID)
{
    einstellungen().entfernen(unklarSchluessel(auftragID));
}

void AbrufSteuerung::loescheBeiDerBank(const Zahlungsauftrag& auftrag)
{
    if (gesperrt() || weigere())
        return;
    const auto k = belastetesKonto(auftrag);
    if (!k)
        return;
    starteAuftrag(Vorgang::loeschen, auftrag, std::nullopt, *k);
}

void AbrufSteuerung::aendereBeiDerBank(const Zahlungsauftrag& auftrag)
{
    if (gesperrt() || weigere())
        return;
    const auto k = belastetesKonto(auftrag);
    if (!k)
        return;
    std::optional<Zahlungsauftrag> bisher;
    // The stored version is what the job sends as the old state. If it is missing, the change ends
    // with a notice.
    for (const Zahlungsauftrag& a : m_store.daueraufraege()) {
        if (a.id == auftrag.id) {
            bisher = a;
            break;
        }
    }
    if (!bisher) {
        melde(QStringLiteral("Nicht gesendet"), QStringLiteral("Dieser Dauerauftrag ist nicht mehr gespeichert."));
        return;
    }
    starteAuftrag(Vorgang::aendern, auftrag, bisher, *k);
}

void AbrufSteuerung::starteAuftrag(
    Vorgang vorgang, const Zahlungsauftrag& auftrag, const std::optional<Zahlungsauftrag>& bisher, const BankAccount& k)
{
    const int nummer = beginne(verbinde);
    // A lock does not end this run: the job's outcome is waited for and kept (halteAn).
    m_auftragLaeuft = true;
    m_auftragUeberSperre = false;
    m_tan.setzeAbbruch([stopp = m_stopp]() mutable { stopp.request_stop(); });
    Bankdienst::Fortschritt fortschritt = [this, nummer](const QString& text) {
        berichte(nummer, [this, text] {
            // Once a lock is being waited out, progress no longer overwrites the "Warte auf die
            // Antwort der Bank …" hint.
            if (!m_auftragUeberSperre)
                setzeAbrufHinweis(text);
        });
    };
    starte<FinTSDienst::Erteilt>(
        [dienst = m_dienste.bank,
            blatt = std::make_shared<FinTSTanBlatt>(
                &m_tan, vorgangstext(auftrag, vorgang == Vorgang::loeschen, vorgang == Vorgang::aendern)),
            vorgang, auftrag, bisher, k, fortschritt](std::stop_token stopp, std::stop_token ende) {
            // Sending is the fall-through case: the switch breaks for it, and erteile runs after
            // the switch.
            switch (vorgang) {
            case Vorgang::loeschen:
                return dienst->loesche(auftrag, k, blatt, fortschritt, stopp, ende);
            case Vorgang::aendern:
                return dienst->aendere(auftrag, *bisher, k, blatt, fortschritt, stopp, ende);
            case Vorgang::senden:
                break;
            }
            return dienst->erteile(auftrag, k, blatt, fortschritt, stopp, ende);
        },
        [this, nummer, vorgang, auftrag, k](const Hintergrundauftrag<FinTSDienst::Erteilt>::Ausgang& ausgang) {
            if (!aktuell(nummer))
                return;
            // beimSperren records whether a lock came while the job ran, taken before the flags
            // are reset below.
            const Auftragsausgang a { vorgang, auftrag, k, ausgang.wert, ausgang.fehler, ausgang.abgebrochen(),
                m_auftragUeberSperre };
            // The busy flags drop before the outcome is judged, so a new action may already start
            // while werteAus's store change is pending.
            m_auftragLaeuft = false;
            m_auftragUeberSperre = false;
            beende();
            m_tan.schliesse();
            m_tan.setzeAbbruch({});
            // Nothing reaches the locked store: the outcome waits in memory for the unlock.
            if (gesperrt()) {
                halte(a);
                return;
            }
            // An outcome judged right away counts as reported after a lock only if a lock came and
            // went during the job.
            werteAus(a, a.beimSperren);
        });
}

void AbrufSteuerung::zeichneGehalteneAuf()
{
    // The held list is emptied before the loop, so an outcome held again by a new lock during
    // werteAus goes into a fresh list.
    for (Auftragsausgang a : std::exchange(m_gehalten, {})) {
        // The account as it is stored now (the kept copy went without its postings).
        if (const std::optional<BankAccount> frisch = konto(a.konto.id))
            a.konto = *frisch;
        werteAus(a, true);
    }
}

void AbrufSteuerung::halte(Auftragsausgang ausgang)
{
    // The account's postings are no business of a locked program.
    ausgang.konto.postings = {};
    m_gehalten.append(std::move(ausgang));
}

void AbrufSteuerung::werteAus(const Auftragsausgang& ausgang, bool nachgetragen)
{
    const Vorgang vorgang = ausgang.vorgang;
    const Zahlungsauftrag& auftrag = ausgang.auftrag;
    const std::optional<FinTSDienst::Erteilt>& antwort = ausgang.antwort;
    const std::exception_ptr& fehler = ausgang.fehler;
    const auto sage = [this, nachgetragen](const QString& titel, const QString& text) {
        Q_EMIT hinweis(titel, text, false, nachgetragen);
    };
    const bool dauerauftrag = auftrag.artOderUeberweisung() == Zahlungsauftrag::Art::dauerauftrag;
    // The mark for a sent order goes now unless the bank accepted the order or the outcome is
    // unclear. If accepted, the mark stays until the store change is written; if unclear, it stays
    // for the next send's question. Example: a plain error or a refusal removes it here.
    if (vorgang == Vorgang::senden && !(antwort && antwort->istAngenommen()) && !(fehler && istUnklar(fehler)))
        entferneMarke(auftrag.id);

    if (fehler) {
        const QString text = UserError::textVon(fehler);
        // Unclear is judged first, so an unclear outcome is reported as such even when the job was
        // cancelled.
        if (istUnklar(fehler)) {
            sage(QStringLiteral("Ausgang unklar"),
                vorgang == Vorgang::senden
                    ? text + QStringLiteral("\n\nDer Auftrag bleibt im Ausgangskorb und ist als unklar markiert.")
                    : text);
        } else if (ausgang.abgebrochen && ausgang.beimSperren) {
            // Stopped by the lock before the order went out, or before it was approved.
            switch (vorgang) {
            case Vorgang::senden:
                sage(Sperrhinweis::titel(),
                    QStringLiteral("Das Senden wurde beim Sperren abgebrochen. Der Auftrag wurde nicht abgeschickt "
                                   "und liegt im Ausgangskorb."));
                break;
            case Vorgang::loeschen:
                sage(Sperrhinweis::titel(),
                    QStringLiteral("Das Löschen des Dauerauftrags wurde beim Sperren abgebrochen. Der Dauerauftrag "
                                   "wurde nicht gelöscht und läuft weiter."));
                break;
            case Vorgang::aendern:
                sage(Sperrhinweis::titel(),
                    QStringLiteral("Die Änderung des Dauerauftrags wurde beim Sperren abgebrochen. Der "
                                   "Dauerauftrag wurde nicht geändert und läuft weiter."));
                break;
            }
        } else if (ausgang.abgebrochen) {
            switch (vorgang) {
            case Vorgang::senden:
                sage(QStringLiteral("Abgebrochen"),
                    QStringLiteral("Der Auftrag wurde nicht abgeschickt und liegt im Ausgangskorb."));
                break;
            case Vorgang::loeschen:
                sage(QStringLiteral("Abgebrochen"),
                    QStringLiteral("Der Dauerauftrag wurde nicht gelöscht und läuft weiter."));
                break;
            case Vorgang::aendern:
                sage(QStringLiteral("Abgebrochen"),
                    QStringLiteral("Der Dauerauftrag wurde nicht geändert und läuft weiter."));
                break;
            }
        } else {
            switch (vorgang) {
            case Vorgang::senden:
                sage(QStringLiteral("Der Auftrag ging nicht hinaus"),
                    text + QStringLiteral("\n\nEr liegt im Ausgangskorb und ist nicht abgeschickt."));
                break;
            case Vorgang::loeschen:
                sage(QStringLiteral("Die Löschung ging nicht hinaus"),
                    text + QStringLiteral("\n\nDer Dauerauftrag läuft weiter."));
                break;
            case Vorgang::aendern:
                sage(QStringLiteral("Die Änderung ging nicht hinaus"),
                    text + QStringLiteral("\n\nDer Dauerauftrag läuft unverändert weiter."));
                break;
            }
        }
        return;
    }

    const FinTSDienst::Erteilt& e = *antwort;
    const QString zeilen = rueckmeldezeilen(e);
    // A reply the bank did not accept changes nothing in the store. Only the bank's messages are
    // shown, or a fixed text when none came.
    if (!e.istAngenommen()) {
        switch (vorgang) {
        case Vorgang::senden:
            sage(QStringLiteral("Die Bank hat nicht bestätigt"),
                zeilen.isEmpty()
                    ? QStringLiteral("Die Bank hat nichts zurückgemeldet. Der Auftrag liegt im Ausgangskorb.")
                    : zeilen + QStringLiteral("\n\nDer Auftrag liegt im Ausgangskorb."));
            break;
        case Vorgang::loeschen:
            sage(QStringLiteral("Die Bank hat nicht gelöscht"),
                zeilen.isEmpty() ? QStringLiteral("Die Bank hat nichts zurückgemeldet. Der Dauerauftrag läuft weiter.")
                                 : zeilen + QStringLiteral("\n\nDer Dauerauftrag läuft weiter."));
            break;
        case Vorgang::aendern:
            sage(QStringLiteral("Die Bank hat nicht geändert"),
                (zeilen.isEmpty() ? QStringLiteral("Die Bank hat nichts zurückgemeldet.") : zeilen)
                    + QStringLiteral("\n\nDer Dauerauftrag läuft unverändert weiter."));
            break;
        }
        return;
    }

    // The store change is awaited before the notice, so the lists behind it already show it.
    const auto nurMitKennung
        = [](const std::optional<QString>& kennung) { return kennung && !kennung->isEmpty() ? kennung : std::nullopt; };
    // nurMitKennung above treats an empty id like none, so a blank id from the bank never replaces
    // a kept one.
    QFuture<void> aenderung;
    QString titel;
    QString text = betragAn(auftrag) + u'.';
    QList<BankAccount> danach;
    switch (vorgang) {
    case Vorgang::senden:
        if (dauerauftrag) {
            Zahlungsauftrag kopie = auftrag;
            // A new standing order stays stored with the id the bank returned, or
            // Zahlungsauftrag::ohneKennung when it returned none. A single order leaves the outbox
            // instead.
            kopie.bankauftrag = nurMitKennung(e.bankauftrag).value_or(Zahlungsauftrag::ohneKennung);
            aenderung = m_store.aktualisiere(kopie);
            titel = QStringLiteral("Der Dauerauftrag ist eingerichtet");
        } else {
            aenderung = m_store.entferneAusAusgangskorb({ auftrag.id });
            titel = QStringLiteral("Die Bank hat den Auftrag angenommen");
        }
        break;
    case Vorgang::loeschen:
        aenderung = m_store.entferneAusAusgangskorb({ auftrag.id });
        // Only a reply carrying code "0020" is reported as deleted. Any other accepted reply is
        // reported as scheduled, with a note that the order still runs until then.
        if (hatCode(e, QStringLiteral("0020"))) {
            titel = QStringLiteral("Der Dauerauftrag ist gelöscht");
        } else {
            titel = QStringLiteral("Die Bank hat die Löschung vorgemerkt");
            text += QStringLiteral(" Ausgeführt wird er bis dahin noch.");
        }
        break;
    case Vorgang::aendern: {
        Zahlungsauftrag kopie = auftrag;
        std::optional<QString> bisher;
        // The loop has no break, so the last stored match wins. The id kept is the reply's, else
        // the stored one, else ohneKennung.
        for (const Zahlungsauftrag& a : m_store.daueraufraege()) {
            if (a.id == auftrag.id)
                bisher = a.bankauftrag;
        }
        kopie.bankauftrag
            = nurMitKennung(e.bankauftrag).value_or(nurMitKennung(bisher).value_or(Zahlungsauftrag::ohneKennung));
        aenderung = m_store.aktualisiere(kopie);
        titel = QStringLiteral("Der Dauerauftrag ist geändert");
        // A change also reports the due rhythm, lowercased into the sentence.
        text = betragAn(auftrag) + QStringLiteral(", ") + auftrag.faelligkeitText().toLower() + u'.';
        break;
    }
    }
    // Only a single order that was sent and accepted asks for a fetch of its accounts afterwards.
    const bool nachAbruf = vorgang == Vorgang::senden && !dauerauftrag;
    aenderung.then(this, [this, ausgang, titel, text, nachAbruf, sage] {
        // Locked before the change was written: the outcome is kept and recorded once more after
        // unlocking (the same change again, which alters nothing when it was written), with its
        // notice; the mark stays until then, so a quit meanwhile leaves it.
        if (gesperrt()) {
            halte(ausgang);
            return;
        }
        if (ausgang.vorgang == Vorgang::senden)
            entferneMarke(ausgang.auftrag.id);
        sage(titel, text);
        // The signal carries the debited account and, if the target is stored and different, the
        // target too, both filtered to those that can be fetched.
        if (nachAbruf)
            Q_EMIT nachAbrufGesetzt(betroffeneKonten(ausgang.auftrag, ausgang.konto));
    });
}

QList<BankAccount> AbrufSteuerung::betroffeneKonten(const Zahlungsauftrag& auftrag, const BankAccount& belastet) const
{
    // Example: a transfer from A to another own account B gives A and B. A target equal to A, or
    // one no longer stored, gives A alone. Any account that cannot be fetched is dropped
    // afterwards.
    QList<BankAccount> liste { belastet };
    if (auftrag.zielkontoID) {
        const auto ziel = konto(*auftrag.zielkontoID);
        if (ziel && ziel->id != belastet.id)
            liste.append(*ziel);
    }
    QList<BankAccount> abrufbar;
    for (const BankAccount& k : liste) {
        if (k.istAbrufbar())
            abrufbar.append(k);
    }
    return abrufbar;
}

// ---- The wizard's accounts --------------------------------------------------------------------

void AbrufSteuerung::uebernehme(const BankEinrichtung& einrichtung)
{
    // When locked, the wizard's accounts are discarded with a notice; nothing is stored or written
    // to settings.
    if (gesperrt()) {
        melde(Sperrhinweis::titel(),
            QStringLiteral("Die Konten aus dem Bankassistenten wurden beim Sperren verworfen; es wurde nichts "
                           "übernommen."));
        return;
    }
    QList<BankAccount> gebaut;
    for (const KontoUebernahme& e : einrichtung.konten) {
        // An entry without an account number, or the bank's anonymous stand-in, is no account.
        if (!e.konto.istKonto())
            continue;
        gebaut.append(FinTS::neuesKonto(
            e.konto, e.name, e.symbol, e.farbe.isEmpty() ? std::nullopt : std::optional<QString>(e.farbe)));
    }
    // Ids already stored decide which accounts are new; only new ones get a login key and a fetch.
    QSet<QString> vorhanden;
    for (const BankAccount& k : m_store.accounts())
        vorhanden.insert(k.id);
    // An account the bank reported twice is built twice but stored, and fetched, once.
    QList<BankAccount> neue;
    for (const BankAccount& k : einmalig(gebaut)) {
        if (!vorhanden.contains(k.id))
            neue.append(k);
    }
    // The new accounts are fetched with the login that reported them, not with the first login
    // of the bank code they carry (which may be a branch's or a merged bank's).
    const bool mitLogin = !einrichtung.zugang.bankleitzahl.isEmpty() && !einrichtung.zugang.benutzerkennung.isEmpty();
    // Without both a bank code and a user id, no login key is written for the new accounts.
    for (const BankAccount& k : neue) {
        if (mitLogin)
            einstellungen().setzen(FinTSDienst::zugangsschluessel(k.id), einrichtung.zugang.kennung());
    }
    // All built accounts go to the store, duplicates and already stored ones included, and the
    // fetch waits for that call.
    m_store.lege(gebaut, einrichtung.gruppenname).then(this, [this, neue](int) {
        if (neue.isEmpty()) {
            melde(QStringLiteral("Kein neues Konto"),
                QStringLiteral(
                    "Es wurde kein neues Konto angelegt – die ausgewählten Konten stehen bereits in Pennyquill."));
            return;
        }
        QList<BankAccount> abrufbar;
        for (const BankAccount& k : neue) {
            if (k.istAbrufbar())
                abrufbar.append(k);
        }
        // aktualisiere does nothing with an empty list, and it also does nothing while busy or
        // locked.
        aktualisiere(abrufbar);
    });
}

} // namespace pq

#include "moc_AbrufSteuerung.cpp"
