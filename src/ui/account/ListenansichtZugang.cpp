/*
 * Gives screen readers a list item for each row of a Listenansicht. Listenzugang stands for the
 * whole view: it makes a ListenzeileZugang for a row the first time a tool asks for it, registers
 * it with Qt's accessibility cache and keeps its id by row number, so later requests reuse it. A
 * row item keeps only the view and its row number and reads its text, state and child from the
 * model on every call. The item also stores the check state last told; hakenPruefen compares
 * against it to decide which rows send a state change, and zeilenNeu resets it without sending
 * anything. The factory is installed once through ListenansichtZugang::installiere.
 */
#include "ui/account/ListenansichtZugang.h"

#include "ui/account/Listenansicht.h"

#include <QAbstractItemModel>
#include <QWindow>

#include <optional>
#include <utility>

namespace pq {

namespace {

// One row of the list. Holds only the view and the row number: what it says is read from the
// model each time, so it is never stale, and a row number beyond the rows makes it invalid.
class ListenzeileZugang : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The members are initialised in declaration order, so m_ansicht and m_zeile are already set
    // when haken() reads the model to fill m_haken.
    ListenzeileZugang(Listenansicht* ansicht, int zeile)
        : m_ansicht(ansicht)
        , m_zeile(zeile)
        , m_haken(haken())
    {
    }

    // The row's check state now; none for a row without one.
    std::optional<Qt::CheckState> haken() const
    {
        // An invalid QVariant means the model has no check state for this row, and also covers a
        // row that no longer exists.
        const QVariant wert = index().data(Qt::CheckStateRole);
        if (!wert.isValid())
            return std::nullopt;
        return static_cast<Qt::CheckState>(wert.toInt());
    }
    // Whether the check state differs from the one last told; takes the new one as told.
    bool hakenNeu()
    {
        const std::optional<Qt::CheckState> jetzt = haken();
        // std::exchange stores the new state and returns the old one. For example, if Unchecked
        // was last told and the row is now Checked, the first call returns true and the next
        // returns false until the state changes again.
        return std::exchange(m_haken, jetzt) != jetzt;
    }
    // Takes the current state as already told, so no event follows for it.
    void hakenVergessen() { m_haken = haken(); }

    Listenansicht* ansicht() const { return m_ansicht.data(); }
    int zeile() const { return m_zeile; }

    bool isValid() const override { return index().isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        // The view is held by a QPointer, so once the view is destroyed this returns null instead
        // of dereferencing it.
        return m_ansicht ? m_ansicht->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // x and y are screen coordinates, the same space as the child's rect(), so they can be
        // compared directly.
        QAccessibleInterface* kind = child(0);
        return kind && kind->rect().contains(x, y) ? kind : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_ansicht.data()); }
    // The row's index widget (the open posting's detail), when it has one.
    QAccessibleInterface* child(int nummer) const override
    {
        QWidget* w = nummer == 0 && isValid() ? m_ansicht->indexWidget(index()) : nullptr;
        return w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    }
    int childCount() const override { return child(0) ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* kind) const override
    {
        const QAccessibleInterface* einziges = child(0);
        return einziges && kind == einziges ? 0 : -1;
    }

