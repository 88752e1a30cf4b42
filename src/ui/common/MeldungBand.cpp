/*
 * Lays out a one-row banner for a message: an info symbol, a column with the title and text, the
 * optional link from meldungslink, and a close button. The close button passes its clicks to the
 * callback given at construction. The message is moved into the banner and kept for the accessors.
 * paintEvent paints a tinted background and a bottom rule, then lets the frame draw on top.
 */
#include "ui/common/MeldungBand.h"

#include "ui/common/Design.h"
#include "ui/common/MeldungBlatt.h"
#include "ui/common/Symbolbild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {

MeldungBand::MeldungBand(Meldung meldung, std::function<void()> schliessen, QWidget* parent)
    : QFrame(parent)
    , m_meldung(std::move(meldung))
{
    setObjectName(QStringLiteral("meldungBand"));
    // The maximum vertical policy keeps the banner at its hint's height instead of taking spare
    // height from the window.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(14, 10, 14, 10);
    zeile->setSpacing(10);

    auto* symbol = new QLabel(this);
    symbol->setPixmap(Symbolbild::pixmap(QStringLiteral("info.circle"), 18, palette().color(QPalette::Highlight)));
    // Aligned to the top, so the symbol stays beside the title when the text wraps to several
    // lines.
    zeile->addWidget(symbol, 0, Qt::AlignTop);

    auto* spalte = new QVBoxLayout;
    spalte->setSpacing(2);
    // Both labels share this setup: plain text so markup in the message shows literally, word
    // wrap, and selection by mouse only.
    const auto klartext = [this](const QString& text) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    m_titel = klartext(m_meldung.titel);
    m_titel->setObjectName(QStringLiteral("titel"));
    QFont fett = m_titel->font();
    fett.setWeight(QFont::DemiBold);
    m_titel->setFont(fett);
    m_text = klartext(m_meldung.text);
    m_text->setObjectName(QStringLiteral("text"));
    Design::alsHinweis(*m_text, 0.9);
    Design::alsSekundaertext(*m_text);
    spalte->addWidget(m_titel);
    spalte->addWidget(m_text);
    // Stretch factor 1 lets the text column take all spare width, which pushes the link and close
    // button to the right edge.
    zeile->addLayout(spalte, 1);
    zeile->addSpacing(12);

    m_link = meldungslink(m_meldung, this);
    // meldungslink returns null when the message has no usable link; the row then simply has no
    // link.
    if (m_link)
        zeile->addWidget(m_link, 0, Qt::AlignVCenter);

    m_schliessen = new QToolButton(this);
    m_schliessen->setObjectName(QStringLiteral("ausblenden"));
    m_schliessen->setAutoRaise(true);
    m_schliessen->setIcon(
        QIcon(Symbolbild::pixmap(QStringLiteral("xmark"), 14, palette().color(QPalette::WindowText))));
    m_schliessen->setToolTip(QStringLiteral("Meldung ausblenden"));
    m_schliessen->setAccessibleName(QStringLiteral("Meldung ausblenden"));
    zeile->addWidget(m_schliessen, 0, Qt::AlignVCenter);
    // The callback is moved into the lambda; an empty std::function is checked first, so a click
    // then does nothing.
    connect(m_schliessen, &QToolButton::clicked, this, [schliessen = std::move(schliessen)] {
        if (schliessen)
            schliessen();
    });
}

void MeldungBand::paintEvent(QPaintEvent* event)
{
    QPainter maler(this);
    const QColor grund = palette().color(QPalette::Window);
    QColor ton = palette().color(QPalette::Highlight);
    ton.setAlphaF(Design::cardFill);
    // The opaque window colour goes down first, so the translucent highlight tint mixes with it
    // and not with whatever lies behind the banner.
    maler.fillRect(rect(), grund);
    maler.fillRect(rect(), ton);
    QColor linie = palette().color(QPalette::WindowText);
    linie.setAlphaF(Design::cardStroke);
    maler.setPen(linie);
    // A single line along the bottom edge, in translucent text colour, separates the banner from
    // the content below.
    maler.drawLine(rect().bottomLeft(), rect().bottomRight());
    // The base class paints last, over the custom background.
    QFrame::paintEvent(event);
}

} // namespace pq

#include "moc_MeldungBand.cpp"
