#include "OffenerStore.h"

#include "store/PayPalZugang.h"
#include "store/SampleData.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QThread>

using namespace pq;
using test::warte;
using Richtung = AccountGroup::Richtung;

namespace {

BankAccount kontoAccountStoreBaum(const QString& nummer)
{
    return BankAccount::neu(QStringLiteral("12030000"), nummer, QStringLiteral("Konto ") + nummer);
}

QString kennung(const QString& nummer)
{
    return BankAccount::kennung(QStringLiteral("12030000"), nummer);
}

PayPal::Zugang zugang()
{
    PayPal::Zugang z;
    return z;
}

std::optional<QString> gruppeVon(const AccountStore& store, const QString& nummer)
{
    return store.root().gruppenname(kennung(nummer));
}

// Keeps its items in memory and notes the threads its removals ran on.
class BeobachteterSchluesselbund final : public Schluesselbund
{
public:
    void lege(const QString& dienst, const QString& kontoAccountStoreBaum, const QString& bezeichnung,
        const QByteArray& wert) override
    {
        m_innen.lege(dienst, kontoAccountStoreBaum, bezeichnung, wert);
    }
    std::optional<QByteArray> lies(const QString& dienst, const QString& kontoAccountStoreBaum) override
    {
        return m_innen.lies(dienst, kontoAccountStoreBaum);
    }
    void loesche(const QString& dienst, const QString& kontoAccountStoreBaum) override
    {
        {
            QMutexLocker sperre(&m_mutex);
            m_loeschThreads.insert(QThread::currentThread());
        }
        m_innen.loesche(dienst, kontoAccountStoreBaum);
    }
    QStringList konten(const QString& dienst) override { return m_innen.konten(dienst); }

    QSet<QThread*> loeschThreads() const
    {
        QMutexLocker sperre(&m_mutex);
        return m_loeschThreads;
    }

private:
    SpeicherSchluesselbund m_innen;
    mutable QMutex m_mutex;
    QSet<QThread*> m_loeschThreads;
};

} // namespace

