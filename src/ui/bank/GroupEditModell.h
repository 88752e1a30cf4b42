#pragma once

#include "model/AccountGroup.h"
#include "ui/bank/Blattmodell.h"

#include <QFuture>
#include <QString>
#include <functional>

namespace pq {

// The state of the sheet "Bereich bearbeiten" of one account group: its name, colour and
// symbol, with a preview of the sidebar row and the group's totals per currency. "Sichern"
// hands the changed group to `speichern` and closes once that has finished.
class GroupEditModell : public Blattmodell
{
    Q_OBJECT

public:
    using Speichern = std::function<QFuture<void>(const AccountGroup&)>;

    // The fields are filled from `gruppe` at once.
    GroupEditModell(AccountGroup gruppe, Speichern speichern, std::function<void()> close, QObject* parent = nullptr);

    const AccountGroup& gruppe() const { return m_gruppe; }
    const QString& name() const { return m_name; }
    const QString& symbol() const { return m_symbol; }
    const QString& farbe() const { return m_farbe; }

    void setzeName(const QString& text);
    void setzeSymbol(const QString& name);
    void setzeFarbe(const QString& name);

    // The typed name, the stored one while the field is empty.
    QString vorschauName() const;
    // The stored group's totals per currency, closed accounts left out.
    QString summenText() const;
    bool sichernAktiv() const;

    // The stored group with the typed name (blanks and tabs trimmed), symbol and colour.
    AccountGroup geaenderteGruppe() const;
    // Hands the changed group to `speichern` and closes once it has finished; nothing while
    // "Sichern" is disabled or a save is under way.
    void sichern();

private:
    AccountGroup m_gruppe;
    Speichern m_speichern;
    QString m_name;
    QString m_symbol;
    QString m_farbe;
};

} // namespace pq
