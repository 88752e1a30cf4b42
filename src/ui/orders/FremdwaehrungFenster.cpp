/*
 * Builds the foreign-currency transfer window as cards for payee, bank, amount and TAN stacked in
 * one form column, and ties each input to the FremdwaehrungModell so that a user's edit writes the
 * model and calls `geaendert()`. The model then reports the change, and `zeige()` redraws every
 * widget from the model. Inputs write the model only on user signals (`textEdited`, `activated`).
 * Redraws set pickers with their signals blocked, so a redraw does not feed back into the model.
 * The constructor builds all widgets first and then binds the model with `zeige` as the redraw.
 */
#include "ui/orders/FremdwaehrungFenster.h"

#include "model/Laender.h"
#include "model/Waehrungen.h"
#include "ui/common/AuftragsFeld.h"
#include "ui/common/BankHinweis.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/Formularbindung.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {
namespace fremdwaehrungfenster {

// A picker at most `breite` wide beside a stretch.
QWidget* mitRest(QComboBox* wahl, int breite, bool fest)
{
    // The row's layout comes back through `reihe`, which the lines below fill.
    QHBoxLayout* reihe = nullptr;
    QWidget* zeile = Auftragszeilen::reihe(reihe, -1);
    // With `fest` the picker keeps exactly `breite`; otherwise the width is only a ceiling and the
    // picker may be narrower. Every call in this file passes false.
    if (fest)
        wahl->setFixedWidth(breite);
    else
        wahl->setMaximumWidth(breite);
    wahl->setParent(zeile);
    reihe->addWidget(wahl);
    // The stretch takes the rest of the row, so the picker stays at the left at its own width.
    reihe->addStretch(1);
    return zeile;
}

void waehleDaten(QComboBox* wahl, const std::optional<QString>& wert)
{
    const QSignalBlocker still(wahl);
    // Without a value, or with a value that has no entry (`findData` gives -1, raised to 0 by
    // `std::max`), index 0 is chosen. That is the placeholder item. The blocker keeps
    // `currentIndexChanged` quiet during the redraw.
    wahl->setCurrentIndex(wert ? std::max(0, wahl->findData(*wert)) : 0);
}

} // namespace fremdwaehrungfenster

// Creates the model from the arguments and passes it on to the other constructor.
FremdwaehrungFenster::FremdwaehrungFenster(Auftragsargumente argumente, QWidget* parent)
    : FremdwaehrungFenster(new FremdwaehrungModell(std::move(argumente)), parent)
{
}

FremdwaehrungFenster::FremdwaehrungFenster(FremdwaehrungModell* modell, QWidget* parent)
    : Auftragsdialog(QStringLiteral("fremdwaehrung"), QStringLiteral("Überweisung in Fremdwährung"), breite, parent)
    , m_modell(modell)
{
    // Building must come first: `m_zahlung.empfaenger`, passed to the binding below, only exists
    // after `baueEmpfaengerKarte` has run.
    baue();
    bindeModell(
        *m_modell, [this] { zeige(); }, m_zahlung.empfaenger);
    schliesstVorschlaege(m_zahlung.empfaenger);
}

// Each user edit of the returned field writes `feld` of the model through `bindeText`. The object
// name lets the field be found by name.
QLineEdit* FremdwaehrungFenster::textfeld(
    const QString& name, const QString& platzhalter, QString FremdwaehrungModell::*feld)
{
    auto* f = new QLineEdit;
    f->setObjectName(name);
    f->setPlaceholderText(platzhalter);
    bindeText(f, m_modell, feld);
    return f;
}

void FremdwaehrungFenster::baue()
{
    FremdwaehrungModell* m = m_modell;
    baueKopf(*m, QStringLiteral("Überweisung in Fremdwährung"), QStringLiteral("Zu belastendes Konto"));

    QVBoxLayout* formspalte = nullptr;
    QWidget* form = Auftragszeilen::formular(this, formspalte);
    QWidget* empfaenger = baueEmpfaengerKarte();
    formspalte->addWidget(empfaenger);
    formspalte->addWidget(baueBankKarte());
    formspalte->addWidget(baueBetragKarte());
    // `m_tan` is still null before this call and is filled by `tanKarte`, so `bindeTan` can only
    // follow it.
    formspalte->addWidget(Auftragszeilen::tanKarte(m_tan, form));
    bindeTan(m_tan, m);
    // Cards added later are stacked above earlier siblings, so the payee card is raised back on
    // top of them.
    empfaenger->raise();
    baueFuss(form);
    baueMenue();
}

