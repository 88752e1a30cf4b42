/*
 * Shows the reported accounts as a list of row widgets over a details card, with the buttons at
 * the foot. The view owns a GemeldeteKontenModell and never keeps state of its own. Clicks, key
 * presses and text edits call the model's setters. The model's geaendert runs aktualisiere, which
 * writes the whole model state back into the widgets. Every programmatic write there is wrapped in
 * a QSignalBlocker or an equality check, so it cannot call back into the model. Row i of the list,
 * m_zeilen[i] and entry i of the model always correspond, because the rows are built once in model
 * order.
 */
#include "ui/bank/GemeldeteKontenView.h"

#include "model/Category.h"
#include "ui/common/Auswahlfelder.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/Klartext.h"
#include "ui/common/Symbolbild.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace pq {

namespace {

// At full opacity the effect is removed, and QWidget deletes the old one. Below that, an existing
// opacity effect is reused, so repeated updates do not pile up effects.
void setzeDeckkraft(QWidget& w, qreal deckkraft)
{
    if (deckkraft >= 1.0) {
        w.setGraphicsEffect(nullptr);
        return;
    }
    auto* effekt = qobject_cast<QGraphicsOpacityEffect*>(w.graphicsEffect());
    if (!effekt) {
        effekt = new QGraphicsOpacityEffect(&w);
        w.setGraphicsEffect(effekt);
    }
    effekt->setOpacity(deckkraft);
}

// The rows carry their tick as check state too, for screen readers; the row's own check box
// shows it, so the list paints none beneath.
class GemeldeteKontenDelegat : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The item keeps its check state for accessibility, but the indicator flag is cleared so only
    // the row's own check box is painted.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
};

// Tells assistive tools that the tick of the row `zeile` changed; the list sends nothing itself.
void meldeHaken(QListWidget& liste, int zeile)
{
    // Without an active assistive tool, no interfaces are looked up.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* listenzugang = QAccessible::queryAccessibleInterface(&liste);
    QAccessibleInterface* zugang = listenzugang ? listenzugang->child(zeile) : nullptr;
    if (!zugang)
        return;
    // A state set with only checked raised names which state changed; the event itself carries no
    // new value.
    QAccessible::State geaendert;
    geaendert.checked = true;
    QAccessibleStateChangeEvent ereignis(zugang, geaendert);
    QAccessible::updateAccessibility(&ereignis);
}

// What a screen reader says of a row: name, number and holder, kind, and whether the
// database holds it already.
QString vorgelesen(const KontoUebernahme& e)
{
    QStringList teile { e.name, GemeldeteKontenModell::detailzeile(e), FinTS::bezeichnung(e.konto.art()) };
    if (e.bereitsVorhanden)
        teile.append(QStringLiteral("bereits vorhanden"));
    // Drops empty parts such as a blank name. A row with no name reads "detail line, kind" instead
    // of starting with ", ".
    teile.removeAll(QString());
    return teile.join(QStringLiteral(", "));
}

} // namespace

