/*
 * Shows a group overview as a header above a scrolling column in which cards are placed by hand
 * and built only when they scroll into view. lege computes each row's top and height from two
 * measured card heights and sizes the column; baueSichtbare then creates Kontokarte widgets for
 * the rows inside the visible range and records them in m_gebaut by row. The model's geaendert
 * discards every built card and starts over, while kartenGeaendert updates single rows in place
 * and lays out again only when a height or the chart has moved. An empty-state overlay shares a
 * stacked layout with the scroll area.
 */
#include "ui/sidebar/KontenUebersichtView.h"

#include "model/Category.h"
#include "ui/charts/AnteilsGrafik.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Symbolbild.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace pq {
namespace {

QColor akzent(const QWidget& w, double deckkraft)
{
    // The highlight colour made translucent; it serves card outlines, the hover fill and the
    // column's background.
    QColor c = w.palette().color(QPalette::Highlight);
    c.setAlphaF(deckkraft);
    return c;
}

void maleKarte(QPainter& maler, const QWidget& w, const QColor& fuellung)
{
    maler.setRenderHint(QPainter::Antialiasing);
    QPainterPath form;
    // Inset by half a pixel so the 1 px outline falls on whole pixels instead of being smeared
    // across two.
    form.addRoundedRect(QRectF(w.rect()).adjusted(0.5, 0.5, -0.5, -0.5), Design::Radius::card, Design::Radius::card);
    maler.fillPath(form, fuellung);
    maler.setPen(QPen(akzent(w, Design::cardStroke), 1));
    maler.drawPath(form);
}

// The chart's card: the window's own background with the accent outline.
class Grafikkarte : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        maleKarte(maler, *this, palette().color(QPalette::Base));
    }
};

// The scrolling column: its children are placed by the page, which hears of every change of
// its size.
class UebersichtKartenspalte : public QWidget
{
public:
    explicit UebersichtKartenspalte(std::function<void()> beiGroesse)
        : m_beiGroesse(std::move(beiGroesse))
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Called after the base handler so the page reads the new width, on which the card widths
        // and the chart's height depend.
        m_beiGroesse();
    }

private:
    std::function<void()> m_beiGroesse;
};

constexpr int uebersichtRand = 16;
constexpr int uebersichtAbstand = 8;
// Below the chart's card, beyond the usual spacing.
constexpr int uebersichtUnterGrafik = 6;

} // namespace

