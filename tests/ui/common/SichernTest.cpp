#include "ui/common/Sichern.h"

#include "support/FalscherArbeitsplatz.h"
#include "ui/common/Arbeitsplatz.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// A file another program left at `pfad`.
bool legeDateiAn(const QString& pfad, const QByteArray& inhalt)
{
    QFile datei(pfad);
    return datei.open(QIODevice::WriteOnly) && datei.write(inhalt) == inhalt.size();
}

} // namespace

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
    EXPECT_EQ(arbeitsplatz.speicherendung, u"csv"_s);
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

// The save dialog is Qt's own on every desktop (a platform theme's chooser would add the
// extension only after it closed, so it would not ask): a name typed without the extension gets
// it before the dialog closes, the dialog asks about the file of the full name with the name as
// plain text, "Abbrechen" returns to the dialog with the file as it was, "Ersetzen" chooses it.
TEST(Sichern, TheDialogAsksBeforeReplacingANameTypedWithoutItsExtension)
{
    QTemporaryDir ordner;
    const QString name = u"<b>umsaetze"_s;
    QFile alt(ordner.filePath(name + u".csv"_s));
    ASSERT_TRUE(legeDateiAn(alt.fileName(), "alt"));
    QWidget fenster;
    fenster.show();
    std::optional<std::optional<QString>> antwort;
    Arbeitsplatz::system().waehleSpeicherort(fenster, u"Pennyquill-Umsaetze.csv"_s, { Dateityp::csv().filter() },
        u"csv"_s, [&](const std::optional<QString>& pfad) { antwort = pfad; });
    auto* dialog = fenster.findChild<QFileDialog*>(u"sichern"_s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // Drawn inside the program, not by the desktop.
    auto* feld = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(feld, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), u"Sichern"_s);
    EXPECT_EQ(dialog->defaultSuffix(), u"csv"_s);
    dialog->setDirectory(ordner.path());
    // Typed over the proposed name, as a user does.
    feld->selectAll();
    QTest::keyClicks(feld, name);

    auto frage = [&]() -> QMessageBox* {
        for (auto* b : dialog->findChildren<QMessageBox*>(u"sichernErsetzen"_s))
            if (b->isVisible())
                return b;
        return nullptr;
    };
    struct Fall
    {
        bool ersetzen;
    };
    for (const Fall fall : { Fall { false }, Fall { true } }) {
        SCOPED_TRACE(fall.ersetzen ? "Ersetzen" : "Abbrechen");
        static_cast<QDialog*>(dialog)->accept(); // public there
        QMessageBox* box = frage();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), u"„<b>umsaetze.csv“ gibt es schon."_s);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_TRUE(box->isModal());
        EXPECT_FALSE(antwort); // nothing chosen while it asks
        if (fall.ersetzen) {
            box->findChild<QPushButton*>(u"ersetzen"_s)->click();
            ASSERT_TRUE(antwort);
            EXPECT_EQ(*antwort, ordner.filePath(name + u".csv"_s));
        } else {
            box->reject();
            EXPECT_FALSE(antwort);
            EXPECT_TRUE(dialog->isVisible());
        }
        ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
        EXPECT_EQ(alt.readAll(), "alt"); // the dialog only chose; nothing was written yet
        alt.close();
    }
}

// A name that names no file yet is chosen without a question, with the extension added.
TEST(Sichern, TheDialogAsksOnlyAboutAFileThatExists)
{
    QTemporaryDir ordner;
    QWidget fenster;
    fenster.show();
    std::optional<std::optional<QString>> antwort;
    Arbeitsplatz::system().waehleSpeicherort(fenster, u"a.csv"_s, { Dateityp::csv().filter() }, u"csv"_s,
        [&](const std::optional<QString>& pfad) { antwort = pfad; });
    auto* dialog = fenster.findChild<QFileDialog*>(u"sichern"_s);
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(ordner.path());
    dialog->selectFile(u"neu"_s);
    static_cast<QDialog*>(dialog)->accept(); // public there
    EXPECT_EQ(dialog->findChild<QMessageBox*>(u"sichernErsetzen"_s), nullptr);
    ASSERT_TRUE(antwort);
    EXPECT_EQ(*antwort, QDir(ordner.path()).filePath(u"neu.csv"_s));
}

// A name whose extension can only be added after the dialog (it has another dot) is asked
// about by the save panel itself when a file of the full name exists.
TEST(Sichern, AFileGainingItsExtensionAfterTheDialogIsNotReplacedUnasked)
{
    QTemporaryDir ordner;
    QFile alt(ordner.filePath(u"bericht.v2.csv"_s));
    ASSERT_TRUE(legeDateiAn(alt.fileName(), "alt"));
    FalscherArbeitsplatz arbeitsplatz;
    arbeitsplatz.speicherort = ordner.filePath(u"bericht.v2"_s);
    SystemSichern sichern(arbeitsplatz);
    QWidget fenster;
    fenster.show();
    QList<bool> ergebnisse;
    struct Fall
    {
        bool ersetzen;
        QByteArray inhalt;
    };
    for (const Fall& fall : { Fall { false, "alt" }, Fall { true, "neu" } }) {
        SCOPED_TRACE(fall.ersetzen ? "Ersetzen" : "Abbrechen");
        ergebnisse.clear();
        sichern.zeige(fenster, "neu", u"Bericht"_s, Dateityp::csv(), [&](bool ok) { ergebnisse.append(ok); });
        QMessageBox* box = nullptr;
        for (auto* b : fenster.findChildren<QMessageBox*>(u"sichernErsetzen"_s))
            if (b->isVisible())
                box = b;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), u"„bericht.v2.csv“ gibt es schon."_s);
        EXPECT_TRUE(ergebnisse.isEmpty());
        if (fall.ersetzen)
            box->findChild<QPushButton*>(u"ersetzen"_s)->click();
        else
            box->reject();
        EXPECT_EQ(ergebnisse, QList<bool> { fall.ersetzen });
        ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
        EXPECT_EQ(alt.readAll(), fall.inhalt);
        alt.close();
    }
    EXPECT_FALSE(QFile::exists(ordner.filePath(u"bericht.v2"_s)));
}

// The dialog's list gives sizes and dates in German whatever the desktop's language.
TEST(Sichern, TheDialogListsSizesAndDatesInGerman)
{
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(u"umsaetze.csv"_s);
    ASSERT_TRUE(legeDateiAn(datei, "dreizehn Byte"));
    const QDateTime geaendert = QFileInfo(datei).lastModified();
    QWidget fenster;
    fenster.show();
    Arbeitsplatz::system().waehleSpeicherort(
        fenster, u"a.csv"_s, { Dateityp::csv().filter() }, u"csv"_s, [](const std::optional<QString>&) {});
    auto* dialog = fenster.findChild<QFileDialog*>(u"sichern"_s);
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(ordner.path());
    auto* liste = dialog->findChild<QTreeView*>(u"treeView"_s);
    ASSERT_NE(liste, nullptr);
    QModelIndex zeile;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QAbstractItemModel* m = liste->model();
            for (int i = 0; i < m->rowCount(liste->rootIndex()); ++i) {
                const QModelIndex z = m->index(i, 0, liste->rootIndex());
                if (z.data().toString() == u"umsaetze.csv"_s)
                    zeile = z;
            }
            return zeile.isValid();
        },
        10'000));
    EXPECT_EQ(zeile.siblingAtColumn(1).data().toString(), u"13 Bytes"_s);
    EXPECT_EQ(
        zeile.siblingAtColumn(3).data().toString(), QLocale(QLocale::German).toString(geaendert, QLocale::ShortFormat));
    dialog->reject();
}
