/*
 * Shows KategorienUebersichtModell as a page. The constructor builds a header with period, account
 * and switch controls, a foldable chart area and a scrolling row list, then wires each control to
 * a model setter. The model answers with one of two signals. geaendert runs zeige, which syncs the
 * controls and rebuilds every row and the total row. grafikGeaendert runs zeigeGrafik, which
 * rebuilds only the chart area. Each row holds only its index, and a click passes it to the
 * model's oeffne. resizeEvent moves the two check boxes between the chooser line and a line of
 * their own, and showEvent lets the model notice a new day.
 */
#include "ui/categories/KategorienUebersicht.h"

#include "ui/common/Design.h"
#include "ui/account/AusgabeMenue.h"
#include "ui/charts/AnteilsGrafik.h"
#include "ui/common/Klartext.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Symbolbild.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace pq {

namespace kategorienuebersicht {

// The bar under a row's name: the track and, from the leading edge, the share.
class Balken : public QWidget
{
public:
    // anteil is the fraction of the width the share fills; the model clamps the values it computes
    // to 0..1. negativ picks the colour.
    Balken(double anteil, bool negativ, QWidget* parent)
        : QWidget(parent)
        , m_anteil(anteil)
        , m_negativ(negativ)
    {
        // A thin 4 px line whose width follows the layout.
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The track is drawn first, across the whole width, in a faint placeholder colour.
        QColor spur = palette().color(QPalette::PlaceholderText);
        spur.setAlphaF(0.12);
        p.setBrush(spur);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        // Example: a width of 200 and an anteil of 0.25 give a 50 px share; a share of zero leaves
        // only the track.
        const double breite = width() * m_anteil;
        if (breite <= 0)
            return;
        // One colour for a negative total and another for the rest, each made partly transparent.
        QColor farbe = m_negativ ? QColor(255, 59, 48) : QColor(52, 199, 89);
        farbe.setAlphaF(m_negativ ? 0.5 : 0.55);
        p.setBrush(farbe);
        p.drawRoundedRect(QRectF(0, 0, breite, height()), 2, 2);
    }

private:
    double m_anteil;
    bool m_negativ;
};

// One row: symbol, name over bar, count and amount; a click opens it.
class Zeile : public QFrame
{
public:
    Zeile(const KategorienUebersichtModell::Zeile& z, std::function<void()> klick, QWidget* parent)
        : QFrame(parent)
        , m_klick(std::move(klick))
    {
        setObjectName(QStringLiteral("kategorieZeile"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(Klartext::tooltip(z.hilfe));
        auto* reihe = new QHBoxLayout(this);
        reihe->setContentsMargins(8, 5, 8, 5);
        reihe->setSpacing(10);
        // A row without a category ID is the row for uncategorised postings. It gets the
        // question-mark symbol and, unless the report gives a colour, the placeholder colour.
        const bool mitKategorie = z.bericht.kategorieID.has_value();
        QColor farbe = palette().color(QPalette::PlaceholderText);
        if (z.bericht.farbe) {
            farbe = Design::anzeigefarbe(Category::color(*z.bericht.farbe));
        }
        auto* symbol = new QLabel(this);
        symbol->setPixmap(Symbolbild::pixmap(
            mitKategorie ? QStringLiteral("tag.fill") : QStringLiteral("questionmark.circle"), 16, farbe));
        reihe->addWidget(symbol);
        auto* mitte = new QVBoxLayout;
        mitte->setSpacing(6);
        auto* name = new QLabel(z.bericht.name, this);
        name->setObjectName(QStringLiteral("name"));
        name->setTextFormat(Qt::PlainText);
        mitte->addWidget(name);
        mitte->addWidget(new Balken(z.balken, z.bericht.summe < Decimal(), this));
        reihe->addLayout(mitte, 1);
        reihe->addSpacing(12);
        auto* anzahl = new QLabel(this);
        anzahl->setObjectName(QStringLiteral("anzahl"));
        anzahl->setFixedWidth(44);
        anzahl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        anzahl->setForegroundRole(QPalette::PlaceholderText);
        // The count is shown only from 1 upward. The label keeps its fixed 44 px even when empty,
        // so amounts stay aligned across rows.
        if (z.bericht.anzahl >= 1) {
            anzahl->setText(QString::number(z.bericht.anzahl));
            anzahl->setToolTip(QString::number(z.bericht.anzahl) + QStringLiteral(" Umsätze"));
        }
        reihe->addWidget(anzahl);
        auto* betrag = new QLabel(z.betragText, this);
        betrag->setObjectName(QStringLiteral("betrag"));
        betrag->setMinimumWidth(130);
        betrag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (z.bericht.summe < Decimal())
            betrag->setStyleSheet(QStringLiteral("color: #d70015;"));
        reihe->addWidget(betrag);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Opens only on a left-button release inside the row, so moving out of the row before
        // letting go cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_klick)
            m_klick();
    }

private:
    std::function<void()> m_klick;
};

} // namespace kategorienuebersicht

KategorienUebersicht::KategorienUebersicht(const QList<Category>& kategorien, const QList<BankAccount>& konten,
    UIState& ui, Einstellungen& einstellungen, KategorienUebersichtModell::Oeffne oeffne,
    KategorienUebersichtModell::Uhr uhr, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kategorienUebersicht"));
    // The model is a child of the page and is deleted with it.
    m_modell = new KategorienUebersichtModell(
        kategorien, konten, einstellungen, std::move(oeffne), std::move(uhr), this);
    using M = KategorienUebersichtModell;

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new QWidget(this);
    auto* kopfSpalte = new QVBoxLayout(kopf);
    kopfSpalte->setContentsMargins(16, 16, 16, 16);
    kopfSpalte->setSpacing(10);
    auto* titelZeile = new QHBoxLayout;
    auto* titel = new QLabel(QStringLiteral("Kategorien"), kopf);
    Design::alsTitel(*titel, Design::Schrift::seitenTitel);
    titelZeile->addWidget(titel);
    titelZeile->addStretch(1);
    // The period's dates beside the title, where they have room on a narrow page too.
    m_zeitraumText = new QLabel(kopf);
    m_zeitraumText->setObjectName(QStringLiteral("zeitraumText"));
    m_zeitraumText->setForegroundRole(QPalette::PlaceholderText);
    titelZeile->addWidget(m_zeitraumText);
    titelZeile->addSpacing(8);
    m_ausgabe = new AusgabeMenue(ui, nullptr, nullptr, kopf);
    titelZeile->addWidget(m_ausgabe);
    kopfSpalte->addLayout(titelZeile);
    auto* wahl = new QHBoxLayout;
    wahl->setSpacing(12);
    m_zeitraum = new QComboBox(kopf);
    m_zeitraum->setObjectName(QStringLiteral("zeitraum"));
    m_zeitraum->setFixedWidth(170);
    // Each item carries the period's id as data. The change handler maps it back through
    // zeitraumAus, and zeige selects the item by the same id.
    for (M::Zeitraum z : M::zeitraeume())
        m_zeitraum->addItem(M::titel(z), M::id(z));
    m_konto = new QComboBox(kopf);
    m_konto->setObjectName(QStringLiteral("konto"));
    m_konto->setMaximumWidth(220);
    // The model exists by now; fuelleKontowahl reads its account list.
    fuelleKontowahl();
    m_leere = new QCheckBox(QStringLiteral("Leere ausblenden"), kopf);
    m_ohneKategorie = new QCheckBox(QStringLiteral("Ohne Kategorie"), kopf);
    m_ohneKategorie->setToolTip(QStringLiteral("Umsätze, denen keine Kategorie zugeordnet ist, mitzählen"));
    wahl->addWidget(m_zeitraum);
    wahl->addWidget(m_konto);
    wahl->addWidget(m_leere);
    wahl->addWidget(m_ohneKategorie);
    wahl->addStretch(1);
    kopfSpalte->addLayout(wahl);
    // On a narrow page the two switches move to a line of their own (resizeEvent). They do not
    // hold the page wide meanwhile: their minimum width would keep it from ever getting narrow.
    m_leere->setMinimumWidth(1);
    m_ohneKategorie->setMinimumWidth(1);
    m_wahl = wahl;
    // Starts with only a stretch; ordneSchalter inserts the switches at index 0, before it.
    m_schalterZeile = new QHBoxLayout;
    m_schalterZeile->setSpacing(12);
    m_schalterZeile->addStretch(1);
    kopfSpalte->addLayout(m_schalterZeile);
    spalte->addWidget(kopf);

    m_grafikbereich = new QWidget(this);
    auto* grafikSpalte = new QVBoxLayout(m_grafikbereich);
    grafikSpalte->setContentsMargins(16, 0, 16, 14);
    grafikSpalte->setSpacing(12);
    auto* grafikKopf = new QHBoxLayout;
    grafikKopf->setSpacing(12);
    m_grafikKnopf = new QPushButton(m_grafikbereich);
    m_grafikKnopf->setObjectName(QStringLiteral("grafikKnopf"));
    m_grafikKnopf->setFlat(true);
    grafikKopf->addWidget(m_grafikKnopf);
    m_seitenwahl = new QWidget(m_grafikbereich);
    m_seitenwahl->setFixedWidth(200);
    auto* seiten = new QHBoxLayout(m_seitenwahl);
    seiten->setContentsMargins(0, 0, 0, 0);
    seiten->setSpacing(0);
    // A QButtonGroup is exclusive by default, so checking one side button unchecks the other.
    auto* seitenGruppe = new QButtonGroup(this);
    m_ausgabenKnopf = new QPushButton(M::titel(M::Seite::ausgaben), m_seitenwahl);
    m_einnahmenKnopf = new QPushButton(M::titel(M::Seite::einnahmen), m_seitenwahl);
    for (QPushButton* k : { m_ausgabenKnopf, m_einnahmenKnopf }) {
        k->setCheckable(true);
        seitenGruppe->addButton(k);
        seiten->addWidget(k);
    }
    grafikKopf->addWidget(m_seitenwahl);
    grafikKopf->addStretch(1);
    grafikSpalte->addLayout(grafikKopf);
    m_grafikPlatz = new QVBoxLayout;
    grafikSpalte->addLayout(m_grafikPlatz);
    m_grafikHinweis = new QLabel(
        QStringLiteral("Für eine Verteilung braucht es mindestens zwei Kategorien mit einer Summe."), m_grafikbereich);
    m_grafikHinweis->setForegroundRole(QPalette::PlaceholderText);
    m_grafikHinweis->setWordWrap(true);
    grafikSpalte->addWidget(m_grafikHinweis);
    spalte->addWidget(m_grafikbereich);

    spalte->addWidget(Design::trennlinie(this));

    // The empty state and the list both take stretch 1; zeige shows exactly one of them.
    auto* leer = new Leerzustand(QStringLiteral("chart.pie"), this);
    leer->setzeText(QStringLiteral("Keine Umsätze im Zeitraum"),
        QStringLiteral("Wähle einen anderen Zeitraum oder blende Kategorien ohne Summe wieder ein."));
    m_leer = leer;
    spalte->addWidget(m_leer, 1);

    m_liste = new QScrollArea(this);
    m_liste->setWidgetResizable(true);
    m_liste->setFrameShape(QFrame::NoFrame);
    auto* innen = new QWidget(m_liste);
    m_zeilenPlatz = new QVBoxLayout(innen);
    m_zeilenPlatz->setContentsMargins(12, 8, 12, 8);
    m_zeilenPlatz->setSpacing(0);
    m_liste->setWidget(innen);
    spalte->addWidget(m_liste, 1);

    // Each model setter returns early on an unchanged value. So when zeige sets these controls to
    // the model's own values, the signals they emit cause no further recalculation.
    connect(m_zeitraum, &QComboBox::currentIndexChanged, m_modell, [this](int i) {
        if (const auto z = KategorienUebersichtModell::zeitraumAus(m_zeitraum->itemData(i).toString()))
            m_modell->setzeZeitraum(*z);
    });
    connect(m_konto, &QComboBox::currentIndexChanged, m_modell, [this](int i) {
        // "Alle Konten" has no item data. Its invalid QVariant becomes nullopt, which means no
        // account filter.
        const QVariant id = m_konto->itemData(i);
        m_modell->setzeKontoFilter(id.isValid() ? std::optional(id.toString()) : std::nullopt);
    });
    connect(m_leere, &QCheckBox::toggled, m_modell, &KategorienUebersichtModell::setzeOhneNull);
    connect(m_ohneKategorie, &QCheckBox::toggled, m_modell, &KategorienUebersichtModell::setzeMitUnkategorisiert);
    connect(m_grafikKnopf, &QPushButton::clicked, m_modell, &KategorienUebersichtModell::schalteGrafik);
    connect(m_ausgabenKnopf, &QPushButton::clicked, m_modell, [this] { m_modell->setzeSeite(M::Seite::ausgaben); });
    connect(m_einnahmenKnopf, &QPushButton::clicked, m_modell, [this] { m_modell->setzeSeite(M::Seite::einnahmen); });
    connect(m_modell, &KategorienUebersichtModell::geaendert, this, &KategorienUebersicht::zeige);
    connect(m_modell, &KategorienUebersichtModell::grafikGeaendert, this, &KategorienUebersicht::zeigeGrafik);
    // First render, from the state the model computed in its constructor.
    zeige();
}

QPushButton* KategorienUebersicht::seitenKnopf(KategorienUebersichtModell::Seite s) const
{
    // Any value other than ausgaben gives the income button.
    return s == KategorienUebersichtModell::Seite::ausgaben ? m_ausgabenKnopf : m_einnahmenKnopf;
}

void KategorienUebersicht::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ordneSchalter();
}

void KategorienUebersicht::ordneSchalter()
{
    // The width the chooser line needs is 2×16 of header margin, plus the four size hints, plus
    // three gaps. Example: hints of 170, 150, 140 and 130 with spacing 12 give 32 + 590 + 36 =
    // 658. A page 600 wide then puts the switches on their own line.
    const int abstand = m_wahl->spacing();
    const int noetig = 2 * 16 + m_zeitraum->sizeHint().width() + m_konto->sizeHint().width()
        + m_leere->sizeHint().width() + m_ohneKategorie->sizeHint().width() + 3 * abstand;
    const bool eigeneZeile = width() < noetig;
    // Nothing to move when the switches already sit where eigeneZeile wants them. They count as on
    // their own line when m_schalterZeile holds m_leere.
    if (eigeneZeile == (m_leere->parentWidget() && m_schalterZeile->indexOf(m_leere) >= 0))
        return;
    QHBoxLayout* von = eigeneZeile ? m_wahl : m_schalterZeile;
    QHBoxLayout* nach = eigeneZeile ? m_schalterZeile : m_wahl;
    von->removeWidget(m_leere);
    von->removeWidget(m_ohneKategorie);
    // Before the line's stretch, after the choosers.
    const int platz = eigeneZeile ? 0 : 2;
    // Example of moving back: m_wahl then holds zeitraum, konto and its stretch. Index 2 puts
    // m_leere before the stretch, and m_ohneKategorie follows at 3.
    nach->insertWidget(platz, m_leere);
    nach->insertWidget(platz + 1, m_ohneKategorie);
}

void KategorienUebersicht::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page left open over midnight follows the new day.
    m_modell->pruefeTag();
}

