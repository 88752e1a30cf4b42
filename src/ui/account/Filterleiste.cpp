/*
 * Shows an account's posting filter as a bar of controls and keeps the two in step through the
 * Bindung callbacks. A control changes the filter only through setze(), which writes the filter
 * back and then refreshes every control with aktualisiere(). The bar picks one of five
 * arrangements, from one labelled row to three rows, by comparing what each needs (breiten()) with
 * its width on every refresh and resize. ordneAn() rebuilds the rows while the controls themselves
 * persist. Search is either collapsed to a button or open as a field, and a custom period is
 * edited in a popup with two date fields.
 */
#include "ui/account/Filterleiste.h"

#include "ui/common/Design.h"
#include "ui/common/Menueknopf.h"
#include "ui/common/Symbolbild.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {

// Returns the first of up to five arrangements whose needed width fits, with indices in the order
// breiten() measures them. For example, widths 900, 800, 700, 600 and 0 with 750 available give
// index 2. breiten() gives three rows a width of 0, so for any non-negative width the fifth entry
// fits.
Anordnung waehleAnordnung(int verfuegbar, const QList<int>& breiten)
{
    for (int i = 0; i < breiten.size() && i < 5; ++i) {
        if (breiten[i] <= verfuegbar)
            return Anordnung(i);
    }
    return Anordnung::dreizeilig;
}

namespace {

constexpr int randLinks = 14;
constexpr int randOben = 7;
// Elements of a row stand 14 apart, rows 8; a label stands 4 from its control; the flexible gap
// between the filter controls and the search is at least 12 wide.
constexpr int elementAbstand = 14;
constexpr int zeilenAbstand = 8;
constexpr int beschriftungsAbstand = 4;
constexpr int mindestLuecke = 12;

// The search text field: at least 80 and at most 150 wide, ideally 150.
class Suchtextfeld : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Asking for the maximum width makes the layout give the field 150 whenever there is room,
    // shrinking it toward the 80 minimum otherwise.
    QSize sizeHint() const override { return { maximumWidth(), QLineEdit::sizeHint().height() }; }
};

// Symbols are rendered at 16 pixels in the given colour.
QIcon zeichenbild(const QString& name, const QColor& farbe)
{
    return QIcon(Symbolbild::pixmap(name, 16, farbe));
}

} // namespace