TEST(AccountStoreBaum, AddingMovingAndRemovingAccountsAndGroups)
{
    test::OffenerStore o;
    AccountStore& store = o.store();

    // One account, default group: made under the root with the lower-cased name as id.
    EXPECT_EQ(warte(store.lege(kontoAccountStoreBaum(QStringLiteral("1")))), std::nullopt);
    ASSERT_EQ(store.root().groups.size(), 1);
    EXPECT_EQ(store.root().groups[0].id, QStringLiteral("eigene konten"));
    EXPECT_EQ(store.root().groups[0].name, QStringLiteral("Eigene Konten"));

    // The same account again is refused: a twin would make removing one remove both.
    QByteArray bytes = o.dateiBytes();
    const std::optional<QString> abgelehnt
        = warte(store.lege(kontoAccountStoreBaum(QStringLiteral("1")), QStringLiteral("Andere")));
    ASSERT_TRUE(abgelehnt);
    EXPECT_TRUE(abgelehnt->contains(QStringLiteral("„Konto 1“"))) << abgelehnt->toStdString();
    EXPECT_EQ(store.accounts().size(), 1);
    EXPECT_EQ(store.root().groups.size(), 1);
    EXPECT_EQ(o.dateiBytes(), bytes);

    // The list form: only known accounts add nothing and write nothing; new ones (each id
    // once) go into one new group with a "gruppe-" id.
    EXPECT_EQ(
        warte(store.lege(QList<BankAccount> { kontoAccountStoreBaum(QStringLiteral("1")) }, QStringLiteral("Bank"))),
        0);
    EXPECT_EQ(o.dateiBytes(), bytes);
    EXPECT_EQ(
        warte(store.lege(
            QList<BankAccount> { kontoAccountStoreBaum(QStringLiteral("1")), kontoAccountStoreBaum(QStringLiteral("2")),
                kontoAccountStoreBaum(QStringLiteral("3")), kontoAccountStoreBaum(QStringLiteral("2")) },
            QStringLiteral("Bank"))),
        2);
    ASSERT_EQ(store.root().groups.size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^gruppe-[0-9A-F]{8}$")).match(store.root().groups[1].id).hasMatch())
        << store.root().groups[1].id.toStdString();
    EXPECT_EQ(store.accounts().size(), 3);

    // Groups: an unknown parent places nothing but still saves; a deeper "Bank" loses to
    // the direct one when moving by name; the root's name is no target.
    bytes = o.dateiBytes();
    warte(store.legeGruppe(QStringLiteral("Nirgends"), QStringLiteral("gibt-es-nicht")));
    EXPECT_NE(o.dateiBytes(), bytes);
    EXPECT_EQ(store.root().groups.size(), 2);
    const QString eigene = store.root().groups[0].id;
    warte(store.legeGruppe(QStringLiteral("Bank"), eigene));
    EXPECT_EQ(store.root().groups[0].groups.size(), 1);
    EXPECT_TRUE(warte(store.verschiebe(kennung(QStringLiteral("1")), QStringLiteral("Bank"))));
    EXPECT_EQ(store.root().groups[1].accounts.last().id, kennung(QStringLiteral("1")));
    EXPECT_FALSE(warte(store.verschiebe(kennung(QStringLiteral("1")), QStringLiteral("Alle Konten"))));
    EXPECT_FALSE(warte(store.verschiebe(kennung(QStringLiteral("1")), QStringLiteral("Unbekannt"))));
    EXPECT_FALSE(warte(store.verschiebe(kennung(QStringLiteral("9")), QStringLiteral("Bank"))));
    EXPECT_EQ(store.accounts().size(), 3);

    // Reordering: moves that cannot happen write nothing.
    bytes = o.dateiBytes();
    warte(store.verschiebeGruppe(eigene, Richtung::hoch));
    warte(store.verschiebeKonto(kennung(QStringLiteral("1")), Richtung::runter));
    warte(store.verschiebeKonto(kennung(QStringLiteral("9")), Richtung::anfang));
    EXPECT_EQ(o.dateiBytes(), bytes);
    warte(store.verschiebeKonto(kennung(QStringLiteral("1")), Richtung::anfang));
    EXPECT_EQ(store.root().groups[1].accounts.first().id, kennung(QStringLiteral("1")));
    warte(store.verschiebeGruppe(eigene, Richtung::ende));
    EXPECT_EQ(store.root().groups.last().id, eigene);
    EXPECT_EQ(gruppeVon(store, QStringLiteral("2")), QStringLiteral("Bank"));
    o.pruefeDatei();
}

TEST(AccountStoreBaum, RemovedAccountsTakeTheirPayPalCredentialsWithThem)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    for (const char* nummer : { "1", "2", "3", "4" })
        PayPalZugang::sichere(zugang(), kennung(QString::fromLatin1(nummer)), o.schluesselbund);
    EXPECT_EQ(warte(store.lege(QList<BankAccount> { kontoAccountStoreBaum(QStringLiteral("1")),
                                   kontoAccountStoreBaum(QStringLiteral("2")) },
                  QStringLiteral("PayPal"))),
        2);
    EXPECT_EQ(
        warte(store.lege(QList<BankAccount> { kontoAccountStoreBaum(QStringLiteral("3")) }, QStringLiteral("Weitere"))),
        1);
    const QString paypal = store.root().groups[0].id;

    warte(store.entferneKonto(kennung(QStringLiteral("1"))));
    EXPECT_FALSE(PayPalZugang::lies(kennung(QStringLiteral("1")), o.schluesselbund));
    EXPECT_TRUE(PayPalZugang::lies(kennung(QStringLiteral("2")), o.schluesselbund));

    warte(store.entferneGruppe(paypal));
    EXPECT_FALSE(PayPalZugang::lies(kennung(QStringLiteral("2")), o.schluesselbund));
    EXPECT_TRUE(PayPalZugang::lies(kennung(QStringLiteral("3")), o.schluesselbund));
    // Credentials of an account the tree never held are no business of the tree's.
    EXPECT_TRUE(PayPalZugang::lies(kennung(QStringLiteral("4")), o.schluesselbund));
    EXPECT_EQ(store.accounts().size(), 1);

    // A keychain that fails does not stop the removal.
    o.schluesselbund.scheitereMit(Schluesselbund::gesperrt);
    warte(store.entferneKonto(kennung(QStringLiteral("9"))));
    o.schluesselbund.scheitereMit(std::nullopt);
    o.pruefeDatei();

    // Resetting the database removes every account and so every account's credentials.
    const auto r = warte(store.setzeZurueck(test::storePasswort, false));
    ASSERT_EQ(r.art, AccountStore::Ruecksetzung::Art::fertig);
    EXPECT_FALSE(PayPalZugang::lies(kennung(QStringLiteral("3")), o.schluesselbund));
    EXPECT_TRUE(PayPalZugang::lies(kennung(QStringLiteral("4")), o.schluesselbund));
    o.pruefeDatei();
}

TEST(AccountStoreBaum, AddingAnAccountEndsTheSampleDisplay)
{
    test::OffenerStore o(std::nullopt, true);
    AccountStore& store = o.store();
    ASSERT_TRUE(store.showingSampleData());
    EXPECT_EQ(warte(store.lege(kontoAccountStoreBaum(QStringLiteral("1")), QStringLiteral("Privat"))), std::nullopt);
    EXPECT_FALSE(store.showingSampleData());
    ASSERT_EQ(store.accounts().size(), 1);
    EXPECT_EQ(store.root().groups.size(), 1);
    EXPECT_EQ(gruppeVon(store, QStringLiteral("1")), QStringLiteral("Privat"));
    o.pruefeDatei();
}

