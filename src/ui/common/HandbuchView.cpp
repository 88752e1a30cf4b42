/*
 * Builds the manual window. The sidebar holds a search field above a chapter list that is stacked
 * with a "nothing found" state. The detail area switches between a scrolling page and a
 * placeholder for when no chapter can be shown. setzeSuche and waehle store their input and call
 * aktualisiere. That method rebuilds the list from Handbuch::treffer, decides which chapter to
 * show, and rebuilds the page only when the chapter or its sections changed. baueSeite turns the
 * stored sections into labels, lists and note boxes through the helpers in the anonymous
 * namespace.
 */
#include "ui/common/HandbuchView.h"

#include "ui/common/Design.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Symbolbild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pq {

namespace {

// The widest the reading column grows; the stretch beside it takes any further width.
constexpr int seitenbreite = 640;
const QColor orange(255, 149, 0);

// Plain text, so any markup characters in the manual show as written; selectable for copying, and
// top-aligned so it lines up with a marker or symbol beside it.
QLabel* textblock(const QString& text, QWidget* eltern)
{
    auto* label = new QLabel(eltern);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A highlighted note: orange symbol and text on an orange-tinted rounded rectangle.
class Hinweisfeld : public QFrame
{
public:
    Hinweisfeld(const QString& text, QWidget* eltern)
        : QFrame(eltern)
    {
        setObjectName(QStringLiteral("hinweis"));
        auto* zeile = new QHBoxLayout(this);
        zeile->setContentsMargins(12, 12, 12, 12);
        zeile->setSpacing(10);
        auto* symbol = new QLabel(this);
        symbol->setPixmap(Symbolbild::pixmap(QStringLiteral("exclamationmark.circle.fill"), 16, orange));
        // Top-aligned so the symbol stays by the first line when the note wraps.
        zeile->addWidget(symbol, 0, Qt::AlignTop);
        zeile->addWidget(textblock(text, this), 1);
    }

protected:
    // Paints only the tinted background; the child labels draw on top. An alpha of 0.08 gives a
    // faint tint of the same orange as the symbol.
    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        maler.setRenderHint(QPainter::Antialiasing);
        QColor grund = orange;
        grund.setAlphaF(0.08);
        maler.setPen(Qt::NoPen);
        maler.setBrush(grund);
        maler.drawRoundedRect(rect(), 8, 8);
    }
};

// A bulleted or numbered list: the marker in the accent colour, long items wrapping under their
// text, not under the marker.
QWidget* aufzaehlung(const QStringList& punkte, bool nummeriert, QWidget* eltern)
{
    auto* block = new QWidget(eltern);
    block->setObjectName(nummeriert ? QStringLiteral("schritte") : QStringLiteral("liste"));
    auto* spalte = new QVBoxLayout(block);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(6);
    for (qsizetype i = 0; i < punkte.size(); ++i) {
        auto* zeile = new QHBoxLayout;
        zeile->setSpacing(8);
        // Numbers count from 1, so the third item gets "3.".
        auto* marke = new QLabel(nummeriert ? QString::number(i + 1) + u'.' : QStringLiteral("•"), block);
        marke->setObjectName(QStringLiteral("marke"));
        // The marker takes the palette's highlight colour as its text colour.
        QPalette farben = marke->palette();
        farben.setColor(QPalette::WindowText, farben.color(QPalette::Highlight));
        marke->setPalette(farben);
        if (nummeriert) {
            // Fixed width and right alignment make "9." and "10." end at the same column, so the
            // item texts start level.
            marke->setFixedWidth(20);
            marke->setAlignment(Qt::AlignRight | Qt::AlignTop);
        } else {
            marke->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        zeile->addWidget(marke, 0, Qt::AlignTop);
        // Stretch 1 gives the text all width beside the marker, so wrapped lines stay under the
        // text.
        zeile->addWidget(textblock(punkte.at(i), block), 1);
        spalte->addLayout(zeile);
    }
    return block;
}

QWidget* absatzansicht(const Handbuch::Absatz& absatz, QWidget* eltern)
{
    using Art = Handbuch::Absatz::Art;
    switch (absatz.art) {
    case Art::text:
        return textblock(absatz.wortlaut(), eltern);
    case Art::liste:
        return aufzaehlung(absatz.eintraege, false, eltern);
    case Art::schritte:
        return aufzaehlung(absatz.eintraege, true, eltern);
    case Art::hinweis:
        return new Hinweisfeld(absatz.wortlaut(), eltern);
    }
    // Only for an Art value outside the four named cases.
    return nullptr;
}

} // namespace

HandbuchView::HandbuchView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(760, 520);
    // The first chapter is chosen at start; with no chapters the choice stays empty and the
    // placeholder is shown.
    if (!Handbuch::kapitel().isEmpty())
        m_gewaehlt = Handbuch::kapitel().first().id;