    QString text(QAccessible::Text art) const override
    {
        const QModelIndex i = index();
        if (!i.isValid())
            return {};
        switch (art) {
        case QAccessible::Name: {
            const QString text = i.data(Qt::AccessibleTextRole).toString();
            // An empty accessible text falls back to the display text.
            return text.isEmpty() ? i.data(Qt::DisplayRole).toString() : text;
        }
        case QAccessible::Description:
            return i.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_ansicht->visualRect(index());
        return QRect(m_ansicht->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QModelIndex i = index();
        if (!i.isValid())
            return s;
        // Any row that is not even partly inside the viewport is reported as both invisible and
        // off screen.
        if (!m_ansicht->visualRect(i).intersects(m_ansicht->viewport()->rect())) {
            s.invisible = true;
            s.offscreen = true;
        }
        if (!(i.flags() & Qt::ItemIsEnabled))
            s.disabled = true;
        s.focusable = true;
        s.focused = m_ansicht->hasFocus() && m_ansicht->currentIndex() == i;
        if (const std::optional<Qt::CheckState> stand = haken()) {
            s.checkable = true;
            s.checked = *stand == Qt::Checked;
            s.checkStateMixed = *stand == Qt::PartiallyChecked;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType art) override
    {
        return art == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // A check item can be toggled; the model decides what that does.
    QStringList actionNames() const override
    {
        // Only rows whose model supplies a check state offer the toggle action.
        return state().checkable ? QStringList { toggleAction() } : QStringList {};
    }
    void doAction(const QString& name) override
    {
        if (name != toggleAction() || !state().checkable)
            return;
        const QModelIndex i = index();
        // Anything that is not Checked, including PartiallyChecked, becomes Checked; Checked
        // becomes Unchecked.
        const bool an = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        m_ansicht->model()->setData(i, int(an ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QModelIndex index() const
    {
        // If the view is gone or has no model, this returns an invalid index, which makes
        // isValid(), text() and state() return empty values.
        if (!m_ansicht || !m_ansicht->model())
            return {};
        return m_ansicht->model()->index(m_zeile, 0, m_ansicht->rootIndex());
    }

    QPointer<Listenansicht> m_ansicht;
    int m_zeile;
    std::optional<Qt::CheckState> m_haken; // as last told
};

QAccessibleInterface* listenansichtFabrik(const QString& klasse, QObject* objekt)
{
    Q_UNUSED(klasse);
    // qobject_cast also matches subclasses of Listenansicht. Returning null for any other object
    // leaves it to Qt's other factories.
    if (auto* ansicht = qobject_cast<Listenansicht*>(objekt))
        return new Listenzugang(ansicht);
    return nullptr;
}

} // namespace

void ListenansichtZugang::installiere()
{
    // A function-local static is initialised once, even when several threads call this, so the
    // factory is never installed twice.
    static const bool einmal = [] {
        QAccessible::installFactory(&listenansichtFabrik);
        return true;
    }();
    Q_UNUSED(einmal);
}

Listenzugang::Listenzugang(Listenansicht* ansicht)
    : QAccessibleWidget(ansicht, QAccessible::List)
{
}

Listenzugang::~Listenzugang()
{
    // The cache owns the row items; they are deleted by id together with the list.
    for (const QAccessible::Id id : std::as_const(m_zeilen))
        QAccessible::deleteAccessibleInterface(id);
}

Listenansicht* Listenzugang::ansicht() const
{
    return static_cast<Listenansicht*>(widget());
}

int Listenzugang::childCount() const
{
    const Listenansicht* v = ansicht();
    return v->model() ? v->model()->rowCount(v->rootIndex()) : 0;
}

QAccessibleInterface* Listenzugang::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The cache may already have deleted an item; if so, its id resolves to null and a new item
    // replaces it under the same row.
    if (const auto it = m_zeilen.constFind(index); it != m_zeilen.cend()) {
        if (QAccessibleInterface* vorhanden = QAccessible::accessibleInterface(*it))
            return vorhanden;
    }
    auto* zeile = new ListenzeileZugang(ansicht(), index);
    m_zeilen.insert(index, QAccessible::registerAccessibleInterface(zeile));
    return zeile;
}

int Listenzugang::indexOfChild(const QAccessibleInterface* kind) const
{
    const auto* zeile = dynamic_cast<const ListenzeileZugang*>(kind);
    // Items from another view, or items whose row no longer exists, are not children of this list.
    if (!zeile || zeile->ansicht() != ansicht() || !zeile->isValid())
        return -1;
    return zeile->zeile();
}

QAccessibleInterface* Listenzugang::childAt(int x, int y) const
{
    const Listenansicht* v = ansicht();
    // Screen coordinates are mapped into the viewport, because indexAt works in viewport
    // coordinates.
    const QPoint punkt = v->viewport()->mapFromGlobal(QPoint(x, y));
    if (!v->viewport()->rect().contains(punkt))
        return nullptr;
    const QModelIndex index = v->indexAt(punkt);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface* Listenzugang::focusChild() const
{
    const Listenansicht* v = ansicht();
    const QModelIndex aktuell = v->currentIndex();
    if (v->hasFocus() && aktuell.isValid())
        return child(aktuell.row());
    // When the view lacks focus or has no current row, the base widget's answer is used.
    return QAccessibleWidget::focusChild();
}

void Listenzugang::hakenPruefen(int von, int bis)
{
    // Items are made only when a tool asks, so this walks what it asked for, not every row.
    // Sent after the walk: a tool may ask for more items meanwhile.
    QList<QAccessibleInterface*> geaenderte;
    for (auto it = m_zeilen.cbegin(); it != m_zeilen.cend(); ++it) {
        // The range is inclusive at both ends, matching the first and last row of a model change.
        if (it.key() < von || it.key() > bis)
            continue;
        auto* zeile = static_cast<ListenzeileZugang*>(QAccessible::accessibleInterface(it.value()));
        if (zeile && zeile->hakenNeu())
            geaenderte.append(zeile);
    }
    QAccessible::State geaendert;
    // Only the checked flag is set, so the event reports that the check state changed, not what it
    // is now.
    geaendert.checked = true;
    for (QAccessibleInterface* zeile : std::as_const(geaenderte)) {
        QAccessibleStateChangeEvent ereignis(zeile, geaendert);
        QAccessible::updateAccessibility(&ereignis);
    }
}

void Listenzugang::zeilenNeu()
{
    for (const QAccessible::Id id : std::as_const(m_zeilen)) {
        if (auto* zeile = static_cast<ListenzeileZugang*>(QAccessible::accessibleInterface(id)))
            zeile->hakenVergessen();
    }
}

} // namespace pq
