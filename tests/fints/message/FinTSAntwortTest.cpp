/*
 * Tests how bank replies are read: `FinTS::lies` unwraps the encrypted envelope, collects return
 * codes and derives errors, allowed TAN methods and the dialog id, and `FinTSFehler` builds the
 * texts shown to the user. The helpers chain together: `umschlag` builds a raw envelope, the local
 * `lies` turns the bytes into a `FinTS::Nachricht` with `FinTSLeser`, and `FinTS::lies` then
 * interprets that message. `codes` reduces return code lists to their code strings, so a whole
 * order can be compared as one joined string.
 */
#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSFehler.h"
#include "fints/message/FinTSLeser.h"

#include "support/FinTSTestdaten.h"

#include <gtest/gtest.h>

using namespace pq;

namespace {

FinTS::Nachricht lies(const QByteArray& text)
{
    return FinTSLeser::lies(text);
}

// Wraps `innen` as the binary element of HNVSD; its `@n@` length prefix comes from `innen.size()`,
// so the inner text can be any length. The header names the dialog id DIALOG.
QByteArray umschlag(const QByteArray& innen)
{
    return "HNHBK:1:3+000000000000+300+DIALOG+1+DIALOG:1'HNVSK:998:3+PIN:1+998+1+2::0+1+2:2:13:@8@00000000:5:1+"
           "280:12030000:u:V:0:0+0'HNVSD:999:1+@"
        + QByteArray::number(innen.size()) + '@' + innen + "'HNHBS:5:1+1'";
}

QStringList codes(const QList<FinTS::Rueckmeldung>& liste)
{
    QStringList ergebnis;
    for (const FinTS::Rueckmeldung& r : liste)
        ergebnis.append(r.code);
    return ergebnis;
}

} // namespace

TEST(FinTSAntwort, UnwrapsTheEnvelopeAndCollectsCodesInTheirOrder)
{
    const QByteArray innen = "HNSHK:2:4+PIN:1+999+1+1+1+2::0+1+1+1:999:1+6:10:16+280:12030000:u:S:0:0'"
                             "HIRMG:3:2+0010::Nachricht entgegengenommen.+3920::Verfahren:912:MS::942+0100'"
                             "HIRMS:4:2:4+9050::Teilweise fehlerhaft.'HIRMS:5:2:3+3076::Keine SCA.+9800:2:Abbruch'"
                             "HIRMS:6:2+:::x+0020::ohne Bezug'HISAL:7:5:3+1'HNSHA:8:2+1'";
    const FinTS::Antwort antwort = FinTS::lies(lies(umschlag(innen)));

    QStringList kennungen;
    for (const FinTS::Segment& s : antwort.nachricht.segmente)
        kennungen.append(s.kopf.kennung);
    // The inner segments take the place of HNVSD, and the signature head and tail (HNSHK, HNSHA)
    // drop out of the list, while HNHBK, HNVSK and HNHBS stay.
    EXPECT_EQ(kennungen.join(u' '), QStringLiteral("HNHBK HNVSK HIRMG HIRMS HIRMS HIRMS HISAL HNHBS"));
    EXPECT_EQ(antwort.dialogID, QStringLiteral("DIALOG"));
    EXPECT_EQ(antwort.segmente(QStringLiteral("HISAL")).size(), 1);

    // Message codes first, then segment codes by ascending reference; 0 (no reference) first.
    EXPECT_EQ(codes(antwort.alleRueckmeldungen()).join(u' '), QStringLiteral("0010 3920 0100 0020 3076 9800 9050"));
    // Only the 9xxx codes count as errors: 9800 from HIRMS reference 3 and 9050 from reference 4,
    // in the same order as above. The 3xxx codes are not errors.
    EXPECT_EQ(codes(antwort.fehler()).join(u' '), QStringLiteral("9800 9050"));
    EXPECT_FALSE(antwort.istFehlerfrei());
    // The 3920 group has the parts 912, MS, an empty part and 942, but only 912 and 942 come out
    // as methods.
    EXPECT_EQ(antwort.erlaubteTanVerfahren(), (QStringList { QStringLiteral("912"), QStringLiteral("942") }));

    EXPECT_EQ(antwort.zurNachricht[0],
        (FinTS::Rueckmeldung {
            QStringLiteral("0010"), std::nullopt, QStringLiteral("Nachricht entgegengenommen."), {} }));
    EXPECT_EQ(antwort.zurNachricht[2], (FinTS::Rueckmeldung { QStringLiteral("0100"), std::nullopt, QString(), {} }));
    // The second part of "9800:2:Abbruch" is the reference element, so it reads as "2".
    EXPECT_EQ(antwort.meldung(QStringLiteral("9800"))->bezugselement, QStringLiteral("2"));
    EXPECT_FALSE(antwort.meldung(QStringLiteral("3955")).has_value());
}

