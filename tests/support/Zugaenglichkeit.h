#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace pq::test {

// The object names (or class names) of the visible controls under `wurzel` that a screen
// reader would announce without a name: buttons, text fields, combo and spin boxes.
inline QStringList ohneZugaenglichenNamen(QWidget& wurzel)
{
    QStringList ohne;
    for (QWidget* w : wurzel.findChildren<QWidget*>()) {
        const bool bedienelement = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
        if (!bedienelement || !w->isVisibleTo(&wurzel))
            continue;
        // A line edit inside a combo or spin box is announced as part of its owner.
        if (qobject_cast<QLineEdit*>(w)
            && (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            ohne.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return ohne;
}

} // namespace pq::test
