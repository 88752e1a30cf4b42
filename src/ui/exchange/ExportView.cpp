/*
 * Builds the export sheet and owns its ExportModell as a child object. The format section has a
 * combo box plus three option rows for camt versions, OFX versions and the MT940 switches, and the
 * accounts section has a Kontenauswahl, the posting count and a hint. User actions only write into
 * the model through the connections at the end of the constructor. zeige reads the whole model
 * back into the widgets, showing just the option row of the current kind and refreshing texts,
 * count and the save button.
 */
#include "ui/exchange/ExportView.h"

#include "ui/common/Fliesstext.h"
#include "ui/common/Kontenauswahl.h"
#include "ui/exchange/ImportBlatt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pq {

ExportView::ExportView(ExportModell::Eingaben eingaben, QWidget* parent)
    : Berichtsrahmen(QStringLiteral("Umsätze exportieren"), {}, 520, parent)
{
    m_modell = new ExportModell(std::move(eingaben), this);

    auto* rumpf = new QVBoxLayout;
    rumpf->setContentsMargins(20, 0, 20, 0);
    rumpf->setSpacing(12);

    QGroupBox* formatTeil = ImportBlatt::abschnitt({}, this);
    auto* formatSpalte = new QVBoxLayout(formatTeil);
    auto* form = new QFormLayout;
    m_format = new QComboBox(formatTeil);
    m_format->setObjectName(QStringLiteral("format"));
    // The item data is the kind's text. The activated handler turns it back into a kind, and zeige
    // finds the row by it, so the visible titles may change freely.
    for (Format::Art art : Format::menue())
        m_format->addItem(Format::titel(art), Format::artText(art));
    form->addRow(QStringLiteral("Format:"), m_format);

    m_camtZeile = new QWidget(formatTeil);
    auto* camtSpalte = new QVBoxLayout(m_camtZeile);
    camtSpalte->setContentsMargins(0, 0, 0, 0);
    auto* camtGruppe = new QButtonGroup(this);
    // Each button is stored under its version so that zeige can check the one the model reports.
    for (Camt053Export::Fassung f : Camt053Export::alleFassungen()) {
        auto* knopf = new QRadioButton(Camt053Export::anzeige(f), m_camtZeile);
        camtGruppe->addButton(knopf);
        camtSpalte->addWidget(knopf);
        m_camt.insert(f, knopf);
        // clicked is emitted only by user action, not by setChecked, so zeige checking a button
        // does not call back into the model.
        connect(knopf, &QRadioButton::clicked, m_modell, [this, f] { m_modell->setzeCamtFassung(f); });
    }
    form->addRow(QStringLiteral("Fassung:"), m_camtZeile);

    m_ofxZeile = new QWidget(formatTeil);
    auto* ofxSpalte = new QVBoxLayout(m_ofxZeile);
    ofxSpalte->setContentsMargins(0, 0, 0, 0);
    auto* ofxGruppe = new QButtonGroup(this);
    for (OFXExport::Fassung f : OFXExport::alleFassungen()) {
        auto* knopf = new QRadioButton(OFXExport::anzeige(f), m_ofxZeile);
        ofxGruppe->addButton(knopf);
        ofxSpalte->addWidget(knopf);
        m_ofx.insert(f, knopf);
        connect(knopf, &QRadioButton::clicked, m_modell, [this, f] { m_modell->setzeOfxFassung(f); });
    }
    form->addRow(QStringLiteral("Fassung:"), m_ofxZeile);
    formatSpalte->addLayout(form);

    m_mt940Zeile = new QWidget(formatTeil);
    auto* mt940Spalte = new QVBoxLayout(m_mt940Zeile);
    mt940Spalte->setContentsMargins(0, 0, 0, 0);
    m_blz = new QCheckBox(QStringLiteral("BLZ anstelle von IBAN"), m_mt940Zeile);
    m_blz->setObjectName(QStringLiteral("blzStattIBAN"));
    m_zwischensalden = new QCheckBox(QStringLiteral("Zwischensalden"), m_mt940Zeile);
    m_zwischensalden->setObjectName(QStringLiteral("zwischensalden"));
    mt940Spalte->addWidget(m_blz);
    mt940Spalte->addWidget(m_zwischensalden);
    formatSpalte->addWidget(m_mt940Zeile);
    m_erklaerung = ImportBlatt::hinweis({}, formatTeil);
    m_erklaerung->setObjectName(QStringLiteral("erklaerung"));
    formatSpalte->addWidget(m_erklaerung);
    rumpf->addWidget(formatTeil);

    QGroupBox* kontenTeil = ImportBlatt::abschnitt(QStringLiteral("Konten"), this);
    auto* kontenSpalte = new QVBoxLayout(kontenTeil);
    m_auswahl = new Kontenauswahl(m_modell->wurzel(), m_modell->gewaehlt(), std::nullopt, 260, kontenTeil);
    kontenSpalte->addWidget(m_auswahl);
    auto* anzahlForm = new QFormLayout;
    m_anzahl = new QLabel(kontenTeil);
    m_anzahl->setObjectName(QStringLiteral("anzahl"));
    anzahlForm->addRow(QStringLiteral("Umsätze:"), m_anzahl);
    kontenSpalte->addLayout(anzahlForm);
    m_hinweis = ImportBlatt::hinweis({}, kontenTeil);
    m_hinweis->setObjectName(QStringLiteral("hinweis"));
    kontenSpalte->addWidget(m_hinweis);
    rumpf->addWidget(kontenTeil);
    spalte().addLayout(rumpf);

    m_sichern = fuss(QStringLiteral("sichern"));
    m_sichern->setText(QStringLiteral("Sichern …"));

    // activated, unlike currentIndexChanged, fires only when the user picks an entry, so
    // setCurrentIndex in zeige causes no write back.
    connect(m_format, &QComboBox::activated, m_modell, [this](int zeile) {
        // A text that names no kind gives an empty optional and the choice is ignored.
        if (const auto art = Format::artAusText(m_format->itemData(zeile).toString()))
            m_modell->waehleArt(*art);
    });
    // clicked carries the box's new checked state, which goes straight to the setter as its bool.
    connect(m_blz, &QCheckBox::clicked, m_modell, &ExportModell::setzeBlzStattIBAN);
    connect(m_zwischensalden, &QCheckBox::clicked, m_modell, &ExportModell::setzeZwischensalden);
    connect(m_auswahl, &Kontenauswahl::gewaehltGeaendert, m_modell, &ExportModell::setzeGewaehlt);
    connect(m_sichern, &QPushButton::clicked, m_modell, &ExportModell::exportieren);
    // Cancel rejects the dialog directly and does not go through the model's abbrechen.
    connect(abbrechenKnopf(), &QPushButton::clicked, this, &ExportView::reject);
    folge(m_modell, m_format);
}

