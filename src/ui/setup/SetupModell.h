#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// The state and rules of the first-run setup: the password typed twice, the starter
// categories, the one hint line and when "Datenbank anlegen" may act. Holds no model logic:
// creating is the action handed in by the main window.
class SetupModell : public QObject
{
    Q_OBJECT

public:
    using Anlegen = std::function<void(const QString& passwort, bool useTouchID, bool mitKategorien)>;

    SetupModell(bool busy, std::optional<QString> errorMessage, Anlegen create, QObject* parent = nullptr);

    // Unicode equality: canonically equivalent forms count as equal.
    static bool gleich(const QString& a, const QString& b);

    const QString& password() const { return m_password; }
    const QString& repeated() const { return m_repeated; }
    bool useTouchID() const { return m_useTouchID; }
    bool mitKategorien() const { return m_mitKategorien; }
    bool busy() const { return m_busy; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    void setzePassword(const QString& text);
    void setzeRepeated(const QString& text);
    void setzeMitKategorien(bool an);
    void setzeErrorMessage(const std::optional<QString>& text);

    QString hinweis() const;
    bool hinweisIstFehler() const;
    bool anlegenAktiv() const;
    QString kategorienHinweis() const;
    QString warnung() const;

    // "Datenbank anlegen"; does nothing unless the button is enabled.
    void anlegen();

Q_SIGNALS:
    void geaendert();

private:
    bool m_busy;
    std::optional<QString> m_errorMessage;
    Anlegen m_create;
    QString m_password;
    QString m_repeated;
    bool m_useTouchID;
    bool m_mitKategorien = true;
};

} // namespace pq
