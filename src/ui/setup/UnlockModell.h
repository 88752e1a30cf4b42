#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// The state of the unlock face: the password, the start-over block and the inputs from the
// store. Every operation is an action handed in by the main window.
class UnlockModell : public QObject
{
    Q_OBJECT

public:
    struct Aktionen
    {
        std::function<void()> unlockWithTouchID;
        std::function<void(const QString&)> unlockWithPassword;
        std::function<void()> neuAnfangen;
    };

    UnlockModell(QString datenbank, Aktionen aktionen, bool auswegOffen = false, QObject* parent = nullptr);

    bool busy() const { return m_busy; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QString& datenbank() const { return m_datenbank; }
    const QString& password() const { return m_password; }
    bool zeigtAusweg() const { return m_zeigtAusweg; }
    // The start-over block is visible.
    bool auswegSichtbar() const { return !m_busy && (m_zeigtAusweg || m_auswegOffen); }

    void setzeBusy(bool busy);
    void setzeErrorMessage(const std::optional<QString>& text);
    void setzeDatenbank(const QString& pfad);
    void setzePassword(const QString& text);

    // Whether this system can keep the data key at all; the stored-key button is offered only then.
    static bool schluesselMoeglich();
    static QString schluesselTitel();
    // "Öffnen" needs a password; Return in the field does not (the store then reports).
    bool oeffnenAktiv() const { return !m_password.isEmpty(); }

    void mitSchluesselEntsperren();
    void oeffnen(); // the button: only with a password
    void absenden(); // Return in the field: also when empty
    void auswegUmschalten();
    void neuAnfangen();

    static QString neuanfangTitel();
    static QString neuanfangText();
    static QString auswegText();

Q_SIGNALS:
    void geaendert();

private:
    QString m_datenbank;
    Aktionen m_aktionen;
    bool m_auswegOffen;
    bool m_busy = false;
    std::optional<QString> m_errorMessage;
    QString m_password;
    bool m_zeigtAusweg = false;
};

} // namespace pq
