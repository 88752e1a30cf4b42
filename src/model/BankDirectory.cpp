#include "model/BankDirectory.h"

#include "model/BankAccount.h"
#include "model/IBAN.h"
#include "model/Json.h"

#include <QCoreApplication>
#include <QFile>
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

json::Limits grenzen()
{
    json::Limits l;
    l.maxBytes = Bankenliste::maxListengroesse;
    l.maxDepth = 8;
    l.maxStringBytes = 64 * 1024;
    l.maxValues = 4 * 1024 * 1024;
    return l;
}

QHash<QString, BankInfo> banken(const json::Value& karte)
{
    const json::Value::Object& mitglieder = karte.asObject(u"banken");
    QHash<QString, BankInfo> ergebnis;
    ergebnis.reserve(mitglieder.size());
    for (const auto& [bankCode, eintrag] : mitglieder) {
        const QString wo = QStringLiteral("Bank ") + json::zitiert(bankCode);
        const json::ObjectReader r(eintrag, wo);
        BankInfo info { bankCode, r.required<QString>(u"n"), r.required<QString>(u"o"),
            r.optional<QString>(u"b").value_or(QString()), r.optional<QString>(u"u").value_or(QString()) };
        // Two entries for one bank code would leave it to chance which address is used.
        if (ergebnis.contains(bankCode))
            throw JsonFehler(QStringLiteral("Die Bankleitzahl ") + json::zitiert(bankCode)
                + QStringLiteral(" steht mehrfach in der Liste."));
        ergebnis.insert(bankCode, std::move(info));
    }
    return ergebnis;
}

BankDirectory huelle(const json::Value& wurzel)
{
    const json::ObjectReader r(wurzel, u"Bankenliste");
    const qint64 fassung = r.required<qint64>(u"fassung");
    const QString stand = r.required<QString>(u"stand");
    const json::Value* karte = wurzel.find(u"banken");
    if (!karte || karte->isNull())
        throw JsonFehler(QStringLiteral("In der Bankenliste fehlt „banken“."));
    BankDirectory ergebnis { banken(*karte), {} };
    ergebnis.kopf = Bankenliste::Kopf { fassung, stand, ergebnis.banken.size() };
    return ergebnis;
}

BankDirectory nackteKarte(const json::Value& wurzel)
{
    BankDirectory ergebnis { banken(wurzel), {} };
    ergebnis.kopf = Bankenliste::Kopf { 0, QString(), ergebnis.banken.size() };
    return ergebnis;
}

std::optional<QByteArray> liesDatei(const QString& pfad)
{
    QFile datei(pfad);
    if (pfad.isEmpty() || !datei.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray inhalt = datei.read(Bankenliste::maxListengroesse + 1);
    if (inhalt.size() > Bankenliste::maxListengroesse || datei.error() != QFileDevice::NoError)
        return std::nullopt;
    return inhalt;
}

struct Speicher
{
    QMutex sperre;
    std::optional<BankDirectory> gehalten;
    std::optional<BankDirectory::Quellen> quellen; // the defaults until a test sets its own
};

Speicher& speicher()
{
    static Speicher s;
    return s;
}

} // namespace

BankDirectory BankDirectory::aus(QByteArrayView data)
{
    const json::Value wurzel = json::parse(data, grenzen());
    try {
        return huelle(wurzel);
    } catch (const JsonFehler&) {
        // Not the wrapper: the bare map's error is the one that tells what is wrong.
    }
    return nackteKarte(wurzel);
}

BankDirectory BankDirectory::ausDemProgrammpaket()
{
    return gelesen(programmpaketDatei(), QString(), QString());
}

QString BankDirectory::programmpaketDatei()
{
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
    if (const std::optional<QByteArray> daten = liesDatei(eingebauteDatei)) {
        try {
            eingebaut = aus(*daten);
        } catch (const JsonFehler&) {
            // A damaged installation: no bank is found, which every caller handles.
        }
    }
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
    return eingebaut;
}

BankDirectory BankDirectory::shared()
{
    Speicher& s = speicher();
    const QMutexLocker sperre(&s.sperre);
    if (!s.gehalten) {
        const Quellen q = s.quellen.value_or(Quellen {});
        s.gehalten = gelesen(q.eingebauteDatei, q.ordner, q.schluessel);
    }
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
    const std::optional<QString> code = IBAN::bankCode(from);
    if (!code)
        return std::nullopt;
    return bank(*code);
}

std::optional<BankInfo> bank(const BankAccount& konto)
{
    return BankDirectory::shared().bank(konto.bankCode());
}

} // namespace pq
