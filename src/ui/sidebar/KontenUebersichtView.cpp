#include "ui/sidebar/KontenUebersichtView.h"

#include "model/Category.h"
#include "ui/charts/AnteilsGrafik.h"
#include "ui/common/Design.h"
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

namespace pq {
namespace {

QColor farbe(const QString& name)
{
    const Anzeigefarbe f = Category::color(name);
    return QColor(f.rot, f.gruen, f.blau);
}

QFont schrift(const QFont& basis, qreal faktor, QFont::Weight gewicht)
{
    QFont f = basis;
    f.setPointSizeF(basis.pointSizeF() * faktor);
    f.setWeight(gewicht);
    return f;
}

QColor akzent(const QWidget& w, double deckkraft)
{
    QColor c = w.palette().color(QPalette::Highlight);
    c.setAlphaF(deckkraft);
    return c;
}

void maleKarte(QPainter& maler, const QWidget& w, const QColor& fuellung)
{
    maler.setRenderHint(QPainter::Antialiasing);
    QPainterPath form;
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

} // namespace

Kontokarte::Kontokarte(const KontenUebersichtModell::Karte& karte, QWidget* parent)
    : QFrame(parent)
    , m_kontoID(karte.kontoID)
{
    setObjectName(QStringLiteral("karte_") + karte.kontoID);
    setToolTip(karte.hilfe);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(14, 10, 14, 10);
    zeile->setSpacing(12);

    auto* symbol = new QLabel(this);
    symbol->setFixedWidth(26);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(Symbolbild::pixmap(karte.symbol, 17, farbe(karte.farbname)));
    zeile->addWidget(symbol);

    auto* texte = new QVBoxLayout;
    texte->setSpacing(2);
    auto* name = new QLabel(karte.name, this);
    name->setObjectName(QStringLiteral("kartenname"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(schrift(font(), 1.15, QFont::Normal));
    if (karte.aufgeloest)
        Design::alsSekundaertext(*name);
    texte->addWidget(name);
    if (!karte.untertitel.isEmpty()) {
        auto* unter = new QLabel(karte.untertitel, this);
        unter->setObjectName(QStringLiteral("kartenuntertitel"));
        unter->setTextFormat(Qt::PlainText);
        Design::alsSekundaertext(*unter);
        texte->addWidget(unter);
    }
    zeile->addLayout(texte, 1);

    auto* betrag = new QLabel(karte.betrag, this);
    betrag->setObjectName(QStringLiteral("kartenbetrag"));
    betrag->setFont(schrift(font(), 1.15, QFont::Medium));
    if (karte.betragRot)
        Design::alsWarntext(*betrag);
    zeile->addWidget(betrag);
}

void Kontokarte::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT angeklickt();
}

KontenUebersichtView::KontenUebersichtView(KontenUebersichtModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    setObjectName(QStringLiteral("kontenuebersicht"));
    modell->setParent(this);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    baueKopf(*spalte);

    auto* stapel = new QStackedLayout;
    stapel->setStackingMode(QStackedLayout::StackAll);
    m_rolle = new QScrollArea(this);
    m_rolle->setObjectName(QStringLiteral("uebersichtsliste"));
    m_rolle->setWidgetResizable(true);
    m_rolle->setFrameShape(QFrame::NoFrame);
    m_rolle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette grund = m_rolle->palette();
    grund.setColor(QPalette::Window, akzent(*this, Design::cardFill));
    m_rolle->viewport()->setPalette(grund);
    m_rolle->viewport()->setAutoFillBackground(true);

    // The empty state lies over the (empty) list.
    m_leer = new QWidget(this);
    m_leer->setObjectName(QStringLiteral("keineKonten"));
    m_leer->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* leer = new QVBoxLayout(m_leer);
    leer->addStretch();
    auto* leerSymbol = new QLabel(m_leer);
    leerSymbol->setAlignment(Qt::AlignCenter);
    leerSymbol->setPixmap(Symbolbild::pixmap(QStringLiteral("tray"), 36, Design::sekundaerText(*this)));
    leer->addWidget(leerSymbol);
    auto* leerTitel = new QLabel(QStringLiteral("Keine Konten"), m_leer);
    leerTitel->setAlignment(Qt::AlignCenter);
    leerTitel->setFont(schrift(font(), 1.4, QFont::DemiBold));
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

    connect(modell, &KontenUebersichtModell::geaendert, this, &KontenUebersichtView::zeige);
    connect(modell, &KontenUebersichtModell::artGeaendert, this, [this] {
        if (m_grafik)
            m_grafik->setzeArt(m_modell->art());
    });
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
    m_name->setFont(schrift(font(), 1.5, QFont::DemiBold));
    zeile->addWidget(m_name);
    m_anzahl = new QLabel(kopf);
    m_anzahl->setObjectName(QStringLiteral("kontenanzahl"));
    Design::alsSekundaertext(*m_anzahl);
    zeile->addWidget(m_anzahl);
    zeile->addStretch(1);
    m_summe = new QLabel(kopf);
    m_summe->setObjectName(QStringLiteral("gruppensumme"));
    m_summe->setFont(schrift(font(), 1.3, QFont::DemiBold));
    zeile->addWidget(m_summe);
    spalte.addWidget(kopf);
}

QList<Kontokarte*> KontenUebersichtView::karten() const
{
    return m_inhalt ? m_inhalt->findChildren<Kontokarte*>() : QList<Kontokarte*>();
}

void KontenUebersichtView::zeige()
{
    const KontenUebersichtModell& m = *m_modell;
    const auto farbname = m.symbolfarbe();
    m_symbol->setPixmap(Symbolbild::pixmap(m.symbol(), 17, farbname ? farbe(*farbname) : Design::sekundaerText(*this)));
    m_name->setText(m.gruppe().name);
    m_anzahl->setText(m.anzahlText());
    m_summe->setText(m.summenText());
    m_summe->setVisible(!m.summenText().isEmpty());
    m_leer->setVisible(m.istLeer());
    m_leerText->setText(m.leerText());

    // A fresh column each time: the page is a function of the group it shows.
    const int oben = m_rolle->verticalScrollBar() ? m_rolle->verticalScrollBar()->value() : 0;
    m_inhalt = new QWidget;
    m_inhalt->setAutoFillBackground(false);
    auto* liste = new QVBoxLayout(m_inhalt);
    liste->setContentsMargins(16, 16, 16, 16);
    liste->setSpacing(8);
    m_grafik = nullptr;
    if (m.zeigtGrafik()) {
        auto* karte = new Grafikkarte(m_inhalt);
        karte->setObjectName(QStringLiteral("grafikkarte"));
        auto* innen = new QVBoxLayout(karte);
        innen->setContentsMargins(14, 14, 14, 14);
        m_grafik = new AnteilsGrafik(m.aufteilung(), m.waehrung(), m.art(), m.hinweis(), karte);
        innen->addWidget(m_grafik);
        connect(
            m_grafik, &AnteilsGrafik::artGeaendert, this, [this](AnteilsGrafik::Art art) { m_modell->setzeArt(art); });
        liste->addWidget(karte);
        liste->addSpacing(6);
    }
    for (const KontenUebersichtModell::Karte& k : m.karten()) {
        auto* karte = new Kontokarte(k, m_inhalt);
        connect(karte, &Kontokarte::angeklickt, this, [this, id = k.kontoID] { m_modell->oeffne(id); });
        liste->addWidget(karte);
    }
    liste->addStretch(1);
    m_rolle->setWidget(m_inhalt); // deletes the column shown before
    m_rolle->verticalScrollBar()->setValue(oben);
}

} // namespace pq

#include "moc_KontenUebersichtView.cpp"
