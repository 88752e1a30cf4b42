/*
 * Builds the account page's header widget once and then mirrors the KontoseiteModell into it. The
 * constructor lays out a two-column top row (name, buttons, number and product on the left;
 * balance, pending total and fetch hint on the right), then an error row, the chart area and a
 * hint line, and wires the buttons to the model's slots. aktualisiere() rewrites every text and
 * visibility from the model when the account, settings or fetch state change.
 * aktualisiereDiagramm() feeds the chart alone on filter or granularity changes, and only while
 * the chart is actually shown.
 */
#include "ui/account/Kontokopf.h"

#include "model/Lokalisierung.h"
#include "ui/account/KontoseiteModell.h"
#include "ui/charts/BalanceChart.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/Menueintrag.h"
#include "ui/common/Symbolbild.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// A named plain-text label, so an account name or number is never read as markup; secondary text
// style unless `sekundaer` is false, as for the symbol, name and balance.
QLabel* zeile(QWidget* eltern, const char* name, bool sekundaer = true)
{
    auto* l = new QLabel(eltern);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    if (sekundaer)
        Design::alsSekundaertext(*l);
    return l;
}

// Title style at 1.35 times the size, shared by the account name and the balance so both read as
// headings.
void gross(QLabel* l)
{
    Design::alsTitel(*l, 1.35);
}

// A state badge: a 12-pixel symbol in the parent's secondary text colour beside a caption, with
// the tooltip on the whole widget so hovering either part shows the help.
QWidget* zustand(QWidget* eltern, const char* name, const QString& symbol, const QString& text, const QString& hilfe)
{
    auto* teil = new QWidget(eltern);
    teil->setObjectName(QString::fromLatin1(name));
    teil->setToolTip(hilfe);
    auto* reihe = new QHBoxLayout(teil);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(4);
    auto* bild = new QLabel(teil);
    bild->setPixmap(Symbolbild::pixmap(symbol, 12, Design::sekundaerText(*eltern)));
    reihe->addWidget(bild);
    auto* l = new QLabel(text, teil);
    Design::alsSekundaertext(*l);
    Design::alsBeschriftung(*l);
    reihe->addWidget(l);
    return teil;
}

} // namespace

// The icon takes the accent colour from `eltern`'s palette when the button is made. The fixed
// 24×22 size keeps every header button the same size whichever symbol it shows.
QToolButton* Kontokopf::kopfKnopf(const QString& symbol, const QString& hilfe, QWidget* eltern)
{
    auto* k = new QToolButton(eltern);
    k->setIcon(QIcon(Symbolbild::pixmap(symbol, 12, Design::accent(eltern->palette()))));
    k->setFixedSize(24, 22);
    k->setToolTip(hilfe);
    k->setAccessibleName(hilfe);
    k->setAutoRaise(false);
    return k;
}