GemeldeteKontenView::GemeldeteKontenView(const QString& bankname, const QList<FinTS::GemeldetesKonto>& konten,
    const QList<BankAccount>& vorhandene, const std::optional<QString>& gruppenvorschlag,
    std::function<void()> onCancel, std::function<void(const QString&, const QList<KontoUebernahme>&)> onFinish,
    QWidget* parent)
    : QWidget(parent)
{
    // The model is a child of the view and dies with it. The callbacks move through into it
    // untouched.
    m_modell = new GemeldeteKontenModell(
        bankname, konten, vorhandene, gruppenvorschlag, std::move(onCancel), std::move(onFinish), this);
    setFixedSize(breite, hoehe);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(24, 24, 24, 24);
    spalte->setSpacing(14);

    // The bank's name, the accounts' names and holders are the bank's texts: plain text.
    m_titel = new QLabel(m_modell->titel(), this);
    Klartext::setze(*m_titel);
    Design::alsTitel(*m_titel, 1.35);
    spalte->addWidget(m_titel);

    m_erklaerung = new Fliesstext(QString(), this);
    Design::alsSekundaertext(*m_erklaerung);
    spalte->addWidget(m_erklaerung);

    auto* gruppenzeile = new QHBoxLayout;
    gruppenzeile->setSpacing(8);
    auto* bereich = new QLabel(QStringLiteral("Bereich:"), this);
    bereich->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    gruppenzeile->addWidget(bereich);
    // textEdited fires only on user typing, not on the setText in aktualisiere, so writing the
    // model's name back does not loop.
    m_gruppe = new QLineEdit(m_modell->gruppenname(), this);
    m_gruppe->setFixedWidth(240);
    m_gruppe->setAccessibleName(QStringLiteral("Bereich"));
    bereich->setBuddy(m_gruppe);
    connect(m_gruppe, &QLineEdit::textEdited, m_modell, &GemeldeteKontenModell::setzeGruppenname);
    gruppenzeile->addWidget(m_gruppe);
    auto* gruppenhinweis = new QLabel(QStringLiteral("so heißt die Gruppe in der Seitenleiste"), this);
    Design::alsBeschriftung(*gruppenhinweis);
    Design::alsSekundaertext(*gruppenhinweis);
    gruppenzeile->addWidget(gruppenhinweis);
    gruppenzeile->addStretch(1);
    spalte->addLayout(gruppenzeile);

    m_liste = new QListWidget(this);
    m_liste->setAlternatingRowColors(true);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setFixedHeight(252);
    m_liste->setFrameShape(QFrame::Box);
    m_liste->setAccessibleName(QStringLiteral("Gemeldete Konten"));
    {
        // A light mark for the marked row, so the grey detail lines on it stay readable.
        QPalette p = m_liste->palette();
        // Mixes 22 % of the highlight colour into 78 % of the base. For example, red 0 over 255
        // gives (0·22 + 255·78) / 100 = 198.
        const QColor akzent = p.color(QPalette::Highlight);
        const QColor grund = p.color(QPalette::Base);
        const auto mische = [&](int a, int b) { return (a * 22 + b * 78) / 100; };
        p.setColor(QPalette::Highlight,
            QColor(mische(akzent.red(), grund.red()), mische(akzent.green(), grund.green()),
                mische(akzent.blue(), grund.blue())));
        // Marked rows keep the normal text colour, since the highlight is now light.
        p.setColor(QPalette::HighlightedText, p.color(QPalette::Text));
        m_liste->setPalette(p);
    }
    m_liste->setItemDelegate(new GemeldeteKontenDelegat(m_liste));
    // The row widgets stand in the view's way: Space would reach them, not the tick.
    m_liste->installEventFilter(this);
    spalte->addWidget(m_liste);
    baueListe();
    // A tick set through the list (space key, assistive tools) reaches the model like a click.
    connect(m_liste, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int zeile = m_liste->row(item);
        if (zeile < 0 || zeile >= m_modell->eintraege().size() || !(item->flags() & Qt::ItemIsUserCheckable))
            return;
        const bool an = item->checkState() == Qt::Checked;
        if (m_modell->eintraege().at(zeile).uebernehmen != an)
            m_modell->setzeUebernehmen(zeile, an);
    });
    // Row −1, or any row outside the entries, marks nothing.
    connect(m_liste, &QListWidget::currentRowChanged, this, [this](int zeile) {
        if (zeile >= 0 && zeile < m_modell->eintraege().size())
            m_modell->markiere(m_modell->eintraege().at(zeile).konto.id());
    });

    m_einzelheiten = new Karte(Design::Radius::panel, std::nullopt, this);
    auto* einzeln = new QVBoxLayout(m_einzelheiten);
    einzeln->setContentsMargins(12, 12, 12, 12);
    einzeln->setSpacing(8);
    auto* namenszeile = new QHBoxLayout;
    namenszeile->setSpacing(8);
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), m_einzelheiten);
    nameLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    namenszeile->addWidget(nameLabel);
    m_name = new QLineEdit(m_einzelheiten);
    m_name->setFixedWidth(220);
    m_name->setAccessibleName(QStringLiteral("Name"));
    nameLabel->setBuddy(m_name);
    namenszeile->addWidget(m_name);
    namenszeile->addStretch(1);
    m_farben = new ColorChoiceRow(m_einzelheiten);
    namenszeile->addWidget(m_farben);
    einzeln->addLayout(namenszeile);
    m_symbole = new SymbolChoiceGrid(BankAccount::symbolChoices(), m_einzelheiten);
    einzeln->addWidget(m_symbole);
    spalte->addWidget(m_einzelheiten);
    // Each edit in the details card goes to the marked entry. With nothing marked, the edit is
    // dropped.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto i = m_modell->markierterIndex())
            m_modell->setzeName(*i, text);
    });
    connect(m_farben, &ColorChoiceRow::auswahlGeaendert, this, [this](const QString& farbe) {
        if (const auto i = m_modell->markierterIndex())
            m_modell->setzeFarbe(*i, farbe);
    });
    connect(m_symbole, &SymbolChoiceGrid::auswahlGeaendert, this, [this](const QString& symbol) {
        if (const auto i = m_modell->markierterIndex())
            m_modell->setzeSymbol(*i, symbol);
    });

    spalte->addStretch(1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(8);
    m_alle = new QPushButton(QStringLiteral("Alle"), this);
    m_alle->setAutoDefault(false);
    // setzeAlle only flips entries that are not present, so "Alle" never ticks an existing
    // account.
    connect(m_alle, &QPushButton::clicked, m_modell, [this] { m_modell->setzeAlle(true); });
    knoepfe->addWidget(m_alle);
    m_keine = new QPushButton(QStringLiteral("Keine"), this);
    m_keine->setAutoDefault(false);
    connect(m_keine, &QPushButton::clicked, m_modell, [this] { m_modell->setzeAlle(false); });
    knoepfe->addWidget(m_keine);
    knoepfe->addStretch(1);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setAutoDefault(false);
    connect(m_abbrechen, &QPushButton::clicked, m_modell, &GemeldeteKontenModell::abbrechen);
    knoepfe->addWidget(m_abbrechen);
    m_uebernehmen = new QPushButton(this);
    // Enter triggers the take-over. The model still refuses it while nothing is ticked or the
    // group name is empty.
    m_uebernehmen->setDefault(true);
    m_uebernehmen->setAutoDefault(true);
    connect(m_uebernehmen, &QPushButton::clicked, m_modell, &GemeldeteKontenModell::uebernehmen);
    knoepfe->addWidget(m_uebernehmen);
    spalte->addLayout(knoepfe);

    // The first aktualisiere fills texts, ticks, symbols and button states before any change has
    // happened.
    connect(m_modell, &GemeldeteKontenModell::geaendert, this, &GemeldeteKontenView::aktualisiere);
    aktualisiere();
}

