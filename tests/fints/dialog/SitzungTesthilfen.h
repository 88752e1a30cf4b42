#pragma once

#include "fints/dialog/FinTSSitzung.h"
#include "platform/Protokoll.h"
#include "support/SkriptBank.h"
#include "support/TestUhr.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimeZone>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace pq::test {

// The user side of a test dialog: answers TAN questions with `tan` and records every question.
struct TestFreigabe : FinTSFreigabe
{
    std::function<std::optional<QString>(const FinTS::TanAufforderung& aufforderung, std::stop_token stopp)> tan =
        [](const FinTS::TanAufforderung&, std::stop_token) { return std::optional<QString>(QStringLiteral("777666")); };
    QList<FinTS::TanAufforderung> tanFragen;
    QList<FinTS::TanAufforderung> freigaben;

    std::optional<QString> tanEingeben(const FinTS::TanAufforderung& aufforderung,
        const std::optional<FinTS::TanVerfahren>&, std::stop_token stopp) override
    {
        tanFragen.append(aufforderung);
        return tan(aufforderung, stopp);
    }
    void freigabeAbwarten(
        const FinTS::TanAufforderung& aufforderung, const std::optional<FinTS::TanVerfahren>&, std::stop_token) override
    {
        freigaben.append(aufforderung);
    }
};

// The user side that also answers name-check questions.
struct AbgleichFreigabe : TestFreigabe
{
    bool antwort = true;
    QList<FinTS::Namensabgleich> fragen;
    std::function<void()> beimFragen;

    bool namensabgleichBestaetigen(const FinTS::Namensabgleich& abgleich, std::stop_token) override
    {
        fragen.append(abgleich);
        if (beimFragen)
            beimFragen();
        return antwort;
    }
};

// Blocks like the real prompt until the job is stopped, then answers nothing.
inline std::optional<QString> wartetAufStopp(const FinTS::TanAufforderung&, std::stop_token stopp)
{
    std::mutex mutex;
    std::condition_variable_any bedingung;
    std::unique_lock sperre(mutex);
    bedingung.wait(sperre, stopp, [] { return false; });
    return std::nullopt;
}

// Replies the tests' banks give often.
inline const QString angenommen = QStringLiteral("HIRMG:2:2+0010::Nachricht entgegengenommen.'");
inline const QString dialogEnde = QStringLiteral("HIRMG:2:2+0100::Dialog beendet.'");

// A step answering with the segments of `antwort` (wire text), optionally checking the
// request's segment ids.
inline BankSchritt schritt(const QString& antwort, std::optional<QStringList> kennungen = std::nullopt)
{
    BankSchritt s;
    s.antwort = segmente(antwort);
    s.kennungen = std::move(kennungen);
    return s;
}

// One logged entry without its time stamp.
struct Eintrag
{
    QString bereich;
    QString text;
};

// A dialog against a scripted bank, with its own log folder, a test clock, a fixed signing
// time and security reference. After each test the log must hold neither the PIN nor any TAN
// the test used, plainly or in FinTS escaping.
class SitzungTest : public ::testing::Test
{
protected:
    static inline const QString blz = QStringLiteral("12345678");
    static inline const QString adresse = QStringLiteral("https://fints.testbank.example/pintan");

    void SetUp() override
    {
        ASSERT_TRUE(ordner.isValid());
        buch = std::make_unique<Protokoll>(ordner.path(), true);
    }

    void TearDown() override { pruefeOhneGeheimnisse(); }

    static FinTS::Zugang testzugang() { return FinTS::Zugang::neu(QStringLiteral("test@user"), std::nullopt); }

    std::unique_ptr<FinTSSitzung> sitzung(
        SkriptBank& bank, bool mitFreigabe = true, FinTS::Zugang zugang = testzugang())
    {
        FinTSSitzung::Umgebung umgebung;
        umgebung.versand = bank.versand();
        umgebung.buch = buch.get();
        umgebung.uhr = &uhr;
        umgebung.sicherheitsreferenz = [] { return 4711; };
        umgebung.zeitpunkt = [] { return QDateTime(QDate(2026, 11, 17), QTime(8, 15, 30), Qt::UTC); };
        return std::make_unique<FinTSSitzung>(blz, adresse, QStringLiteral("PQTESTPRODUKT"), QStringLiteral("1.0"),
            std::move(zugang), pin, mitFreigabe ? freigabe : nullptr, std::move(umgebung));
    }

    // The entries of the log, in order.
    QList<Eintrag> eintraege() const;
    QStringList texte() const;
    void pruefeOhneGeheimnisse() const;

    QTemporaryDir ordner;
    std::unique_ptr<Protokoll> buch;
    TestUhr uhr;
    std::shared_ptr<TestFreigabe> freigabe = std::make_shared<TestFreigabe>();
    QString pin = QStringLiteral("Pq9!7531");
    // TANs the test hands out, besides the default one.
    QStringList tans { QStringLiteral("777666") };
};

// One TAN method as a bank announces it in HITANS (versions 6 and 7).
struct Verfahrensangabe
{
    QString funktion;
    QString name;
    QString dk = QStringLiteral("HHD");
    bool medium = false;
    std::optional<int> hoechstensAbfragen;
    std::optional<int> ersteWartezeit;
    std::optional<int> weitereWartezeit;
};

// Wire text of bank parameter data: HIBPA, HITANS in `version` with the methods, HIPINS with
// the given TAN flags (e.g. {"HKKAZ", true}) and HITABS version 4.
QString bpd(int version, const QList<Verfahrensangabe>& verfahren,
    const QList<std::pair<QString, bool>>& tanPflicht = {}, int nummer = 10);

// The method the dialog reads from such parameter data.
FinTS::TanVerfahren verfahrenAus(int version, const Verfahrensangabe& angabe);

// Runs `f`, expecting it to throw E; returns the error, or nothing after a failure.
template <class E, class F> std::optional<E> fehlerVon(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another error: " << e.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "nothing thrown";
    return std::nullopt;
}

} // namespace pq::test
