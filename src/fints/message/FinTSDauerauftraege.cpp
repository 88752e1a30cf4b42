/*
 * Builds the segments to create (HKCDE), change (HKCDN) and delete (HKCDL) standing orders, and
 * reads the bank's answers. All three carry the account, the order fields and last a details group
 * of first date, unit, interval, execution day and optional end date. loeschauftrag derives a
 * deletion from a Bestandsauftrag read from the bank's list, refusing one that lacks what the
 * details group needs. istAngenommen judges the feedback codes, and zahlenpaare splits the
 * parameter segments' number lists.
 */
#include "fints/message/FinTSDauerauftraege.h"

#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSUmsaetze.h"

namespace pq::FinTS {

namespace {

// The end date is appended only when present, so the group has four or five parts.
Element details(
    const QDate& beginn, Zeiteinheit zeiteinheit, int turnus, int ausfuehrungstag, const std::optional<QDate>& ende)
{
    QStringList teile { tagText(beginn), rawValue(zeiteinheit), QString::number(turnus),
        QString::number(ausfuehrungstag) };
    if (ende)
        teile.append(tagText(*ende));
    return Element::gruppe(teile);
}

// A missing date becomes an empty element, keeping the positions of the elements after it.
Element datum(const std::optional<QDate>& tag)
{
    return tag ? Element::text(tagText(*tag)) : Element::leer();
}

} // namespace

// Every unit other than weekly is written as "M".
QString rawValue(Zeiteinheit einheit)
{
    return einheit == Zeiteinheit::woechentlich ? QStringLiteral("W") : QStringLiteral("M");
}

Segment dauerauftragEinrichten(int nummer, int version, const Kontobezug& konto, const QString& descriptor,
    const QByteArray& pain, const QDate& beginn, Zeiteinheit zeiteinheit, int turnus, int ausfuehrungstag,
    const std::optional<QDate>& ende)
{
    return Lesen::segment(QStringLiteral("HKCDE"), nummer, version,
        { konto.international(), Element::text(descriptor), Element::binaer(pain),
            details(beginn, zeiteinheit, turnus, ausfuehrungstag, ende) });
}

Segment dauerauftragAendern(int nummer, int version, const Kontobezug& konto, const QString& descriptor,
    const QByteArray& pain, const std::optional<QDate>& ausfuehrungsdatum,
    const std::optional<QString>& auftragsidentifikation, const QDate& beginn, Zeiteinheit zeiteinheit, int turnus,
    int ausfuehrungstag, const std::optional<QDate>& ende)
{
    return Lesen::segment(QStringLiteral("HKCDN"), nummer, version,
        { konto.international(), Element::text(descriptor), Element::binaer(pain), datum(ausfuehrungsdatum),
            Element::text(auftragsidentifikation.value_or(QString())),
            details(beginn, zeiteinheit, turnus, ausfuehrungstag, ende) });
}

Segment dauerauftragLoeschen(int nummer, int version, const Kontobezug& konto, const std::optional<QString>& descriptor,
    const std::optional<QByteArray>& pain, const std::optional<QDate>& ausfuehrungsdatum,
    const std::optional<QString>& auftragsidentifikation, const QDate& beginn, Zeiteinheit zeiteinheit, int turnus,
    int ausfuehrungstag, const std::optional<QDate>& ende)
{
    return Lesen::segment(QStringLiteral("HKCDL"), nummer, version,
        { konto.international(), descriptor ? Element::text(*descriptor) : Element::leer(),
            pain ? Element::binaer(*pain) : Element::leer(), datum(ausfuehrungsdatum),
            Element::text(auftragsidentifikation.value_or(QString())),
            details(beginn, zeiteinheit, turnus, ausfuehrungstag, ende) });
}

// Needs a standing order with first execution, an interval above 0 and an execution day. A missing
// unit counts as "M" and lowercase is raised, so "w" works; any other unit gives nothing.
std::optional<Segment> loeschauftrag(int nummer, int version, const Kontobezug& konto, const Bestandsauftrag& fuer,
    const std::optional<QDate>& ab, bool mitAuftragsdaten)
{
    if (fuer.art != Bestandsauftrag::Art::dauerauftrag || !fuer.ersteAusfuehrung || !fuer.turnus || *fuer.turnus <= 0
        || !fuer.ausfuehrungstag)
        return std::nullopt;
    const std::optional<Zeiteinheit> einheit
        = fromRaw<Zeiteinheit>(fuer.zeiteinheit.value_or(QStringLiteral("M")).toUpper());
    if (!einheit)
        return std::nullopt;
    // Descriptor and order data are sent only with mitAuftragsdaten; otherwise their elements stay
    // empty.
    return dauerauftragLoeschen(nummer, version, konto, mitAuftragsdaten ? fuer.descriptor : std::nullopt,
        mitAuftragsdaten ? std::optional<QByteArray>(fuer.pain) : std::nullopt, ab, fuer.auftragsidentifikation,
        *fuer.ersteAusfuehrung, *einheit, *fuer.turnus, *fuer.ausfuehrungstag, fuer.letzteAusfuehrung);
}

std::optional<Dauerauftragsantwort> dauerauftragsantwort(const Antwort& antwort)
{
    // Only the first HICDE counts; its first element is the order id.
    const Segment* s = antwort.erstes(QStringLiteral("HICDE"));
    if (!s)
        return std::nullopt;
    return Dauerauftragsantwort { Lesen::text(*s, 0) };
}

std::optional<Aenderungsantwort> aenderungsantwort(const Antwort& antwort)
{
    const Segment* s = antwort.erstes(QStringLiteral("HICDN"));
    if (!s)
        return std::nullopt;
    return Aenderungsantwort { Lesen::text(*s, 0), Lesen::text(*s, 1) };
}

bool istAngenommen(const QList<Rueckmeldung>& rueckmeldungen)
{
    // A bank may confirm the receipt of a message ("0010") and still refuse the order in it
    // with a code of class 9; that order was not accepted.
    bool bestaetigt = false;
    // A class-9 code ends the check at once, whatever came before: {"0010", "9210"} gives false.
    // Without 0010 or 0020, as with {"3010"} or no codes, the result is false too.
    for (const Rueckmeldung& r : rueckmeldungen) {
        if (r.code.startsWith(u'9'))
            return false;
        bestaetigt = bestaetigt || r.code == u"0010" || r.code == u"0020";
    }
    return bestaetigt;
}

QList<int> zahlenpaare(const QString& text)
{
    QString ziffern;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            ziffern.append(c);
    QList<int> zahlen;
    // Digits are paired from the start, so an odd count cannot be split and gives an empty list:
    // "0102031" has seven digits.
    if (ziffern.size() % 2 != 0)
        return zahlen;
    for (qsizetype i = 0; i < ziffern.size(); i += 2)
        if (const std::optional<int> z = Lesen::zahl(ziffern.mid(i, 2)))
            zahlen.append(*z);
    return zahlen;
}

} // namespace pq::FinTS

namespace pq {
// Case-sensitive: only "M" and "W" are known.
template <> std::optional<FinTS::Zeiteinheit> fromRaw<FinTS::Zeiteinheit>(const QString& raw)
{
    if (raw == u"M")
        return FinTS::Zeiteinheit::monatlich;
    if (raw == u"W")
        return FinTS::Zeiteinheit::woechentlich;
    return std::nullopt;
}
} // namespace pq
