/*
 * Builds the rows of the order forms and shows the form's state in them. Each row function creates
 * its widget, binds it to a field of the Auftragsmodell and fills the matching Zahlungsfelder
 * pointer. zahlungszeilen lays out the whole payment block in one fixed order, and zeige copies
 * the model back into whichever of those pointers are set. Writes into the widgets happen under a
 * QSignalBlocker and only when the text differs, so showing the model never reaches a binding as
 * an edit. The count line and the date line keep their state in a dynamic property and change
 * style only when that state flips.
 */
#include "ui/orders/Auftragszeilen.h"

#include "formats/bank/Auftragspruefung.h"
#include "ui/common/AuftragsFeld.h"
#include "ui/common/BankHinweis.h"
#include "ui/common/Design.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/common/Symbolbild.h"
#include "ui/orders/Auftragsmodell.h"
#include "ui/orders/Formularbindung.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace pq::Auftragszeilen {

void setzeText(QLineEdit* feld, const QString& text)
{
    // When the text is equal it returns early, so an unchanged field keeps its cursor and
    // selection.
    if (feld->text() == text)
        return;
    const QSignalBlocker still(feld);
    feld->setText(text);
}

const QStringList& tanVerfahren()
{
    // tanWahl adds the items in this order, so pushTAN is the first entry and the one current at
    // the start.
    static const QStringList liste { QStringLiteral("pushTAN"), QStringLiteral("chipTAN") };
    return liste;
}

QWidget* formular(QWidget* parent, QVBoxLayout*& spalte)
{
    auto* form = new QWidget(parent);
    spalte = new QVBoxLayout(form);
    spalte->setContentsMargins(16, 16, 16, 16);
    spalte->setSpacing(14);
    return form;
}

Karte* karte(QWidget* parent, const QString& name, QVBoxLayout*& spalte)
{
    auto* k = new Karte(Design::Radius::panel, Design::cardFill, parent);
    k->setObjectName(name);
    spalte = new QVBoxLayout(k);
    spalte->setContentsMargins(16, 16, 16, 16);
    spalte->setSpacing(10);
    return k;
}

QWidget* reihe(QHBoxLayout*& reihe, int abstand)
{
    auto* zeile = new QWidget;
    reihe = new QHBoxLayout(zeile);
    reihe->setContentsMargins(0, 0, 0, 0);
    // A negative abstand keeps the layout's default spacing.
    if (abstand >= 0)
        reihe->setSpacing(abstand);
    return zeile;
}

QLineEdit* betragfeld(QWidget* parent)
{
    auto* feld = new QLineEdit(parent);
    feld->setObjectName(QStringLiteral("betrag"));
    feld->setAccessibleName(QStringLiteral("Betrag"));
    feld->setPlaceholderText(QStringLiteral("0,00"));
    feld->setAlignment(Qt::AlignRight);
    feld->setFixedWidth(140);
    return feld;
}

QComboBox* tanWahl(QWidget* parent)
{
    auto* wahl = new QComboBox(parent);
    wahl->setObjectName(QStringLiteral("tanVerfahren"));
    wahl->setAccessibleName(QStringLiteral("Bestätigen mit"));
    wahl->setFixedWidth(140);
    wahl->addItems(tanVerfahren());
    return wahl;
}

Karte* zeilenkarte(QWidget* parent, const QString& name, const QString& titel, QHBoxLayout*& reihe)
{
    auto* karte = new Karte(Design::Radius::card, Design::cardFill, parent);
    karte->setObjectName(name);
    reihe = new QHBoxLayout(karte);
    reihe->setContentsMargins(16, 10, 16, 10);
    reihe->setSpacing(12);
    auto* beschriftung = new QLabel(titel, karte);
    // The fixed label width of 130 lets the labels of stacked row cards line up, right-aligned.
    beschriftung->setFixedWidth(130);
    beschriftung->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Design::alsSekundaertext(*beschriftung);
    reihe->addWidget(beschriftung);
    return karte;
}

Karte* tanKarte(QComboBox*& wahl, QWidget* parent)
{
    QHBoxLayout* reihe = nullptr;
    Karte* karte = zeilenkarte(parent, QStringLiteral("tanZeile"), QStringLiteral("Bestätigen mit"), reihe);
    wahl = tanWahl(karte);
    reihe->addWidget(wahl);
    // The stretch keeps the fixed-width combo box at the left.
    reihe->addStretch(1);
    return karte;
}

void zeigeTan(QComboBox& wahl, const QString& verfahren)
{
    // findText returns -1 for a name not in the list, which leaves no current entry. The blocker
    // keeps currentIndexChanged from firing.
    const QSignalBlocker still(&wahl);
    wahl.setCurrentIndex(wahl.findText(verfahren));
}

