/*
 * Checks that taking the single-instance lock fails with a file error naming the missing folder,
 * because a regular file stands where the lock file's folder should be.
 */
#include "platform/Einzelinstanz.h"
#include "platform/Dateien.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;

TEST(EinzelinstanzTest, ALockFileThatCannotBeCreatedNamesTheReason)
{
    // A regular file where the program folder should be: the lock file's folder is missing.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString keinOrdner = tmp.filePath(QStringLiteral("datei"));
    QFile datei(keinOrdner);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();

    // The lock file's path is this path plus dateiname(), so erwirb must throw rather than take
    // the lock.
    Einzelinstanz instanz(keinOrdner);
    try {
        instanz.erwirb();
        FAIL() << "the lock must not be taken";
    } catch (const DateiFehler& fehler) {
        const QString pfad = keinOrdner + u'/' + Einzelinstanz::dateiname();
        EXPECT_EQ(fehler.text(), DateiFehler::nichtGeschrieben(pfad, QStringLiteral("der Ordner fehlt")).text());
    }
}
