/*
 * Builds and refreshes the transfer window over an UeberweisungModell: header, payee card with the
 * Skonto button beside the amount, execution card, invoice row, footer and gear menu. Widgets
 * write edits straight into the model's fields and report them with geaendert; model changes come
 * back through zeige, which pushes the state into the widgets. The cash-discount sheet hangs on
 * the model flag zeigtSkonto: the button and the menu entry set it through oeffneSkonto, a
 * Blattsteuerung following stateChanged opens or drops the SkontoBlatt, and the sheet's callbacks
 * apply the discount and clear the flag.
 */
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
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {
namespace ueberweisungfenster {

// The cash-discount sheet opens over a usable amount only.
void oeffneSkonto(UeberweisungModell* m)
{
    // Without a readable amount the flag stays unset; the sheet factory in baue checks the amount
    // once more.
    if (!m->betragWert())
        return;
    m->zeigtSkonto = true;
    m->geaendert();
}

} // namespace ueberweisungfenster

// Creates the model from the arguments and passes it on to the other constructor.
UeberweisungFenster::UeberweisungFenster(Auftragsargumente argumente, QWidget* parent)
    : UeberweisungFenster(new UeberweisungModell(std::move(argumente)), parent)
{
}

UeberweisungFenster::UeberweisungFenster(UeberweisungModell* modell, QWidget* parent)
    : Auftragsdialog(QStringLiteral("ueberweisung"), QStringLiteral("Überweisung"), breite, parent)
    , m_modell(modell)
{
    // zeige reads the widgets that baue creates, so building must come before the model is bound.
    baue();
    bindeModell(
        *m_modell, [this] { zeige(); }, m_zahlung.empfaenger);
    // A reading still running when the window goes changes nothing any more.
    connect(this, &QDialog::finished, m_ablage, &Rechnungsablage::beenden);
    schliesstVorschlaege(m_zahlung.empfaenger);
}

void UeberweisungFenster::baue()
{
    UeberweisungModell* m = m_modell;
    baueKopf(*m, QStringLiteral("Überweisung"), QStringLiteral("Zu belastendes Konto"));

    QVBoxLayout* formspalte = nullptr;
    QWidget* form = Auftragszeilen::formular(this, formspalte);
    formspalte->addWidget(baueEmpfaengerKarte());
    formspalte->addWidget(baueAusfuehrung());
    // Third row, top-aligned, 14 apart: the invoice area first, the scanner-app card to its right.
    auto* rechnungsreihe = new QHBoxLayout;
    rechnungsreihe->setSpacing(14);
    m_ablage = new Rechnungsablage(*m, form);
    // Both the invoice area and the card get stretch factor 1, so they share the row's width
    // equally.
    rechnungsreihe->addWidget(m_ablage, 1, Qt::AlignTop);
    m_scanfolio = new ScanfolioHinweis(form);
    rechnungsreihe->addWidget(m_scanfolio, 1, Qt::AlignTop);
    formspalte->addLayout(rechnungsreihe);
    baueFuss(form);
    baueMenue();

    // The first function reports whether the sheet should show, the second clears the flag, the
    // third builds the sheet. The sheet keeps the amount it was built with, so editing the amount
    // later does not change an open sheet's preview; with no readable amount the factory returns
    // null.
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
    // Ties the controller to the model's stateChanged signal.
    m_skontoSteuerung->folgt(m, &UeberweisungModell::stateChanged);
}

QWidget* UeberweisungFenster::baueEmpfaengerKarte()
{
    UeberweisungModell* m = m_modell;
    QVBoxLayout* spalte = nullptr;
    Karte* karte = Auftragszeilen::karte(this, QStringLiteral("empfaengerKarte"), spalte);

    // The cash-discount button stands close by the amount.
    Auftragszeilen::zahlungszeilen(m_zahlung, *m, karte, spalte, [this, m](QWidget& zeile, QHBoxLayout& reihe) {
        m_skonto = new QPushButton(QStringLiteral("Skonto"), &zeile);
        m_skonto->setObjectName(QStringLiteral("skonto"));
        // The model is the connection's context, so the connection ends with the model.
        connect(m_skonto, &QPushButton::clicked, m, [m] { ueberweisungfenster::oeffneSkonto(m); });
        reihe.addWidget(m_skonto);
    });
    return karte;
}

QWidget* UeberweisungFenster::baueAusfuehrung()
{
    UeberweisungModell* m = m_modell;
    QHBoxLayout* reihe = nullptr;
    Karte* karte
        = Auftragszeilen::zeilenkarte(this, QStringLiteral("ausfuehrung"), QStringLiteral("Ausführung"), reihe);
    m_sofort = new QRadioButton(QStringLiteral("Sofort"), karte);
    m_sofort->setObjectName(QStringLiteral("sofort"));
    m_termin = new QRadioButton(QStringLiteral("Termin"), karte);
    m_termin->setObjectName(QStringLiteral("termin"));
    auto* gruppe = new QButtonGroup(karte);
    gruppe->addButton(m_sofort);
    gruppe->addButton(m_termin);
    reihe->addWidget(m_sofort);
    reihe->addWidget(m_termin);
    // Only Sofort is watched: the button group makes the two exclusive, so choosing Termin also
    // toggles Sofort off. The equality check keeps unchanged states from being reported.
    connect(m_sofort, &QRadioButton::toggled, m, [m](bool an) {
        if (m->sofort == an)
            return;
        m->sofort = an;
        m->geaendert();
    });
    // The calendar starts on the model's date.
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
    m_tan = Auftragszeilen::tanWahl(karte);
    bindeTan(m_tan, m);
    reihe->addWidget(m_tan);
    return karte;
}

void UeberweisungFenster::baueMenue()
{
    UeberweisungModell* m = m_modell;
    QMenu* menue = fusszeile()->zahnrad();
    m_ausgangskorb = bindeAblageSchalter(
        *menue, m, QStringLiteral("Im Ausgangskorb speichern"), &UeberweisungModell::inAusgangskorb);
    // The switch may be absent, and the separator only follows it when it exists.
    if (m_ausgangskorb)
        menue->addSeparator();
    m_skontoEintrag = menue->addAction(QStringLiteral("Skonto abziehen …"));
    connect(m_skontoEintrag, &QAction::triggered, m, [m] { ueberweisungfenster::oeffneSkonto(m); });
    baueVorlagen(bindeVorlagenEintrag(*menue, m));
}

void UeberweisungFenster::zeige()
{
    const UeberweisungModell& m = *m_modell;
    Auftragszeilen::zeige(m_zahlung, m);
    {
        // The blockers stop setChecked from feeding toggled back into the model during the
        // refresh; the block ends them before the rest runs.
        const QSignalBlocker a(m_sofort);
        const QSignalBlocker b(m_termin);
        m_sofort->setChecked(m.sofort);
        m_termin->setChecked(!m.sofort);
    }
    // The date is only set when it differs, so a refresh does not reset the calendar field each
    // time.
    if (m_kalender->datum() != m.termin)
        m_kalender->setzeDatum(m.termin);
    m_kalender->setVisible(!m.sofort);
    Auftragszeilen::zeigeTan(*m_tan, m.tanVerfahren);
    // Button and menu entry follow the same readable-amount test that oeffneSkonto applies.
    const bool betragNutzbar = m.betragWert().has_value();
    m_skonto->setEnabled(betragNutzbar);
    m_skonto->setToolTip(betragNutzbar
            ? QStringLiteral("Prozentsatz abziehen und den Hinweis in den Verwendungszweck schreiben")
            : QStringLiteral("Erst den Rechnungsbetrag eintragen"));
    m_skontoEintrag->setEnabled(betragNutzbar);
    Auftragszeilen::zeigeSchalter(m_ausgangskorb, m.inAusgangskorb);
    zeigeGeruest();
}

QDialog* UeberweisungFenster::skontoBlatt() const
{
    // The sheet currently held by the controller, or null when none is open.
    return m_skontoSteuerung->dialog();
}

} // namespace pq

#include "moc_UeberweisungFenster.cpp"
