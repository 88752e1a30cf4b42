/*
 * Checks the log. maskiere hides PINs, TANs, passwords and the bank-message signature segment
 * while keeping the rest. schreibe appends masked, timestamped entries to one file per day, with a
 * two-line header, mode 0600 in a 0700 folder and \xNN escapes for control characters. Retention
 * keeps the seven newest day files and leaves foreign names alone. A switched-off log writes
 * nothing, and a log without a folder uses a private temporary folder. The helpers berlin and
 * escaped build fixed times and segment-escaped values for realistic input.
 */
#include "platform/Protokoll.h"
#include "platform/Programmversion.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace pq;

namespace {

// Seconds 3 and milliseconds 527 are fixed, so every entry line in these tests reads hh:mm:03.527.
QDateTime berlin(int jahr, int monat, int tag, int stunde = 9, int minute = 14)
{
    return QDateTime(QDate(jahr, monat, tag), QTime(stunde, minute, 3, 527), QTimeZone("Europe/Berlin"));
}

// Puts ? before each of ? ' + : @, as a value inside a segment is escaped; a'b becomes a?'b.
QString escaped(const QString& wert)
{
    QString raus;
    for (QChar c : wert) {
        if (QStringLiteral("?'+:@").contains(c))
            raus += u'?';
        raus += c;
    }
    return raus;
}

} // namespace

TEST(Protokoll, MaskingKeepsSegmentsAndHidesSecrets)
{
    struct Fall
    {
        QString ein;
        QString aus;
    };
    // An HNSHA segment is replaced as a whole by this text, which keeps the segment name and names
    // what was removed.
    const QString ersatz = QStringLiteral("HNSHA\u2026(Signatur mit PIN und TAN entfernt)");
    // Values after PIN, TAN or password keywords become an ellipsis, but keywords inside other
    // words (Spinat, TAN-Verfahren) are left alone. HNSHA is matched case-insensitively and after
    // leading blanks, and is cut up to its unescaped closing apostrophe.
    const Fall faelle[] = {
        { QStringLiteral("PIN: 12345"), QStringLiteral("PIN: \u2026") },
        { QStringLiteral("pin=1234&tan=5678"), QStringLiteral("pin=\u2026&tan=\u2026") },
        { QStringLiteral("{\"passwort\": \"geheim\"}"), QStringLiteral("{\"passwort\": \"\u2026\"}") },
        { QStringLiteral("TAN-Verfahren: 942"), QStringLiteral("TAN-Verfahren: 942") },
        { QStringLiteral("Spinat=5"), QStringLiteral("Spinat=5") },
        { QStringLiteral("Saldo: 12,00"), QStringLiteral("Saldo: 12,00") },
        { QStringLiteral("HNHBK:1:3+000000000120+300+0+1'HKIDN:2:2+280:12345678+kunde+0+1'HNSHA:3:2+777++1234:"
                         "918273'HNHBS:4:1+1'"),
            QStringLiteral("HNHBK:1:3+000000000120+300+0+1'HKIDN:2:2+280:12345678+kunde+0+1'") + ersatz
                + QStringLiteral("'HNHBS:4:1+1'") },
        { QStringLiteral("  hnsha:3:2+777++1234:918273  '"), ersatz + u'\'' },
        // An apostrophe inside a value is escaped and does not end the signature segment.
        { QStringLiteral("HNSHA:3:2+777++ab?'cd:918273'HNHBS:4:1+1'"), ersatz + QStringLiteral("'HNHBS:4:1+1'") },
        // The PIN-change segment carries the new PIN without a keyword.
        { QStringLiteral("HKPAE:5:1+NeuPin77'"), QStringLiteral("HKPAE:5:1+\u2026'") },
        // A capture heading glued to the message.
        { QStringLiteral("Gesendet: HNSHA:3:2+777++1234:918273'"), QStringLiteral("Gesendet: ") + ersatz + u'\'' },
        { QStringLiteral(""), QStringLiteral("") },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Protokoll::maskiere(f.ein), f.aus) << f.ein.toStdString();
}

