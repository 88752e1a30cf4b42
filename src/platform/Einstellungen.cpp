#include "platform/Einstellungen.h"

#include "platform/Dateien.h"
#include "platform/Einstellungsschluessel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QtDebug>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pq {
namespace {

// The native format on Linux is text: what one run stores as bool or int, the next run
// reads back as a string ("true", "250"), and a one-element list as a plain string. Two
// values are the same setting when they would be stored alike.
bool istSkalar(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool istListe(const QVariant& v)
{
    return v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QVariantList;
}

bool gleichwertig(const QVariant& a, const QVariant& b)
{
    if (a.metaType() == b.metaType())
        return a == b;
    if (istSkalar(a) && istSkalar(b))
        return a.toString() == b.toString();
    const auto listenartig
        = [](const QVariant& v) { return istListe(v) || v.typeId() == QMetaType::QString || !v.isValid(); };
    // An empty list is stored as "no value".
    if ((istListe(a) || istListe(b)) && listenartig(a) && listenartig(b))
        return a.toStringList() == b.toStringList();
    return a == b;
}

std::optional<bool> alsWahrheitswert(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong() != 0;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"1")
            return true;
        if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s == u"0")
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> alsGanzzahl(const QVariant& v)
{
    qlonglong zahl = 0;
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        zahl = v.toLongLong(&ok);
        break;
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong(&ok);
        ok = ok && u <= static_cast<qulonglong>(std::numeric_limits<int>::max());
        zahl = static_cast<qlonglong>(u);
        break;
    }
    case QMetaType::QString:
        zahl = v.toString().trimmed().toLongLong(&ok, 10);
        break;
    default:
        return std::nullopt;
    }
    if (!ok || zahl < std::numeric_limits<int>::min() || zahl > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(zahl);
}

std::optional<QString> alsText(const QVariant& v)
{
    if (istSkalar(v))
        return v.toString();
    return std::nullopt;
}

std::optional<QByteArray> alsDaten(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

std::optional<QStringList> alsTextliste(const QVariant& v)
{
    if (v.typeId() == QMetaType::QStringList || v.typeId() == QMetaType::QString)
        return v.toStringList();
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList liste;
        for (const QVariant& element : v.toList()) {
            if (element.typeId() != QMetaType::QString)
                return std::nullopt;
            liste.append(element.toString());
        }
        return liste;
    }
    return std::nullopt;
}

// The stored value when it can be read as T, else the default when it can, else T().
template <class T, class Lesen> T gelesen(const QVariant& gespeichert, const QVariant& standard, Lesen lesen)
{
    if (std::optional<T> wert = lesen(gespeichert))
        return *wert;
    return lesen(standard).value_or(T());
}

// Settings hold the creditor identifier and the database's place: owner only.
void nurFuerBesitzer(const QString& pfad)
{
    constexpr QFileDevice::Permissions andere = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (QFile::exists(pfad) && (QFile::permissions(pfad) & andere))
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// QSettings creates a missing folder with the umask's mode (0777 under umask 000) and a
// new file briefly with 0644 or 0666 before it is narrowed. So both exist, owner-only,
// before it writes: QSettings then keeps the file's mode.
void bereiteDateiVor(const QString& pfad)
{
    const QString ordner = QFileInfo(pfad).absolutePath();
    if (!Dateien::legeOrdnerAn(ordner))
        return; // QSettings reports the failed write
    const QByteArray lokalerOrdner = QFile::encodeName(ordner);
    struct stat st;
    if (::lstat(lokalerOrdner.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) != 0)
        ::chmod(lokalerOrdner.constData(), 0700);
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::close(fd);
    nurFuerBesitzer(pfad);
}

void schreibeAufPlatte(QSettings& settings)
{
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("Einstellungen: cannot write %s", qPrintable(settings.fileName()));
    nurFuerBesitzer(settings.fileName());
}

} // namespace

Einstellungen::Einstellungen(QString dateipfad, QObject* parent)
    : QObject(parent)
    , m_dateipfad(std::move(dateipfad))
{
}

Einstellungen& Einstellungen::shared()
{
    // Never deleted: worker threads may still read settings while the program ends.
    static Einstellungen* const instanz = [] {
        const QString pfad = QSettings(
            QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pennyquill"), QStringLiteral("Pennyquill"))
                                 .fileName();
        auto* einstellungen = new Einstellungen(pfad);
        einstellungen->registriereStandardwerte(standardwerte());
        // The change signal belongs to the GUI thread, whichever thread asked first.
        if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() != QThread::currentThread())
            einstellungen->moveToThread(app->thread());
        return einstellungen;
    }();
    return *instanz;
}

