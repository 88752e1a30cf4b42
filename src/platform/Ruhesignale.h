#pragma once

#include <QObject>

namespace pq {

// The system's announcements that it is about to sleep or that the screen got locked (the
// display went to sleep). The automatic lock listens to them; tests emit them by hand.
class Ruhesignale : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void gehtSchlafen();
    void bildschirmGesperrt();
};

// The Linux sources: logind's PrepareForSleep on the system bus and the screen saver's
// ActiveChanged on the session bus (freedesktop and GNOME names). A bus that is missing
// leaves its signal silent; the idle lock still works.
class DBusRuhesignale : public Ruhesignale
{
    Q_OBJECT

public:
    explicit DBusRuhesignale(QObject* parent = nullptr);

private Q_SLOTS:
    void schlafVorbereitung(bool beginnt);
    void bildschirmschonerAktiv(bool aktiv);
};

} // namespace pq
