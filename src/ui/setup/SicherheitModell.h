#pragma once

#include "platform/Einstellungsschluessel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>

namespace pq {

class AccountStore;
class Einstellungen;

// The security tab: the password change sheet's flag, the Touch ID switch and the idle minutes
// before the automatic lock.
class SicherheitModell : public QObject
{
    Q_OBJECT

public:
    SicherheitModell(Einstellungen& einstellungen, AccountStore& store, QObject* parent = nullptr);

    static QString sperreSchluessel() { return Einstellungsschluessel::autoLockMinuten(); }
    static QString touchIDSchluessel() { return Einstellungsschluessel::touchID(); }
    // The picker's rows: minutes and label.
    static QList<std::pair<int, QString>> sperrzeiten();
    static QString touchIDHinweis();

    // Asked afresh each time: false on this platform.
    static bool touchIDVerfuegbar();
    // The switch as shown: the stored choice where Touch ID exists, otherwise off.
    bool touchID() const;
    int sperreNachMinuten() const;
    const std::optional<QString>& meldung() const { return m_meldung; }
    bool zeigtPasswortwechsel() const { return m_zeigtPasswortwechsel; }

    void setzeTouchID(bool an);
    void setzeSperreNachMinuten(int minuten);
    void setzeZeigtPasswortwechsel(bool zeigen);

Q_SIGNALS:
    void geaendert();

private:
    Einstellungen& m_einstellungen;
    AccountStore& m_store;
    std::optional<QString> m_meldung;
    bool m_zeigtPasswortwechsel = false;
};

} // namespace pq
