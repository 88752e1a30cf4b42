#include "ui/reports/AuszugDruckansicht.h"

#include "ui/reports/Seitendruck.h"

#include <QGraphicsView>
#include <QPrinter>

namespace pq {

AuszugDruckansicht::AuszugDruckansicht(const KontoDruck::Auszug& auszug, QPrinter& drucker, QWidget* parent)
    : QPrintPreviewWidget(&drucker, parent)
    , m_auszug(auszug)
{
    Seitendruck::richteEin(drucker);
    baueNeu(auszug.optionen);
    connect(this, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        Seitendruck::drucke(*p, 1, m_satz.seitenzahl(),
            [this](QPainter& painter, int seite) { KontoDruck::zeichneSeite(painter, m_satz, seite); });
    });
    setViewMode(QPrintPreviewWidget::SinglePageView);
    setZoomMode(QPrintPreviewWidget::FitToWidth);
    // Fitted to its width, a page taller than the view shows the vertical scroll bar, which
    // narrows the view, which fits the page anew, which may hide the bar again: the preview
    // then re-lays itself out without end and the event loop never rests. A bar that always
    // shows keeps the width fixed.
    for (QGraphicsView* ansicht : findChildren<QGraphicsView*>()) {
        ansicht->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ansicht->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void AuszugDruckansicht::setzeOptionen(const KontoDruck::Optionen& optionen)
{
    if (optionen == m_satz.auszug.optionen)
        return;
    baueNeu(optionen);
    updatePreview();
}

void AuszugDruckansicht::baueNeu(const KontoDruck::Optionen& optionen)
{
    KontoDruck::Auszug a = m_auszug;
    a.optionen = optionen;
    m_satz = KontoDruck::satz(a);
    ++m_aufbauten;
}

bool AuszugDruckansicht::druckeAuf(QPrinter& drucker) const
{
    return Seitendruck::druckeBereich(drucker, m_satz.seitenzahl(),
        [this](QPainter& painter, int seite) { KontoDruck::zeichneSeite(painter, m_satz, seite); });
}

} // namespace pq

#include "moc_AuszugDruckansicht.cpp"