namespace {

// The live count of the characters the bank gets ("Verwendungszweck: 45 von 140 Zeichen"):
// one line in the secondary style, in the warning colour while a text is too long.
QLabel* zaehler(QWidget* parent)
{
    auto* zeile = new QLabel(parent);
    zeile->setObjectName(QStringLiteral("zeichenzahl"));
    zeile->setTextFormat(Qt::PlainText);
    Design::alsBeschriftung(*zeile);
    Design::alsSekundaertext(*zeile);
    // It starts at false, so zeigeZaehler switches the style only when the line first becomes too
    // long.
    zeile->setProperty("zuLang", false);
    return zeile;
}

using Zaehlerteil = std::pair<QString, Auftragspruefung::Laenge>;
void zeigeZaehler(QLabel& zeile, const QList<Zaehlerteil>& teile)
{
    QStringList texte;
    bool zuLang = false;
    for (const Zaehlerteil& teil : teile) {
        // Each part adds its own text, and one part over its limit marks the whole line. A purpose
        // of 45 of 140 that fits, next to a payee that is too long, still turns the line to the
        // warning colour.
        texte.append(Auftragspruefung::zaehlerText(teil.first, teil.second));
        zuLang = zuLang || !teil.second.passt();
    }
    // The parts are joined with a middle dot; a line with a single part has no dot.
    const QString text = texte.join(QStringLiteral(" · "));
    if (zeile.text() != text)
        zeile.setText(text);
    // The style changes only when the state flips, not on every keystroke.
    if (zeile.property("zuLang").toBool() == zuLang)
        return;
    zeile.setProperty("zuLang", zuLang);
    if (zuLang)
        Design::alsWarntext(zeile);
    else
        Design::alsSekundaertext(zeile);
}

// A row (`abstand` points spacing): the amount field and "€" in the secondary style, then a
// stretch. `rest` (may be null) receives the row to add more.
QWidget* betrag(QLineEdit*& feld, QHBoxLayout** rest, int abstand)
{
    QHBoxLayout* reihe = nullptr;
    QWidget* zeile = Auftragszeilen::reihe(reihe, abstand);
    feld = betragfeld(zeile);
    auto* euro = new QLabel(QStringLiteral("€"), zeile);
    euro->setObjectName(QStringLiteral("euro"));
    Design::alsSekundaertext(*euro);
    reihe->addWidget(feld);
    reihe->addWidget(euro);
    // With rest, the caller adds its widgets and the stretch afterwards, as betragzeile does.
    // Without rest, the stretch is added now.
    if (rest)
        *rest = reihe;
    else
        reihe->addStretch(1);
    return zeile;
}

// A row with 10 points spacing: the BIC field in the fixed font, 150 wide, with `platzhalter`,
// then the IBAN line.
QWidget* bic(QLineEdit*& feld, BankHinweis*& hinweis, const QString& platzhalter)
{
    QHBoxLayout* reihe = nullptr;
    QWidget* zeile = Auftragszeilen::reihe(reihe);
    feld = new QLineEdit(zeile);
    feld->setObjectName(QStringLiteral("bic"));
    feld->setAccessibleName(QStringLiteral("BIC"));
    feld->setPlaceholderText(platzhalter);
    feld->setFont(Design::festschrift());
    feld->setFixedWidth(150);
    // zeige later hands the typed IBAN to the hint.
    hinweis = new BankHinweis({}, zeile);
    reihe->addWidget(feld);
    // Stretch factor 1 gives the hint the width left over after the 150-point field.
    reihe->addWidget(hinweis, 1);
    return zeile;
}

// The multi-line purpose editor of `hoehe` points on a card of the control radius without fill.
QWidget* zweck(QPlainTextEdit*& feld, int hoehe)
{
    // The card is created without a parent; it gets one when the caller adds it to a layout.
    auto* karte = new Karte(Design::Radius::control, std::nullopt);
    auto* rand = new QVBoxLayout(karte);
    rand->setContentsMargins(4, 4, 4, 4);
    feld = new QPlainTextEdit(karte);
    feld->setObjectName(QStringLiteral("zweck"));
    feld->setAccessibleName(QStringLiteral("Verwendungszweck"));
    feld->setFrameShape(QFrame::NoFrame);
    // Tab moves the focus instead of inserting a tab character into the purpose.
    feld->setTabChangesFocus(true);
    feld->setFixedHeight(hoehe);
    rand->addWidget(feld);
    return karte;
}

// The same with the live count under the card, 4 points apart.
QWidget* zweck(QPlainTextEdit*& feld, int hoehe, QLabel*& zaehlerZeile)
{
    auto* spalte = new QWidget;
    auto* zeilen = new QVBoxLayout(spalte);
    zeilen->setContentsMargins(0, 0, 0, 0);
    zeilen->setSpacing(4);
    zeilen->addWidget(zweck(feld, hoehe));
    zaehlerZeile = zaehler(spalte);
    zeilen->addWidget(zaehlerZeile);
    return spalte;
}

} // namespace

