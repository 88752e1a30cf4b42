#pragma once

#include "SitzungTesthilfen.h"

#include "fints/message/FinTSNachricht.h"

#include <gtest/gtest.h>

namespace pq::test {

// A logged-on dialog against a scripted bank, for the business operations: the first step
// answers the logon with the standard parameter data plus what the test adds; the steps after
// it answer the operation's requests.
class VorfallTest : public SitzungTest
{
protected:
    static inline const QString ohneSca
        = QStringLiteral("HIRMS:3:2:5+3076::Starke Kundenauthentifizierung nicht notwendig.'"
                         "HITAN:4:7:5+4++noref+nochallenge'");
    static inline const Verfahrensangabe pushTan { QStringLiteral("921"), QStringLiteral("pushTAN 2.0"),
        QStringLiteral("HHD"), true };
    static inline const Verfahrensangabe appFreigabe { QStringLiteral("942"), QStringLiteral("App-Freigabe"),
        QStringLiteral("Decoupled"), false };

    // The logon step with these parameter segments (wire text) and TAN flags, then `danach`.
    static QList<BankSchritt> mitAnmeldung(
        const QString& parameter, QList<BankSchritt> danach, const QList<std::pair<QString, bool>>& tanPflicht = {})
    {
        QList<BankSchritt> s { schritt(
            angenommen + ohneSca + bpd(7, { pushTan, appFreigabe }, tanPflicht) + parameter) };
        s.append(danach);
        return s;
    }

    // Logs on with the method given (push TAN by default).
    std::unique_ptr<FinTSSitzung> angemeldet(SkriptBank& bank, const Verfahrensangabe& verfahren = pushTan)
    {
        auto s = sitzung(bank);
        s->waehle(verfahrenAus(7, verfahren), QStringLiteral("Handy"));
        s->anmelden(false, {});
        EXPECT_TRUE(s->angemeldet());
        return s;
    }

    // The segment ids of every request after the logon, one list per message; "nothing sent"
    // reads as an empty list.
    static QList<QStringList> gesendet(const SkriptBank& bank)
    {
        QList<QStringList> liste;
        const QList<BankAnfrage> anfragen = bank.anfragen();
        for (qsizetype i = 1; i < anfragen.size(); ++i)
            liste.append(anfragen.at(i).kennungen());
        return liste;
    }

    // The wire text of the first segment with this id in request n after the logon (from 1).
    static QString draht(const SkriptBank& bank, qsizetype n, const QString& kennung)
    {
        const QList<BankAnfrage> anfragen = bank.anfragen();
        if (n >= anfragen.size())
            return QStringLiteral("<keine Anfrage>");
        const FinTS::Segment* s = anfragen.at(n).segment(kennung);
        return s ? FinTS::schreibe(*s) : QStringLiteral("<kein ") + kennung + u'>';
    }

    static FinTS::Kontobezug girokonto(QStringList erlaubt = {})
    {
        FinTS::Kontobezug k;
        k.kontonummer = QStringLiteral("1234567890");
        k.bankleitzahl = blz;
        k.iban = QStringLiteral("DE02120300000000202051");
        k.bic = QStringLiteral("BYLADEM1001");
        k.erlaubteVorfaelle = std::move(erlaubt);
        return k;
    }

    // A reply of one business segment: its return codes (segment level) and segments.
    static BankSchritt antwort(const QString& segmente) { return schritt(angenommen + segmente); }
};

// Wire text of a binary element holding `inhalt` (Latin-1 text or bytes).
inline QString binaerText(const QByteArray& inhalt)
{
    return u'@' + QString::number(inhalt.size()) + u'@' + QString::fromLatin1(inhalt);
}

} // namespace pq::test
