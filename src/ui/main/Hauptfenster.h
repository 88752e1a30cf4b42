#pragma once

#include <QMainWindow>
#include <QPointer>

#include <QMessageBox>

namespace pq {

class AbrufSteuerung;
class AccountStore;
class ContentView;
class Fensterregister;
class Menuleiste;
class UIState;

// The main window: the content faces, the menu bar and the question before quitting while
// the last write has failed, so changes are not lost unnoticed.
class Hauptfenster : public QMainWindow
{
    Q_OBJECT

public:
    // `bank`: the program's bank actions, whose progress and notices the window shows; it must
    // outlive this.
    Hauptfenster(AccountStore& store, AbrufSteuerung& bank, UIState& ui, Fensterregister& fensterregister,
        QWidget* parent = nullptr);

    ContentView* inhalt() const { return m_inhalt; }
    Menuleiste* menues() const { return m_menues; }
    QMessageBox* beendenFrage() const { return m_frage; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AccountStore& m_store;
    ContentView* m_inhalt;
    Menuleiste* m_menues;
    QPointer<QMessageBox> m_frage;
    bool m_trotzdem = false;
};

} // namespace pq
