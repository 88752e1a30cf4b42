// The keychain against a real Secret Service: a throw-away gnome-keyring on a private
// D-Bus session, and a private bus on which no Secret Service can be started. The test
// runs itself again inside `dbus-run-session`; the environment variable tells the inner
// run which side it is on.

#include "model/Json.h"
#include "platform/Schluesselbund.h"
#include "store/DatabaseKey.h"
#include "store/PayPalZugang.h"
#include "support/TestSupport.h"
#include "support/Wegwerfkeyring.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace pq;

namespace {

// The two account names; konto1 and konto2 are also spelled out in the secret-tool script of the
// outer run, so the strings must stay in step.
const QString konto1 = QStringLiteral("paypal:integration@example.de");
const QString konto2 = QStringLiteral("paypal:zweites@example.de");

// Credentials that differ only in the secret; the password holds quotes and an umlaut, so what
// secret-tool later reads back must match kodiere byte for byte.
PayPal::Zugang zugangSchluesselbundIntegration(const QString& geheimnis)
{
    return { PayPal::Zugangsart::signatur, QStringLiteral("api_user"), QStringLiteral("pw'\"ä"), QStringLiteral("sig"),
        {}, geheimnis, false };
}

// Inner run inside the throw-away gnome-keyring; it leaves konto1 with "NeuesGeheimnis" and konto2
// deleted, which the outer run then checks with secret-tool.
void mitGnomeKeyring()
{
    Schluesselbund& sb = Schluesselbund::system();
    PayPalZugang::sichere(zugangSchluesselbundIntegration(QStringLiteral("ErstesGeheimnis")), konto1);
    PayPalZugang::sichere(zugangSchluesselbundIntegration(QStringLiteral("ZweitesKonto")), konto2);
    // Saving again replaces the item in place.
    PayPalZugang::sichere(zugangSchluesselbundIntegration(QStringLiteral("NeuesGeheimnis")), konto1);
    EXPECT_EQ(PayPalZugang::lies(konto1), zugangSchluesselbundIntegration(QStringLiteral("NeuesGeheimnis")));
    // konto1 is expected before konto2 even though konto1 was saved last, since saving again
    // replaced the existing item.
    EXPECT_EQ(sb.konten(PayPalZugang::dienst()), QStringList({ konto1, konto2 }));
    PayPalZugang::loesche(konto2);
    EXPECT_FALSE(PayPalZugang::lies(konto2));
    EXPECT_EQ(sb.konten(PayPalZugang::dienst()), QStringList({ konto1 }));
    // Binary values come back byte for byte.
    const QByteArray binaer = QByteArray::fromHex("00ff10807f");
    sb.lege(QStringLiteral("de.pennyquill.Pennyquill.Test"), QStringLiteral("bin"), QStringLiteral("Test"), binaer);
    EXPECT_EQ(sb.lies(QStringLiteral("de.pennyquill.Pennyquill.Test"), QStringLiteral("bin")), binaer);
    // No data key ever goes into the keyring on Linux.
    EXPECT_FALSE(DatabaseKey::read());
    EXPECT_FALSE(sb.lies(DatabaseKey::dienst(), DatabaseKey::konto()));
}

// Inner run on the bus without services: storing must fail with the exact user message, reading
// must give nothing, and listing must throw.
void ohneSecretService()
{
    try {
        PayPalZugang::sichere(zugangSchluesselbundIntegration(QStringLiteral("NirgendwoGeheimnis")), konto1);
        ADD_FAILURE() << "stored without a Secret Service";
    } catch (const PayPalZugang::ZugangsFehler& e) {
        EXPECT_EQ(
            e.text(), QStringLiteral("Die Zugangsdaten ließen sich nicht im Schlüsselbund ablegen (Fehler -25291)."));
    }
    EXPECT_FALSE(PayPalZugang::lies(konto1));
    EXPECT_THROW(Schluesselbund::system().konten(PayPalZugang::dienst()), SchluesselbundFehler);
    // Nothing fell back to a file anywhere in this process's folders.
    for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME" }) {
        QDirIterator it(qEnvironmentVariable(name), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = it.next();
            EXPECT_FALSE(test::dateiLesen(datei).contains("NirgendwoGeheimnis")) << datei.toStdString();
        }
    }
}

