#pragma once

#include "model/BankAccount.h"
#include "model/Decimal.h"
#include "model/PayPalZugang.h"
#include "model/Posting.h"
#include "platform/UserError.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

// PayPal's two reporting interfaces: the classic name-value-pair interface (API user,
// password and signature) and the REST reporting interface (client id and secret). Every
// function that talks to PayPal blocks the calling job thread, sends its requests one after
// another and ends within moments of a stop. Nothing of a request, a reply or a credential is
// written to the log, and none of it ends up in an error text.
namespace pq::PayPal {

// The fixed addresses of PayPal's live and sandbox services.
QString restLive();
QString restSandbox();
QString nvpLive();
QString nvpSandbox();

// Where the requests go and how long each may take. The program uses the defaults; tests point
// the addresses at a loopback server that presents a certificate of their own CA.
struct Umgebung
{
    QString restLive = PayPal::restLive();
    QString restSandbox = PayPal::restSandbox();
    QString nvpLive = PayPal::nvpLive();
    QString nvpSandbox = PayPal::nvpSandbox();
    std::chrono::milliseconds frist { std::chrono::seconds(120) }; // per request
    QList<QSslCertificate> zusaetzlicheStammzertifikate; // tests only
};

// The REST base (no path, no trailing slash) and the NVP endpoint of the chosen environment.
QString basis(const Zugang& zugang, const Umgebung& umgebung = {});
QString klassischeBasis(const Zugang& zugang, const Umgebung& umgebung = {});

// Every failure of a PayPal operation, with the German text the user sees.
class PayPalFehler : public UserErrorBase<PayPalFehler>
{
public:
    enum class Fall {
        anmeldungAbgelehnt,
        abrufAbgelehnt,
        klassischAbgelehnt,
        keineZugangsdaten,
        antwortUnlesbar,
        zeitraumZuAlt,
        zeitUeberschritten,
        zertifikatUngueltig,
        verbindungGescheitert,
    };

    static PayPalFehler anmeldungAbgelehnt(int status);
    // `koerper` is the start of PayPal's reply as it came; the text shows it after the status.
    static PayPalFehler abrufAbgelehnt(int status, const QString& koerper);
    static PayPalFehler klassischAbgelehnt(const QString& code, const QString& text);
    static PayPalFehler keineZugangsdaten();
    static PayPalFehler antwortUnlesbar();
    static PayPalFehler zeitraumZuAlt();
    static PayPalFehler zeitUeberschritten(std::chrono::milliseconds frist);
    static PayPalFehler zertifikatUngueltig(const QString& einzelheiten);
    static PayPalFehler verbindungGescheitert(const QString& einzelheiten);

    Fall fall() const noexcept { return m_fall; }
    int status() const noexcept { return m_status; }
    // The error code of klassischAbgelehnt.
    const QString& code() const noexcept { return m_code; }

private:
    PayPalFehler(Fall fall, QString text, int status = 0, QString code = {});

