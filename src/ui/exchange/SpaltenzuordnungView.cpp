/*
 * Builds the sheet once in the constructor: a header with an optional column-count warning, one
 * picker per field filled from the model's offered columns, up to three preview rows of four
 * labels, and a footer with status and buttons. After that the widgets only mirror the model,
 * because every geaendert signal runs zeige, which resets the pickers, refills preview and status
 * and adjusts the height. Picker choices go to waehle and Weiter to the model's weiter. showEvent
 * asks the model for a fresh guess each time the sheet appears.
 */
#include "ui/exchange/SpaltenzuordnungView.h"

#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/Symbolbild.h"
#include "ui/exchange/ImportBlatt.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// Orange for a cell that does not read, the primary colour otherwise.
void spaltenFaerbe(QLabel& label, bool fehlt)
{
    // Starts from the parent's palette, so a cell that reads again after being orange loses that
    // colour instead of keeping the one set earlier.
    QPalette p = label.parentWidget()->palette();
    if (fehlt)
        p.setColor(QPalette::WindowText, Design::achtungText(label));
    label.setPalette(p);
}

} // namespace

SpaltenzuordnungView::SpaltenzuordnungView(const QStringList& kopf, const CSV::Zeilen& proben,
    std::function<void(const Spaltenzuordnung::Zuordnung&)> uebernehmen, std::function<void()> close, QWidget* parent)
    : QDialog(parent)
{
    // The model is a QObject child of the dialog and is deleted with it. The callbacks are moved
    // into it, and the view reaches them only through the model.
    m_modell = new SpaltenzuordnungModell(kopf, proben, std::move(uebernehmen), std::move(close), this);
    setWindowTitle(QStringLiteral("Spalten zuordnen"));
    // Window modality blocks only the parent window chain, not other top-level windows.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(620);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopfSpalte = new QVBoxLayout;
    kopfSpalte->setContentsMargins(20, 20, 20, 12);
    kopfSpalte->setSpacing(6);
    auto* titelZeile = new QHBoxLayout;
    auto* bild = new QLabel(this);
    bild->setPixmap(Symbolbild::pixmap(QStringLiteral("tablecells"), 22, palette().color(QPalette::WindowText)));
    titelZeile->addWidget(bild);
    titelZeile->addWidget(ImportBlatt::titel(QStringLiteral("Spalten zuordnen"), this));
    titelZeile->addStretch(1);
    kopfSpalte->addLayout(titelZeile);
    kopfSpalte->addWidget(ImportBlatt::hinweis(
        QStringLiteral("Diese Datei hat andere Spalten als eine MoneyMoney-Ausfuhr. Ordne zu, was wohin gehört – Datum "
                       "und Betrag müssen sein, der Rest ist freiwillig."),
        this));
    // The warning label exists only for headers longer than hoechsteSpalten; otherwise
    // m_spaltenHinweis stays null, as spaltenHinweis() reports.
    if (const QString hinweis = m_modell->spaltenHinweis(); !hinweis.isEmpty()) {
        m_spaltenHinweis = ImportBlatt::hinweis(hinweis, this);
        m_spaltenHinweis->setObjectName(QStringLiteral("spaltenHinweis"));
        Design::alsAchtungstext(*m_spaltenHinweis);
        kopfSpalte->addWidget(m_spaltenHinweis);
    }
    spalte->addLayout(kopfSpalte);

    auto* rumpf = new QVBoxLayout;
    rumpf->setContentsMargins(20, 0, 20, 0);
    rumpf->setSpacing(12);
    QGroupBox* felder = ImportBlatt::abschnitt({}, this);
    auto* form = new QFormLayout(felder);
    for (Spaltenzuordnung::Feld feld : Spaltenzuordnung::alleFelder()) {
        auto* wahl = new QComboBox(felder);
        // Each picker is named after its field's raw value, so it can be found by object name.
        wahl->setObjectName(Spaltenzuordnung::rawValue(feld));
        // Entry 0 carries -1, so choosing it unmaps the field. The separator at index 1 shifts
        // column entries to start at index 2, which is why zeige looks entries up by data, not by
        // index.
        wahl->addItem(QStringLiteral("– nicht vorhanden –"), -1);
        wahl->insertSeparator(1);
        for (const SpaltenzuordnungModell::Spalte& s : m_modell->spalten())
            wahl->addItem(s.titel, s.id);
        form->addRow(SpaltenzuordnungModell::feldTitel(feld), wahl);
        m_wahl.insert(feld, wahl);
        // activated fires only for user choices, so zeige setting the index does not call waehle
        // back; it also fires when the same item is chosen again, which waehle ignores.
        connect(wahl, &QComboBox::activated, m_modell,
            [this, wahl, feld](int zeile) { m_modell->waehle(feld, wahl->itemData(zeile).toInt()); });
    }
    rumpf->addWidget(felder);

    QGroupBox* zeilen = ImportBlatt::abschnitt(QStringLiteral("Die ersten Zeilen"), this);
    auto* zeilenSpalte = new QVBoxLayout(zeilen);
    zeilenSpalte->setSpacing(8);
    const QList<SpaltenzuordnungModell::Probe> probenZeilen = m_modell->proben();
    // With no sample rows a note takes the preview's place and no row labels are built, so zeige
    // has nothing to fill.
    if (probenZeilen.isEmpty()) {
        m_leer = ImportBlatt::hinweis(QStringLiteral("Die Datei enthält keine Zeilen."), zeilen);
        m_leer->setObjectName(QStringLiteral("leer"));
        zeilenSpalte->addWidget(m_leer);
    }
    // Only the amount label gets this hint-sized font; the other labels take their look from the
    // Design helpers.
    const QFont ziffern = Design::skaliert(font(), Design::Schrift::hinweis);
    for (int i = 0; i < probenZeilen.size(); ++i) {
        auto* zeile = new QVBoxLayout;
        zeile->setSpacing(2);
        auto* erste = new QHBoxLayout;
        erste->setSpacing(12);
        Zeile z;
        z.datum = new QLabel(zeilen);
        z.betrag = new QLabel(zeilen);
        z.name = new QLabel(zeilen);
        z.zweck = new QLabel(zeilen);
        Design::alsHinweis(*z.datum);
        z.betrag->setFont(ziffern);
        Design::alsHinweis(*z.name);
        Design::alsBeschriftung(*z.zweck);
        Design::alsSekundaertext(*z.zweck);
        for (QLabel* l : { z.datum, z.betrag, z.name, z.zweck })
            l->setTextFormat(Qt::PlainText);
        // The ignored horizontal policy lets long names and purposes be cut at the fixed 620-pixel
        // width instead of widening the sheet.
        z.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        z.zweck->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        erste->addWidget(z.datum);
        erste->addWidget(z.betrag);
        // Stretch 1 gives the name the space left after date and amount.
        erste->addWidget(z.name, 1);
        zeile->addLayout(erste);
        zeile->addWidget(z.zweck);
        zeilenSpalte->addLayout(zeile);
        m_zeilen.append(z);
    }
    rumpf->addWidget(zeilen);
    spalte->addLayout(rumpf);

    spalte->addSpacing(16);
    spalte->addWidget(Design::trennlinie(this));
    auto* fuss = new QHBoxLayout;
    fuss->setContentsMargins(16, 16, 16, 16);
    m_statusBild = new QLabel(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    Design::alsHinweis(*m_status);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    m_abbrechen->setAutoDefault(false);
    m_weiter = new QPushButton(QStringLiteral("Weiter"), this);
    m_weiter->setObjectName(QStringLiteral("weiter"));
    m_weiter->setDefault(true);
    fuss->addWidget(m_statusBild);
    fuss->addWidget(m_status);
    fuss->addStretch(1);
    fuss->addWidget(m_abbrechen);
    fuss->addWidget(m_weiter);
    spalte->addLayout(fuss);

    // Weiter goes straight to the model, and the sheet stays open; closing is left to the
    // callbacks.
    connect(m_weiter, &QPushButton::clicked, m_modell, &SpaltenzuordnungModell::weiter);
    // Abbrechen takes the same path through reject as Escape, so the close callback runs either
    // way.
    connect(m_abbrechen, &QPushButton::clicked, this, &SpaltenzuordnungView::reject);
    connect(m_modell, &SpaltenzuordnungModell::geaendert, this, &SpaltenzuordnungView::zeige);
    // The first fill runs before the sheet shows, on the empty mapping, so every picker starts on
    // "– nicht vorhanden –"; showEvent then replaces this with the guess.
    zeige();
}

QList<QLabel*> SpaltenzuordnungView::vorschauTexte() const
{
    QList<QLabel*> texte;
    // Four labels per row in row order, so index 4*i+k is label k of row i.
    for (const Zeile& z : m_zeilen)
        texte << z.datum << z.betrag << z.name << z.zweck;
    return texte;
}

void SpaltenzuordnungView::showEvent(QShowEvent* event)
{
    // The base show runs first. erscheint then emits geaendert, so zeige fills the visible sheet
    // with the guess before focus moves to the date picker.
    QDialog::showEvent(event);
    m_modell->erscheint();
    m_wahl.value(Spaltenzuordnung::Feld::datum)->setFocus();
}

void SpaltenzuordnungView::reject()
{
    // m_schliesst makes abbrechen run once, even when reject is reached again later.
    if (!m_schliesst) {
        m_schliesst = true;
        m_modell->abbrechen();
    }
    QDialog::reject();
}

void SpaltenzuordnungView::zeige()
{
    const SpaltenzuordnungModell& m = *m_modell;
    for (auto it = m_wahl.cbegin(); it != m_wahl.cend(); ++it) {
        // findData gives -1 for a column that is not offered, and max turns that into entry 0. A
        // field mapped to column 3 lands on entry 5, after the none entry and the separator.
        const int zeile = std::max(it.value()->findData(m.spalteVon(it.key())), 0);
        // setCurrentIndex does not emit activated, so this sync does not loop back into waehle.
        if (it.value()->currentIndex() != zeile)
            it.value()->setCurrentIndex(zeile);
    }
    const QList<SpaltenzuordnungModell::Probe> proben = m.proben();
    // Bounded by both lists, though both come from the same samples of at most three rows.
    for (int i = 0; i < m_zeilen.size() && i < proben.size(); ++i) {
        const Zeile& z = m_zeilen.at(i);
        const SpaltenzuordnungModell::Vorschau v = m.vorschau(proben.at(i).zeile);
        z.datum->setText(v.datum);
        spaltenFaerbe(*z.datum, v.datumFehlt);
        z.betrag->setText(v.betrag);
        spaltenFaerbe(*z.betrag, v.betragFehlt);
        z.name->setText(v.name);
        z.zweck->setText(v.zweck);
        // A row whose purpose is empty hides its second line and takes one line.
        z.zweck->setVisible(!v.zweck.isEmpty());
    }
    const bool bereit = m.bereit();
    m_status->setText(m.status());
    if (bereit)
        Design::alsErfolgstext(*m_status);
    else
        Design::alsAchtungstext(*m_status);
    // The icon follows the same switch as the text: a check mark in the success colour, or an
    // exclamation mark in the warning colour.
    const QColor farbe = bereit ? Design::erfolgText(*this) : Design::achtungText(*this);
    m_statusBild->setPixmap(Symbolbild::pixmap(
        bereit ? QStringLiteral("checkmark.circle") : QStringLiteral("exclamationmark.circle"), 14, farbe));
    // Weiter is enabled exactly when the model's weiter would act.
    m_weiter->setEnabled(bereit);
    // The height is adjusted after every update, since hiding purpose lines changes how tall the
    // sheet has to be.
    ImportBlatt::passeHoeheAn(*this);
}

} // namespace pq

#include "moc_SpaltenzuordnungView.cpp"
