/*
 * Builds and refreshes the batch direct-debit dialog from its model. The constructor lays out the
 * widgets once in baue and binds zeige as the refresh for every model change. zeige reads the
 * model's check once per call and updates the header, the complaints card, the mandate list, the
 * sequence box, the date field, the footer and the submit button. User input flows back only
 * through the model: the sequence box calls waehleSequenz, the calendar calls setzeFaelligkeit,
 * and the footer buttons call schliesse and uebernimm. Sequence and date are written back to the
 * widgets without re-entering the model.
 */
#include "ui/orders/SammellastschriftView.h"

#include "ui/common/AuftragsFeld.h"
#include "ui/common/Design.h"
#include "ui/common/KalenderFeld.h"
#include "ui/common/Symbolbild.h"
#include "ui/orders/Auftragszeilen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {
namespace sammellastschriftview {

// Labels are plain text so names and purposes are never read as markup. Wrapping is on; callers
// switch it off for single-line labels.
QLabel* beschriftung(const QString& text, QWidget* eltern, const QString& name = {})
{
    auto* l = new QLabel(text, eltern);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// A header strip on the tint at the header opacity.
class Kopfband : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints the whole strip in the header tint taken from the current palette.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Design::kopfband(palette()));
    }
};

// One mandate of the list: name over its details, the amount on the right.
QWidget* mandatszeile(const Zahlungsauftrag& m, QWidget* eltern)
{
    auto* w = new QWidget(eltern);
    auto* reihe = new QHBoxLayout(w);
    reihe->setContentsMargins(6, 2, 6, 2);
    reihe->setSpacing(10);
    auto* spalte = new QVBoxLayout;
    spalte->setSpacing(1);
    QLabel* name = beschriftung(m.empfaenger, w, QStringLiteral("name"));
    // Names stay on one line, and the amount column keeps its place.
    name->setWordWrap(false);
    QFont f = name->font();
    f.setWeight(QFont::Medium);
    name->setFont(f);
    QLabel* details = beschriftung(SammellastschriftModell::details(m), w, QStringLiteral("details"));
    details->setWordWrap(false);
    Design::alsHinweis(*details);
    Design::alsSekundaertext(*details);
    spalte->addWidget(name);
    spalte->addWidget(details);
    reihe->addLayout(spalte, 1);
    QLabel* betrag = beschriftung(SammellastschriftModell::betragText(m), w, QStringLiteral("betrag"));
    betrag->setWordWrap(false);
    reihe->addWidget(betrag);
    return w;
}

} // namespace sammellastschriftview

SammellastschriftView::SammellastschriftView(SammellastschriftModell* modell, QWidget* parent)
    : Auftragsdialog(parent)
    , m_modell(modell)
{
    setObjectName(QStringLiteral("sammellastschrift"));
    setWindowTitle(QStringLiteral("Sammellastschrift"));
    // The size is fixed at breite × hoehe (720 × 640).
    setFixedSize(breite, hoehe);
    baue();
    // zeige is the refresh bindeModell gets; the third argument is null.
    bindeModell(
        *m_modell, [this] { zeige(); }, nullptr);
}

