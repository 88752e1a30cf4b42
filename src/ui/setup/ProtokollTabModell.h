#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

namespace pq {

class AccountStore;
class Arbeitsplatz;
class Protokoll;

// The log tab: the switch, the folder, the size of the day files, showing today's file and
// deleting them all. The log writer does the work. The window stays open over a lock, but the
// log holds names and amounts: while the store is not unlocked, showing and deleting the files
// wait, as "Protokoll ansehen …" does.
class ProtokollTabModell : public QObject
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;

    ProtokollTabModell(
        Protokoll& protokoll, Arbeitsplatz& arbeitsplatz, AccountStore& store, Uhr uhr = {}, QObject* parent = nullptr);

    static QString erklaerung();
    static QString warnung();
    static QString fussnote();

    bool aktiv() const { return m_aktiv; }
    QString ordner() const;
    QString groesse() const;
    bool vorhanden() const;
    // "Im Dateimanager zeigen" and "Protokoll löschen": a day file exists and the store is unlocked.
    bool dateienAktiv() const;

    // Switching on writes "Protokoll eingeschaltet" after the log is on; switching off writes
    // "Protokoll ausgeschaltet" while it still is.
    void setzeAktiv(bool an);
    // "Im Dateimanager zeigen": today's file, even when only older ones exist. Nothing while locked.
    void zeigen();
    // "Protokoll löschen": every day file, without asking. Nothing while locked.
    void loeschen();

Q_SIGNALS:
    void geaendert();

private:
    Protokoll& m_protokoll;
    Arbeitsplatz& m_arbeitsplatz;
    AccountStore& m_store;
    Uhr m_uhr;
    bool m_aktiv;
};

} // namespace pq
