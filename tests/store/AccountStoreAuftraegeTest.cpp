#include "OffenerStore.h"

#include <gtest/gtest.h>

using namespace pq;
using test::tag;
using test::warte;

namespace {

Zahlungsauftrag auftragAccountStoreAuftraege(const QString& empfaenger, const QString& iban, const QString& zweck)
{
    Zahlungsauftrag a;
    a.kontoID = BankAccount::kennung(QStringLiteral("12030000"), QStringLiteral("1"));
    a.empfaenger = empfaenger;
    a.iban = iban;
    a.betrag = *Decimal::parse(QByteArrayView("19.99"));
    a.zweck = zweck;
    a.erstelltAm = tag(1);
    return a;
}

Vorlage vorlage(const QString& name, std::optional<QString> ordner)
{
    Vorlage v;
    v.name = name;
    v.ordnerID = std::move(ordner);
    v.angelegtAm = tag(2);
    v.auftrag.erstelltAm = tag(2); // whole seconds, as the file keeps them
    return v;
}

QStringList namen(const QList<Vorlage>& vorlagen)
{
    QStringList n;
    for (const Vorlage& v : vorlagen)
        n.append(v.name);
    return n;
}

} // namespace

TEST(AccountStoreAuftraege, OutboxOrdersStandOnceAndRecordTheirPayee)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    const QString iban = QStringLiteral("DE02120300000000202051");
    const Zahlungsauftrag miete
        = auftragAccountStoreAuftraege(QStringLiteral("Vermieter"), iban, QStringLiteral("Miete"));
    const Zahlungsauftrag strom = auftragAccountStoreAuftraege(
        QStringLiteral("Stadtwerke"), QStringLiteral("DE89370400440532013000"), QStringLiteral("Strom"));

    warte(store.legeInAusgangskorb(miete));
    warte(store.legeInAusgangskorb(strom));
    ASSERT_EQ(store.auftraege().size(), 2);
    EXPECT_EQ(store.auftraege()[0].id, strom.id); // newest first
    ASSERT_EQ(store.empfaenger().size(), 2);

    // The same order again must not stand twice (it would be sent twice): it moves to the
    // front in its new state.
    Zahlungsauftrag nochmal = miete;
    nochmal.zweck = QStringLiteral("Miete Dezember");
    warte(store.legeInAusgangskorb(nochmal));
    EXPECT_EQ(store.auftraege(), (QList<Zahlungsauftrag> { nochmal, strom }));

    // Updating replaces in place; an unknown id goes to the front.
    Zahlungsauftrag geaendert = strom;
    geaendert.zweck = QStringLiteral("Strom Abschlag");
    warte(store.aktualisiere(geaendert));
    EXPECT_EQ(store.auftraege(), (QList<Zahlungsauftrag> { nochmal, geaendert }));
    const Zahlungsauftrag ohneName
        = auftragAccountStoreAuftraege(QStringLiteral("  "), iban, QStringLiteral("ohne Namen"));
    warte(store.aktualisiere(ohneName));
    EXPECT_EQ(store.auftraege().first(), ohneName);
    // A blank payee leaves the book alone; a known IBAN counts once more.
    ASSERT_EQ(store.empfaenger().size(), 2);

    const QByteArray bytes = o.dateiBytes();
    warte(store.entferneAusAusgangskorb({}));
    EXPECT_EQ(o.dateiBytes(), bytes);
    warte(store.entferneAusAusgangskorb({ QStringLiteral("unbekannt") }));
    EXPECT_NE(o.dateiBytes(), bytes);
    warte(store.entferneAusAusgangskorb({ nochmal.id, ohneName.id }));
    EXPECT_EQ(store.auftraege(), QList<Zahlungsauftrag> { geaendert });
    o.pruefeDatei();
}

TEST(AccountStoreAuftraege, TemplatesAndTheirFolderTree)
{
    test::OffenerStore o;
    AccountStore& store = o.store();
    warte(store.legeVorlagenordner(QStringLiteral("Haus"), std::nullopt));
    const QString haus = store.vorlagenordner()[0].id;
    warte(store.legeVorlagenordner(QStringLiteral("Strom"), haus));
    const QString stromOrdner = store.vorlagenordner()[1].id;
    warte(store.legeVorlagenordner(QStringLiteral("Auto"), std::nullopt));
    const QString auto_ = store.vorlagenordner()[2].id;

    warte(store.lege(vorlage(QStringLiteral("oben"), std::nullopt)));
    warte(store.lege(vorlage(QStringLiteral("Miete"), haus)));
    warte(store.lege(vorlage(QStringLiteral("Abschlag"), stromOrdner)));
    warte(store.lege(vorlage(QStringLiteral("Versicherung"), auto_)));

    // A folder cannot go below itself or its descendants; to the top it always may.
    QByteArray bytes = o.dateiBytes();
    EXPECT_FALSE(warte(store.verschiebeVorlagenordner(haus, stromOrdner)));
    EXPECT_FALSE(warte(store.verschiebeVorlagenordner(haus, haus)));
    EXPECT_FALSE(warte(store.verschiebeVorlagenordner(QStringLiteral("unbekannt"), std::nullopt)));
    warte(store.aktualisiere(vorlage(QStringLiteral("gibt es nicht"), std::nullopt)));
    EXPECT_EQ(o.dateiBytes(), bytes);
    EXPECT_TRUE(warte(store.verschiebeVorlagenordner(stromOrdner, std::nullopt)));
    EXPECT_TRUE(warte(store.verschiebeVorlagenordner(stromOrdner, haus)));

    // Renaming keeps the place, whatever the parent in the argument says.
    Vorlagenordner umbenannt = store.vorlagenordner()[0];
    umbenannt.name = QStringLiteral("Wohnung");
    umbenannt.elternID = auto_;
    warte(store.aktualisiere(umbenannt));
    EXPECT_EQ(store.vorlagenordner()[0].name, QStringLiteral("Wohnung"));
    EXPECT_EQ(store.vorlagenordner()[0].elternID, std::nullopt);

    // A template may move into a folder that does not exist.
    const QString versicherung = store.vorlagen()[3].id;
    warte(store.verschiebeVorlage(versicherung, QStringLiteral("nirgends")));
    EXPECT_EQ(store.vorlagen()[3].ordnerID, QStringLiteral("nirgends"));

    // Removing a folder takes its subtree and their templates; the rest stays.
    warte(store.entferneVorlagenordner(haus));
    EXPECT_EQ(store.vorlagenordner().size(), 1);
    EXPECT_EQ(namen(store.vorlagen()), (QStringList { QStringLiteral("oben"), QStringLiteral("Versicherung") }));
    warte(store.entferneVorlage(versicherung));
    EXPECT_EQ(namen(store.vorlagen()), QStringList { QStringLiteral("oben") });
    o.pruefeDatei();
}