    auto* teiler = new QSplitter(Qt::Horizontal, this);
    // Neither the sidebar nor the page can be dragged down to zero width.
    teiler->setChildrenCollapsible(false);
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(teiler);

    auto* seitenleiste = new QWidget(teiler);
    seitenleiste->setMinimumWidth(230);
    seitenleiste->setMaximumWidth(320);
    auto* leiste = new QVBoxLayout(seitenleiste);
    leiste->setContentsMargins(8, 8, 8, 8);
    m_suchfeld = new QLineEdit(seitenleiste);
    m_suchfeld->setObjectName(QStringLiteral("suche"));
    m_suchfeld->setPlaceholderText(QStringLiteral("Im Handbuch suchen"));
    m_suchfeld->setClearButtonEnabled(true);
    leiste->addWidget(m_suchfeld);
    auto* stapel = new QWidget(seitenleiste);
    auto* ueberlagert = new QStackedLayout(stapel);
    // StackAll lays the list and the empty state over each other; aktualisiere shows whichever
    // fits by toggling visibility.
    ueberlagert->setStackingMode(QStackedLayout::StackAll);
    m_liste = new QListWidget(stapel);
    m_liste->setObjectName(QStringLiteral("kapitel"));
    m_liste->setIconSize(QSize(18, 18));
    m_nichtsGefunden = new Leerzustand(QStringLiteral("magnifyingglass"), stapel);
    m_nichtsGefunden->setObjectName(QStringLiteral("nichtsGefunden"));
    ueberlagert->addWidget(m_nichtsGefunden);
    ueberlagert->addWidget(m_liste);
    leiste->addWidget(stapel, 1);

    m_detail = new QStackedWidget(teiler);
    m_seite = new QScrollArea(m_detail);
    m_seite->setObjectName(QStringLiteral("seite"));
    m_seite->setWidgetResizable(true);
    m_seite->setFrameShape(QFrame::NoFrame);
    // Keeps the viewport width the same whether or not the page overflows.
    m_seite->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ohneKapitel = new Leerzustand(QStringLiteral("book"), m_detail);
    m_ohneKapitel->setObjectName(QStringLiteral("ohneKapitel"));
    m_ohneKapitel->setzeText(QStringLiteral("Handbuch"));
    m_detail->addWidget(m_seite);
    m_detail->addWidget(m_ohneKapitel);
    teiler->addWidget(seitenleiste);
    teiler->addWidget(m_detail);
    // Extra width on resize goes to the page, not the sidebar.
    teiler->setStretchFactor(1, 1);
    teiler->setSizes({ 260, 640 });

    // setText in setzeSuche fires textChanged again; the equality check there ends that second
    // round at once.
    connect(m_suchfeld, &QLineEdit::textChanged, this, &HandbuchView::setzeSuche);
    connect(m_liste, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* zeile) {
        // The list is rebuilt on every search; only a choice the user makes changes the chapter.
        if (zeile && !m_liste->signalsBlocked())
            waehle(zeile->data(Qt::UserRole).toString());
    });
    aktualisiere();
}

void HandbuchView::setzeSuche(const QString& suche)
{
    // Repeated input causes no rebuild.
    if (suche == m_suche)
        return;
    m_suche = suche;
    if (m_suchfeld->text() != suche)
        m_suchfeld->setText(suche);
    aktualisiere();
}

void HandbuchView::waehle(const QString& id)
{
    if (id == m_gewaehlt)
        return;
    m_gewaehlt = id;
    aktualisiere();
}

