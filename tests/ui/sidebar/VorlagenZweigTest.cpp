/*
 * Tests the template branch of the sidebar. `VorlagenZweig`'s functions turn templates and folders
 * into row nodes, folder paths, move menus, context menus and drag data, and `SidebarModell` and
 * `SidebarView` use them for drag and drop, clicks and menus. Local helpers build folders and
 * templates with fixed ids and flatten node trees and menus into string lists. `VzProtokoll` logs
 * which action fired with which target. Later tests drive a store opened through `OffenerStore`,
 * and a randomized test checks that a model updated in place always matches a freshly built one.
 */
#include "ui/sidebar/VorlagenZweig.h"
#include "model/Uuid.h"
#include "model/Vorlagenbaum.h"
#include "platform/Einstellungen.h"
#include "store/OffenerStore.h"
#include "ui/sidebar/SidebarView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Fixed UUIDs, so tables can name folders and templates.
QString vzId(int n)
{
    // Pads n with zeros to 12 decimal digits in the last block. For example, vzId(10) ends in
    // "000000000010", so right(2) gives "10", the short form the logs use.
    return u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'));
}

// Without a parent number, elternID stays unset and the folder sits on the top level. A parent
// number that no folder has creates a gap in the chain.
Vorlagenordner vzOrdner(int n, const char* name, std::optional<int> eltern = std::nullopt)
{
    Vorlagenordner o;
    o.id = vzId(n);
    o.name = QString::fromUtf8(name);
    if (eltern)
        o.elternID = vzId(*eltern);
    return o;
}

// Without a folder number, ordnerID stays unset and the template sits on the top level. By default
// it is a transfer to "Stadtwerke".
Vorlage vzVorlage(int n, const char* name, std::optional<int> ordner = std::nullopt,
    Zahlungsauftrag::Art art = Zahlungsauftrag::Art::ueberweisung, const char* empfaenger = "Stadtwerke")
{
    Vorlage v;
    v.id = vzId(n);
    v.name = QString::fromUtf8(name);
    if (ordner)
        v.ordnerID = vzId(*ordner);
    v.auftrag.art = art;
    v.auftrag.empfaenger = QString::fromUtf8(empfaenger);
    return v;
}

// The rows as "key title", depth first, indented by depth.
QStringList vzZeilen(const QList<SidebarModell::Knoten>& knoten, int tiefe = 0)
{
    QStringList z;
    for (const SidebarModell::Knoten& k : knoten) {
        z.append(QString(tiefe * 2, u' ') + k.zeile.titel);
        // Children follow their parent directly, indented two more spaces per level, so the list
        // reads like the tree.
        z.append(vzZeilen(k.kinder, tiefe + 1));
    }
    return z;
}

QStringList vzTexte(const QList<Menueintrag>& menue)
{
    QStringList t;
    for (const Menueintrag& e : menue)
        t.append(e.art == Menueintrag::Art::trenner ? u"—"_s : e.text);
    return t;
}

// Returns a pointer into the given list, valid only as long as that list lives. Returns null when
// no entry has this text.
const Menueintrag* vzEintrag(const QList<Menueintrag>& menue, const QString& text)
{
    for (const Menueintrag& e : menue) {
        if (e.text == text)
            return &e;
    }
    return nullptr;
}

// Records what each action was called with.
struct VzProtokoll
{
    QStringList aufrufe;
    // Every lambda captures `this`, so this VzProtokoll must outlive the actions and any menu
    // built from them. Repeated calls all log into the same `aufrufe`.
    Vorlagenaktionen aktionen()
    {
        // Maps a target to the last two digits of its id, or to "oben" for the top level. For
        // example, vzId(14) gives "14".
        auto ziel = [](const std::optional<QString>& z) { return z ? z->right(2) : u"oben"_s; };
        Vorlagenaktionen a;
        a.ordnerAnlegen
            = [this, ziel](const std::optional<QString>& e) { aufrufe.append(u"ordnerAnlegen "_s + ziel(e)); };
        a.ordnerUmbenennen = [this](const Vorlagenordner& o) { aufrufe.append(u"ordnerUmbenennen "_s + o.name); };
        a.ordnerEntfernen = [this](const Vorlagenordner& o) { aufrufe.append(u"ordnerEntfernen "_s + o.name); };
        a.ordnerVerschieben = [this, ziel](const QString& id, const std::optional<QString>& z) {
            aufrufe.append(u"ordnerVerschieben "_s + id.right(2) + u" "_s + ziel(z));
        };
        a.sammellastschrift = [this](const Vorlagenordner& o) { aufrufe.append(u"sammellastschrift "_s + o.name); };
        a.verwenden = [this](const Vorlage& v) { aufrufe.append(u"verwenden "_s + v.name); };
        a.umbenennen = [this](const Vorlage& v) { aufrufe.append(u"umbenennen "_s + v.name); };
        a.entfernen = [this](const Vorlage& v) { aufrufe.append(u"entfernen "_s + v.name); };
        a.verschieben = [this, ziel](const QString& id, const std::optional<QString>& z) {
            aufrufe.append(u"verschieben "_s + id.right(2) + u" "_s + ziel(z));
        };
        a.ziehen = [this, ziel](const QString& id, const std::optional<QString>& z) {
            aufrufe.append(u"ziehen "_s + id.right(2) + u" "_s + ziel(z));
        };
        return a;
    }
};

} // namespace

