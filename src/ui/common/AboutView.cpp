#include "ui/common/AboutView.h"

#include "ui/common/Design.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace pq {

namespace {

// Creates a label owned by eltern with its font scaled by groesse and set to gewicht; zweitrangig
// gives it the secondary text style.
QLabel* zeile(
    const QString& text, QWidget* eltern, qreal groesse = 1.0, int gewicht = QFont::Normal, bool zweitrangig = false)
{
    auto* label = new QLabel(text, eltern);
    label->setFont(Design::skaliert(label->font(), groesse, static_cast<QFont::Weight>(gewicht)));
    if (zweitrangig)
        Design::alsSekundaertext(*label);
    return label;
}

} // namespace

AboutView::AboutView(QWidget* parent)
    : QWidget(parent)
    , m_modell(new AboutModell(this))
    , m_groesse(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("ueber"));
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new QVBoxLayout;
    kopf->setContentsMargins(24, 24, 24, 24);
    kopf->setSpacing(10);

    auto* symbol = new QLabel(this);
    QIcon icon = QApplication::windowIcon();
    // Falls back to the bundled icon when the application sets none.
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/pennyquill.svg"));
    symbol->setPixmap(icon.pixmap(96, 96));
    symbol->setFixedSize(96, 96);
    kopf->addWidget(symbol, 0, Qt::AlignHCenter);

    kopf->addWidget(zeile(QStringLiteral("Pennyquill"), this, 1.6, QFont::DemiBold), 0, Qt::AlignHCenter);
    m_version = zeile(AboutModell::versionszeile(), this, 1.0, QFont::Normal, true);
    m_version->setObjectName(QStringLiteral("version"));
    kopf->addWidget(m_version, 0, Qt::AlignHCenter);

    QLabel* beschreibung = zeile(AboutModell::beschreibung(), this, 1.0, QFont::Normal, true);
    beschreibung->setWordWrap(true);
    beschreibung->setAlignment(Qt::AlignHCenter);
    beschreibung->setContentsMargins(24, 0, 24, 0);
    kopf->addWidget(beschreibung);

    QLabel* copyright = zeile(Credits::copyright(), this);
    copyright->setContentsMargins(0, 4, 0, 0);
    kopf->addWidget(copyright, 0, Qt::AlignHCenter);

    m_knopf = new QPushButton(this);
    m_knopf->setObjectName(QStringLiteral("lizenzen"));
    kopf->addSpacing(6);
    kopf->addWidget(m_knopf, 0, Qt::AlignHCenter);
    spalte->addLayout(kopf);

    m_trenner = Design::trennlinie(this);
    spalte->addWidget(m_trenner);

    m_liste = new QScrollArea(this);
    m_liste->setObjectName(QStringLiteral("bestandteile"));
    m_liste->setFixedHeight(listenhoehe);
    m_liste->setWidgetResizable(true);
    m_liste->setFrameShape(QFrame::NoFrame);
    // The vertical bar is always on, so the cards' width does not jump when the list grows long
    // enough to scroll.
    m_liste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* innen = new QWidget(m_liste);
    m_eintraege = new QVBoxLayout(innen);
    m_eintraege->setContentsMargins(16, 16, 16, 16);
    m_eintraege->setSpacing(16);
    m_liste->setWidget(innen);
    spalte->addWidget(m_liste);

    m_groesse->setDuration(250);
    m_groesse->setEasingCurve(QEasingCurve::InOutQuad);
    // setFixedSize comes first, because the fixed size from the last step would otherwise hold
    // setGeometry to the old size.
    connect(m_groesse, &QVariantAnimation::valueChanged, this, [this](const QVariant& wert) {
        const QRect ort = wert.toRect();
        setFixedSize(ort.size());
        setGeometry(ort);
    });

    // Clicks go to the model; the view changes only when the model reports its new state.
    connect(m_knopf, &QPushButton::clicked, m_modell, &AboutModell::umschalten);
    connect(m_modell, &AboutModell::zeigtLizenzenChanged, this, &AboutView::aktualisiere);
    // Sets the button text and the starting size before the window is shown.
    aktualisiere();
}

