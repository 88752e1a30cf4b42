#include "SitzungTesthilfen.h"

#include "fints/message/FinTSSyntax.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

const Verfahrensangabe app { QStringLiteral("942"), QStringLiteral("App-Freigabe"), QStringLiteral("Decoupled") };
const Verfahrensangabe foto { QStringLiteral("972"), QStringLiteral("Foto-TAN"), QStringLiteral("HHD"), true };

const QString upd = QStringLiteral("HIUPA:20:4:3+test?@user+3+0'"
                                   "HIUPD:21:6:3+1234567::280:12345678+DE02123456780001234567+test?@user+1+EUR+"
                                   "Erika Muster++Girokonto++HKKAZ:1+HKSAL:1'"
                                   "HIUPD:22:6:3+7654321::280:12345678+DE02123456780007654321+test?@user+10+EUR+"
                                   "Erika Muster++Tagesgeld++HKSAL:1'"
                                   "HIUPD:23:6:3+++test?@user++EUR'");

// The intake's log lines for replies of several shapes, in the order of one exchange.
TEST_F(SitzungTest, IntakeWritesParameterAndReturnCodeLines)
{
    struct Zeile
    {
        const char* name;
        QString antwort;
        QStringList zeilen; // the entries after the two exchange lines
    };
    const Zeile faelle[] = {
        { "BPD with two methods", angenommen + bpd(7, { app, foto }),
            { u"Antwort: 0010 Nachricht entgegengenommen."_s,
                u"BPD Fassung 78: Testbank eG, 2 Geschäftsvorfälle, TAN-Verfahren 942 App-Freigabe, 972 Foto-TAN"_s } },
        { "BPD without version, institute and methods", angenommen + QStringLiteral("HITANS:3:7:3+1+1+1+J:N:0'"),
            { u"Antwort: 0010 Nachricht entgegengenommen."_s,
                u"BPD Fassung ?: ohne Namen, 1 Geschäftsvorfälle, TAN-Verfahren "_s } },
        { "UPD with two accounts", angenommen + upd,
            { u"Antwort: 0010 Nachricht entgegengenommen."_s, u"UPD Fassung 3: 2 Konten"_s,
                u"  DE02123456780001234567 „Girokonto“: Umsätze über HKKAZ, 2 Aufträge"_s,
                u"  DE02123456780007654321 „Tagesgeld“: kein Umsatzabruf, 1 Auftrag"_s } },
        { "only a customer system id", angenommen + QStringLiteral("HISYN:3:4:3+NEUE-ID'"),
            { u"Antwort: 0010 Nachricht entgegengenommen."_s } },
        { "parameters of a return code",
            QStringLiteral("HIRMG:2:2+3060::Bitte beachten Sie die Hinweise.'"
                           "HIRMS:3:2:4+3920::Zugelassene Verfahren:942::972+0020::Auftrag ausgeführt.'"),
            { u"Antwort: 3060 Bitte beachten Sie die Hinweise."_s, u"Antwort: 3920 Zugelassene Verfahren [942 | 972]"_s,
                u"Antwort: 0020 Auftrag ausgeführt."_s } },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        buch->leeren();
        SkriptBank bank(pin, { schritt(fall.antwort) });
        auto s = sitzung(bank);
        s->sende({ FinTS::synchronisierung(0) }, { .pruefeFehler = false }, {});
        const QStringList zeilen = texte();
        ASSERT_EQ(zeilen.size(), fall.zeilen.size() + 2);
        EXPECT_TRUE(zeilen.at(0).startsWith(QStringLiteral("Sende an ") + adresse + QStringLiteral(": HNHBK:1:3+")));
        EXPECT_TRUE(zeilen.at(1).startsWith(QStringLiteral("Empfange (200, 0.25 s): HNHBK:1:3+")));
        EXPECT_EQ(zeilen.mid(2).join(u'\n').toStdString(), fall.zeilen.join(u'\n').toStdString());
    }
}

TEST_F(SitzungTest, NothingIsLoggedWhileTheLogIsOff)
{
    buch = std::make_unique<Protokoll>(ordner.path(), false);
    SkriptBank bank(pin, { schritt(angenommen + bpd(7, { app }) + upd), schritt(dialogEnde) });
    auto s = sitzung(bank);
    s->ermittleTanVerfahren({});
    EXPECT_TRUE(buch->dateien().isEmpty());
    // The parameters are taken over all the same.
    EXPECT_FALSE(s->benutzer().konten.isEmpty());
    EXPECT_EQ(s->bankparameter().institut, u"Testbank eG");
}