// The config lists no service folders, so nothing can be started on demand on this bus; TMPDIR is
// a placeholder replaced before the file is written.
const char* busOhneDienste = R"XML(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=TMPDIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)XML";

} // namespace

TEST(SchluesselbundIntegration, GnomeKeyringOnAPrivateBusAndNoSecretService)
{
    // One test body in three roles, chosen by the environment: inner gnome-keyring run, inner run
    // without a Secret Service, or the outer run that starts both.
    if (qEnvironmentVariableIsSet("PQ_SCHLUESSELBUND_GNOME"))
        return mitGnomeKeyring();
    const QString modus = qEnvironmentVariable("PQ_SCHLUESSELBUND_MODUS");
    if (modus == QStringLiteral("ohne"))
        return ohneSecretService();

    PQ_SKIP_OR_FAIL_IF(test::fehlenderWegwerfkeyring());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Restricts the inner runs to this test, e.g.
    // "--gtest_filter=SchluesselbundIntegration.GnomeKeyringOnAPrivateBusAndNoSecretService".
    const QString filter = QStringLiteral("--gtest_filter=") + QString::fromLatin1(info->test_suite_name()) + u'.'
        + QString::fromLatin1(info->name());
    const QString selbst = QCoreApplication::applicationFilePath();

    QTemporaryDir tmp;
    // The shell script writes konto1's secret to $tmp/konto1 and creates konto2-status only when
    // the lookup of konto2 succeeds.
    const auto mitKeyring = test::imWegwerfkeyring(tmp.path(), QStringLiteral("PQ_SCHLUESSELBUND_GNOME"),
        QStringLiteral(
            "secret-tool lookup service de.pennyquill.Pennyquill.PayPal account \"paypal:integration@example.de\" "
            "> \"$tmp/konto1\"\n"
            "if secret-tool lookup service de.pennyquill.Pennyquill.PayPal account \"paypal:zweites@example.de\" "
            "> \"$tmp/konto2\"\nthen echo gefunden > \"$tmp/konto2-status\"; fi"));
    ASSERT_EQ(mitKeyring.exitCode, 0) << mitKeyring.stdOut.constData() << mitKeyring.stdErr.constData();
    EXPECT_EQ(test::dateiLesen(tmp.filePath(QStringLiteral("konto1"))),
        PayPalZugang::kodiere(zugangSchluesselbundIntegration(QStringLiteral("NeuesGeheimnis"))));
    // A missing status file means the lookup of the deleted konto2 failed.
    EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("konto2-status"))));

    const QString konfiguration = tmp.filePath(QStringLiteral("bus.conf"));
    {
        QFile f(konfiguration);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(busOhneDienste).replace("TMPDIR", QFile::encodeName(tmp.path())));
    }
    // env drops SECRET_BACKEND and sets the mode variable, so the inner run takes the path without
    // a Secret Service.
    const auto ohne = test::ausfuehren(QStringLiteral("/usr/bin/dbus-run-session"),
        { QStringLiteral("--config-file=") + konfiguration, QStringLiteral("--"), QStringLiteral("/usr/bin/env"),
            QStringLiteral("-u"), QStringLiteral("SECRET_BACKEND"), QStringLiteral("PQ_SCHLUESSELBUND_MODUS=ohne"),
            selbst, filter });
    // Exit code 0 means every expectation of the inner run passed.
    EXPECT_EQ(ohne.exitCode, 0) << ohne.stdOut.constData() << ohne.stdErr.constData();
}
