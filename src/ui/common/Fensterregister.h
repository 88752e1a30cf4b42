#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace pq {

// The program's further windows beside the main window, opened by id: the single windows
// "ueber", "handbuch", "empfaenger", "protokoll" and "einstellungen", and the window group
// "diagramm", which holds one window per account id. A single window opened again comes to
// the front; it is never made twice. Their contents are supplied by whoever builds them,
// registered as factories, so this registry stays below the window libraries.
class Fensterregister : public QObject
{
    Q_OBJECT

public:
    using Fabrik = std::function<QWidget*(const std::optional<QString>& wert)>;

    struct Szene
    {
        QString id;
        QString titel; // empty: the content's own
        std::optional<QSize> standardgroesse;
        bool gruppe = false; // a window group keyed by a value
        // Shows nothing of the database, so it stays open while the database is locked.
        bool ohneDaten = false;
    };

    static QString diagramm() { return QStringLiteral("diagramm"); }
    static QString ueber() { return QStringLiteral("ueber"); }
    static QString handbuch() { return QStringLiteral("handbuch"); }
    static QString empfaenger() { return QStringLiteral("empfaenger"); }
    static QString protokoll() { return QStringLiteral("protokoll"); }
    static QString einstellungen() { return QStringLiteral("einstellungen"); }

    // The six scenes in the order the program declares them.
    static const QList<Szene>& szenen();
    static std::optional<Szene> szene(const QString& id);

    explicit Fensterregister(QObject* parent = nullptr);
    ~Fensterregister() override;

    void registriere(const QString& id, Fabrik fabrik);
    bool hatInhalt(const QString& id) const { return m_fabriken.contains(id); }

    // Opens the window, or brings the open one to the front. Returns it; null for an id
    // without content yet (its window comes with a later version).
    QWidget* oeffne(const QString& id, const std::optional<QString>& wert = std::nullopt);
    // The open window of that id (and value), or null.
    QWidget* offen(const QString& id, const std::optional<QString>& wert = std::nullopt) const;

    // Locked: every open window that shows database data closes, and none opens until this is
    // lifted; the windows without data (about, manual, settings) stay.
    void setzeGesperrt(bool gesperrt);
    bool gesperrt() const { return m_gesperrt; }
    // Whether the widget lies in an open window that stays while the database is locked.
    bool bleibtBeimSperren(const QWidget& widget) const;

Q_SIGNALS:
    void geoeffnet(const QString& id);

private:
    static QString schluessel(const QString& id, const std::optional<QString>& wert);

    QHash<QString, Fabrik> m_fabriken;
    QHash<QString, QPointer<QWidget>> m_fenster;
    bool m_gesperrt = false;
};

} // namespace pq
