/*
 * Builds a centred empty-state panel: a column of three labels between two equal stretches. The
 * symbol is fixed at construction, while the title and description stay blank until setzeText
 * fills them.
 */
#include "ui/common/Leerzustand.h"

#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pq {

Leerzustand::Leerzustand(const QString& symbol, QWidget* parent)
    : QWidget(parent)
{
    auto* spalte = new QVBoxLayout(this);
    spalte->setSpacing(10);
    // This stretch and the one after the description row share the spare height equally, so the
    // group sits vertically centred.
    spalte->addStretch(1);
    m_symbol = new QLabel(this);
    m_symbol->setAlignment(Qt::AlignCenter);
    // The symbol is tinted once, with the secondary text colour the widget has at construction.
    m_symbol->setPixmap(Symbolbild::pixmap(symbol, 36, Design::sekundaerText(*this)));
    spalte->addWidget(m_symbol);

    m_titel = new QLabel(this);
    m_titel->setObjectName(QStringLiteral("leerTitel"));
    // Plain text, so a title is never read as markup.
    m_titel->setTextFormat(Qt::PlainText);
    m_titel->setAlignment(Qt::AlignCenter);
    m_titel->setWordWrap(true);
    m_titel->setFont(Design::skaliert(m_titel->font(), Design::Schrift::blattTitel));
    spalte->addWidget(m_titel);

    m_beschreibung = new QLabel(this);
    m_beschreibung->setObjectName(QStringLiteral("leerBeschreibung"));
    m_beschreibung->setTextFormat(Qt::PlainText);
    m_beschreibung->setAlignment(Qt::AlignCenter);
    m_beschreibung->setWordWrap(true);
    m_beschreibung->setMaximumWidth(420);
    m_beschreibung->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    Design::alsSekundaertext(*m_beschreibung);
    // Centred by stretches, not by alignment: an aligned label gets only its one-line width and
    // then too little height for its wrapped lines.
    auto* mitte = new QHBoxLayout;
    mitte->addStretch(1);
    // Stretch factors 1:3:1 give the description three fifths of the row's spare width, still
    // capped at 420 pixels.
    mitte->addWidget(m_beschreibung, 3);
    mitte->addStretch(1);
    spalte->addLayout(mitte);
    spalte->addStretch(1);
}

void Leerzustand::setzeText(const QString& titel, const QString& beschreibung)
{
    m_titel->setText(titel);
    m_beschreibung->setText(beschreibung);
    // An empty description is hidden rather than left as a blank line under the title.
    m_beschreibung->setVisible(!beschreibung.isEmpty());
}

} // namespace pq

#include "moc_Leerzustand.cpp"