void empfaengerzeile(
    Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte, const QString& titel)
{
    felder.empfaenger = bindeEmpfaenger(&modell);
    felder.empfaengerZeile = new AuftragsFeld(titel, felder.empfaenger, karte);
    spalte->addWidget(felder.empfaengerZeile);
}

void ibanzeile(Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte)
{
    felder.iban = bindeIban(&modell);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("IBAN"), felder.iban, karte));
}

void biczeile(Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte, const QString& titel,
    const QString& platzhalter)
{
    QWidget* zeile = bic(felder.bic, felder.bankHinweis, platzhalter);
    bindeText(felder.bic, &modell, &Auftragsmodell::bic);
    spalte->addWidget(new AuftragsFeld(titel, zeile, karte));
}

void betragzeile(
    Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte, const Betragsrest& rest)
{
    QHBoxLayout* reihe = nullptr;
    // With rest, the row uses the layout's default spacing (-1) and hands out its layout. Without
    // rest, it uses 10 points and a closing stretch.
    QWidget* zeile = betrag(felder.betrag, rest ? &reihe : nullptr, rest ? -1 : 10);
    bindeText(felder.betrag, &modell, &Auftragsmodell::betrag);
    if (rest) {
        // The caller's widgets come after the € label, and then the stretch closes the row.
        rest(*zeile, *reihe);
        reihe->addStretch(1);
    }
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Betrag"), zeile, karte));
}

void zweckzeile(
    Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte, int hoehe, bool mitZaehler)
{
    // felder.zaehler is set only with mitZaehler, and zeige shows the count only when it is set.
    QWidget* zeile = mitZaehler ? zweck(felder.zweck, hoehe, felder.zaehler) : zweck(felder.zweck, hoehe);
    bindeZweck(felder.zweck, &modell);
    spalte->addWidget(new AuftragsFeld(QStringLiteral("Verwendungszweck"), zeile, karte));
}

void zahlungszeilen(
    Zahlungsfelder& felder, Auftragsmodell& modell, QWidget* karte, QVBoxLayout* spalte, const Betragsrest& rest)
{
    // Fixed order: payee, IBAN, BIC, amount, and a 70-point purpose with its count. The payee and
    // BIC rows use the default title and placeholder.
    empfaengerzeile(felder, modell, karte, spalte);
    ibanzeile(felder, modell, karte, spalte);
    biczeile(felder, modell, karte, spalte);
    betragzeile(felder, modell, karte, spalte, rest);
    zweckzeile(felder, modell, karte, spalte, 70, true);
}

void zeige(const Zahlungsfelder& felder, const Auftragsmodell& m)
{
    // Any of the fields may be null in forms that build only some rows, so each one is checked
    // before use.
    if (felder.empfaenger)
        felder.empfaenger->setzeName(m.empfaenger);
    if (felder.iban)
        setzeText(felder.iban, m.iban);
    if (felder.bic)
        setzeText(felder.bic, m.bic);
    // The bank hint follows the IBAN only in forms that have both.
    if (felder.iban && felder.bankHinweis)
        felder.bankHinweis->setzeIban(m.iban);
    if (felder.betrag)
        setzeText(felder.betrag, m.betrag);
    // setzeText takes only a QLineEdit, so the compare and the blocker are repeated here for the
    // QPlainTextEdit.
    if (felder.zweck && felder.zweck->toPlainText() != m.zweck) {
        const QSignalBlocker still(felder.zweck);
        felder.zweck->setPlainText(m.zweck);
    }
    if (felder.zaehler) {
        QList<Zaehlerteil> teile { { QStringLiteral("Verwendungszweck"), m.zweckLaenge() } };
        // The payee count is added only where a payee field exists; forms without one count the
        // purpose alone.
        if (felder.empfaenger)
            teile.append({ QStringLiteral("Empfänger"), m.nameLaenge() });
        zeigeZaehler(*felder.zaehler, teile);
    }
}

void zeigeSchalter(QAction* schalter, bool an)
{
    if (!schalter)
        return;
    // The blocker keeps toggled from firing, so setting the check mark does not act like a user
    // click.
    const QSignalBlocker still(schalter);
    schalter->setChecked(an);
}

void zeigeTermin(QLabel& zeile, QLabel& symbol, const QString& text, bool zuFrueh)
{
    zeile.setText(text);
    // As with the count, the style changes only when the state flips, while the text is set on
    // every call.
    if (zeile.property("frueh").toBool() != zuFrueh) {
        zeile.setProperty("frueh", zuFrueh);
        if (zuFrueh)
            Design::alsAchtungstext(zeile);
        else
            Design::alsSekundaertext(zeile);
    }
    // The icon is drawn again on every call, in the colour Design::achtungText gives for the
    // symbol, even while it is hidden.
    symbol.setPixmap(Symbolbild::pixmap(QStringLiteral("exclamationmark.triangle"), 13, Design::achtungText(symbol)));
    symbol.setVisible(zuFrueh);
}

} // namespace pq::Auftragszeilen
