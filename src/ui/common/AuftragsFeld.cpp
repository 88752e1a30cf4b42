/*
 * Builds one form row: a title label right-aligned in a fixed 130-point column, in the secondary
 * text colour and set as the content's buddy, then the content widget. Both are aligned to the top
 * of the row.
 */
#include "ui/common/AuftragsFeld.h"

#include "ui/common/Design.h"

#include <QHBoxLayout>
#include <QLabel>

namespace pq {

AuftragsFeld::AuftragsFeld(const QString& titel, QWidget* inhalt, QWidget* parent)
    : QWidget(parent)
    , m_inhalt(inhalt)
{
    auto* reihe = new QHBoxLayout(this);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(12);
    m_titel = new QLabel(titel, this);
    m_titel->setTextFormat(Qt::PlainText);
    m_titel->setFixedWidth(titelbreite);
    m_titel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_titel->setContentsMargins(0, 3, 0, 0);
    Design::alsSekundaertext(*m_titel);
    m_titel->setBuddy(inhalt);
    reihe->addWidget(m_titel, 0, Qt::AlignTop);
    // The row becomes the content's parent, so the content is deleted together with the row.
    inhalt->setParent(this);
    reihe->addWidget(inhalt, 1, Qt::AlignTop);
}

} // namespace pq

#include "moc_AuftragsFeld.cpp"
