#pragma once

#include "platform/Einstellungsschluessel.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace pq {

class AccountStore;
class Einstellungen;
class Meldungsquelle;

// The general tab of the settings: the account page's daily balance and opening period, the
// maker's messages, the creditor identifier and the sample data. Each setter writes its setting
// at once; `geaendert` follows every change, also one made elsewhere.
class AllgemeinModell : public QObject
{
    Q_OBJECT

public:
    // The messages service's state as shown, four texts ready for display.
    struct Meldungsstand
    {
        QString zuletzt;
        QString vorrat;
        QString ausgeblendet;
        QString fassung;

        bool operator==(const Meldungsstand&) const = default;
        // Read from `quelle`; without a service: "noch nie", "0", "0" and the program's version.
        static Meldungsstand jetzt(const Meldungsquelle* quelle);
    };

    using Uhr = std::function<QDateTime()>;

    // `meldungen` may be null while there is no messages service: its buttons are disabled then.
    AllgemeinModell(Einstellungen& einstellungen, AccountStore& store, Meldungsquelle* meldungen, Uhr uhr = {},
        QObject* parent = nullptr);

    static QString tagessaldoSchluessel() { return Einstellungsschluessel::tagessaldoZeigen(); }
    static QString zeitraumSchluessel() { return Einstellungsschluessel::standardzeitraum(); }
    // The periods an account page can open with, in the picker's order: days and label.
    static QList<std::pair<int, QString>> zeitraeume();

    bool tagessaldo() const;
    int zeitraumTage() const;
    bool meldungen() const;
    bool beispieldaten() const;
    QString glaeubigerID() const;

    void setzeTagessaldo(bool an);
    void setzeZeitraumTage(int tage);
    void setzeMeldungen(bool an);
    // Also makes the store show or drop the sample tree at once.
    void setzeBeispieldaten(bool an);
    void setzeGlaeubigerID(const QString& kennung);

    bool nachsehenAktiv() const;
    bool wiederZeigenAktiv() const;
    const std::optional<QString>& rueckmeldung() const { return m_rueckmeldung; }
    const Meldungsstand& stand() const { return m_stand; }

    // The tab is shown: the state rows are read anew.
    void gezeigt();
    // "Jetzt nachsehen": a forced look-up; its answer and the state rows arrive when it ends.
    void jetztNachsehen();
    // "Ausgeblendete wieder zeigen".
    void ausgeblendeteWiederZeigen();

Q_SIGNALS:
    void geaendert();

private:
    void setzeStand(const Meldungsstand& stand);

    Einstellungen& m_einstellungen;
    AccountStore& m_store;
    QPointer<Meldungsquelle> m_meldungen;
    Uhr m_uhr;
    std::optional<QString> m_rueckmeldung;
    Meldungsstand m_stand;
};

} // namespace pq