void ExportView::zeige()
{
    const ExportModell& m = *m_modell;
    const Format& f = m.format();
    // The index is set only when it differs.
    const int zeile = m_format->findData(f.artText());
    if (m_format->currentIndex() != zeile)
        m_format->setCurrentIndex(zeile);
    m_camtZeile->setVisible(f.art == Format::Art::camt);
    m_ofxZeile->setVisible(f.art == Format::Art::ofx);
    m_mt940Zeile->setVisible(f.art == Format::Art::mt940);
    // The form is the first item of the format section's layout because it was added first. Hiding
    // its rows also hides the "Fassung:" labels, which hiding the row widgets alone would leave
    // visible. If the cast fails, this step is skipped.
    if (auto* form = qobject_cast<QFormLayout*>(m_camtZeile->parentWidget()->layout()->itemAt(0)->layout())) {
        form->setRowVisible(m_camtZeile, f.art == Format::Art::camt);
        form->setRowVisible(m_ofxZeile, f.art == Format::Art::ofx);
    }
    // Both pickers are always set. For a format of another kind they show the model's defaults,
    // camt version 2 and OFX 1.
    m_camt.value(m.camtFassung())->setChecked(true);
    m_ofx.value(m.ofxFassung())->setChecked(true);
    // For any kind but MT940 both boxes show the default settings.
    const MT940Export::Einstellungen mt = f.art == Format::Art::mt940 ? f.mt940 : MT940Export::Einstellungen {};
    m_blz->setChecked(mt.blzStattIBAN);
    m_zwischensalden->setChecked(mt.zwischensalden);
    m_erklaerung->setText(f.erklaerung());
    // The account list is written only when its choice differs from the model's, so a change that
    // came from the list itself is not pushed back.
    if (m_auswahl->modell().gewaehlt() != m.gewaehlt())
        m_auswahl->modell().setzeGewaehlt(m.gewaehlt());
    // The count walks every account of the tree on each call.
    m_anzahl->setText(QString::number(m.anzahl()));
    m_hinweis->setText(f.hinweis());
    m_sichern->setEnabled(m.sichernAktiv());
    // Runs last, after rows were shown or hidden and texts changed, so the height fits the final
    // content.
    ImportBlatt::passeHoeheAn(*this);
}

} // namespace pq

#include "moc_ExportView.cpp"
