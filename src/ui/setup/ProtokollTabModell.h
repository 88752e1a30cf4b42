#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

namespace pq {

class Arbeitsplatz;
class Protokoll;

// The log tab: the switch, the folder, the size of the day files, showing today's file and
// deleting them all. The log writer does the work.
class ProtokollTabModell : public QObject
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;

    ProtokollTabModell(Protokoll& protokoll, Arbeitsplatz& arbeitsplatz, Uhr uhr = {}, QObject* parent = nullptr);

    static QString erklaerung();
    static QString warnung();
    static QString fussnote();

    bool aktiv() const { return m_aktiv; }
    QString ordner() const;
    QString groesse() const;
    bool vorhanden() const;

    // Switching on writes "Protokoll eingeschaltet" after the log is on; switching off writes
    // "Protokoll ausgeschaltet" while it still is.
    void setzeAktiv(bool an);
    // "Im Dateimanager zeigen": today's file, even when only older ones exist.
    void zeigen();
    // "Protokoll löschen": every day file, without asking.
    void loeschen();

Q_SIGNALS:
    void geaendert();

private:
    Protokoll& m_protokoll;
    Arbeitsplatz& m_arbeitsplatz;
    Uhr m_uhr;
    bool m_aktiv;
};

} // namespace pq
