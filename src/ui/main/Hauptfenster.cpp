/*
 * The application's main window: it puts a ContentView in the centre, feeds the fetch controller's
 * changes and the window register into its split view, and builds the menu bar with a message box
 * for its alerts. Closing quits the whole application, unless the store reports a save error; then
 * the close is refused and a question asks once whether to quit anyway, and only its "Beenden"
 * button lets the next close through.
 */
#include "ui/main/Hauptfenster.h"

#include "app/AbrufSteuerung.h"
#include "store/AccountStore.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/Klartext.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Menuleiste.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

namespace pq {

Hauptfenster::Hauptfenster(
    AccountStore& store, AbrufSteuerung& bank, UIState& ui, Fensterregister& fensterregister, QWidget* parent)
    : QMainWindow(parent)
    , m_store(store)
{
    setWindowTitle(QStringLiteral("Pennyquill"));
    m_inhalt = new ContentView(store, bank, ui, this);
    setCentralWidget(m_inhalt);
    // The split view shows which account a fetch works on and which brought nothing new.
    Hauptbereich* bereich = m_inhalt->inhalt();
    // Each change signal pushes the controller's current value into the split view; the connection
    // has bereich as its context, so it ends when bereich goes.
    connect(&bank, &AbrufSteuerung::kontoImAbrufChanged, bereich,
        [bereich, &bank] { bereich->zustand().setzeKontoImAbruf(bank.kontoImAbruf()); });
    connect(&bank, &AbrufSteuerung::ohneNeuesChanged, bereich,
        [bereich, &bank] { bereich->setzeOhneNeues(bank.ohneNeues()); });
    m_inhalt->inhalt()->setzeFensteroeffner([&fensterregister](const QString& id) { fensterregister.oeffne(id); });
    // The toolbar's recipients button stays off while that window is not part of the program.
    if (auto* empfaenger = m_inhalt->inhalt()->findChild<QAction*>(QStringLiteral("werkzeugEmpfaenger")))
        empfaenger->setEnabled(fensterregister.hatInhalt(Fensterregister::empfaenger()));
    m_inhalt->inhalt()->setzeWertfensteroeffner(
        [&fensterregister](
            const QString& id, const std::optional<QString>& wert) { fensterregister.oeffne(id, wert); });
    m_menues = new Menuleiste(
        *this, store, ui, fensterregister, [this](const QString& titel, const QString& text, bool warnung) {
            // The menu bar's alerts open window-modal and delete themselves on close; open()
            // returns at once instead of blocking like exec().
            auto* alert = new QMessageBox(
                warnung ? QMessageBox::Warning : QMessageBox::Information, titel, text, QMessageBox::Ok, this);
            Klartext::setze(*alert);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->setWindowModality(Qt::WindowModal);
            alert->open();
        });
    resize(1000, 680);
}

void Hauptfenster::closeEvent(QCloseEvent* event)
{
    // The close goes through when the store has no save error or the user already chose to quit
    // despite it.
    if (m_trotzdem || !m_store.speicherfehler()) {
        QMainWindow::closeEvent(event);
        QApplication::quit();
        return;
    }
    // Ignoring the event keeps the window open; while m_frage is set, further close attempts add
    // no second question.
    event->ignore();
    if (m_frage)
        return;
    // The question is the dialog's own text: without a window manager there is no title bar.
    const QString titel = QStringLiteral("Trotzdem beenden?");
    auto* frage = new QMessageBox(QMessageBox::Warning, titel, titel, QMessageBox::NoButton, this);
    frage->setInformativeText(QStringLiteral("Die letzten Änderungen ließen sich nicht speichern: ")
        + *m_store.speicherfehler() + QStringLiteral("\n\nBeim Beenden gehen sie verloren."));
    frage->setAttribute(Qt::WA_DeleteOnClose);
    frage->setWindowModality(Qt::WindowModal);
    QPushButton* beenden = frage->addButton(QStringLiteral("Beenden"), QMessageBox::DestructiveRole);
    beenden->setObjectName(QStringLiteral("beenden"));
    QPushButton* abbrechen = frage->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    // The cancel button is the default, so pressing Enter keeps the window and the unsaved
    // changes.
    frage->setDefaultButton(abbrechen);
    // Setting m_trotzdem before close() makes the repeated close take the first branch and quit.
    connect(beenden, &QPushButton::clicked, this, [this] {
        m_trotzdem = true;
        close();
    });
    m_frage = frage;
    frage->open();
}

} // namespace pq

#include "moc_Hauptfenster.cpp"