TEST(Protokoll, DialogueWithSpecialCharacterPinLeavesNoFragmentInTheFile)
{
    QTemporaryDir tmp;
    const QString ordner = tmp.path() + QStringLiteral("/Log");
    // true switches writing on; the folder is created when the first entry is written.
    Protokoll protokoll(ordner, true);
    // The PIN holds every character the syntax escapes, so masking that stopped at the first
    // apostrophe or plus would leave a fragment.
    const QString pin = QStringLiteral("Qx'Zy?Wv+Ku:Jt@Hs");
    const QString tan = QStringLiteral("918273");
    const QString signiert = QStringLiteral("HNSHK:2:4+PIN:2+921+9876543+1+1+1::0+1+1:20260317:091403+1:999:1+6:10:"
                                            "16+280:12345678:kunde:S:0:0'HKIDN:3:2+280:12345678+kunde+0+1'HNSHA:4:2+"
                                            "9876543++")
        + escaped(pin) + u':' + tan + u'\'';
    // PIN/TAN messages carry the signed segments as binary data of HNVSD.
    const QString nachricht = QStringLiteral("HNHBK:1:3+000000000250+300+0+1'HNVSK:998:3+PIN:2+998+1+1::0+1:20260317:"
                                             "091403+2:2:13:@8@00000000:5:1+280:12345678:kunde:V:0:0+0'HNVSD:999:1+@")
        + QString::number(signiert.size()) + u'@' + signiert + QStringLiteral("'HNHBS:5:1+1'");
    // The same signed segments without the HNVSD binary wrapper, so both framings pass through the
    // masker.
    const QString offen = QStringLiteral("HNHBK:1:3+000000000250+300+0+1'") + signiert + QStringLiteral("HNHBS:5:1+1'");
    protokoll.schreibe(QStringLiteral("Gesendet:\n") + nachricht, QStringLiteral("Bank"), berlin(2026, 3, 17));
    protokoll.schreibe(offen, QStringLiteral("Bank"), berlin(2026, 3, 17, 9, 15));
    protokoll.schreibe(
        QStringLiteral("HKPAE:5:1+") + escaped(pin) + u'\'', QStringLiteral("Bank"), berlin(2026, 3, 17, 9, 16));

    const QString datei = ordner + QStringLiteral("/pennyquill-2026-03-17.log");
    const QString inhalt = QString::fromUtf8(test::dateiLesen(datei));
    ASSERT_FALSE(inhalt.isEmpty());
    // Splitting the PIN at its escaped characters yields every piece a partial mask could leave;
    // none may appear in the file.
    for (const QString& teil : pin.split(QRegularExpression(QStringLiteral("[?'+:@]"))))
        EXPECT_FALSE(inhalt.contains(teil)) << teil.toStdString() << "\n" << inhalt.toStdString();
    EXPECT_FALSE(inhalt.contains(tan));
    // The TAN's first four digits alone must be absent too, so a partly masked TAN is caught.
    EXPECT_FALSE(inhalt.contains(QStringLiteral("9182")));
    // Everything else of the message is kept.
    EXPECT_TRUE(inhalt.contains(QStringLiteral("HKIDN:3:2+280:12345678+kunde+0+1'")));
    EXPECT_TRUE(inhalt.contains(QStringLiteral("HNSHA\u2026(Signatur mit PIN und TAN entfernt)")));
    EXPECT_EQ(test::modus(datei), 0600);
    EXPECT_EQ(test::modus(ordner), 0700);
}