// One logon exchange as the log holds it: the logon line, the message sent with the
// signature removed, the reply, its return codes, then the BPD and UPD summaries.
TEST_F(SitzungTest, LogonExchangeLogGolden)
{
    SkriptBank bank(pin,
        { schritt(angenommen + QStringLiteral("HIRMS:3:2:5+3076::Keine starke Authentifizierung.'") + bpd(7, { app })
            + upd) });
    auto s = sitzung(bank);
    s->waehleRoh(QStringLiteral("942"), std::nullopt, std::nullopt);
    s->anmelden(false, {});
    // The key name of the encryption head carries eight zero bytes, as the bank expects them; the
    // log shows them as visible escapes.
    const QString nullen = u"\\x00"_s.repeated(8);
    const QString signatur = u"HNSHA\u2026(Signatur mit PIN und TAN entfernt)'"_s;
    const QStringList erwartet = {
        u"Anmeldung bei BLZ 12345678 über https://fints.testbank.example/pintan, Sicherheitsfunktion 942"_s,
        u"Sende an https://fints.testbank.example/pintan: HNHBK:1:3+000000000378+300+0+1'"
        u"HNVSK:998:3+PIN:2+998+1+1::0+1:20261117:091530+2:2:13:@8@"_s
            + nullen
            + u":5:1+280:12345678:test?@user:V:0:0+0'HNVSD:999:1+@232@"
              u"HNSHK:2:4+PIN:2+942+4711+1+1+1::0+1+1:20261117:091530+1:999:1+6:10:16+280:12345678:test?@user:S:0:0'"
              u"HKIDN:3:2+280:12345678+test?@user+0+1'HKVVB:4:3+0+0+0+PQTESTPRODUKT+1.0'HKTAN:5:6+4+HKIDN'"_s
            + signatur + u"'HNHBS:7:1+1'"_s,
        u"Empfange (200, 0.25 s): HNHBK:1:3+000000000869+300+SKRIPTDIALOG1+1'"
        u"HNVSK:998:3+PIN:1+998+1+1::0+1:20261117:103000+2:2:13:@8@"_s
            + nullen
            + u":5:1+280:0::V:0:0+0'HNVSD:999:1+@731@"
              u"HNSHK:2:4+PIN:1+999+1234567+1+1+1::0+1+1:20261117:103000+1:999:1+6:10:16+280:0::S:0:0'"
              u"HIRMG:3:2+0010::Nachricht entgegengenommen.'HIRMS:4:2:5+3076::Keine starke Authentifizierung.'"
              u"HIBPA:5:3:3+78+280:12345678+Testbank eG+3+1+300'"
              u"HITANS:6:7:3+1+1+1+J:N:0:942:2:APP-FREIGABE:Decoupled:1:App-Freigabe:6:1:TAN-Nummer:6:N:2:N:0:0:N:N:"
              u"00:0:N:1::::N:N'"
              u"HIPINS:7:1:3+1+1+0+5:20:6:Benutzerkennung:'HITABS:8:4:3+1+1+0'HIUPA:9:4:3+test?@user+3+0'"
              u"HIUPD:10:6:3+1234567::280:12345678+DE02123456780001234567+test?@user+1+EUR+Erika Muster++Girokonto++"
              u"HKKAZ:1+HKSAL:1'"
              u"HIUPD:11:6:3+7654321::280:12345678+DE02123456780007654321+test?@user+10+EUR+Erika Muster++Tagesgeld++"
              u"HKSAL:1'"
              u"HIUPD:12:6:3+++test?@user++EUR'"_s
            + signatur + u"'HNHBS:14:1+1'"_s,
        u"Antwort: 0010 Nachricht entgegengenommen."_s,
        u"Antwort: 3076 Keine starke Authentifizierung."_s,
        u"BPD Fassung 78: Testbank eG, 2 Geschäftsvorfälle, TAN-Verfahren 942 App-Freigabe"_s,
        u"UPD Fassung 3: 2 Konten"_s,
        u"  DE02123456780001234567 „Girokonto“: Umsätze über HKKAZ, 2 Aufträge"_s,
        u"  DE02123456780007654321 „Tagesgeld“: kein Umsatzabruf, 1 Auftrag"_s,
    };
    EXPECT_EQ(texte().join(u'\n').toStdString(), erwartet.join(u'\n').toStdString());
}

// PINs and TANs made of FinTS syntax characters stay out of the log in both their plain and
// their escaped form, through a logon, a TAN exchange and a logoff (checked after each test).
TEST_F(SitzungTest, SecretsWithSyntaxCharactersStayOutOfTheLog)
{
    for (const QString& geheim : { QStringLiteral("a'b?c+d:e@f"), QStringLiteral("??''"), QStringLiteral("@12@") }) {
        SCOPED_TRACE(geheim.toStdString());
        buch->leeren();
        pin = QStringLiteral("P") + geheim;
        const QString tan = QStringLiteral("T") + geheim;
        tans.append(tan);
        freigabe->tan = [tan](const FinTS::TanAufforderung&, std::stop_token) { return std::optional<QString>(tan); };
        // The bank echoes what it was sent, in a return code's text and in a segment.
        BankSchritt mitTan = schritt(angenommen + u"HIRMS:3:2:3+0020::Mit TAN "_s + FinTSSyntax::entwerte(tan)
            + u" ausgeführt.'HISAL:4:7:3+Ihre PIN "_s + FinTSSyntax::entwerte(pin) + u"'"_s);
        mitTan.tan = tan;
        SkriptBank bank(pin,
            { schritt(angenommen + QStringLiteral("HITAN:3:6:5+4++noref+nochallenge'")
                  + bpd(6, { foto }, { { u"HKSAL"_s, true } })),
                schritt(angenommen + QStringLiteral("HITAN:4:6:3+4++REF-9+Bitte TAN eingeben'")), mitTan,
                schritt(dialogEnde) });
        auto s = sitzung(bank);
        s->waehleRoh(QStringLiteral("972"), QStringLiteral("Handy"), std::nullopt);
        s->anmelden(false, {});
        s->sende(segmente(QStringLiteral("HKSAL:0:7+DE02123456780001234567::280:12345678+N'")),
            { .segmentkennung = QStringLiteral("HKSAL") }, {});
        s->abmelden();
        EXPECT_TRUE(bank.fertig());
        const QStringList zeilen = texte();
        EXPECT_EQ(
            std::count_if(zeilen.cbegin(), zeilen.cend(), [](const QString& z) { return z.startsWith(u"Sende an "); }),
            4);
        pruefeOhneGeheimnisse();
    }
}

} // namespace
