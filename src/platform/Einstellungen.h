#pragma once

#include <QByteArray>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace pq {

// The user's settings under fixed keys, kept in one QSettings file (native format, in
// XDG_CONFIG_HOME/Pennyquill). Values the user has not stored fall back to registered
// defaults, which are never written to disk.
//
// Thread-safe: worker threads read settings (the log writer reads "protokollAktiv"). Every
// write is synced to disk before it returns. `geaendert` is always delivered on the object's
// thread (the GUI thread for the shared instance), queued when the change came from elsewhere.
class Einstellungen : public QObject
{
    Q_OBJECT

public:
    // A separate instance on the given settings file; registers no defaults.
    explicit Einstellungen(QString dateipfad, QObject* parent = nullptr);

    // The application's instance, created on first use on the settings file of the
    // organisation and application "Pennyquill", with `standardwerte()` registered.
    static Einstellungen& shared();

    // The application-wide defaults: key to the value that counts while none is stored.
    static QVariantMap standardwerte();

    QString dateipfad() const { return m_dateipfad; }

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant wert(const QString& key) const;

    // Typed reads. A stored value of another type (or one that cannot be read as this type)
    // counts as missing: the registered default applies, else false, 0 or empty.
    bool wahrheitswert(const QString& key) const;
    int ganzzahl(const QString& key) const;
    QString text(const QString& key) const;
    QByteArray daten(const QString& key) const;
    QStringList textliste(const QString& key) const;

    // Whether the user has stored a value of their own (a default does not count).
    bool hatWert(const QString& key) const;

    // Stores the value (an invalid QVariant removes it) and writes it to disk at once.
    void setzen(const QString& key, const QVariant& wert);
    void entfernen(const QString& key);

    // Adds or replaces defaults; they live in memory only.
    void registriereStandardwerte(const QVariantMap& werte);

    // Calls `aktion` on `context`'s thread whenever the effective value of `key` changes.
    QMetaObject::Connection beiAenderung(const QString& key, QObject* context, std::function<void()> aktion);

Q_SIGNALS:
    // The effective value of `key` changed (not emitted when a write leaves it as it was).
    void geaendert(const QString& key);

private:
    QVariant gespeichert(const QString& key) const;
    QVariant wirksam(const QString& key) const;
    void melde(const QStringList& keys);

    const QString m_dateipfad;
    mutable QMutex m_mutex;
    QVariantMap m_standardwerte;
};

} // namespace pq
