#include "ui/reports/KontenberichtView.h"

#include "ui/common/Kontenauswahl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pq {

namespace {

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
    : Berichtsrahmen(QStringLiteral("Kontostandsbericht"), QStringLiteral("doc.text"), 700, parent)
{
    m_modell = new KontenberichtModell(wurzel, std::move(sichern), std::move(close), std::move(uhr), this);

    const Berichtsblatt::Rumpf rumpf = Berichtsblatt::rumpf(spalte(), *this);
    m_auswahl = new Kontenauswahl(wurzel, {}, std::nullopt, 340, this);
    m_auswahl->setFixedWidth(300);
    rumpf.links->addWidget(m_auswahl);

    QWidget* rechtsW = rumpf.rechtsW;
    QVBoxLayout* rechts = rumpf.rechts;

    QVBoxLayout* betraege = Berichtsblatt::abschnitt(*rechts, QStringLiteral("Beträge"));
    m_aktuell = new QRadioButton(QStringLiteral("Aktueller Kontostand"), rechtsW);
    m_tagessaldo = new QRadioButton(QStringLiteral("Tagessaldo vom"), rechtsW);
    auto* standGruppe = new QButtonGroup(this);
    standGruppe->addButton(m_aktuell);
    standGruppe->addButton(m_tagessaldo);
    m_stichtag = Berichtsblatt::datumsfeld(m_modell->stichtag(), rechtsW);
    m_stichtag->setObjectName(QStringLiteral("stichtag"));
    betraege->addWidget(m_aktuell);
    betraege->addWidget(m_tagessaldo);
    betraege->addWidget(kontenberichtEingerueckt(m_stichtag));

    QVBoxLayout* vergleich = Berichtsblatt::abschnitt(*rechts, QStringLiteral("Vergleich mit"));
    m_vergleich = new QCheckBox(QStringLiteral("Tagessaldo vom"), rechtsW);
    m_vergleichstag = Berichtsblatt::datumsfeld(m_modell->vergleichstag(), rechtsW);
    m_vergleichstag->setObjectName(QStringLiteral("vergleichstag"));
    // Whether changes show follows from the comparison day alone; the switch is shown, fixed on.
    m_veraenderung = new QCheckBox(QStringLiteral("Mit absoluter und relativer Veränderung"), rechtsW);
    m_veraenderung->setChecked(true);
    m_veraenderung->setEnabled(false);
    vergleich->addWidget(m_vergleich);
    vergleich->addWidget(kontenberichtEingerueckt(m_vergleichstag));
    vergleich->addWidget(kontenberichtEingerueckt(m_veraenderung));

    QVBoxLayout* angaben = Berichtsblatt::abschnitt(*rechts, QStringLiteral("Zusätzliche Angaben"));
    m_bankverbindung = new QCheckBox(QStringLiteral("Bankverbindung"), rechtsW);
    m_inhaber = new QCheckBox(QStringLiteral("Kontoinhaber"), rechtsW);
    m_datum = new QCheckBox(QStringLiteral("Heutiges Datum"), rechtsW);
    angaben->addWidget(m_bankverbindung);
    angaben->addWidget(m_inhaber);
    angaben->addWidget(m_datum);

    QVBoxLayout* titel = Berichtsblatt::abschnitt(*rechts, QStringLiteral("Titel"));
    m_titel = new QLineEdit(m_modell->titel(), rechtsW);
    m_titel->setObjectName(QStringLiteral("titel"));
    titel->addWidget(m_titel);

    m_ausgaben = Berichtsblatt::schliesse(rumpf, [this](Berichtsausgabe a) { m_modell->setzeAusgabe(a); });
    m_anzahl = Berichtsblatt::anzahl(*this);
    m_ausgeben = fuss(QStringLiteral("ausgeben"), m_anzahl);

    connect(m_auswahl, &Kontenauswahl::gewaehltGeaendert, m_modell, &KontenberichtModell::setzeGewaehlt);
    connect(m_aktuell, &QRadioButton::toggled, m_modell, &KontenberichtModell::setzeAktuellerStand);
    connect(m_stichtag, &QDateEdit::dateChanged, m_modell, &KontenberichtModell::setzeStichtag);
    connect(m_vergleich, &QCheckBox::toggled, m_modell, &KontenberichtModell::setzeMitVergleich);
    connect(m_vergleichstag, &QDateEdit::dateChanged, m_modell, &KontenberichtModell::setzeVergleichstag);
    connect(m_bankverbindung, &QCheckBox::toggled, m_modell, &KontenberichtModell::setzeZeigeBankverbindung);
    connect(m_inhaber, &QCheckBox::toggled, m_modell, &KontenberichtModell::setzeZeigeInhaber);
    connect(m_datum, &QCheckBox::toggled, m_modell, &KontenberichtModell::setzeZeigeDatum);
    connect(m_titel, &QLineEdit::textEdited, m_modell, &KontenberichtModell::setzeTitel);
    connect(m_ausgeben, &QPushButton::clicked, m_modell, &KontenberichtModell::ausloesen);
    connect(abbrechenKnopf(), &QPushButton::clicked, m_modell, &KontenberichtModell::abbrechen);
    folge(m_modell);
}

void KontenberichtView::zeige()
{
    const KontenberichtModell& m = *m_modell;
    if (m_auswahl->modell().gewaehlt() != m.gewaehlt())
        m_auswahl->modell().setzeGewaehlt(m.gewaehlt());
    m_aktuell->setChecked(m.aktuellerStand());
    m_tagessaldo->setChecked(!m.aktuellerStand());
    m_stichtag->parentWidget()->setVisible(!m.aktuellerStand());
    m_stichtag->setDate(m.stichtag());
    m_vergleich->setChecked(m.mitVergleich());
    m_vergleichstag->parentWidget()->setVisible(m.mitVergleich());
    m_veraenderung->parentWidget()->setVisible(m.mitVergleich());
    m_vergleichstag->setDate(m.vergleichstag());
    m_bankverbindung->setChecked(m.zeigeBankverbindung());
    m_inhaber->setChecked(m.zeigeInhaber());
    m_datum->setChecked(m.zeigeDatum());
    if (m_titel->text() != m.titel())
        m_titel->setText(m.titel());
    m_ausgaben.value(m.ausgabe())->setChecked(true);
    m_anzahl->setText(m.anzahlText());
    m_ausgeben->setText(m.knopfText());
    m_ausgeben->setEnabled(m.ausgebenAktiv());
    adjustSize();
}

} // namespace pq

#include "moc_KontenberichtView.cpp"
