/*
 * Answers questions about one bank's parameter data. It finds a transaction and its versions by id
 * and picks the format entry to use for camt, pain.001, pain.008, AZV and VoP by matching names
 * against what the program can write. It also looks up statement storage periods per parameter
 * version and reduces TAN methods to one per security function. Two free helpers map a parameter
 * segment id to its request id and filter format names by namespace prefix.
 */
#include "fints/message/FinTSBankparameter.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace pq::FinTS {

namespace {

// The greatest entry, in byte order, of the entries that contain `muster`.
std::optional<QString> besteNachName(const QStringList& liste, QStringView muster)
{
    std::optional<QString> beste;
    // QString's operator< compares UTF-16 code units, so "camt.052.001.08" beats
    // "camt.052.001.02". An equal entry never replaces the first.
    for (const QString& eintrag : liste)
        if (eintrag.contains(muster) && (!beste || *beste < eintrag))
            beste = eintrag;
    return beste;
}

// The pain versions ("pain.008.001.02") a format entry names, however it is spelt
// ("urn:iso:…:pain.008.001.02", "sepade:xsd:pain.008.001.02_GBIC_4.xsd").
QStringList painFassungenIn(const QString& eintrag)
{
    // Static, so the pattern is compiled once. Each whole match is taken, and an entry naming
    // several versions yields all of them in order.
    static const QRegularExpression muster(QStringLiteral("pain\\.\\d{3}\\.\\d{3}\\.\\d{2}"));
    QStringList fassungen;
    for (auto treffer = muster.globalMatch(eintrag); treffer.hasNext();)
        fassungen.append(treffer.next().captured());
    return fassungen;
}

} // namespace

std::optional<int> Geschaeftsvorfall::neuesteVersion() const
{
    if (versionen.isEmpty())
        return std::nullopt;
    // The greatest value, whatever the list order; an empty list gives nothing.
    return *std::max_element(versionen.begin(), versionen.end());
}

QStringList Bankparameter::schreibbarePainFassungen()
{
    return { QStringLiteral("pain.001.001.03") };
}

std::optional<Geschaeftsvorfall> Bankparameter::vorfall(const QString& kennung) const
{
    for (const Geschaeftsvorfall& g : geschaeftsvorfaelle)
        if (g.kennung == kennung)
            return g;
    return std::nullopt;
}

bool Bankparameter::kann(const QString& kennung) const
{
    return vorfall(kennung).has_value();
}

std::optional<QString> Bankparameter::besteCamtFassung() const
{
    return besteNachName(camtFormate, u"camt.052");
}

std::optional<QString> Bankparameter::bestePainFassung() const
{
    // Only the first writable version is sought. The first entry ending in it, bare or followed by
    // ".xsd", wins in list order; otherwise the greatest by name among the entries containing it.
    const QString fassung = schreibbarePainFassungen().front();
    QStringList kandidaten;
    for (const QString& f : sepaFormate)
        if (f.contains(fassung))
            kandidaten.append(f);
    for (const QString& k : kandidaten)
        if (k.endsWith(fassung + QStringLiteral(".xsd")) || k.endsWith(fassung))
            return k;
    return besteNachName(kandidaten, fassung);
}

QStringList Bankparameter::schreibbarePain008Fassungen()
{
    return { QStringLiteral("pain.008.001.02"), QStringLiteral("pain.008.003.02") };
}

std::optional<QString> Bankparameter::bestePain008Fassung() const
{
    // A version the bank accepts but the writer cannot write is no use: the newest version
    // both know, the bank's entry as it spells it.
    std::optional<QString> beste;
    std::optional<QString> besteFassung;
    for (const QString& eintrag : sepaFormate) {
        const QStringList gefunden = painFassungenIn(eintrag);
        for (const QString& fassung : gefunden) {
            if (!fassung.startsWith(u"pain.008") || !schreibbarePain008Fassungen().contains(fassung))
                continue;
            // By string order, "pain.008.003.02" beats "pain.008.001.02", so that entry wins when
            // the bank lists both. An equal version keeps the earlier entry.
            if (!besteFassung || *besteFassung < fassung) {
                besteFassung = fassung;
                beste = eintrag;
            }
        }
    }
    return beste;
}

std::optional<int> Bankparameter::speicherzeitraum(const QString& kennung, int version) const
{
    // Any id other than "HKCAZ" reads the MT940 figures.
    const QMap<int, int>& tage = kennung == u"HKCAZ" ? camtSpeicherzeitraeume : mt940Speicherzeitraeume;
    if (const auto gefunden = tage.constFind(version); gefunden != tage.cend())
        return *gefunden;
    return kennung == u"HKCAZ" ? camtSpeicherzeitraum : mt940Speicherzeitraum;
}

std::optional<QString> Bankparameter::besteAzvFassung() const
{
    return besteNachName(azvFormate, u"pain.001");
}

std::optional<QString> Bankparameter::besteVopFassung() const
{
    return besteNachName(vopFormate, u"pain.002");
}

QList<TanVerfahren> Bankparameter::verfuegbareTanVerfahren() const
{
    QMap<QString, TanVerfahren> nachFunktion;
    for (const TanVerfahren& v : tanVerfahren) {
        const auto gespeichert = nachFunktion.constFind(v.sicherheitsfunktion);
        // On equal HITANS versions the method seen first is kept.
        if (gespeichert == nachFunktion.cend() || gespeichert->hitansVersion < v.hitansVersion)
            nachFunktion.insert(v.sicherheitsfunktion, v);
    }
    // QMap orders its keys by QString's operator<, which compares UTF-16 code units: byte
    // order for the ASCII security functions.
    return nachFunktion.values();
}

bool Bankparameter::braucheNamensabgleich(const QString& kennung) const
{
    return vopVorfaelle.contains(kennung);
}

std::optional<QString> kundenkennung(const QString& kennung)
{
    // "HIKAZS" has six characters and ends in S; mid(2, 3) takes "KAZ", giving "HKKAZ". A DI
    // prefix maps to DK in the same way.
    if (kennung.size() != 6 || !kennung.endsWith(u'S'))
        return std::nullopt;
    if (kennung.startsWith(u"HI"))
        return QStringLiteral("HK") + kennung.mid(2, 3);
    if (kennung.startsWith(u"DI"))
        return QStringLiteral("DK") + kennung.mid(2, 3);
    return std::nullopt;
}

QStringList namensraeume(const QStringList& texte)
{
    QStringList namen;
    for (const QString& t : texte)
        if (t.startsWith(u"urn:iso:std:iso:20022") || t.startsWith(u"sepade"))
            namen.append(t);
    return namen;
}

} // namespace pq::FinTS
