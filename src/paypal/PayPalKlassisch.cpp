/*
 * Talks to PayPal's classic name-value interface. Each call posts a form-encoded body carrying
 * version and credentials through a Sitzung and parses the '&'-separated reply into Felder; HTTP
 * errors and failure acknowledgements become PayPalFehler. klassischeUmsaetze cuts the span into
 * windows and runs one TransactionSearch per window, halving a window recursively while its reply
 * counts as cut off and turning the rows into Postings. klassischerKontostand reads the first
 * balance from GetBalance, and klassischPruefen runs a one-day search only to see whether the
 * credentials are accepted.
 */
#include "paypal/PayPal.h"

#include "model/CSV.h"
#include "model/Eingabetext.h"
#include "model/Suchtext.h"
#include "paypal/PayPalSitzung.h"
#include "platform/Abgebrochen.h"

#include <QStringDecoder>
#include <QTimeZone>

namespace pq::PayPal {

namespace {

// Passed to sende as the size cap for one classic reply (4 MiB).
constexpr qsizetype nvpHoechstens = 4 * 1024 * 1024;
// Upper bound on row numbers read from one reply: klassischUmsaetze never looks past row 999, even
// if more L_TRANSACTIONID keys exist.
constexpr int hoechstensZeilen = 1000;

// Decides which characters formKodiert copies unescaped: the four marks '-', '.', '_', '~' and any
// letter, combining mark or digit of any script, so 'ä' stays as it is. Space, '&', '=', '+' and
// every other symbol return false and are escaped.
bool bleibtRoh(char32_t zeichen)
{
    if (zeichen == U'-' || zeichen == U'.' || zeichen == U'_' || zeichen == U'~')
        return true;
    switch (QChar::category(zeichen)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Percent escapes decoded strictly; nullopt for a malformed escape or bytes that are no UTF-8.
std::optional<QString> prozentDekodiert(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray roh;
    roh.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') {
            roh.append(bytes[i]);
            continue;
        }
        // A '%' needs two hex digits after it: for "a%2" the '%' sits at index 1 and 1 + 2 is not
        // below the size 3, so the whole text is rejected rather than kept partly decoded.
        if (i + 2 >= bytes.size() || !std::isxdigit(uchar(bytes[i + 1])) || !std::isxdigit(uchar(bytes[i + 2])))
            return std::nullopt;
        // fromHex on two hex digits gives exactly one byte. Bytes are gathered first, so a UTF-8
        // sequence spread over several escapes is decoded as one character below.
        roh.append(char(QByteArray::fromHex(bytes.mid(i + 1, 2)).at(0)));
        i += 2;
    }
    // The whole byte string is decoded in one call; a byte that can never occur in UTF-8, such as
    // one written "%FF", sets hasError.
    QStringDecoder dekodierer(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ergebnis = dekodierer.decode(roh);
    if (dekodierer.hasError())
        return std::nullopt;
    return ergebnis;
}

// '+' becomes a space before percent escapes are read, so "a+b%2Bc" yields "a b+c". When
// prozentDekodiert rejects the text, the '+'-replaced text is returned with its escapes left as
// written.
QString feldDekodiert(QString text)
{
    text.replace(u'+', u' ');
    return prozentDekodiert(text).value_or(text);
}

// A row field that is present and not blank, trimmed.
std::optional<QString> zeilenfeld(const Felder& felder, const QString& name, int zeile)
{
    const auto it = felder.constFind(QStringLiteral("L_") + name + QString::number(zeile));
    if (it == felder.constEnd())
        return std::nullopt;
    const QString wert = Suchtext::ohneLeerzeichen(*it).toString();
    if (wert.isEmpty())
        return std::nullopt;
    return wert;
}

// Sends one name-value call and returns the parsed reply fields. The whole body, which carries
// user, password and signature, goes to geheim before sending. A non-200 status throws
// abrufAbgelehnt with at most 300 bytes of the redacted reply. A reply that klassischFehler flags
// throws klassischAbgelehnt, with its code and text both passed through geschwaerzt.
Felder klassischerAufruf(const Zugang& zugang, Sitzung& sitzung, const Werte& werte)
{
    const QUrl url = adresse(klassischeBasis(zugang, sitzung.umgebung()));
    Http::Anfrage anfrage;
    anfrage.adresse = url;
    anfrage.methode = Http::Methode::post;
    anfrage.kopfzeilen
        = { { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded") } };
    anfrage.koerper = klassischerRumpf(zugang, werte).toUtf8();
    sitzung.geheim(anfrage.koerper);
    const Http::Ergebnis ergebnis = sitzung.sende(anfrage, nvpHoechstens);
    if (ergebnis.status != 200) {
        // The whole body is passed through geschwaerzt before left(300) cuts it.
        const QByteArray anfang = sitzung.geschwaerzt(ergebnis.koerper).left(300);
        throw PayPalFehler::abrufAbgelehnt(ergebnis.status, QString::fromUtf8(anfang));
    }
    const Felder felder = klassischFelder(QString::fromUtf8(ergebnis.koerper));
    if (const auto fehler = klassischFehler(felder)) {
        throw PayPalFehler::klassischAbgelehnt(QString::fromUtf8(sitzung.geschwaerzt(fehler->code.toUtf8())),
            QString::fromUtf8(sitzung.geschwaerzt(fehler->text.toUtf8())));
    }
    return felder;
}

// Registers password and signature with the session; each public entry point here calls it right
// after creating its Sitzung and before any request.
void merkeGeheimnisse(const Zugang& zugang, Sitzung& sitzung)
{
    sitzung.geheim(zugang.passwort);
    sitzung.geheim(zugang.signatur);
}

// One TransactionSearch call for a window, with both bounds written by klassischerZeitpunkt as UTC
// text ending in "Z".
Felder klassischeAbfrage(const Zugang& zugang, const Fenster& fenster, Sitzung& sitzung)
{
    return klassischerAufruf(zugang, sitzung,
        { { QStringLiteral("METHOD"), QStringLiteral("TransactionSearch") },
            { QStringLiteral("STARTDATE"), klassischerZeitpunkt(fenster.von) },
            { QStringLiteral("ENDDATE"), klassischerZeitpunkt(fenster.bis) } });
}

// Searches one window and appends its postings to ergebnis. When the reply counts as cut off and
// tiefe is below klassischTiefe, the window is halved and both halves are searched, the earlier
// first, so the windows' postings arrive in time order. The cut-off reply's own rows are then
// discarded in favour of the halves' replies.
void klassischesFenster(const Zugang& zugang, const Fenster& fenster, int tiefe, Sitzung& sitzung, Umsaetze& ergebnis)
{
    const Felder felder = klassischeAbfrage(zugang, fenster, sitzung);
    QList<Posting> umsaetze = klassischUmsaetze(felder);
    // anzahl counts the rows that became Postings, not every row in the reply.
    if (klassischAbgeschnitten(felder, int(umsaetze.size()))) {
        if (tiefe < klassischTiefe) {
            if (const auto haelften = klassischHaelften(fenster)) {
                klassischesFenster(zugang, haelften->first, tiefe + 1, sitzung, ergebnis);
                klassischesFenster(zugang, haelften->second, tiefe + 1, sitzung, ergebnis);
                return;
            }
        }
        // Still cut off and not to be split further: the rows beyond PayPal's limit are missing.
        ++ergebnis.abgeschnitteneFenster;
    }
    ergebnis.umsaetze.append(umsaetze);
}

} // namespace

// Percent-encodes a value for the form body. Characters for which bleibtRoh holds are copied;
// every other character is written as its UTF-8 bytes in upper-case %XX form, so "a b&ü" becomes
// "a%20b%26ü". A space becomes %20, never '+'.
QString formKodiert(const QString& wert)
{
    // An unpaired surrogate has no UTF-8 form: the value is written as it is.
    for (qsizetype i = 0; i < wert.size(); ++i) {
        const QChar c = wert.at(i);
        // A high surrogate followed directly by a low one is a valid pair; the index skips past
        // both.
        if (c.isHighSurrogate() && i + 1 < wert.size() && wert.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return wert;
    }
    QString ergebnis;
    ergebnis.reserve(wert.size() * 3);
    for (const char32_t zeichen : wert.toUcs4()) {
        if (bleibtRoh(zeichen)) {
            ergebnis.append(QString::fromUcs4(&zeichen, 1));
            continue;
        }
        for (const char byte : QString::fromUcs4(&zeichen, 1).toUtf8())
            ergebnis.append(QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper());
    }
    return ergebnis;
}

// Builds the form body. VERSION, USER, PWD and SIGNATURE always come first, with the credentials
// passed through ohneLeerzeichen, then the call's own pairs in their given order. Only values are
// encoded, and names are joined as written: "VERSION=204.0&USER=…&METHOD=GetBalance".
QString klassischerRumpf(const Zugang& zugang, const Werte& werte)
{
    const auto getrimmt = [](const QString& text) { return Suchtext::ohneLeerzeichen(text).toString(); };
    Werte alle = { { QStringLiteral("VERSION"), QStringLiteral("204.0") },
        { QStringLiteral("USER"), getrimmt(zugang.benutzer) }, { QStringLiteral("PWD"), getrimmt(zugang.passwort) },
        { QStringLiteral("SIGNATURE"), getrimmt(zugang.signatur) } };
    alle.append(werte);
    QStringList paare;
    for (const auto& [name, wert] : alle)
        paare.append(name + u'=' + formKodiert(wert));
    return paare.join(u'&');
}

// Splits the reply at '&', skipping empty pieces, and decodes name and value with feldDekodiert. A
// piece without '=' becomes a name with an empty value: "ACK" gives ACK → "". A piece like "=x"
// has an empty name and is dropped.
Felder klassischFelder(const QString& antwort)
{
    Felder felder;
    for (const QString& stueck : antwort.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype gleich = stueck.indexOf(u'=');
        const QString name = feldDekodiert(gleich < 0 ? stueck : stueck.left(gleich));
        const QString wert = gleich < 0 ? QString() : feldDekodiert(stueck.mid(gleich + 1));
        if (name.isEmpty())
            continue;
        felder.insert(name, wert);
    }
    return felder;
}

// Reports a failure unless ACK is present and does not begin with "Failure", so a reply lacking
// ACK counts as failed. Only error index 0 is read. The code falls back to "ohne Nummer". The text
// joins short and long message with ": ", or uses a fixed sentence when both are empty.
std::optional<KlassischerFehler> klassischFehler(const Felder& felder)
{
    const QString ack = felder.value(QStringLiteral("ACK"));
    if (!ack.isEmpty() && !ack.startsWith(QStringLiteral("Failure")))
        return std::nullopt;
    KlassischerFehler fehler;
    const auto code = felder.constFind(QStringLiteral("L_ERRORCODE0"));
    fehler.code = code == felder.constEnd() ? QStringLiteral("ohne Nummer") : *code;
    QStringList teile;
    for (const QString& name : { QStringLiteral("L_SHORTMESSAGE0"), QStringLiteral("L_LONGMESSAGE0") }) {
        const QString teil = felder.value(name);
        if (!teil.isEmpty())
            teile.append(teil);
    }
    fehler.text = teile.isEmpty() ? QStringLiteral("PayPal nennt keinen Grund.") : teile.join(QStringLiteral(": "));
    return fehler;
}

// A reply counts as cut off when at least klassischHoechstens rows became postings, or when any of
// L_ERRORCODE0 to L_ERRORCODE9 equals "11002". klassischerAufruf already throws on a failure
// acknowledgement, so these codes are only seen in replies whose ACK passed klassischFehler.
bool klassischAbgeschnitten(const Felder& felder, int anzahl)
{
    if (anzahl >= klassischHoechstens)
        return true;
    for (int ziffer = 0; ziffer <= 9; ++ziffer) {
        if (felder.value(QStringLiteral("L_ERRORCODE") + QString::number(ziffer)) == QStringLiteral("11002"))
            return true;
    }
    return false;
}

// A window of at most one minute is not split. Otherwise the first half ends at the midpoint and
// the second starts one second later. A window from 10:00:00 to 10:10:00 becomes 10:00:00 to
// 10:05:00 and 10:05:01 to 10:10:00.
std::optional<std::pair<Fenster, Fenster>> klassischHaelften(const Fenster& fenster)
{
    const qint64 spanne = fenster.von.msecsTo(fenster.bis);
    if (spanne <= 60 * 1000)
        return std::nullopt;
    const QDateTime mitte = fenster.von.addMSecs(spanne / 2);
    return std::pair { Fenster { fenster.von, mitte }, Fenster { mitte.addSecs(1), fenster.bis } };
}

QString klassischerZeitpunkt(const QDateTime& zeitpunkt)
{
    return utcText(zeitpunkt, "Z");
}

// Reads rows 0, 1, 2 … and stops at the first row number without an L_TRANSACTIONID key, or at
// hoechstensZeilen. A row that klassischUmsatz rejects is skipped without ending the loop.
QList<Posting> klassischUmsaetze(const Felder& felder)
{
    QList<Posting> umsaetze;
    for (int zeile = 0; zeile < hoechstensZeilen; ++zeile) {
        if (!felder.contains(QStringLiteral("L_TRANSACTIONID") + QString::number(zeile)))
            break;
        if (auto umsatz = klassischUmsatz(felder, zeile))
            umsaetze.append(std::move(*umsatz));
    }
    return umsaetze;
}

// Turns one row into a Posting, or nullopt when its id, its timestamp or a readable amount is
// missing. The amount is NETAMT when that parses; otherwise it is AMT plus the fee, so AMT "10.00"
// with FEEAMT "-0.55" gives 9.45. An unreadable FEEAMT counts as zero.
std::optional<Posting> klassischUmsatz(const Felder& felder, int zeile)
{
    const auto feld = [&](const char* name) { return zeilenfeld(felder, QString::fromLatin1(name), zeile); };
    const auto kennung = feld("TRANSACTIONID");
    const auto zeitstempel = feld("TIMESTAMP");
    if (!kennung || !zeitstempel)
        return std::nullopt;
    const auto tag = datum(*zeitstempel);
    if (!tag)
        return std::nullopt;

    Decimal gebuehr;
    if (const auto text = feld("FEEAMT"))
        gebuehr = klassischBetrag(*text).value_or(Decimal());
    std::optional<Decimal> betrag;
    if (const auto netto = feld("NETAMT"))
        betrag = klassischBetrag(*netto);
    try {
        if (!betrag) {
            if (const auto brutto = feld("AMT")) {
                if (const auto wert = klassischBetrag(*brutto))
                    betrag = *wert + gebuehr;
            }
        }
    } catch (const std::exception&) {
        return std::nullopt; // beyond what a Decimal holds
    }
    if (!betrag)
        return std::nullopt;

    const auto status = feld("STATUS");
    Posting p;
    p.bookingDate = *tag;
    p.valueDate = *tag;
    p.amount = *betrag;
    // Missing currency defaults to EUR. The counterparty falls back from NAME to EMAIL to the
    // literal "PayPal".
    p.currencyCode = feld("CURRENCYCODE").value_or(QStringLiteral("EUR"));
    p.counterpartyName = feld("NAME").value_or(feld("EMAIL").value_or(QStringLiteral("PayPal")));
    p.purpose = klassischZweck(feld("TYPE"), gebuehr);
    p.transactionText = klassischBuchungstext(status);
    p.bankReference = kennung;
    // Only the exact status "Pending" marks a posting as pending; hole sums these amounts into
    // pendingTotal.
    p.isPending = status == QStringLiteral("Pending");
    p.id = Posting::stableID(p.bookingDate, p.amount, p.counterpartyName, p.purpose, p.bankReference);
    // The id is the digest of the texts as read; what is shown and kept is cleaned.
    Eingabetext::bereinigeTexte(p);
    return p;
}

// Reads an amount whose decimal mark may be ',' or '.'. When both occur, the later one is the
// decimal mark: "1.234,56" gives 1234.56. A single kind of mark is decimal only if at most two
// characters follow it: "12,5" gives 12.5, but "1.234" gives 1234. Other marks are dropped from
// each part, but a digit of another script rejects the text.
std::optional<Decimal> klassischBetrag(QStringView text)
{
    text = Suchtext::ohneLeerzeichen(text);
    if (text.isEmpty())
        return std::nullopt;
    const bool negativ = text.startsWith(u'-');
    if (negativ || text.startsWith(u'+'))
        text = text.mid(1);

    const qsizetype komma = text.lastIndexOf(u',');
    const qsizetype punkt = text.lastIndexOf(u'.');
    qsizetype trenner = -1;
    if (komma >= 0 && punkt >= 0)
        trenner = std::max(komma, punkt);
    else if (komma >= 0 || punkt >= 0) {
        const qsizetype einer = std::max(komma, punkt);
        if (text.size() - einer - 1 <= 2)
            trenner = einer;
    }
    const QStringView ganz = trenner < 0 ? text : text.first(trenner);
    const QStringView bruch = trenner < 0 ? QStringView() : text.mid(trenner + 1);

    bool unlesbar = false;
    const auto ziffern = [&unlesbar](QStringView teil) {
        QString ergebnis;
        for (const QChar c : teil) {
            if (c >= u'0' && c <= u'9')
                ergebnis.append(c);
            else if (c.isDigit())
                unlesbar = true; // a digit of another script is no number here
        }
        return ergebnis;
    };
    QString ganzZiffern = ziffern(ganz);
    const QString bruchZiffern = ziffern(bruch);
    if (unlesbar)
        return std::nullopt;
    // An empty integer part with a fraction reads as 0, so "-,5" gives -0.5. No digits at all
    // gives nullopt.
    if (ganzZiffern.isEmpty()) {
        if (bruchZiffern.isEmpty())
            return std::nullopt;
        ganzZiffern = QStringLiteral("0");
    }
    const QString zahl = bruchZiffern.isEmpty() ? ganzZiffern : ganzZiffern + u'.' + bruchZiffern;
    const auto wert = Decimal::parse(QStringView(zahl));
    if (!wert)
        return std::nullopt;
    return negativ ? -*wert : *wert;
}

// Joins the translated TYPE and, when the fee is not zero, a fee note with ", ". With neither, the
// purpose is an empty string.
QString klassischZweck(const std::optional<QString>& art, const Decimal& gebuehr)
{
    QStringList teile;
    if (art && !art->isEmpty())
        teile.append(uebersetze(*art));
    if (!gebuehr.isZero())
        teile.append(QStringLiteral("PayPal-Gebühr ") + CSV::geldString(gebuehr));
    return teile.join(QStringLiteral(", "));
}

// Maps STATUS to a German booking text. An absent or completed status gives no text, and a status
// not listed is passed through unchanged.
std::optional<QString> klassischBuchungstext(const std::optional<QString>& status)
{
    if (!status)
        return std::nullopt;
    const QString& s = *status;
    if (s == QStringLiteral("Completed") || s == QStringLiteral("Completed Funds Held"))
        return std::nullopt;
    if (s == QStringLiteral("Pending"))
        return QStringLiteral("Vorgemerkt");
    if (s == QStringLiteral("Reversed"))
        return QStringLiteral("Storniert");
    if (s == QStringLiteral("Denied"))
        return QStringLiteral("Abgelehnt");
    if (s == QStringLiteral("Refunded") || s == QStringLiteral("Partially Refunded"))
        return QStringLiteral("Erstattet");
    if (s == QStringLiteral("Canceled") || s == QStringLiteral("Canceled Reversal"))
        return QStringLiteral("Abgebrochen");
    return s;
}

// Translates a transaction type through a table built once on first use. The lookup is exact, so a
// type not in the table, or with other capitalization, is returned as it is.
QString uebersetze(const QString& art)
{
    static const QHash<QString, QString> tabelle = {
        { QStringLiteral("Payment"), QStringLiteral("Zahlung") },
        { QStringLiteral("Transfer"), QStringLiteral("Überweisung") },
        { QStringLiteral("Refund"), QStringLiteral("Erstattung") },
        { QStringLiteral("Fee"), QStringLiteral("Gebühr") },
        { QStringLiteral("Donation"), QStringLiteral("Spende") },
        { QStringLiteral("Reversal"), QStringLiteral("Rückbuchung") },
        { QStringLiteral("Chargeback"), QStringLiteral("Rücklastschrift") },
        { QStringLiteral("Dispute"), QStringLiteral("Käuferschutzfall") },
        { QStringLiteral("Currency Conversion"), QStringLiteral("Währungsumrechnung") },
        { QStringLiteral("Temporary Hold"), QStringLiteral("Vorläufig gesperrt") },
        { QStringLiteral("Authorization"), QStringLiteral("Reservierung") },
        { QStringLiteral("Recurring Payment"), QStringLiteral("Wiederkehrende Zahlung") },
        { QStringLiteral("Subscription Payment"), QStringLiteral("Abo-Zahlung") },
        { QStringLiteral("Preapproved Payment"), QStringLiteral("Zahlung nach Einzugsermächtigung") },
        { QStringLiteral("Mass Pay Payment"), QStringLiteral("Sammelzahlung") },
        { QStringLiteral("Express Checkout Payment"), QStringLiteral("Zahlung über Express-Kasse") },
        { QStringLiteral("Shopping Cart Payment"), QStringLiteral("Warenkorbzahlung") },
        { QStringLiteral("Withdrawal"), QStringLiteral("Auszahlung") },
        { QStringLiteral("Deposit"), QStringLiteral("Einzahlung") },
        { QStringLiteral("Dividend"), QStringLiteral("Dividende") },
    };
    return tabelle.value(art, art);
}

// Empty credentials throw before any session exists. The range is first adjusted by abrufbeginn
// and cut into windows by fenster. Before each window the stop token is checked, and the progress
// callback, if set, gets the 1-based window number and the window count. All windows share one
// Sitzung, and the postings go through ohneDoppelte once at the end.
Umsaetze klassischeUmsaetze(const Zugang& zugang, const QDateTime& von, const QDateTime& bis,
    const Fortschritt& fortschritt, std::stop_token stopp, const Umgebung& umgebung)
{
    if (zugang.istLeer())
        throw PayPalFehler::keineZugangsdaten();
    const QDateTime start = abrufbeginn(von, bis);
    Sitzung sitzung(umgebung, std::move(stopp));
    merkeGeheimnisse(zugang, sitzung);
    const QList<Fenster> alle = fenster(start, bis);
    Umsaetze ergebnis;
    for (qsizetype i = 0; i < alle.size(); ++i) {
        pruefeStopp(sitzung.stopp());
        if (fortschritt)
            fortschritt(int(i + 1), int(alle.size()));
        klassischesFenster(zugang, alle[i], 0, sitzung, ergebnis);
    }
    ergebnis.umsaetze = ohneDoppelte(ergebnis.umsaetze);
    return ergebnis;
}

// Calls GetBalance with RETURNALLCURRENCIES set to 0 and reads only the first entry. A missing or
// unreadable L_AMT0 yields nullopt, and a missing currency defaults to EUR. It does not check
// zugang.istLeer, and HTTP or API failures throw from klassischerAufruf.
std::optional<Kontostand> klassischerKontostand(const Zugang& zugang, std::stop_token stopp, const Umgebung& umgebung)
{
    Sitzung sitzung(umgebung, std::move(stopp));
    merkeGeheimnisse(zugang, sitzung);
    const Felder felder = klassischerAufruf(zugang, sitzung,
        { { QStringLiteral("METHOD"), QStringLiteral("GetBalance") },
            { QStringLiteral("RETURNALLCURRENCIES"), QStringLiteral("0") } });
    const auto betragText = felder.constFind(QStringLiteral("L_AMT0"));
    if (betragText == felder.constEnd())
        return std::nullopt;
    const auto betrag = klassischBetrag(*betragText);
    if (!betrag)
        return std::nullopt;
    const auto waehrung = felder.constFind(QStringLiteral("L_CURRENCYCODE0"));
    return Kontostand { *betrag, waehrung == felder.constEnd() ? QStringLiteral("EUR") : *waehrung };
}

// Checks the credentials by searching the last day. The reply is discarded, so success only means
// that no exception was thrown. If a day earlier cannot be represented, the window runs from jetzt
// to jetzt.
void klassischPruefen(const Zugang& zugang, std::stop_token stopp, const Umgebung& umgebung)
{
    if (zugang.istLeer())
        throw PayPalFehler::keineZugangsdaten();
    Sitzung sitzung(umgebung, std::move(stopp));
    merkeGeheimnisse(zugang, sitzung);
    const QDateTime jetzt = QDateTime::currentDateTime();
    QDateTime gestern = jetzt.addDays(-1);
    if (!gestern.isValid())
        gestern = jetzt;
    klassischeAbfrage(zugang, { gestern, jetzt }, sitzung);
}

} // namespace pq::PayPal
