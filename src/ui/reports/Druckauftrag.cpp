/*
 * Places print dialogs and keeps their jobs alive. `zielfenster` picks a parent window in priority
 * order. `zeige` reparents the dialog to it, or to nothing, and hands the job to the single
 * `Wache`. `Wache` turns the dialog's unique ownership into a raw pointer and shares the printer
 * between its list entry and a `destroyed` handler. When a dialog finishes, its entry is removed
 * and it is deleted later. When it is destroyed, by that deletion or with its parent window, the
 * entry goes and the last printer reference is released one event-loop turn later.
 */
#include "ui/reports/Druckauftrag.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPrinter>
#include <QTimer>
#include <algorithm>

namespace pq::Druckauftrag {
namespace {

bool hatModalenDialog(const QWidget& fenster)
{
    // `findChildren` searches recursively, so a visible modal dialog anywhere under the window
    // makes it unsuitable.
    const auto dialoge = fenster.findChildren<QDialog*>();
    return std::any_of(dialoge.cbegin(), dialoge.cend(),
        [](const QDialog* d) { return d->isVisible() && d->windowModality() != Qt::NonModal; });
}

bool geeignet(const QWidget* w)
{
    return w && w->isWindow() && w->isVisible() && w->windowType() == Qt::Window && !qobject_cast<const QDialog*>(w)
        && !hatModalenDialog(*w);
}

} // namespace

QWidget* zielfenster()
{
    const QWidgetList fenster = QApplication::topLevelWidgets();
    QWidgetList kandidaten;
    for (QWidget* w : fenster) {
        if (qobject_cast<QMainWindow*>(w))
            kandidaten.append(w);
    }
    // `activeWindow` may be null, and windows may appear twice in the list. `geeignet` rejects
    // null, and the first suitable entry wins.
    kandidaten.append(QApplication::activeWindow());
    kandidaten += fenster;
    for (QWidget* w : std::as_const(kandidaten)) {
        if (geeignet(w))
            return w;
    }
    return nullptr;
}

void zeige(Auftrag auftrag, const QString& titel)
{
    if (!auftrag.dialog || !auftrag.drucker)
        return;
    auftrag.drucker->setDocName(titel);
    QDialog* dialog = auftrag.dialog.get();
    if (QWidget* fenster = zielfenster()) {
        // `setParent` resets the window flags, so `Qt::Dialog` is added again to keep the dialog a
        // top-level window.
        dialog->setParent(fenster, dialog->windowFlags() | Qt::Dialog);
        dialog->setWindowModality(Qt::WindowModal);
    } else {
        dialog->setParent(nullptr, dialog->windowFlags() | Qt::Dialog);
        dialog->setWindowModality(Qt::ApplicationModal);
    }
    // The raw `dialog` pointer stays usable after the move, because `Wache` now owns the dialog.
    Wache::geteilt().halte(std::move(auftrag));
    // With the dialog as context, the deferred open is dropped if the dialog is destroyed before
    // the event loop runs it.
    QTimer::singleShot(0, dialog, [dialog] {
        if (dialog->windowModality() == Qt::WindowModal)
            dialog->open();
        else
            dialog->show(); // application-modal, without blocking the caller
    });
}

Wache& Wache::geteilt()
{
    static Wache* wache = new Wache; // lives as long as the application
    return *wache;
}

QList<QDialog*> Wache::laufende() const
{
    QList<QDialog*> r;
    for (const Laufend& l : m_laufende)
        r.append(l.dialog);
    return r;
}

void Wache::halte(Auftrag auftrag)
{
    QDialog* dialog = auftrag.dialog.release();
    std::shared_ptr<QPrinter> drucker(std::move(auftrag.drucker));
    m_laufende.append({ dialog, drucker });
    connect(dialog, &QDialog::finished, this, [this, dialog] { druckFertig(dialog); });
    // Destroyed with its window or after finishing: the printer it used goes once the dialog
    // has fully gone, on the next turn of the event loop.
    connect(dialog, &QObject::destroyed, this, [this, dialog, drucker]() mutable {
        vergiss(dialog);
        // The printer reference moves into a queued lambda, so the printer lives until that lambda
        // is destroyed after running on the next turn.
        QTimer::singleShot(0, this, [drucker = std::move(drucker)] {});
    });
}

void Wache::druckFertig(QDialog* dialog)
{
    // The lookup makes a second `finished`, or one for an already forgotten dialog, do nothing, so
    // `deleteLater` is scheduled at most once.
    for (const Laufend& l : std::as_const(m_laufende)) {
        if (l.dialog == dialog) {
            vergiss(dialog);
            dialog->deleteLater();
            return;
        }
    }
}

void Wache::vergiss(QDialog* dialog)
{
    m_laufende.removeIf([dialog](const Laufend& l) { return l.dialog == dialog; });
}

} // namespace pq::Druckauftrag

#include "moc_Druckauftrag.cpp"
