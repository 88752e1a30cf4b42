/*
 * Provides the paper-invoice hint card and its small accent mark. FamilienZeichen::path scales a
 * fixed set of triangles into any rectangle, and FamilienZeichenBild paints that path at a fixed
 * size. ScanfolioHinweis lays the mark beside a bold title, a Markdown text with a plain-text
 * accessible name, and an App Store link only when appStore yields an address.
 */
#include "ui/orders/ScanfolioHinweis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

namespace pq {

QPainterPath FamilienZeichen::path(const QRectF& rechteck)
{
    QPainterPath pfad;
    // Maps a point from the triangles' coordinate box into rechteck: x = 200 lands on the left
    // edge and x = 825 on the right; y = 268 lands on the top and y = 497 on the bottom.
    const auto abbilde = [&](const QPointF& p) {
        return QPointF(rechteck.left() + (p.x() - 200) / 625 * rechteck.width(),
            rechteck.top() + (p.y() - 268) / 229 * rechteck.height());
    };
    for (const auto& dreieck : dreiecke) {
        pfad.moveTo(abbilde(dreieck[0]));
        pfad.lineTo(abbilde(dreieck[1]));
        pfad.lineTo(abbilde(dreieck[2]));
        pfad.closeSubpath();
    }
    return pfad;
}

FamilienZeichenBild::FamilienZeichenBild(QWidget* parent)
    : QWidget(parent)
{
    // The mark has a fixed 34 × 13 size, so the path scales to that box.
    setFixedSize(34, 13);
    setAccessibleName(QStringLiteral("Familienzeichen"));
}

void FamilienZeichenBild::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    // Antialiasing smooths the triangle edges; the fill uses the palette's accent colour.
    maler.fillPath(FamilienZeichen::path(QRectF(rect())), Design::accent(palette()));
}

const std::optional<QUrl>& ScanfolioHinweis::appStore()
{
    // The store page is not given here; the card then shows no link.
    static const std::optional<QUrl> adresse = []() -> std::optional<QUrl> {
        const QUrl url(QString(), QUrl::StrictMode);
        // Only a valid, non-empty https URL is accepted; anything else yields none.
        return url.isValid() && !url.isEmpty() && url.scheme() == QStringLiteral("https") ? std::optional<QUrl>(url)
                                                                                          : std::nullopt;
    }();
    return adresse;
}

ScanfolioHinweis::ScanfolioHinweis(QWidget* parent)
    : Karte(Design::Radius::panel, Design::cardFill, parent)
{
    setObjectName(QStringLiteral("scanfolioHinweis"));
    setMinimumHeight(150);
    auto* reihe = new QHBoxLayout(this);
    reihe->setContentsMargins(14, 14, 14, 14);
    reihe->setSpacing(12);

    auto* zeichenSpalte = new QVBoxLayout;
    zeichenSpalte->setContentsMargins(0, 4, 0, 0);
    zeichenSpalte->addWidget(new FamilienZeichenBild(this));
    zeichenSpalte->addStretch(1);
    reihe->addLayout(zeichenSpalte);

    auto* spalte = new QVBoxLayout;
    spalte->setSpacing(3);
    m_titel = new QLabel(QStringLiteral("Rechnung nur auf Papier?"), this);
    m_titel->setObjectName(QStringLiteral("titel"));
    QFont fett = m_titel->font();
    fett.setWeight(QFont::DemiBold);
    m_titel->setFont(fett);
    spalte->addWidget(m_titel);
    // On this system the PDF comes over by the user's own way, not a cloud of the phone's maker.
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setTextFormat(Qt::MarkdownText);
    const QString text = QStringLiteral("Mit **Scanfolio** fotografierst du sie mit dem Handy und bekommst ein sauberes "
                                        "PDF. Schick es an deinen Rechner \u2013 von dort ziehst du es einfach hierher.");
    m_text->setText(text);
    // A screen reader reads the label's text as it is given, asterisks and all: it gets the
    // words as they show.
    QTextDocument gelesen;
    gelesen.setMarkdown(text);
    // simplified collapses the line breaks and runs of spaces that Markdown rendering leaves.
    m_text->setAccessibleName(gelesen.toPlainText().simplified());
    m_text->setWordWrap(true);
    // The text is not selectable or clickable; only the separate link label opens a page.
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setOpenExternalLinks(false);
    Design::alsSekundaertext(*m_text);
    spalte->addWidget(m_text);
    // Without an address no link label is created at all.
    if (const std::optional<QUrl>& adresse = appStore()) {
        m_verweis = new QLabel(
            QStringLiteral("<a href=\"%1\">Im App Store ansehen</a>").arg(adresse->toString().toHtmlEscaped()), this);
        m_verweis->setOpenExternalLinks(true);
        m_verweis->setContentsMargins(0, 2, 0, 0);
        spalte->addWidget(m_verweis);
    }
    spalte->addStretch(1);
    reihe->addLayout(spalte, 1);
}

} // namespace pq

#include "moc_ScanfolioHinweis.cpp"
