#include "ui/orders/UeberweisungFenster.h"

#include "ui/orders/Auftragszeilen.h"

#include "model/Skonto.h"
#include "ui/common/AuftragsFeld.h"
#include "ui/common/BankHinweis.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/KalenderFeld.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/Formularbindung.h"
#include "ui/orders/Rechnungsablage.h"
#include "ui/orders/ScanfolioHinweis.h"
#include "ui/orders/SkontoBlatt.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {
namespace {

} // namespace

UeberweisungFenster::UeberweisungFenster(Auftragsargumente argumente, QWidget* parent)
    : UeberweisungFenster(new UeberweisungModell(std::move(argumente)), parent)
{
}

UeberweisungFenster::UeberweisungFenster(UeberweisungModell* modell, QWidget* parent)
    : Auftragsdialog(parent)
    , m_modell(modell)
{
    setObjectName(QStringLiteral("ueberweisung"));
    setWindowTitle(QStringLiteral("Überweisung"));
    setFixedWidth(breite);
    baue();
    bindeModell(
        *m_modell, [this] { zeige(); }, m_empfaenger);
    // A reading still running when the window goes changes nothing any more.
    connect(this, &QDialog::finished, m_ablage, &Rechnungsablage::beenden);
    // A click anywhere in the window closes the payee suggestions; the click still acts.
    qApp->installEventFilter(this);
}

UeberweisungFenster::~UeberweisungFenster()
{
    qApp->removeEventFilter(this);
}

void UeberweisungFenster::baue()
{
    UeberweisungModell* m = m_modell;
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    m_kopf = new AuftragsKopf(
        QStringLiteral("Überweisung"), m->argumente().konten, m->quelle, QStringLiteral("Zu belastendes Konto"), this);
    connect(m_kopf, &AuftragsKopf::quelleGewaehlt, m, [m](const QString& id) {
        m->quelle = id;
        m->geaendert();
    });
    spalte->addWidget(m_kopf);

    auto* form = new QWidget(this);
    auto* formspalte = new QVBoxLayout(form);
    formspalte->setContentsMargins(16, 16, 16, 16);
    formspalte->setSpacing(14);
    formspalte->addWidget(baueEmpfaengerKarte());
    formspalte->addWidget(baueAusfuehrung());
    // Third row, top-aligned, 14 apart: the invoice area first, the scanner-app card to its right.
    auto* rechnungsreihe = new QHBoxLayout;
    rechnungsreihe->setSpacing(14);
    m_ablage = new Rechnungsablage(*m, form);
    rechnungsreihe->addWidget(m_ablage, 1, Qt::AlignTop);
    m_scanfolio = new ScanfolioHinweis(form);
    rechnungsreihe->addWidget(m_scanfolio, 1, Qt::AlignTop);
    formspalte->addLayout(rechnungsreihe);
    spalte->addWidget(form);

    auto* linie = new QFrame(this);
    linie->setFrameShape(QFrame::HLine);
    spalte->addWidget(linie);

    m_fuss = new AuftragsFusszeile(this);
    baueMenue();
    connect(m_fuss, &AuftragsFusszeile::speichern, m, &UeberweisungModell::speichere);
    connect(m_fuss, &AuftragsFusszeile::absenden, m, &UeberweisungModell::sende);
    connect(m_fuss, &AuftragsFusszeile::schliessen, m, &UeberweisungModell::schliesse);
    spalte->addWidget(m_fuss);

    m_skontoSteuerung = new Blattsteuerung(
        *this, [m] { return m->zeigtSkonto; },
        [m] {
            m->zeigtSkonto = false;
            m->geaendert();
        },
        [m](QWidget& eltern) -> QDialog* {
            const auto wert = m->betragWert();
            if (!wert)
                return nullptr;
            return new SkontoBlatt(
                *wert,
                [m](const Decimal& prozent) {
                    m->skontoAbziehen(prozent);
                    m->zeigtSkonto = false;
                    m->geaendert();
                },
                [m] {
                    m->zeigtSkonto = false;
                    m->geaendert();
                },
                &eltern);
        });
    m_skontoSteuerung->folgt(m, &UeberweisungModell::stateChanged);
    m_vorlageSteuerung = bindeVorlagenblatt(*this, m);
}

