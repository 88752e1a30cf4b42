#include "ui/common/Sichern.h"

#include "support/FalscherArbeitsplatz.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

TEST(Sichern, ProposedNames)
{
    const Dateityp xml = Dateityp::xml();
    const Dateityp ofx = Dateityp::ofx();
    struct Fall
    {
        QString name;
        Dateityp typ;
        QString erwartet;
    };
    const QList<Fall> faelle {
        { u"  Umsätze: Januar/Februar \n"_s, Dateityp::sta(), u"Umsätze- Januar-Februar.sta"_s },
        { u"a\\b"_s, Dateityp::csv(), u"a-b.csv"_s },
        { u"   "_s, xml, u"Ohne Titel.xml"_s },
        { u""_s, xml, u"Ohne Titel.xml"_s },
        { u"Auszug.ofx"_s, ofx, u"Auszug.ofx"_s },
        // The extension is compared exactly, case included.
        { u"Auszug.OFX"_s, ofx, u"Auszug.OFX.ofx"_s },
        { u"Bericht"_s, Dateityp { {}, u"Daten"_s }, u"Bericht"_s },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Sichern::dateiname(f.name, f.typ), f.erwartet) << f.name.toStdString();
    EXPECT_EQ(Dateityp::csv().filter(), u"CSV-Text (*.csv)"_s);
}

TEST(Sichern, WritesWhereTheDesktopSays)
{
    QTemporaryDir ordner;
    FalscherArbeitsplatz arbeitsplatz;
    SystemSichern sichern(arbeitsplatz);
    QWidget fenster;
    fenster.show();
    QList<bool> ergebnisse;
    auto fertig = [&](bool ok) { ergebnisse.append(ok); };

    // Confirmed: the bytes land under the path chosen; a name without the extension gets it.
    arbeitsplatz.speicherort = ordner.filePath(u"export"_s);
    sichern.zeige(fenster, "inhalt", u"Pennyquill-Umsaetze"_s, Dateityp::csv(), fertig);
    EXPECT_EQ(arbeitsplatz.speichernamen, QStringList { u"Pennyquill-Umsaetze.csv"_s });
    EXPECT_EQ(arbeitsplatz.speicherfilter, QStringList { u"CSV-Text (*.csv)"_s });
    EXPECT_EQ(ergebnisse, QList<bool> { true });
    QFile datei(ordner.filePath(u"export.csv"_s));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_EQ(datei.readAll(), "inhalt");

    // Cancelled: nothing written, nothing shown.
    arbeitsplatz.speicherort.reset();
    sichern.zeige(fenster, "x", u"b"_s, Dateityp::csv(), fertig);
    EXPECT_EQ(ergebnisse, (QList<bool> { true, false }));
    EXPECT_EQ(fenster.findChild<QMessageBox*>(), nullptr);
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"export.csv"_s });
}

TEST(Sichern, AFailedWriteWarnsAndLeavesNothing)
{
    QTemporaryDir ordner;
    // The target's folder is a regular file.
    QFile blocker(ordner.filePath(u"kein-ordner"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FalscherArbeitsplatz arbeitsplatz;
    arbeitsplatz.speicherort = ordner.filePath(u"kein-ordner/Pennyquill-Umsaetze.sta"_s);
    SystemSichern sichern(arbeitsplatz);
    QWidget fenster;
    fenster.show();
    QList<bool> ergebnisse;
    sichern.zeige(fenster, "daten", u"Pennyquill-Umsaetze"_s, Dateityp::sta(), [&](bool ok) { ergebnisse.append(ok); });

    auto* box = fenster.findChild<QMessageBox*>(u"sichernFehler"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->text(), u"Die Datei ließ sich nicht sichern."_s);
    EXPECT_TRUE(box->informativeText().startsWith(u"Pennyquill-Umsaetze.sta: "_s))
        << box->informativeText().toStdString();
    EXPECT_GT(box->informativeText().size(), QStringLiteral("Pennyquill-Umsaetze.sta: ").size());
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), u"OK"_s);
    EXPECT_TRUE(ergebnisse.isEmpty()); // told once the warning is dismissed
    box->buttons().first()->click();
    EXPECT_EQ(ergebnisse, QList<bool> { false });
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"kein-ordner"_s });
    QFile rest(ordner.filePath(u"kein-ordner"_s));
    EXPECT_EQ(rest.size(), 0);
}
