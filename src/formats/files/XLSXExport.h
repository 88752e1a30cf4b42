#pragma once

#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <variant>

// Postings of several accounts as an Excel workbook with one sheet: a header row and one row
// per posting, dates as date cells and amounts as numbers, so that spreadsheet programs can
// sort and calculate with them.
namespace pq::XLSXExport {

struct Leer
{
    bool operator==(const Leer&) const = default;
};
// text, number, date, or an empty cell that is not written at all.
using Zelle = std::variant<QString, Decimal, QDateTime, Leer>;
using Tabelle = QList<QList<Zelle>>;

enum class Stil { standard = 0, fett = 1, datum = 2, betrag = 3 };

extern const QStringList spalten;
extern const QString inhaltstypen;
extern const QString wurzelbeziehungen;
extern const QString mappenbeziehungen;
extern const QString stile;

// `zeitpunkt` is the members' time stamp.
QByteArray daten(const QList<BankAccount>& konten, const QList<Category>& kategorien,
    const QDateTime& zeitpunkt = QDateTime::currentDateTimeUtc());
Tabelle zeilen(const QList<BankAccount>& konten, const QList<Category>& kategorien);
QByteArray archiv(const Tabelle& zeilen, const QString& blattname = QStringLiteral("Umsätze"),
    const QDateTime& zeitpunkt = QDateTime::currentDateTimeUtc());
QString arbeitsmappe(const QString& blattname);
QString blatt(const Tabelle& zeilen);
QString zellenXML(const Zelle& zelle, const QString& bezug, bool kopfzeile);
QString maskiert(const QString& text);
// Rounded half away from zero to two places, point as separator: 12.345 gives "12.35".
QString zahlText(const Decimal& wert);

} // namespace pq::XLSXExport
