/*
 * Maps an export format to its file type and to the bytes to write, and picks the chosen accounts.
 * Both mappings switch over Exportformat::Art. Of the formats, only camt, OFX and XLSX receive the
 * time stamp, and CSV is built as text and encoded as UTF-8.
 */
#include "ui/main/Ausgabe.h"

#include "formats/files/CSVExport.h"
#include "formats/files/XLSXExport.h"

namespace pq {

namespace Ausgabe {

Dateityp dateityp(const Exportformat& format)
{
    switch (format.art) {
    case Exportformat::Art::camt:
        return Dateityp::xml();
    case Exportformat::Art::mt940:
        return Dateityp::sta();
    case Exportformat::Art::ofx:
        return Dateityp::ofx();
    case Exportformat::Art::csv:
        return Dateityp::csv();
    case Exportformat::Art::xlsx:
        return Dateityp::xlsx();
    }
    // Reached only for an Art value outside the listed cases, which falls back to CSV.
    return Dateityp::csv();
}

// Keeps the order of alle, not of ids. Ids that match no account are ignored, and an account
// listed twice in alle is kept twice.
QList<BankAccount> gewaehlteKonten(const QList<BankAccount>& alle, const QSet<QString>& ids)
{
    QList<BankAccount> konten;
    for (const BankAccount& k : alle) {
        if (ids.contains(k.id))
            konten.append(k);
    }
    return konten;
}

QByteArray exportdaten(const Exportformat& format, const QList<BankAccount>& konten, const QList<Category>& kategorien,
    const QDateTime& jetzt)
{
    switch (format.art) {
    case Exportformat::Art::camt:
        return Camt053Export::daten(konten, format.camt, jetzt);
    case Exportformat::Art::mt940:
        return MT940Export::daten(konten, format.mt940);
    case Exportformat::Art::ofx:
        return OFXExport::daten(konten, format.ofx, jetzt);
    case Exportformat::Art::csv:
        return CSVExport::text(konten, kategorien).toUtf8();
    case Exportformat::Art::xlsx:
        return XLSXExport::daten(konten, kategorien, jetzt);
    }
    // An Art value outside the listed cases gives empty data.
    return {};
}

} // namespace Ausgabe
} // namespace pq
