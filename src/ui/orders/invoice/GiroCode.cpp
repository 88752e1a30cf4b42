#include "ui/orders/invoice/GiroCode.h"

#include "model/Eingabetext.h"
#include "model/IBAN.h"
#include "model/Sepazeichen.h"
#include "model/Suchtext.h"

#include <QStringDecoder>
#include <QStringList>

#include <unicode/ucnv.h>

#include <memory>

namespace pq::GiroCode {
namespace {

// Unicode space separators and the tab, at both ends; line breaks are gone already.
QString giroGetrimmt(QStringView text)
{
    return Suchtext::ohneLeerzeichen(text).toString();
}

bool giroIstZeilenende(char16_t c)
{
    switch (c) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Lines at every line break; a CR directly followed by LF is one break; empty lines count.
QStringList giroZeilen(QStringView text)
{
    QStringList zeilen;
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!giroIstZeilenende(c))
            continue;
        zeilen.append(text.sliced(anfang, i - anfang).toString());
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        anfang = i + 1;
    }
    zeilen.append(text.sliced(anfang).toString());
    return zeilen;
}

const char* giroZeichensatz(int nummer)
{
    switch (nummer) {
    case 1:
        return "UTF-8";
    case 2:
        return "ISO-8859-1";
    case 3:
        return "ISO-8859-2";
    case 4:
        return "ISO-8859-4";
    case 5:
        return "ISO-8859-5";
    case 6:
        return "ISO-8859-7";
    case 7:
        return "ISO-8859-10";
    case 8:
        return "ISO-8859-15";
    default:
        return nullptr;
    }
}

// The bytes in the named set, or none when the set refuses any of them.
std::optional<QString> giroMitIcu(const QByteArray& roh, const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> wandler(ucnv_open(name, &status), &ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(wandler.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // One UTF-16 unit per byte is enough for every set used here, plus the terminator.
    QString text(roh.size() + 1, Qt::Uninitialized);
    const int32_t laenge = ucnv_toUChars(wandler.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
        roh.constData(), int32_t(roh.size()), &status);
    if (U_FAILURE(status) || laenge > text.size())
        return std::nullopt;
    text.truncate(laenge);
    return text;
}

std::optional<QString> giroAlsUtf8(const QByteArray& roh)
{
    QStringDecoder dekoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dekoder.decode(roh);
    if (dekoder.hasError())
        return std::nullopt;
    return text;
}

// The number on line 3 of the raw payload (lines end at LF, a CR before it is dropped).
int giroZeichensatzNummer(const QByteArray& roh)
{
    qsizetype anfang = 0;
    for (int zeile = 1; zeile < 3; ++zeile) {
        const qsizetype ende = roh.indexOf('\n', anfang);
        if (ende < 0)
            return 0;
        anfang = ende + 1;
    }
    qsizetype ende = roh.indexOf('\n', anfang);
    if (ende < 0)
        ende = roh.size();
    const QByteArray zeile = roh.mid(anfang, ende - anfang).trimmed();
    if (zeile.size() != 1 || zeile[0] < '1' || zeile[0] > '8')
        return 0;
    return zeile[0] - '0';
}

bool giroNurZiffern(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The versions of the EPC layout this reader knows.
bool giroBekannteVersion(QStringView zeile)
{
    const QString v = giroGetrimmt(zeile);
    return v == u"001" || v == u"002";
}

bool giroIstUeberweisung(const QStringList& zeilen)
{
    return zeilen.size() >= 7 && giroGetrimmt(zeilen[0]).toUpper() == u"BCD"
        && giroGetrimmt(zeilen[3]).toUpper() == u"SCT";
}

// A text field of the code without control characters and direction marks, trimmed, and cut
// at a character boundary to `hoechstens` characters (as the bank counts them with
// `bankmass`); `gekuerzt` is set when something was cut.
QString giroFeld(QStringView zeile, qsizetype hoechstens, bool& gekuerzt, bool bankmass)
{
    const QString sauber = giroGetrimmt(Eingabetext::bereinigt(zeile, false));
    const QString passend = bankmass ? Eingabetext::gekappt(sauber, hoechstens, Sepazeichen::laenge)
                                     : Eingabetext::gekappt(sauber, hoechstens);
    if (passend.size() == sauber.size())
        return sauber;
    gekuerzt = true;
    return giroGetrimmt(passend);
}

} // namespace

QString dekodiere(const QByteArray& roh)
{
    if (const char* name = giroZeichensatz(giroZeichensatzNummer(roh))) {
        if (auto text = giroMitIcu(roh, name))
            return *text;
    }
    if (auto text = giroAlsUtf8(roh))
        return *text;
    return QString::fromLatin1(roh);
}

std::pair<std::optional<Decimal>, std::optional<QString>> zerlegeBetrag(const QString& zeile)
{
    if (zeile.size() < 4)
        return { std::nullopt, std::nullopt };
    const QStringView kuerzel = QStringView(zeile).first(3);
    for (const QChar c : kuerzel)
        if (!c.isLetter())
            return { std::nullopt, std::nullopt };
    const QString waehrung = kuerzel.toString().toUpper();
    // Only digits, and at most two of them after one ".": a lenient reader would make
    // "EUR12,50" twelve euros.
    const QStringView rest = QStringView(zeile).sliced(3);
    const qsizetype punkt = rest.indexOf(u'.');
    const QStringView ganz = punkt < 0 ? rest : rest.first(punkt);
    const QStringView bruch = punkt < 0 ? QStringView() : rest.sliced(punkt + 1);
    if (!giroNurZiffern(ganz) || (punkt >= 0 && (bruch.size() > 2 || !giroNurZiffern(bruch))))
        return { std::nullopt, waehrung };
    const std::optional<Decimal> wert = Decimal::parse(rest);
    if (!wert || !(*wert > Decimal(0)))
        return { std::nullopt, waehrung };
    return { wert, waehrung };
}

std::optional<GiroCodeDaten> parse(const QString& payload)
{
    const QStringList zeilen = giroZeilen(payload);
    if (!giroIstUeberweisung(zeilen) || !giroBekannteVersion(zeilen[1]))
        return std::nullopt;
    GiroCodeDaten d;
    d.iban = IBAN::normalized(giroGetrimmt(zeilen[6]));
    d.empfaenger = giroFeld(zeilen[5], nameHoechstens, d.gekuerzt, true);
    if (!IBAN::isValid(d.iban) || d.empfaenger.isEmpty())
        return std::nullopt;
    const QString betragszeile = zeilen.size() > 7 ? giroGetrimmt(zeilen[7]) : QString();
    std::tie(d.betrag, d.waehrung) = zerlegeBetrag(betragszeile);
    const QString referenz
        = zeilen.size() >= 10 ? giroFeld(zeilen[9], referenzHoechstens, d.gekuerzt, false) : QString();
    const QString text = zeilen.size() >= 11 ? giroFeld(zeilen[10], textHoechstens, d.gekuerzt, true) : QString();
    // Not cut to its length: a cut could make a wrong BIC look right; the order's check refuses it.
    const QString bic = Eingabetext::gekappt(giroGetrimmt(Eingabetext::bereinigt(zeilen[4], false)), 64);
    if (!bic.isEmpty())
        d.bic = bic;
    if (!text.isEmpty())
        d.verwendungszweck = text;
    else if (!referenz.isEmpty())
        d.verwendungszweck = referenz;
    if (!referenz.isEmpty())
        d.referenz = referenz;
    return d;
}

std::optional<GiroCodeDaten> parse(const QByteArray& roh)
{
    return parse(dekodiere(roh));
}

std::optional<QString> abgelehnt(const QString& payload)
{
    const QStringList zeilen = giroZeilen(payload);
    if (!giroIstUeberweisung(zeilen) || giroBekannteVersion(zeilen[1]))
        return std::nullopt;
    const QString version = Eingabetext::gekappt(giroGetrimmt(Eingabetext::bereinigt(zeilen[1], false)), 10);
    return QStringLiteral("Der GiroCode hat die unbekannte Version \u201E") + version
        + QStringLiteral("\u201C. Pennyquill liest die Versionen 001 und 002 und hat nichts übernommen.");
}

std::optional<QString> abgelehnt(const QByteArray& roh)
{
    return abgelehnt(dekodiere(roh));
}

} // namespace pq::GiroCode
