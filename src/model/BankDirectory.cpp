/*
 * Provides the bank list as a directory cached for the whole process. shared reads it once under a
 * mutex from the configured sources and hands out copies; neuLaden and setzeQuellen drop the
 * cache, so the next shared call reads again. gelesen loads the list shipped with the program and
 * prefers a stored list only when one is configured, readable and newer by its header. Lookups go
 * by bank code, either given directly or taken from an IBAN.
 */
#include "model/BankDirectory.h"

#include "model/BankAccount.h"
#include "model/IBAN.h"
#include "model/Json.h"
#include "platform/Dateien.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

// Set by the build to the list it generated, so that tests and a program run from the
// build tree find the list without installing it.
#ifndef PQ_BANKLISTE_IM_BAU
#define PQ_BANKLISTE_IM_BAU ""
#endif

namespace pq {

namespace {

struct Speicher
{
    QMutex sperre;
    std::optional<BankDirectory> gehalten;
    std::optional<BankDirectory::Quellen> quellen; // the defaults until a test sets its own
};

Speicher& speicher()
{
    // A function-local static, so the mutex and the cache are created on first use.
    static Speicher s;
    return s;
}

} // namespace

BankDirectory BankDirectory::aus(QByteArrayView data)
{
    Bankenliste::Inhalt inhalt = Bankenliste::lies(data);
    return BankDirectory { std::move(inhalt.banken), inhalt.kopf };
}

BankDirectory BankDirectory::ausDemProgrammpaket()
{
    return gelesen(programmpaketDatei(), QString(), QString());
}

QString BankDirectory::programmpaketDatei()
{
    // Without a QCoreApplication there is no application directory, so only the build-tree path is
    // tried.
    if (QCoreApplication::instance()) {
        const QString installiert
            = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pennyquill/banken.json");
        if (QFileInfo::exists(installiert))
            return QFileInfo(installiert).absoluteFilePath();
    }
    return QString::fromUtf8(PQ_BANKLISTE_IM_BAU);
}

BankDirectory BankDirectory::gelesen(const QString& eingebauteDatei, const QString& ordner, const QString& schluessel)
{
    BankDirectory eingebaut;
    try {
        eingebaut = aus(Dateien::lies(eingebauteDatei, Bankenliste::maxListengroesse));
    } catch (const UserError&) {
        // Missing, unreadable or damaged: no bank is found, which every caller handles.
    }
    // Without both a folder and a key no stored list is looked for.
    if (ordner.isEmpty() || schluessel.isEmpty())
        return eingebaut;
    const std::optional<QByteArray> abgelegt = Bankenliste::abgelegteNutzdaten(ordner, schluessel);
    if (!abgelegt)
        return eingebaut;
    try {
        BankDirectory gespeichert = aus(*abgelegt);
        // The stored list replaces the built-in one whole; entries are never mixed.
        if (Bankenliste::istNeuer(gespeichert.kopf, eingebaut.kopf))
            return gespeichert;
    } catch (const JsonFehler&) {
    }
    // Reached when the stored list is not newer than the built-in one or could not be parsed.
    return eingebaut;
}

BankDirectory BankDirectory::shared()
{
    Speicher& s = speicher();
    const QMutexLocker sperre(&s.sperre);
    if (!s.gehalten) {
        // Default Quellen unless setzeQuellen has set others.
        const Quellen q = s.quellen.value_or(Quellen {});
        s.gehalten = gelesen(q.eingebauteDatei, q.ordner, q.schluessel);
    }
    // Returned by value, so a caller keeps its list even after a reload drops the cache.
    return *s.gehalten;
}

void BankDirectory::neuLaden()
{
    Speicher& s = speicher();
    const QMutexLocker sperre(&s.sperre);
    s.gehalten.reset();
}

void BankDirectory::setzeQuellen(const Quellen& quellen)
{
    Speicher& s = speicher();
    const QMutexLocker sperre(&s.sperre);
    s.quellen = quellen;
    // The cache is dropped together with the sources, so the next shared call reads from the new
    // ones.
    s.gehalten.reset();
}

std::optional<BankInfo> BankDirectory::bank(const QString& bankCode) const
{
    const auto it = banken.constFind(bankCode);
    if (it == banken.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<BankInfo> BankDirectory::bankAus(const QString& from) const
{
    // A string in which IBAN::bankCode finds no bank code yields no bank.
    const std::optional<QString> code = IBAN::bankCode(from);
    if (!code)
        return std::nullopt;
    return bank(*code);
}

std::optional<BankInfo> bank(const BankAccount& konto)
{
    // Goes through the shared cache on every call, so it sees a reload or new sources.
    return BankDirectory::shared().bank(konto.bankCode());
}

} // namespace pq
