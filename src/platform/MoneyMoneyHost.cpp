/*
 * Provides the hosts that answer MoneyMoney commands: one that is never installed, and one that
 * replays answers stored as files in a folder. `system` chooses between them on each call from an
 * environment variable and keeps one recorded host per folder for the life of the process.
 */
#include "platform/MoneyMoneyHost.h"

#include "platform/Dateien.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <mutex>

namespace pq {

namespace {

class MmhNirgends final : public MoneyMoneyHost
{
public:
    bool istInstalliert() const override { return false; }
    Antwort frage(const QString&) override { return Antwort::ohne(); }
};

class MmhAufgezeichnet final : public MoneyMoneyHost
{
public:
    explicit MmhAufgezeichnet(QString ordner)
        : m_ordner(std::move(ordner))
    {
    }

    bool istInstalliert() const override { return QFileInfo(m_ordner).isDir(); }

    // The file endings are tried in a fixed order, .antwort, then .fehler, then .leer, and the
    // first existing file wins. A read failure reported as UserError becomes an error answer with
    // number 0.
    Antwort frage(const QString& befehl) override
    {
        // An answer of all of MoneyMoney's transactions can be large; a recording is not.
        constexpr qsizetype hoechstens = qsizetype(256) * 1024 * 1024;
        const QString basis = QDir(m_ordner).filePath(dateiname(befehl));
        try {
            if (QFileInfo::exists(basis + QStringLiteral(".antwort")))
                return Antwort::mitText(
                    QString::fromUtf8(Dateien::lies(basis + QStringLiteral(".antwort"), hoechstens)));
            if (QFileInfo::exists(basis + QStringLiteral(".fehler"))) {
                const QString text = QString::fromUtf8(Dateien::lies(basis + QStringLiteral(".fehler"), 64 * 1024));
                const qsizetype umbruch = text.indexOf(u'\n');
                bool ok = false;
                // For example, "-43\nNot found" gives number -43 and message "Not found". A first
                // line that is not a number gives 0, and a file without a line break gives an
                // empty message.
                const int nummer = text.left(umbruch < 0 ? text.size() : umbruch).trimmed().toInt(&ok);
                return Antwort::mitFehler(
                    ok ? nummer : 0, umbruch < 0 ? QString() : text.mid(umbruch + 1).trimmed());
            }
            if (QFileInfo::exists(basis + QStringLiteral(".leer")))
                return Antwort::mitText(QString());
        } catch (const UserError& fehler) {
            return Antwort::mitFehler(0, fehler.text());
        }
        return Antwort::ohne();
    }

private:
    QString m_ordner;
};

} // namespace

MoneyMoneyHost& MoneyMoneyHost::nirgends()
{
    static MmhNirgends host;
    return host;
}

std::unique_ptr<MoneyMoneyHost> MoneyMoneyHost::aufgezeichnet(const QString& ordner)
{
    return std::make_unique<MmhAufgezeichnet>(ordner);
}

// For example, "a/b" becomes "a%2Fb", while "export accounts" keeps its blank.
QString MoneyMoneyHost::dateiname(const QString& befehl)
{
    // Blanks and quotation marks are kept readable; "/" and "%" can never stand in a name.
    return QString::fromLatin1(QUrl::toPercentEncoding(befehl, " \"-"));
}

MoneyMoneyHost& MoneyMoneyHost::system()
{
    const QString ordner = qEnvironmentVariable(umgebungsvariable());
    if (ordner.isEmpty())
        return nirgends();
    // One host per folder named, kept for the process: a caller may hold the reference.
    static std::mutex sperre;
    static QHash<QString, std::shared_ptr<MoneyMoneyHost>> hosts;
    const std::scoped_lock lock(sperre);
    // Hosts are never removed. Each lives on the heap behind a shared_ptr, so a returned reference
    // stays valid when the hash grows.
    std::shared_ptr<MoneyMoneyHost>& host = hosts[ordner];
    if (!host)
        host = aufgezeichnet(ordner);
    return *host;
}

} // namespace pq
