#pragma once

#include "model/BankDirectory.h"
#include "support/SkriptBank.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// What a bank answers the setup wizard, as the scripted bank's steps: the method query, the
// synchronisation, the media list, the logon with or without a TAN, the logoff; and a bank
// list of the test's own for the bank directory.
namespace pq::test::wizard {

inline const QString blz = QStringLiteral("12345678");
inline const QString bankname = QStringLiteral("Testbank eG");
inline const QString ort = QStringLiteral("Teststadt");
inline const QString ohneAdresseBlz = QStringLiteral("10000002");
inline const QString pin = QStringLiteral("Pq9!7531");
inline const QString tanNummer = QStringLiteral("777666");
inline const QString angenommen = QStringLiteral("HIRMG:2:2+0010::Nachricht entgegengenommen.'");
inline const QString dialogEnde = QStringLiteral("HIRMG:2:2+0100::Dialog beendet.'");
inline const QString ohneSca = QStringLiteral(
    "HIRMS:3:2:5+3076::Starke Kundenauthentifizierung nicht notwendig.'HITAN:4:7:5+4++noref+nochallenge'");

// Points the shared bank directory at a list of three banks: the test bank at `adresse`, a
// bank without a FinTS address and the bank of the IBAN DE02 1203 0000 0000 2020 51. Gives
// the directory back to the program's lists when it goes.
class Bankliste
{
public:
    explicit Bankliste(const QString& adresse)
    {
        const QString datei = m_ordner.filePath(QStringLiteral("banken.json"));
        QFile f(datei);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QStringLiteral(R"({"%1":{"n":"%2","o":"%3","u":"%4"},"%5":{"n":"Haus ohne Adresse","o":"Irgendwo"},)"
                                   R"("12030000":{"n":"Berliner Testbank","o":"Berlin","u":"https://fints.berlin.example/"}})")
                        .arg(blz, bankname, ort, adresse, ohneAdresseBlz)
                        .toUtf8());
        }
        f.close();
        BankDirectory::setzeQuellen({ datei, m_ordner.filePath(QStringLiteral("leer")), QString() });
    }
    ~Bankliste() { BankDirectory::setzeQuellen({}); }

    Bankliste(const Bankliste&) = delete;
    Bankliste& operator=(const Bankliste&) = delete;

private:
    QTemporaryDir m_ordner;
};

// A TAN method as HITANS version 7 announces it.
struct Verfahren
{
    QString funktion;
    QString name;
    QString dk = QStringLiteral("HHD");
    bool medium = false;
};

inline const Verfahren pushTan { QStringLiteral("921"), QStringLiteral("pushTAN 2.0"), QStringLiteral("HHD"), true };
inline const Verfahren appFreigabe { QStringLiteral("942"), QStringLiteral("App-Freigabe"), QStringLiteral("Decoupled"),
    false };
inline const Verfahren smsTan { QStringLiteral("901"), QStringLiteral("smsTAN"), QStringLiteral("HHD"), true };

inline QString block(const Verfahren& a)
{
    QStringList f(26);
    f[0] = a.funktion;
    f[1] = QStringLiteral("2");
    f[2] = a.name.toUpper().remove(u' ');
    f[3] = a.dk;
    f[4] = QStringLiteral("1");
    f[5] = a.name;
    f[6] = QStringLiteral("6");
    f[7] = QStringLiteral("1");
    f[8] = QStringLiteral("TAN-Nummer");
    f[9] = QStringLiteral("6");
    f[10] = QStringLiteral("N");
    f[11] = QStringLiteral("2");
    f[12] = QStringLiteral("N");
    f[13] = QStringLiteral("0");
    f[14] = QStringLiteral("0");
    f[15] = QStringLiteral("N");
    f[16] = QStringLiteral("N");
    f[17] = QStringLiteral("00");
    f[18] = a.medium ? QStringLiteral("2") : QStringLiteral("0");
    f[19] = QStringLiteral("N");
    f[20] = QStringLiteral("1");
    // Polls for an approval in the app: at most 60, the first after 2 seconds, then every 2.
    f[21] = QStringLiteral("60");
    f[22] = QStringLiteral("2");
    f[23] = QStringLiteral("2");
    f[24] = QStringLiteral("N");
    f[25] = QStringLiteral("N");
    return f.join(u':');
}

// Bank parameter data with the methods.
inline QString bpd(const QList<Verfahren>& verfahren)
{
    QStringList bloecke;
    for (const Verfahren& v : verfahren)
        bloecke.append(block(v));
    return QStringLiteral("HIBPA:10:3:3+78+280:%1+%2+3+1+300'").arg(blz, bankname)
        + QStringLiteral("HITANS:11:7:3+1+1+1+J:N:0:%1'").arg(bloecke.join(u':'))
        + QStringLiteral("HIPINS:12:1:3+1+1+0+5:20:6:Benutzerkennung::HKKAZ:N'HITABS:13:4:3+1+1+0'"
                         "HIKAZS:21:7:3+1+1+0+360:J:N'");
}

