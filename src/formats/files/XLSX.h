#pragma once

#include "formats/files/FehlerMitArt.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Office Open XML workbooks: the first worksheet as rows of texts (dates as German day
// texts, numbers as German decimal texts), and the cell references and serial day numbers
// that reading and writing share.
namespace pq::XLSX {

enum class LeseFehlerArt { keinXLSX, keinBlatt, leer, zuGross };

class LeseFehler : public FehlerMitArt<LeseFehler, LeseFehlerArt>
{
public:
    static LeseFehler keinXLSX();
    static LeseFehler keinBlatt();
    static LeseFehler leer();
    static LeseFehler zuGross();

private:
    using FehlerMitArt::FehlerMitArt;
};

// Limits for untrusted workbooks: the file, the widest column (XFD) and the cells of a sheet,
// empty cells padded in before a later one included.
inline constexpr qsizetype groessteDatei = 100LL * 1024 * 1024;
inline constexpr qint64 letzteSpalte = 16384;
inline constexpr qint64 meisteZellen = 20'000'000;

using Zeilen = QList<QStringList>;

// Built-in number formats that show dates or times.
extern const QSet<int> eingebauteDatumsformate;

// A file that cannot be read or is larger than `groessteDatei` throws DateiFehler.
Zeilen lies(const QString& datei);
// Throws LeseFehler or Zip::ZipFehler.
Zeilen lies(const QByteArray& archiv);

// The shared strings in order, rich-text runs joined; keinXLSX when the part is not well-formed.
QStringList gemeinsameZeichenketten(const QByteArray& xml);
// The cell-style indexes whose number format shows a date; keinXLSX when not well-formed.
QSet<int> datumsStile(const QByteArray& xml);
Zeilen tabelle(const QByteArray& blatt, const QStringList& zeichenketten, const QSet<int>& datumsstile);

bool istDatumsformat(QStringView code);
// The day as "dd.MM.yyyy" in UTC; a serial outside the years 1 to 9999 stays as its text.
QString datumText(double seriennummer, const QString& text = QString());
// A number in the file's notation ("1E3", "-0.5") as German decimal text; other text unchanged.
QString zahlText(const QString& text);
// Lines joined by ";" with LF after each.
QString csv(const Zeilen& zeilen);

// 30 December 1899, the day that serial number 0 stands for.
inline const QDate bezugstag { 1899, 12, 30 };

// "AB12" gives 28; 0 when the reference does not start with a letter.
qint64 spalte(QStringView bezug);
// Column 1, row 1 gives "A1"; column 27, row 3 "AA3".
QString bezug(qint64 spalte, qint64 zeile);
// The calendar day of the moment in the local time zone, counted from `bezugstag`.
double seriennummer(const QDateTime& zeitpunkt);

} // namespace pq::XLSX
