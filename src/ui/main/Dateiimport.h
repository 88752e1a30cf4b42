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

// The import preview's warning for a text file that is partly UTF-8 and partly not.
inline const QString gemischtHinweis
    = QStringLiteral("Die Datei ist nicht einheitlich kodiert – Umlaute können falsch erscheinen.");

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
    std::optional<QString> hinweis; // with `zuordnen`: the warning for the preview that follows

    bool operator==(const Gelesen&) const = default;
};

// The name filters of the file dialog: the supported types, then all files.
QStringList filter();

// Reads the file; throws the readers' errors (UserError with a German text). Within a
// Stoppbereich whose token is stopped, the readers end early and this throws Abgebrochen.
Gelesen lies(const QString& pfad, const QList<Category>& kategorien);

// Bytes as UTF-8, or as ISO 8859-1 (which takes any bytes) when they are no valid UTF-8
// throughout; control characters other than tab and line breaks are removed.
QString alsText(const QByteArray& bytes);
// Whether the bytes hold both well-formed multi-byte UTF-8 sequences and bytes that are no
// UTF-8: then one reading or the other shows some umlauts wrong.
bool gemischtKodiert(const QByteArray& bytes);

} // namespace Dateiimport
} // namespace pq
