#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QDialog;
class QPrinter;
class QWidget;

// Runs every print of the application: the statement's print dialog and the reports' print
// dialogs. A job opens window-modal on a suitable window, or application-modal when there is
// none, and stays alive until its dialog has finished.
namespace pq::Druckauftrag {

// A print job ready to show: the dialog the user works in and the printer it prints on.
struct Auftrag
{
    std::unique_ptr<QPrinter> drucker;
    std::unique_ptr<QDialog> dialog;
};

// Sets the title as the printer's document name, hands the job to the shared `Wache` and opens
// its dialog once control is back in the event loop; returns before it opens. A job without
// dialog or printer is dropped.
void zeige(Auftrag auftrag, const QString& titel);

// The window a print dialog may open on: the main window, then the active window, then the
// other top-level windows in the application's order; each must be visible, a plain window
// (not a dialog) and have no modal dialog open on it. Null when none qualifies.
QWidget* zielfenster();

// Owns the jobs from `zeige` until their dialogs have finished; one shared instance.
class Wache : public QObject
{
    Q_OBJECT

public:
    static Wache& geteilt();

    // The dialogs of the jobs that have not finished yet, in the order they were started.
    QList<QDialog*> laufende() const;

    // Takes the job over until its dialog finishes or is destroyed.
    void halte(Auftrag auftrag);
    // The end of a job's dialog (accepted, cancelled or failed alike): the job is released;
    // the printer goes after the dialog.
    void druckFertig(QDialog* dialog);

private:
    struct Laufend
    {
        QDialog* dialog = nullptr;
        std::shared_ptr<QPrinter> drucker;
    };
    void vergiss(QDialog* dialog);

    QList<Laufend> m_laufende;
};

} // namespace pq::Druckauftrag
