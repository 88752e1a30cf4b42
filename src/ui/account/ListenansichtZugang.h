#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace pq {

class Listenansicht;

// What a screen reader finds in a Listenansicht: Qt knows the view only as a scroll area, so
// without this it hears the scroll bars and nothing of the rows. The list exposes one item per
// row of the view's model, made when first asked for: its text is the row's
// Qt::AccessibleTextRole (else its display text), a valid Qt::CheckStateRole makes it a check
// item that can be toggled, a row outside the viewport is off screen, the view's current row
// is focused while the view has focus, and a row's index widget is its one child. Everything
// is read from the model when asked, so the items follow any change of the rows; a change of a
// check state is sent to the tools for the items they asked for.
namespace ListenansichtZugang {

// Registers the interfaces with Qt's accessibility. Once per process; later calls do nothing.
void installiere();

} // namespace ListenansichtZugang

class Listenzugang : public QAccessibleWidget
{
public:
    explicit Listenzugang(Listenansicht* ansicht);
    ~Listenzugang() override;

    Listenansicht* ansicht() const;

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* kind) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The current row while the view has focus.
    QAccessibleInterface* focusChild() const override;

    // The rows `von` to `bis` changed: each item made so far among them whose check state is
    // no longer the one last told sends a state change.
    void hakenPruefen(int von, int bis);
    // The rows were replaced: the items take the check state of their new rows, untold.
    void zeilenNeu();

private:
    // The items asked for so far, by row; the accessibility cache owns them.
    mutable QHash<int, QAccessible::Id> m_zeilen;
};

} // namespace pq
