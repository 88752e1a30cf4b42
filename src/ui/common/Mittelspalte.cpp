#include "ui/common/Mittelspalte.h"

#include <QBoxLayout>

namespace pq {

Mittelspalte::Mittelspalte(QWidget* spalte, QWidget* parent)
    : QScrollArea(parent)
    , m_spalte(spalte)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    auto* flaeche = new QWidget;
    flaeche->setObjectName(QStringLiteral("mittelspalteFlaeche"));
    // Stretches on every side centre the column; being a layout of its own, the row passes the
    // column's height for its width up to the scroll area, which never makes it shorter.
    auto* senkrecht = new QVBoxLayout(flaeche);
    senkrecht->addStretch(1);
    auto* waagerecht = new QHBoxLayout;
    waagerecht->addStretch(1);
    waagerecht->addWidget(spalte);
    waagerecht->addStretch(1);
    senkrecht->addLayout(waagerecht);
    senkrecht->addStretch(1);
    setWidget(flaeche);
    flaeche->setAutoFillBackground(false);
}

} // namespace pq

#include "moc_Mittelspalte.cpp"
