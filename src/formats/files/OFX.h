#pragma once

#include "formats/files/FehlerMitArt.h"
#include "model/Decimal.h"
#include "model/Posting.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Reader of bank statements in the Open Financial Exchange format, version 1 (SGML, leaf
// elements without end tags) and version 2 (XML), with one tokenizer for both. Only bank
// statements (STMTRS) are read, no credit-card or investment statements.
namespace pq::OFX {

struct Marke
{
    enum class Art { beginn, ende, feld };
    Art art;
    QString name; // the tag text, attributes included
    QString wert; // the entity-decoded text after an opening tag (feld only)

    bool operator==(const Marke&) const = default;
};

struct Auszug
{
    std::optional<QString> bankleitzahl; // BANKID
    std::optional<QString> kontonummer; // ACCTID
    std::optional<QString> iban; // the normalised ACCTID when it is a valid IBAN
    std::optional<QString> kontoart; // ACCTTYPE
    QString waehrung = QStringLiteral("EUR"); // CURDEF
    std::optional<QDateTime> von; // DTSTART
    std::optional<QDateTime> bis; // DTEND
    std::optional<Decimal> saldo; // the first readable BALAMT
    std::optional<QDateTime> saldoAm; // the first DTASOF
    QList<Posting> umsaetze;

    bool operator==(const Auszug&) const = default;

    QString anzeigename() const;
};

struct Ergebnis
{
    QList<Auszug> auszuege; // in document order, never empty in a returned result
    int uebersprungen = 0; // transactions that gave no posting

    bool operator==(const Ergebnis&) const = default;

    QList<Posting> umsaetze() const;
};

enum class LeseFehlerArt { keinOFX, leer, zuGross };

class LeseFehler : public FehlerMitArt<LeseFehler, LeseFehlerArt>
{
public:
    static LeseFehler keinOFX();
    static LeseFehler leer();
    static LeseFehler zuGross();

private:
    using FehlerMitArt::FehlerMitArt;
};

// A file that cannot be read or is larger than 64 MiB throws DateiFehler, its content LeseFehler.
Ergebnis liesDatei(const QString& pfad);
// Decodes by the header (ENCODING USASCII/ISO-8859-1/LATIN1 as ISO 8859-1, or as
// Windows-1252 when CHARSET says 1252), otherwise as UTF-8, failing that as ISO 8859-1.
Ergebnis lies(const QByteArray& daten);
Ergebnis lies(const QString& text);

// The header fields of an OFX 1 file ("OFXHEADER:100" …), keys upper-cased.
QHash<QString, QString> kopf(QStringView text);
QList<Marke> marken(QStringView text);
QString entschluesselt(const QString& text); // the five XML entities
// 12:00 local time of the day in the first eight digits (yyyyMMdd); a day beyond its
// month rolls over into the next.
std::optional<QDateTime> datum(QStringView text);
std::optional<Decimal> betrag(QStringView text);
// The German booking text of a TRNTYPE ("POS" gives "Kartenzahlung"), none for others.
std::optional<QString> buchungstext(const std::optional<QString>& trnType);
// The TRNTYPE for a German booking text; DEBIT or CREDIT by the amount for other texts.
QString trnType(const std::optional<QString>& buchungstext, const Decimal& betrag);

} // namespace pq::OFX
