#pragma once

#include <QObject>
#include <QString>

namespace pq {

// The shared state of the user interface, observed by the windows. It lives on the GUI
// thread; every setter notifies only when the value really changes. Further state of the
// windows is added here as properties of the same kind.
class UIState : public QObject
{
    Q_OBJECT
    // The progress note of a job started from the menu; a null string means none is shown.
    Q_PROPERTY(QString menuvorgang READ menuvorgang WRITE setzeMenuvorgang NOTIFY menuvorgangChanged)

public:
    explicit UIState(QObject* parent = nullptr);

    // The one instance of the program, created on first use (on the GUI thread).
    static UIState& geteilt();

    const QString& menuvorgang() const { return m_menuvorgang; }
    bool hatMenuvorgang() const { return !m_menuvorgang.isNull(); }
    // A null string clears the note.
    void setzeMenuvorgang(const QString& text);

Q_SIGNALS:
    void menuvorgangChanged();

private:
    QString m_menuvorgang;
};

} // namespace pq
