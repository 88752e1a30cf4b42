#pragma once

#include "ui/setup/UnlockModell.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
#include <QMessageBox>
class QPushButton;

namespace pq {

// The main window's face while the database is closed or being opened: the stored-key
// button, the password, the store's message and, behind "Passwort vergessen?", the way out
// of starting over. A thin view over UnlockModell.
class UnlockView : public QWidget
{
    Q_OBJECT

public:
    explicit UnlockView(UnlockModell* modell, QWidget* parent = nullptr);

    UnlockModell& modell() const { return *m_modell; }
    // The start-over confirmation while it is open.
    QMessageBox* bestaetigung() const { return m_bestaetigung; }

private:
    void zeige();
    void frageNeuanfang();
    void zeigeImDateimanager();

    UnlockModell* m_modell;
    QWidget* m_anmeldung;
    QLabel* m_fortschritt;
    QLineEdit* m_password;
    QPushButton* m_oeffnen;
    QLabel* m_fehler;
    QPushButton* m_vergessen;
    QWidget* m_ausweg;
    QLabel* m_pfad;
    QPointer<QMessageBox> m_bestaetigung;
};

} // namespace pq
