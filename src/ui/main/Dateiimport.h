#pragma once

#include "model/CSV.h"
#include "model/Category.h"
#include "model/Decimal.h"
#include "model/Importvorschlag.h"
#include "model/MoneyMoneyImport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// Reading an imported file by its extension: bank statements, spreadsheets and text. Pure
// and thread-safe, so it runs on a worker thread; every reader is bounded.
namespace Dateiimport {

// The largest text file read (a CSV export of many years stays well below it).
constexpr qsizetype hoechsteTextgroesse = 64 * 1024 * 1024;

// The postings for one import preview: of one account for a statement file.
struct Vorschau
{
    MoneyMoneyImport::Ergebnis ergebnis;
    std::optional<Importvorschlag> vorschlag;
    QString waehrung; // the statement's currency; empty without a suggestion

    bool operator==(const Vorschau&) const = default;
};

// What a file gave: previews in turn (several for a statement file with several accounts),
// or a table whose columns the user must map (header first).
struct Gelesen
{
    QList<Vorschau> vorschauen;
    std::optional<CSV::Zeilen> zuordnen;

    bool operator==(const Gelesen&) const = default;
};

// The name filters of the file dialog: the supported types, then all files.
QStringList filter();

// Reads the file; throws the readers' errors (UserError with a German text).
Gelesen lies(const QString& pfad, const QList<Category>& kategorien);

// Bytes as UTF-8, or as ISO 8859-1 (which takes any bytes) when they are no valid UTF-8.
QString alsText(const QByteArray& bytes);

} // namespace Dateiimport
} // namespace pq