TEST(VorlagenZweig, ZeilenJeEbene)
{
    struct Fall
    {
        const char* name;
        QList<Vorlagenordner> ordner;
        QList<Vorlage> vorlagen;
        QStringList zeilen;
    };
    // Whenever anything exists, the "Ordner anlegen …" button row closes the list. Folders whose
    // parent chain does not reach the top level are hidden: a missing parent 99, the cycle 11↔12,
    // or folder 13 as its own parent. A template inside such a missing folder is hidden too.
    const QList<Fall> faelle {
        { "nichts: keine Zeile, auch kein Knopf", {}, {}, {} },
        { "nur Vorlagen: nach Namen, dann der Knopf", {}, { vzVorlage(1, "Miete"), vzVorlage(2, "Gas") },
            { u"Gas"_s, u"Miete"_s, u"Ordner anlegen …"_s } },
        { "Ordner vor Vorlagen, auch wenn der Name später kommt", { vzOrdner(10, "Zuhause") },
            { vzVorlage(1, "Abo"), vzVorlage(2, "Strom", 10) },
            { u"Zuhause"_s, u"  Strom"_s, u"Abo"_s, u"Ordner anlegen …"_s } },
        { "Groß und klein gleich, die Reihenfolge des Speichers bleibt",
            { vzOrdner(10, "beta"), vzOrdner(11, "Alpha"), vzOrdner(12, "BETA") }, {},
            { u"Alpha"_s, u"beta"_s, u"BETA"_s, u"Ordner anlegen …"_s } },
        { "Umlaute nach dem Gebietsschema", {}, { vzVorlage(1, "Zins"), vzVorlage(2, "Ärztin"), vzVorlage(3, "Bahn") },
            { u"Ärztin"_s, u"Bahn"_s, u"Zins"_s, u"Ordner anlegen …"_s } },
        { "drei Ebenen, jede sortiert",
            { vzOrdner(10, "B"), vzOrdner(11, "A", 10), vzOrdner(12, "C", 11), vzOrdner(13, "0", 10) },
            { vzVorlage(1, "tief", 12), vzVorlage(2, "mitte", 10) },
            { u"B"_s, u"  0"_s, u"  A"_s, u"    C"_s, u"      tief"_s, u"  mitte"_s, u"Ordner anlegen …"_s } },
        { "eine Lücke oder ein Kreis in der Kette zeigt nichts davon",
            { vzOrdner(10, "ohne Eltern", 99), vzOrdner(11, "Kreis A", 12), vzOrdner(12, "Kreis B", 11),
                vzOrdner(13, "selbst", 13) },
            { vzVorlage(1, "verloren", 99), vzVorlage(2, "oben") }, { u"oben"_s, u"Ordner anlegen …"_s } },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(vzZeilen(VorlagenZweig::zeilen(f.vorlagen, f.ordner)), f.zeilen) << f.name;
}

TEST(VorlagenZweig, ZeilenDaten)
{
    Vorlagenordner bunt = vzOrdner(10, "Bunt");
    bunt.colorName = u"blau"_s;
    bunt.symbolName = u"house"_s;
    const QList<SidebarModell::Knoten> z = VorlagenZweig::zeilen(
        { vzVorlage(1, "Lastschrift", std::nullopt, Zahlungsauftrag::Art::lastschrift, "Verein"),
            vzVorlage(2, "Alt", std::nullopt, Zahlungsauftrag::Art::ueberweisung, "Vermieterin") },
        { bunt, vzOrdner(11, "Schlicht") });
    // Five nodes: the folders Bunt and Schlicht first, then the templates by name (Alt before
    // Lastschrift), then the button at index 4.
    ASSERT_EQ(z.size(), 5);
    // Folders: no selection, the stored symbol or "folder", the colour only when one is stored.
    EXPECT_EQ(z[0].schluessel, u"vorlagenordner:"_s + vzId(10));
    EXPECT_EQ(z[0].zeile.art, SidebarModell::Zeile::Art::vorlagenordner);
    EXPECT_FALSE(z[0].zeile.tag);
    EXPECT_EQ(z[0].zeile.symbol, u"house"_s);
    EXPECT_EQ(z[0].zeile.farbname, std::optional(u"blau"_s));
    EXPECT_EQ(z[1].zeile.symbol, u"folder"_s);
    EXPECT_FALSE(z[1].zeile.farbname);
    // Templates: selectable as themselves, the kind's symbol, the help text.
    EXPECT_EQ(z[2].zeile.tag, SidebarItem::vorlage(vzId(2)));
    EXPECT_EQ(z[2].zeile.symbol, symbolName(Zahlungsauftrag::Art::ueberweisung));
    EXPECT_EQ(
        z[2].zeile.hilfe, u"Überweisung an Vermieterin – anklicken öffnet sie, Ziehen legt sie in einen Ordner"_s);
    EXPECT_EQ(z[3].zeile.hilfe,
        fensterTitel(Zahlungsauftrag::Art::lastschrift)
            + u" an Verein – anklicken öffnet sie, Ziehen legt sie in einen Ordner"_s);
    // An order without a kind counts as a transfer.
    Vorlage ohneArt = vzVorlage(3, "ohne");
    // Clears the optional kind entirely, so the default for an order without a kind is what gets
    // checked.
    ohneArt.auftrag.art.reset();
    EXPECT_EQ(VorlagenZweig::vorlagenhilfe(ohneArt).left(15), u"Überweisung an "_s);
    EXPECT_EQ(z[4].zeile.art, SidebarModell::Zeile::Art::vorlagenknopf);
    EXPECT_EQ(z[4].zeile.symbol, u"folder.badge.plus"_s);
    EXPECT_EQ(z[4].zeile.hilfe,
        u"Anklicken legt einen Ordner an; hierher gezogen wandert ein Eintrag zurück auf die oberste Ebene"_s);
}

TEST(VorlagenZweig, PfadeUndVerschiebeziele)
{
    // A › B › C, D beside A, E in D.
    const QList<Vorlagenordner> ordner { vzOrdner(10, "A"), vzOrdner(11, "B", 10), vzOrdner(12, "C", 11),
        vzOrdner(13, "D"), vzOrdner(14, "E", 13) };
    // The path joins names from the topmost ancestor down, separated by " › ".
    EXPECT_EQ(VorlagenZweig::pfad(vzId(12), ordner), u"A › B › C"_s);
    EXPECT_EQ(VorlagenZweig::pfad(vzId(10), ordner), u"A"_s);

    // A gap: the path starts below it. A chain of 70: the folder and its 63 nearest ancestors.
    EXPECT_EQ(
        VorlagenZweig::pfad(vzId(20), { vzOrdner(20, "unten", 21), vzOrdner(21, "Mitte", 99) }), u"Mitte › unten"_s);
    QList<Vorlagenordner> lang;
    for (int i = 0; i < 70; ++i)
        lang.append(vzOrdner(100 + i, QByteArray::number(i).constData(), i ? std::optional(99 + i) : std::nullopt));
    const QStringList teile = VorlagenZweig::pfad(vzId(169), lang).split(u" › "_s);
    // The path is capped at 64 names: folder 169 and its 63 nearest ancestors. 169 − 63 = 106,
    // whose name is "6", so the path runs from "6" to "69".
    EXPECT_EQ(teile.size(), 64);
    EXPECT_EQ(teile.first(), u"6"_s);
    EXPECT_EQ(teile.last(), u"69"_s);

    VzProtokoll p;
    struct Fall
    {
        const char* name;
        std::optional<QString> ordnerID;
        std::optional<QString> vorlageID;
        QStringList titel;
    };
    // Entry 0 is always the top level, and the rest follow store order. For B, B itself and its
    // descendant C are left out, while its current parent A stays. For A, A, B and C are all left
    // out. A template may go into any folder.
    const QList<Fall> faelle {
        // Not B itself nor C below it; its parent A stays listed. Store order, not sorted.
        { "Ordner B", vzId(11), std::nullopt, { u"Vorlagen (oberste Ebene)"_s, u"A"_s, u"D"_s, u"D › E"_s } },
        { "Ordner A", vzId(10), std::nullopt, { u"Vorlagen (oberste Ebene)"_s, u"D"_s, u"D › E"_s } },
        { "Vorlage: jeder Ordner, auch der eigene", std::nullopt, vzId(1),
            { u"Vorlagen (oberste Ebene)"_s, u"A"_s, u"A › B"_s, u"A › B › C"_s, u"D"_s, u"D › E"_s } },
    };
    for (const Fall& f : faelle) {
        const QList<Menueintrag> menue = VorlagenZweig::verschiebeMenue(f.ordnerID, f.vorlageID, ordner, p.aktionen());
        EXPECT_EQ(vzTexte(menue), f.titel) << f.name;
    }
    // The entries call the right action with the right target.
    VorlagenZweig::verschiebeMenue(vzId(11), std::nullopt, ordner, p.aktionen())[1].aktion();
    VorlagenZweig::verschiebeMenue(vzId(11), std::nullopt, ordner, p.aktionen())[0].aktion();
    VorlagenZweig::verschiebeMenue(std::nullopt, vzId(1), ordner, p.aktionen())[5].aktion();
    EXPECT_EQ(p.aufrufe,
        (QStringList { u"ordnerVerschieben 11 10"_s, u"ordnerVerschieben 11 oben"_s, u"verschieben 01 14"_s }));
}

TEST(VorlagenZweig, Menues)
{
    const QList<Vorlagenordner> ordner { vzOrdner(10, "Verein"), vzOrdner(11, "Unter", 10), vzOrdner(12, "Leer") };
    const QList<Vorlage> vorlagen { vzVorlage(1, "Beitrag", 11, Zahlungsauftrag::Art::lastschrift),
        vzVorlage(2, "Miete", 10), vzVorlage(3, "Einzug", 12, Zahlungsauftrag::Art::lastschrift) };
    VzProtokoll p;
    const QList<Menueintrag> menue = VorlagenZweig::ordnermenue(ordner[0], vorlagen, ordner, p.aktionen());
    EXPECT_EQ(vzTexte(menue),
        (QStringList { u"Unterordner anlegen …"_s, u"Ordner bearbeiten …"_s, u"Verschieben nach"_s, u"—"_s,
            u"Sammellastschrift aus diesem Ordner …"_s, u"—"_s, u"Ordner entfernen …"_s }));
    // "Verschieben nach" opens a submenu, and the remove entry is marked destructive.
    EXPECT_EQ(menue[2].art, Menueintrag::Art::untermenue);
    EXPECT_TRUE(menue[6].destruktiv);

    // Enabled only by a direct debit lying directly in the folder; and only once the batch
    // sheet is there to open.
    const QString sammel = u"Sammellastschrift aus diesem Ordner …"_s;
    struct Fall
    {
        const char* name;
        Vorlagenordner ordner;
        bool mitAktion;
        bool aktiv;
    };
    // Verein holds a direct debit only in its sub-folder, so the entry is disabled. Unter holds
    // Beitrag directly, so it is enabled. Leer holds Einzug but is disabled while the
    // `sammellastschrift` action is empty, and enabled once the action is set.
    const QList<Fall> faelle {
        { "nur im Unterordner", ordner[0], true, false },
        { "direkt darin", ordner[1], true, true },
        { "direkt darin, noch ohne Blatt", ordner[2], false, false },
        { "ein anderer Ordner mit einer", ordner[2], true, true },
    };
    for (const Fall& f : faelle) {
        Vorlagenaktionen a = p.aktionen();
        if (!f.mitAktion)
            a.sammellastschrift = {};
        const QList<Menueintrag> ordnermenue = VorlagenZweig::ordnermenue(f.ordner, vorlagen, ordner, a);
        const Menueintrag* e = vzEintrag(ordnermenue, sammel);
        ASSERT_TRUE(e) << f.name;
        EXPECT_EQ(e->aktiv, f.aktiv) << f.name;
    }

    // Fires only enabled entries that have an action. For Verein this logs create-sub-folder with
    // target 10, rename and remove. Sammellastschrift is disabled for Verein, so it does not
    // appear in the log.
    for (const Menueintrag& e : menue) {
        if (e.aktion && e.aktiv)
            e.aktion();
    }
    const QList<Menueintrag> vmenue = VorlagenZweig::vorlagenmenue(vorlagen[1], ordner, p.aktionen());
    EXPECT_EQ(vzTexte(vmenue),
        (QStringList { u"Verwenden"_s, u"Umbenennen …"_s, u"Verschieben nach"_s, u"—"_s, u"Ordner anlegen …"_s, u"—"_s,
            u"Vorlage entfernen"_s }));
    EXPECT_TRUE(vmenue[6].destruktiv);
    // Every entry of a template's menu is enabled. For Miete in folder 10, "Ordner anlegen …" logs
    // "ordnerAnlegen 10", a new folder beside the template.
    for (const Menueintrag& e : vmenue) {
        EXPECT_TRUE(e.aktiv);
        if (e.aktion)
            e.aktion();
    }
    // "Ordner anlegen …" of a template: beside it, on the top level for a top-level template.
    VorlagenZweig::vorlagenmenue(vzVorlage(4, "oben"), ordner, p.aktionen())[4].aktion();
    EXPECT_EQ(p.aufrufe,
        (QStringList { u"ordnerAnlegen 10"_s, u"ordnerUmbenennen Verein"_s, u"ordnerEntfernen Verein"_s,
            u"verwenden Miete"_s, u"umbenennen Miete"_s, u"ordnerAnlegen 10"_s, u"entfernen Miete"_s,
            u"ordnerAnlegen oben"_s }));
}

TEST(VorlagenZweig, Ablegen)
{
    struct Fall
    {
        const char* name;
        std::function<QMimeData*()> daten;
        bool angenommen;
        std::optional<QString> id;
    };
    // Only a plain UUID as the first line is accepted. Braces, free text, an empty text and
    // missing text all fail. With several lines, only the first is read, and a non-UUID first line
    // rejects the whole drag even if a later line is a UUID.
    const QList<Fall> faelle {
        { "kein Eintrag", [] { return new QMimeData; }, false, std::nullopt },
        { "leerer Text", [] { return VorlagenZweig::ziehdaten({}); }, false, std::nullopt },
        { "keine UUID", [] { return VorlagenZweig::ziehdaten(u"Miete"_s); }, false, std::nullopt },
        { "geschweift", [] { return VorlagenZweig::ziehdaten(u"{"_s + vzId(1) + u"}"_s); }, false, std::nullopt },
        { "eine UUID", [] { return VorlagenZweig::ziehdaten(vzId(1)); }, true, vzId(1) },
        { "klein geschrieben", [] { return VorlagenZweig::ziehdaten(vzId(1).toLower()); }, true, vzId(1) },
        { "mehrere: die erste zählt", [] { return VorlagenZweig::ziehdaten(vzId(2) + u"\n"_s + vzId(3)); }, true,
            vzId(2) },
        { "mehrere, die erste keine UUID", [] { return VorlagenZweig::ziehdaten(u"x\n"_s + vzId(3)); }, false,
            std::nullopt },
    };
    for (const Fall& f : faelle) {
        VzProtokoll p;
        // The test owns each QMimeData created by the case's factory and deletes it after the
        // case.
        std::unique_ptr<QMimeData> daten(f.daten());
        EXPECT_EQ(VorlagenZweig::gezogeneID(daten.get()), f.id) << f.name;
        // Dropping onto folder 10 fires exactly one action when accepted and none when refused.
        EXPECT_EQ(VorlagenZweig::ablegen(daten.get(), vzId(10), p.aktionen()), f.angenommen) << f.name;
        EXPECT_EQ(p.aufrufe.size(), f.angenommen ? 1 : 0) << f.name;
    }
}

TEST(VorlagenZweig, ZiehenUndAblegenImModell)
{
    SidebarModell m;
    // The fatal tester aborts the test at the first model consistency error during `setze` or a
    // drop.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SidebarModell::Eingaben e;
    e.vorlagenordner = { vzOrdner(10, "A"), vzOrdner(11, "B", 10) };
    e.vorlagen = { vzVorlage(1, "Miete", 10), vzVorlage(2, "Gas") };
    m.setze(e);
    QStringList gezogen;
    // Records every accepted drop as "id target", with "oben" for the top level.
    m.setzeZiehen([&](const QString& id, const std::optional<QString>& ziel) {
        gezogen.append(id.right(2) + u" "_s + (ziel ? ziel->right(2) : u"oben"_s));
    });
    const QModelIndex ordnerA = m.nachSchluessel(VorlagenZweig::ordnerSchluessel(vzId(10)));
    const QModelIndex ordnerB = m.nachSchluessel(VorlagenZweig::ordnerSchluessel(vzId(11)));
    const QModelIndex miete = m.index(SidebarItem::vorlage(vzId(1)));
    const QModelIndex gas = m.index(SidebarItem::vorlage(vzId(2)));
    const QModelIndex knopf = m.nachSchluessel(VorlagenZweig::knopfSchluessel());
    ASSERT_TRUE(ordnerA.isValid() && ordnerB.isValid() && miete.isValid() && gas.isValid() && knopf.isValid());
    EXPECT_EQ(ordnerB.parent(), ordnerA);

    // Sources: folders and templates with their id; nothing else.
    EXPECT_TRUE(m.flags(ordnerA) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(m.flags(miete) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(m.flags(knopf) & Qt::ItemIsDragEnabled);
    // Rows outside the template branch, such as the outbox, cannot be dragged.
    EXPECT_FALSE(m.flags(m.nachSchluessel(u"ausgangskorb"_s)) & Qt::ItemIsDragEnabled);
    std::unique_ptr<QMimeData> vonMiete(m.mimeData({ miete }));
    ASSERT_TRUE(vonMiete);
    EXPECT_EQ(vonMiete->text(), vzId(1));
    std::unique_ptr<QMimeData> vonB(m.mimeData({ ordnerB }));
    EXPECT_EQ(vonB->text(), vzId(11));
    // The button row gives no mime data at all.
    EXPECT_FALSE(m.mimeData({ knopf }));

    // Targets: folders and the button; a template row and other rows take nothing.
    struct Fall
    {
        const char* name;
        QModelIndex ziel;
        QString text;
        bool angenommen;
    };
    const QList<Fall> faelle {
        { "Vorlage auf Ordner", ordnerB, vzId(2), true },
        { "Vorlage auf den Knopf", knopf, vzId(1), true },
        { "Ordner auf eigenen Unterordner: angenommen, verweigert erst das Verschieben", ordnerB, vzId(10), true },
        { "Vorlage auf Vorlage", gas, vzId(1), false },
        { "auf den Ausgangskorb", m.nachSchluessel(u"ausgangskorb"_s), vzId(1), false },
        { "Text ohne UUID", ordnerA, u"hallo"_s, false },
    };
    for (const Fall& f : faelle) {
        QMimeData daten;
        daten.setText(f.text);
        // canDropMimeData and dropMimeData agree in every case. Each accepted drop reaches the
        // callback, in case order.
        EXPECT_EQ(m.canDropMimeData(&daten, Qt::CopyAction, -1, -1, f.ziel), f.angenommen) << f.name;
        EXPECT_EQ(m.dropMimeData(&daten, Qt::CopyAction, -1, -1, f.ziel), f.angenommen) << f.name;
    }
    EXPECT_EQ(gezogen, (QStringList { u"02 11"_s, u"01 oben"_s, u"10 11"_s }));
}

// The sidebar over a real store: template and folder changes arrive as moves, inserts and
// removals; open folders stay open and a selected template stays selected.
TEST(VorlagenZweig, SeitenleisteFolgtDemSpeicher)
{
    OffenerStore o;
    AccountStore& store = o.store();
    Einstellungen& einstellungen = o.einstellungen;
    SidebarView leiste(einstellungen);
    QAbstractItemModelTester tester(&leiste.modell(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    leiste.resize(300, 700);
    leiste.show();
    SidebarModell& m = leiste.modell();
    QTreeView* baum = leiste.baum();
    // Rebuilds the model inputs from the store's current lists. `vorlagenLeer` is true only when
    // there are neither templates nor folders, which is the state that shows the "vorlagen:leer"
    // row.
    auto zeige = [&] {
        SidebarModell::Eingaben e;
        e.vorlagen = store.vorlagen();
        e.vorlagenordner = store.vorlagenordner();
        e.vorlagenLeer = e.vorlagen.isEmpty() && e.vorlagenordner.isEmpty();
        leiste.setzeEingaben(e);
    };
    QObject::connect(&store, &AccountStore::vorlagenChanged, &leiste, zeige);
    QObject::connect(&store, &AccountStore::vorlagenordnerChanged, &leiste, zeige);
    Vorlagenaktionen a;
    // A dragged id is either a folder or a template. The check against the store's folders picks
    // the matching store move.
    a.ziehen = [&](const QString& id, const std::optional<QString>& ziel) {
        const bool istOrdner = std::any_of(store.vorlagenordner().cbegin(), store.vorlagenordner().cend(),
            [&](const Vorlagenordner& x) { return x.id == id; });
        if (istOrdner)
            store.verschiebeVorlagenordner(id, ziel);
        else
            store.verschiebeVorlage(id, ziel);
    };
    leiste.setzeVorlagenaktionen(a);
    zeige();
    EXPECT_TRUE(m.nachSchluessel(u"vorlagen:leer"_s).isValid());

    warte(store.legeVorlagenordner(u"Haus"_s, std::nullopt));
    // Haus is the first folder and Strom the last, which relies on the store keeping folders in
    // creation order.
    const QString haus = store.vorlagenordner().first().id;
    warte(store.legeVorlagenordner(u"Strom"_s, haus));
    const QString strom = store.vorlagenordner().last().id;
    Vorlage miete = vzVorlage(1, "Miete");
    miete.ordnerID = haus;
    warte(store.lege(miete));
    warte(store.lege(vzVorlage(2, "Abo")));
    EXPECT_FALSE(m.nachSchluessel(u"vorlagen:leer"_s).isValid());

    const QModelIndex hausZeile = m.nachSchluessel(VorlagenZweig::ordnerSchluessel(haus));
    ASSERT_TRUE(hausZeile.isValid());
    EXPECT_FALSE(baum->isExpanded(hausZeile)); // folders start closed
    baum->expand(hausZeile);
    leiste.setzeAuswahl(SidebarItem::vorlage(vzId(1)));
    EXPECT_EQ(m.index(SidebarItem::vorlage(vzId(1))).parent(), hausZeile);

    // A rename, a move into the sub-folder by drop, a new template: the folder stays open, the
    // template selected, the row moved (not removed and inserted).
    QSignalSpy verschoben(&m, &QAbstractItemModel::rowsMoved);
    QSignalSpy entfernt(&m, &QAbstractItemModel::rowsRemoved);
    miete.name = u"Kaltmiete"_s;
    warte(store.aktualisiere(miete));
    QMimeData daten;
    daten.setText(vzId(1));
    EXPECT_TRUE(
        m.dropMimeData(&daten, Qt::CopyAction, -1, -1, m.nachSchluessel(VorlagenZweig::ordnerSchluessel(strom))));
    // The move reaches the store through the callback, so the test polls for up to 30 seconds
    // until the template's folder is Strom.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.vorlagen().first().ordnerID == strom; }, 30'000));
    warte(store.lege(vzVorlage(3, "Zeitung")));
    // The drop into Strom is the only row move. The rename and the new template cause no removal,
    // which is what keeps the selection and the open folders.
    EXPECT_EQ(verschoben.size(), 1);
    EXPECT_TRUE(entfernt.isEmpty());
    const QModelIndex kalt = m.index(SidebarItem::vorlage(vzId(1)));
    EXPECT_EQ(kalt.data().toString(), u"Kaltmiete"_s);
    EXPECT_EQ(kalt.parent(), m.nachSchluessel(VorlagenZweig::ordnerSchluessel(strom)));
    EXPECT_TRUE(baum->isExpanded(m.nachSchluessel(VorlagenZweig::ordnerSchluessel(haus))));
    EXPECT_EQ(baum->currentIndex(), kalt);
    EXPECT_TRUE(baum->selectionModel()->isSelected(kalt));

    // A folder dropped on its own sub-folder: the store refuses, the tree stays.
    daten.setText(haus);
    EXPECT_TRUE(
        m.dropMimeData(&daten, Qt::CopyAction, -1, -1, m.nachSchluessel(VorlagenZweig::ordnerSchluessel(strom))));
    // Gives the store a moment to handle the refused move. Afterwards Haus must still be on the
    // top level.
    QTest::qWait(50);
    EXPECT_FALSE(store.vorlagenordner().first().elternID);
    // The sub-folder dropped on the button goes to the top level, its open parent stays open.
    daten.setText(strom);
    EXPECT_TRUE(m.dropMimeData(&daten, Qt::CopyAction, -1, -1, m.nachSchluessel(VorlagenZweig::knopfSchluessel())));
    // Strom is the last folder. The test waits until it has no parent, which means it is on the
    // top level.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.vorlagenordner().last().elternID; }, 30'000));
    EXPECT_EQ(
        m.nachSchluessel(VorlagenZweig::ordnerSchluessel(strom)).parent(), m.nachSchluessel(u"sektion:vorlagen"_s));
    EXPECT_TRUE(baum->isExpanded(m.nachSchluessel(VorlagenZweig::ordnerSchluessel(haus))));
    EXPECT_EQ(baum->currentIndex(), m.index(SidebarItem::vorlage(vzId(1))));

    // Removing the folder removes its rows; the button goes with the last entry.
    warte(store.entferneVorlagenordner(haus));
    EXPECT_FALSE(m.nachSchluessel(VorlagenZweig::ordnerSchluessel(haus)).isValid());
    // Iterates over a copy, because each removal changes the store's template list.
    for (const Vorlage& v : QList<Vorlage>(store.vorlagen()))
        warte(store.entferneVorlage(v.id));
    warte(store.entferneVorlagenordner(strom));
    EXPECT_FALSE(m.nachSchluessel(VorlagenZweig::knopfSchluessel()).isValid());
    EXPECT_TRUE(m.nachSchluessel(u"vorlagen:leer"_s).isValid());
    warte(store.save(AccountStore::Speicherart::nebenbei));
}

TEST(VorlagenZweig, KnopfUndMenueDerSeitenleiste)
{
    QTemporaryDir tmp;
    // The settings file lives in a temporary directory, so the test leaves no file behind.
    Einstellungen einstellungen(tmp.filePath(u"einstellungen.conf"_s));
    SidebarView leiste(einstellungen);
    leiste.resize(300, 700);
    leiste.show();
    VzProtokoll p;
    leiste.setzeVorlagenaktionen(p.aktionen());
    SidebarModell::Eingaben e;
    e.vorlagenordner = { vzOrdner(10, "A") };
    e.vorlagen = { vzVorlage(1, "Miete", 10) };
    leiste.setzeEingaben(e);
    SidebarModell& m = leiste.modell();
    const QModelIndex knopf = m.nachSchluessel(VorlagenZweig::knopfSchluessel());
    const QModelIndex ordner = m.nachSchluessel(VorlagenZweig::ordnerSchluessel(vzId(10)));
    // Scrolls the button into view so that `visualRect` gives a real position for the click.
    leiste.baum()->scrollTo(knopf);
    QTest::mouseClick(leiste.baum()->viewport(), Qt::LeftButton, {}, leiste.baum()->visualRect(knopf).center());
    EXPECT_EQ(p.aufrufe, QStringList { u"ordnerAnlegen oben"_s });
    // A click on a folder opens and closes it.
    QTest::mouseClick(leiste.baum()->viewport(), Qt::LeftButton, {}, leiste.baum()->visualRect(ordner).center());
    EXPECT_TRUE(leiste.baum()->isExpanded(ordner));
    EXPECT_EQ(vzTexte(leiste.menue(ordner)).first(), u"Unterordner anlegen …"_s);
    EXPECT_EQ(vzTexte(leiste.menue(m.index(SidebarItem::vorlage(vzId(1))))).first(), u"Verwenden"_s);
    // The button row has no context menu.
    EXPECT_TRUE(leiste.menue(knopf).isEmpty());
}

// A change no row shows (the amount) keeps the rows as they are; the template a row hands to
// its menu is still the current one.
TEST(VorlagenZweig, UnsichtbareAenderungBehaeltDieZeilen)
{
    SidebarModell m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SidebarModell::Eingaben e;
    e.vorlagenordner = { vzOrdner(10, "A") };
    e.vorlagen = { vzVorlage(1, "Miete", 10), vzVorlage(2, "Gas") };
    m.setze(e);
    QSignalSpy geaendert(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy entfernt(&m, &QAbstractItemModel::rowsRemoved);
    // The amount is shown in no row, so updating it must emit no `dataChanged` and remove no row.
    e.vorlagen[0].auftrag.betrag = Decimal(42);
    m.setze(e);
    EXPECT_TRUE(geaendert.isEmpty());
    EXPECT_TRUE(entfernt.isEmpty());
    // The row still hands over the current template, with the new amount, even though no row
    // changed.
    const auto v = m.vorlage(m.index(SidebarItem::vorlage(vzId(1))));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->auftrag.betrag, Decimal(42));
    // A change a row shows (the payee in its help text) reaches the row.
    e.vorlagen[0].auftrag.empfaenger = u"Neue Verwaltung"_s;
    m.setze(e);
    // Exactly one row reports a change: the template whose tooltip shows the payee.
    EXPECT_EQ(geaendert.size(), 1);
    EXPECT_TRUE(m.index(SidebarItem::vorlage(vzId(1))).data(Qt::ToolTipRole).toString().contains(u"Neue Verwaltung"_s));
}

namespace {

// The rows of a model as "key|title" lines, depth first, indented by depth.
QStringList vzModellzeilen(const SidebarModell& m, const QModelIndex& eltern = {}, int tiefe = 0)
{
    QStringList z;
    for (int i = 0; i < m.rowCount(eltern); ++i) {
        const QModelIndex k = m.index(i, 0, eltern);
        z.append(QString(tiefe * 2, u' ') + m.schluessel(k) + u'|' + k.data().toString());
        z.append(vzModellzeilen(m, k, tiefe + 1));
    }
    return z;
}

} // namespace

// Whatever changes, the rows updated in place are the rows a fresh model builds: 300 random
// moves, renames, additions and removals of templates and folders.
TEST(VorlagenZweig, AktualisiertWieNeuGebaut)
{
    SidebarModell m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SidebarModell::Eingaben e;
    for (int i = 0; i < 12; ++i)
        e.vorlagenordner.append(vzOrdner(100 + i, QByteArray("Ordner ").append(char('A' + i)).constData(),
            i >= 3 ? std::optional(100 + i % 3) : std::nullopt));
    for (int i = 0; i < 40; ++i)
        e.vorlagen.append(vzVorlage(i + 1, QByteArray("V").append(QByteArray::number(i % 17)).constData(),
            i % 4 ? std::optional(100 + i % 12) : std::nullopt));
    m.setze(e);
    // The fixed seed makes every run replay the same 300 steps.
    QRandomGenerator zufall(42);
    int naechste = 1000;
    for (int schritt = 0; schritt < 300; ++schritt) {
        SCOPED_TRACE(schritt);
        const int wahl = zufall.bounded(6);
        // One target in four, or every target once no folders are left, is the top level.
        auto ordnerZiel = [&]() -> std::optional<QString> {
            if (e.vorlagenordner.isEmpty() || zufall.bounded(4) == 0)
                return std::nullopt;
            return e.vorlagenordner[zufall.bounded(int(e.vorlagenordner.size()))].id;
        };
        if (wahl == 0 && !e.vorlagen.isEmpty()) {
            e.vorlagen[zufall.bounded(int(e.vorlagen.size()))].ordnerID = ordnerZiel();
        } else if (wahl == 1 && !e.vorlagen.isEmpty()) {
            e.vorlagen[zufall.bounded(int(e.vorlagen.size()))].name = u"N%1"_s.arg(zufall.bounded(30));
        } else if (wahl == 2) {
            Vorlage v = vzVorlage(++naechste, "Neu");
            v.ordnerID = ordnerZiel();
            e.vorlagen.append(v);
        } else if (wahl == 3 && !e.vorlagen.isEmpty()) {
            e.vorlagen.removeAt(zufall.bounded(int(e.vorlagen.size())));
        } else if (wahl == 4 && !e.vorlagenordner.isEmpty()) {
            // A folder moves where the store allows it.
            const QString id = e.vorlagenordner[zufall.bounded(int(e.vorlagenordner.size()))].id;
            const std::optional<QString> ziel = ordnerZiel();
            // Only moves that `darfVerschieben` allows are applied, so the inputs never contain a
            // folder cycle.
            if (Vorlagenbaum::darfVerschieben(id, ziel, e.vorlagenordner)) {
                for (Vorlagenordner& o : e.vorlagenordner) {
                    if (o.id == id)
                        o.elternID = ziel;
                }
            }
        } else if (wahl == 5 && e.vorlagenordner.size() > 2) {
            // Removes the folder and takes what is left of the folders and templates as the new
            // inputs. At least three folders must exist first.
            const Vorlagenbaum::Rest rest = Vorlagenbaum::entfernen(
                e.vorlagenordner[zufall.bounded(int(e.vorlagenordner.size()))].id, e.vorlagenordner, e.vorlagen);
            e.vorlagenordner = rest.ordner;
            e.vorlagen = rest.vorlagen;
            // Half the time a new top-level folder is added, so the folder supply does not run out
            // over 300 steps.
            if (zufall.bounded(2))
                e.vorlagenordner.append(vzOrdner(++naechste, "Nachschub", std::nullopt));
        }
        m.setze(e);
        SidebarModell frisch;
        frisch.setze(e);
        // The row tree, keys and titles of the model updated in place must equal those of a model
        // built from scratch from the same inputs.
        ASSERT_EQ(vzModellzeilen(m), vzModellzeilen(frisch));
    }
}
