#pragma once

#include "ui/setup/UnlockModell.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pq {

class Fliesstext;
class Mittelspalte;
class Pfadtext;

// The main window's face while the database is closed or being opened: the stored-key
// button (only where a key can be stored), the password, the store's message and, behind
// "Passwort vergessen?", the way out of starting over. A thin view over UnlockModell.
class UnlockView : public QWidget
{
    Q_OBJECT

public:
    explicit UnlockView(UnlockModell* modell, QWidget* parent = nullptr);

    UnlockModell& modell() const { return *m_modell; }
    QLineEdit* passwortfeld() const { return m_password; }
    // The start-over confirmation while it is open.
    QMessageBox* bestaetigung() const { return m_bestaetigung; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* baueAnmeldung(QWidget* eltern);
    QWidget* baueAusweg(QWidget* eltern);
    void zeige();
    // Typing goes to the password whenever the face can take it.
    void fokussiere();
    void zeichneSymbol();
    void frageNeuanfang();
    void zeigeImDateimanager();

    UnlockModell* m_modell;
    Mittelspalte* m_rahmen = nullptr;
    QLabel* m_symbol = nullptr;
    QWidget* m_anmeldung = nullptr;
    QLabel* m_fortschritt = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_oeffnen = nullptr;
    Fliesstext* m_fehler = nullptr;
    QPushButton* m_vergessen = nullptr;
    QWidget* m_ausweg = nullptr;
    Pfadtext* m_pfad = nullptr;
    QPointer<QMessageBox> m_bestaetigung;
    bool m_warBusy = false;
};

} // namespace pq
