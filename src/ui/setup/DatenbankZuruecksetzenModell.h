#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

class AccountStore;
class Einstellungen;

// The sheet that empties the open database, in three steps: the warning, the password that is
// checked for real, and the report of the empty database with the place of the copy taken first.
class DatenbankZuruecksetzenModell : public QObject
{
    Q_OBJECT

public:
    enum class Schritt { warnung, passwort, fertig };

    DatenbankZuruecksetzenModell(
        AccountStore& store, Einstellungen& einstellungen, std::function<void()> close, QObject* parent = nullptr);

    static QStringList verluste();
    static QString beispieldatenText();
    // What the reset leaves as it is; names Touch ID only where the system offers it.
    static QString bleibtText();

    Schritt schritt() const { return m_schritt; }
    const QString& passwort() const { return m_passwort; }
    const std::optional<QString>& fehler() const { return m_fehler; }
    bool laeuft() const { return m_laeuft; }
    const std::optional<QString>& sicherung() const { return m_sicherung; }
    QString ueberschrift() const;
    bool zeigtBeispieldaten() const;

    void setzePasswort(const QString& text);
    bool zuruecksetzenAktiv() const { return !m_passwort.isEmpty() && !m_laeuft; }

    // "Weiter" in the warning.
    void weiter();
    // "Zurücksetzen" and Return in the field; nothing unless enabled.
    void zuruecksetzen();
    void beispieldatenAusblenden();
    void schliessen();

Q_SIGNALS:
    void geaendert();

private:
    AccountStore& m_store;
    Einstellungen& m_einstellungen;
    std::function<void()> m_close;
    Schritt m_schritt = Schritt::warnung;
    QString m_passwort;
    std::optional<QString> m_fehler;
    bool m_laeuft = false;
    std::optional<QString> m_sicherung;
};

} // namespace pq
