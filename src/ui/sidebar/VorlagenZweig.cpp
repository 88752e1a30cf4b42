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

// The folders and templates grouped by their parent, in the store's order; an id that came
// before (a broken file) is left out, so every row has one place.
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

template <class T> QList<const T*> vorlagenzweigSortiert(QList<const T*> liste)
{
    std::stable_sort(liste.begin(), liste.end(),
        [](const T* a, const T* b) { return Lokalisierung::vergleiche(a->name, b->name) < 0; });
    return liste;
}

// What a row shows and where it lies; the rest of a template (amount, dates, …) shows in no
// row, and comparing it for 2,000 templates on every drawing would cost more than the row.
bool vorlagenzweigZeileGleich(const Vorlage& a, const Vorlage& b)
{
    return a.id == b.id && a.name == b.name && a.ordnerID == b.ordnerID && a.auftrag.art == b.auftrag.art
        && a.auftrag.empfaenger == b.auftrag.empfaenger;
}

bool vorlagenzweigZeileGleich(const Vorlagenordner& a, const Vorlagenordner& b)
{
    return a == b;
}

template <class T> bool vorlagenzweigGleich(const QList<const T*>& jetzt, const QList<T>& vorher)
{
    if (jetzt.size() != vorher.size())
        return false;
    for (qsizetype i = 0; i < jetzt.size(); ++i) {
        if (!vorlagenzweigZeileGleich(*jetzt[i], vorher[i]))
            return false;
    }
    return true;
}

template <class T> QList<T> vorlagenzweigWerte(const QList<const T*>& liste)
{
    QList<T> werte;
    werte.reserve(liste.size());
    for (const T* t : liste)
        werte.append(*t);
    return werte;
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

struct Vorlagenbau
{
    const Vorlagenstufen& stufen;
    const Vorrat* alt; // the previous drawing's levels, or none
    Vorrat* neu; // the levels of this drawing, or none
};

// The rows of one level. A level whose folders and templates are those of the previous
// drawing, and whose sub-folders' levels are all reused, is the previous list itself (the same
// storage), so the model skips it whole.
QList<Knoten> vorlagenebene(const std::optional<QString>& eltern, const Vorlagenbau& bau, int tiefe, bool& wieder)
{
    wieder = false;
    if (tiefe >= vorlagenzweigTiefe)
        return {};
    const QString stufe = vorlagenstufe(eltern);
    const QList<const Vorlagenordner*> ordner = bau.stufen.ordner.value(stufe);
    const QList<const Vorlage*> vorlagen = bau.stufen.vorlagen.value(stufe);

    QHash<QString, QList<Knoten>> unterebenen;
    bool alleWieder = true;
    for (const Vorlagenordner* o : ordner) {
        bool w = false;
        unterebenen.insert(o->id, vorlagenebene(o->id, bau, tiefe + 1, w));
        alleWieder &= w;
    }
    const Vorrat::Ebene* vorher = nullptr;
    if (bau.alt) {
        const auto it = bau.alt->ebenen.constFind(stufe);
        if (it != bau.alt->ebenen.cend())
            vorher = &*it;
    }
    const bool eigeneGleich
        = vorher && vorlagenzweigGleich(ordner, vorher->ordner) && vorlagenzweigGleich(vorlagen, vorher->vorlagen);
    if (alleWieder && eigeneGleich) {
        wieder = true;
        if (bau.neu)
            bau.neu->ebenen.insert(stufe, *vorher);
        return vorher->zeilen;
    }
    if (eigeneGleich) {
        // The level's own folders and templates are as before, only below a folder something
        // changed: the sorted rows stay, each folder takes its new rows.
        QList<Knoten> zeilen = vorher->zeilen;
        for (Knoten& n : zeilen) {
            if (n.ordner)
                n.kinder = unterebenen.value(n.ordner->id);
        }
        if (bau.neu)
            bau.neu->ebenen.insert(stufe, { vorher->ordner, vorher->vorlagen, zeilen });
        return zeilen;
    }

    QList<Knoten> zeilen;
    for (const Vorlagenordner* o : vorlagenzweigSortiert(ordner)) {
        Knoten n;
        n.schluessel = ordnerSchluessel(o->id);
        Zeile& z = n.zeile;
        z.art = Zeile::Art::vorlagenordner;
        z.titel = o->name;
        z.symbol = o->symbol();
        if (o->colorName)
            z.farbname = o->farbname();
        n.ordner = *o;
        n.kinder = unterebenen.value(o->id);
        zeilen.append(std::move(n));
    }
    for (const Vorlage* v : vorlagenzweigSortiert(vorlagen))
        zeilen.append(vorlagenknoten(*v));
    if (bau.neu)
        bau.neu->ebenen.insert(stufe, { vorlagenzweigWerte(ordner), vorlagenzweigWerte(vorlagen), zeilen });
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

QList<SidebarModell::Knoten> zeilen(const QList<Vorlage>& vorlagen, const QList<Vorlagenordner>& ordner, Vorrat* vorrat)
{
    if (vorlagen.isEmpty() && ordner.isEmpty()) {
        if (vorrat)
            vorrat->ebenen.clear();
        return {};
    }
    Vorlagenstufen stufen;
    QSet<QString> ids;
    for (const Vorlagenordner& o : ordner) {
        if (!ids.contains(o.id)) {
            ids.insert(o.id);
            stufen.ordner[vorlagenstufe(o.elternID)].append(&o);
        }
    }
    ids.clear();
    for (const Vorlage& v : vorlagen) {
        if (!ids.contains(v.id)) {
            ids.insert(v.id);
            stufen.vorlagen[vorlagenstufe(v.ordnerID)].append(&v);
        }
    }

    Vorrat neu;
    const Vorlagenbau bau { stufen, vorrat, vorrat ? &neu : nullptr };
    bool wieder = false;
    QList<Knoten> ergebnis = vorlagenebene(std::nullopt, bau, 0, wieder);
    if (vorrat)
        *vorrat = std::move(neu);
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

SidebarModell::Vorlagenzweig mitVorrat()
{
    auto vorrat = std::make_shared<Vorrat>();
    return [vorrat](const SidebarModell::Eingaben& e) { return zeilen(e.vorlagen, e.vorlagenordner, vorrat.get()); };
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
