#pragma once

#include <QObject>
#include <QString>

namespace pq {

class AccountStore;
class Fensterregister;

// The lock's sweep over everything outside the main window's sheets: when the store leaves
// `unlocked`, the windows of the registry that show data close and stay shut until the next
// unlock, open menus close, and so does every dialog that is not part of a window without data
// (file and save dialogs, print dialogs, alerts), however and wherever it was opened. A dialog
// closed so counts as cancelled; one that carries `verlust` reports its text as dropped.
// The sheets of the main window close through their own fields before this runs (it is made
// after the main window), so their ends are their own, not this sweep's.
class Sperrwache : public QObject
{
    Q_OBJECT

public:
    // Name of a dialog's property: what is lost when a lock closes it ("… nicht gesichert").
    static const char* verlust() { return "pqBeimSperrenVerloren"; }

    Sperrwache(AccountStore& store, Fensterregister& fenster, QObject* parent = nullptr);

    // Closes what the lock closes; done on every lock, and once more after the events already
    // queued have run, so a dialog that was about to open goes too.
    void raeumeAuf();

Q_SIGNALS:
    // A dialog closed by the lock lost this (its `verlust` text).
    void verworfen(const QString& text);

private:
    AccountStore& m_store;
    Fensterregister& m_fenster;
    bool m_offen = false;
};

} // namespace pq
