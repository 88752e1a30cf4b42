#pragma once

#include "model/BankAccount.h"
#include "model/Category.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The postings of chosen accounts as CSV text in the column layout of the MoneyMoney CSV
// export, which the program's own table import reads back.
namespace pq::CSVExport {

// "Datum", "Wertstellung", "Kategorie", "Name", "Verwendungszweck", "Konto", "Bank",
// "Betrag", "Währung".
const QStringList& kopf();

// The header line and one line per posting, the accounts in the given order and each
// account's postings newest first; lines end with LF, the last one too. A name or purpose
// that a spreadsheet program would take as a formula starts with an apostrophe.
QString text(const QList<BankAccount>& konten, const QList<Category>& kategorien);
// The UTF-8 bytes of `text`, as the file holds them.
QByteArray daten(const QList<BankAccount>& konten, const QList<Category>& kategorien);

} // namespace pq::CSVExport