// Ends by calling aktualisiere() so the header matches the model before any signal arrives.
Kontokopf::Kontokopf(KontoseiteModell& seite, QWidget* parent)
    : QWidget(parent)
    , m_seite(seite)
{
    setObjectName(QStringLiteral("kontokopf"));
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->setSpacing(0);
    auto* oben = new QHBoxLayout;
    aussen->addLayout(oben);

    auto* links = new QVBoxLayout;
    links->setSpacing(2);
    auto* titel = new QHBoxLayout;
    titel->setSpacing(10);
    m_bild = zeile(this, "kontosymbol", false);
    m_name = zeile(this, "kontoname", false);
    gross(m_name);
    auto* namenszeile = new QHBoxLayout;
    namenszeile->setSpacing(6);
    namenszeile->addWidget(m_bild);
    namenszeile->addWidget(m_name);
    titel->addLayout(namenszeile);
    m_aufgeloest = zustand(this, "aufgeloest", QStringLiteral("archivebox"), QStringLiteral("Aufgelöst"),
        QStringLiteral("Dieses Konto besteht nicht mehr. Die Umsätze bleiben erhalten, abgerufen wird es nicht."));
    titel->addWidget(m_aufgeloest);
    m_erfassen = kopfKnopf(QStringLiteral("plus"), QStringLiteral("Umsatz erfassen"), this);
    m_erfassen->setObjectName(QStringLiteral("kopfErfassen"));
    connect(m_erfassen, &QToolButton::clicked, &m_seite, &KontoseiteModell::umsatzErfassen);
    titel->addWidget(m_erfassen);
    m_offline = zustand(this, "offline", QStringLiteral("wifi.slash"), QStringLiteral("Offline"),
        QStringLiteral("Dieses Konto wird nicht abgerufen – es wird von Hand geführt wie ein Kassenbuch."));
    titel->addWidget(m_offline);
    m_abrufen = kopfKnopf(QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Umsätze abrufen"), this);
    m_abrufen->setObjectName(QStringLiteral("kopfAbrufen"));
    connect(m_abrufen, &QToolButton::clicked, &m_seite, &KontoseiteModell::abrufen);
    titel->addWidget(m_abrufen);
    // Created without help text; aktualisiere() sets tooltip and accessible name to "einblenden"
    // or "ausblenden" from the current setting.
    m_verlauf = kopfKnopf(QStringLiteral("chart.xyaxis.line"), QString(), this);
    m_verlauf->setObjectName(QStringLiteral("kopfVerlauf"));
    // Only flips the model's setting; which of chart area and hint line is visible is decided in
    // aktualisiere().
    connect(m_verlauf, &QToolButton::clicked, this, [this] { m_seite.setzeZeigeVerlauf(!m_seite.zeigeVerlauf()); });
    titel->addWidget(m_verlauf);
    m_auftrag = kopfKnopf(QStringLiteral("paperplane.fill"),
        QStringLiteral("Auftrag erstellen: Überweisung, Umbuchung, Fremdwährung oder Dauerauftrag"), this);
    m_auftrag->setObjectName(QStringLiteral("kopfAuftrag"));
    m_auftrag->setAccessibleName(QStringLiteral("Auftrag erstellen"));
    // A click opens the menu at once, and the stylesheet drops the menu arrow so the button looks
    // like its neighbours.
    m_auftrag->setPopupMode(QToolButton::InstantPopup);
    m_auftrag->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // An empty placeholder menu so the button has one from the start; aktualisiere() replaces it
    // with the model's order entries.
    m_auftrag->setMenu(baueMenue({}, m_auftrag));
    titel->addWidget(m_auftrag);
    titel->addStretch();
    links->addLayout(titel);
    m_nummer = zeile(this, "kontonummer");
    m_nummer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_nummer->setContextMenuPolicy(Qt::CustomContextMenu);
    // The number menu is built afresh on each right-click from the model's current entries;
    // WA_DeleteOnClose frees it on closing, so repeated requests do not pile up menus parented to
    // the header.
    connect(m_nummer, &QLabel::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu* menue = baueMenue(m_seite.nummernMenue(), this);
        menue->setObjectName(QStringLiteral("nummernmenue"));
        menue->setAttribute(Qt::WA_DeleteOnClose);
        menue->popup(m_nummer->mapToGlobal(p));
    });
    links->addWidget(m_nummer);
    m_produkt = zeile(this, "produkt");
    links->addWidget(m_produkt);
    // Stretch factor 1 gives the left column all spare width, which pushes the balance column to
    // the right edge.
    oben->addLayout(links, 1);

    auto* rechts = new QVBoxLayout;
    rechts->setSpacing(2);
    m_saldo = zeile(this, "saldo", false);
    gross(m_saldo);
    m_saldo->setAlignment(Qt::AlignRight);
    rechts->addWidget(m_saldo);
    m_vorgemerkt = zeile(this, "vorgemerktSumme");
    m_vorgemerkt->setAlignment(Qt::AlignRight);
    rechts->addWidget(m_vorgemerkt);
    m_abruf = zeile(this, "abrufHinweis");
    m_abruf->setAlignment(Qt::AlignRight);
    Design::alsBeschriftung(*m_abruf);
    rechts->addWidget(m_abruf);
    rechts->addStretch();
    oben->addLayout(rechts);

    // The last fetch's error, across the whole width: a bank's text can be long.
    m_fehlerZeile = new QWidget(this);
    m_fehlerZeile->setObjectName(QStringLiteral("abrufFehlerZeile"));
    auto* fehlerReihe = new QHBoxLayout(m_fehlerZeile);
    fehlerReihe->setContentsMargins(0, 8, 0, 0);
    fehlerReihe->setSpacing(6);
    m_fehlerSymbol = new QLabel(m_fehlerZeile);
    m_fehlerSymbol->setAccessibleName(QStringLiteral("Abruf gescheitert"));
    fehlerReihe->addWidget(m_fehlerSymbol, 0, Qt::AlignTop);
    auto* fehler = new Fliesstext(QString(), m_fehlerZeile);
    fehler->setObjectName(QStringLiteral("abrufFehler"));
    // The bank's words are shown as they came, never as markup.
    fehler->setTextFormat(Qt::PlainText);
    fehler->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Takes the fetch hint's font, already made a caption, so the error reads at the same size as
    // the status line above it.
    fehler->setFont(m_abruf->font());
    Design::alsWarntext(*fehler);
    m_fehler = fehler;
    fehlerReihe->addWidget(m_fehler, 1);
    // Stays hidden until aktualisiere() gets an error text from the model.
    m_fehlerZeile->hide();
    aussen->addWidget(m_fehlerZeile);

    m_diagrammBereich = new QWidget(this);
    m_diagrammBereich->setObjectName(QStringLiteral("diagrammBereich"));
    auto* diagrammPlatz = new QVBoxLayout(m_diagrammBereich);
    diagrammPlatz->setContentsMargins(0, 10, 0, 0);
    m_diagramm = new BalanceChart(48, m_diagrammBereich);
    m_diagramm->setObjectName(QStringLiteral("saldoverlauf"));
    m_diagramm->setzeOnExpand([this] { m_seite.oeffneDiagramm(); });
    connect(m_diagramm, &BalanceChart::granularityGeaendert, &m_seite, &KontoseiteModell::setzeGranularity);
    diagrammPlatz->addWidget(m_diagramm);
    aussen->addWidget(m_diagrammBereich);
    m_verlaufHinweis = zeile(this, "verlaufHinweis");
    m_verlaufHinweis->setFont(m_abruf->font());
    m_verlaufHinweis->setContentsMargins(0, 6, 0, 0);
    aussen->addWidget(m_verlaufHinweis);

    connect(&m_seite, &KontoseiteModell::kontoChanged, this, &Kontokopf::aktualisiere);
    connect(&m_seite, &KontoseiteModell::einstellungenChanged, this, &Kontokopf::aktualisiere);
    connect(&m_seite, &KontoseiteModell::abrufChanged, this, &Kontokopf::aktualisiere);
    // The chart follows the period, not the search text; its points are kept per span of days.
    connect(&m_seite, &KontoseiteModell::filterChanged, this, &Kontokopf::aktualisiereDiagramm);
    connect(&m_seite, &KontoseiteModell::granularityChanged, this, &Kontokopf::aktualisiereDiagramm);
    aktualisiere();
}