Filterleiste::Filterleiste(Bindung bindung, QTimeZone zone, QWidget* parent)
    : QFrame(parent)
    , m_bindung(std::move(bindung))
    , m_zone(std::move(zone))
{
    setObjectName(QStringLiteral("filterleiste"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The custom range starts as the past year up to now in the bar's zone; if going back a year
    // gives an invalid time, it starts at now.
    const QDateTime jetzt = m_bindung.jetzt();
    const QDateTime vorJahr = jetzt.toTimeZone(m_zone).addYears(-1);
    m_customFrom = vorJahr.isValid() ? vorJahr : jetzt;
    m_customTo = jetzt;
    baueSteuerelemente();
    m_zeilen = new QVBoxLayout(this);
    m_zeilen->setContentsMargins(randLinks, randOben, randLinks, randOben);
    m_zeilen->setSpacing(zeilenAbstand);
    // aktualisiere() ends in passeAn(), so the row layout must exist before this call. The
    // explicit single-row layout afterwards places the controls in rows whatever that first pass
    // did, and later resizes pick the arrangement that fits.
    aktualisiere();
    ordneAn(Anordnung::einzeilig);
}

void Filterleiste::baueSteuerelemente()
{
    m_zeichen = new QToolButton(this);
    m_zeichen->setObjectName(QStringLiteral("filterzeichen"));
    m_zeichen->setAutoRaise(true);
    // Clicking the symbol resets the filter only while one is set; otherwise it does nothing.
    connect(m_zeichen, &QToolButton::clicked, this, [this] {
        if (m_bindung.filter().isActive())
            zuruecksetzen();
    });

    // Each label gets a trailing colon and secondary-text styling.
    auto beschriftung = [this](const QString& text) {
        auto* l = new QLabel(text + QLatin1Char(':'), this);
        Design::alsSekundaertext(*l);
        return l;
    };
    m_zeitraumLabel = beschriftung(QStringLiteral("Zeitraum"));
    m_zeitraum = new Menueknopf(this);
    m_zeitraum->setObjectName(QStringLiteral("zeitraum"));
    m_zeitraumMenue = new QMenu(m_zeitraum);
    m_zeitraumMenue->setObjectName(QStringLiteral("zeitraumMenue"));
    m_zeitraum->setMenu(m_zeitraumMenue);
    connect(m_zeitraumMenue, &QMenu::aboutToShow, this, &Filterleiste::fuelleZeitraumMenue);

    m_statusLabel = beschriftung(QStringLiteral("Status"));
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("status"));
    for (auto s : alleStatus())
        m_status->addItem(label(s));
    // activated fires only on a user choice, not on the setCurrentIndex in aktualisiere(), so a
    // refresh never feeds back. The row index maps into alleStatus().
    connect(m_status, &QComboBox::activated, this,
        [this](int i) { setze([i](PostingFilter& f) { f.status = alleStatus().value(i); }); });

    m_betragLabel = beschriftung(QStringLiteral("Betrag"));
    m_betrag = new QComboBox(this);
    m_betrag->setObjectName(QStringLiteral("betrag"));
    for (auto a : alleBetragsklassen())
        m_betrag->addItem(label(a));
    connect(m_betrag, &QComboBox::activated, this,
        [this](int i) { setze([i](PostingFilter& f) { f.amount = alleBetragsklassen().value(i); }); });

    m_kategorieLabel = beschriftung(QStringLiteral("Kategorie"));
    m_kategorie = new Menueknopf(this);
    m_kategorie->setObjectName(QStringLiteral("kategorie"));
    m_kategorieMenue = new QMenu(m_kategorie);
    m_kategorieMenue->setObjectName(QStringLiteral("kategorieMenue"));
    m_kategorie->setMenu(m_kategorieMenue);
    connect(m_kategorieMenue, &QMenu::aboutToShow, this, &Filterleiste::fuelleKategorieMenue);

    m_zuruecksetzen = new QPushButton(QStringLiteral("Zurücksetzen"), this);
    m_zuruecksetzen->setObjectName(QStringLiteral("zuruecksetzen"));
    m_zuruecksetzen->setFlat(true);
    m_zuruecksetzen->setAccessibleName(QStringLiteral("Filter zurücksetzen"));
    m_zuruecksetzen->setCursor(Qt::PointingHandCursor);
    connect(m_zuruecksetzen, &QPushButton::clicked, this, &Filterleiste::zuruecksetzen);

    m_suchknopf = new QToolButton(this);
    m_suchknopf->setObjectName(QStringLiteral("suchknopf"));
    m_suchknopf->setAutoRaise(true);
    m_suchknopf->setToolTip(QStringLiteral("Suchen (Strg+F) – ") + suchhilfe);
    m_suchknopf->setAccessibleName(QStringLiteral("Suchen"));
    m_suchknopf->setFixedSize(24, 22);
    connect(m_suchknopf, &QToolButton::clicked, this, &Filterleiste::oeffneSuche);

    m_suchfeld = new QFrame(this);
    m_suchfeld->setObjectName(QStringLiteral("suchfeld"));
    auto* suchzeile = new QHBoxLayout(m_suchfeld);
    suchzeile->setContentsMargins(6, 3, 6, 3);
    suchzeile->setSpacing(4);
    auto* lupe = new QLabel(m_suchfeld);
    lupe->setPixmap(Symbolbild::pixmap(QStringLiteral("magnifyingglass"), 14, Design::sekundaerText(*this)));
    lupe->setToolTip(suchhilfe);
    suchzeile->addWidget(lupe);
    m_suchtext = new Suchtextfeld(m_suchfeld);
    m_suchtext->setObjectName(QStringLiteral("suchtext"));
    m_suchtext->setPlaceholderText(QStringLiteral("Suchen"));
    m_suchtext->setAccessibleName(QStringLiteral("Suchen"));
    m_suchtext->setFrame(false);
    m_suchtext->setMinimumWidth(80);
    m_suchtext->setMaximumWidth(150);
    m_suchtext->installEventFilter(this);
    suchzeile->addWidget(m_suchtext);
    m_suchLeeren = new QToolButton(m_suchfeld);
    m_suchLeeren->setObjectName(QStringLiteral("suchLeeren"));
    m_suchLeeren->setAutoRaise(true);
    m_suchLeeren->setIcon(zeichenbild(QStringLiteral("xmark.circle.fill"), Design::sekundaerText(*this)));
    m_suchLeeren->setToolTip(QStringLiteral("Suche beenden – die Beschriftungen kommen zurück"));
    m_suchLeeren->setAccessibleName(QStringLiteral("Suche beenden"));
    suchzeile->addWidget(m_suchLeeren);
    // Unlike textChanged, textEdited ignores the setText in aktualisiere(), so each keystroke
    // changes the filter once and a refresh doesn't echo back.
    connect(m_suchtext, &QLineEdit::textEdited, this,
        [this](const QString& text) { setze([&](PostingFilter& f) { f.searchText = text; }); });
    // Ending the search empties the filter text and drops focus. If the field had focus, that also
    // reaches the focus-out handling in eventFilter().
    connect(m_suchLeeren, &QToolButton::clicked, this, [this] {
        m_suche.beenden();
        setze([](PostingFilter& f) { f.searchText.clear(); });
        m_suchtext->clearFocus();
    });

    // Ctrl+F opens the search in the arrangements that hold the search group with its shortcut.
    m_suchaktion = new QAction(QStringLiteral("Suchen"), this);
    m_suchaktion->setObjectName(QStringLiteral("suchaktion"));
    m_suchaktion->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // A window-wide shortcut, which ordneAn() enables only in arrangements with the full search
    // group.
    m_suchaktion->setShortcutContext(Qt::WindowShortcut);
    addAction(m_suchaktion);
    connect(m_suchaktion, &QAction::triggered, this, &Filterleiste::oeffneSuche);

    m_tagessaldo = new QCheckBox(this);
    m_tagessaldo->setObjectName(QStringLiteral("tagessaldo"));
    // Its text goes when the bar is narrow; the name for screen readers stays.
    m_tagessaldo->setAccessibleName(QStringLiteral("Tagessaldo"));
    // Without a tagessaldoSetzen callback the toggle only refreshes, and aktualisiere() then
    // resets the tick from the tagessaldo getter.
    connect(m_tagessaldo, &QCheckBox::toggled, this, [this](bool an) {
        if (m_bindung.tagessaldoSetzen)
            m_bindung.tagessaldoSetzen(an);
        aktualisiere();
    });

    // A popup window, so it closes on a click outside it.
    m_zeitraumFenster = new QFrame(this, Qt::Popup);
    m_zeitraumFenster->setObjectName(QStringLiteral("zeitraumFenster"));
    m_zeitraumFenster->setFrameShape(QFrame::StyledPanel);
    auto* raster = new QGridLayout(m_zeitraumFenster);
    raster->setContentsMargins(14, 14, 14, 14);
    raster->setHorizontalSpacing(10);
    raster->setVerticalSpacing(8);
    m_vom = new QDateEdit(m_zeitraumFenster);
    m_vom->setObjectName(QStringLiteral("vom"));
    m_an = new QDateEdit(m_zeitraumFenster);
    m_an->setObjectName(QStringLiteral("an"));
    for (QDateEdit* feld : { m_vom, m_an }) {
        feld->setCalendarPopup(true);
        feld->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The allowed dates span the years 1 to 9999.
        feld->setMinimumDate(QDate(1, 1, 1));
        feld->setMaximumDate(QDate(9999, 12, 31));
    }
    raster->addWidget(new QLabel(QStringLiteral("vom"), m_zeitraumFenster), 0, 0, Qt::AlignRight);
    raster->addWidget(m_vom, 0, 1);
    raster->addWidget(new QLabel(QStringLiteral("an"), m_zeitraumFenster), 1, 0, Qt::AlignRight);
    raster->addWidget(m_an, 1, 1);
    // Only the dates come from the fields. Each bound keeps its previous time of day in the bar's
    // zone, so a range that ended now keeps that time.
    auto geaendert = [this] {
        m_customFrom = QDateTime(m_vom->date(), m_customFrom.toTimeZone(m_zone).time(), m_zone);
        m_customTo = QDateTime(m_an->date(), m_customTo.toTimeZone(m_zone).time(), m_zone);
        wendeZeitraumAn();
    };
    // Every date change applies the range at once.
    connect(m_vom, &QDateEdit::dateChanged, this, geaendert);
    connect(m_an, &QDateEdit::dateChanged, this, geaendert);
}

void Filterleiste::setzeKategorien(const QList<Category>& kategorien)
{
    m_kategorien = kategorien;
    aktualisiere();
}

void Filterleiste::setze(const std::function<void(PostingFilter&)>& aenderung)
{
    // The change is made on a copy, and filterSetzen is called only when the result differs, so
    // choosing a value that is already set writes nothing.
    PostingFilter f = m_bindung.filter();
    aenderung(f);
    if (!(f == m_bindung.filter())) {
        // The owner may answer the change with aktualisiere(); the bar is brought in line once,
        // below, not twice per keystroke.
        const QScopedValueRollback sperre(m_setzt, true);
        m_bindung.filterSetzen(f);
    }
    // The bar refreshes even when nothing changed, which puts a control back in line with the
    // current filter.
    aktualisiere();
}

void Filterleiste::zuruecksetzen()
{
    // Replaces the whole filter, period and search text included, with a default-constructed one.
    setze([](PostingFilter& f) { f = PostingFilter(); });
}

bool Filterleiste::sucheOffen() const
{
    // Whether the search is open depends on the search state and on the filter's current text,
    // which is passed in on each call.
    return m_suche.offen(m_bindung.filter().searchText);
}

void Filterleiste::oeffneSuche()
{
    // The refresh first makes the field visible, and then the field takes focus.
    m_suche.oeffnen();
    aktualisiere();
    m_suchtext->setFocus(Qt::ShortcutFocusReason);
}

QString Filterleiste::kategorieTitel(const PostingFilter& f) const
{
    // nullopt means all categories and an empty id means postings without a category. An id that
    // is not among the known categories shows as "Alle anzeigen".
    if (!f.categoryID)
        return QStringLiteral("Alle anzeigen");
    if (f.categoryID->isEmpty())
        return QStringLiteral("Unkategorisiert");
    for (const Category& k : m_kategorien) {
        if (k.id == *f.categoryID)
            return k.name;
    }
    return QStringLiteral("Alle anzeigen");
}

void Filterleiste::aktualisiere()
{
    // Skipped while setze() is writing the filter; setze() refreshes once afterwards.
    if (m_setzt)
        return;
    const PostingFilter f = m_bindung.filter();
    const bool aktiv = f.isActive();
    const QColor sekundaer = Design::sekundaerText(*this);
    // The symbols are drawn from their SVGs only when their colour changes, not per keystroke.
    const QColor zeichenfarbe = aktiv ? Design::accent(palette()) : sekundaer;
    if (m_zeichenAktiv != aktiv || m_zeichenfarbe != zeichenfarbe) {
        m_zeichenAktiv = aktiv;
        m_zeichenfarbe = zeichenfarbe;
        m_zeichen->setIcon(zeichenbild(aktiv ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                             : QStringLiteral("line.3.horizontal.decrease.circle"),
            zeichenfarbe));
    }
    m_zeichen->setToolTip(aktiv ? QStringLiteral("Filter ist gesetzt – klicken zum Zurücksetzen")
                                : QStringLiteral("Kein Filter gesetzt"));
    m_zeichen->setAccessibleName(aktiv ? QStringLiteral("Filter zurücksetzen") : QStringLiteral("Kein Filter gesetzt"));
    m_zeichen->setEnabled(true);
    m_zeitraum->setText(f.period.label(m_zone));
    // indexOf gives -1 for a value that is not in the list, which leaves the combo box with no
    // current entry.
    m_status->setCurrentIndex(int(alleStatus().indexOf(f.status)));
    m_betrag->setCurrentIndex(int(alleBetragsklassen().indexOf(f.amount)));
    m_kategorie->setText(kategorieTitel(f));
    if (m_suchfarbe != sekundaer) {
        m_suchfarbe = sekundaer;
        m_suchknopf->setIcon(zeichenbild(QStringLiteral("magnifyingglass"), sekundaer));
    }
    // Setting the text only when it differs keeps the cursor in place while the user types.
    if (m_suchtext->text() != f.searchText)
        m_suchtext->setText(f.searchText);
    m_suchLeeren->setVisible(!f.searchText.isEmpty());
    const bool tagessaldo = m_bindung.tagessaldo ? m_bindung.tagessaldo() : false;
    // Signals are blocked so that putting the tick in line doesn't call tagessaldoSetzen back.
    if (m_tagessaldo->isChecked() != tagessaldo) {
        const QSignalBlocker sperre(m_tagessaldo);
        m_tagessaldo->setChecked(tagessaldo);
    }
    // Changed texts and the reset button's visibility alter the widths, so the arrangement is
    // checked again.
    passeAn();
}

void Filterleiste::fuelleZeitraumMenue()
{
    // The menu is rebuilt on each opening from the current time, so relative periods stay current
    // and the tick follows the filter.
    m_zeitraumMenue->clear();
    const PostingFilter f = m_bindung.filter();
    const auto abschnitte = PostingFilter::Period::menuSections(m_bindung.jetzt(), m_zone);
    for (const auto& abschnitt : abschnitte) {
        for (const auto& periode : abschnitt) {
            QAction* a = m_zeitraumMenue->addAction(periode.label(m_zone));
            a->setCheckable(true);
            a->setChecked(periode == f.period);
            connect(a, &QAction::triggered, this, [this, periode] {
                // A ticked entry chosen again changes nothing.
                setze([&](PostingFilter& g) { g.period = periode; });
            });
        }
        // A separator follows each section, and the last one sets off the custom entry.
        m_zeitraumMenue->addSeparator();
    }
    QAction* eigen = m_zeitraumMenue->addAction(QStringLiteral("Benutzerdefiniert …"));
    eigen->setObjectName(QStringLiteral("benutzerdefiniert"));
    connect(eigen, &QAction::triggered, this, &Filterleiste::benutzerdefiniert);
}

void Filterleiste::benutzerdefiniert()
{
    const PostingFilter f = m_bindung.filter();
    // A filter that is already custom seeds the fields with its bounds; otherwise the last custom
    // range, or the default past year, is shown.
    if (f.period.isCustom()) {
        m_customFrom = f.period.from;
        m_customTo = f.period.to;
    }
    {
        // Blocking keeps the date fields from firing the change handler twice while they are
        // filled.
        const QSignalBlocker a(m_vom);
        const QSignalBlocker b(m_an);
        m_vom->setDate(m_customFrom.toTimeZone(m_zone).date());
        m_an->setDate(m_customTo.toTimeZone(m_zone).date());
    }
    m_zeitraumFenster->adjustSize();
    // The window is placed directly below the period button, in screen coordinates as a popup
    // needs.
    m_zeitraumFenster->move(m_zeitraum->mapToGlobal(QPoint(0, m_zeitraum->height())));
    m_zeitraumFenster->show();
    // Opening the window already switches the filter to the custom range it shows.
    wendeZeitraumAn();
}

void Filterleiste::wendeZeitraumAn()
{
    const auto periode = PostingFilter::Period::custom(m_customFrom, m_customTo);
    setze([&](PostingFilter& f) { f.period = periode; });
}

void Filterleiste::fuelleKategorieMenue()
{
    m_kategorieMenue->clear();
    const PostingFilter f = m_bindung.filter();
    // Entries are ticked by comparing optional ids: nullopt ticks "Alle anzeigen" and an empty id
    // ticks "Unkategorisiert".
    auto eintrag = [&](const QString& titel, std::optional<QColor> farbe, std::optional<QString> kennung) {
        QAction* a = m_kategorieMenue->addAction(titel);
        if (farbe)
            a->setIcon(zeichenbild(Category::symbolName(), *farbe));
        a->setCheckable(true);
        a->setChecked(f.categoryID == kennung);
        connect(a, &QAction::triggered, this,
            [this, kennung] { setze([&](PostingFilter& g) { g.categoryID = kennung; }); });
    };
    eintrag(QStringLiteral("Alle anzeigen"), std::nullopt, std::nullopt);
    m_kategorieMenue->addSeparator();
    eintrag(QStringLiteral("Unkategorisiert"), Design::sekundaerText(*this), QString());
    for (const Category& k : std::as_const(m_kategorien)) {
        eintrag(k.name, Design::anzeigefarbe(k.color()), k.id);
    }
}

// Adds up size hints and fixed spacings for arrangement `a`. The labelled single row needs the
// filter part, the gap (14 + 12 + 14) and the search group. The narrow row drops the reset button
// and the switch's text, and the next one also drops the labels. Two rows need only the wider of
// the filter part and the search group, and three rows report 0. For example, a filter part of 620
// and a search group of 260 give two rows 28 + 620 = 648.
int Filterleiste::breite(Anordnung a, int saldoMitText, int saldoOhne) const
{
    auto w = [](QWidget* x) { return x->sizeHint().width(); };
    const int suche = sucheOffen() ? m_suchfeld->sizeHint().width() : w(m_suchknopf);
    const int auswahlen = w(m_zeitraum) + w(m_status) + w(m_betrag) + w(m_kategorie) + 3 * elementAbstand;
    const int beschriftungen
        = w(m_zeitraumLabel) + w(m_statusLabel) + w(m_betragLabel) + w(m_kategorieLabel) + 4 * beschriftungsAbstand;
    // The reset button takes room only while a filter is set.
    const int zurueck = m_bindung.filter().isActive() ? elementAbstand + w(m_zuruecksetzen) : 0;
    const int zeichen = w(m_zeichen) + elementAbstand;
    // The search group: the search, the invisible Ctrl+F button (an element of its own, so the
    // spacing stands on both sides of it) and the labelled switch.
    const int suchteil = suche + 2 * elementAbstand + saldoMitText;
    const int filterteil = zeichen + auswahlen + beschriftungen + zurueck;
    const int luecke = elementAbstand + mindestLuecke + elementAbstand;
    const int raender = 2 * randLinks;
    switch (a) {
    case Anordnung::einzeilig:
        return raender + filterteil + luecke + suchteil;
    case Anordnung::einzeiligKnapp:
        return raender + zeichen + auswahlen + beschriftungen + luecke + suche + elementAbstand + saldoOhne;
    case Anordnung::einzeiligOhneBeschriftung:
        return raender + zeichen + auswahlen + luecke + suche + elementAbstand + saldoOhne;
    case Anordnung::zweizeilig:
        return raender + std::max(filterteil, suchteil);
    case Anordnung::dreizeilig:
        return 0;
    }
    return 0;
}

QList<int> Filterleiste::breiten() const
{
    // The switch with and without its label, measured on a sample so the bar's own switch keeps
    // its text.
    QCheckBox muster(QStringLiteral("Tagessaldo"));
    // A bar without the switch (no way to set it) leaves its place out.
    const bool mitSaldo = bool(m_bindung.tagessaldoSetzen);
    // Without the switch, the value -14 cancels one spacing reserved for it: 2 × 14 − 14 leaves a
    // single spacing in the search group.
    const int saldoMitText = mitSaldo ? muster.sizeHint().width() : -elementAbstand;
    muster.setText(QString());
    const int saldoOhne = mitSaldo ? muster.sizeHint().width() : -elementAbstand;
    QList<int> r;
    // One width per arrangement, in the order that waehleAnordnung() tries them.
    r.reserve(5);
    for (int i = 0; i < 5; ++i)
        r.append(breite(Anordnung(i), saldoMitText, saldoOhne));
    return r;
}

void Filterleiste::passeAn()
{
    // Returns at once while ordneAn() runs, so no second rearrangement starts inside the first.
    if (m_ordnet)
        return;
    const Anordnung neu = waehleAnordnung(width(), breiten());
    if (neu != m_anordnung)
        ordneAn(neu);
    else {
        // With the arrangement unchanged, only the search button or field and the reset button are
        // toggled, because those follow the filter and search state.
        const bool mitSuchteil
            = neu == Anordnung::einzeilig || neu == Anordnung::zweizeilig || neu == Anordnung::dreizeilig;
        const bool offen = sucheOffen();
        m_suchknopf->setVisible(!offen);
        m_suchfeld->setVisible(offen);
        m_zuruecksetzen->setVisible(mitSuchteil && m_bindung.filter().isActive());
    }
}

void Filterleiste::ordneAn(Anordnung a)
{
    m_ordnet = true;
    m_anordnung = a;
    // Empty the rows; the controls stay children of the bar and keep their state.
    while (QLayoutItem* zeile = m_zeilen->takeAt(0)) {
        if (QLayout* l = zeile->layout()) {
            while (QLayoutItem* teil = l->takeAt(0))
                delete teil;
        }
        delete zeile;
    }
    // Every arrangement except the one without labels shows them; when the labels are hidden,
    // their texts move into the controls' tooltips.
    const bool beschriftet = a == Anordnung::einzeilig || a == Anordnung::einzeiligKnapp || a == Anordnung::zweizeilig
        || a == Anordnung::dreizeilig;
    // Only these three arrangements keep the reset button, the switch's text and the Ctrl+F
    // shortcut.
    const bool mitSuchteil = a == Anordnung::einzeilig || a == Anordnung::zweizeilig || a == Anordnung::dreizeilig;
    const QList<std::pair<QLabel*, QWidget*>> wahl { { m_zeitraumLabel, m_zeitraum }, { m_statusLabel, m_status },
        { m_betragLabel, m_betrag }, { m_kategorieLabel, m_kategorie } };
    const QStringList titel { QStringLiteral("Zeitraum"), QStringLiteral("Status"), QStringLiteral("Betrag"),
        QStringLiteral("Kategorie") };
    for (int i = 0; i < wahl.size(); ++i) {
        wahl[i].first->setVisible(beschriftet);
        wahl[i].second->setToolTip(beschriftet ? QString() : titel[i]);
    }
    // The switch is shown only when the owner can set it.
    m_tagessaldo->setVisible(bool(m_bindung.tagessaldoSetzen));
    m_tagessaldo->setText(mitSuchteil ? QStringLiteral("Tagessaldo") : QString());
    m_tagessaldo->setToolTip(mitSuchteil
            ? QStringLiteral("Zeigt am Ende jedes Tages den Kontostand dieses Tages")
            : QStringLiteral("Tagessaldo: zeigt am Ende jedes Tages den Kontostand dieses Tages"));
    m_suchaktion->setEnabled(mitSuchteil);
    const bool aktiv = m_bindung.filter().isActive();
    m_zuruecksetzen->setVisible(mitSuchteil && aktiv);
    const bool offen = sucheOffen();
    m_suchknopf->setVisible(!offen);
    m_suchfeld->setVisible(offen);

    auto neueZeile = [this] {
        auto* z = new QHBoxLayout;
        z->setSpacing(elementAbstand);
        m_zeilen->addLayout(z);
        return z;
    };
    // Each label sits 4 from its control in a small row of its own, and the outer row spaces that
    // pair 14 from its neighbours.
    auto paar = [](QHBoxLayout* z, QLabel* l, QWidget* w) {
        auto* p = new QHBoxLayout;
        p->setSpacing(beschriftungsAbstand);
        p->addWidget(l);
        p->addWidget(w);
        z->addLayout(p);
    };
    // The search button and the search field share one place, and only one of them is visible at a
    // time.
    auto suchteil = [&](QHBoxLayout* z) {
        z->addWidget(m_suchknopf);
        z->addWidget(m_suchfeld);
        if (m_bindung.tagessaldoSetzen)
            z->addWidget(m_tagessaldo);
    };
    QHBoxLayout* eins = neueZeile();
    eins->addWidget(m_zeichen);
    switch (a) {
    case Anordnung::einzeilig:
    case Anordnung::einzeiligKnapp:
    case Anordnung::einzeiligOhneBeschriftung:
        for (const auto& [l, w] : wahl)
            paar(eins, l, w);
        if (a == Anordnung::einzeilig)
            eins->addWidget(m_zuruecksetzen);
        // The minimum gap plus a stretch pushes the search group to the right edge.
        eins->addSpacing(mindestLuecke);
        eins->addStretch();
        suchteil(eins);
        break;
    case Anordnung::zweizeilig: {
        for (const auto& [l, w] : wahl)
            paar(eins, l, w);
        eins->addWidget(m_zuruecksetzen);
        eins->addStretch();
        QHBoxLayout* zwei = neueZeile();
        zwei->addStretch();
        suchteil(zwei);
        break;
    }
    // Three rows: period and status, then amount, category and the reset button, then the search
    // group on the right.
    case Anordnung::dreizeilig: {
        paar(eins, wahl[0].first, wahl[0].second);
        paar(eins, wahl[1].first, wahl[1].second);
        eins->addStretch();
        QHBoxLayout* zwei = neueZeile();
        paar(zwei, wahl[2].first, wahl[2].second);
        paar(zwei, wahl[3].first, wahl[3].second);
        zwei->addWidget(m_zuruecksetzen);
        zwei->addStretch();
        QHBoxLayout* drei = neueZeile();
        drei->addStretch();
        suchteil(drei);
        break;
    }
    }
    // The bar's height follows its size hint, so the new row count must reach the parent layout
    // through updateGeometry().
    m_ordnet = false;
    updateGeometry();
}

void Filterleiste::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Each resize may call for another arrangement.
    passeAn();
}

bool Filterleiste::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == m_suchtext) {
        // Losing focus hands the current text to the search state, and the refresh then shows the
        // field or the button according to that state.
        if (ereignis->type() == QEvent::FocusOut) {
            m_suche.fokusVerloren(m_bindung.filter().searchText);
            aktualisiere();
        } else if (ereignis->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ereignis)->key() == Qt::Key_Escape) {
            m_suche.beenden();
            setze([](PostingFilter& f) { f.searchText.clear(); });
            return true;
        }
    }
    return QFrame::eventFilter(objekt, ereignis);
}

} // namespace pq

#include "moc_Filterleiste.cpp"
