#pragma once

#include "formats/bank/Auftragspruefung.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace pq {

class BankHinweis;
class Karte;

// Rows the order windows share beyond the labelled field: the amount with its currency sign,
// the BIC beside the IBAN line, the purpose editor on its card and the TAN-method card. Each
// builder returns the row's widget and hands out its inputs; the window connects them.
namespace Auftragszeilen {

// Shows `text` in `feld` without announcing an edit; an equal text leaves the cursor alone.
void setzeText(QLineEdit* feld, const QString& text);

// The TAN methods offered; the value of an entry is its label.
const QStringList& tanVerfahren();

// A row with 10 points spacing: the amount field ("0,00", 140 wide, right-aligned) and "€" in
// the secondary style, then a stretch. `rest` (may be null) receives the row to add more.
QWidget* betrag(QLineEdit*& feld, QHBoxLayout** rest = nullptr);

// A row with 10 points spacing: the BIC field in the fixed font, 150 wide, with `platzhalter`,
// then the IBAN line, then a stretch.
QWidget* bic(QLineEdit*& feld, BankHinweis*& hinweis, const QString& platzhalter = QStringLiteral("freiwillig"));

// The multi-line purpose editor of `hoehe` points on a card of the control radius without fill.
QWidget* zweck(QPlainTextEdit*& feld, int hoehe);
// The same with the live count (`zaehler`) under the card, 4 points apart.
QWidget* zweck(QPlainTextEdit*& feld, int hoehe, QLabel*& zaehler);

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

} // namespace Auftragszeilen
} // namespace pq
