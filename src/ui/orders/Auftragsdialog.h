#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include <functional>

class QAction;
class QPushButton;
class QVBoxLayout;

namespace pq {

class AuftragsFusszeile;
class AuftragsKopf;
class Auftragsmodell;
class Blattsteuerung;
class EmpfaengerFeld;
class Formularmodell;

// The skeleton of every order window and order sheet. The key rules, settled once: no button
// is an automatic default, Return presses only the button given for it (none at all for
// "Weiter"), and Escape closes the form once (or the window without one). For an order's
// window also the header with the account picker, the form column, the divider and the footer
// wired to save, send and close, the template sheet, and the closing of the payee suggestions.
class Auftragsdialog : public QDialog
{
    Q_OBJECT

public:
    explicit Auftragsdialog(QWidget* parent = nullptr);
    // An order's window named `name` with the title `titel`, `breite` points wide.
    Auftragsdialog(const QString& name, const QString& titel, int breite, QWidget* parent);
    ~Auftragsdialog() override;

    // The button Return presses while it is enabled and shown; null: Return does nothing.
    void setzeReturnKnopf(QPushButton* knopf) { m_return = knopf; }
    QPushButton* returnKnopf() const { return m_return; }
    // Keeps every button of the dialog from becoming a default on focus.
    void ohneAutoDefault();

    // Header and footer of an order's window; null in a window without them.
    AuftragsKopf* kopf() const { return m_kopf; }
    AuftragsFusszeile* fusszeile() const { return m_fuss; }
    // The gear menu's template entry, null without templates; the open template sheet, or null.
    QAction* vorlageEintrag() const { return m_vorlageEintrag; }
    QDialog* vorlagenBlatt() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* event) override;
    // Escape; closes the form, or the window without one.
    virtual void escape();
    // A window of fixed width: no shorter than its rows need at that width (a fixed width
    // leaves the height to the window, which may squeeze the rows otherwise). A window of
    // fixed height keeps it.
    void mindestensSoHoch();
    // Takes the window's form: it becomes the window's child, `zeige` shows its state now and
    // after each change, the window closes when the form asks, and the form's close action
    // runs once however the window goes (title bar, a lock). At the first showing the form
    // fills itself and `fokus` takes the focus; every showing keeps the window no shorter than
    // its rows.
    void bindeModell(Formularmodell& modell, std::function<void()> zeige, QWidget* fokus);

    // The window's column with the header on top: `titel`, and the account picker labelled
    // `kontoTitel`, bound to the form's account.
    QVBoxLayout* baueKopf(Auftragsmodell& modell, const QString& titel, const QString& kontoTitel);
    // Below the header `inhalt`, the divider and the footer, whose buttons save, send and close.
    void baueFuss(QWidget* inhalt);
    // The template entry (`eintrag`, null without templates) and the template sheet.
    void baueVorlagen(QAction* eintrag);
    // A click anywhere in the window closes the suggestions of `feld`; the click still acts.
    // Embedded in a template page the window lies in the main window: a click anywhere there.
    void schliesstVorschlaege(EmpfaengerFeld* feld);
    // Shows what the skeleton shows of the form: the header's account, the template entry,
    // the footer and which button Return presses.
    void zeigeGeruest();

private:
    QPointer<QPushButton> m_return;
    QPointer<Formularmodell> m_formular;
    QPointer<QWidget> m_fokus;
    bool m_geoeffnet = false;
    Auftragsmodell* m_auftrag = nullptr;
    QVBoxLayout* m_spalte = nullptr;
    AuftragsKopf* m_kopf = nullptr;
    AuftragsFusszeile* m_fuss = nullptr;
    QAction* m_vorlageEintrag = nullptr;
    Blattsteuerung* m_vorlageSteuerung = nullptr;
    QPointer<EmpfaengerFeld> m_vorschlaege;
};

} // namespace pq
