#include "support/Rechnungsdateien.h"
#include "support/TestSupport.h"
#include "ui/orders/Rechnungsablage.h"
#include "ui/orders/UeberweisungFenster.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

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

    Auftragsargumente a;
    a.konten = { BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s) };
    a.speichern = [](const Zahlungsauftrag&) {};
    a.close = [] {};
    UeberweisungFenster fenster(a);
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