Kontokarte::Kontokarte(const KontenUebersichtModell::Karte& karte, QWidget* parent)
    : QFrame(parent)
    , m_kontoID(karte.kontoID)
{
    setObjectName(QStringLiteral("karte_") + karte.kontoID);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(14, 10, 14, 10);
    zeile->setSpacing(12);

    m_symbol = new QLabel(this);
    m_symbol->setFixedWidth(26);
    m_symbol->setAlignment(Qt::AlignCenter);
    zeile->addWidget(m_symbol);

    auto* texte = new QVBoxLayout;
    texte->setSpacing(2);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("kartenname"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(Design::skaliert(font(), 1.15, QFont::Normal));
    texte->addWidget(m_name);
    m_untertitel = new QLabel(this);
    m_untertitel->setObjectName(QStringLiteral("kartenuntertitel"));
    m_untertitel->setTextFormat(Qt::PlainText);
    Design::alsSekundaertext(*m_untertitel);
    texte->addWidget(m_untertitel);
    zeile->addLayout(texte, 1);

    m_betrag = new QLabel(this);
    m_betrag->setObjectName(QStringLiteral("kartenbetrag"));
    m_betrag->setFont(Design::skaliert(font(), 1.15, QFont::Medium));
    zeile->addWidget(m_betrag);
    // These three stay fixed for the card's life: the warning and secondary styles are applied
    // only here, so setzeKarte refuses a Karte that would need different ones.
    m_aufgeloest = karte.aufgeloest;
    m_rot = karte.betragRot;
    if (m_aufgeloest)
        Design::alsSekundaertext(*m_name);
    if (m_rot)
        Design::alsWarntext(*m_betrag);
    setzeKarte(karte);
}

bool Kontokarte::setzeKarte(const KontenUebersichtModell::Karte& karte)
{
    // False tells the caller to replace the card; a balance that drops below zero, for example,
    // flips betragRot and the card is built anew rather than restyled.
    if (karte.kontoID != m_kontoID || karte.aufgeloest != m_aufgeloest || karte.betragRot != m_rot)
        return false;
    setToolTip(Klartext::tooltip(karte.hilfe));
    // The symbol is rendered again only when its name or colour changed.
    if (karte.symbol != m_symbolname || karte.farbname != m_farbname) {
        m_symbolname = karte.symbol;
        m_farbname = karte.farbname;
        m_symbol->setPixmap(
            Symbolbild::pixmap(karte.symbol, 17, Design::anzeigefarbe(Category::color(karte.farbname))));
    }
    m_name->setText(karte.name);
    m_untertitel->setText(karte.untertitel);
    // Hiding an empty subtitle gives the card the shorter of the two heights measured in
    // kartenhoehe.
    m_untertitel->setVisible(!karte.untertitel.isEmpty());
    m_betrag->setText(karte.betrag);
    return true;
}

void Kontokarte::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    // Hover fills with the accent at 14 % opacity, otherwise with the base colour.
    maleKarte(maler, *this, m_darunter ? akzent(*this, 0.14) : palette().color(QPalette::Base));
}

void Kontokarte::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    m_darunter = true;
    update();
}

void Kontokarte::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    m_darunter = false;
    update();
}

void Kontokarte::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release over the card counts, so pressing and then dragging off the card does not
    // open the account.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT angeklickt();
}

KontenUebersichtView::KontenUebersichtView(KontenUebersichtModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    setObjectName(QStringLiteral("kontenuebersicht"));
    // The view owns the model from here on.
    modell->setParent(this);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    baueKopf(*spalte);

    auto* stapel = new QStackedLayout;
    // StackAll shows both layers at once, so the empty state lies over the list instead of
    // replacing it.
    stapel->setStackingMode(QStackedLayout::StackAll);
    m_rolle = new QScrollArea(this);
    m_rolle->setObjectName(QStringLiteral("uebersichtsliste"));
    m_rolle->setWidgetResizable(true);
    m_rolle->setFrameShape(QFrame::NoFrame);
    m_rolle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette grund = m_rolle->palette();
    // The viewport gets a faint accent, so the cards' base fill stands out against it.
    grund.setColor(QPalette::Window, akzent(*this, Design::cardFill));
    m_rolle->viewport()->setPalette(grund);
    m_rolle->viewport()->setAutoFillBackground(true);

    // The empty state lies over the (empty) list.
    m_leer = new QWidget(this);
    m_leer->setObjectName(QStringLiteral("keineKonten"));
    // Clicks pass through the overlay to the scroll area beneath it.
    m_leer->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* leer = new QVBoxLayout(m_leer);
    leer->addStretch();
    auto* leerSymbol = new QLabel(m_leer);
    leerSymbol->setAlignment(Qt::AlignCenter);
    leerSymbol->setPixmap(Symbolbild::pixmap(QStringLiteral("tray"), 36, Design::sekundaerText(*this)));
    leer->addWidget(leerSymbol);
    auto* leerTitel = new QLabel(QStringLiteral("Keine Konten"), m_leer);
    leerTitel->setAlignment(Qt::AlignCenter);
    leerTitel->setFont(Design::skaliert(font(), 1.4, QFont::DemiBold));
    leer->addWidget(leerTitel);
    m_leerText = new QLabel(m_leer);
    m_leerText->setObjectName(QStringLiteral("keineKontenText"));
    m_leerText->setAlignment(Qt::AlignCenter);
    m_leerText->setWordWrap(true);
    m_leerText->setTextFormat(Qt::PlainText);
    m_leerText->setMaximumWidth(420);
    Design::alsSekundaertext(*m_leerText);
    leer->addWidget(m_leerText, 0, Qt::AlignHCenter);
    leer->addStretch();
    stapel->addWidget(m_leer);
    stapel->addWidget(m_rolle);
    spalte->addLayout(stapel, 1);

    // Every resize of the column places the cards again and builds the ones now in view.
    m_inhalt = new UebersichtKartenspalte([this] {
        lege();
        baueSichtbare();
    });
    m_inhalt->setAutoFillBackground(false);
    m_rolle->setWidget(m_inhalt);
    // Scrolling builds the cards that come into view; cards once built are kept and are not
    // deleted on scroll.
    connect(m_rolle->verticalScrollBar(), &QScrollBar::valueChanged, this, &KontenUebersichtView::baueSichtbare);

    connect(modell, &KontenUebersichtModell::geaendert, this, &KontenUebersichtView::zeige);
    connect(modell, &KontenUebersichtModell::kartenGeaendert, this, &KontenUebersichtView::zeigeKarten);
    connect(modell, &KontenUebersichtModell::artGeaendert, this, [this] {
        if (m_grafik)
            m_grafik->setzeArt(m_modell->art());
    });
    // First draw, including any chart and the first screen of cards.
    zeige();
}