void SammellastschriftView::baue()
{
    // The model is the context object of the connections below, so they end with it.
    SammellastschriftModell* m = m_modell;
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new sammellastschriftview::Kopfband(this);
    kopf->setObjectName(QStringLiteral("kopf"));
    auto* kopfspalte = new QVBoxLayout(kopf);
    kopfspalte->setContentsMargins(16, 16, 16, 16);
    kopfspalte->setSpacing(6);
    QLabel* titel
        = sammellastschriftview::beschriftung(QStringLiteral("Sammellastschrift"), kopf, QStringLiteral("titel"));
    Design::alsTitel(*titel, 1.45);
    m_kopfzeile = sammellastschriftview::beschriftung(QString(), kopf, QStringLiteral("kopfzeile"));
    Design::alsSekundaertext(*m_kopfzeile);
    kopfspalte->addWidget(titel);
    kopfspalte->addWidget(m_kopfzeile);
    spalte->addWidget(kopf);

    m_inhalt = new QWidget(this);
    auto* inhalt = new QVBoxLayout(m_inhalt);
    inhalt->setContentsMargins(16, 16, 16, 16);
    inhalt->setSpacing(14);

    // Stays empty here; zeige fills it with complaint rows.
    m_beanstandungen = new Karte(Design::Radius::panel, Design::cardFill, m_inhalt);
    m_beanstandungen->setObjectName(QStringLiteral("beanstandungen"));
    auto* klagen = new QVBoxLayout(m_beanstandungen);
    klagen->setContentsMargins(14, 14, 14, 14);
    klagen->setSpacing(8);
    inhalt->addWidget(m_beanstandungen);

    m_mandate = new QWidget(m_inhalt);
    auto* mandate = new QVBoxLayout(m_mandate);
    mandate->setContentsMargins(0, 0, 0, 0);
    mandate->setSpacing(8);
    m_liste = new QListWidget(m_mandate);
    m_liste->setObjectName(QStringLiteral("liste"));
    m_liste->setAccessibleName(QStringLiteral("Mandate"));
    m_liste->setAlternatingRowColors(true);
    // The list only displays: fixed height, no selection, no focus.
    m_liste->setFixedHeight(240);
    m_liste->setSelectionMode(QAbstractItemView::NoSelection);
    m_liste->setFocusPolicy(Qt::NoFocus);
    mandate->addWidget(m_liste);
    auto* summenreihe = new QHBoxLayout;
    m_anzahl = sammellastschriftview::beschriftung(QString(), m_mandate, QStringLiteral("anzahl"));
    m_summe = sammellastschriftview::beschriftung(QString(), m_mandate, QStringLiteral("summe"));
    m_summe->setWordWrap(false);
    QFont sf = m_summe->font();
    sf.setWeight(QFont::DemiBold);
    m_summe->setFont(sf);
    summenreihe->addWidget(m_anzahl, 1);
    summenreihe->addWidget(m_summe);
    mandate->addLayout(summenreihe);

    QVBoxLayout* einzugspalte = nullptr;
    // karte fills einzugspalte as an out-parameter, which the fields below are added to.
    Karte* einzug = Auftragszeilen::karte(m_mandate, QStringLiteral("einzugKarte"), einzugspalte);
    auto* folge = new QWidget(einzug);
    auto* folgereihe = new QHBoxLayout(folge);
    folgereihe->setContentsMargins(0, 0, 0, 0);
    folgereihe->setSpacing(10);
    m_sequenz = new QComboBox(folge);
    m_sequenz->setObjectName(QStringLiteral("sequenz"));
    m_sequenz->setAccessibleName(QStringLiteral("Folge"));
    m_sequenz->setFixedWidth(180);
    // Each entry carries its sequence as int data, so zeige finds entries by value with findData,
    // not by position.
    for (const auto s : Zahlungsauftrag::allCases<Zahlungsauftrag::Sequenz>())
        m_sequenz->addItem(pq::titel(s), int(s));
    // activated fires only on user choice, not on setCurrentIndex in zeige.
    connect(m_sequenz, &QComboBox::activated, m,
        [this, m](int index) { m->waehleSequenz(Zahlungsauftrag::Sequenz(m_sequenz->itemData(index).toInt())); });
    QLabel* fuerAlle
        = sammellastschriftview::beschriftung(QStringLiteral("Gilt für alle Mandate in diesem Sammler."), folge);
    Design::alsHinweis(*fuerAlle);
    Design::alsSekundaertext(*fuerAlle);
    folgereihe->addWidget(m_sequenz);
    folgereihe->addWidget(fuerAlle, 1);
    einzugspalte->addWidget(new AuftragsFeld(QStringLiteral("Folge"), folge, einzug));
    auto* termin = new QWidget(einzug);
    auto* terminreihe = new QHBoxLayout(termin);
    terminreihe->setContentsMargins(0, 0, 0, 0);
    terminreihe->setSpacing(10);
    // The field starts at the model's due date; each change goes to setzeFaelligkeit.
    m_faelligkeit = new KalenderFeld(m->faelligkeit, QStringLiteral("Datum wählen"), termin);
    m_faelligkeit->setObjectName(QStringLiteral("faelligkeit"));
    connect(m_faelligkeit, &KalenderFeld::datumGeaendert, m, &SammellastschriftModell::setzeFaelligkeit);
    m_terminSymbol = new QLabel(termin);
    m_termin = sammellastschriftview::beschriftung(QString(), termin, QStringLiteral("terminzeile"));
    Design::alsHinweis(*m_termin);
    Design::alsSekundaertext(*m_termin);
    terminreihe->addWidget(m_faelligkeit);
    terminreihe->addWidget(m_terminSymbol);
    terminreihe->addWidget(m_termin, 1);
    einzugspalte->addWidget(new AuftragsFeld(QStringLiteral("Einzug am"), termin, einzug));
    mandate->addWidget(einzug);
    inhalt->addWidget(m_mandate);
    inhalt->addStretch(1);
    spalte->addWidget(m_inhalt, 1);

    spalte->addWidget(Design::schlichteLinie(this));

    auto* fuss = new QWidget(this);
    fuss->setObjectName(QStringLiteral("fusszeile"));
    auto* fussreihe = new QHBoxLayout(fuss);
    fussreihe->setContentsMargins(16, 16, 16, 16);
    fussreihe->setSpacing(10);
    auto* info = new QLabel(fuss);
    // A 14-pixel info icon in the accent colour of the current palette.
    info->setPixmap(Symbolbild::pixmap(QStringLiteral("info.circle"), 14, Design::accent(palette())));
    m_fusstext = sammellastschriftview::beschriftung(QString(), fuss, QStringLiteral("fusstext"));
    Design::alsHinweis(*m_fusstext);
    Design::alsSekundaertext(*m_fusstext);
    m_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), fuss);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    m_uebernehmen = new QPushButton(QStringLiteral("Übernehmen"), fuss);
    m_uebernehmen->setObjectName(QStringLiteral("uebernehmen"));
    // Cancel closes through the model, like uebernimm does after saving.
    connect(m_abbrechen, &QPushButton::clicked, m, &SammellastschriftModell::schliesse);
    connect(m_uebernehmen, &QPushButton::clicked, m, &SammellastschriftModell::uebernimm);
    fussreihe->addWidget(info);
    fussreihe->addWidget(m_fusstext, 1);
    fussreihe->addWidget(m_abbrechen);
    fussreihe->addWidget(m_uebernehmen);
    spalte->addWidget(fuss);
    ohneAutoDefault();
    // The prominent look of the confirming button; Return is the window's business.
    m_uebernehmen->setDefault(true);
    setzeReturnKnopf(m_uebernehmen);
}

