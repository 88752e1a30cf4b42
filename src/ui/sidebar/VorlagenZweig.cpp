#include "ui/sidebar/VorlagenZweig.h"

#include "model/Lokalisierung.h"
#include "model/Uuid.h"
#include "model/Vorlagenbaum.h"

#include <QHash>
#include <QMimeData>
#include <QSet>
#include <algorithm>

namespace pq {
namespace VorlagenZweig {

namespace {

using Knoten = SidebarModell::Knoten;
using Zeile = SidebarModell::Zeile;

// Deeper folders than this are not drawn (a file may hold any chain); the move submenu still
// names them by their path.
constexpr int vorlagenzweigTiefe = 64;

// The folders and templates grouped by their parent, each group sorted by name once.
struct Vorlagenstufen
{
    QHash<QString, QList<const Vorlagenordner*>> ordner;
    QHash<QString, QList<const Vorlage*>> vorlagen;
};

// The key of a level: empty for the top level, the folder id behind a mark otherwise (so an
// empty id stays a folder of its own).
QString vorlagenstufe(const std::optional<QString>& eltern)
{
    return eltern ? QStringLiteral("#") + *eltern : QString();
}

template <class T> void vorlagenzweigSortiere(QList<const T*>& liste)
{
    std::stable_sort(liste.begin(), liste.end(),
        [](const T* a, const T* b) { return Lokalisierung::vergleiche(a->name, b->name) < 0; });
}

Knoten vorlagenknoten(const Vorlage& v)
{
    Knoten n;
    n.schluessel = SidebarModell::schluessel(SidebarItem::vorlage(v.id));
    Zeile& z = n.zeile;
    z.art = Zeile::Art::vorlage;
    z.titel = v.name;
    z.symbol = symbolName(v.art());
    z.hilfe = vorlagenhilfe(v);
    z.tag = SidebarItem::vorlage(v.id);
    n.vorlage = v;
    return n;
}

QList<Knoten> vorlagenebene(
    const std::optional<QString>& eltern, const Vorlagenstufen& stufen, QSet<QString>& gezeigt, int tiefe)
{
    QList<Knoten> zeilen;
    if (tiefe >= vorlagenzweigTiefe)
        return zeilen;
    for (const Vorlagenordner* o : stufen.ordner.value(vorlagenstufe(eltern))) {
        // A folder shows once, even when a broken file gives it two places.
        if (gezeigt.contains(o->id))
            continue;
        gezeigt.insert(o->id);
        Knoten n;
        n.schluessel = ordnerSchluessel(o->id);
        Zeile& z = n.zeile;
        z.art = Zeile::Art::vorlagenordner;
        z.titel = o->name;
        z.symbol = o->symbol();
        if (o->colorName)
            z.farbname = o->farbname();
        n.ordner = *o;
        n.kinder = vorlagenebene(o->id, stufen, gezeigt, tiefe + 1);
        zeilen.append(std::move(n));
    }
    for (const Vorlage* v : stufen.vorlagen.value(vorlagenstufe(eltern))) {
        if (gezeigt.contains(v->id))
            continue;
        gezeigt.insert(v->id);
        zeilen.append(vorlagenknoten(*v));
    }
    return zeilen;
}

} // namespace

QString ordnerSchluessel(const QString& id)
{
    return QStringLiteral("vorlagenordner:") + id;
}

QString knopfSchluessel()
{
    return QStringLiteral("vorlagen:anlegen");
}

QList<SidebarModell::Knoten> zeilen(const QList<Vorlage>& vorlagen, const QList<Vorlagenordner>& ordner)
{
    if (vorlagen.isEmpty() && ordner.isEmpty())
        return {};
    Vorlagenstufen stufen;
    for (const Vorlagenordner& o : ordner)
        stufen.ordner[vorlagenstufe(o.elternID)].append(&o);
    for (const Vorlage& v : vorlagen)
        stufen.vorlagen[vorlagenstufe(v.ordnerID)].append(&v);
    for (auto& liste : stufen.ordner)
        vorlagenzweigSortiere(liste);
    for (auto& liste : stufen.vorlagen)
        vorlagenzweigSortiere(liste);

    QSet<QString> gezeigt;
    QList<Knoten> ergebnis = vorlagenebene(std::nullopt, stufen, gezeigt, 0);
    Knoten knopf;
    knopf.schluessel = knopfSchluessel();
    knopf.zeile.art = Zeile::Art::vorlagenknopf;
    knopf.zeile.titel = QStringLiteral("Ordner anlegen …");
    knopf.zeile.symbol = QStringLiteral("folder.badge.plus");
    knopf.zeile.hilfe = QStringLiteral(
        "Anklicken legt einen Ordner an; hierher gezogen wandert ein Eintrag zurück auf die oberste Ebene");
    ergebnis.append(std::move(knopf));
    return ergebnis;
}

QList<SidebarModell::Knoten> zeilen(const SidebarModell::Eingaben& eingaben)
{
    return zeilen(eingaben.vorlagen, eingaben.vorlagenordner);
}

QString vorlagenhilfe(const Vorlage& vorlage)
{
    return fensterTitel(vorlage.art()) + QStringLiteral(" an ") + vorlage.auftrag.empfaenger
        + QStringLiteral(" – anklicken öffnet sie, Ziehen legt sie in einen Ordner");
}

QString pfad(const QString& ordnerID, const QList<Vorlagenordner>& ordner)
{
    return Vorlagenbaum::pfadText(ordnerID, ordner);
}

QList<Menueintrag> verschiebeMenue(const std::optional<QString>& ordnerID, const std::optional<QString>& vorlageID,
    const QList<Vorlagenordner>& ordner, const Vorlagenaktionen& aktionen)
{
    auto ziel = [ordnerID, vorlageID, aktionen](const std::optional<QString>& nach) {
        return [ordnerID, vorlageID, aktionen, nach] {
            if (ordnerID)
                aktionen.ordnerVerschieben(*ordnerID, nach);
            else if (vorlageID)
                aktionen.verschieben(*vorlageID, nach);
        };
    };
    QList<Menueintrag> eintraege { Menueintrag::knopf(QStringLiteral("Vorlagen (oberste Ebene)"), ziel(std::nullopt)) };
    // One descendant set for the whole list, not one walk per target.
    const QSet<QString> ausgeschlossen
        = ordnerID ? Vorlagenbaum::nachkommen(*ordnerID, ordner) + QSet<QString> { *ordnerID } : QSet<QString> {};
    for (const Vorlagenordner& o : ordner) {
        if (ausgeschlossen.contains(o.id))
            continue;
        eintraege.append(Menueintrag::knopf(pfad(o.id, ordner), ziel(o.id)));
    }
    return eintraege;
}

QList<Menueintrag> ordnermenue(const Vorlagenordner& ordner, const QList<Vorlage>& vorlagen,
    const QList<Vorlagenordner>& alleOrdner, const Vorlagenaktionen& aktionen)
{
    const bool lastschrift = std::any_of(vorlagen.cbegin(), vorlagen.cend(),
        [&](const Vorlage& v) { return v.ordnerID == ordner.id && v.auftrag.istLastschrift(); });
    return {
        Menueintrag::knopf(
            QStringLiteral("Unterordner anlegen …"), [aktionen, ordner] { aktionen.ordnerAnlegen(ordner.id); }),
        Menueintrag::knopf(
            QStringLiteral("Ordner bearbeiten …"), [aktionen, ordner] { aktionen.ordnerUmbenennen(ordner); }),
        Menueintrag::unter(
            QStringLiteral("Verschieben nach"), verschiebeMenue(ordner.id, std::nullopt, alleOrdner, aktionen)),
        Menueintrag::trenner(),
        Menueintrag::knopf(
            QStringLiteral("Sammellastschrift aus diesem Ordner …"),
            [aktionen, ordner] {
                if (aktionen.sammellastschrift)
                    aktionen.sammellastschrift(ordner);
            },
            lastschrift && bool(aktionen.sammellastschrift)),
        Menueintrag::trenner(),
        Menueintrag::knopf(
            QStringLiteral("Ordner entfernen …"), [aktionen, ordner] { aktionen.ordnerEntfernen(ordner); }, true, true),
    };
}

QList<Menueintrag> vorlagenmenue(
    const Vorlage& vorlage, const QList<Vorlagenordner>& alleOrdner, const Vorlagenaktionen& aktionen)
{
    return {
        Menueintrag::knopf(QStringLiteral("Verwenden"), [aktionen, vorlage] { aktionen.verwenden(vorlage); }),
        Menueintrag::knopf(QStringLiteral("Umbenennen …"), [aktionen, vorlage] { aktionen.umbenennen(vorlage); }),
        Menueintrag::unter(
            QStringLiteral("Verschieben nach"), verschiebeMenue(std::nullopt, vorlage.id, alleOrdner, aktionen)),
        Menueintrag::trenner(),
        Menueintrag::knopf(
            QStringLiteral("Ordner anlegen …"), [aktionen, vorlage] { aktionen.ordnerAnlegen(vorlage.ordnerID); }),
        Menueintrag::trenner(),
        Menueintrag::knopf(
            QStringLiteral("Vorlage entfernen"), [aktionen, vorlage] { aktionen.entfernen(vorlage); }, true, true),
    };
}

QMimeData* ziehdaten(const QString& id)
{
    auto* daten = new QMimeData;
    daten->setText(id);
    return daten;
}

std::optional<QString> gezogeneID(const QMimeData* daten)
{
    if (!daten || !daten->hasText())
        return std::nullopt;
    // Several items arrive as several lines; the first one counts.
    const QString text = daten->text();
    const qsizetype ende = text.indexOf(u'\n');
    const QString erstes = (ende < 0 ? text : text.left(ende)).trimmed();
    const auto uuid = Uuid::parse(erstes);
    if (!uuid)
        return std::nullopt;
    return Uuid::text(*uuid);
}

bool ablegen(const QMimeData* daten, const std::optional<QString>& ziel, const Vorlagenaktionen& aktionen)
{
    const auto id = gezogeneID(daten);
    if (!id)
        return false;
    aktionen.ziehen(*id, ziel);
    return true;
}

} // namespace VorlagenZweig
} // namespace pq
