#include "fints/message/FinTSTanVerfahren.h"

#include "fints/message/FinTSLesen.h"

namespace pq::FinTS {

namespace {

// Positions within one method block, counted from 1; 0: not read in this version.
struct Feldlage
{
    int laenge;
    int name;
    int dkVerfahren;
    int maximaleTanLaenge;
    int textEingabe;
    int mediumNoetig;
    int anzahlAktiverMedien;
    int hoechstensAbfragen;
    int wartezeitErsteAbfrage;
    int wartezeitWeitereAbfragen;
};

std::optional<Feldlage> feldlage(int version)
{
    switch (version) {
    case 1:
        return Feldlage { 11, 4, 0, 5, 7, 0, 0, 0, 0, 0 };
    case 2:
        return Feldlage { 15, 4, 0, 5, 7, 0, 0, 0, 0, 0 };
    case 3:
        return Feldlage { 18, 4, 0, 5, 7, 17, 18, 0, 0, 0 };
    case 4:
    case 5:
        return Feldlage { 22, 6, 4, 7, 9, 21, 22, 0, 0, 0 };
    case 6:
        return Feldlage { 21, 6, 4, 7, 9, 19, 21, 0, 0, 0 };
    case 7:
        return Feldlage { 26, 6, 4, 7, 9, 19, 21, 22, 23, 24 };
    default:
        return std::nullopt;
    }
}

// Whether the method blocks line up with the given length: every block starts with a security
// function. With `gekuerzt`, the last block may be shorter, because a bank may leave out the
// empty fields at the very end of a segment.
bool passt(const QStringList& rest, qsizetype laenge, bool gekuerzt)
{
    if (laenge < 3 || rest.isEmpty() || (!gekuerzt && rest.size() % laenge != 0))
        return false;
    for (qsizetype i = 0; i < rest.size(); i += laenge) {
        const std::optional<int> funktion = Lesen::zahl(rest.at(i));
        if (!funktion || *funktion < 900 || *funktion > 997)
            return false;
    }
    return true;
}

class Block
{
public:
    explicit Block(QStringList felder)
        : m_felder(std::move(felder))
    {
    }

    std::optional<QString> feld(int position) const
    {
        if (position <= 0 || position > m_felder.size() || m_felder.at(position - 1).isEmpty())
            return std::nullopt;
        return m_felder.at(position - 1);
    }

    std::optional<int> zahl(int position) const { return Lesen::zahl(feld(position)); }

private:
    QStringList m_felder;
};

} // namespace

bool TanVerfahren::istEntkoppelt() const
{
    return dkVerfahren.value_or(QString()).toLower().startsWith(u"decoupled");
}

TanVerfahrenliste tanVerfahren(const Segment& hitans)
{
    TanVerfahrenliste liste;
    if (hitans.elemente.size() < 4)
        return liste;
    const std::optional<Feldlage> lage = feldlage(hitans.kopf.version);
    if (!lage)
        return liste;
    const QStringList teile = Lesen::teile(hitans.elemente.at(3));
    if (teile.size() < 3)
        return liste;
    liste.einschrittErlaubt = teile.front() == u"J";
    // Version 1 has a fourth leading field (the security profile of the bank's signature in
    // HITAN); counting only three would shift every block and lose all methods of the version.
    const QStringList rest = teile.mid(hitans.kopf.version == 1 ? 4 : 3);

    // Some banks send method blocks a few fields longer, or one shorter, than the version
    // prescribes; the block length is found by where the security functions line up.
    const qsizetype kandidaten[]
        = { lage->laenge, lage->laenge + 1, lage->laenge + 2, lage->laenge + 3, lage->laenge - 1 };
    qsizetype laenge = 0;
    for (const bool gekuerzt : { false, true }) {
        for (const qsizetype kandidat : kandidaten) {
            if (laenge == 0 && passt(rest, kandidat, gekuerzt))
                laenge = kandidat;
        }
    }
    if (laenge == 0)
        return liste;

    for (qsizetype anfang = 0; anfang < rest.size(); anfang += laenge) {
        const Block block(rest.mid(anfang, laenge));
        const std::optional<QString> funktion = block.feld(1);
        const std::optional<QString> prozess = block.feld(2);
        if (!funktion || !prozess)
            continue;
        TanVerfahren v;
        v.sicherheitsfunktion = *funktion;
        v.tanProzess = *prozess;
        v.technischeID = block.feld(3).value_or(QString());
        v.dkVerfahren = block.feld(lage->dkVerfahren);
        v.name = block.feld(lage->name).value_or(*funktion);
        v.maximaleTanLaenge = block.zahl(lage->maximaleTanLaenge);
        v.textEingabe = block.feld(lage->textEingabe);
        v.mediumNoetig = block.feld(lage->mediumNoetig) == QStringLiteral("2");
        v.anzahlAktiverMedien = block.zahl(lage->anzahlAktiverMedien);
        v.hoechstensAbfragen = block.zahl(lage->hoechstensAbfragen);
        v.wartezeitErsteAbfrage = block.zahl(lage->wartezeitErsteAbfrage);
        v.wartezeitWeitereAbfragen = block.zahl(lage->wartezeitWeitereAbfragen);
        v.hitansVersion = hitans.kopf.version;
        liste.verfahren.append(v);
    }
    return liste;
}

} // namespace pq::FinTS
