/*
 * Builds the page listing one category's postings as a view over its model. The constructor stacks
 * a tool row with the output menu, a header card, a filter bar wired to the model through
 * callbacks, a stack that switches between the shared posting list and an empty view, and a
 * footer. The model's geaendert signal drives aktualisiere, which refreshes every label, chooses
 * the stack page and updates the footer; filterChanged refreshes only the filter bar. The print
 * action starts disabled and then follows the page's visibility through the show and hide events,
 * and palette or style changes redraw the header symbol.
 */
#include "ui/categories/Kategorieumsaetze.h"

#include "ui/account/AusgabeMenue.h"
#include "ui/account/Filterleiste.h"
#include "ui/account/UmsatzFusszeile.h"
#include "ui/account/Umsatzliste.h"
#include "ui/common/Design.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Symbolbild.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pq {

Kategorieumsaetze::Kategorieumsaetze(KategorieumsaetzeModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    setObjectName(QStringLiteral("kategorieumsaetze"));
    // Reparenting makes the page own the model, so the model is destroyed with it; the callbacks
    // below and the list keep using m_modell for the page's whole life.
    m_modell->setParent(this);

    m_drucken = new QAction(QStringLiteral("Umsätze drucken …"), this);
    m_drucken->setObjectName(QStringLiteral("kategorieDrucken"));
    m_drucken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // With WindowShortcut, Ctrl+P reaches the action anywhere in the window once the window has
    // added it, so the enabled flag, not the focus, decides whether this page prints.
    m_drucken->setShortcutContext(Qt::WindowShortcut);
    // Stays disabled until showEvent, so a page that is built but not shown never answers Ctrl+P.
    m_drucken->setEnabled(false);
    connect(m_drucken, &QAction::triggered, m_modell, &KategorieumsaetzeModell::drucken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* werkzeuge = new QWidget(this);
    werkzeuge->setObjectName(QStringLiteral("seitenwerkzeuge"));
    auto* reihe = new QHBoxLayout(werkzeuge);
    reihe->setContentsMargins(12, 8, 12, 0);
    reihe->addStretch();
    // The output menu gets the action itself, so its print entry shares the action's enabled state
    // and shortcut.
    m_ausgabe = new AusgabeMenue(m_modell->ui(), m_drucken, &m_modell->einstellungen(), werkzeuge);
    reihe->addWidget(m_ausgabe);
    layout->addWidget(werkzeuge);

    // The header card: symbol and title at the left, the totals and the count at the right.
    auto* karte = new Karte(Design::Radius::panel, Design::headerFill, this);
    karte->setObjectName(QStringLiteral("kopfkarte"));
    auto* kopf = new QHBoxLayout(karte);
    kopf->setContentsMargins(16, 16, 16, 16);
    kopf->setSpacing(8);
    const QFont gross = Design::titelschrift(font(), Design::Schrift::seitenTitel);
    m_symbol = new QLabel(karte);
    m_symbol->setObjectName(QStringLiteral("symbol"));
    kopf->addWidget(m_symbol, 0, Qt::AlignTop);
    m_titel = new QLabel(karte);
    m_titel->setObjectName(QStringLiteral("titel"));
    m_titel->setTextFormat(Qt::PlainText);
    m_titel->setFont(gross);
    kopf->addWidget(m_titel, 0, Qt::AlignTop);
    kopf->addStretch(1);
    auto* rechts = new QVBoxLayout;
    rechts->setSpacing(2);
    m_summe = new QLabel(karte);
    m_summe->setObjectName(QStringLiteral("summe"));
    m_summe->setTextFormat(Qt::PlainText);
    m_summe->setFont(gross);
    m_summe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_summe->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rechts->addWidget(m_summe, 0, Qt::AlignRight);
    m_anzahl = new QLabel(karte);
    m_anzahl->setObjectName(QStringLiteral("anzahl"));
    m_anzahl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Design::alsSekundaertext(*m_anzahl);
    rechts->addWidget(m_anzahl, 0, Qt::AlignRight);
    kopf->addLayout(rechts);
    auto* kartenRand = new QVBoxLayout;
    kartenRand->setContentsMargins(12, 12, 12, 12);
    kartenRand->addWidget(karte);
    layout->addLayout(kartenRand);

    // The filter bar has no daily balance to switch and no category to choose among.
    Filterleiste::Bindung bindung;
    // The bar reads and writes the filter only through these callbacks; setzeFilter ignores a
    // filter equal to the current one, so handing back an unchanged filter causes no refresh.
    bindung.filter = [this] { return m_modell->filter(); };
    bindung.filterSetzen = [this](const PostingFilter& f) { m_modell->setzeFilter(f); };
    // Always false, in step with the model's showDailyBalance, so the bar offers no daily balance
    // switch.
    bindung.tagessaldo = [] { return false; };
    bindung.jetzt = [this] { return m_modell->jetzt(); };
    m_filter = new Filterleiste(std::move(bindung), m_modell->zone(), this);
    layout->addWidget(m_filter);
    layout->addWidget(Design::trennlinie(this));

    m_listeOderLeer = new QStackedWidget(this);
    // The list is added first and so has index 0, the empty page index 1; zeigtListe and
    // aktualisiere rely on this order.
    m_liste = new Umsatzliste(*m_modell, m_listeOderLeer);
    m_listeOderLeer->addWidget(m_liste);
    auto* leerSeite = new QWidget(m_listeOderLeer);
    auto* leerLayout = new QVBoxLayout(leerSeite);
    // The stretches above and below centre the empty view vertically.
    leerLayout->addStretch();
    m_leer = new Leerzustand(Category::symbolNameOutline(), leerSeite);
    m_leer->setObjectName(QStringLiteral("leereListe"));
    m_leer->setzeText(QStringLiteral("Keine Umsätze"), QStringLiteral("Dieser Kategorie ist noch nichts zugeordnet."));
    leerLayout->addWidget(m_leer);
    leerLayout->addStretch();
    m_listeOderLeer->addWidget(leerSeite);
    layout->addWidget(m_listeOderLeer, 1);
    m_fusszeile = new UmsatzFusszeile(this);
    m_fusszeile->setObjectName(QStringLiteral("fusszeile"));
    layout->addWidget(m_fusszeile);

    connect(m_modell, &KategorieumsaetzeModell::geaendert, this, &Kategorieumsaetze::aktualisiere);
    connect(m_modell, &KategorieumsaetzeModell::filterChanged, m_filter, &Filterleiste::aktualisiere);
    // Run once here so the labels and the stack match the model before any signal; a model without
    // accounts has count 0 and shows the empty page.
    aktualisiere();
}

Kategorieumsaetze::~Kategorieumsaetze() = default;

bool Kategorieumsaetze::zeigtListe() const
{
    return m_listeOderLeer->currentIndex() == 0;
}

void Kategorieumsaetze::zeichneSymbol()
{
    const auto& k = m_modell->kategorie();
    // Without a category (the uncategorised page) the symbol keeps the secondary text colour and
    // uses the question mark symbol.
    QColor farbe = Design::sekundaerText(*this);
    if (k) {
        farbe = Design::anzeigefarbe(k->color());
    }
    // The symbol is as tall as one line of the title font, so it lines up with the title.
    const int groesse = QFontMetrics(m_titel->font()).height();
    m_symbol->setPixmap(Symbolbild::pixmap(
        k ? Category::symbolName() : QStringLiteral("questionmark.circle"), groesse, farbe));
}

void Kategorieumsaetze::aktualisiere()
{
    m_titel->setText(m_modell->titel());
    zeichneSymbol();
    m_summe->setText(m_modell->summenText());
    m_anzahl->setText(m_modell->anzahlText());
    // The count is the filtered one, so a filter that matches nothing also shows the empty view;
    // any count above zero shows the list.
    m_listeOderLeer->setCurrentIndex(m_modell->anzahl() == 0 ? 1 : 0);
    // The footer gets both the listed count and the unfiltered total.
    m_fusszeile->setzeAnzahl(m_modell->anzahl(), m_modell->insgesamt());
}

void Kategorieumsaetze::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_drucken->setEnabled(true);
}

void Kategorieumsaetze::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hidden with its window (minimised) it is still the page on show.
    if (!isVisibleTo(window()))
        m_drucken->setEnabled(false);
}

void Kategorieumsaetze::changeEvent(QEvent* event)
{
    // The symbol's colours come from the palette and the design, so the pixmap is painted again on
    // a palette or style change before the base class handles the event.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        zeichneSymbol();
    QWidget::changeEvent(event);
}

} // namespace pq

#include "moc_Kategorieumsaetze.cpp"
