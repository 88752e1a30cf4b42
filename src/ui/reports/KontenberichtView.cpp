/*
 * Builds the "Kontostandsbericht" sheet. The constructor creates the model as a child of the view
 * and puts the account picker in the left column. It then fills three sections of the settings
 * column and wires each control's change signal to the matching model setter. `zeigeEinstellungen`
 * works the other way: it copies the model's state into the widgets and shows or hides the
 * indented rows. The model is handed to `schliesse` only as the last step, after every widget
 * exists and is connected.
 */
#include "ui/reports/KontenberichtView.h"

#include "ui/common/Kontenauswahl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pq {

namespace {

// Wraps one field in its own widget with a 20-pixel left indent and a trailing stretch.
// `zeigeEinstellungen` hides that wrapper through `parentWidget()`, so each field must get its own
// wrapper.
QWidget* kontenberichtEingerueckt(QWidget* feld)
{
    auto* w = new QWidget;
    auto* z = new QHBoxLayout(w);
    z->setContentsMargins(20, 0, 0, 0);
    z->addWidget(feld);
    z->addStretch(1);
    return w;
}

} // namespace

KontenberichtView::KontenberichtView(const AccountGroup& wurzel, KontenberichtModell::Sichern sichern,
    std::function<void()> close, KontenberichtModell::Uhr uhr, QWidget* parent)
    : Berichtsblatt(QStringLiteral("Kontostandsbericht"), parent)
{
    // With `this` as parent, Qt deletes the model together with the sheet.
    m_modell = new KontenberichtModell(wurzel, std::move(sichern), std::move(close), std::move(uhr), this);

    m_auswahl = new Kontenauswahl(wurzel, {}, std::nullopt, 340, this);
    // The picker is pinned to 300 pixels wide in the left column.
    m_auswahl->setFixedWidth(300);
    auswahlspalte().addWidget(m_auswahl);

    QWidget* rechtsW = einstellungen();

    QVBoxLayout* betraege = abschnitt(QStringLiteral("Beträge"));
    m_aktuell = new QRadioButton(QStringLiteral("Aktueller Kontostand"), rechtsW);
    m_tagessaldo = new QRadioButton(QStringLiteral("Tagessaldo vom"), rechtsW);
    // The group makes the two radio buttons exclusive, so ticking one unticks the other.
    auto* standGruppe = new QButtonGroup(this);
    standGruppe->addButton(m_aktuell);
    standGruppe->addButton(m_tagessaldo);
    // The date field starts at the model's key day, which the model's constructor set to today.
    m_stichtag = datumsfeld(m_modell->stichtag());
    m_stichtag->setObjectName(QStringLiteral("stichtag"));
    betraege->addWidget(m_aktuell);
    betraege->addWidget(m_tagessaldo);
    betraege->addWidget(kontenberichtEingerueckt(m_stichtag));

    QVBoxLayout* vergleich = abschnitt(QStringLiteral("Vergleich mit"));
    m_vergleich = new QCheckBox(QStringLiteral("Tagessaldo vom"), rechtsW);
    m_vergleichstag = datumsfeld(m_modell->vergleichstag());
    m_vergleichstag->setObjectName(QStringLiteral("vergleichstag"));
    // Whether changes show follows from the comparison day alone; the switch is shown, fixed on.
    m_veraenderung = new QCheckBox(QStringLiteral("Mit absoluter und relativer Veränderung"), rechtsW);
    m_veraenderung->setChecked(true);
    m_veraenderung->setEnabled(false);
    vergleich->addWidget(m_vergleich);
    vergleich->addWidget(kontenberichtEingerueckt(m_vergleichstag));
    vergleich->addWidget(kontenberichtEingerueckt(m_veraenderung));

    QVBoxLayout* angaben = abschnitt(QStringLiteral("Zusätzliche Angaben"));
    m_bankverbindung = new QCheckBox(QStringLiteral("Bankverbindung"), rechtsW);
    m_inhaber = new QCheckBox(QStringLiteral("Kontoinhaber"), rechtsW);
    angaben->addWidget(m_bankverbindung);
    angaben->addWidget(m_inhaber);
    datumAngabe(*angaben);

    // Only `m_aktuell` is connected. Choosing "Tagessaldo vom" still reaches the model because the
    // button group unticks `m_aktuell`, and `toggled(false)` then calls
    // `setzeAktuellerStand(false)`.
    connect(m_auswahl, &Kontenauswahl::gewaehltGeaendert, m_modell, &KontenberichtModell::setzeGewaehlt);
    connect(m_aktuell, &QRadioButton::toggled, m_modell, &KontenberichtModell::setzeAktuellerStand);
    connect(m_stichtag, &QDateEdit::dateChanged, m_modell, &KontenberichtModell::setzeStichtag);
    connect(m_vergleich, &QCheckBox::toggled, m_modell, &KontenberichtModell::setzeMitVergleich);
    connect(m_vergleichstag, &QDateEdit::dateChanged, m_modell, &KontenberichtModell::setzeVergleichstag);
    connect(m_bankverbindung, &QCheckBox::toggled, m_modell, &KontenberichtModell::setzeZeigeBankverbindung);
    connect(m_inhaber, &QCheckBox::toggled, m_modell, &KontenberichtModell::setzeZeigeInhaber);
    schliesse(m_modell);
}

void KontenberichtView::zeigeEinstellungen()
{
    const KontenberichtModell& m = *m_modell;
    // The set is pushed into the picker only when it differs, so an unchanged choice leaves the
    // picker's own model alone.
    if (m_auswahl->modell().gewaehlt() != m.gewaehlt())
        m_auswahl->modell().setzeGewaehlt(m.gewaehlt());
    m_aktuell->setChecked(m.aktuellerStand());
    // Both radio buttons are set explicitly instead of relying on the group to untick the other
    // one.
    m_tagessaldo->setChecked(!m.aktuellerStand());
    // `parentWidget()` is the wrapper from `kontenberichtEingerueckt`, so the whole indented row
    // disappears while current balances are chosen.
    m_stichtag->parentWidget()->setVisible(!m.aktuellerStand());
    m_stichtag->setDate(m.stichtag());
    m_vergleich->setChecked(m.mitVergleich());
    m_vergleichstag->parentWidget()->setVisible(m.mitVergleich());
    // The fixed-on change switch is hidden together with the comparison day whenever no comparison
    // is wanted.
    m_veraenderung->parentWidget()->setVisible(m.mitVergleich());
    m_vergleichstag->setDate(m.vergleichstag());
    m_bankverbindung->setChecked(m.zeigeBankverbindung());
    m_inhaber->setChecked(m.zeigeInhaber());
}

} // namespace pq

#include "moc_KontenberichtView.cpp"
