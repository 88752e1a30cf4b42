#pragma once

#include "fints/message/FinTSDauerauftraege.h"
#include "fints/message/FinTSDialog.h"
#include "platform/Einstellungen.h"
#include "platform/Schluesselbund.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace pq {

// What opening a dialog with a bank again needs without asking the user: one record per
// bank login, kept as JSON in the system keyring.
struct Bankzugang
{
    QString bankleitzahl;
    QString adresse;
    QString benutzerkennung;
    std::optional<QString> kundenID;
    QString kundensystemID = QStringLiteral("0");
    std::optional<QString> tanVerfahren;
    std::optional<int> tanFassung;
    std::optional<QString> tanMedium;
    std::optional<QString> pin;
    std::optional<QString> institut;

    // Bank code, a colon and the user id: the account name of the keyring item.
    QString kennung() const { return bankleitzahl + u':' + benutzerkennung; }
    bool hatPIN() const { return pin && !pin->isEmpty(); }
    // The user side of a dialog: security function 999 unless a TAN method is stored.
    FinTS::Zugang alsZugang() const;

    bool operator==(const Bankzugang&) const = default;
};

// The keyring items of the bank logins: service "<program id>.FinTS", the login's
// `kennung` as account, the record as JSON.
namespace BankZugangSpeicher {

inline QString dienst()
{
    return Schluesselbund::programmkennung() + QStringLiteral(".FinTS");
}
inline QString bezeichnung()
{
    return QStringLiteral("Pennyquill Bankzugang");
}

class Fehler : public UserErrorBase<Fehler>
{
public:
    enum class Fall { schluesselbund };
    explicit Fehler(qint32 status);
    Fall fall() const { return Fall::schluesselbund; }
    qint32 status() const { return m_status; }

private:
    qint32 m_status;
};

// Absent optional fields are left out, never written as null.
QByteArray kodiere(const Bankzugang& zugang);
// nullopt when a required key is missing or a value has the wrong type.
std::optional<Bankzugang> dekodiere(const QByteArray& json);

// Stores the record, replacing the login's item in place; a failure leaves the old item
// as it was. Throws Fehler.
void sichere(const Bankzugang& zugang, Schluesselbund& in = Schluesselbund::system());
// Whatever goes wrong gives nullopt.
std::optional<Bankzugang> lies(const QString& kennung, Schluesselbund& in = Schluesselbund::system());
// All readable records, sorted by `kennung`.
QList<Bankzugang> alle(Schluesselbund& in = Schluesselbund::system());
// The first readable record of the bank in the order of `kennung`.
std::optional<Bankzugang> fuer(const QString& bankleitzahl, Schluesselbund& in = Schluesselbund::system());
// Rewrite the record when the value is new; a storing failure keeps the old record.
void merke(const QString& kundensystemID, const QString& zu, Schluesselbund& in = Schluesselbund::system());
void merke(std::optional<int> tanFassung, const QString& zu, Schluesselbund& in = Schluesselbund::system());
// Failures are ignored.
void loesche(const QString& kennung, Schluesselbund& in = Schluesselbund::system());

} // namespace BankZugangSpeicher

// The standing-order parameters of each bank, under "dauerauftrag.<BLZ>" in the settings:
// the monthly rhythms, execution days, weekly rhythms and weekdays, each as numbers joined
// by ",", the four joined by ";". May be used from any thread.
namespace Dauerauftragsspeicher {

// Nothing happens for an empty bank code or absent parameters.
void merke(const std::optional<FinTS::Dauerauftragsparameter>& parameter, const QString& fuer,
    Einstellungen& in = Einstellungen::shared());
// nullopt when nothing is stored, the text has other than four parts, or it names neither
// a monthly rhythm nor an execution day.
std::optional<FinTS::Dauerauftragsparameter> fuer(
    const QString& bankleitzahl, Einstellungen& in = Einstellungen::shared());

} // namespace Dauerauftragsspeicher

} // namespace pq
