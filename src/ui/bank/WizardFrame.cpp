/*
 * Builds the wizard page frame once in the constructor; after that only two flags change.
 * setzeCanContinue and setzeBusy each store their flag and call aktualisiere, which derives the
 * continue button's enabled state and the busy indicator's visibility from both flags. The
 * continue click handler checks the same flags and the callback again, so a click that still gets
 * through does nothing. The content widget is reparented onto the card, and the frame keeps a
 * pointer to it.
 */
#include "ui/bank/WizardFrame.h"

#include "ui/common/Design.h"
#include "ui/common/HelpButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

WizardFrame::WizardFrame(const QString& title, const HelpText& help, std::function<void()> onCancel,
    std::function<void()> onContinue, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    // Fixed to breite (560), so every page of the wizard has the same width whatever its content.
    setFixedWidth(breite);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(24, 24, 24, 24);
    spalte->setSpacing(16);

    m_titel = new QLabel(title, this);
    Design::alsTitel(*m_titel, 1.6);
    spalte->addWidget(m_titel, 0, Qt::AlignRight);

    // The page area: the content on the card, the help button over its top right corner.
    m_karte = new Karte(Design::Radius::panel, std::nullopt, this);
    m_karte->setMinimumHeight(seitenhoehe);
    auto* raster = new QGridLayout(m_karte);
    raster->setContentsMargins(0, 0, 0, 0);
    content->setParent(m_karte);
    // The extra 16 on the right keeps the content clear of the help button, which sits in the same
    // grid cell.
    content->setContentsMargins(24, 24, 24 + 16, 24);
    raster->addWidget(content, 0, 0);
    m_hilfe = new HelpButton(help, m_karte);
    auto* hilfeplatz = new QWidget(m_karte);
    auto* hilfelayout = new QHBoxLayout(hilfeplatz);
    hilfelayout->setContentsMargins(12, 12, 12, 12);
    hilfelayout->addWidget(m_hilfe);
    // Same cell (0, 0) as the content, so the grid stacks the two. The alignment pins the button's
    // holder to the top right instead of stretching it over the content.
    raster->addWidget(hilfeplatz, 0, 0, Qt::AlignTop | Qt::AlignRight);
    spalte->addWidget(m_karte, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(8);
    knoepfe->addStretch(1);
    m_fortschritt = Design::beschaeftigt(this, QStringLiteral("Bitte warten"));
    m_fortschritt->setFixedWidth(48);
    knoepfe->addWidget(m_fortschritt);
    knoepfe->addSpacing(4);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setAutoDefault(false);
    // The callback is moved into the lambda; an empty function makes the click a no-op.
    connect(m_abbrechen, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel)
            onCancel();
    });
    knoepfe->addWidget(m_abbrechen);
    m_weiter = new QPushButton(QStringLiteral("Weiter"), this);
    m_weiter->setDefault(true);
    m_weiter->setAutoDefault(true);
    connect(m_weiter, &QPushButton::clicked, this, [this, onContinue = std::move(onContinue)] {
        if (m_canContinue && !m_busy && onContinue)
            onContinue();
    });
    knoepfe->addWidget(m_weiter);
    spalte->addLayout(knoepfe);
    // Applies the initial flags (may continue, not busy), so the indicator starts hidden.
    aktualisiere();
}

void WizardFrame::setzeContinueTitle(const QString& titel)
{
    m_weiter->setText(titel);
}

void WizardFrame::setzeCanContinue(bool kann)
{
    m_canContinue = kann;
    aktualisiere();
}

void WizardFrame::setzeBusy(bool busy)
{
    m_busy = busy;
    aktualisiere();
}

void WizardFrame::aktualisiere()
{
    // Example: canContinue true and busy true give a disabled button and a visible indicator.
    m_weiter->setEnabled(m_canContinue && !m_busy);
    m_fortschritt->setVisible(m_busy);
}

} // namespace pq

#include "moc_WizardFrame.cpp"
