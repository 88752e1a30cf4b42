/*
 * Tells whether a fetched statement's bytes begin with the PDF signature.
 */
#include "model/FinTSKontoauszug.h"

namespace pq::FinTS {

bool Kontoauszug::istPDF() const
{
    return pdf.startsWith("%PDF");
}

} // namespace pq::FinTS
