#pragma once

#include "app/Credits.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace pq {

// The state of the about window: whether the component list is shown, and the texts it
// shows. `zeigtLizenzen` starts false each time the window's content is made.
class AboutModell : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool zeigtLizenzen READ zeigtLizenzen WRITE setzeZeigtLizenzen NOTIFY zeigtLizenzenChanged)

public:
    static constexpr int schmal = 420;
    static constexpr int breit = 620;

    explicit AboutModell(QObject* parent = nullptr);

    bool zeigtLizenzen() const { return m_zeigtLizenzen; }
    void setzeZeigtLizenzen(bool zeigen);
    void umschalten() { setzeZeigtLizenzen(!m_zeigtLizenzen); }

    QString knopfText() const;
    int breite() const { return m_zeigtLizenzen ? breit : schmal; }

    // "Version 1.2 (345)", with "?" for a part that is missing.
    static QString versionszeile(const std::optional<QString>& kurz, const std::optional<QString>& build);
    // The version line of this program.
    static QString versionszeile();
    static QString beschreibung();

Q_SIGNALS:
    void zeigtLizenzenChanged();

private:
    bool m_zeigtLizenzen = false;
};

} // namespace pq