QWidget* UeberweisungFenster::baueEmpfaengerKarte()
{
    UeberweisungModell* m = m_modell;
    auto* karte = new Karte(Design::Radius::panel, Design::cardFill, this);
    karte->setObjectName(QStringLiteral("empfaengerKarte"));
    auto* spalte = new QVBoxLayout(karte);
    spalte->setContentsMargins(16, 16, 16, 16);
    spalte->setSpacing(10);

    m_empfaenger = bindeEmpfaenger(m);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Empfänger"), m_empfaenger, karte));

    m_iban = bindeIban(m);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("IBAN"), m_iban, karte));

    auto* bicZeile = new QWidget;
    auto* bicReihe = new QHBoxLayout(bicZeile);
    bicReihe->setContentsMargins(0, 0, 0, 0);
    bicReihe->setSpacing(10);
    m_bic = new QLineEdit(bicZeile);
    m_bic->setObjectName(QStringLiteral("bic"));
    m_bic->setAccessibleName(QStringLiteral("BIC"));
    m_bic->setPlaceholderText(QStringLiteral("freiwillig"));
    m_bic->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_bic->setFixedWidth(150);
    connect(m_bic, &QLineEdit::textEdited, m, [m](const QString& text) {
        m->bic = text;
        m->geaendert();
    });
    m_bankHinweis = new BankHinweis({}, bicZeile);
    bicReihe->addWidget(m_bic);
    bicReihe->addWidget(m_bankHinweis, 1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("BIC"), bicZeile, karte));

    auto* betragZeile = new QWidget;
    auto* betragReihe = new QHBoxLayout(betragZeile);
    betragReihe->setContentsMargins(0, 0, 0, 0);
    m_betrag = new QLineEdit(betragZeile);
    m_betrag->setObjectName(QStringLiteral("betrag"));
    m_betrag->setAccessibleName(QStringLiteral("Betrag"));
    m_betrag->setPlaceholderText(QStringLiteral("0,00"));
    m_betrag->setAlignment(Qt::AlignRight);
    m_betrag->setFixedWidth(140);
    connect(m_betrag, &QLineEdit::textEdited, m, [m](const QString& text) {
        m->betrag = text;
        m->geaendert();
    });
    auto* euro = new QLabel(QStringLiteral("€"), betragZeile);
    Design::alsSekundaertext(*euro);
    m_skonto = new QPushButton(QStringLiteral("Skonto"), betragZeile);
    m_skonto->setObjectName(QStringLiteral("skonto"));
    connect(m_skonto, &QPushButton::clicked, m, [m] {
        if (!m->betragWert())
            return;
        m->zeigtSkonto = true;
        m->geaendert();
    });
    betragReihe->addWidget(m_betrag);
    betragReihe->addWidget(euro);
    betragReihe->addWidget(m_skonto);
    betragReihe->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Betrag"), betragZeile, karte));

    QWidget* zweckSpalte = Auftragszeilen::zweck(m_zweck, 70, m_zaehler);
    bindeZweck(m_zweck, m);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Verwendungszweck"), zweckSpalte, karte));
    return karte;
}

QWidget* UeberweisungFenster::baueAusfuehrung()
{
    UeberweisungModell* m = m_modell;
    auto* karte = new Karte(Design::Radius::card, Design::cardFill, this);
    karte->setObjectName(QStringLiteral("ausfuehrung"));
    auto* reihe = new QHBoxLayout(karte);
    reihe->setContentsMargins(16, 10, 16, 10);
    reihe->setSpacing(12);
    auto* titel = new QLabel(QStringLiteral("Ausführung"), karte);
    titel->setFixedWidth(130);
    titel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Design::alsSekundaertext(*titel);
    reihe->addWidget(titel);
    m_sofort = new QRadioButton(QStringLiteral("Sofort"), karte);
    m_sofort->setObjectName(QStringLiteral("sofort"));
    m_termin = new QRadioButton(QStringLiteral("Termin"), karte);
    m_termin->setObjectName(QStringLiteral("termin"));
    auto* gruppe = new QButtonGroup(karte);
    gruppe->addButton(m_sofort);
    gruppe->addButton(m_termin);
    reihe->addWidget(m_sofort);
    reihe->addWidget(m_termin);
    connect(m_sofort, &QRadioButton::toggled, m, [m](bool an) {
        if (m->sofort == an)
            return;
        m->sofort = an;
        m->geaendert();
    });
    m_kalender = new KalenderFeld(m->termin, QStringLiteral("Termin wählen \u2013 mit Kalenderwochen"), karte);
    m_kalender->setObjectName(QStringLiteral("terminFeld"));
    connect(m_kalender, &KalenderFeld::datumGeaendert, m, [m](const QDateTime& tag) {
        m->termin = tag;
        m->geaendert();
    });
    reihe->addWidget(m_kalender);
    reihe->addStretch(1);
    reihe->addSpacing(12);
    auto* bestaetigen = new QLabel(QStringLiteral("Bestätigen mit"), karte);
    Design::alsSekundaertext(*bestaetigen);
    reihe->addWidget(bestaetigen);
    m_tan = new QComboBox(karte);
    m_tan->setObjectName(QStringLiteral("tanVerfahren"));
    m_tan->setAccessibleName(QStringLiteral("Bestätigen mit"));
    m_tan->setFixedWidth(140);
    m_tan->addItems(UeberweisungModell::tanVerfahrenListe());
    connect(m_tan, &QComboBox::activated, m, [this, m](int index) {
        m->tanVerfahren = m_tan->itemText(index);
        m->geaendert();
    });
    reihe->addWidget(m_tan);
    return karte;
}