QVariantMap Einstellungen::standardwerte()
{
    return {
        // Application entry: tool tip delay in milliseconds, sample data off.
        { Einstellungsschluessel::tooltipVerzoegerung(), 250 },
        { Einstellungsschluessel::beispieldatenZeigen(), false },
        // Messages service: looking up the maker's messages is allowed.
        { Einstellungsschluessel::meldungenPruefen(), true },
        // The bank dialogue is logged unless switched off.
        { Einstellungsschluessel::protokollAktiv(), true },
        // Account page: period it opens with (-1: this year, in January also the last).
        { Einstellungsschluessel::standardzeitraum(), -1 },
        { Einstellungsschluessel::tagessaldoZeigen(), true },
        { Einstellungsschluessel::saldoverlaufZeigen(), true },
        // Security: idle minutes before the automatic lock, the Touch ID choice.
        { Einstellungsschluessel::autoLockMinuten(), 15 },
        { Einstellungsschluessel::touchID(), true },
        // Empty: the house colour; empty: no creditor identifier.
        { Einstellungsschluessel::akzentfarbe(), QString() },
        { Einstellungsschluessel::glaeubigerID(), QString() },
        // Statement print options.
        { QStringLiteral("druckKategorien"), true },
        { QStringLiteral("druckSummen"), true },
        { QStringLiteral("druckZweckKurz"), false },
        { QStringLiteral("druckNeuesteZuerst"), true },
        { QStringLiteral("druckKontostand"), true },
        { QStringLiteral("druckTagessaldo"), true },
        { QStringLiteral("druckNachKonto"), false },
        // Sidebar and share charts.
        { QStringLiteral("sidebarKategorienOffen"), true },
        { QStringLiteral("grafik.konten"), QStringLiteral("torte") },
        { QStringLiteral("grafik.kategorien"), QStringLiteral("torte") },
        { QStringLiteral("grafik.kategorien.offen"), true },
    };
}

// A QSettings per call: QSettings is reentrant but not thread-safe, and one object shared
// between threads would also flush itself from its own thread's event loop.
QVariant Einstellungen::gespeichert(const QString& key) const
{
    QSettings settings(m_dateipfad, QSettings::NativeFormat);
    return settings.value(key);
}

QVariant Einstellungen::wirksam(const QString& key) const
{
    QVariant wert = gespeichert(key);
    return wert.isValid() ? wert : m_standardwerte.value(key);
}

QVariant Einstellungen::wert(const QString& key) const
{
    QMutexLocker sperre(&m_mutex);
    return wirksam(key);
}

bool Einstellungen::wahrheitswert(const QString& key) const
{
    QMutexLocker sperre(&m_mutex);
    return gelesen<bool>(gespeichert(key), m_standardwerte.value(key), alsWahrheitswert);
}

int Einstellungen::ganzzahl(const QString& key) const
{
    QMutexLocker sperre(&m_mutex);
    return gelesen<int>(gespeichert(key), m_standardwerte.value(key), alsGanzzahl);
}

QString Einstellungen::text(const QString& key) const
{
    QMutexLocker sperre(&m_mutex);
    return gelesen<QString>(gespeichert(key), m_standardwerte.value(key), alsText);
}

QByteArray Einstellungen::daten(const QString& key) const
{
    QMutexLocker sperre(&m_mutex);
    return gelesen<QByteArray>(gespeichert(key), m_standardwerte.value(key), alsDaten);
}

QStringList Einstellungen::textliste(const QString& key) const
{
    QMutexLocker sperre(&m_mutex);
    return gelesen<QStringList>(gespeichert(key), m_standardwerte.value(key), alsTextliste);
}

bool Einstellungen::hatWert(const QString& key) const
{
    QMutexLocker sperre(&m_mutex);
    return gespeichert(key).isValid();
}

void Einstellungen::setzen(const QString& key, const QVariant& wert)
{
    if (!wert.isValid()) {
        entfernen(key);
        return;
    }
    bool geaendert = false;
    {
        QMutexLocker sperre(&m_mutex);
        // A value the file holds already is not written again: no write (and no wait for the
        // disk) where a window only restores a state.
        const QVariant gespeichertVorher = gespeichert(key);
        if (gespeichertVorher.isValid() && gleichwertig(gespeichertVorher, wert))
            return;
        const QVariant vorher = gespeichertVorher.isValid() ? gespeichertVorher : m_standardwerte.value(key);
        bereiteDateiVor(m_dateipfad);
        QSettings settings(m_dateipfad, QSettings::NativeFormat);
        settings.setValue(key, wert);
        schreibeAufPlatte(settings);
        geaendert = !gleichwertig(vorher, wirksam(key));
    }
    if (geaendert)
        melde({ key });
}

void Einstellungen::entfernen(const QString& key)
{
    bool geaendert = false;
    {
        QMutexLocker sperre(&m_mutex);
        const QVariant vorher = wirksam(key);
        QSettings settings(m_dateipfad, QSettings::NativeFormat);
        if (!settings.contains(key))
            return;
        bereiteDateiVor(m_dateipfad);
        settings.remove(key);
        schreibeAufPlatte(settings);
        geaendert = !gleichwertig(vorher, wirksam(key));
    }
    if (geaendert)
        melde({ key });
}

void Einstellungen::registriereStandardwerte(const QVariantMap& werte)
{
    QStringList geaendert;
    {
        QMutexLocker sperre(&m_mutex);
        for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
            const QVariant vorher = wirksam(it.key());
            m_standardwerte.insert(it.key(), it.value());
            if (!gleichwertig(vorher, wirksam(it.key())))
                geaendert.append(it.key());
        }
    }
    if (!geaendert.isEmpty())
        melde(geaendert);
}

QMetaObject::Connection Einstellungen::beiAenderung(const QString& key, QObject* context, std::function<void()> aktion)
{
    return connect(this, &Einstellungen::geaendert, context, [key, aktion = std::move(aktion)](const QString& k) {
        if (k == key)
            aktion();
    });
}

void Einstellungen::melde(const QStringList& keys)
{
    if (QThread::currentThread() == thread()) {
        for (const QString& key : keys)
            Q_EMIT geaendert(key);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, keys] {
            for (const QString& key : keys)
                Q_EMIT geaendert(key);
        },
        Qt::QueuedConnection);
}

} // namespace pq

#include "moc_Einstellungen.cpp"
