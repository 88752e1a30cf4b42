/*
 * Sends command texts to a host program and turns its property-list answers into accounts,
 * categories, postings and securities. The public calls build a command, pass it through frage,
 * which turns a refusal or an empty answer into a Fehler exception, and hand the UTF-8 bytes to
 * the matching parser. Each parser reads the bytes with mmbLies, which throws unlesbar when the
 * list cannot be read, checks that the entries form an array of dictionaries, and reads each field
 * through text, zahl, mmbWahr, mmbGanzzahl or mmbDatum. These helpers give an empty, zero or
 * absent value for a missing or mistyped field instead of failing. Account identifiers are checked
 * before they are put in quotes inside a command.
 */
#include "formats/files/MoneyMoneyBruecke.h"

#include "model/IBAN.h"

#include <QHash>
#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace pq::MoneyMoneyBruecke {

namespace {

using Plist::Wert;

// LF, VT, FF, CR, NEL and the Unicode line and paragraph separators all count as breaks;
// mmbOhneRand keeps them at the edges, and kategorienAusPlist splits rules at them.
bool mmbIstZeilenumbruch(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Trimmed of white space at both ends, line breaks excepted.
QString mmbOhneRand(QStringView text)
{
    qsizetype a = 0;
    qsizetype e = text.size();
    // A break stops the trimming, so "  a\n " becomes "a\n": the trailing blank goes, the newline
    // stays.
    while (a < e && text[a].isSpace() && !mmbIstZeilenumbruch(text[a]))
        ++a;
    while (e > a && text[e - 1].isSpace() && !mmbIstZeilenumbruch(text[e - 1]))
        --e;
    return text.mid(a, e - a).toString();
}

// A missing value, text, a date or an integer other than exactly "1" (including "01") reads as
// false.
bool mmbWahr(const Wert* w)
{
    if (!w)
        return false;
    if (w->art == Wert::Art::wahrheit)
        return w->wahr;
    // A number 1 converts to true without loss; 0 to false; any other number not at all.
    if (w->art == Wert::Art::ganzzahl)
        return w->text == u"1";
    return false;
}

int mmbGanzzahl(const Wert* w)
{
    if (!w)
        return 0;
    if (w->art == Wert::Art::wahrheit)
        return w->wahr ? 1 : 0;
    // Text that toInt rejects, such as "3e0", goes through zahl and is kept only when rounding to
    // zero places leaves it unchanged and its decimal text reads as an int; anything else gives 0.
    if (w->art == Wert::Art::ganzzahl || w->art == Wert::Art::reell) {
        bool ok = false;
        const int n = w->text.toInt(&ok);
        if (ok)
            return n;
        const std::optional<Decimal> d = zahl(w);
        if (d && d->gerundet(0) == *d) {
            const int m = d->toString().toInt(&ok);
            if (ok)
                return m;
        }
    }
    return 0;
}

std::optional<QDateTime> mmbDatum(const Wert* w)
{
    // An invalid date is treated like a missing one, so callers see nullopt for both.
    if (w && w->art == Wert::Art::datum && w->datum.isValid())
        return w->datum;
    return std::nullopt;
}

bool mmbIstZahl(const Wert* w)
{
    return w && (w->art == Wert::Art::ganzzahl || w->art == Wert::Art::reell);
}

// The parsed answer, or `unlesbar` with the reader's reason.
Wert mmbLies(QByteArrayView bytes)
{
    std::variant<Wert, QString> ergebnis = Plist::lies(bytes);
    // The reader's reason goes into the exception unchanged.
    if (QString* grund = std::get_if<QString>(&ergebnis))
        throw Fehler::unlesbar(*grund);
    return std::move(std::get<Wert>(ergebnis));
}

// An array whose elements are all dictionaries, or null.
const Wert* mmbVerzeichnisse(const Wert* w)
{
    // An empty array passes, so an answer with no entries gives an empty list, not an error.
    if (!w || !w->istFeld())
        return nullptr;
    for (const Wert& e : w->feld) {
        if (!e.istVerzeichnis())
            return nullptr;
    }
    return w;
}

void mmbPruefeKennung(const QString& konto)
{
    // Only Unicode letters, digits and "-" may appear, because the identifier is placed between
    // double quotes in a command; a quote, blank or backslash throws before anything is sent. An
    // empty identifier passes.
    for (const QChar c : konto) {
        if (!c.isLetterOrNumber() && c != u'-')
            throw Fehler::unlesbar(QStringLiteral("unerwartete Kontokennung"));
    }
}

QString mmbInAnfuehrung(const QString& text)
{
    // Nothing is escaped here; mmbPruefeKennung keeps quotes out of identifiers, and the other
    // quoted arguments are a date text and "plist".
    return u'"' + text + u'"';
}

std::optional<Decimal> mmbSaldo(const Wert& konto, const QString& waehrung)
{
    // "balance" holds pairs of amount and currency; a missing or empty array, or any element that
    // is not an array, gives no balance.
    const Wert* saldo = konto.wert(u"balance");
    if (!saldo || !saldo->istFeld() || saldo->feld.empty())
        return std::nullopt;
    for (const Wert& paar : saldo->feld) {
        if (!paar.istFeld())
            return std::nullopt;
    }
    const Wert* gewaehlt = &saldo->feld.front();
    // The pair whose second element is text equal to the currency wins, else the first: [[12.5,
    // "USD"], [10, "EUR"]] with "EUR" gives 10.
    for (const Wert& paar : saldo->feld) {
        if (paar.feld.size() >= 2 && paar.feld[1].art == Wert::Art::text && text(&paar.feld[1]) == waehrung) {
            gewaehlt = &paar;
            break;
        }
    }
    // A matching pair has at least two elements, so only a chosen first pair can be empty here.
    if (gewaehlt->feld.empty())
        return std::nullopt;
    return zahl(&gewaehlt->feld.front());
}

std::optional<QString> mmbNichtLeer(QString text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QDateTime anfang()
{
    // Midnight local time on 1 January 1980 is the start of a transaction export with no date; if
    // Qt cannot form that local time, an instant far in the past in UTC is used.
    const QDateTime t(QDate(1980, 1, 1), QTime(0, 0), Qt::LocalTime);
    return t.isValid() ? t : QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2, Qt::UTC);
}

bool istInstalliert(MoneyMoneyHost& host)
{
    return host.istInstalliert();
}

QByteArray frage(const QString& befehl, MoneyMoneyHost& host)
{
    // Installation is checked before anything is asked; a refusal throws abgewiesen with the
    // host's number and message, and both no answer and an empty text throw leereAntwort.
    if (!host.istInstalliert())
        throw Fehler::nichtInstalliert();
    const MoneyMoneyHost::Antwort antwort = host.frage(befehl);
    switch (antwort.art) {
    case MoneyMoneyHost::Antwort::Art::fehler:
        throw Fehler::abgewiesen(antwort.nummer, antwort.meldung);
    case MoneyMoneyHost::Antwort::Art::keine:
        throw Fehler::leereAntwort();
    case MoneyMoneyHost::Antwort::Art::text:
        break;
    }
    if (antwort.text.isEmpty())
        throw Fehler::leereAntwort();
    return antwort.text.toUtf8();
}

QList<Eintrag> konten(MoneyMoneyHost& host)
{
    return kontenAusPlist(frage(QStringLiteral("export accounts"), host));
}

QList<Kategorieeintrag> kategorien(MoneyMoneyHost& host)
{
    return kategorienAusPlist(frage(QStringLiteral("export categories"), host));
}

QString befehlUmsaetze(const QString& konto, const std::optional<QDateTime>& ab)
{
    mmbPruefeKennung(konto);
    // Without `ab` the export starts at anfang(); the account is checked before it is quoted.
    return QStringLiteral("export transactions from account ") + mmbInAnfuehrung(konto) + QStringLiteral(" from date ")
        + mmbInAnfuehrung(tagstring(ab.value_or(anfang()))) + QStringLiteral(" as ")
        + mmbInAnfuehrung(QStringLiteral("plist"));
}

QString befehlDepot(const QString& konto)
{
    mmbPruefeKennung(konto);
    return QStringLiteral("export portfolio from account ") + mmbInAnfuehrung(konto) + QStringLiteral(" as ")
        + mmbInAnfuehrung(QStringLiteral("plist"));
}

Ausbeute umsaetze(const QString& konto, const std::optional<QDateTime>& ab, const QList<Category>& vorhandeneKategorien,
    MoneyMoneyHost& host)
{
    return umsaetzeAusPlist(frage(befehlUmsaetze(konto, ab), host), vorhandeneKategorien);
}

QList<Wertpapier> depot(const QString& konto, MoneyMoneyHost& host)
{
    return depotAusPlist(frage(befehlDepot(konto), host));
}

QList<Eintrag> kontenAusPlist(QByteArrayView bytes)
{
    const Wert liste = mmbLies(bytes);
    if (!mmbVerzeichnisse(&liste))
        throw Fehler::unlesbar(QStringLiteral("keine Kontenliste"));
    QList<Eintrag> ergebnis;
    ergebnis.reserve(qsizetype(liste.feld.size()));
    for (const Wert& k : liste.feld) {
        Eintrag e;
        e.kennung = text(k.wert(u"uuid"));
        e.name = text(k.wert(u"name"));
        e.besitzer = text(k.wert(u"owner"));
        e.art = text(k.wert(u"type"));
        e.kontonummer = text(k.wert(u"accountNumber"));
        e.bankkennung = text(k.wert(u"bankCode"));
        const QString waehrung = text(k.wert(u"currency"));
        // The entry gets EUR when no currency is given, but mmbSaldo receives the raw, possibly
        // empty, currency to match against the balance pairs.
        e.waehrung = waehrung.isEmpty() ? QStringLiteral("EUR") : waehrung;
        e.istGruppe = mmbWahr(k.wert(u"group"));
        e.istDepot = mmbWahr(k.wert(u"portfolio"));
        e.einrueckung = mmbGanzzahl(k.wert(u"indentation"));
        e.saldo = mmbSaldo(k, waehrung);
        ergebnis.append(std::move(e));
    }
    return ergebnis;
}

QList<Kategorieeintrag> kategorienAusPlist(QByteArrayView bytes)
{
    const Wert liste = mmbLies(bytes);
    if (!mmbVerzeichnisse(&liste))
        throw Fehler::unlesbar(QStringLiteral("keine Kategorienliste"));
    QList<Kategorieeintrag> ergebnis;
    for (const Wert& k : liste.feld) {
        Kategorieeintrag e;
        e.kennung = text(k.wert(u"uuid"));
        e.name = text(k.wert(u"name"));
        e.istGruppe = mmbWahr(k.wert(u"group"));
        e.einrueckung = mmbGanzzahl(k.wert(u"indentation"));
        const QString regeln = text(k.wert(u"rules"));
        qsizetype start = 0;
        // The loop runs one past the end so that a last piece with no break after it is also
        // taken; blank pieces, including the empty one between CR and LF, are dropped. "a\r\n b\n"
        // gives "a" and "b".
        for (qsizetype i = 0; i <= regeln.size(); ++i) {
            if (i < regeln.size() && !mmbIstZeilenumbruch(regeln[i]))
                continue;
            const QString stueck = mmbOhneRand(QStringView(regeln).mid(start, i - start));
            if (!stueck.isEmpty())
                e.regeln.append(stueck);
            start = i + 1;
        }
        ergebnis.append(std::move(e));
    }
    return ergebnis;
}

Ausbeute umsaetzeAusPlist(QByteArrayView bytes, const QList<Category>& vorhandeneKategorien, const QDateTime& jetzt)
{
    const Wert antwort = mmbLies(bytes);
    // The answer must be a dictionary whose "transactions" entry is an array of dictionaries.
    const Wert* liste = antwort.istVerzeichnis() ? mmbVerzeichnisse(antwort.wert(u"transactions")) : nullptr;
    if (!liste)
        throw Fehler::unlesbar(QStringLiteral("keine Umsatzliste"));
    Ausbeute ausbeute;
    qsizetype kategorienZahl = vorhandeneKategorien.size();
    QHash<QString, QString> nachName; // case-folded name to id, the first of a name
    for (const Category& c : vorhandeneKategorien) {
        const QString schluessel = c.name.toCaseFolded();
        if (!nachName.contains(schluessel))
            nachName.insert(schluessel, c.id);
    }
    const QStringList& farben = Category::colorNames();
    Kennungsvergabe kennungen;
    // Whole seconds, as the database keeps them: what is shown now is what comes back.
    const QDateTime hinzugefuegt = jetzt.addMSecs(-jetzt.time().msec());
    for (const Wert& t : liste->feld) {
        const std::optional<QDateTime> gebucht = mmbDatum(t.wert(u"bookingDate"));
        const Wert* betragswert = t.wert(u"amount");
        const std::optional<Decimal> betrag = mmbIstZahl(betragswert) ? zahl(betragswert) : std::nullopt;
        // An entry without a valid booking date or a numeric amount is only counted, not returned.
        if (!gebucht || !betrag) {
            ++ausbeute.uebersprungen;
            continue;
        }
        Posting p;
        p.bookingDate = *gebucht;
        p.amount = *betrag;
        const QString kategorie = kategoriename(text(t.wert(u"category")));
        if (!kategorie.isEmpty()) {
            const QString schluessel = kategorie.toCaseFolded();
            auto it = nachName.constFind(schluessel);
            if (it == nachName.cend()) {
                // New categories take colours in turn, counting on from the existing ones: with 3
                // existing categories and 8 colours, the first new one gets colour 3. A name met
                // again, case-folded, reuses the id just created.
                const Category neu = Category::neu(
                    std::nullopt, kategorie, farben[static_cast<int>(kategorienZahl % farben.size())]);
                ++kategorienZahl;
                ausbeute.neueKategorien.append(neu);
                it = nachName.insert(schluessel, neu.id);
            }
            p.categoryID = *it;
        }
        // An empty account number leaves counterpartyIBAN unset rather than empty.
        const QString gegenkonto = IBAN::normalized(text(t.wert(u"accountNumber")));
        if (!gegenkonto.isEmpty())
            p.counterpartyIBAN = gegenkonto;
        const QString zweck = text(t.wert(u"purpose"));
        const QString kommentar = text(t.wert(u"comment"));
        // Purpose and comment are joined by a newline when both are present; otherwise whichever
        // is non-empty is used.
        p.purpose = kommentar.isEmpty() ? zweck : zweck.isEmpty() ? kommentar : zweck + u'\n' + kommentar;
        p.valueDate = mmbDatum(t.wert(u"valueDate"));
        const QString waehrung = text(t.wert(u"currency"));
        p.currencyCode = waehrung.isEmpty() ? QStringLiteral("EUR") : waehrung;
        p.counterpartyName = text(t.wert(u"name"));
        p.transactionText = mmbNichtLeer(text(t.wert(u"bookingText")));
        const Wert* gebuchtWert = t.wert(u"booked");
        // Only an explicit boolean false marks a posting pending; a missing or other-typed value
        // counts as booked.
        p.isPending = gebuchtWert && gebuchtWert->art == Wert::Art::wahrheit && !gebuchtWert->wahr;
        p.addedAt = hinzugefuegt;
        // Two equal transactions of one day (two identical card payments) both stay.
        p.id = kennungen.kennung(p);
        ausbeute.umsaetze.append(std::move(p));
    }
    // Newest booking date first; the stable sort keeps the answer's order among postings of equal
    // date.
    std::stable_sort(ausbeute.umsaetze.begin(), ausbeute.umsaetze.end(),
        [](const Posting& a, const Posting& b) { return a.bookingDate > b.bookingDate; });
    return ausbeute;
}

QList<Wertpapier> depotAusPlist(QByteArrayView bytes)
{
    const Wert antwort = mmbLies(bytes);
    // The answer must be a dictionary whose "portfolio" entry is an array of dictionaries.
    const Wert* liste = antwort.istVerzeichnis() ? mmbVerzeichnisse(antwort.wert(u"portfolio")) : nullptr;
    if (!liste)
        throw Fehler::unlesbar(QStringLiteral("keine Bestandsliste"));
    QList<Wertpapier> ergebnis;
    for (const Wert& b : liste->feld) {
        Wertpapier w;
        w.isin = mmbNichtLeer(text(b.wert(u"isin")));
        w.wkn = mmbNichtLeer(text(b.wert(u"securityNumber")));
        w.name = text(b.wert(u"name"));
        w.anzahl = zahl(b.wert(u"quantity"));
        // Any currency of quantity marks the quantity as a nominal value; a price without a
        // currency is taken as a percentage.
        w.istNennwert = !text(b.wert(u"currencyOfQuantity")).isEmpty();
        w.kurs = zahl(b.wert(u"price"));
        w.kurswaehrung = mmbNichtLeer(text(b.wert(u"currencyOfPrice")));
        w.kursInProzent = !w.kurswaehrung.has_value();
        w.kursTag = mmbDatum(b.wert(u"tradeTimestamp"));
        w.kursort = mmbNichtLeer(text(b.wert(u"market")));
        w.einstand = zahl(b.wert(u"purchasePrice"));
        w.einstandswaehrung = mmbNichtLeer(text(b.wert(u"currencyOfPurchasePrice")));
        w.wert = zahl(b.wert(u"amount"));
        w.waehrung = mmbNichtLeer(text(b.wert(u"currencyOfAmount")));
        ergebnis.append(std::move(w));
    }
    return ergebnis;
}

QString text(const Plist::Wert* wert)
{
    // Values that are not text give an empty string; text is trimmed.
    if (!wert || wert->art != Wert::Art::text)
        return {};
    return wert->text.trimmed();
}

std::optional<Decimal> zahl(const Plist::Wert* wert)
{
    if (!mmbIstZahl(wert))
        return std::nullopt;
    // [+-]digits[.digits][e[+-]digits], as property lists write integers and reals.
    const QString& t = wert->text;
    // Example: "1.23456e2" gives digits "123456" with the point after 1; the exponent moves it to
    // 3, giving "123.456". "5e-3" moves the point to -2, so the fraction becomes "005" and the
    // result is 0.005.
    qsizetype i = 0;
    bool negativ = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negativ = t[i++] == u'-';
    QString ziffern;
    qsizetype punkt = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9')
            ziffern.append(c);
        else if (c == u'.' && punkt < 0)
            punkt = ziffern.size();
        else
            break;
    }
    if (ziffern.isEmpty())
        return std::nullopt;
    if (punkt < 0)
        punkt = ziffern.size();
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegativ = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            expNegativ = t[i++] == u'-';
        qsizetype expAnfang = i;
        qint64 exponent = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            // The cap keeps the exponent from overflowing; a capped positive exponent is rejected
            // below, and a capped negative one leaves a fraction of zeros.
            exponent = std::min<qint64>(exponent * 10 + (t[i].unicode() - u'0'), 1'000'000);
        }
        if (i == expAnfang)
            return std::nullopt;
        punkt += expNegativ ? -exponent : exponent;
    }
    if (i != t.size())
        return std::nullopt; // "nan", "inf", trailing text
    // The digits before the point, and the fraction cut after its fifth digit: rounding half
    // away from zero at four places looks at the fifth alone.
    if (punkt > 34)
        return std::nullopt;
    // Missing integer digits are padded with zeros: "12e3" gives "12" padded to "12000".
    QString ganz = punkt <= 0 ? QStringLiteral("0") : ziffern.left(punkt).leftJustified(punkt, u'0');
    QString bruch;
    if (punkt < 0)
        bruch = QString(std::min<qsizetype>(-punkt, 5), u'0') + ziffern;
    else
        bruch = ziffern.mid(punkt);
    bruch.truncate(5);
    // Leading zeros go, so "007.5" is parsed as "7.5".
    while (ganz.size() > 1 && ganz.front() == u'0')
        ganz.remove(0, 1);
    const QString text = (negativ ? QStringLiteral("-") : QString()) + ganz
        + (bruch.isEmpty() ? QString() : QStringLiteral(".") + bruch);
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d)
        return std::nullopt;
    return d->gerundet(4, Decimal::Rundung::halbWeg);
}

QString kategoriename(const QString& pfad)
{
    QStringList teile;
    for (const QStringView stueck : QStringView(pfad).split(u'\\', Qt::SkipEmptyParts)) {
        const QString teil = mmbOhneRand(stueck);
        if (!teil.isEmpty())
            teile.append(teil);
    }
    return teile.join(QStringLiteral(" / "));
}

QString tagstring(const QDateTime& tag)
{
    return Posting::tagText(tag);
}

} // namespace pq::MoneyMoneyBruecke