void HandbuchView::aktualisiere()
{
    const QList<Handbuch::Kapitel> treffer = Handbuch::treffer(m_suche);

    // Clearing and refilling the list would otherwise emit currentItemChanged and call waehle with
    // rows picked by code.
    m_liste->blockSignals(true);
    m_liste->clear();
    QListWidgetItem* auswahl = nullptr;
    for (const Handbuch::Kapitel& k : treffer) {
        // On the selected row the symbol takes the selection's text colour, or it would vanish.
        QIcon symbol(Symbolbild::pixmap(k.symbol, 18, palette().color(QPalette::Highlight)));
        symbol.addPixmap(Symbolbild::pixmap(k.symbol, 18, palette().color(QPalette::HighlightedText)), QIcon::Selected);
        auto* zeile = new QListWidgetItem(symbol, k.titel, m_liste);
        zeile->setData(Qt::UserRole, k.id);
        if (k.id == m_gewaehlt)
            auswahl = zeile;
    }
    // Null when the chosen chapter is not among the hits: no row is selected, yet m_gewaehlt keeps
    // the choice.
    m_liste->setCurrentItem(auswahl);
    m_liste->blockSignals(false);
    m_liste->setVisible(!treffer.isEmpty());
    m_nichtsGefunden->setVisible(treffer.isEmpty());
    // Set even while hidden; a search for "Konto" gives "Zu „Konto“ steht nichts im Handbuch.".
    m_nichtsGefunden->setzeText(QStringLiteral("Nichts gefunden"),
        QStringLiteral("Zu „") + m_suche + QStringLiteral("“ steht nichts im Handbuch."));

    // Shows the chosen chapter if it is a hit, else the first hit, else nothing. If the search
    // drops the chosen chapter, the first hit is shown; clearing the search brings the choice back
    // because m_gewaehlt never changed.
    std::optional<Handbuch::Kapitel> zeigen;
    for (const Handbuch::Kapitel& k : treffer)
        if (k.id == m_gewaehlt)
            zeigen = k;
    if (!zeigen && !treffer.isEmpty())
        zeigen = treffer.first();
    // The shown chapter's sections, filtered by the same search.
    const QList<Handbuch::Abschnitt> abschnitte
        = zeigen ? Handbuch::abschnitte(m_suche, *zeigen) : QList<Handbuch::Abschnitt> {};

    if (!zeigen) {
        m_detail->setCurrentWidget(m_ohneKapitel);
    } else if (!m_gezeigt || m_gezeigt->id != zeigen->id || abschnitte != m_abschnitte) {
        const bool anderes = !m_gezeigt || m_gezeigt->id != zeigen->id;
        // Read before setWidget replaces the page and resets the scroll bar.
        const int stand = m_seite->verticalScrollBar()->value();
        // Must be set before baueSeite, which reads the sections from this member.
        m_abschnitte = abschnitte;
        m_seite->setWidget(baueSeite(*zeigen));
        // Another chapter starts at its top; the same chapter with other sections stays where it was.
        m_seite->verticalScrollBar()->setValue(anderes ? 0 : stand);
        m_detail->setCurrentWidget(m_seite);
    } else {
        m_detail->setCurrentWidget(m_seite);
    }
    // Kept for the comparison on the next call.
    m_gezeigt = zeigen;
    m_abschnitte = abschnitte;
}

QWidget* HandbuchView::baueSeite(const Handbuch::Kapitel& kapitel)
{
    // Created without a parent: setWidget makes it a child of the scroll area and destroys the
    // previous page.
    auto* flaeche = new QWidget;
    auto* rahmen = new QHBoxLayout(flaeche);
    rahmen->setContentsMargins(0, 0, 0, 0);
    auto* seite = new QWidget(flaeche);
    seite->setObjectName(QStringLiteral("kapitelseite"));
    seite->setMaximumWidth(seitenbreite);
    rahmen->addWidget(seite, 1);
    // The page stretches up to seitenbreite; beyond that the zero-factor stretch takes the
    // remaining width on the right.
    rahmen->addStretch(0);

    auto* spalte = new QVBoxLayout(seite);
    spalte->setContentsMargins(28, 28, 28, 28);
    spalte->setSpacing(22);

    auto* kopf = new QVBoxLayout;
    kopf->setSpacing(8);
    auto* titelzeile = new QHBoxLayout;
    titelzeile->setSpacing(8);
    auto* symbol = new QLabel(seite);
    symbol->setPixmap(Symbolbild::pixmap(kapitel.symbol, 26, palette().color(QPalette::Highlight)));
    titelzeile->addWidget(symbol);
    QLabel* titel = textblock(kapitel.titel, seite);
    titel->setObjectName(QStringLiteral("kapiteltitel"));
    titel->setFont(Design::titelschrift(font(), 1.8));
    titelzeile->addWidget(titel, 1);
    kopf->addLayout(titelzeile);
    QLabel* einleitung = textblock(kapitel.einleitung, seite);
    einleitung->setObjectName(QStringLiteral("einleitung"));
    einleitung->setFont(Design::skaliert(font(), 1.2));
    Design::alsSekundaertext(*einleitung);
    kopf->addWidget(einleitung);
    spalte->addLayout(kopf);

    for (const Handbuch::Abschnitt& abschnitt : m_abschnitte) {
        auto* block = new QVBoxLayout;
        block->setSpacing(10);
        QLabel* ueberschrift = textblock(abschnitt.ueberschrift, seite);
        ueberschrift->setObjectName(QStringLiteral("ueberschrift"));
        ueberschrift->setFont(Design::titelschrift(font(), 1.2));
        block->addWidget(ueberschrift);
        for (const Handbuch::Absatz& absatz : abschnitt.absaetze)
            block->addWidget(absatzansicht(absatz, seite));
        spalte->addLayout(block);
    }
    // Keeps the blocks at the top when the page is shorter than the viewport.
    spalte->addStretch(1);
    return flaeche;
}

} // namespace pq

#include "moc_HandbuchView.cpp"