    Fall m_fall;
    int m_status;
    QString m_code;
};

// One query window; both bounds are sent as they are.
struct Fenster
{
    QDateTime von;
    QDateTime bis;
    bool operator==(const Fenster&) const = default;
};

inline constexpr int fensterTage = 31;
inline constexpr int hoechstensJahre = 3;

// The period from `von` to `bis` in windows of at most 31 calendar days, one second apart,
// the last ending at `bis`; empty when `von` is not before `bis`.
QList<Fenster> fenster(const QDateTime& von, const QDateTime& bis);
// `jetzt` minus three calendar years.
QDateTime fruehesterTag(const QDateTime& jetzt);
// The day of a PayPal time stamp ("2024-05-01T10:22:33Z") at 12:00 local time; the time and
// zone after the date are ignored. A day past the month's end carries into the next month.
// nullopt for anything else, and for a year outside 1 to 9999, which cannot be stored.
std::optional<QDateTime> datum(QStringView text);

// (window number counted from 1, number of windows), called on the job thread before each
// window's first request.
using Fortschritt = std::function<void(int fenster, int von)>;

// What a fetch of postings returns: the postings without repeated ids, and the number of
// windows that PayPal still cut off after the finest halving (their later rows are missing).
struct Umsaetze
{
    QList<Posting> umsaetze;
    int abgeschnitteneFenster = 0;
};

// ---- Signature interface (NVP) ----

inline constexpr int klassischHoechstens = 100;
inline constexpr int klassischTiefe = 12;

using Felder = QHash<QString, QString>;
using Werte = QList<std::pair<QString, QString>>;

// The form body: VERSION, USER, PWD, SIGNATURE (trimmed), then `werte`.
QString klassischerRumpf(const Zugang& zugang, const Werte& werte);
// One value in the form encoding: letters, marks and digits of any script and "-._~" stay.
QString formKodiert(const QString& wert);
Felder klassischFelder(const QString& antwort);
struct KlassischerFehler
{
    QString code;
    QString text;
    bool operator==(const KlassischerFehler&) const = default;
};
std::optional<KlassischerFehler> klassischFehler(const Felder& felder);
bool klassischAbgeschnitten(const Felder& felder, int anzahl);
std::optional<std::pair<Fenster, Fenster>> klassischHaelften(const Fenster& fenster);
QString klassischerZeitpunkt(const QDateTime& zeitpunkt);
QList<Posting> klassischUmsaetze(const Felder& felder);
std::optional<Posting> klassischUmsatz(const Felder& felder, int zeile);
std::optional<Decimal> klassischBetrag(QStringView text);
QString klassischZweck(const std::optional<QString>& art, const Decimal& gebuehr);
std::optional<QString> klassischBuchungstext(const std::optional<QString>& status);
QString uebersetze(const QString& art);

Umsaetze klassischeUmsaetze(const Zugang& zugang, const QDateTime& von, const QDateTime& bis,
    const Fortschritt& fortschritt, std::stop_token stopp, const Umgebung& umgebung = {});
struct Kontostand
{
    Decimal betrag;
    QString waehrung;
    bool operator==(const Kontostand&) const = default;
};
std::optional<Kontostand> klassischerKontostand(
    const Zugang& zugang, std::stop_token stopp, const Umgebung& umgebung = {});
void klassischPruefen(const Zugang& zugang, std::stop_token stopp, const Umgebung& umgebung = {});

// ---- REST reporting interface ----

struct Betrag
{
    std::optional<QString> currency_code;
    std::optional<QString> value;
};
struct Info
{
    std::optional<QString> transaction_id;
    std::optional<QString> transaction_initiation_date;
    std::optional<QString> transaction_updated_date;
    std::optional<Betrag> transaction_amount;
    std::optional<Betrag> fee_amount;
    std::optional<QString> transaction_status;
    std::optional<QString> transaction_subject;
    std::optional<QString> transaction_note;
    std::optional<QString> invoice_id;
};
struct Name
{
    std::optional<QString> given_name;
    std::optional<QString> surname;
    std::optional<QString> alternate_full_name;
};
struct Zahler
{
    std::optional<QString> email_address;
    std::optional<Name> payer_name;
};
struct Eintrag
{
    std::optional<Info> transaction_info;
    std::optional<Zahler> payer_info;
};
struct Antwort
{
    std::optional<QList<Eintrag>> transaction_details;
    std::optional<qint64> page;
    std::optional<qint64> total_pages;
};

inline constexpr int hoechsteSeite = 1000;

// One page of the listing; throws antwortUnlesbar for anything but JSON of this shape.
Antwort antwort(QByteArrayView json);
QString zeitpunkt(const QDateTime& zeitpunkt);
// The page after `angefragt`, or nullopt when the window is complete. Throws antwortUnlesbar
// when the reply names another page than the one asked for.
std::optional<int> naechsteSeite(const Antwort& antwort, int angefragt);
QList<Posting> umsaetze(const Antwort& antwort);
std::optional<Posting> umsatz(const Eintrag& eintrag);
QString gegenpartei(const Eintrag& eintrag);
QString zweck(const Info& info, const Decimal& gebuehr);
std::optional<QString> buchungstext(const std::optional<QString>& status);

// ---- Both kinds ----

// The postings between `von` and `bis` through the chosen kind. Throws PayPalFehler,
// Abgebrochen on a stop.
Umsaetze umsaetze(const Zugang& zugang, const QDateTime& von, const QDateTime& bis, const Fortschritt& fortschritt,
    std::stop_token stopp, const Umgebung& umgebung = {});
// Returns when PayPal accepts the credentials; throws otherwise.
void pruefe(const Zugang& zugang, std::stop_token stopp, const Umgebung& umgebung = {});

} // namespace pq::PayPal

namespace pq::PayPalAbruf {

inline constexpr int ersterAbrufJahre = PayPal::hoechstensJahre;
inline constexpr int ueberlappungTage = 14;

// From when the account is fetched: three years back for an account without postings,
// otherwise 14 days before its newest posting, never earlier than three years back.
QDateTime beginn(const BankAccount& konto, const QDateTime& jetzt);

struct Abruf
{
    // The account with the fetched postings only (newest first), `lastUpdate`, `pendingTotal`
    // and, for the signature kind, the balance; merging with the stored postings is the caller's.
    BankAccount konto;
    // Windows whose postings PayPal still cut off after the finest halving.
    int abgeschnitteneFenster = 0;
};

// Fetches one PayPal account on the calling job thread. Throws PayPalFehler, Abgebrochen.
Abruf hole(const BankAccount& konto, const PayPal::Zugang& zugang, const QDateTime& jetzt,
    const PayPal::Fortschritt& fortschritt, std::stop_token stopp, const PayPal::Umgebung& umgebung = {});

} // namespace pq::PayPalAbruf
