#include "support/Rechnungsdateien.h"
#include "support/TestSupport.h"
#include "ui/orders/Rechnungsablage.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/invoice/Zwischenablage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// A transfer window over one account that keeps nothing.
Auftragsargumente xvArgumente()
{
    Auftragsargumente a;
    a.konten = { BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s) };
    a.speichern = [](const Zahlungsauftrag&) {};
    a.close = [] {};
    return a;
}

} // namespace

// Another program (xclip) copies a PDF to the X clipboard: the paste button names it within a
// second, and pasting reads it. Runs on a real X server (its own ctest test under xvfb-run);
// skipped on the offscreen platform.
TEST(RechnungsablageUnterXvfb, APdfCopiedByAnotherProgramIsOfferedAndRead)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X server: the test rechnungsablage_unter_xvfb runs it";
    PQ_REQUIRE_PROGRAM(u"/usr/bin/xclip"_s);
    QTemporaryDir ordner;
    const QString pdf = ordner.filePath(u"rechnung.pdf"_s);
    ASSERT_TRUE(Rechnungen::schreibePdf(pdf,
        { { { u"Muster GmbH | Musterweg 5 | 12345 Musterstadt"_s, u"Rechnungsnummer: X-11"_s, u"Gesamtbetrag 49,90 €"_s,
            u"IBAN DE89 3704 0044 0532 0130 00"_s } } }));

    UeberweisungFenster fenster(xvArgumente());
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    QPushButton* knopf = fenster.ablagefeld()->einfuegenSchaltflaeche();

    // xclip keeps serving the clipboard in the background until another owner takes it.
    const Prozessergebnis kopiert = ausfuehren(
        u"/usr/bin/xclip"_s, { u"-selection"_s, u"clipboard"_s, u"-t"_s, u"application/pdf"_s, u"-i"_s, pdf }, {}, 20);
    ASSERT_EQ(kopiert.exitCode, 0) << kopiert.stdErr.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return knopf->text() == u"PDF aus der Zwischenablage einfügen"_s; }, 1100))
        << knopf->text().toStdString();

    fenster.ablagefeld()->rechnungEinfuegen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster.modell().meldung.has_value(); }, 20000));
    EXPECT_EQ(fenster.modell().meldung->titel, u"Import aus Zwischenablage"_s);
    EXPECT_EQ(fenster.modell().empfaenger, u"Muster GmbH"_s);
    EXPECT_EQ(fenster.modell().betrag, u"49,9"_s);

    // Taking the clipboard back ends xclip.
    QGuiApplication::clipboard()->setText(u"ende"_s);
    QTest::qWait(100);
}

// Another program copies the text of an e-mail: the paste button offers bank data, and pasting
// reads the invoice from the text fetched for the button. xclip serves a set number of
// fetches and then quits: after the button and the paste it still serves one more, so the
// text crossed over once. While no window shows the button, a change fetches nothing.
TEST(RechnungsablageUnterXvfb, TextCopiedByAnotherProgramIsFetchedOnceForButtonAndPaste)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X server: the test rechnungsablage_unter_xvfb runs it";
    PQ_REQUIRE_PROGRAM(u"/usr/bin/xclip"_s);
    // An e-mail with the payment data at its start and a long quoted history after it.
    QByteArray mail = QStringList { u"Sehr geehrte Kundin,"_s, u"Rechnungsnummer: M-4711"_s, u"Gesamtbetrag 123,45 €"_s,
        u"Bitte überweisen Sie an DE89 3704 0044 0532 0130 00."_s, QString() }
                          .join(u'\n')
                          .toUtf8();
    while (mail.size() < 512 * 1024)
        mail += "> Zitat einer älteren Nachricht ohne Bankdaten\n";
    const QByteArray gruss = "Nur ein Gruß, keine Bankdaten\n";
    // xclip reads the text from its input and serves `abrufe` fetches of it in the background.
    const auto kopiere = [](const QByteArray& text, int abrufe) {
        const Prozessergebnis e = ausfuehren(u"/usr/bin/xclip"_s,
            { u"-selection"_s, u"clipboard"_s, u"-t"_s, u"UTF8_STRING"_s, u"-l"_s, QString::number(abrufe) }, text, 20);
        return e.exitCode == 0;
    };
    // Another program's fetch, as a third party.
    const auto holeSelbst = [] {
        return ausfuehren(
            u"/usr/bin/xclip"_s, { u"-o"_s, u"-selection"_s, u"clipboard"_s, u"-t"_s, u"UTF8_STRING"_s }, {}, 20)
            .stdOut;
    };

    UeberweisungFenster fenster(xvArgumente());
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    QPushButton* knopf = fenster.ablagefeld()->einfuegenSchaltflaeche();

    const qsizetype vorher = Zwischenablage::textAbrufe();
    ASSERT_TRUE(kopiere(mail, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return knopf->text() == u"Bankdaten in der Zwischenablage einfügen"_s; }, 1100))
        << knopf->text().toStdString();
    // Further looks at the same change fetch nothing.
    fenster.ablagefeld()->ablageAnsehen();
    EXPECT_TRUE(Zwischenablage::vorschau()->bankdaten);

    fenster.ablagefeld()->rechnungEinfuegen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster.modell().meldung.has_value(); }, 20000));
    EXPECT_EQ(fenster.modell().meldung->titel, u"Import aus Zwischenablage"_s);
    EXPECT_EQ(fenster.modell().iban, u"DE89 3704 0044 0532 0130 00"_s);
    EXPECT_EQ(fenster.modell().betrag, u"123,45"_s);
    EXPECT_EQ(Zwischenablage::textAbrufe(), vorher + 1);
    // xclip has one fetch left: the window took one.
    EXPECT_EQ(holeSelbst(), mail);

    // Hidden, the window looks at no change: xclip's only fetch is left for another program.
    fenster.hide();
    const int stand = Zwischenablage::stand();
    ASSERT_TRUE(kopiere(gruss, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zwischenablage::stand() != stand; }, 5000));
    QTest::qWait(1100);
    EXPECT_EQ(Zwischenablage::textAbrufe(), vorher + 1);
    EXPECT_EQ(holeSelbst(), gruss);

    // Shown again, the window fetches what is on the clipboard now, once.
    const int zuletzt = Zwischenablage::stand();
    ASSERT_TRUE(kopiere(gruss, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zwischenablage::stand() != zuletzt; }, 5000));
    QTest::qWait(200);
    fenster.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return knopf->text() == u"Text aus der Zwischenablage einfügen"_s; }, 2100))
        << knopf->text().toStdString();
    EXPECT_EQ(Zwischenablage::textAbrufe(), vorher + 2);

    // Taking the clipboard back ends xclip.
    QGuiApplication::clipboard()->setText(u"ende"_s);
    QTest::qWait(100);
}
