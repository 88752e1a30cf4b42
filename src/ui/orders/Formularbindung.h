#pragma once

#include "model/Eingabetext.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/orders/VorlageSichernView.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

// The inputs every order window shares, bound to its form model (`empfaenger`, `iban`,
// `vorschlaegeOffen`, `geaendert()`, `uebernimm`, `stateChanged`).
namespace pq {

// The payee name with suggestions from the argument's payee book; a taken suggestion fills
// the model through `uebernimm`.
template <class Modell> EmpfaengerFeld* bindeEmpfaenger(Modell* m)
{
    auto* feld = new EmpfaengerFeld(m->argumente().empfaengerbuch);
    QObject::connect(feld, &EmpfaengerFeld::nameGeaendert, m, [m](const QString& name) {
        // Typed, pasted or dropped: control characters, line breaks and direction marks never
        // reach the order; the window shows the cleaned name.
        m->empfaenger = Eingabetext::bereinigt(name, false);
        m->geaendert();
    });
    QObject::connect(feld, &EmpfaengerFeld::offenGeaendert, m, [m](bool offen) { m->vorschlaegeOffen = offen; });
    QObject::connect(feld, &EmpfaengerFeld::uebernommen, m, &Modell::uebernimm);
    return feld;
}

// The purpose editor bound to the model's `zweck`: typed, pasted or dropped text loses its
// control characters and direction marks before it reaches the order, and the editor shows
// what the order carries.
template <class Modell> void bindeZweck(QPlainTextEdit* feld, Modell* m)
{
    QObject::connect(feld, &QPlainTextEdit::textChanged, m, [feld, m] {
        const QString roh = feld->toPlainText();
        const QString text = Eingabetext::bereinigt(roh, true);
        if (text != roh) {
            const QSignalBlocker still(feld);
            feld->setPlainText(text);
            feld->moveCursor(QTextCursor::End);
        }
        if (text == m->zweck)
            return;
        m->zweck = text;
        m->geaendert();
    });
}

// A line field bound to the model's text `wert` (of the model or of the form it builds on):
// each edit of the user writes it.
template <class Modell, class Form> void bindeText(QLineEdit* feld, Modell* m, QString Form::*wert)
{
    QObject::connect(feld, &QLineEdit::textEdited, m, [m, wert](const QString& text) {
        m->*wert = text;
        m->geaendert();
    });
}

// The TAN picker bound to the model's `tanVerfahren`: the user's choice writes it.
template <class Modell> void bindeTan(QComboBox* wahl, Modell* m)
{
    QObject::connect(wahl, &QComboBox::activated, m, [wahl, m](int index) {
        m->tanVerfahren = wahl->itemText(index);
        m->geaendert();
    });
}

// The IBAN, regrouped as typed.
template <class Modell> IbanFeld* bindeIban(Modell* m)
{
    auto* feld = new IbanFeld;
    feld->setObjectName(QStringLiteral("iban"));
    feld->setAccessibleName(QStringLiteral("IBAN"));
    // The field's own text, not the signal's: a change regrouped inside this signal has moved on.
    QObject::connect(feld, &QLineEdit::textChanged, m, [feld, m] {
        const QString text = feld->text();
        if (m->iban == text)
            return;
        m->iban = text;
        m->geaendert();
    });
    return feld;
}

// A switch of the gear menu, `text`, bound to the model's flag `wert` (where a new order is
// filed instead of sent); offered for a new order only, null for an order handed in.
template <class Modell> QAction* bindeAblageSchalter(QMenu& menue, Modell* m, const QString& text, bool Modell::*wert)
{
    if (m->hatVorlage())
        return nullptr;
    QAction* schalter = menue.addAction(text);
    schalter->setCheckable(true);
    QObject::connect(schalter, &QAction::toggled, m, [m, wert](bool an) {
        m->*wert = an;
        m->geaendert();
    });
    return schalter;
}

// The gear menu's "Als Vorlage speichern …" (or `text`), after a separator unless `trenner` is
// off, when the form offers templates; it opens the sheet for a complete form only. Null
// without templates.
template <class Modell>
QAction* bindeVorlagenEintrag(
    QMenu& menue, Modell* m, const QString& text = QStringLiteral("Als Vorlage speichern …"), bool trenner = true)
{
    if (!m->mitVorlagen())
        return nullptr;
    if (trenner)
        menue.addSeparator();
    QAction* eintrag = menue.addAction(text);
    QObject::connect(eintrag, &QAction::triggered, m, [m] {
        if (!m->vollstaendig())
            return;
        m->zeigtVorlage = true;
        m->geaendert();
    });
    return eintrag;
}

// The "Als Vorlage speichern …" sheet of an order window over its form model: shown while the
// model's `zeigtVorlage` is set, proposing `vorlagenVorschlag()` in the argument's template
// folders, saving through `alsVorlageSichern` and following the model's `stateChanged`.
template <class Modell> Blattsteuerung* bindeVorlagenblatt(QWidget& fenster, Modell* m)
{
    const auto schliessen = [m] {
        m->zeigtVorlage = false;
        m->geaendert();
    };
    auto* steuerung = new Blattsteuerung(
        fenster, [m] { return m->zeigtVorlage; }, schliessen,
        [m, schliessen](QWidget& eltern) -> QDialog* {
            return new VorlageSichernView(
                m->vorlagenVorschlag(), m->argumente().vorlagenordner,
                [m](const QString& name, const std::optional<QString>& ordner) { m->alsVorlageSichern(name, ordner); },
                schliessen, &eltern);
        });
    steuerung->folgt(m, &Modell::stateChanged);
    return steuerung;
}

} // namespace pq