void KategorienUebersicht::fuelleKontowahl()
{
    // Built anew only when the accounts or their names changed since, so an open picker stays.
    const QList<BankAccount>& konten = m_modell->konten();
    // The +1 is the "Alle Konten" item. Accounts are compared by id and by shown name, position by
    // position, from index 1 on.
    bool gleich = m_konto->count() == konten.size() + 1;
    for (qsizetype i = 0; gleich && i < konten.size(); ++i)
        gleich = m_konto->itemData(int(i) + 1).toString() == konten[i].id
            && m_konto->itemText(int(i) + 1) == konten[i].displayName;
    if (gleich)
        return;
    // Clearing and refilling would emit currentIndexChanged and change the model's filter. With
    // signals blocked, zeige restores the selection afterwards.
    const QSignalBlocker still(m_konto);
    m_konto->clear();
    m_konto->addItem(QStringLiteral("Alle Konten"));
    for (const BankAccount& k : konten)
        m_konto->addItem(k.displayName, k.id);
}

void KategorienUebersicht::zeige()
{
    const KategorienUebersichtModell& m = *m_modell;
    const KategorienUebersichtModell::Stand& s = m.stand();
    m_zeitraum->setCurrentIndex(m_zeitraum->findData(KategorienUebersichtModell::id(m.zeitraum())));
    fuelleKontowahl();
    // findData gives -1 when the filtered account is not listed; max with 0 then shows "Alle
    // Konten".
    m_konto->setCurrentIndex(m.kontoFilter() ? std::max(0, m_konto->findData(*m.kontoFilter())) : 0);
    m_leere->setChecked(m.ohneNull());
    m_ohneKategorie->setChecked(m.mitUnkategorisiert());
    m_zeitraumText->setText(m.zeitraumText());

    const bool hatZeilen = !s.zeilen.isEmpty();
    m_leer->setVisible(!hatZeilen);
    m_liste->setVisible(hatZeilen);
    // Rows are rebuilt from scratch on each change: the old rows and the total row are deleted,
    // along with their cached pointers.
    qDeleteAll(m_zeilen);
    m_zeilen.clear();
    delete m_summeZeile;
    m_summeZeile = nullptr;
    m_gesamt = nullptr;
    // Removes the layout items that remain after the widgets are deleted, such as the trailing
    // stretch.
    while (QLayoutItem* rest = m_zeilenPlatz->takeAt(0))
        delete rest;
    QWidget* innen = m_liste->widget();
    for (int i = 0; i < s.zeilen.size(); ++i) {
        // Captures the index, not the row; the model's oeffne checks it against its current rows.
        auto* z = new kategorienuebersicht::Zeile(s.zeilen.at(i), [this, i] { m_modell->oeffne(i); }, innen);
        m_zeilenPlatz->addWidget(z);
        m_zeilen.append(z);
    }
    auto* summe = new QWidget(innen);
    m_summeZeile = summe;
    auto* summeReihe = new QHBoxLayout(summe);
    summeReihe->setContentsMargins(8, 4, 8, 4);
    auto* gesamtTitel = new QLabel(QStringLiteral("Gesamtsumme"), summe);
    QFont fett = gesamtTitel->font();
    fett.setWeight(QFont::DemiBold);
    gesamtTitel->setFont(fett);
    m_gesamt = new QLabel(s.gesamtText(), summe);
    m_gesamt->setObjectName(QStringLiteral("gesamt"));
    m_gesamt->setFont(fett);
    if (s.gesamtNegativ())
        m_gesamt->setStyleSheet(QStringLiteral("color: #d70015;"));
    summeReihe->addWidget(gesamtTitel);
    summeReihe->addStretch(1);
    summeReihe->addWidget(m_gesamt);
    m_zeilenPlatz->addWidget(summe);
    // The stretch keeps the rows packed at the top of the scroll area.
    m_zeilenPlatz->addStretch(1);
    // A new state can change the chart too, so it is rebuilt along with the list.
    zeigeGrafik();
}