void UeberweisungFenster::baueMenue()
{
    UeberweisungModell* m = m_modell;
    QMenu* menue = m_fuss->zahnrad();
    if (!m->hatVorlage()) {
        m_ausgangskorb = menue->addAction(QStringLiteral("Im Ausgangskorb speichern"));
        m_ausgangskorb->setCheckable(true);
        connect(m_ausgangskorb, &QAction::toggled, m, [m](bool an) {
            m->inAusgangskorb = an;
            m->geaendert();
        });
        menue->addSeparator();
    }
    m_skontoEintrag = menue->addAction(QStringLiteral("Skonto abziehen …"));
    connect(m_skontoEintrag, &QAction::triggered, m, [m] {
        if (!m->betragWert())
            return;
        m->zeigtSkonto = true;
        m->geaendert();
    });
    m_vorlageEintrag = bindeVorlagenEintrag(*menue, m);
}

void UeberweisungFenster::zeige()
{
    const UeberweisungModell& m = *m_modell;
    m_kopf->setzeQuelle(m.quelle);
    m_empfaenger->setzeName(m.empfaenger);
    Auftragszeilen::setzeText(m_iban, m.iban);
    Auftragszeilen::setzeText(m_bic, m.bic);
    m_bankHinweis->setzeIban(m.iban);
    Auftragszeilen::setzeText(m_betrag, m.betrag);
    if (m_zweck->toPlainText() != m.zweck) {
        const QSignalBlocker still(m_zweck);
        m_zweck->setPlainText(m.zweck);
    }
    {
        const QSignalBlocker a(m_sofort);
        const QSignalBlocker b(m_termin);
        m_sofort->setChecked(m.sofort);
        m_termin->setChecked(!m.sofort);
    }
    if (m_kalender->datum() != m.termin)
        m_kalender->setzeDatum(m.termin);
    m_kalender->setVisible(!m.sofort);
    {
        const QSignalBlocker still(m_tan);
        // A method that is neither of the two stays as it is and shows no choice.
        m_tan->setCurrentIndex(m_tan->findText(m.tanVerfahren));
    }
    const bool betragNutzbar = m.betragWert().has_value();
    m_skonto->setEnabled(betragNutzbar);
    m_skonto->setToolTip(betragNutzbar
            ? QStringLiteral("Prozentsatz abziehen und den Hinweis in den Verwendungszweck schreiben")
            : QStringLiteral("Erst den Rechnungsbetrag eintragen"));
    m_skontoEintrag->setEnabled(betragNutzbar);
    if (m_vorlageEintrag)
        m_vorlageEintrag->setEnabled(m.vollstaendig());
    if (m_ausgangskorb) {
        const QSignalBlocker still(m_ausgangskorb);
        m_ausgangskorb->setChecked(m.inAusgangskorb);
    }
    Auftragszeilen::zeigeZaehler(*m_zaehler,
        { { QStringLiteral("Verwendungszweck"), m.zweckLaenge() }, { QStringLiteral("Empfänger"), m.nameLaenge() } });
    m_fuss->setze(m.fusszeile());
    setzeReturnKnopf(m.nurSpeichern() ? m_fuss->rechterKnopf() : nullptr);
}

QDialog* UeberweisungFenster::skontoBlatt() const
{
    return m_skontoSteuerung->dialog();
}

QDialog* UeberweisungFenster::vorlagenBlatt() const
{
    return m_vorlageSteuerung->dialog();
}

bool UeberweisungFenster::eventFilter(QObject* objekt, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_empfaenger->offen()) {
        auto* w = qobject_cast<QWidget*>(objekt);
        if (w && w->window() == this && !m_empfaenger->inListe(w))
            m_empfaenger->setzeOffen(false);
    }
    return Auftragsdialog::eventFilter(objekt, event);
}

void UeberweisungFenster::escape()
{
    m_modell->schliesse();
}

} // namespace pq

#include "moc_UeberweisungFenster.cpp"
