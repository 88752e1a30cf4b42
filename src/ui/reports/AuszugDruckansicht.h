#pragma once

#include "model/KontoDruck.h"
#include "reports/KontoDruck.h"

#include <QPrintPreviewWidget>

class QPrinter;

namespace pq {

// The preview of a statement's pages on an A4 portrait printer. It lays the statement out once
// with its current options and again only when the options change; the preview, the printer
// and a PDF all draw that same layout.
class AuszugDruckansicht : public QPrintPreviewWidget
{
    Q_OBJECT

public:
    // The printer must outlive the view; it is set to A4 portrait, full page, without margins.
    AuszugDruckansicht(const KontoDruck::Auszug& auszug, QPrinter& drucker, QWidget* parent = nullptr);

    const KontoDruck::Auszug& auszug() const { return m_auszug; }
    KontoDruck::Optionen optionen() const { return m_satz.auszug.optionen; }
    // Lays the statement out anew with these options and refreshes the preview; the same
    // options again change nothing.
    void setzeOptionen(const KontoDruck::Optionen& optionen);
    // The statement as laid out now.
    const KontoDruck::Satz& satz() const { return m_satz; }
    int seitenzahl() const { return m_satz.seitenzahl(); }
    // How often the statement has been laid out since the view was made.
    int aufbauten() const { return m_aufbauten; }

    // Prints the pages the printer's range asks for (all of them without a range).
    bool druckeAuf(QPrinter& drucker) const;

private:
    void baueNeu(const KontoDruck::Optionen& optionen);

    const KontoDruck::Auszug m_auszug;
    KontoDruck::Satz m_satz;
    int m_aufbauten = 0;
};

} // namespace pq