TEST(AccountStoreBaum, AGroupDeeperThanTheDatabaseCanHoldIsRefused)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    std::optional<QString> eltern;
    const AccountGroup* tiefste = nullptr;
    for (int ebene = 1; ebene <= 20; ++ebene) {
        ASSERT_EQ(warte(store.legeGruppe(QStringLiteral("Ebene %1").arg(ebene), eltern)), std::nullopt);
        tiefste = &store.root();
        while (!tiefste->groups.isEmpty())
            tiefste = &tiefste->groups.first();
        eltern = tiefste->id;
    }
    const AccountGroup vorher = store.root();
    const QByteArray bytes = o.dateiBytes();
    EXPECT_EQ(warte(store.legeGruppe(QStringLiteral("Ebene 21"), eltern)),
        QStringLiteral("Die Gruppe „Ebene 21“ lässt sich hier nicht anlegen: Gruppen lassen sich höchstens 20 Ebenen "
                       "tief ineinanderlegen."));
    EXPECT_EQ(store.root(), vorher);
    EXPECT_EQ(o.dateiBytes(), bytes);

    // An account with postings in the deepest group: the file still reads back.
    BankAccount mitUmsatz = kontoAccountStoreBaum(QStringLiteral("1"));
    Posting p;
    p.id = QStringLiteral("u1");
    p.bookingDate = QDateTime(QDate(2026, 10, 1), QTime(12, 0), Qt::UTC);
    p.currencyCode = QStringLiteral("EUR");
    mitUmsatz.postings = { p };
    EXPECT_EQ(warte(store.lege(mitUmsatz, QStringLiteral("Ebene 1"))), std::nullopt);
    EXPECT_TRUE(warte(store.verschiebe(mitUmsatz.id, QStringLiteral("Ebene 20"))));
    EXPECT_EQ(gruppeVon(store, QStringLiteral("1")), QStringLiteral("Ebene 20"));
    o.pruefeDatei();
}

TEST(AccountStoreBaum, CredentialsAreRemovedOffTheGuiThread)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    BeobachteterSchluesselbund schluesselbund;
    store.verwendeSchluesselbund(schluesselbund);
    for (const char* nummer : { "1", "2", "3" })
        PayPalZugang::sichere(zugang(), kennung(QString::fromLatin1(nummer)), schluesselbund);
    EXPECT_EQ(warte(store.lege(QList<BankAccount> { kontoAccountStoreBaum(QStringLiteral("1")),
                                   kontoAccountStoreBaum(QStringLiteral("2")) },
                  QStringLiteral("PayPal"))),
        2);
    EXPECT_EQ(
        warte(store.lege(QList<BankAccount> { kontoAccountStoreBaum(QStringLiteral("3")) }, QStringLiteral("Weitere"))),
        1);

    warte(store.entferneKonto(kennung(QStringLiteral("1"))));
    warte(store.entferneGruppe(store.root().groups[0].id));
    ASSERT_EQ(warte(store.setzeZurueck(test::storePasswort, false)).art, AccountStore::Ruecksetzung::Art::fertig);
    // Each removal had ended when its operation's future finished.
    for (const char* nummer : { "1", "2", "3" })
        EXPECT_FALSE(PayPalZugang::lies(kennung(QString::fromLatin1(nummer)), schluesselbund)) << nummer;
    ASSERT_FALSE(schluesselbund.loeschThreads().isEmpty());
    EXPECT_FALSE(schluesselbund.loeschThreads().contains(QThread::currentThread()));
    // Put back before the store goes, which must not outlive its keychain.
    store.verwendeSchluesselbund(o.schluesselbund);
}

