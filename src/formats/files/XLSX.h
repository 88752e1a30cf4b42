#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Office Open XML workbooks: the cell references and serial day numbers that reading and
// writing share.
namespace pq::XLSX {

// 30 December 1899, the day that serial number 0 stands for.
inline const QDate bezugstag { 1899, 12, 30 };

// "AB12" gives 28; 0 when the reference does not start with a letter.
qint64 spalte(QStringView bezug);
// Column 1, row 1 gives "A1"; column 27, row 3 "AA3".
QString bezug(qint64 spalte, qint64 zeile);
// The calendar day of the moment in the local time zone, counted from `bezugstag`.
double seriennummer(const QDateTime& zeitpunkt);

} // namespace pq::XLSX
