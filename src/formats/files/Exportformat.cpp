/*
 * Gives each export kind its menu tag, menu title, file id, extension and the German texts shown
 * under the format controls. Each switch covers every Art; the return after it is reached only for
 * a value outside the enum. artAusText inverts artText by searching the kinds of `menue`, so a tag
 * maps back only for a kind listed there. Only camt and ofx carry versions that change the id and
 * explanation; the MT940 settings enter none of these texts.
 */
#include "formats/files/Exportformat.h"

namespace pq {

Exportformat Exportformat::mitArt(Art art)
{
    // The other fields keep their member defaults.
    Exportformat f;
    f.art = art;
    return f;
}

const QList<Exportformat::Art>& Exportformat::menue()
{
    // Built once; it is also the list artAusText searches.
    static const QList<Art> arten { Art::csv, Art::camt, Art::mt940, Art::ofx, Art::xlsx };
    return arten;
}

QString Exportformat::artText(Art art)
{
    switch (art) {
    case Art::camt:
        return QStringLiteral("camt");
    case Art::mt940:
        return QStringLiteral("mt940");
    case Art::ofx:
        return QStringLiteral("ofx");
    case Art::csv:
        return QStringLiteral("csv");
    case Art::xlsx:
        return QStringLiteral("xlsx");
    }
    // A value outside the enum gets the csv tag.
    return QStringLiteral("csv");
}

std::optional<Exportformat::Art> Exportformat::artAusText(const QString& text)
{
    for (Art a : menue()) {
        // Exact, case-sensitive comparison: "CSV" gives no kind.
        if (artText(a) == text)
            return a;
    }
    return std::nullopt;
}

QString Exportformat::titel(Art art)
{
    switch (art) {
    case Art::camt:
        return QStringLiteral("SEPA camt.053 (.xml)");
    case Art::mt940:
        return QStringLiteral("MT940-Datei (.sta)");
    case Art::ofx:
        return QStringLiteral("OFX-Datei (.ofx)");
    case Art::csv:
        return QStringLiteral("MoneyMoney CSV (.csv)");
    case Art::xlsx:
        return QStringLiteral("Excel-Tabelle (.xlsx)");
    }
    return {};
}

QString Exportformat::id() const
{
    switch (art) {
    case Art::camt:
        // The camt id is the version's raw value, e.g. camt.053.001.02.
        return Camt053Export::rawValue(camt);
    case Art::mt940:
        return QStringLiteral("mt940");
    case Art::ofx:
        // The OFX version's raw value is appended to "ofx".
        return QStringLiteral("ofx") + OFXExport::rawValue(ofx);
    case Art::csv:
        return QStringLiteral("csv");
    case Art::xlsx:
        return QStringLiteral("xlsx");
    }
    return {};
}

QString Exportformat::endung() const
{
    switch (art) {
    case Art::camt:
        return QStringLiteral("xml");
    case Art::mt940:
        return QStringLiteral("sta");
    case Art::ofx:
        return QStringLiteral("ofx");
    case Art::csv:
        return QStringLiteral("csv");
    case Art::xlsx:
        return QStringLiteral("xlsx");
    }
    return {};
}

QString Exportformat::erklaerung() const
{
    switch (art) {
    case Art::camt:
        // The text depends on the camt version alone; the other options are ignored.
        return camt == Camt053Export::Fassung::zwei
            ? QStringLiteral("Der elektronische Kontoauszug nach ISO 20022, Fassung 2 – die von Banken und "
                             "Buchhaltungen am weitesten unterstützte.")
            : QStringLiteral("Dieselben Daten in der neueren Fassung 8. Nur nehmen, wenn die Gegenstelle sie "
                             "ausdrücklich verlangt.");
    case Art::mt940:
        return QStringLiteral(
            "Das ältere SWIFT-Format, das viele Buchhaltungsprogramme erwarten. Geschrieben wird in "
            "ISO 8859-1, wie dort üblich – und ohne vorgemerkte Umsätze, die das Format nicht kennt.");
    case Art::ofx:
        return ofx == OFXExport::Fassung::eins
            ? QStringLiteral("Open Financial Exchange in der verbreiteten Fassung 1 – SGML, wie Quicken und viele "
                             "Buchhaltungen es erwarten.")
            : QStringLiteral("Dieselben Daten als richtiges XML. Nur nehmen, wenn die Gegenstelle Fassung 2 "
                             "ausdrücklich verlangt.");
    case Art::csv:
        return QStringLiteral(
            "Eine Zeile je Umsatz, mit Kategorie. Liest sich in Tabellenprogrammen und in MoneyMoney.");
    case Art::xlsx:
        return QStringLiteral(
            "Eine Tabelle mit Datums- und Zahlenspalten – zum Sortieren, Filtern und Rechnen. Numbers, "
            "Excel und LibreOffice öffnen sie alle drei; Numbers sichert sie auf Wunsch als .numbers. "
            "Kategorien kommen mit.");
    }
    return {};
}

QString Exportformat::hinweis() const
{
    // Every other kind writes statements with balances, so it gets the balance text.
    if (art == Art::csv || art == Art::xlsx)
        return QStringLiteral("Kategorien werden mit ausgegeben. Dieselbe Datei lässt sich wieder einlesen.");
    return QStringLiteral(
        "Je Konto ein Auszug, mit Anfangs- und Schlusssaldo. Der Anfangssaldo wird aus dem Kontostand "
        "zurückgerechnet; er stimmt nur, wenn das Konto alle Umsätze seit seinem ersten Tag enthält.");
}

} // namespace pq
