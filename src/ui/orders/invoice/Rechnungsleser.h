#pragma once

#include "ui/orders/invoice/GiroCode.h"
#include "ui/orders/invoice/InvoiceScan.h"

#include <QString>
#include <optional>
#include <stop_token>

namespace pq {

// What reading one invoice gave: its GiroCode, else the payment data of its text, else
// nothing to read. A GiroCode of an unknown version is refused with its reason, and its file
// is not read further.
struct Rechnungsfund
{
    enum class Art { giroCode, fliesstext, nichtsZuLesen, giroCodeAbgelehnt };
    Art art = Art::nichtsZuLesen;
    std::optional<GiroCodeDaten> giroCode; // with `giroCode`
    ErkannteRechnung erkannt; // with `fliesstext`; may be empty
    QString grund; // with `giroCodeAbgelehnt`

    bool operator==(const Rechnungsfund&) const = default;
};

// Reads an invoice file or text on a worker thread; no widgets, no state.
namespace Rechnungsleser {

// Text is read only from regular files of at most this size (PDF text is bounded the same).
inline constexpr qsizetype hoechstensTextBytes = 2 * 1024 * 1024;

// The text of a file: for a name ending in ".pdf" (any case) the text layer of every page,
// joined by line breaks, CR LF made LF; otherwise the file's content when it is valid UTF-8.
// None when there is none or it cannot be read.
std::optional<QString> text(const QString& pfad, std::stop_token stopp = {});

// GiroCode first, then the text of the file.
Rechnungsfund lies(const QString& pfad, std::stop_token stopp = {});

// The payment data of pasted or e-mail text.
Rechnungsfund liesText(const QString& text);

} // namespace Rechnungsleser

} // namespace pq