bool GemeldeteKontenView::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // Space or Select with no modifier, or only the keypad modifier, toggles the current row;
    // Shift+Space passes through. The key is consumed even on a present row, so it never reaches
    // the row widgets.
    if (objekt == m_liste && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        const int zeile = m_liste->currentRow();
        if ((taste->key() == Qt::Key_Space || taste->key() == Qt::Key_Select)
            && !(taste->modifiers() & ~Qt::KeypadModifier) && zeile >= 0 && zeile < m_modell->eintraege().size()) {
            const KontoUebernahme& e = m_modell->eintraege().at(zeile);
            if (!e.bereitsVorhanden)
                m_modell->setzeUebernehmen(zeile, !e.uebernehmen);
            return true;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

// Out-of-range indices give null rather than asserting.
QCheckBox* GemeldeteKontenView::haken(int index) const
{
    return index >= 0 && index < m_zeilen.size() ? m_zeilen.at(index).haken : nullptr;
}

QWidget* GemeldeteKontenView::zeile(int index) const
{
    return index >= 0 && index < m_zeilen.size() ? m_zeilen.at(index).widget : nullptr;
}

// Runs once from the constructor. Since entries are never added or removed later, m_zeilen and the
// list items stay aligned with the model by index.
void GemeldeteKontenView::baueListe()
{
    const QList<KontoUebernahme>& eintraege = m_modell->eintraege();
    for (int i = 0; i < eintraege.size(); ++i) {
        const KontoUebernahme& e = eintraege.at(i);
        auto* item = new QListWidgetItem(m_liste);
        // Only new entries get a check state role at all. Present rows stay uncheckable for the
        // list and for assistive tools.
        if (!e.bereitsVorhanden)
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        Zeile z;
        // The row widget starts without a parent; setItemWidget below hands it to the list.
        z.widget = new QWidget;
        auto* reihe = new QHBoxLayout(z.widget);
        reihe->setContentsMargins(6, 2, 8, 2);
        reihe->setSpacing(10);
        z.haken = new QCheckBox(z.widget);
        z.haken->setEnabled(!e.bereitsVorhanden);
        // Captures the row index, which stays valid because rows never move. aktualisiere blocks
        // the box's signals when it sets the tick, so this fires only on user clicks.
        connect(z.haken, &QCheckBox::toggled, this, [this, i](bool an) { m_modell->setzeUebernehmen(i, an); });
        reihe->addWidget(z.haken);
        z.symbol = new QLabel(z.widget);
        z.symbol->setFixedWidth(20);
        z.symbol->setAlignment(Qt::AlignCenter);
        reihe->addWidget(z.symbol);
        auto* texte = new QVBoxLayout;
        texte->setSpacing(1);
        auto* namenszeile = new QHBoxLayout;
        namenszeile->setSpacing(6);
        z.name = new QLabel(z.widget);
        Klartext::setze(*z.name);
        QFont mittel = z.name->font();
        mittel.setWeight(QFont::Medium);
        z.name->setFont(mittel);
        namenszeile->addWidget(z.name);
        if (e.bereitsVorhanden) {
            auto* marke = new QLabel(QStringLiteral("bereits vorhanden"), z.widget);
            Design::alsBeschriftung(*marke);
            marke->setContentsMargins(5, 1, 5, 1);
            marke->setObjectName(QStringLiteral("bereitsVorhanden"));
            marke->setStyleSheet(QStringLiteral("QLabel#bereitsVorhanden { background: rgba(128,128,128,38); "
                                                "border-radius: 7px; }"));
            namenszeile->addWidget(marke);
        }
        namenszeile->addStretch(1);
        texte->addLayout(namenszeile);
        auto* detail = new QLabel(GemeldeteKontenModell::detailzeile(e), z.widget);
        Klartext::setze(*detail);
        Design::alsBeschriftung(*detail);
        Design::alsSekundaertext(*detail);
        texte->addWidget(detail);
        reihe->addLayout(texte, 1);
        auto* art = new QLabel(FinTS::bezeichnung(e.konto.art()), z.widget);
        Klartext::setze(*art);
        Design::alsBeschriftung(*art);
        Design::alsSekundaertext(*art);
        reihe->addWidget(art);
        // Present rows are dimmed as a whole, with the "bereits vorhanden" badge still inside.
        if (e.bereitsVorhanden)
            setzeDeckkraft(*z.widget, 0.55);
        // The size hint is taken from the finished row widget, so the list row is tall enough for
        // name and detail line.
        item->setSizeHint(z.widget->sizeHint());
        m_liste->setItemWidget(item, z.widget);
        m_zeilen.append(z);
    }
}

void GemeldeteKontenView::aktualisiere()
{
    const GemeldeteKontenModell& m = *m_modell;
    m_erklaerung->setText(m.erklaerung());
    // Only a differing text is written, so typing in the field does not have its cursor reset by
    // its own echo.
    if (m_gruppe->text() != m.gruppenname())
        m_gruppe->setText(m.gruppenname());
    const QList<KontoUebernahme>& eintraege = m.eintraege();
    // Symbols are drawn as tall as a line of text.
    const int hoehe = fontMetrics().height();
    for (int i = 0; i < m_zeilen.size() && i < eintraege.size(); ++i) {
        const KontoUebernahme& e = eintraege.at(i);
        const Zeile& z = m_zeilen.at(i);
        {
            // Blocked so setting the tick does not run the toggled handler and call
            // setzeUebernehmen again.
            const QSignalBlocker sperre(z.haken);
            z.haken->setChecked(e.uebernehmen);
        }
        // The check box says which account it takes over; the name may have changed.
        const QString detail = GemeldeteKontenModell::detailzeile(e);
        // A blank or whitespace-only name falls back to the detail line, so the box is still
        // called "<detail line> übernehmen".
        const QString hakenname = (e.name.trimmed().isEmpty() ? detail : e.name) + QStringLiteral(" übernehmen");
        if (z.haken->accessibleName() != hakenname)
            z.haken->setAccessibleName(hakenname);
        if (z.haken->accessibleDescription() != detail)
            z.haken->setAccessibleDescription(detail);
        if (QListWidgetItem* item = m_liste->item(i)) {
            // Blocked so setCheckState does not come back through itemChanged.
            const QSignalBlocker sperre(m_liste);
            item->setData(Qt::AccessibleTextRole, vorgelesen(e));
            const Qt::CheckState stand = e.uebernehmen ? Qt::Checked : Qt::Unchecked;
            const QVariant vorher = item->data(Qt::CheckStateRole);
            // The first check state is set silently. Later changes are announced by meldeHaken,
            // because the list sends no accessibility event of its own.
            if (!e.bereitsVorhanden && (!vorher.isValid() || vorher.toInt() != stand)) {
                item->setCheckState(stand);
                if (vorher.isValid())
                    meldeHaken(*m_liste, i);
            }
        }
        z.symbol->setPixmap(Symbolbild::pixmap(e.symbol, hoehe, Design::anzeigefarbe(Category::color(e.farbe))));
        z.name->setText(e.name);
    }
    const std::optional<int> markiert = m.markierterIndex();
    // Blocked so moving the current row does not call markiere again.
    if (markiert && m_liste->currentRow() != *markiert) {
        const QSignalBlocker sperre(m_liste);
        m_liste->setCurrentRow(*markiert);
    }

    m_einzelheiten->setVisible(m.zeigtEinzelheiten());
    if (m.zeigtEinzelheiten()) {
        // zeigtEinzelheiten holds only with a marked index, so markiert has a value here.
        const KontoUebernahme& e = eintraege.at(*markiert);
        if (m_name->text() != e.name)
            m_name->setText(e.name);
        {
            // Both choice widgets are blocked so showing the entry's colour and symbol is not
            // reported back as a user choice.
            const QSignalBlocker a(m_farben);
            const QSignalBlocker b(m_symbole);
            m_farben->setzeAuswahl(e.farbe);
            m_symbole->setzeFarbname(e.farbe);
            m_symbole->setzeAuswahl(e.symbol);
        }
        // An unticked entry still shows its details, but disabled and at half opacity.
        m_einzelheiten->setEnabled(m.einzelheitenAktiv());
        setzeDeckkraft(*m_einzelheiten, m.einzelheitenAktiv() ? 1.0 : 0.5);
    }

    // Every button state is recomputed from the model on each change.
    m_alle->setEnabled(m.alleAktiv());
    m_keine->setEnabled(m.keineAktiv());
    m_uebernehmen->setText(m.knopftitel());
    m_uebernehmen->setEnabled(m.uebernehmenAktiv());
}

} // namespace pq

#include "moc_GemeldeteKontenView.cpp"