// One reported account.
struct Konto
{
    QString nummer;
    QString iban; // empty: none
    QString name;
    QString inhaber = QStringLiteral("Erika Muster");
};

inline const Konto giro { QStringLiteral("1234567890"), QStringLiteral("DE02120300000000202051"),
    QStringLiteral("Girokonto") };
inline const Konto tagesgeld { QStringLiteral("9876543210"), QStringLiteral("DE50120300009876543210"),
    QStringLiteral("Tagesgeld") };
inline const Konto spar { QStringLiteral("5555555555"), QString(), QStringLiteral("Sparbuch") };
// The anonymous stand-in some banks list.
inline const Konto platzhalter { QStringLiteral("9999999999"), QString(), QString(), QStringLiteral("anonym") };

// The user parameter data: HIUPA with the user id the bank reports, an HIUPD per account.
inline QString upd(const QList<Konto>& konten, const QString& kennung = QStringLiteral("test?@user"))
{
    QString text = QStringLiteral("HIUPA:49:4:3+%1+3+0'").arg(kennung);
    int nummer = 50;
    for (const Konto& k : konten) {
        text += QStringLiteral("HIUPD:%1:6:3+%2::280:%3+%4+test?@user+1+EUR+%5++%6++HKKAZ:1'")
                    .arg(QString::number(nummer++), k.nummer, blz, k.iban, k.inhaber, k.name);
    }
    return text;
}

inline BankSchritt schritt(const QString& antwort, std::optional<QString> mitTan = std::nullopt)
{
    BankSchritt s;
    s.antwort = segmente(antwort);
    s.tan = std::move(mitTan);
    return s;
}

inline QString meldung3920(const QStringList& funktionen)
{
    return QStringLiteral("HIRMS:3:2:4+3920::Zugelassene Zwei-Schritt-Verfahren für den Benutzer.:")
        + funktionen.join(u':') + u'\'';
}

// The method query: the parameter data, with "3920" naming the allowed methods when given.
inline QList<BankSchritt> verfahrensabfrage(const QList<Verfahren>& verfahren, const QStringList& zugelassen = {})
{
    return { schritt(angenommen + (zugelassen.isEmpty() ? QString() : meldung3920(zugelassen)) + bpd(verfahren)),
        schritt(dialogEnde) };
}

inline QList<BankSchritt> synchronisierung()
{
    return { schritt(angenommen + ohneSca + QStringLiteral("HISYN:5:4:5+SYS-4711'")), schritt(dialogEnde) };
}

// A medium as HITAB version 4 lists it: status "1" active, "2" inactive.
inline QString medium(const QString& name, const QString& status = QStringLiteral("1"),
    const QString& handy = QString())
{
    QStringList f(14);
    f[0] = handy.isEmpty() ? QStringLiteral("G") : QStringLiteral("M");
    f[1] = status;
    f[12] = name;
    f[13] = handy;
    return f.join(u':');
}

inline QList<BankSchritt> medienabfrage(const QStringList& medien)
{
    return { schritt(angenommen + ohneSca), schritt(angenommen + QStringLiteral("HITAB:5:4:3+0+") + medien.join(u'+') + u'\''),
        schritt(dialogEnde) };
}

inline QList<BankSchritt> anmeldungOhneTan(const QList<Konto>& konten, const QString& kennung = QStringLiteral("test?@user"))
{
    return { schritt(angenommen + ohneSca + upd(konten, kennung)), schritt(dialogEnde) };
}

// A logon that wants a TAN; `challenge` is the HITAN's challenge, `hhduc` its binary
// challenge data (a matrix code) when given.
inline QList<BankSchritt> anmeldungMitTan(
    const QList<Konto>& konten, const QString& challenge = QStringLiteral("Bitte TAN eingeben"),
    const QByteArray& hhduc = {})
{
    QString hitan = QStringLiteral("HITAN:4:7:5+4++REF-1+") + challenge;
    if (!hhduc.isEmpty())
        hitan += QStringLiteral("+@%1@").arg(hhduc.size()) + QString::fromLatin1(hhduc);
    return { schritt(QStringLiteral("HIRMG:2:2+3060::Teilweise liegen Warnungen vor.'"
                                     "HIRMS:3:2:5+0030::Auftrag empfangen - Sicherheitsfreigabe erforderlich.'")
                 + hitan + u'\''),
        schritt(angenommen + QStringLiteral("HIRMS:3:2:3+0020::Auftrag ausgeführt.'HITAN:4:7:3+2++REF-1'")
                + upd(konten),
            tanNummer),
        schritt(dialogEnde) };
}

} // namespace pq::test::wizard