void KategorienUebersicht::zeigeGrafik()
{
    const KategorienUebersichtModell& m = *m_modell;
    const KategorienUebersichtModell::Stand& s = m.stand();
    // Hidden without rows, matching the list.
    m_grafikbereich->setVisible(!s.zeilen.isEmpty());
    const bool offen = m.grafikOffen();
    m_grafikKnopf->setText(m.grafikTitel());
    m_grafikKnopf->setIcon(QIcon(Symbolbild::pixmap(
        offen ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 12,
        palette().color(QPalette::PlaceholderText))));
    m_grafikKnopf->setToolTip(offen ? QStringLiteral("Grafik zuklappen") : QStringLiteral("Grafik aufklappen"));
    m_seitenwahl->setVisible(m.zeigtSeitenwahl());
    // Checks the button for the side the page asked for, which can differ from the side the chart
    // shows.
    seitenKnopf(m.seite())->setChecked(true);
    // The chart may be the sender of the change that brought us here.
    if (m_grafik) {
        m_grafik->hide();
        m_grafik->deleteLater();
        m_grafik = nullptr;
    }
    const bool zeigbar = s.aufteilung.istZeigbar();
    // Open but not showable gives the hint; closed gives neither hint nor chart.
    m_grafikHinweis->setVisible(offen && !zeigbar);
    if (offen && zeigbar) {
        m_grafik = new AnteilsGrafik(s.aufteilung, s.grafikWaehrung, m.art(), s.hinweis, m_grafikbereich);
        m_grafik->setObjectName(QStringLiteral("anteilsgrafik"));
        // Picking another chart type calls setzeArt, which stores it and emits grafikGeaendert.
        // That leads back here and replaces this very chart, which is why the old one goes through
        // deleteLater above.
        connect(m_grafik, &AnteilsGrafik::artGeaendert, m_modell, &KategorienUebersichtModell::setzeArt);
        m_grafikPlatz->addWidget(m_grafik);
    }
}

} // namespace pq

#include "moc_KategorienUebersicht.cpp"
