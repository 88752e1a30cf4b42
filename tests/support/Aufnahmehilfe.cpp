/*
 * Prepares a picture-taking program with an isolated profile, German settings and an output
 * folder, and provides the widget capture and a fixed list of everyday postings. beginne must run
 * before the application object exists, because it changes the environment the program reads at
 * start.
 */
#include "support/Aufnahmehilfe.h"

#include "model/Decimal.h"
#include "model/Lokalisierung.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace pq::test {

std::optional<Aufnahmehilfe> Aufnahmehilfe::beginne(int argc, char** argv)
{
    // Without an output folder only the usage line is printed; argv[0] is used when present.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argc > 0 ? argv[0] : "aufnahmen");
        return std::nullopt;
    }
    Aufnahmehilfe hilfe;
    // Held through a unique_ptr so the helper stays movable into the optional; the temporary
    // profile lives as long as the helper.
    hilfe.m_profil = std::make_unique<QTemporaryDir>();
    if (!hilfe.m_profil->isValid()) {
        std::fprintf(stderr, "no temporary profile: %s\n", qPrintable(hilfe.m_profil->errorString()));
        return std::nullopt;
    }
    for (const char* name : { "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME" }) {
        // Each variable gets a lower-cased subfolder, e.g. XDG_DATA_HOME becomes
        // "<profil>/xdg_data_home".
        const QString pfad = hilfe.m_profil->path() + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(pfad);
        // Owner-only access, as required for XDG_RUNTIME_DIR.
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, pfad.toLocal8Bit());
    }
    qputenv("TZ", "Europe/Berlin");
    // ICU formats the amounts and dates, so it must be German too.
    Lokalisierung::setzeGebietsschema(QStringLiteral("de_DE"));
    hilfe.m_ziel = QDir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(hilfe.m_ziel.absolutePath())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return std::nullopt;
    }
    return hilfe;
}

bool speichere(QWidget* widget, const QDir& ziel, const QString& name)
{
    // 200 ms of event processing before the grab, so pending layout and paint events run.
    QTest::qWait(200);
    const QString pfad = ziel.filePath(name + QStringLiteral(".png"));
    const bool ok = widget->grab().save(pfad);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(pfad));
    return ok;
}

QList<Posting> alltagsumsaetze()
{
    struct Eintrag
    {
        int tage;
        const char* betrag;
        const char* name;
        const char* zweck;
        bool vorgemerkt;
    };
    // tage counts days before now; vorgemerkt marks the entry as pending.
    static constexpr Eintrag alltag[] = {
        { 0, "-54.20", "REWE Markt", "Kartenzahlung girocard", true },
        { 0, "-3.80", "Bäckerei Kamps", "Kartenzahlung", true },
        { 1, "-89.00", "Stadtwerke München", "Abschlag Strom EREF: 4711-2026 MREF: SWM-1234", false },
        { 2, "2450.00", "Muster GmbH", "Gehalt Dezember", false },
        { 2, "-12.99", "Streamingdienst", "Monatsbeitrag", false },
        { 5, "-750.00", "Hausverwaltung Meier", "Miete Dezember Whg. 3", false },
        { 9, "-42.17", "Tankstelle", "Kartenzahlung", false },
    };
    QList<Posting> umsaetze;
    int nummer = 0;
    for (const Eintrag& a : alltag) {
        Posting p;
        p.id = QStringLiteral("alltag%1").arg(++nummer);
        // Each entry is also nummer × 10 minutes earlier, so entries on the same day get distinct
        // times: alltag1 10 minutes before now, alltag2 20.
        p.bookingDate = QDateTime::currentDateTimeUtc().addDays(-a.tage).addSecs(-nummer * 600);
        // Dereferenced without a check; every literal above is a valid decimal.
        p.amount = *Decimal::parse(QByteArrayView(a.betrag));
        p.currencyCode = QStringLiteral("EUR");
        p.counterpartyName = QString::fromUtf8(a.name);
        p.counterpartyIBAN = QStringLiteral("DE89370400440532013000");
        p.purpose = QString::fromUtf8(a.zweck);
        p.isPending = a.vorgemerkt;
        umsaetze.append(p);
    }
    return umsaetze;
}

} // namespace pq::test
