#include "fints/message/FinTSNamensabgleich.h"

#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSTan.h"

namespace pq::FinTS {

namespace {

struct Ergebniszeile
{
    Pruefergebnis ergebnis;
    const char16_t* roh;
    const char16_t* titel;
};

const Ergebniszeile ergebnisse[] = {
    { Pruefergebnis::uebereinstimmung, u"RCVC", u"Empfänger bestätigt" },
    { Pruefergebnis::naheDran, u"RVMC", u"Name weicht leicht ab" },
    { Pruefergebnis::keineUebereinstimmung, u"RVNM", u"Name stimmt nicht" },
    { Pruefergebnis::nichtMoeglich, u"RVNA", u"Nicht prüfbar" },
    { Pruefergebnis::ausstehend, u"PDNG", u"Prüfung läuft noch" },
};

} // namespace

QString rawValue(Pruefergebnis ergebnis)
{
    return QString::fromUtf16(ergebnisse[static_cast<int>(ergebnis)].roh);
}

QList<Pruefergebnis> allePruefergebnisse()
{
    QList<Pruefergebnis> alle;
    for (const Ergebniszeile& z : ergebnisse)
        alle.append(z.ergebnis);
    return alle;
}

QString titel(Pruefergebnis ergebnis)
{
    return QString::fromUtf16(ergebnisse[static_cast<int>(ergebnis)].titel);
}

bool istUnbedenklich(Pruefergebnis ergebnis)
{
    return ergebnis == Pruefergebnis::uebereinstimmung;
}

bool Namensabgleich::laeuftNoch() const
{
    return ergebnis == Pruefergebnis::ausstehend || (!vopID && pollingID);
}

Segment namensabgleichAuftrag(int nummer, int version, const QStringList& formate,
    const std::optional<QByteArray>& pollingID, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt)
{
    QList<Element> elemente { Element::gruppe(formate), pollingID ? Element::binaer(*pollingID) : Element::leer(),
        Element::text(Lesen::zahlText(hoechstens)), Element::text(aufsetzpunkt.value_or(QString())) };
    Lesen::kuerzen(elemente, 1);
    return Lesen::segment(QStringLiteral("HKVPP"), nummer, version, elemente);
}

Segment namensabgleichAusfuehren(int nummer, int version, const QByteArray& vopID)
{
    return Lesen::segment(QStringLiteral("HKVPA"), nummer, version, { Element::binaer(vopID) });
}

Segment namensabgleichVerzicht(int nummer, int version)
{
    return Lesen::segment(QStringLiteral("HKVOO"), nummer, version, {});
}

std::optional<Namensabgleich> namensabgleich(const Antwort& antwort)
{
    const Segment* gefunden = antwort.erstes(QStringLiteral("HIVPP"));
    if (!gefunden)
        return std::nullopt;
    const Segment& s = *gefunden;
    Namensabgleich a;
    a.vopID = Lesen::binaer(s, 0);
    if (s.elemente.size() >= 2)
        a.gueltigBis = zeitpunkt(s.elemente.at(1));
    a.pollingID = Lesen::binaer(s, 2);
    a.descriptor = Lesen::text(s, 3);
    a.statusReport = Lesen::binaer(s, 4);
    if (s.elemente.size() >= 6) {
        const QStringList teile = Lesen::teile(s.elemente.at(5));
        if (teile.size() >= 5) {
            a.empfaengerIBAN = Lesen::nichtLeer(teile.at(0));
            a.abweichenderName = Lesen::nichtLeer(teile.at(2));
            a.ergebnis = fromRaw<Pruefergebnis>(teile.at(4));
            if (teile.size() >= 6)
                a.grund = Lesen::nichtLeer(teile.at(5));
        }
    }
    a.aufklaerungstext = Lesen::text(s, 6);
    a.wartezeit = Lesen::zahl(Lesen::text(s, 7));
    return a;
}

} // namespace pq::FinTS

namespace pq {
template <> std::optional<FinTS::Pruefergebnis> fromRaw<FinTS::Pruefergebnis>(const QString& raw)
{
    for (FinTS::Pruefergebnis e : FinTS::allePruefergebnisse())
        if (rawValue(e) == raw)
            return e;
    return std::nullopt;
}
} // namespace pq