// Looking at an account ends its new marks for good, also for a posting whose time added lies
// ahead of this machine's clock (another machine's, or a bank's): it would otherwise come back
// as new, and save the whole database, on every visit.
TEST(AccountStoreBaum, AnAccountSeenStaysSeenAlsoWithAPostingAddedAheadOfTheClock)
{
    Database db = Database::empty(false);
    BankAccount konto = kontoAccountStoreBaum(QStringLiteral("1"));
    Posting frueher = test::umsatz(test::tag(1), "-5", QStringLiteral("Brot"), QStringLiteral("Bäcker"), {});
    frueher.addedAt = QDateTime::currentDateTimeUtc().addDays(-1);
    Posting voraus = test::umsatz(test::tag(2), "-7", QStringLiteral("Milch"), QStringLiteral("Laden"), {});
    voraus.addedAt = QDateTime::currentDateTimeUtc().addSecs(2 * 86400).addMSecs(250);
    konto.postings = { frueher, voraus };
    db.root.accounts.append(konto);
    test::OffenerStore s(db);
    AccountStore& store = s.store();
    ASSERT_TRUE(store.accounts().value(0).hasNewPostings());
    // The sidebar's answer, from the postings the open prepared, is the same.
    ASSERT_NE(store.vorbereiteteUmsaetze(store.accounts().value(0), QTimeZone::systemTimeZone()), nullptr);
    EXPECT_TRUE(store.hatNeueUmsaetze(store.accounts().value(0)));

    warte(store.markSeen(konto.id));
    const BankAccount gesehen = store.accounts().value(0);
    EXPECT_FALSE(gesehen.hasNewPostings());
    EXPECT_FALSE(store.hatNeueUmsaetze(gesehen));
    ASSERT_TRUE(gesehen.lastSeen);
    EXPECT_EQ(gesehen.lastSeen->time().msec(), 0); // whole seconds, as the file keeps them

    // The next visit finds nothing new: no change, no write.
    const QByteArray vorher = s.dateiBytes();
    QSignalSpy rootSpy(&store, &AccountStore::rootChanged);
    warte(store.markSeen(konto.id));
    EXPECT_EQ(rootSpy.count(), 0);
    EXPECT_EQ(s.dateiBytes(), vorher);

    // So it reads back from the file.
    store.lock();
    warte(store.unlockWithPassword(test::storePasswort));
    EXPECT_FALSE(store.accounts().value(0).hasNewPostings());
    EXPECT_FALSE(store.hatNeueUmsaetze(store.accounts().value(0)));
}

// The open prepares each account's postings for its list; they are handed out only while they
// are the account's very list in the zone asked for, and a lock drops them.
TEST(AccountStoreBaum, PreparedPostingsAreHandedOutOnlyForTheListTheyWereMadeFrom)
{
    Database db = Database::empty(false);
    BankAccount giro = kontoAccountStoreBaum(QStringLiteral("1"));
    giro.postings = { test::umsatz(test::tag(1), "-5", QStringLiteral("Brot"), QStringLiteral("Bäcker"), {}),
        test::umsatz(test::tag(3), "20", QStringLiteral("Erstattung"), QStringLiteral("Laden"), {}) };
    BankAccount leer = kontoAccountStoreBaum(QStringLiteral("2"));
    db.root.accounts = { giro, leer };
    test::OffenerStore s(db);
    AccountStore& store = s.store();
    const QTimeZone zone = QTimeZone::systemTimeZone();

    const BankAccount offen = store.accounts().value(0);
    const std::shared_ptr<const Umsatzfilter> vorbereitet = store.vorbereiteteUmsaetze(offen, zone);
    ASSERT_NE(vorbereitet, nullptr);
    EXPECT_TRUE(vorbereitet->postings().isSharedWith(offen.postings));
    // Ordered newest first, as the list shows them.
    ASSERT_EQ(vorbereitet->postings().size(), 2);
    EXPECT_EQ(vorbereitet->fruehesteBuchung(), test::tag(1));
    EXPECT_EQ(store.vorbereiteteUmsaetze(store.accounts().value(1), zone), nullptr); // nothing to prepare
    EXPECT_EQ(store.vorbereiteteUmsaetze(offen, QTimeZone(3600 * 5)), nullptr);
    // An equal list that is not the account's own (a copy that was changed back) is not it.
    BankAccount kopie = offen;
    kopie.postings = QList<Posting>(offen.postings.cbegin(), offen.postings.cend());
    EXPECT_EQ(store.vorbereiteteUmsaetze(kopie, zone), nullptr);

    // A change of another field keeps the list; a change of the postings ends what was prepared.
    warte(store.setzeAbrufFehler(QStringLiteral("Bank nicht erreichbar"), { offen.id }));
    ASSERT_FALSE(store.accounts().value(0) == offen);
    EXPECT_EQ(store.vorbereiteteUmsaetze(store.accounts().value(0), zone), vorbereitet);

    // A lock drops it; the next open prepares the list it reads.
    store.lock();
    EXPECT_EQ(store.vorbereiteteUmsaetze(offen, zone), nullptr);
    warte(store.unlockWithPassword(test::storePasswort));
    const BankAccount wieder = store.accounts().value(0);
    const std::shared_ptr<const Umsatzfilter> neu = store.vorbereiteteUmsaetze(wieder, zone);
    ASSERT_NE(neu, nullptr);
    EXPECT_NE(neu, vorbereitet);
    EXPECT_TRUE(neu->postings().isSharedWith(wieder.postings));

    warte(store.deletePostings(wieder.id));
    EXPECT_EQ(store.vorbereiteteUmsaetze(wieder, zone), nullptr);
    EXPECT_EQ(store.vorbereiteteUmsaetze(store.accounts().value(0), zone), nullptr);
}