TEST(Protokoll, DayFileHeaderEntriesAndPermissions)
{
    QTemporaryDir tmp;
    const QString ordner = tmp.path() + QStringLiteral("/tief/Log");
    Protokoll protokoll(ordner, true);
    // CRLF, a blank line and a trailing newline go in; the expected lines below show the blank
    // line dropped and the continuation indented by four blanks.
    protokoll.schreibe(
        QStringLiteral("Erste Zeile\r\n\nzweite Zeile\n"), QStringLiteral("Ablage"), berlin(2026, 11, 17));
    const QString datei = ordner + QStringLiteral("/pennyquill-2026-11-17.log");
    EXPECT_EQ(test::modus(datei), 0600);
    // An empty entry still writes a timestamped line that ends after the source tag.
    protokoll.schreibe(QString(), QStringLiteral("Bank"), berlin(2026, 11, 17, 10, 0));
    EXPECT_EQ(test::modus(datei), 0600);

    const QStringList zeilen = QString::fromUtf8(test::dateiLesen(datei)).split(u'\n');
    // Six lines: two header lines, two for the first entry, one for the empty entry, and the empty
    // text after the final newline.
    ASSERT_EQ(zeilen.size(), 6) << zeilen.join(u'|').toStdString();
    EXPECT_TRUE(zeilen[0].startsWith(QStringLiteral("Pennyquill ")));
    EXPECT_TRUE(zeilen[0].contains(QStringLiteral(") auf ")));
    EXPECT_EQ(zeilen[1], QStringLiteral("Protokoll vom 2026-11-17"));
    EXPECT_EQ(zeilen[2], QStringLiteral("2026-11-17 09:14:03.527  [Ablage]  Erste Zeile"));
    EXPECT_EQ(zeilen[3], QStringLiteral("    zweite Zeile"));
    EXPECT_EQ(zeilen[4], QStringLiteral("2026-11-17 10:00:03.527  [Bank]  "));
    EXPECT_EQ(zeilen[5], QString());

    // An entry of yesterday goes into yesterday's file, with its own header.
    protokoll.schreibe(QStringLiteral("nachgetragen"), QStringLiteral("Bank"), berlin(2026, 11, 16));
    EXPECT_TRUE(QString::fromUtf8(test::dateiLesen(ordner + QStringLiteral("/pennyquill-2026-11-16.log")))
                    .startsWith(QStringLiteral("Pennyquill ")));
    // dateien names both files written, today's first.
    EXPECT_EQ(protokoll.dateien(), QStringList({ datei, ordner + QStringLiteral("/pennyquill-2026-11-16.log") }));
}

TEST(Protokoll, ControlCharactersBecomeVisibleEscapes)
{
    struct Fall
    {
        QString ein;
        QString aus;
    };
    // NUL, ESC, DEL and the C1 control U+009B become \xNN, while a tab and umlauts pass unchanged.
    const Fall faelle[] = {
        { QStringLiteral("HNVSK:998:3+@8@") + QString(8, QChar(0)) + QStringLiteral("+5'"),
            QStringLiteral("HNVSK:998:3+@8@\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00+5'") },
        { QStringLiteral("a\x01" "b\x1B[0m\x7F" "\u009Bc"), QStringLiteral("a\\x01b\\x1B[0m\\x7F\\x9Bc") },
        { QStringLiteral("Tab\tbleibt, Umlaut ä bleibt"), QStringLiteral("Tab\tbleibt, Umlaut ä bleibt") },
    };
    QTemporaryDir tmp;
    Protokoll protokoll(tmp.path(), true);
    for (const Fall& f : faelle) {
        protokoll.schreibe(f.ein, QStringLiteral("Bank"), berlin(2026, 11, 17));
        // zeile builds the same line that schreibe writes, ending in a newline.
        EXPECT_EQ(Protokoll::zeile(berlin(2026, 11, 17), QStringLiteral("Bank"), f.ein),
            QStringLiteral("2026-11-17 09:14:03.527  [Bank]  ") + f.aus + u'\n');
    }
    const QByteArray datei = test::dateiLesen(tmp.filePath(QStringLiteral("pennyquill-2026-11-17.log")));
    // The NUL bytes of the binary element reach the file only as their escapes.
    EXPECT_FALSE(datei.contains('\0'));
    EXPECT_TRUE(datei.contains("@8@\\x00\\x00"));
}

TEST(Protokoll, HeaderNamesVersionAndBuildNumberOrQuestionMarks)
{
    const QString vorher = QCoreApplication::applicationVersion();
    const QDateTime zeitpunkt = berlin(2026, 11, 17);
    // An empty version and an empty build number each show as ? in the header.
    QCoreApplication::setApplicationVersion(QString());
    Programmversion::setzeBuildnummer(QString());
    EXPECT_EQ(Programmversion::version(), std::nullopt);
    EXPECT_EQ(Programmversion::buildnummer(), std::nullopt);
    EXPECT_TRUE(Protokoll::kopf(zeitpunkt).startsWith(QStringLiteral("Pennyquill ? (?) auf ")));

    QCoreApplication::setApplicationVersion(QStringLiteral("1.2"));
    Programmversion::setzeBuildnummer(QStringLiteral("345"));
    EXPECT_EQ(Programmversion::buildnummer(), QStringLiteral("345"));
    EXPECT_TRUE(Protokoll::kopf(zeitpunkt).startsWith(QStringLiteral("Pennyquill 1.2 (345) auf ")));
    QCoreApplication::setApplicationVersion(vorher);
}