void SammellastschriftView::zeige()
{
    // The check is computed once and reused for every part of this refresh.
    const SammellastschriftModell& m = *m_modell;
    const Sammellastschrift::Befund b = m.befund();
    m_kopfzeile->setText(m.kopfzeile());

    // The complaints card, rebuilt only when its lines change.
    QStringList zeilen = b.beanstandungen;
    // The skipped-templates note is added only when there are complaints, since the card is hidden
    // otherwise.
    const QString uebersprungen = b.beanstandungen.isEmpty() ? QString() : m.uebersprungenText();
    if (!uebersprungen.isEmpty())
        zeilen.append(uebersprungen);
    // The rows are rebuilt only when the lines differ from those last built, held in m_gezeigt.
    if (zeilen != m_gezeigt) {
        m_gezeigt = zeilen;
        auto* layout = static_cast<QVBoxLayout*>(m_beanstandungen->layout());
        // Takes every old row out and deletes both the row widget and its layout item.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < zeilen.size(); ++i) {
            // The first beanstandungen.size() lines are complaints with a warning icon; any line
            // after them is the skipped note with an info icon. E.g. two complaints plus a note:
            // rows 0 and 1 warn, row 2 informs.
            const bool klage = i < b.beanstandungen.size();
            auto* reihe = new QWidget(m_beanstandungen);
            auto* r = new QHBoxLayout(reihe);
            r->setContentsMargins(0, 0, 0, 0);
            r->setSpacing(8);
            auto* symbol = new QLabel(reihe);
            symbol->setPixmap(klage
                    ? Symbolbild::pixmap(
                        QStringLiteral("exclamationmark.triangle.fill"), 14, Design::achtungText(*m_beanstandungen))
                    : Symbolbild::pixmap(QStringLiteral("info.circle"), 13, Design::sekundaerText(*m_beanstandungen)));
            QLabel* text = sammellastschriftview::beschriftung(
                zeilen[i], reihe, klage ? QStringLiteral("klage") : QStringLiteral("uebersprungen"));
            if (klage) {
                Design::alsAchtungstext(*text);
            } else {
                Design::alsHinweis(*text);
                Design::alsSekundaertext(*text);
            }
            r->addWidget(symbol, 0, Qt::AlignTop);
            r->addWidget(text, 1);
            layout->addWidget(reihe);
        }
    }
    // The card shows only with at least one complaint.
    m_beanstandungen->setVisible(!b.beanstandungen.isEmpty());

    m_mandate->setVisible(!b.mandate.isEmpty());
    // The list is rebuilt only when the number of mandates differs from the number of rows.
    if (m_liste->count() != b.mandate.size()) {
        m_liste->clear();
        for (const Zahlungsauftrag& mandat : b.mandate) {
            auto* item = new QListWidgetItem(m_liste);
            // Each row keeps its mandate's id under Qt::UserRole.
            item->setData(Qt::UserRole, mandat.id);
            QWidget* zeile = sammellastschriftview::mandatszeile(mandat, m_liste);
            // The item takes the row widget's size hint so the row fits.
            item->setSizeHint(zeile->sizeHint());
            m_liste->setItemWidget(item, zeile);
        }
    }
    m_anzahl->setText(m.anzahlText());
    m_summe->setText(m.summeText());
    {
        // Blocked signals keep setting the index from pushing the sequence back to the model.
        const QSignalBlocker still(m_sequenz);
        m_sequenz->setCurrentIndex(m_sequenz->findData(int(m.sequenz)));
    }
    // The date is written only when it differs from what the field shows.
    if (m_faelligkeit->datum() != m.faelligkeit)
        m_faelligkeit->setzeDatum(m.faelligkeit);
    Auftragszeilen::zeigeTermin(*m_termin, *m_terminSymbol, m.terminzeile(), m.zuFrueh());

    m_fusstext->setText(m.fusstext());
    // Submitting is enabled exactly when the check allows it.
    m_uebernehmen->setEnabled(b.istEinreichbar());
}

QStringList SammellastschriftView::klagen() const
{
    // Returns the lines last built, including a skipped-templates note when one was appended.
    return m_gezeigt;
}

} // namespace pq

#include "moc_SammellastschriftView.cpp"
