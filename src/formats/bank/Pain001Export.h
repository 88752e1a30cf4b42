#pragma once

#include "model/Decimal.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Writer of ISO 20022 customer credit transfer initiations (pain.001.001.03, German DK
// customer schema): one group header and one payment information block holding any number
// of credit transfers from one debtor account. Every document it returns is valid to that
// schema; input the schema cannot carry is refused with a German error rather than written.
// The text functions here also serve the pain.008 writer.
namespace pq::Pain001Export {

// An order the document cannot carry: an unknown version, an amount or currency the
// schema refuses, a missing name, a malformed IBAN or BIC.
class Fehler : public UserErrorBase<Fehler>
{
public:
    using UserErrorBase::UserErrorBase;
};

enum class Art {
    sepa,
    ausland, // urgent foreign transfer: service level NURG, address and charges of the creditor
};
QString serviceLevel(Art art); // "SEPA", "NURG"

struct Auftraggeber
{
    QString name;
    QString iban;
    std::optional<QString> bic;

    bool operator==(const Auftraggeber&) const = default;
};

struct Posten
{
    QString empfaenger;
    QString empfaengerIBAN;
    std::optional<QString> empfaengerBIC;
    Decimal betrag;
    QString waehrung = QStringLiteral("EUR");
    std::optional<QString> zweck;
    std::optional<QString> referenz; // end-to-end reference
    // Written only for `ausland`:
    std::optional<QString> empfaengerStrasse;
    std::optional<QString> empfaengerOrt;
    std::optional<QString> empfaengerLand; // ISO country code
    std::optional<QString> gebuehren; // charge bearer code

    bool operator==(const Posten&) const = default;
};

// The requested execution date that asks for execution at once.
inline const QString sofortAusland = QStringLiteral("1999-01-01");
inline const QString standardFassung = QStringLiteral("pain.001.001.03");

// The versions this writer produces; callers pick the bank's version from these.
QStringList schreibbareFassungen();

// The document as UTF-8 bytes, with a new message identifier and the current time.
// Throws Fehler for a version not in schreibbareFassungen() and for orders the schema
// cannot carry (see xml).
QByteArray daten(Art art, const Auftraggeber& auftraggeber, const QList<Posten>& posten,
    const std::optional<QDateTime>& ausfuehrung, const QString& fassung = standardFassung);

// The document text. Names, purposes, references and address lines are brought into the
// SEPA character set and cut to their lengths (sepaText, sepaKennung). Throws Fehler for an
// unknown version, no transaction, an amount that is not 0.01 to 999999999.99 in whole
// cents, a currency other than EUR, a name left empty, a malformed IBAN, BIC or country,
// or charges other than SLEV (the only charge code of the schema).
QString xml(Art art, const Auftraggeber& auftraggeber, const QList<Posten>& posten,
    const std::optional<QDateTime>& ausfuehrung, const QString& nachrichtID, const QDateTime& erstellt,
    const QString& fassung = standardFassung);

// "PQ" and 28 upper-case hexadecimal digits of a new random UUID (30 characters).
QString kennung();

// XML character escaping; characters below U+0020 are dropped.
QString escape(QStringView text);
// Every white-space character removed, then upper-cased (IBANs, BICs, creditor identifiers):
// GlaeubigerID::normalisiert.
QString blank(QStringView text);
// The day in the local time zone, "yyyy-MM-dd".
QString tagText(const QDateTime& zeitpunkt);
// Local date and time "yyyy-MM-ddTHH:mm:ss" without fraction or offset.
QString zeitpunktText(const QDateTime& zeitpunkt);
// Absolute value with two decimals, half away from zero ("1234.50").
QString betragText(const Decimal& betrag);

// Free text (names, purpose, address lines) in the character set German banks accept:
// the SEPA Latin set plus the umlauts, "ß", "&", "*", "$" and "%". Accents are dropped,
// other characters and line breaks become a blank, runs of blanks shrink to one, the
// ends are trimmed and the text is cut to `hoechstens` characters.
QString sepaText(QStringView text, int hoechstens);
// An identifier (end-to-end reference) in the restricted SEPA set (letters, digits,
// "/-?:().,'+" and the blank): umlauts spelt out ("ä" → "ae"), the rest as sepaText.
QString sepaKennung(QStringView text, int hoechstens);

// The lengths the schema gives a purpose and a name; what is longer is cut by sepaText.
inline constexpr int zweckHoechstens = 140;
inline constexpr int nameHoechstens = 70;
// The number of characters sepaText makes of `text` before any cut ("€" counts as "EUR").
int sepaLaenge(QStringView text);
// Whether `text` without blanks, in upper case, has the form of a BIC (8 or 11 characters).
bool istBIC(QStringView text);
// Whether a name keeps at least one character once brought into the bank's character set.
bool behaeltZeichen(QStringView name);

// Checks shared with the pain.008 writer; each throws Fehler naming `wer` (for example
// "des Empfängers") when the value cannot be written.
namespace pruefung {
// Refuses a version that is not among `fassungen`, naming those that are.
void fassung(const QString& fassung, const QStringList& fassungen);
// The IBAN without blanks in upper case when it has the form of an IBAN.
QString iban(QStringView text, const QString& wer);
// The BIC without blanks in upper case; absent when absent or empty.
std::optional<QString> bic(const std::optional<QString>& text, const QString& wer);
// The name as sepaText of at most 70 characters; a name left empty is refused.
QString name(QStringView text, const QString& wer);
// betragText of an amount of 0.01 to 999999999.99 in whole cents, in euros.
QString betrag(const Decimal& betrag, const QString& waehrung);
// A two-letter country code in upper case; absent when absent or empty.
std::optional<QString> land(const std::optional<QString>& text, const QString& wer);
} // namespace pruefung

} // namespace pq::Pain001Export