TEST(Protokoll, SwitchedOffWritesNothing)
{
    QTemporaryDir tmp;
    const QString ordner = tmp.path() + QStringLiteral("/Log");
    Protokoll protokoll(ordner, false);
    protokoll.schreibe(QStringLiteral("PIN: 1234"));
    EXPECT_FALSE(QFileInfo::exists(ordner));
}

TEST(Protokoll, RetentionKeepsSevenNewestDayFilesAndNothingElseIsTouched)
{
    QTemporaryDir tmp;
    const QString ordner = tmp.path();
    // Names that are not day files: another extension, month 13, a backup suffix and upper case;
    // none of them may be deleted.
    const QStringList fremde = { QStringLiteral("notizen.txt"), QStringLiteral("pennyquill-2026-13-01.log"),
        QStringLiteral("pennyquill-2026-11-01.log.bak"), QStringLiteral("PENNYQUILL-2026-11-02.log") };
    for (const QString& name : fremde)
        QFile(ordner + u'/' + name).open(QIODevice::WriteOnly);
    // Ten October files plus today's new one; keeping seven means 1 to 4 October are removed.
    for (int tag = 1; tag <= 10; ++tag)
        QFile(ordner + u'/' + Protokoll::dateiname(berlin(2026, 10, tag))).open(QIODevice::WriteOnly);

    Protokoll protokoll(ordner, true);
    protokoll.schreibe(QStringLiteral("neuer Tag"), QStringLiteral("Bank"), berlin(2026, 11, 17));
    QStringList erwartet = { QStringLiteral("pennyquill-2026-11-17.log") };
    for (int tag = 10; tag >= 5; --tag)
        erwartet.append(Protokoll::dateiname(berlin(2026, 10, tag)));
    // protokolle filters out foreign names and sorts the day files newest first.
    EXPECT_EQ(Protokoll::protokolle(QDir(ordner).entryList(QDir::Files)), erwartet);
    for (const QString& name : fremde)
        EXPECT_TRUE(QFileInfo::exists(ordner + u'/' + name)) << name.toStdString();

    // leeren removes only the day files.
    protokoll.leeren();
    EXPECT_TRUE(protokoll.dateien().isEmpty());
    for (const QString& name : fremde)
        EXPECT_TRUE(QFileInfo::exists(ordner + u'/' + name)) << name.toStdString();
}

TEST(Protokoll, DayFileNames)
{
    // A name with a double dash still yields 17 November 2026, at 12:00.
    EXPECT_EQ(
        Protokoll::datum(QStringLiteral("pennyquill-2026--11-17.log")), QDateTime(QDate(2026, 11, 17), QTime(12, 0)));
    EXPECT_FALSE(Protokoll::datum(QStringLiteral("pennyquill-2026-11-17.log.gz")));
    EXPECT_FALSE(Protokoll::datum(QStringLiteral("PENNYQUILL-2026-11-17.log")));
    EXPECT_FALSE(Protokoll::datum(QStringLiteral("pennyquill-2026-11-32.log")));
    EXPECT_FALSE(Protokoll::datum(QStringLiteral("pennyquill-2026-11.log")));
    // With a limit of one, a single day file is kept and nothing is deleted.
    EXPECT_EQ(Protokoll::zuLoeschen({ QStringLiteral("pennyquill-2026-11-17.log") }, 1), QStringList());
}

TEST(Protokoll, EntriesBeforeTheStartGoToAPrivateTemporaryFolder)
{
    QTemporaryDir tmp;
    // TMPDIR is redirected so the fallback folder lands inside the test's temporary directory.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // With no folder given, entries go to a private folder under the temporary directory.
    Protokoll protokoll(std::nullopt, true);
    EXPECT_TRUE(protokoll.ordner().startsWith(tmp.path() + u'/'));
    protokoll.schreibe(QStringLiteral("vor dem Start"), QStringLiteral("Start"));
    EXPECT_EQ(test::modus(protokoll.ordner()), 0700);
    EXPECT_EQ(test::modus(protokoll.datei()), 0600);
}

