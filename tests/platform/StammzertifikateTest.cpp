#include "platform/HttpAnfrage.h"
#include "platform/Stammzertifikate.h"

#include "support/TestHttpsServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pq;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

void schreibe(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
    f.write(inhalt);
}

// Sets the two variables for one case and puts them and the default TLS configuration back
// afterwards, so every case starts from the system store alone.
class Umgebung
{
public:
    Umgebung(const QString& datei, const QString& ordner)
        : m_vorher(QSslConfiguration::defaultConfiguration())
    {
        setze("SSL_CERT_FILE", datei);
        setze("SSL_CERT_DIR", ordner);
    }
    ~Umgebung()
    {
        qunsetenv("SSL_CERT_FILE");
        qunsetenv("SSL_CERT_DIR");
        QSslConfiguration::setDefaultConfiguration(m_vorher);
    }
    Umgebung(const Umgebung&) = delete;
    Umgebung& operator=(const Umgebung&) = delete;

private:
    static void setze(const char* name, const QString& wert)
    {
        if (wert.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, wert.toLocal8Bit());
    }

    QSslConfiguration m_vorher;
};

class StammzertifikateTest : public test::HttpsServerTest
{
protected:
    // A request that trusts nothing of its own: only the default configuration's roots.
    Http::Ergebnis hole()
    {
        Http::Anfrage a;
        a.adresse = server->url(u"/konto"_s);
        a.frist = 20s;
        a.hoechstens = 1000;
        test::Hintergrundauftrag<Http::Ergebnis> auftrag([&a](std::stop_token stopp) { return Http::sende(a, stopp); });
        EXPECT_TRUE(auftrag.warte());
        return auftrag.ergebnis().value_or(Http::Ergebnis { Http::Ende::stopp });
    }

    QString caDatei() const { return zertifikate->ordner.filePath(u"ca.pem"_s); }
};

} // namespace

// The test CA named as a file and as the second of two folders (beside keys, requests and the
// server's own certificate): each time the loopback bank is trusted.
// Without it, or with a CA that did not sign the server, the handshake fails as before.
TEST_F(StammzertifikateTest, TheNamedRootsAreTrustedAndNoOthers)
{
    server->antworte = [](const test::TestAnfrage&) { return test::TestAntwort { 200, "Saldo" }; };
    {
        const Umgebung u({}, {});
        EXPECT_EQ(Stammzertifikate::ausDerUmgebung(), 0);
        const Http::Ergebnis e = hole();
        EXPECT_EQ(e.ende, Http::Ende::tlsFehler);
        EXPECT_FALSE(e.fehlertext.isEmpty());
    }

    const QTemporaryDir leer;
    const struct
    {
        const char* name;
        QString datei;
        QString ordner;
    } faelle[] = {
        { "SSL_CERT_FILE", caDatei(), {} },
        // Each case takes in the whole system store as well: two are enough.
        { "SSL_CERT_DIR with two folders, the first empty", {}, leer.path() + u':' + zertifikate->ordner.path() },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const Umgebung u(fall.datei, fall.ordner);
        EXPECT_GE(Stammzertifikate::ausDerUmgebung(), 1);
        const Http::Ergebnis e = hole();
        EXPECT_EQ(e.ende, Http::Ende::fertig) << e.fehlertext.toStdString();
        EXPECT_EQ(e.koerper, "Saldo");
    }

    test::TestZertifikate fremde;
    ASSERT_TRUE(fremde.fehler.isEmpty()) << fremde.fehler.toStdString();
    const Umgebung u(fremde.ordner.filePath(u"ca.pem"_s), {});
    EXPECT_EQ(Stammzertifikate::ausDerUmgebung(), 1);
    const Http::Ergebnis e = hole();
    EXPECT_EQ(e.ende, Http::Ende::tlsFehler);
    EXPECT_FALSE(e.fehlertext.isEmpty());
    EXPECT_EQ(server->anfragen.size(), 2); // nothing reached the server over an untrusted handshake
}

// What the variables name is read within bounds: each certificate once, files without one
// and places that cannot be read noted, a file beyond the bound not read at all.
TEST_F(StammzertifikateTest, ReadingNotesWhatItPassesOver)
{
    const QByteArray ca = test::dateiLesen(caDatei());
    const QByteArray serverPem = test::dateiLesen(zertifikate->ordner.filePath(u"server.pem"_s));
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString o = ordner.path() + u'/';
    schreibe(o + u"buendel.crt"_s, serverPem + "\n" + ca);
    schreibe(o + u"kopie.pem"_s, ca);
    ASSERT_TRUE(QFile::link(o + u"kopie.pem"_s, o + u"a1b2c3d4.0"_s));
    schreibe(o + u"notiz.txt"_s, "kein Zertifikat");
    ASSERT_TRUE(QDir(o).mkdir(u"unterordner"_s));
    schreibe(o + u"unterordner/tief.pem"_s, test::dateiLesen(caDatei()));
    {
        QFile riesig(o + u"riesig.pem"_s);
        ASSERT_TRUE(riesig.open(QIODevice::WriteOnly));
        ASSERT_TRUE(riesig.resize(Stammzertifikate::hoechstensJeDatei + 1)); // sparse: costs no disk
    }

    // The folder, in the order of the names: the two certificates once each, however often
    // they lie there; neither the note nor the sub-folder counts; the huge file is named.
    Stammzertifikate::Fund fund = Stammzertifikate::lies({}, ordner.path());
    EXPECT_EQ(fund.zertifikate, (QList<QSslCertificate> { zertifikate->ca, zertifikate->server }));
    ASSERT_EQ(fund.probleme.size(), 1) << fund.probleme.join(u'\n').toStdString();
    EXPECT_TRUE(fund.probleme[0].contains(u"riesig.pem"_s));

    // A file that is none, a missing one, a folder given as file, one without a certificate
    // and a file given as folder: all noted, nothing found.
    const struct
    {
        const char* name;
        QString datei;
        QString ordner;
    } faelle[] = {
        { "missing file", o + u"fehlt.pem"_s, {} },
        { "folder as file", o + u"unterordner"_s, {} },
        { "no certificate", o + u"notiz.txt"_s, {} },
        { "file as folder", {}, o + u"notiz.txt"_s },
        { "missing folder", {}, o + u"fehlt"_s },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        fund = Stammzertifikate::lies(fall.datei, fall.ordner);
        EXPECT_TRUE(fund.zertifikate.isEmpty());
        EXPECT_EQ(fund.probleme.size(), 1);
    }
    // Empty names and empty parts of the folder list are no places at all.
    fund = Stammzertifikate::lies({}, u"::"_s);
    EXPECT_TRUE(fund.zertifikate.isEmpty());
    EXPECT_TRUE(fund.probleme.isEmpty());
}
