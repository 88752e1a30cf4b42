/*
 * Builds the window for one account's balance history. A stacked widget switches between an empty
 * page and a content page that holds the header, the period button and the chart card. The window
 * owns the model, and the model drives the display: each `geaendert` calls `zeige`, which either
 * fills the content from the model or shows the empty page when there is no account. The chart's
 * granularity changes flow into the model. The period menu is rebuilt from the model each time it
 * opens, and each entry in it sets the model's period.
 */
#include "ui/reports/SaldoverlaufFenster.h"

#include "model/Geldformat.h"
#include "ui/charts/BalanceChart.h"
#include "ui/common/Design.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Menueknopf.h"
#include "ui/common/Symbolbild.h"

#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {

SaldoverlaufFenster::SaldoverlaufFenster(
    AccountStore& store, std::optional<QString> kontoID, SaldoverlaufModell::Uhr uhr, QWidget* parent)
    : QWidget(parent)
{
    // The model must exist first, because the connections and the first `zeige` below read it.
    m_modell = new SaldoverlaufModell(store, std::move(kontoID), std::move(uhr), this);
    auto* aussen = new QVBoxLayout(this);
    // With zero margins, the stack fills the whole window.
    aussen->setContentsMargins(0, 0, 0, 0);
    m_stapel = new QStackedWidget(this);
    aussen->addWidget(m_stapel);

    auto* fehlt = new Leerzustand(QStringLiteral("chart.line.uptrend.xyaxis"), m_stapel);
    fehlt->setzeText(QStringLiteral("Konto nicht gefunden"));
    fehlt->setMinimumSize(500, 320);
    // Kept as a plain QWidget pointer so `zeige` can make it the current page.
    m_nichtGefunden = fehlt;
    m_stapel->addWidget(m_nichtGefunden);

    m_inhalt = new QWidget(m_stapel);
    m_inhalt->setMinimumSize(700, 440);
    auto* spalte = new QVBoxLayout(m_inhalt);
    spalte->setContentsMargins(16, 16, 16, 16);
    spalte->setSpacing(12);
    auto* kopf = new QHBoxLayout;
    m_symbol = new QLabel(m_inhalt);
    m_name = new QLabel(m_inhalt);
    m_name->setObjectName(QStringLiteral("name"));
    // Plain text, so characters in an account name that look like markup are shown as typed.
    m_name->setTextFormat(Qt::PlainText);
    m_saldo = new QLabel(m_inhalt);
    m_saldo->setObjectName(QStringLiteral("saldo"));
    // Name and balance share the enlarged title font.
    const QFont gross = Design::titelschrift(m_name->font());
    m_name->setFont(gross);
    m_saldo->setFont(gross);
    kopf->addWidget(m_symbol);
    kopf->addWidget(m_name);
    kopf->addStretch(1);
    kopf->addWidget(m_saldo);
    spalte->addLayout(kopf);
    auto* zeile = new QHBoxLayout;
    zeile->setSpacing(6);
    auto* zeitraumTitel = new QLabel(QStringLiteral("Zeitraum:"), m_inhalt);
    // The placeholder role draws the caption in the dimmer placeholder colour.
    zeitraumTitel->setForegroundRole(QPalette::PlaceholderText);
    // A plain tool button would draw its menu arrow over the end of the period's name.
    m_zeitraum = new Menueknopf(m_inhalt);
    m_zeitraum->setObjectName(QStringLiteral("zeitraum"));
    // The menu is parented to the button. Rebuilding it on `aboutToShow` asks `m_modell->menue()`
    // again with the current clock, so entries that depend on the date are fresh each time the
    // menu opens.
    m_zeitraum->setMenu(new QMenu(m_zeitraum));
    connect(m_zeitraum->menu(), &QMenu::aboutToShow, this, &SaldoverlaufFenster::baueMenue);
    zeile->addWidget(zeitraumTitel);
    zeile->addWidget(m_zeitraum);
    zeile->addStretch(1);
    spalte->addLayout(zeile);
    auto* karte = new QFrame(m_inhalt);
    karte->setObjectName(QStringLiteral("diagrammKarte"));
    karte->setFrameShape(QFrame::StyledPanel);
    auto* kartenSpalte = new QVBoxLayout(karte);
    kartenSpalte->setContentsMargins(12, 12, 12, 12);
    m_diagramm = new BalanceChart(320, karte);
    kartenSpalte->addWidget(m_diagramm);
    // The chart keeps its height; a taller window leaves the room below it.
    spalte->addWidget(karte);
    spalte->addStretch(1);
    m_stapel->addWidget(m_inhalt);

    // Both connections exist before the first `zeige`, so later model changes are never missed.
    connect(m_diagramm, &BalanceChart::granularityGeaendert, m_modell, &SaldoverlaufModell::setzeGranularity);
    connect(m_modell, &SaldoverlaufModell::geaendert, this, &SaldoverlaufFenster::zeige);
    // Built once here too, so the menu holds its entries before it is opened for the first time.
    baueMenue();
    zeige();
}

void SaldoverlaufFenster::baueMenue()
{
    QMenu* menue = m_zeitraum->menu();
    // Clearing first keeps entries from piling up over repeated openings.
    menue->clear();
    // The action group makes the checkable entries exclusive, so only one period is shown ticked.
    auto* gruppe = new QActionGroup(menue);
    const QList<QList<PostingFilter::Period>> abschnitte = m_modell->menue();
    for (int i = 0; i < abschnitte.size(); ++i) {
        // A separator goes between sections, never before the first one.
        if (i > 0)
            menue->addSeparator();
        for (const PostingFilter::Period& p : abschnitte.at(i)) {
            QAction* a = menue->addAction(p.label());
            a->setCheckable(true);
            // Ticks the entry whose period equals the model's current one.
            a->setChecked(p == m_modell->zeitraum());
            gruppe->addAction(a);
            // `p` is captured by value because the loop variable ends with the loop. With the
            // model as context, the connection ends when the model is destroyed.
            connect(a, &QAction::triggered, m_modell, [this, p] { m_modell->setzeZeitraum(p); });
        }
    }
}

void SaldoverlaufFenster::zeige()
{
    const SaldoverlaufModell& m = *m_modell;
    // Without an account, only the page is switched; title, labels and chart keep whatever they
    // showed before.
    if (!m.konto()) {
        m_stapel->setCurrentWidget(m_nichtGefunden);
        return;
    }
    const BankAccount& k = *m.konto();
    setWindowTitle(m.fenstertitel());
    // The 20-pixel symbol is tinted with the palette's window-text colour so it matches the
    // surrounding text.
    m_symbol->setPixmap(Symbolbild::pixmap(k.symbolName, 20, palette().color(QPalette::WindowText)));
    m_name->setText(k.displayName);
    m_saldo->setText(formattedMoney(k.balance, k.currencyCode));
    m_zeitraum->setText(m.zeitraum().label());
    // This can make the chart report a granularity again. The loop ends because `setzeGranularity`
    // in the model ignores a value it already holds.
    m_diagramm->setzeGranularity(m.granularity());
    m_diagramm->setzeVerlauf(m.punkte());
    m_stapel->setCurrentWidget(m_inhalt);
}

} // namespace pq

#include "moc_SaldoverlaufFenster.cpp"
