#pragma once

#include "formats/files/Camt053Export.h"
#include "formats/files/MT940Export.h"
#include "formats/files/OFXExport.h"

#include <QList>
#include <QString>
#include <optional>

namespace pq {

// The file format of a posting export with its options: the export sheet edits it, the main
// window keeps it between exports and hands it to the writer. Only the options of `art` count
// for `id`, `titel`, `endung` and `erklaerung`; equality compares every field.
struct Exportformat
{
    enum class Art { camt, mt940, ofx, csv, xlsx };

    Art art = Art::csv;
    Camt053Export::Fassung camt = Camt053Export::Fassung::zwei;
    MT940Export::Einstellungen mt940;
    OFXExport::Fassung ofx = OFXExport::Fassung::eins;

    bool operator==(const Exportformat&) const = default;

    // A fresh format of the kind with its default options (camt version 2, both MT940
    // switches on, OFX 1).
    static Exportformat mitArt(Art art);
    // The kinds in the order of the format menu: csv, camt, mt940, ofx, xlsx.
    static const QList<Art>& menue();
    // "camt", "mt940", "ofx", "csv", "xlsx": the tag of the format menu.
    static QString artText(Art art);
    static std::optional<Art> artAusText(const QString& text);
    // The menu entry of a kind, e.g. "MoneyMoney CSV (.csv)".
    static QString titel(Art art);

    QString artText() const { return artText(art); }
    // "camt.053.001.02", "mt940", "ofx1.6", "csv", "xlsx".
    QString id() const;
    QString titel() const { return titel(art); }
    // The file name extension without the dot.
    QString endung() const;
    // The explanation under the format controls.
    QString erklaerung() const;
    // The hint under the account count: categories for csv and xlsx, balances for statements.
    QString hinweis() const;
};

} // namespace pq
