#pragma once

#include "model/Zahlungsauftrag.h"
#include "ui/orders/Auftragsargumente.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace pq {

// What the forms of all order windows share without widgets: the caller's arguments, the
// injected clock and ids, the template sheet, and closing once. Each form builds its order.
class Auftragsmodell : public QObject
{
    Q_OBJECT

public:
    using Uhr = std::function<QDateTime()>;
    using Kennungen = std::function<QString()>;

    const Auftragsargumente& argumente() const { return m_arg; }
    QDateTime jetzt() const { return m_uhr(); }

    // The "Als Vorlage speichern" sheet is shown.
    bool zeigtVorlage = false;

    // Fills the form from the preselection or the handed-in order; runs once, at showing.
    virtual void beimOeffnen() { }
    // Tells the window that a field changed.
    virtual void geaendert() { Q_EMIT stateChanged(); }
    // The order, or none while the form is incomplete.
    virtual std::optional<Zahlungsauftrag> alsAuftrag() const = 0;

    bool mitVorlagen() const { return bool(m_arg.alsVorlage); }
    bool hatVorlage() const { return m_arg.vorlage.has_value(); }
    // Hands the complete order to the caller's save action and closes.
    void speichere();
    // Hands the order to the caller as a template under `name`; the sheet closes.
    void alsVorlageSichern(const QString& name, const std::optional<QString>& ordnerID);
    // Runs the caller's close action once, then asks the window to close.
    void schliesse();
    bool geschlossen() const { return m_geschlossen; }

Q_SIGNALS:
    void stateChanged();
    // The window is to close.
    void schliessenGewuenscht();

    // The text without blanks and tabs at both ends.
    static QString ohneBlanks(const QString& text);

protected:
    // Without a clock the system's, without ids fresh UUIDs.
    Auftragsmodell(Auftragsargumente argumente, Uhr uhr, Kennungen kennungen, QObject* parent);

    Auftragsargumente m_arg;
    Uhr m_uhr;
    Kennungen m_kennungen;

private:
    bool m_geschlossen = false;
};

} // namespace pq
