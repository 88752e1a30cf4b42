/*
 * Builds the general settings tab in four sections (account page defaults, the maker's messages,
 * creditor identifier, sample data) and binds it to an AllgemeinModell. User input flows one way,
 * through signal connections straight to the model's setters. The model's geaendert signal comes
 * back to zeige, which rewrites every control from the model. zeige blocks the change signals of
 * the controls that feed setters, so a refresh never writes a value back. Each time the tab is
 * shown, the model is told to read the message state rows anew.
 */
#include "ui/setup/AllgemeinTab.h"

#include "ui/common/GlaeubigerFeld.h"
#include "ui/setup/Formular.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {

namespace {

// Makes an empty value label under eltern with the given object name; zeige fills its text from
// the model's Meldungsstand.
QLabel* wert(QWidget* eltern, const QString& name)
{
    auto* label = new QLabel(eltern);
    label->setObjectName(name);
    return label;
}

} // namespace

AllgemeinTab::AllgemeinTab(AllgemeinModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    // Reparenting hands the model to the tab as a Qt child, so it is deleted together with the
    // tab, and the connections below that use it as receiver end with it.
    modell->setParent(this);
    QVBoxLayout* spalte = Formular::tabspalte(*this, true);
    // The sections are created as children of the widget that holds the column layout, not of the
    // tab itself.
    QWidget* inhalt = spalte->parentWidget();

    auto* oben = Formular::abschnitt({}, inhalt);
    auto* obenForm = new QFormLayout(oben);
    // Keeps the period combo box at its natural width instead of stretching it across the row.
    obenForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_tagessaldo = new QCheckBox(QStringLiteral("Tagessaldo in der Umsatzliste anzeigen"), oben);
    m_tagessaldo->setObjectName(QStringLiteral("tagessaldo"));
    obenForm->addRow(m_tagessaldo);
    m_zeitraum = new QComboBox(oben);
    m_zeitraum->setObjectName(QStringLiteral("zeitraum"));
    // Each entry carries its day count as item data. For a pair (90, label) the item's data is 90,
    // which zeige finds again with findData and the activated handler reads back.
    for (const auto& [tage, text] : AllgemeinModell::zeitraeume())
        m_zeitraum->addItem(text, tage);
    obenForm->addRow(QStringLiteral("Zeitraum beim Öffnen:"), m_zeitraum);
    obenForm->addRow(Formular::notiz(QStringLiteral("Gilt beim Öffnen eines Kontos. In der Filterzeile lässt sich der "
                                                    "Zeitraum jederzeit ändern."),
        oben));
    spalte->addWidget(oben);

    auto* mitteilungen = Formular::abschnitt(QStringLiteral("Mitteilungen"), inhalt);
    auto* mForm = new QFormLayout(mitteilungen);
    m_meldungen = new QCheckBox(QStringLiteral("Nach Mitteilungen des Herstellers sehen"), mitteilungen);
    m_meldungen->setObjectName(QStringLiteral("meldungen"));
    mForm->addRow(m_meldungen);
    auto* knoepfe = new QHBoxLayout;
    m_nachsehen = new QPushButton(QStringLiteral("Jetzt nachsehen"), mitteilungen);
    m_nachsehen->setObjectName(QStringLiteral("nachsehen"));
    m_wiederZeigen = new QPushButton(QStringLiteral("Ausgeblendete wieder zeigen"), mitteilungen);
    m_wiederZeigen->setObjectName(QStringLiteral("wiederZeigen"));
    knoepfe->addWidget(m_nachsehen);
    knoepfe->addWidget(m_wiederZeigen);
    knoepfe->addStretch();
    mForm->addRow(knoepfe);
    // Starts empty; zeige shows it only while the model holds a reply.
    m_rueckmeldung = Formular::notiz({}, mitteilungen, QStringLiteral("rueckmeldung"));
    mForm->addRow(m_rueckmeldung);
    m_zuletzt = wert(mitteilungen, QStringLiteral("zuletzt"));
    m_vorrat = wert(mitteilungen, QStringLiteral("vorrat"));
    m_ausgeblendet = wert(mitteilungen, QStringLiteral("ausgeblendet"));
    m_fassung = wert(mitteilungen, QStringLiteral("fassung"));
    mForm->addRow(QStringLiteral("Zuletzt nachgesehen:"), m_zuletzt);
    mForm->addRow(QStringLiteral("Im Zwischenspeicher:"), m_vorrat);
    mForm->addRow(QStringLiteral("Ausgeblendet:"), m_ausgeblendet);
    mForm->addRow(QStringLiteral("Fassung dieser App:"), m_fassung);
    mForm->addRow(Formular::notiz(
        QStringLiteral("Höchstens einmal am Tag beim Start. Geholt wird eine einzige Datei, dieselbe für alle – ohne "
                       "Kennung, ohne Angaben zu Ihnen oder Ihren Konten. Davon erfährt unser Server Ihre IP-Adresse "
                       "und dass Pennyquill lief; mehr nicht. Abgeschaltet geschieht gar nichts."),
        mitteilungen));
    spalte->addWidget(mitteilungen);

    auto* lastschriften = Formular::abschnitt(QStringLiteral("Lastschriften"), inhalt);
    auto* lSpalte = new QVBoxLayout(lastschriften);
    m_glaeubiger = new GlaeubigerFeld(modell->glaeubigerID(), true, lastschriften);
    lSpalte->addWidget(m_glaeubiger);
    spalte->addWidget(lastschriften);

    auto* beispiel = Formular::abschnitt(QStringLiteral("Beispieldaten"), inhalt);
    auto* bSpalte = new QVBoxLayout(beispiel);
    m_beispieldaten = new QCheckBox(QStringLiteral("Beispieldaten zeigen, solange kein Konto vorhanden ist"), beispiel);
    m_beispieldaten->setObjectName(QStringLiteral("beispieldaten"));
    bSpalte->addWidget(m_beispieldaten);
    bSpalte->addWidget(Formular::notiz(
        QStringLiteral("Beispieldaten helfen beim Ausprobieren. Gespeichert werden sie nie, und sobald ein eigenes "
                       "Konto da ist, verschwinden sie von selbst."),
        beispiel));
    spalte->addWidget(beispiel);
    spalte->addStretch();

    // toggled also fires on setChecked, which is why zeige blocks these check boxes while it
    // refreshes them.
    connect(m_tagessaldo, &QCheckBox::toggled, modell, &AllgemeinModell::setzeTagessaldo);
    // activated fires only on a user's choice, not when zeige sets the index, so the stored period
    // is written only when the user picks one.
    connect(m_zeitraum, &QComboBox::activated, this,
        [this](int index) { m_modell->setzeZeitraumTage(m_zeitraum->itemData(index).toInt()); });
    connect(m_meldungen, &QCheckBox::toggled, modell, &AllgemeinModell::setzeMeldungen);
    connect(m_nachsehen, &QPushButton::clicked, modell, &AllgemeinModell::jetztNachsehen);
    connect(m_wiederZeigen, &QPushButton::clicked, modell, &AllgemeinModell::ausgeblendeteWiederZeigen);
    connect(m_glaeubiger, &GlaeubigerFeld::kennungGeaendert, modell, &AllgemeinModell::setzeGlaeubigerID);
    connect(m_beispieldaten, &QCheckBox::toggled, modell, &AllgemeinModell::setzeBeispieldaten);
    // Every model change, including one made elsewhere, repaints the whole tab.
    connect(modell, &AllgemeinModell::geaendert, this, &AllgemeinTab::zeige);
    // Fills the controls once from the stored settings before the tab is first shown.
    zeige();
}

void AllgemeinTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs after the base handler on every show, so the message state rows are read fresh each
    // time the tab is opened.
    m_modell->gezeigt();
}

void AllgemeinTab::zeige()
{
    // Only the four controls whose change signals call setters are blocked; the buttons and labels
    // updated below emit nothing that reaches the model.
    const QSignalBlocker a(m_tagessaldo), b(m_zeitraum), c(m_meldungen), d(m_beispieldaten);
    m_tagessaldo->setChecked(m_modell->tagessaldo());
    // findData yields -1 when the stored day count matches no entry, and index -1 leaves the combo
    // box with nothing selected.
    m_zeitraum->setCurrentIndex(m_zeitraum->findData(m_modell->zeitraumTage()));
    m_meldungen->setChecked(m_modell->meldungen());
    m_beispieldaten->setChecked(m_modell->beispieldaten());
    m_nachsehen->setEnabled(m_modell->nachsehenAktiv());
    m_wiederZeigen->setEnabled(m_modell->wiederZeigenAktiv());
    // Visibility and text both follow the optional: when it is absent, the label is hidden and its
    // text is empty.
    m_rueckmeldung->setVisible(m_modell->rueckmeldung().has_value());
    m_rueckmeldung->setText(m_modell->rueckmeldung().value_or(QString()));
    const auto& stand = m_modell->stand();
    m_zuletzt->setText(stand.zuletzt);
    m_vorrat->setText(stand.vorrat);
    m_ausgeblendet->setText(stand.ausgeblendet);
    m_fassung->setText(stand.fassung);
    m_glaeubiger->setzeKennung(m_modell->glaeubigerID());
}

} // namespace pq

#include "moc_AllgemeinTab.cpp"
