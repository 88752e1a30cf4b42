#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace pq {

// The alerts the main window asks through: a confirmation of an action that cannot be undone,
// and the question for a name. Both are built as children of `eltern` for a sheet control.
namespace Rueckfragen {

// A warning with the action's button (`knopf`, "bestaetigen") and "Abbrechen" as default and
// Escape; `bestaetigt` runs before the box finishes, which clears the field the action reads.
QDialog* frage(
    QWidget& eltern, const QString& titel, const QString& text, const QString& knopf, std::function<void()> bestaetigt);

struct Namensfrage
{
    QString titel;
    // The line under the title; none shows none.
    QString text;
    // The name field's start.
    QString name;
    // The confirming button's text and object name.
    QString knopf;
    QString knopfName;
    // The name field's least width; 0 leaves it to the layout.
    int breite = 0;
};

// The title, the optional text, the name field and "Abbrechen" beside the confirming button.
// `bestaetigt` gets the name as typed; the alert then closes unless that has closed it already.
QDialog* namensfrage(QWidget& eltern, const Namensfrage& frage, std::function<void(const QString&)> bestaetigt);

} // namespace Rueckfragen

} // namespace pq
