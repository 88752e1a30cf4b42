#include "model/Fristenspeicher.h"

#include <QStringList>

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
    return FinTS::Lastschriftfristen { z[0], z[1], z[2], z[3] };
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
    return FinTS::Sammellastschriftparameter { FinTS::Lastschriftfristen { z[0], z[1], z[2], z[3] }, z[4],
        stuecke[5] == QStringLiteral("J"), stuecke[6] == QStringLiteral("J") };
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
    for (int i = 0; i < tage && tag.isValid(); ++i) {
        tag = tag.addDays(1);
        while (tag.isValid() && wochenende(tag))
            tag = tag.addDays(1);
    }
    if (!tag.isValid())
        return ab;
    return QDateTime(tag, lokal.time(), zone).toUTC();
}

} // namespace pq::Fristenspeicher