void KontenUebersichtView::baueKopf(QVBoxLayout& spalte)
{
    auto* kopf = new QWidget(this);
    kopf->setObjectName(QStringLiteral("uebersichtskopf"));
    kopf->setAutoFillBackground(true);
    auto* zeile = new QHBoxLayout(kopf);
    zeile->setContentsMargins(16, 12, 16, 12);
    zeile->setSpacing(10);
    m_symbol = new QLabel(kopf);
    zeile->addWidget(m_symbol);
    m_name = new QLabel(kopf);
    m_name->setObjectName(QStringLiteral("gruppenname"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(Design::skaliert(font(), 1.5, QFont::DemiBold));
    zeile->addWidget(m_name);
    m_anzahl = new QLabel(kopf);
    m_anzahl->setObjectName(QStringLiteral("kontenanzahl"));
    Design::alsSekundaertext(*m_anzahl);
    zeile->addWidget(m_anzahl);
    zeile->addStretch(1);
    m_summe = new QLabel(kopf);
    m_summe->setObjectName(QStringLiteral("gruppensumme"));
    m_summe->setFont(Design::skaliert(font(), 1.3, QFont::DemiBold));
    zeile->addWidget(m_summe);
    spalte.addWidget(kopf);
}

QList<Kontokarte*> KontenUebersichtView::karten() const
{
    QList<Kontokarte*> liste;
    // Only the cards built so far; rows not yet scrolled to are missing from the list.
    for (const auto& [zeile, karte] : m_gebaut)
        liste.append(karte);
    return liste;
}

void KontenUebersichtView::zeigeKopf()
{
    const KontenUebersichtModell& m = *m_modell;
    const auto farbname = m.symbolfarbe();
    m_symbol->setPixmap(Symbolbild::pixmap(
        m.symbol(), 17, farbname ? Design::anzeigefarbe(Category::color(*farbname)) : Design::sekundaerText(*this)));
    m_name->setText(m.gruppe().name);
    m_anzahl->setText(m.anzahlText());
    m_summe->setText(m.summenText());
    m_summe->setVisible(!m.summenText().isEmpty());
    // The overlay appears only when the group has no card at all.
    m_leer->setVisible(m.istLeer());
    m_leerText->setText(m.leerText());
}

void KontenUebersichtView::baueGrafik()
{
    const KontenUebersichtModell& m = *m_modell;
    // Deleting the frame also deletes the chart inside it as its child, so both pointers are
    // cleared together.
    delete m_grafikkarte;
    m_grafikkarte = nullptr;
    m_grafik = nullptr;
    if (!m.zeigtGrafik())
        return;
    auto* karte = new Grafikkarte(m_inhalt);
    karte->setObjectName(QStringLiteral("grafikkarte"));
    auto* innen = new QVBoxLayout(karte);
    innen->setContentsMargins(14, 14, 14, 14);
    m_grafik = new AnteilsGrafik(m.aufteilung(), m.waehrung(), m.art(), m.hinweis(), karte);
    innen->addWidget(m_grafik);
    // A kind picked in the chart goes to the settings through the model; artGeaendert then brings
    // it back to every instance.
    connect(m_grafik, &AnteilsGrafik::artGeaendert, this, [this](AnteilsGrafik::Art art) { m_modell->setzeArt(art); });
    // Shown explicitly, because it is placed by hand in a column that is already visible and has
    // no layout.
    karte->show();
    m_grafikkarte = karte;
}

void KontenUebersichtView::zeige()
{
    zeigeKopf();
    // Another list of accounts: every card is built anew as it comes into view.
    for (const auto& [zeile, karte] : m_gebaut)
        delete karte;
    m_gebaut.clear();
    // Built before lege so the chart's height is counted in the row offsets.
    baueGrafik();
    lege();
    baueSichtbare();
}

void KontenUebersichtView::zeigeKarten(const QList<int>& zeilen, bool grafik)
{
    // The header is refreshed even when no row changed.
    zeigeKopf();
    bool verschoben = false;
    if (grafik) {
        const KontenUebersichtModell& m = *m_modell;
        // A balance moved: the chart there takes the new split in place.
        if (m_grafik && m.zeigtGrafik())
            m_grafik->setzeAufteilung(m.aufteilung(), m.waehrung(), m.hinweis());
        else
            baueGrafik();
        // The chart's height may have changed, so every row below it may move.
        verschoben = true;
    }
    const QList<KontenUebersichtModell::Karte>& karten = m_modell->karten();
    for (int zeile : zeilen) {
        // A second line that came or went moves the cards below.
        if (zeile >= m_hoehen.size() || m_hoehen[zeile] != kartenhoehe(zeile))
            verschoben = true;
        const auto it = m_gebaut.find(zeile);
        // A row not yet built needs nothing, since it is made from the model once it scrolls into
        // view; a built card that accepts the new data has been updated in place.
        if (it == m_gebaut.end() || it->second->setzeKarte(karten[zeile]))
            continue;
        // Other colours: a new card in the old one's place.
        const QRect platz = it->second->geometry();
        delete it->second;
        // Replaced at the same map entry and with the same geometry, so this row alone needs no
        // new layout.
        it->second = new Kontokarte(karten[zeile], m_inhalt);
        // The id is captured by value, so the click opens this account even after later changes to
        // the model.
        connect(it->second, &Kontokarte::angeklickt, this, [this, id = karten[zeile].kontoID] { m_modell->oeffne(id); });
        it->second->setGeometry(platz);
        it->second->show();
    }
    if (verschoben) {
        lege();
        baueSichtbare();
    }
}

int KontenUebersichtView::kartenhoehe(int zeile)
{
    if (m_hoeheOhne < 0) {
        // Every card is one of two heights, with or without the second line: measured once on
        // a card of each kind.
        KontenUebersichtModell::Karte muster;
        muster.name = QStringLiteral("Konto");
        muster.betrag = QStringLiteral("0,00 €");
        muster.symbol = QStringLiteral("banknote");
        // Stack objects parented to the column; they are destroyed, and leave it again, when the
        // function returns.
        Kontokarte ohne(muster, m_inhalt);
        m_hoeheOhne = ohne.sizeHint().height();
        muster.untertitel = QStringLiteral("DE00");
        Kontokarte mit(muster, m_inhalt);
        m_hoeheMit = mit.sizeHint().height();
    }
    // zeile must be a valid index into the model's cards.
    return m_modell->karten()[zeile].untertitel.isEmpty() ? m_hoeheOhne : m_hoeheMit;
}

void KontenUebersichtView::lege()
{
    const QList<KontenUebersichtModell::Karte>& karten = m_modell->karten();
    // Cards span the column minus 16 px on each side; a 600 px column, for example, gives 568 px
    // cards.
    const int breite = std::max(0, m_inhalt->width() - 2 * uebersichtRand);
    int y = uebersichtRand;
    if (m_grafikkarte) {
        // The chart card's height may depend on its width, so it is asked for that width when it
        // can answer.
        const int hoehe = m_grafikkarte->hasHeightForWidth() ? m_grafikkarte->heightForWidth(breite)
                                                              : m_grafikkarte->sizeHint().height();
        m_grafikkarte->setGeometry(uebersichtRand, y, breite, hoehe);
        // Below the chart come 8 + 6 = 14 px before the first card.
        y += hoehe + uebersichtAbstand + uebersichtUnterGrafik;
    }
    m_oben.resize(karten.size());
    m_hoehen.resize(karten.size());
    for (qsizetype i = 0; i < karten.size(); ++i) {
        m_oben[i] = y;
        m_hoehen[i] = kartenhoehe(int(i));
        y += m_hoehen[i] + uebersichtAbstand;
    }
    // Example without a chart and two 50 px cards: y runs 16, 74, 132; the trailing spacing is
    // dropped, giving 132 − 8 + 16 = 140. With no cards and no chart it is 16 + 16 = 32.
    const int gesamt = karten.isEmpty() ? y + uebersichtRand : y - uebersichtAbstand + uebersichtRand;
    // Cards already built follow the new offsets and width.
    for (const auto& [zeile, karte] : m_gebaut)
        karte->setGeometry(uebersichtRand, m_oben[zeile], breite, m_hoehen[zeile]);
    if (m_inhalt->minimumHeight() != gesamt) {
        m_inhalt->setMinimumHeight(gesamt);
        // At once, not with the next layout pass: the scroll bar's range follows the column.
        const int hoehe = std::max(gesamt, m_rolle->viewport()->height());
        if (m_inhalt->height() != hoehe)
            m_inhalt->resize(m_inhalt->width(), hoehe);
    }
}

void KontenUebersichtView::baueSichtbare()
{
    const QList<KontenUebersichtModell::Karte>& karten = m_modell->karten();
    // Nothing to build without cards, or while the offsets still belong to a list of another
    // length because lege has not run for the current one.
    if (karten.isEmpty() || m_oben.size() != karten.size())
        return;
    // Before the page first shows, its viewport has no size yet: one screen of the page's own.
    const int oben = m_rolle->verticalScrollBar()->value();
    const int unten = oben + std::max(m_rolle->viewport()->height(), height());
    const int breite = std::max(0, m_inhalt->width() - 2 * uebersichtRand);
    // upper_bound finds the first row starting below the scroll offset; stepping back one adds the
    // row that is cut off at the top. Example: tops 16, 74, 132 and offset 80 give 132, then back
    // to 74.
    auto von = std::upper_bound(m_oben.cbegin(), m_oben.cend(), oben);
    if (von != m_oben.cbegin())
        --von;
    // Rows are built until one starts at or below the bottom of the visible range.
    for (auto it = von; it != m_oben.cend() && *it < unten; ++it) {
        const int zeile = int(it - m_oben.cbegin());
        // Rows already built keep their cards.
        if (m_gebaut.count(zeile))
            continue;
        auto* karte = new Kontokarte(karten[zeile], m_inhalt);
        connect(karte, &Kontokarte::angeklickt, this, [this, id = karten[zeile].kontoID] { m_modell->oeffne(id); });
        karte->setGeometry(uebersichtRand, *it, breite, m_hoehen[zeile]);
        karte->show();
        m_gebaut.emplace(zeile, karte);
    }
}

} // namespace pq

#include "moc_KontenUebersichtView.cpp"