QWidget* FremdwaehrungFenster::baueEmpfaengerKarte()
{
    FremdwaehrungModell* m = m_modell;
    QVBoxLayout* spalte = nullptr;
    Karte* karte = Auftragszeilen::karte(this, QStringLiteral("empfaengerKarte"), spalte);
    Auftragszeilen::empfaengerzeile(m_zahlung, *m, karte, spalte);
    m_strasse
        = textfeld(QStringLiteral("strasse"), QStringLiteral("Straße und Hausnummer"), &FremdwaehrungModell::strasse);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Straße"), m_strasse, karte));
    m_ort = textfeld(QStringLiteral("ort"), QStringLiteral("Postleitzahl und Ort"), &FremdwaehrungModell::ort);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Ort"), m_ort, karte));
    m_land = new QComboBox;
    m_land->setObjectName(QStringLiteral("land"));
    m_land->setAccessibleName(QStringLiteral("Land"));
    // The placeholder has no item data, so choosing it leaves `land` absent.
    m_land->addItem(QStringLiteral("– Land –"));
    for (const Laender::Land& l : Laender::liste())
        m_land->addItem(l.name, l.code);
    connect(m_land, &QComboBox::activated, m, [this, m](int index) {
        const QVariant code = m_land->itemData(index);
        // Choosing "– Land –" (index 0) yields an invalid QVariant and so `std::nullopt`.
        // `vollstaendig()` then fails, because it needs a country.
        m->land = code.isValid() ? std::optional<QString>(code.toString()) : std::nullopt;
        m->geaendert();
    });
    spalte->addWidget(
        new AuftragsFeld(QStringLiteral("Land"), fremdwaehrungfenster::mitRest(m_land, 280, false), karte));
    // Within the card, the payee row is raised above the street, town and country rows added after
    // it.
    m_zahlung.empfaengerZeile->raise();
    return karte;
}

QWidget* FremdwaehrungFenster::baueBankKarte()
{
    QVBoxLayout* spalte = nullptr;
    Karte* karte = Auftragszeilen::karte(this, QStringLiteral("bankKarte"), spalte);
    m_konto = textfeld(
        QStringLiteral("konto"), QStringLiteral("außerhalb Europas oft eine Kontonummer"), &FremdwaehrungModell::konto);
    // A fixed-width font for the IBAN or account number.
    m_konto->setFont(Design::festschrift());
    auto* kontoZeile = new AuftragsFeld(QStringLiteral("IBAN oder Kontonummer"), m_konto, karte);
    // The longest label of the order forms goes on two lines rather than being cut in its column.
    kontoZeile->titel()->setText(QStringLiteral("IBAN oder\nKontonummer"));
    spalte->addWidget(kontoZeile);
    // Labelled "SWIFT-BIC" with the placeholder "Pflicht": the model's `vollstaendig()` rejects an
    // empty BIC.
    Auftragszeilen::biczeile(
        m_zahlung, *m_modell, karte, spalte, QStringLiteral("SWIFT-BIC"), QStringLiteral("Pflicht"));
    m_bankName
        = textfeld(QStringLiteral("bankName"), QStringLiteral("Name des Instituts"), &FremdwaehrungModell::bankName);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Name der Bank"), m_bankName, karte));
    m_bankStrasse
        = textfeld(QStringLiteral("bankStrasse"), QStringLiteral("freiwillig"), &FremdwaehrungModell::bankStrasse);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Straße der Bank"), m_bankStrasse, karte));
    m_bankOrt = textfeld(QStringLiteral("bankOrt"), QStringLiteral("freiwillig"), &FremdwaehrungModell::bankOrt);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Ort der Bank"), m_bankOrt, karte));
    return karte;
}

