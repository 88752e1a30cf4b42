#include "ui/reports/KontenberichtView.h"

#include "ui/common/Kontenauswahl.h"
#include "ui/common/Symbolbild.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pq {

namespace Berichtsblatt {

QVBoxLayout* abschnitt(QVBoxLayout& spalte, const QString& titel)
{
    auto* teil = new QVBoxLayout;
    teil->setSpacing(4);
    auto* label = new QLabel(titel);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    teil->addWidget(label);
    spalte.addLayout(teil);
    return teil;
}

QDateEdit* datumsfeld(const QDate& tag, QWidget* eltern)
{
    auto* feld = new QDateEdit(tag, eltern);
    feld->setCalendarPopup(true);
    feld->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    feld->setMinimumDate(QDate(100, 1, 1));
    feld->setMaximumDate(QDate(9999, 12, 31));
    feld->setContentsMargins(20, 0, 0, 0);
    return feld;
}

QWidget* kopf(const QString& symbol, const QString& titel, QWidget* eltern)
{
    auto* w = new QWidget(eltern);
    auto* zeile = new QHBoxLayout(w);
    zeile->setContentsMargins(20, 20, 20, 12);
    auto* bild = new QLabel(w);
    bild->setPixmap(Symbolbild::pixmap(symbol, 22, eltern->palette().color(QPalette::WindowText)));
    auto* text = new QLabel(titel, w);
    text->setObjectName(QStringLiteral("blattTitel"));
    QFont f = text->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setWeight(QFont::DemiBold);
    text->setFont(f);
    zeile->addWidget(bild);
    zeile->addWidget(text);
    zeile->addStretch(1);
    return w;
}

QMap<Berichtsausgabe, QRadioButton*> ausgaben(
    QVBoxLayout& spalte, QWidget* eltern, std::function<void(Berichtsausgabe)> waehle)
{
    QVBoxLayout* ausgabe = abschnitt(spalte, QStringLiteral("Ausgeben als"));
    auto* gruppe = new QButtonGroup(eltern);
    QMap<Berichtsausgabe, QRadioButton*> knoepfe;
    for (Berichtsausgabe a : Berichtsausgaben::alle) {
        auto* knopf = new QRadioButton(Berichtsausgaben::titel(a), eltern);
        knopf->setObjectName(Berichtsausgaben::id(a));
        gruppe->addButton(knopf);
        ausgabe->addWidget(knopf);
        knoepfe.insert(a, knopf);
        QObject::connect(knopf, &QRadioButton::toggled, eltern, [a, waehle](bool an) {
            if (an)
                waehle(a);
        });
    }
    return knoepfe;
}

Fuss fuss(QVBoxLayout& spalte, QDialog& blatt)
{
    auto* linie = new QFrame(&blatt);
    linie->setFrameShape(QFrame::HLine);
    linie->setFrameShadow(QFrame::Sunken);
    spalte.addSpacing(16);
    spalte.addWidget(linie);

    auto* zeile = new QHBoxLayout;
    zeile->setContentsMargins(16, 16, 16, 16);
    Fuss f;
    f.anzahl = new QLabel(&blatt);
    f.anzahl->setObjectName(QStringLiteral("anzahl"));
    f.anzahl->setForegroundRole(QPalette::PlaceholderText);
    f.abbrechen = new QPushButton(QStringLiteral("Abbrechen"), &blatt);
    f.abbrechen->setAutoDefault(false);
    f.ausgeben = new QPushButton(&blatt);
    f.ausgeben->setObjectName(QStringLiteral("ausgeben"));
    f.ausgeben->setDefault(true);
    zeile->addWidget(f.anzahl);
    zeile->addStretch(1);
    zeile->addWidget(f.abbrechen);
    zeile->addWidget(f.ausgeben);
    spalte.addLayout(zeile);
    return f;
}

} // namespace Berichtsblatt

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
    : QDialog(parent)
{
    m_modell = new KontenberichtModell(wurzel, std::move(sichern), std::move(close), std::move(uhr), this);
    setWindowTitle(QStringLiteral("Kontostandsbericht"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(700);

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);
    spalte->addWidget(Berichtsblatt::kopf(QStringLiteral("doc.text"), QStringLiteral("Kontostandsbericht"), this));

    auto* rumpf = new QHBoxLayout;
    rumpf->setContentsMargins(20, 0, 20, 0);
    rumpf->setSpacing(20);
    auto* links = new QVBoxLayout;
    links->setSpacing(8);
    auto* auswahlTitel = new QLabel(QStringLiteral("Auswahl"), this);
    QFont fett = auswahlTitel->font();
    fett.setWeight(QFont::DemiBold);
    auswahlTitel->setFont(fett);
    links->addWidget(auswahlTitel);
    m_auswahl = new Kontenauswahl(wurzel, {}, std::nullopt, 340, this);
    m_auswahl->setFixedWidth(300);
    links->addWidget(m_auswahl);
    links->addStretch(1);
    rumpf->addLayout(links);

    auto* rechtsW = new QWidget(this);
    rechtsW->setFixedWidth(320);
    auto* rechts = new QVBoxLayout(rechtsW);
    rechts->setContentsMargins(0, 0, 0, 0);
    rechts->setSpacing(14);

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

    m_ausgaben = Berichtsblatt::ausgaben(*rechts, rechtsW, [this](Berichtsausgabe a) { m_modell->setzeAusgabe(a); });
    rechts->addStretch(1);
    rumpf->addWidget(rechtsW, 0, Qt::AlignTop);
    spalte->addLayout(rumpf);

    const Berichtsblatt::Fuss fuss = Berichtsblatt::fuss(*spalte, *this);
    m_anzahl = fuss.anzahl;
    m_abbrechen = fuss.abbrechen;
    m_ausgeben = fuss.ausgeben;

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
    connect(m_abbrechen, &QPushButton::clicked, m_modell, &KontenberichtModell::abbrechen);
    connect(m_modell, &KontenberichtModell::geaendert, this, &KontenberichtView::zeige);
    zeige();
}

void KontenberichtView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_erschienen) {
        m_erschienen = true;
        m_modell->erscheint();
    }
}

void KontenberichtView::reject()
{
    // Escape cancels like "Abbrechen"; a sheet closed by its owner closes here too.
    m_modell->abbrechen();
    QDialog::reject();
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