void Kontokopf::aktualisiere()
{
    // Without an account every text, the symbol and the chart's points are emptied before
    // returning, so no figure of the released account stays readable.
    if (!m_seite.hatKonto()) {
        // The page let go of its account (the lock): nothing of it stays in the header.
        for (QLabel* text : { m_name, m_nummer, m_produkt, m_saldo, m_vorgemerkt, m_abruf, m_fehler })
            text->clear();
        m_bild->clear();
        m_diagramm->setzeVerlauf({});
        return;
    }
    const BankAccount& k = m_seite.konto();
    m_bild->setPixmap(Symbolbild::pixmap(k.symbolName, 17, Design::anzeigefarbe(k.color())));
    m_name->setText(k.displayName);
    // A closed account wins over offline: for a closed offline account zu is true and offline
    // false, so only the "Aufgelöst" badge shows, with neither the capture button nor the fetch
    // button.
    const bool zu = k.istAufgeloest();
    const bool offline = !zu && k.istOffline();
    m_aufgeloest->setVisible(zu);
    m_erfassen->setVisible(offline);
    m_offline->setVisible(offline);
    m_abrufen->setVisible(!zu && !offline);
    const bool verlauf = m_seite.zeigeVerlauf();
    m_verlauf->setToolTip(
        verlauf ? QStringLiteral("Saldoverlauf ausblenden") : QStringLiteral("Saldoverlauf einblenden"));
    m_verlauf->setAccessibleName(m_verlauf->toolTip());
    // Orders need an open, online account and the model's consent; unlike `offline`, this tests
    // istOffline() directly.
    m_auftrag->setVisible(!zu && !k.istOffline() && m_seite.zahlungenMoeglich());
    // The old menu is taken before its replacement is set and is freed with deleteLater, so a menu
    // still in use during the current event is not destroyed under it.
    QMenu* altesMenue = m_auftrag->menu();
    m_auftrag->setMenu(baueMenue(m_seite.auftragsMenue(), m_auftrag));
    m_auftrag->menu()->setObjectName(QStringLiteral("auftragsmenue"));
    if (altesMenue)
        altesMenue->deleteLater();
    // Hidden when the model has no number line; the text is reset as well, so a stale number never
    // remains behind the hidden label.
    const auto nummer = m_seite.nummernzeile();
    m_nummer->setVisible(nummer.has_value());
    m_nummer->setText(nummer.value_or(QString()));
    m_produkt->setVisible(k.productName.has_value());
    m_produkt->setText(k.productName.value_or(QString()));
    m_saldo->setText(Lokalisierung::geld(k.balance, k.currencyCode));
    // The pending line shows only for a non-zero total; the text is written either way.
    m_vorgemerkt->setVisible(!k.pendingTotal.isZero());
    m_vorgemerkt->setText(QStringLiteral("Vorgemerkt: ") + Lokalisierung::geld(k.pendingTotal, k.currencyCode));
    m_abruf->setText(m_seite.abrufHinweis());
    const std::optional<QString> fehlertext = m_seite.abrufFehlertext();
    m_fehlerZeile->setVisible(fehlertext.has_value());
    // The symbol is sized to the error font's line height minus 2 (a 16-pixel line gives a
    // 14-pixel symbol) and redrawn on each refresh, so it follows font changes.
    if (fehlertext) {
        // The sidebar's mark of a failed fetch, in the same red.
        m_fehlerSymbol->setPixmap(Symbolbild::pixmap(QStringLiteral("exclamationmark.triangle.fill"),
            QFontMetrics(m_fehler->font()).height() - 2, Design::warnText(*this)));
        m_fehler->setText(*fehlertext);
    }
    // Chart on and worthwhile shows the chart; on but not worthwhile shows the hint explaining
    // why; off shows neither.
    const bool lohnt = m_seite.verlaufLohnt();
    m_diagrammBereich->setVisible(verlauf && lohnt);
    m_verlaufHinweis->setVisible(verlauf && !lohnt);
    m_verlaufHinweis->setText(m_seite.verlaufHinweis());
    aktualisiereDiagramm();
}

void Kontokopf::aktualisiereDiagramm()
{
    // Nothing is loaded for a hidden chart; once it becomes visible, aktualisiere() calls this
    // again and fills it.
    if (!m_seite.hatKonto() || !m_seite.zeigeVerlauf() || !m_seite.verlaufLohnt())
        return;
    // Granularity is handed over before the points, both taken from the model at this moment.
    m_diagramm->setzeGranularity(m_seite.granularity());
    m_diagramm->setzeVerlauf(m_seite.chartPoints());
}

} // namespace pq

#include "moc_Kontokopf.cpp"
