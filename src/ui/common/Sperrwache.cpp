#include "ui/common/Sperrwache.h"

#include "store/AccountStore.h"
#include "ui/common/Fensterregister.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace pq {

Sperrwache::Sperrwache(AccountStore& store, Fensterregister& fenster, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_fenster(fenster)
{
    m_offen = store.phase() == AccountStore::Phase::unlocked;
    m_fenster.setzeGesperrt(!m_offen);
    connect(&store, &AccountStore::phaseChanged, this, [this] {
        const bool offen = m_store.phase() == AccountStore::Phase::unlocked;
        const bool gesperrt = m_offen && !offen;
        m_offen = offen;
        m_fenster.setzeGesperrt(!offen);
        // Only leaving `unlocked` sweeps: the dialogs of the unlock and setup faces stay.
        if (!gesperrt)
            return;
        raeumeAuf();
        QTimer::singleShot(0, this, [this] {
            if (m_store.phase() != AccountStore::Phase::unlocked)
                raeumeAuf();
        });
    });
}

void Sperrwache::raeumeAuf()
{
    m_fenster.setzeGesperrt(true);
    // A menu or a completer's list may show names and amounts.
    for (QWidget* zuletzt = nullptr; QWidget* popup = QApplication::activePopupWidget();) {
        if (popup == zuletzt) {
            popup->hide();
            break;
        }
        popup->close();
        zuletzt = popup;
    }
    QList<QPointer<QDialog>> dialoge;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible() && !m_fenster.bleibtBeimSperren(*dialog))
            dialoge.append(dialog);
    }
    for (const QPointer<QDialog>& dialog : std::as_const(dialoge)) {
        // An earlier one may have taken it along.
        if (!dialog || !dialog->isVisible())
            continue;
        const QString text = dialog->property(verlust()).toString();
        dialog->reject();
        // A dialog whose reject only asks its caller is ended past its override.
        if (dialog && dialog->isVisible())
            dialog->QDialog::done(QDialog::Rejected);
        if (dialog && dialog->isVisible())
            dialog->hide();
        if (!text.isEmpty())
            Q_EMIT verworfen(text);
    }
}

} // namespace pq

#include "moc_Sperrwache.cpp"