void AboutView::fuelleListe()
{
    // Removes every item, including the stretch added at the end of the last fill; a spacer has no
    // widget, and deleting a null pointer does nothing.
    while (QLayoutItem* alt = m_eintraege->takeAt(0)) {
        delete alt->widget();
        delete alt;
    }
    // Read on every opening: a bank list replaced meanwhile shows its own source.
    for (const Credit& credit : Credits::bestandteile()) {
        auto* karte = new Karte(Design::Radius::control, Design::cardFill, m_liste->widget());
        auto* zeilen = new QVBoxLayout(karte);
        zeilen->setContentsMargins(12, 12, 12, 12);
        zeilen->setSpacing(3);
        zeilen->addWidget(zeile(credit.name, karte, 1.1, QFont::DemiBold));
        QLabel* herkunft = zeile(credit.herkunft, karte, Design::Schrift::beschriftung, QFont::Normal, true);
        // Only the source line can be selected with the mouse, so it can be copied.
        herkunft->setTextInteractionFlags(Qt::TextSelectableByMouse);
        herkunft->setWordWrap(true);
        zeilen->addWidget(herkunft);
        QLabel* lizenz = zeile(credit.lizenz, karte, Design::Schrift::beschriftung, QFont::Medium, true);
        lizenz->setWordWrap(true);
        zeilen->addWidget(lizenz);
        QLabel* hinweis = zeile(credit.hinweis, karte);
        hinweis->setWordWrap(true);
        hinweis->setContentsMargins(0, 2, 0, 0);
        zeilen->addWidget(hinweis);
        m_eintraege->addWidget(karte);
    }
    // The stretch keeps the cards packed at the top when together they are shorter than the list.
    m_eintraege->addStretch(1);
}

void AboutView::aktualisiere()
{
    const bool zeigen = m_modell->zeigtLizenzen();
    m_knopf->setText(m_modell->knopfText());
    if (zeigen)
        fuelleListe();
    m_trenner->setVisible(zeigen);
    m_liste->setVisible(zeigen);
    // The window follows the content: narrow without the list, wide and taller with it; on a
    // low screen the list gives up height, so the window never reaches beyond the screen.
    const int breite = m_modell->breite();
    // Without a screen the rectangle is invalid, and the screen limits below are skipped.
    const QRect flaeche = screen() ? screen()->availableGeometry() : QRect();
    // Frame margins count only for a visible top-level window; otherwise they are zero.
    const QMargins rahmen = isWindow() && isVisible() ? rahmenMasse() : QMargins();
    // Resetting to the full list height first lets a taller screen regain what a smaller one took
    // away.
    m_liste->setFixedHeight(listenhoehe);
    int hoehe = hoeheFuer(breite);
    // Example: a content height of 700 plus 30 of frame on an area 680 high is 50 too much, so the
    // list loses 50 points, but it never goes below mindestListenhoehe.
    const int zuviel = hoehe + rahmen.top() + rahmen.bottom() - flaeche.height();
    if (zeigen && flaeche.isValid() && zuviel > 0) {
        m_liste->setFixedHeight(qMax(mindestListenhoehe, listenhoehe - zuviel));
        hoehe = hoeheFuer(breite);
    }
    // A shown window glides to its new size; a new window simply takes it.
    m_groesse->stop();
    if (!isVisible()) {
        setFixedSize(breite, hoehe);
        return;
    }
    // It grows and shrinks around its centre, shifted back onto the screen where needed.
    QRect ziel(0, 0, breite, hoehe);
    ziel.moveCenter(geometry().center());
    if (flaeche.isValid()) {
        const QRect innen = flaeche.marginsRemoved(rahmen);
        // QRect::right is left + width − 1, hence the +1; qMax pins a window wider or taller than
        // the area to its left or top edge.
        ziel.moveLeft(qBound(innen.left(), ziel.left(), qMax(innen.left(), innen.right() - ziel.width() + 1)));
        ziel.moveTop(qBound(innen.top(), ziel.top(), qMax(innen.top(), innen.bottom() - ziel.height() + 1)));
    }
    m_groesse->setStartValue(geometry());
    m_groesse->setEndValue(ziel);
    m_groesse->start();
}

int AboutView::hoeheFuer(int breite) const
{
    // Activating the layout first makes the sizes reflect text and visibility that have just
    // changed.
    layout()->activate();
    // Wrapped lines make the height depend on the width; never go below what the items need.
    int hoehe = layout()->totalMinimumSize().height();
    if (layout()->hasHeightForWidth())
        hoehe = qMax(hoehe, layout()->totalHeightForWidth(breite));
    return hoehe;
}

QMargins AboutView::rahmenMasse() const
{
    // The difference between the outer frame and the inner geometry on each side gives the size of
    // the window decoration.
    const QRect aussen = frameGeometry();
    const QRect innen = geometry();
    return { innen.left() - aussen.left(), innen.top() - aussen.top(), aussen.right() - innen.right(),
        aussen.bottom() - innen.bottom() };
}

} // namespace pq

#include "moc_AboutView.cpp"