QWidget* FremdwaehrungFenster::baueBetragKarte()
{
    FremdwaehrungModell* m = m_modell;
    QVBoxLayout* spalte = nullptr;
    Karte* karte = Auftragszeilen::karte(this, QStringLiteral("betragKarte"), spalte);

    QHBoxLayout* reihe = nullptr;
    QWidget* betragZeile = Auftragszeilen::reihe(reihe);
    // The currency stands in place of "€".
    m_zahlung.betrag = Auftragszeilen::betragfeld(betragZeile);
    bindeText(m_zahlung.betrag, m, &FremdwaehrungModell::betrag);
    m_waehrung = new QComboBox(betragZeile);
    m_waehrung->setObjectName(QStringLiteral("waehrung"));
    m_waehrung->setAccessibleName(QStringLiteral("Währung"));
    // Unlike the country and charges pickers, the currency picker has a fixed width.
    m_waehrung->setFixedWidth(220);
    m_waehrung->addItem(QStringLiteral("– Währung –"));
    for (const QString& code : Waehrungen::gaengig())
        m_waehrung->addItem(Waehrungen::name(code), code);
    connect(m_waehrung, &QComboBox::activated, m, [this, m](int index) {
        const QVariant code = m_waehrung->itemData(index);
        m->waehrung = code.isValid() ? std::optional<QString>(code.toString()) : std::nullopt;
        m->geaendert();
    });
    reihe->addWidget(m_zahlung.betrag);
    reihe->addWidget(m_waehrung);
    reihe->addStretch(1);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Betrag"), betragZeile, karte));

    m_gebuehren = new QComboBox;
    m_gebuehren->setObjectName(QStringLiteral("gebuehren"));
    m_gebuehren->setAccessibleName(QStringLiteral("Gebühren"));
    // Each rule is stored as its int value; the handler below casts it back, and `zeige()` finds
    // the entry by that same int.
    for (const auto regel : Zahlungsauftrag::allCases<Zahlungsauftrag::Gebuehrenregel>())
        m_gebuehren->addItem(titel(regel), int(regel));
    connect(m_gebuehren, &QComboBox::activated, m, [this, m](int index) {
        m->gebuehren = Zahlungsauftrag::Gebuehrenregel(m_gebuehren->itemData(index).toInt());
        m->geaendert();
    });
    spalte->addWidget(
        new AuftragsFeld(QStringLiteral("Gebühren"), fremdwaehrungfenster::mitRest(m_gebuehren, 340, false), karte));

    Auftragszeilen::zweckzeile(m_zahlung, *m, karte, spalte, 60, false);
    return karte;
}

void FremdwaehrungFenster::baueMenue()
{
    FremdwaehrungModell* m = m_modell;
    QMenu* menue = fusszeile()->zahnrad();
    // Null when the model has an order handed in. `zeige()` passes this possibly null pointer on
    // to `zeigeSchalter`.
    m_ausgangskorb = bindeAblageSchalter(
        *menue, m, QStringLiteral("Im Ausgangskorb speichern"), &FremdwaehrungModell::inAusgangskorb);
    // `bindeVorlagenEintrag` returns null when the form offers no templates; that result goes on
    // to `baueVorlagen` as it is.
    baueVorlagen(bindeVorlagenEintrag(*menue, m));
}

void FremdwaehrungFenster::zeige()
{
    const FremdwaehrungModell& m = *m_modell;
    Auftragszeilen::zeige(m_zahlung, m);
    Auftragszeilen::setzeText(m_strasse, m.strasse);
    Auftragszeilen::setzeText(m_ort, m.ort);
    fremdwaehrungfenster::waehleDaten(m_land, m.land);
    Auftragszeilen::setzeText(m_konto, m.konto);
    // The bank hint is fed the account text, which may be a plain account number rather than an
    // IBAN.
    m_zahlung.bankHinweis->setzeIban(m.konto);
    Auftragszeilen::setzeText(m_bankName, m.bankName);
    Auftragszeilen::setzeText(m_bankStrasse, m.bankStrasse);
    Auftragszeilen::setzeText(m_bankOrt, m.bankOrt);
    fremdwaehrungfenster::waehleDaten(m_waehrung, m.waehrung);
    {
        const QSignalBlocker still(m_gebuehren);
        // Found by the rule's int value, as added in `baueBetragKarte`. The blocker keeps the
        // redraw from emitting index changes.
        m_gebuehren->setCurrentIndex(m_gebuehren->findData(int(m.gebuehren)));
    }
    Auftragszeilen::zeigeTan(*m_tan, m.tanVerfahren);
    Auftragszeilen::zeigeSchalter(m_ausgangskorb, m.inAusgangskorb);
    zeigeGeruest();
}

} // namespace pq

#include "moc_FremdwaehrungFenster.cpp"
