#include "model/Fristenspeicher.h"

#include <QStringList>
#include <algorithm>

namespace pq::Fristenspeicher {
namespace {

QString fristenSchluessel(const QString& blz)
{
    return QStringLiteral("lastschriftfristen.") + blz;
}

QString sammelSchluessel(const QString& blz)
{
    return QStringLiteral("sammellastschrift.") + blz;
}

// An optional sign followed by decimal digits that fits an int; nothing else (no blanks).
std::optional<int> ganzzahl(const QString& text)
{
    qsizetype i = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text[k] < u'0' || text[k] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int wert = text.toInt(&ok);
    return ok ? std::optional<int>(wert) : std::nullopt;
}

// The most days a stored lead time may ask for. The values come from the bank's parameters
// and the settings file, neither of which we control; a bank asks for a few days, and a
// huge value would only make every due date computation walk through millions of days.
constexpr int laengsteFrist = 365;

// Lead times of a year or less; a longer one makes the stored record unreadable. Negative
// times are harmless (no days to add) and stay as stored.
std::optional<FinTS::Lastschriftfristen> fristen(const QList<int>& z)
{
    if (std::any_of(z.begin(), z.begin() + 4, [](int tage) { return tage > laengsteFrist; }))
        return std::nullopt;
    return FinTS::Lastschriftfristen { z[0], z[1], z[2], z[3] };
}

QList<int> zahlen(const QStringList& stuecke)
{
    QList<int> ergebnis;
    for (const QString& s : stuecke) {
        if (const auto z = ganzzahl(s))
            ergebnis.append(*z);
    }
    return ergebnis;
}

QString text(const FinTS::Lastschriftfristen& f)
{
    return QStringList { QString::number(f.minFolge), QString::number(f.maxFolge), QString::number(f.minErste),
        QString::number(f.maxErste) }
        .join(u':');
}

} // namespace

void merke(const std::optional<FinTS::Lastschriftfristen>& fristen, const QString& fuer, Einstellungen& in)
{
    if (!fristen || fuer.isEmpty())
        return;
    in.setzen(fristenSchluessel(fuer), text(*fristen));
}

void merke(const std::optional<FinTS::Sammellastschriftparameter>& sammel, const QString& fuer, Einstellungen& in)
{
    if (!sammel || fuer.isEmpty())
        return;
    const auto jn = [](bool b) { return b ? QStringLiteral("J") : QStringLiteral("N"); };
    const QString wert = text(sammel->fristen) + u':' + QString::number(sammel->hoechstensPosten) + u':'
        + jn(sammel->summenfeldNoetig) + u':' + jn(sammel->einzelbuchungErlaubt);
    in.setzen(sammelSchluessel(fuer), wert);
}

std::optional<FinTS::Lastschriftfristen> fuer(const QString& bankleitzahl, Einstellungen& in)
{
    const QString key = fristenSchluessel(bankleitzahl);
    if (!in.hatWert(key))
        return std::nullopt;
    const QList<int> z = zahlen(in.text(key).split(u':', Qt::SkipEmptyParts));
    if (z.size() != 4)
        return std::nullopt;
    return fristen(z);
}

std::optional<FinTS::Sammellastschriftparameter> sammel(const QString& bankleitzahl, Einstellungen& in)
{
    const QString key = sammelSchluessel(bankleitzahl);
    if (!in.hatWert(key))
        return std::nullopt;
    const QStringList stuecke = in.text(key).split(u':', Qt::SkipEmptyParts);
    if (stuecke.size() != 7)
        return std::nullopt;
    const QList<int> z = zahlen(stuecke.mid(0, 5));
    if (z.size() != 5)
        return std::nullopt;
    const auto f = fristen(z);
    if (!f)
        return std::nullopt;
    return FinTS::Sammellastschriftparameter { *f, z[4], stuecke[5] == QStringLiteral("J"),
        stuecke[6] == QStringLiteral("J") };
}

std::optional<QDateTime> fruehester(
    const QString& bankleitzahl, bool erstlastschrift, const QDateTime& ab, Einstellungen& in, const QTimeZone& zone)
{
    const auto fristen = fuer(bankleitzahl, in);
    if (!fristen)
        return std::nullopt;
    return geschaeftstage(fristen->minimum(erstlastschrift), ab, zone);
}

QDateTime geschaeftstage(int tage, const QDateTime& ab, const QTimeZone& zone)
{
    if (tage <= 0)
        return ab;
    const QDateTime lokal = ab.toTimeZone(zone);
    QDate tag = lokal.date();
    const auto wochenende = [](const QDate& d) { return d.dayOfWeek() >= Qt::Saturday; };
    // From a weekend the first business day is the one after Friday; from a business day,
    // five business days are one week. So only the remainder is counted day by day.
    if (tag.isValid() && wochenende(tag))
        tag = tag.addDays(Qt::Friday - tag.dayOfWeek());
    tag = tag.addDays(7 * static_cast<qint64>(tage / 5));
    for (int i = 0; i < tage % 5 && tag.isValid(); ++i) {
        tag = tag.addDays(1);
        while (tag.isValid() && wochenende(tag))
            tag = tag.addDays(1);
    }
    if (!tag.isValid())
        return ab;
    return QDateTime(tag, lokal.time(), zone).toUTC();
}

} // namespace pq::Fristenspeicher