// Every form in which a secret reaches the log: no four characters of it may stay in the
// day file, whatever blanks, commas, quotes or apostrophes the secret holds.
TEST(Protokoll, SecretsInFreeTextLeaveNoFragmentInTheFile)
{
    // The PIN change travels inside the encrypted-data segment's binary element.
    const QString innen = QStringLiteral("HNSHK:2:4+PIN:2+921+9876543+1+1+1::0'HKPAE:3:1+Wt5Ry6'HNSHA:4:2+9876543'");
    // The secret lies in HNVSD's @length@ binary element, so the masker has to look inside it.
    const QString verschluesselt = QStringLiteral("HNVSD:999:1+@") + QString::number(innen.size()) + u'@' + innen
        + QStringLiteral("'HNHBS:5:1+1'");
    struct Fall
    {
        QString text;
        QString geheimnis;
    };
    // Secrets with blanks, commas, semicolons, escaped quotes and apostrophes appear as key=value,
    // key: value, JSON, XML elements and HKPAE segments. One HKPAE is in lower case and one uses a
    // plus inside the value.
    const Fall faelle[] = {
        { QStringLiteral("password=Fy3 Wq8 Zt5"), QStringLiteral("Fy3 Wq8 Zt5") },
        { QStringLiteral("Passwort: Ab7, Cd8; Ef9"), QStringLiteral("Ab7, Cd8; Ef9") },
        { QStringLiteral("{\"kennwort\": \"Gh2 Jk3, Lm4\", \"benutzer\": \"x\"}"), QStringLiteral("Gh2 Jk3, Lm4") },
        { QStringLiteral("{\"pin\": \"Np5\\\"Qr6 St7\"}"), QStringLiteral("Np5\\\"Qr6 St7") },
        { QStringLiteral("secret='Uv8 Wx9'"), QStringLiteral("Uv8 Wx9") },
        { QStringLiteral("tan=Yz1'Ba2 Dc3"), QStringLiteral("Yz1'Ba2 Dc3") },
        { QStringLiteral("<Auth><PIN>Fe4 Hg5</PIN><Kunde>4711</Kunde></Auth>"), QStringLiteral("Fe4 Hg5") },
        { QStringLiteral("<tan art=\"mobil\">Kj6,Ml7</tan>"), QStringLiteral("Kj6,Ml7") },
        { QStringLiteral("Gesendet: HKPAE:5:1+Pn8?'Rq9 Ts1'"), QStringLiteral("Pn8?'Rq9 Ts1") },
        { QStringLiteral("Gesendet:HKPAE:5:1+Vu2Xw3'HNHBS:6:1+1'"), QStringLiteral("Vu2Xw3") },
        { QStringLiteral("HNHBK:1:3+000000000120+300+0+1'hkpae:5:1+Zy4Ax5+Cb6Ed7'"), QStringLiteral("Zy4Ax5+Cb6Ed7") },
        { verschluesselt, QStringLiteral("Wt5Ry6") },
    };
    QTemporaryDir tmp;
    const QString ordner = tmp.path() + QStringLiteral("/Log");
    Protokoll protokoll(ordner, true);
    for (const Fall& f : faelle)
        protokoll.schreibe(f.text, QStringLiteral("Bank"), berlin(2026, 3, 18));
    const QString inhalt = QString::fromUtf8(test::dateiLesen(ordner + QStringLiteral("/pennyquill-2026-03-18.log")));
    ASSERT_FALSE(inhalt.isEmpty());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        // Every four-character window is searched; the six-character Wt5Ry6 gives three windows.
        for (qsizetype i = 0; i + 4 <= f.geheimnis.size(); ++i)
            EXPECT_FALSE(inhalt.contains(f.geheimnis.mid(i, 4))) << f.geheimnis.mid(i, 4).toStdString();
    }
    // What is no secret stays readable.
    for (const char* bleibt : { "\"benutzer\": \"x\"", "<Kunde>4711</Kunde>", "HKPAE:5:1+", "HNHBS:6:1+1'",
             "hkpae:5:1+", "HNHBK:1:3+000000000120+300+0+1'", "'HKPAE:3:1+\u2026'HNSHA", "'HNHBS:5:1+1'" })
        EXPECT_TRUE(inhalt.contains(QString::fromUtf8(bleibt))) << bleibt << "\n" << inhalt.toStdString();
}
