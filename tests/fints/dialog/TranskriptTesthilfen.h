#pragma once

#include "SitzungTesthilfen.h"

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSLeser.h"
#include "support/FinTSTestdaten.h"

#include <gtest/gtest.h>

namespace pq::test {

// Recorded dialogs of another client replayed against our dialog. The bank compares our
// requests segment by segment with the recorded ones; where we differ on purpose, the test
// changes the expectation and says why.
class TranskriptTest : public SitzungTest
{
protected:
    // The steps of a transcript of phpfints/<datei>, from step `ab` (counted from 1) on.
    static QList<BankSchritt> schritte(const QString& pfad, const QString& datei, int ab)
    {
        return schritteAus(transkript(pfad, QStringLiteral("phpfints/") + datei)).mid(ab - 1);
    }

    // We send HKVVB with BPD version 0 (we keep no parameter data between dialogs); the other
    // client sent the version it knew.
    static void bpdFassungNull(BankSchritt& schritt)
    {
        for (FinTS::Segment& s : *schritt.erwartet) {
            if (s.kopf.kennung == u"HKVVB")
                s.elemente[0] = FinTS::Element::text(QStringLiteral("0"));
        }
    }

    // A DKB dialog from the synchronisation on (the first two steps are the other client's
    // anonymous dialog); both dialog initialisations send BPD version 0.
    static QList<BankSchritt> dkb(const QString& pfad, const QString& datei)
    {
        QList<BankSchritt> s = schritte(pfad, QStringLiteral("dkb/") + datei, 3);
        if (s.size() >= 3) {
            bpdFassungNull(s[0]);
            bpdFassungNull(s[2]);
        }
        return s;
    }

    // The reply of `ziel` gets the parameter segments of the first reply of the transcript
    // (the other client's anonymous dialog, which we do not run).
    static void mitBpdAus(const QString& pfad, const QString& datei, BankSchritt& ziel)
    {
        const QList<BankSchritt> alle = schritte(pfad, datei, 1);
        static const QStringList keineBpd { QStringLiteral("HNHBK"), QStringLiteral("HNHBS"), QStringLiteral("HIRMG"),
            QStringLiteral("HIRMS") };
        QList<FinTS::Segment> bpd;
        for (const FinTS::Segment& seg : FinTSLeser::lies(*alle.front().vollstaendig).segmente) {
            if (!keineBpd.contains(seg.kopf.kennung))
                bpd.append(seg);
        }
        if (ziel.vollstaendig) {
            FinTS::Nachricht nachricht = FinTS::entpacke(FinTSLeser::lies(*ziel.vollstaendig));
            nachricht.segmente.removeIf([](const FinTS::Segment& seg) { return seg.kopf.kennung.startsWith(u"HN"); });
            ziel.vollstaendig.reset();
            ziel.antwort = nachricht.segmente;
        }
        ziel.antwort.append(bpd);
    }

    static void ohne(BankSchritt& schritt, const QString& kennung)
    {
        schritt.erwartet->removeIf([&](const FinTS::Segment& s) { return s.kopf.kennung == kennung; });
    }

    // `heute`: the day the dialog takes for today (the bank's storage period counts from it).
    std::unique_ptr<FinTSSitzung> dialog(SkriptBank& bank, const QString& bankleitzahl,
        std::optional<QDate> heute = std::nullopt, const QString& benutzer = QStringLiteral("test@user"))
    {
        FinTSSitzung::Umgebung umgebung;
        umgebung.versand = bank.versand();
        umgebung.buch = buch.get();
        umgebung.uhr = &uhr;
        if (heute)
            umgebung.zeitpunkt = [tag = *heute] { return QDateTime(tag, QTime(12, 0)); };
        return std::make_unique<FinTSSitzung>(bankleitzahl, QStringLiteral("https://banking.example/fints30"),
            QStringLiteral("PQTESTPRODUKT"), QStringLiteral("1.0"), FinTS::Zugang::neu(benutzer, std::nullopt), pin,
            freigabe, std::move(umgebung));
    }

    static QStringList kennungen(const FinTS::Antwort& antwort)
    {
        QStringList codes;
        for (const FinTS::Rueckmeldung& r : antwort.alleRueckmeldungen())
            codes.append(r.code);
        return codes;
    }
};

} // namespace pq::test
