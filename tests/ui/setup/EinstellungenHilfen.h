/*
 * Shared fixtures for the settings-tab tests: a settings file in a throwaway folder seeded with
 * the program's defaults, a scripted messages service, and a reader for a file's last non-empty
 * line. The fake service's public fields act as both its script and its log. A test sets the
 * answer, counts and flags before a call, then reads the recorded calls afterwards. With
 * zurueckhalten set, pruefe returns a future that stays open until the test calls gibFrei.
 */
#pragma once

#include "app/Meldungsquelle.h"
#include "platform/Einstellungen.h"
#include "store/AccountStore.h"
#include "support/FalscherArbeitsplatz.h"

#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace pq::test {

// A settings file of its own, with the program's defaults.
struct Einstellungsdatei
{
    QTemporaryDir tmp;
    // Declared after tmp because members are built in declaration order, so the folder exists
    // before the file path is taken from it.
    Einstellungen einstellungen { tmp.filePath(QStringLiteral("einstellungen.conf")) };

    Einstellungsdatei() { einstellungen.registriereStandardwerte(Einstellungen::standardwerte()); }
};

// A messages service that answers what the test sets, at once or when released.
class FalscheMeldungsquelle : public Meldungsquelle
{
public:
    Ergebnis antwort;
    std::optional<QDateTime> zuletzt;
    std::optional<int> vorrat;
    int ausgeblendet = 0;
    QString fassung = QStringLiteral("0");
    bool zurueckhalten = false;
    QList<std::pair<QDateTime, bool>> aufrufe;
    QList<QDateTime> wiederGezeigt;

    std::optional<Meldung> offen() const override { return std::nullopt; }
    QFuture<Ergebnis> pruefe(const QDateTime& jetzt, bool erzwingen) override
    {
        aufrufe.append({ jetzt, erzwingen });
        if (!zurueckhalten)
            return QtFuture::makeReadyFuture(antwort);
        // Each held call replaces any earlier promise, so gibFrei can only complete the latest
        // look-up.
        m_offen.emplace();
        m_offen->start();
        return m_offen->future();
    }
    void gibFrei(const Ergebnis& e)
    {
        // Needs a held-back pruefe to have run first; finishing the promise hands e to whoever
        // waits on that future.
        m_offen->addResult(e);
        m_offen->finish();
    }
    void wegklicken(const Meldung&) override { }
    void zeigeAusgeblendeteWieder(const QDateTime& jetzt) override
    {
        wiederGezeigt.append(jetzt);
        ausgeblendet = 0;
    }
    std::optional<QDateTime> zuletztGeprueft() const override { return zuletzt; }
    std::optional<int> anzahlImVorrat() const override { return vorrat; }
    int anzahlAusgeblendet() const override { return ausgeblendet; }
    QString fassungImBetrieb() const override { return fassung; }

private:
    std::optional<QPromise<Ergebnis>> m_offen;
};

inline QString letzteZeile(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Empty lines are skipped, so a trailing newline still yields the last written line; an
    // unreadable file yields an empty string.
    const QStringList zeilen = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return zeilen.isEmpty() ? QString() : zeilen.last();
}

} // namespace pq::test
