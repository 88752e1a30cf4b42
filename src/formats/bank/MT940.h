#pragma once

#include "model/Kennungsvergaben.h"
#include "model/Decimal.h"
#include "model/Posting.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Reader of MT940 customer statements in the German usage: the information field :86:
// is structured by "?" subfields and carries the SEPA keywords (EREF+, SVWZ+ …) in its
// purpose lines. Every posting it produces is booked.
namespace pq::MT940 {

struct Feld
{
    QString kennung; // "20", "25", "28C", "60F", "61", "86" …
    QString inhalt; // after the tag's closing colon, continuation lines appended

    bool operator==(const Feld&) const = default;
};

struct Auszug
{
    std::optional<QString> kontokennung;
    std::optional<QString> iban;
    QString waehrung = QStringLiteral("EUR");
    std::optional<QString> auszugsnummer;
    std::optional<Decimal> anfangssaldo;
    std::optional<Decimal> schlusssaldo;
    std::optional<QDateTime> schlusssaldoAm;
    QList<Posting> umsaetze;

    bool operator==(const Auszug&) const = default;

    QString anzeigename() const;
};

struct Ergebnis
{
    QList<Auszug> auszuege; // never empty in a returned result
    int uebersprungen = 0; // unreadable :61: lines

    bool operator==(const Ergebnis&) const = default;

    QList<Posting> umsaetze() const;
};

class LeseFehler : public UserErrorBase<LeseFehler>
{
public:
    enum class Art { keinMT940, leer, zuGross };

    static LeseFehler keinMT940();
    static LeseFehler leer();
    static LeseFehler zuGross();

    Art art() const noexcept { return m_art; }

private:
    LeseFehler(Art art, QString text)
        : UserErrorBase(std::move(text))
        , m_art(art)
    {
    }
    Art m_art;
};

// The parsed :61: statement line.
struct Umsatzkopf
{
    QDateTime valuta;
    QDateTime buchung;
    Decimal betrag;
    std::optional<QString> art;
    std::optional<QString> kundenreferenz;
    std::optional<QString> bankreferenz;
    bool storno = false;

    bool operator==(const Umsatzkopf&) const = default;
};

// The parsed :86: information field.
struct Verwendung
{
    std::optional<QString> buchungstext;
    QString zweck;
    std::optional<QString> name;
    std::optional<QString> iban;
    std::optional<QString> bankkennung;
    std::optional<QString> endeZuEnde;
    std::optional<QString> mandat;
    std::optional<QString> glaeubiger;

    bool operator==(const Verwendung&) const = default;
};

// The SEPA keyword values of one purpose text.
struct SepaFelder
{
    std::optional<QString> zweck; // SVWZ+
    std::optional<QString> endeZuEnde; // EREF+
    std::optional<QString> mandat; // MREF+
    std::optional<QString> glaeubiger; // CRED+
    std::optional<QString> abweichend; // ABWA+, else ABWE+
    std::optional<QString> iban; // IBAN+

    bool operator==(const SepaFelder&) const = default;
};

struct Kontozeile
{
    QString kennung;
    std::optional<QString> iban;
    std::optional<QString> waehrung;
};

struct Saldo
{
    Decimal wert;
    QString waehrung;
    QDateTime am;
};

// Reads a file; a file that cannot be read or is over the size limit throws DateiFehler,
// its content LeseFehler.
Ergebnis liesDatei(const QString& pfad);
// Bytes as UTF-8, or as ISO Latin-1 when they are no valid UTF-8.
Ergebnis lies(const QByteArray& daten);
Ergebnis lies(const QString& text);

// The steps of the reader, each depending only on its arguments (and the time zone).
QList<Feld> felder(const QString& text);
Kontozeile kontoZeile(const QString& inhalt);
std::optional<Saldo> saldo(const QString& inhalt);
std::optional<QDateTime> datum(QStringView yymmdd);
std::optional<QDateTime> buchungstag(QStringView mmdd, const QDateTime& valuta);
std::optional<Decimal> betrag(QStringView text);
std::optional<Umsatzkopf> umsatzkopf(const QString& inhalt);
Verwendung verwendung(const QString& inhalt);
SepaFelder sepaFelder(const QString& text);

} // namespace pq::MT940
