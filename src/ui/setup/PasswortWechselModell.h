#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

class AccountStore;

// The password change sheet: the old password, the new one twice, the rules that enable
// "Ändern", and the change itself. The fields live only as long as the sheet.
class PasswortWechselModell : public QObject
{
    Q_OBJECT

public:
    PasswortWechselModell(AccountStore& store, std::function<void()> close, QObject* parent = nullptr);

    static QString notiz();

    const QString& altes() const { return m_altes; }
    const QString& neues() const { return m_neues; }
    const QString& wiederholt() const { return m_wiederholt; }
    const std::optional<QString>& fehler() const { return m_fehler; }
    bool laeuft() const { return m_laeuft; }

    void setzeAltes(const QString& text);
    void setzeNeues(const QString& text);
    void setzeWiederholt(const QString& text);

    // The old password given, at least eight characters as the user sees them, the repetition
    // canonically equal to the new one (case counts), and no change running.
    bool aendernAktiv() const;
    // "Ändern" (and Return): starts the change when enabled. Success closes the sheet; a
    // failure keeps the fields and shows the store's text.
    void wechseln();

Q_SIGNALS:
    void geaendert();

private:
    void setze(QString& feld, const QString& text);

    AccountStore& m_store;
    std::function<void()> m_close;
    QString m_altes;
    QString m_neues;
    QString m_wiederholt;
    std::optional<QString> m_fehler;
    bool m_laeuft = false;
};

} // namespace pq
