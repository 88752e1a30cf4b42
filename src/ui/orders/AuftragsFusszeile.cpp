/*
 * Builds an order window's footer and turns its state into what the two buttons show. The static
 * `knoepfe` maps a `Stand` to button texts, tooltips and whether the right button is enabled.
 * `setze` stores the state and applies that mapping to the widgets. On a click, the right button
 * checks the stored state again to choose between `speichern` and `absenden`.
 */
#include "ui/orders/AuftragsFusszeile.h"

#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Symbolbild.h"
#include "ui/orders/Auftragsstand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace pq {

AuftragsFusszeile::Knoepfe AuftragsFusszeile::knoepfe(const Stand& s)
{
    Knoepfe k;
    // In save mode the right button is enabled exactly when the order is ready.
    if (s.nurSpeichern) {
        k.links = QStringLiteral("Abbrechen");
        k.linksHilfe = QStringLiteral("Schließen, ohne zu speichern");
        k.rechts = QStringLiteral("Speichern");
        k.rechtsHilfe = s.speichernHilfe;
        k.rechtsAktiv = s.bereit;
        k.rechtsMitReturn = true;
        return k;
    }
    k.links = QStringLiteral("Schließen");
    k.rechts = QStringLiteral("Weiter");
    // "Weiter" needs both a send action and a ready order. Its tooltip gives the general button
    // hint when there is no send action, the handover text when the order is ready, and otherwise
    // the save hint. So `absenden` true with `bereit` false yields a disabled button showing
    // `speichernHilfe`.
    k.rechtsAktiv = s.bereit && s.absenden;
    if (!s.absenden)
        k.rechtsHilfe = Auftragsstand::knopfHilfe;
    else if (s.bereit)
        k.rechtsHilfe = QStringLiteral("An die Bank übergeben");
    else
        k.rechtsHilfe = s.speichernHilfe;
    return k;
}

AuftragsFusszeile::AuftragsFusszeile(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("auftragsFusszeile"));
    auto* reihe = new QHBoxLayout(this);
    reihe->setContentsMargins(16, 16, 16, 16);
    reihe->setSpacing(12);

    m_zahnrad = new QToolButton(this);
    m_zahnrad->setObjectName(QStringLiteral("zahnrad"));
    m_zahnrad->setAutoRaise(true);
    // InstantPopup opens the menu on the first click instead of needing a held press.
    m_zahnrad->setPopupMode(QToolButton::InstantPopup);
    m_zahnrad->setIcon(
        QIcon(Symbolbild::pixmap(QStringLiteral("gearshape"), 16, palette().color(QPalette::WindowText))));
    m_zahnrad->setToolTip(QStringLiteral("Weitere Möglichkeiten für diesen Auftrag"));
    m_zahnrad->setAccessibleName(QStringLiteral("Weitere Möglichkeiten für diesen Auftrag"));
    m_menue = new QMenu(m_zahnrad);
    m_zahnrad->setMenu(m_menue);
    reihe->addWidget(m_zahnrad);

    auto* hinweisfeld = new QWidget(this);
    auto* hinweisreihe = new QHBoxLayout(hinweisfeld);
    hinweisreihe->setContentsMargins(0, 0, 0, 0);
    hinweisreihe->setSpacing(6);
    hinweisreihe->addStretch(1);
    m_symbol = new QLabel(hinweisfeld);
    m_symbol->setObjectName(QStringLiteral("hinweisSymbol"));
    m_symbol->setPixmap(Symbolbild::pixmap(QStringLiteral("info.circle"), 14, Design::accent(palette())));
    hinweisreihe->addWidget(m_symbol, 0, Qt::AlignVCenter);
    m_hinweis = new QLabel(hinweisfeld);
    m_hinweis->setObjectName(QStringLiteral("fusszeilenHinweis"));
    m_hinweis->setTextFormat(Qt::PlainText);
    m_hinweis->setWordWrap(true);
    m_hinweis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Design::alsHinweis(*m_hinweis);
    // Expanding lets the hint take the free width, which pushes the two buttons to the right edge.
    m_hinweis->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    hinweisreihe->addWidget(m_hinweis, 1);
    reihe->addWidget(hinweisfeld, 1);

    m_links = new QPushButton(this);
    m_links->setObjectName(QStringLiteral("schliessen"));
    m_rechts = new QPushButton(this);
    m_rechts->setObjectName(QStringLiteral("bestaetigen"));
    for (QPushButton* k : { m_links, m_rechts }) {
        // With auto-default off, focus alone never makes a button the default.
        k->setAutoDefault(false);
        reihe->addWidget(k);
    }
    connect(m_links, &QPushButton::clicked, this, &AuftragsFusszeile::schliessen);
    // The stored state is checked again here instead of relying on the enabled flag; in send mode
    // nothing is emitted unless the window has a send action and the order is ready.
    connect(m_rechts, &QPushButton::clicked, this, [this] {
        if (m_stand.nurSpeichern)
            Q_EMIT speichern();
        else if (m_stand.absenden && m_stand.bereit)
            Q_EMIT absenden();
    });
    // Applies the default state, so the buttons start as "Schließen" and a disabled "Weiter".
    setze(m_stand);
}

void AuftragsFusszeile::setze(const Stand& stand)
{
    m_stand = stand;
    const Knoepfe k = knoepfe(stand);
    m_hinweis->setText(stand.hinweis);
    m_links->setText(k.links);
    m_links->setToolTip(Klartext::tooltip(k.linksHilfe));
    m_rechts->setText(k.rechts);
    m_rechts->setToolTip(Klartext::tooltip(k.rechtsHilfe));
    m_rechts->setEnabled(k.rechtsAktiv);
    // The prominent look of the confirming button; Return is the window's business.
    m_rechts->setDefault(true);
}

} // namespace pq

#include "moc_AuftragsFusszeile.cpp"