// A reply whose inner message cannot be read has codes nobody can see; taking it for a reply
// without errors would report a refused order as accepted. It is refused as unreadable.
TEST(FinTSAntwort, AnUnreadableInnerMessageIsAnErrorNotASuccess)
{
    const struct
    {
        QByteArray nachricht;
        FinTSLeser::Fehler::Fall fall;
    } faelle[] = {
        { umschlag("HIRMG:3:2+9800::Abbruch"), FinTSLeser::Fehler::Fall::segmentOhneEnde },
        { umschlag("HIRMG:3:2+@50@9800'"), FinTSLeser::Fehler::Fall::binaerUnvollstaendig },
        { "HNHBK:1:3+000000000000+300+D+1'HNVSD:999:1+HIRMG?:3?:2+9800'HNHBS:3:1+1'",
            FinTSLeser::Fehler::Fall::verschluesselteDatenUnlesbar },
        { "HNHBK:1:3+000000000000+300+D+1'HNVSD:999:1'HNHBS:3:1+1'",
            FinTSLeser::Fehler::Fall::verschluesselteDatenUnlesbar },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.nachricht.toStdString());
        // The outer parse succeeds in every case; only the interpretation in `FinTS::lies` must
        // throw.
        const FinTS::Nachricht gelesen = lies(fall.nachricht);
        try {
            FinTS::lies(gelesen);
            ADD_FAILURE() << "accepted";
        } catch (const FinTSLeser::Fehler& fehler) {
            // The expected cases are: a segment with no closing apostrophe, a binary element that
            // claims 50 bytes but holds fewer, an HNVSD whose element is escaped text rather than
            // binary, and an HNVSD with no element at all.
            EXPECT_EQ(fehler.fall(), fall.fall);
        }
        // Unwrapping alone stays lenient and keeps the segment in place.
        EXPECT_EQ(FinTS::entpacke(gelesen), gelesen);
    }
}

TEST(FinTSAntwort, ReturnCodeElementsAndMissingHeader)
{
    // A group whose code part is empty gives no return code, even when later parts carry text. The
    // empty group gives none either.
    EXPECT_FALSE(FinTS::rueckmeldung(FinTS::Element::gruppe({ QString(), QString(), QStringLiteral("x") })));
    EXPECT_FALSE(FinTS::rueckmeldung(FinTS::Element::gruppe({})));
    EXPECT_EQ(FinTS::rueckmeldung(FinTS::Element::gruppe({ QStringLiteral("3920"), QString(), QStringLiteral("T"),
                  QStringLiteral("912"), QStringLiteral("942") })),
        (FinTS::Rueckmeldung { QStringLiteral("3920"), std::nullopt, QStringLiteral("T"),
            { QStringLiteral("912"), QStringLiteral("942") } }));
    // A binary part reads as empty text: as first part it gives no code.
    EXPECT_FALSE(FinTS::rueckmeldung(FinTS::Element::binaer(QByteArrayLiteral("0010"))));

    // A bare HIRMG with no HNHBK still reads. There is no dialog id, and the reply counts as free
    // of errors because 0010 is not an error.
    const FinTS::Antwort ohneKopf = FinTS::lies(lies("HIRMG:2:2+0010'"));
    EXPECT_FALSE(ohneKopf.dialogID.has_value());
    EXPECT_TRUE(ohneKopf.istFehlerfrei());
}

TEST(FinTSFehler, TextsForTheUser)
{
    // An empty code list falls back to a generic sentence. Otherwise each code is written as "code
    // text".
    EXPECT_EQ(FinTSFehler::abgewiesen({}).text(), QStringLiteral("Die Bank hat den Auftrag abgewiesen."));
    EXPECT_EQ(
        FinTSFehler::abgewiesen({ { QStringLiteral("9110"), std::nullopt, QStringLiteral("Unbekannter Aufbau"), {} } })
            .text(),
        QStringLiteral("9110 Unbekannter Aufbau"));
    // Several codes are joined by line breaks, in the order given.
    EXPECT_EQ(FinTSFehler::abgewiesen({ { QStringLiteral("9050"), std::nullopt, QStringLiteral("A"), {} },
                                          { QStringLiteral("9800"), std::nullopt, QStringLiteral("B"), {} } })
                  .text(),
        QStringLiteral("9050 A\n9800 B"));
    EXPECT_EQ(FinTSFehler::nichtAngeboten(QStringLiteral("die Saldenabfrage")).text(),
        QStringLiteral("Dieses Haus bietet die Saldenabfrage nicht an."));
    EXPECT_EQ(FinTSFehler::empfaengerNichtBestaetigt(std::nullopt).text(),
        QStringLiteral("Der Auftrag wurde nicht ausgeführt: Der Empfängername stimmt nicht mit dem Konto überein."));
    // When the bank reports the name it holds, a second sentence quotes it. With nullopt, that
    // sentence is left out.
    EXPECT_EQ(FinTSFehler::empfaengerNichtBestaetigt(QStringLiteral("Max Muster")).text(),
        QStringLiteral("Der Auftrag wurde nicht ausgeführt: Der Empfängername stimmt nicht mit dem Konto überein. "
                       "Die Bank führt dort „Max Muster“."));
    EXPECT_EQ(FinTSFehler(FinTSFehler::Fall::freigabeBliebAus).text(),
        QStringLiteral("Die Bank hat die Freigabe nicht bestätigt. Wurde sie in der App der Bank erteilt?"));
    EXPECT_EQ(FinTSFehler(FinTSFehler::Fall::keineKundensystemID).text(),
        QStringLiteral("Die Bank hat keine Kundensystem-ID vergeben."));
}
