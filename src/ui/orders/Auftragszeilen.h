#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QWidget;

namespace pq {

class AuftragsFeld;
class Auftragsmodell;
class BankHinweis;
class EmpfaengerFeld;
class IbanFeld;
class Karte;

// Parts the order windows share beyond the labelled field: the form column and its cards, the
// amount field, the TAN-method card, and the rows of the payment block, which bind their inputs
// to the form themselves.
namespace Auftragszeilen {

// Shows `text` in `feld` without announcing an edit; an equal text leaves the cursor alone.
void setzeText(QLineEdit* feld, const QString& text);

// The TAN methods offered; the value of an entry is its label.
const QStringList& tanVerfahren();

// The form below a window's header: a column with 16 points margins and 14 points between its
// cards.
QWidget* formular(QWidget* parent, QVBoxLayout*& spalte);
// A card of the panel radius and the default fill named `name`: a column with 16 points
// margins and 10 points between its rows.
Karte* karte(QWidget* parent, const QString& name, QVBoxLayout*& spalte);
// A row without margins, 10 points between its parts (or the style's spacing at -1).
QWidget* reihe(QHBoxLayout*& reihe, int abstand = 10);

// The amount field: "0,00", 140 wide, right-aligned.
QLineEdit* betragfeld(QWidget* parent);

// The picker of the TAN method, 140 points wide.
QComboBox* tanWahl(QWidget* parent);
// A one-row card of the card radius and the default fill named `name`: `titel` 130 wide,
// right-aligned in the secondary style, then what the window adds to `reihe`; 12 points
// spacing, 16/10 margins.
Karte* zeilenkarte(QWidget* parent, const QString& name, const QString& titel, QHBoxLayout*& reihe);
// The card of the TAN method: "Bestätigen mit", the picker of 140 points, a stretch.
Karte* tanKarte(QComboBox*& wahl, QWidget* parent);

// Shows the method; one that is neither of the two stays selected as nothing.
void zeigeTan(QComboBox& wahl, const QString& verfahren);

// The inputs of the payment block a window shows, each bound to the form's field of that name;
// null where the window has none. The row builders below fill them, `zeige` shows the form.
struct Zahlungsfelder
{
    EmpfaengerFeld* empfaenger = nullptr;
    AuftragsFeld* empfaengerZeile = nullptr;
    IbanFeld* iban = nullptr;
    QLineEdit* bic = nullptr;
    BankHinweis* bankHinweis = nullptr;
    QLineEdit* betrag = nullptr;
    QPlainTextEdit* zweck = nullptr;
    QLabel* zaehler = nullptr;
};

// Each builder adds its labelled row to `spalte` on `karte` and binds its input to `modell`.
// The payee `titel` with suggestions from the payee book.
void empfaengerzeile(Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte,
    const QString& titel = QStringLiteral("Empfänger"));
// The IBAN, regrouped as typed.
void ibanzeile(Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte);
// The BIC (`platzhalter`) with the bank line beside it.
void biczeile(Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte,
    const QString& titel = QStringLiteral("BIC"), const QString& platzhalter = QStringLiteral("freiwillig"));
// What the window adds to the amount row after the currency sign, before the stretch.
using Betragsrest = std::function<void(QWidget& zeile, QHBoxLayout& reihe)>;
// "Betrag": the amount field and "€"; with `rest` the row keeps the style's spacing, so that
// what the rest adds stands close, else 10 points.
void betragzeile(
    Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte, const Betragsrest& rest = {});
// "Verwendungszweck": the purpose editor of `hoehe` points, with the live count when `mitZaehler`.
void zweckzeile(
    Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte, int hoehe, bool mitZaehler);
// The whole block in this order: payee, IBAN, BIC, amount (with `rest`) and the purpose of 70
// points with the live count.
void zahlungszeilen(
    Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte, const Betragsrest& rest = {});
// Shows the form's block in the inputs there are; the bank line follows the IBAN field (a
// window without one feeds it itself), and the count names the payee beside the purpose
// where there is a payee field.
void zeige(const Zahlungsfelder& felder, const Auftragsmodell& modell);

// A switch of the gear menu (null: none) shows `an` without announcing a change.
void zeigeSchalter(QAction* schalter, bool an);

// The line beside a day of collection with its warning sign: the warning colour and the sign
// while the day is too early for the bank, else the secondary colour.
void zeigeTermin(QLabel& zeile, QLabel& symbol, const QString& text, bool zuFrueh);

} // namespace Auftragszeilen
} // namespace pq
