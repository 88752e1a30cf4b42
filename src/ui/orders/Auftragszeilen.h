#pragma once

#include "formats/bank/Auftragspruefung.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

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

// Rows the order windows share beyond the labelled field: the amount with its currency sign,
// the BIC beside the IBAN line, the purpose editor on its card and the TAN-method card. Each
// builder returns the row's widget and hands out its inputs; the window connects them.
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
// A row (`abstand` points spacing): the amount field ("0,00", 140 wide, right-aligned) and "€"
// in the secondary style, then a stretch. `rest` (may be null) receives the row to add more.
QWidget* betrag(QLineEdit*& feld, QHBoxLayout** rest = nullptr, int abstand = 10);

// A row with 10 points spacing: the BIC field in the fixed font, 150 wide, with `platzhalter`,
// then the IBAN line, then a stretch.
QWidget* bic(QLineEdit*& feld, BankHinweis*& hinweis, const QString& platzhalter = QStringLiteral("freiwillig"));

// The multi-line purpose editor of `hoehe` points on a card of the control radius without fill.
QWidget* zweck(QPlainTextEdit*& feld, int hoehe);
// The same with the live count (`zaehler`) under the card, 4 points apart.
QWidget* zweck(QPlainTextEdit*& feld, int hoehe, QLabel*& zaehler);

// The picker of the TAN method, 140 points wide.
QComboBox* tanWahl(QWidget* parent);
// The card of the TAN method: "Bestätigen mit" 130 wide and right-aligned, the picker of 140
// points, a stretch; 12 points spacing, 16/10 margins, card radius and the default fill.
Karte* tanKarte(QComboBox*& wahl, QWidget* parent);

// Shows the method; one that is neither of the two stays selected as nothing.
void zeigeTan(QComboBox& wahl, const QString& verfahren);

// The live count of the characters the bank gets ("Verwendungszweck: 45 von 140 Zeichen"):
// one line in the secondary style, in the warning colour while a text is too long.
QLabel* zaehler(QWidget* parent);
using Zaehlerteil = std::pair<QString, Auftragspruefung::Laenge>;
void zeigeZaehler(QLabel& zeile, const QList<Zaehlerteil>& teile);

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
