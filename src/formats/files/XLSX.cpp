#include "formats/files/XLSX.h"

#include "formats/files/Schreibhilfen.h"

namespace pq::XLSX {

qint64 spalte(QStringView bezug)
{
    qint64 wert = 0;
    for (const QChar c : bezug) {
        if (!c.isLetter())
            break;
        const qint64 ziffer = qint64(c.toUpper().unicode()) - 64;
        // Past any real column; the caller refuses it, the value only must not overflow.
        if (wert > (std::numeric_limits<qint64>::max() - ziffer) / 26)
            return std::numeric_limits<qint64>::max();
        wert = wert * 26 + ziffer;
    }
    return wert;
}

QString bezug(qint64 spalte, qint64 zeile)
{
    QString buchstaben;
    while (spalte > 0) {
        buchstaben.prepend(QChar(char16_t((spalte - 1) % 26 + 65)));
        spalte = (spalte - 1) / 26;
    }
    return buchstaben + QString::number(zeile);
}

double seriennummer(const QDateTime& zeitpunkt)
{
    return double(bezugstag.daysTo(schreibhilfen::lokalerTag(zeitpunkt)));
}

} // namespace pq::XLSX

#include "formats/files/XmlLeser.h"
#include "formats/files/Zip.h"
#include "model/CSV.h"
#include "platform/Dateien.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

namespace pq::XLSX {

const QSet<int> eingebauteDatumsformate = { 14, 15, 16, 17, 18, 19, 20, 21, 22, 45, 46, 47 };

LeseFehler LeseFehler::keinXLSX()
{
    return LeseFehler(Art::keinXLSX, QStringLiteral("Die Datei ist keine Excel-Arbeitsmappe."));
}
LeseFehler LeseFehler::keinBlatt()
{
    return LeseFehler(Art::keinBlatt, QStringLiteral("In der Arbeitsmappe steht kein Tabellenblatt."));
}
LeseFehler LeseFehler::leer()
{
    return LeseFehler(Art::leer, QStringLiteral("Das Tabellenblatt ist leer."));
}
LeseFehler LeseFehler::zuGross()
{
    return LeseFehler(Art::zuGross, QStringLiteral("Die Tabelle ist zu groß, um sie einzulesen."));
}

namespace {

bool istZiffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<int> ganzzahl(QStringView text)
{
    // An optional sign, then ASCII digits only.
    const QStringView ziffern = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    if (ziffern.isEmpty() || !std::all_of(ziffern.begin(), ziffern.end(), istZiffer))
        return std::nullopt;
    bool ok = false;
    const int wert = text.toInt(&ok);
    return ok ? std::optional<int>(wert) : std::nullopt;
}

} // namespace

QStringList gemeinsameZeichenketten(const QByteArray& xml)
{
    XmlLeser xmlLeser(xml);
    QXmlStreamReader& leser = xmlLeser.leser;
    QStringList werte;
    std::optional<QString> laufend;
    QString text;
    bool inT = false;
    while (!leser.atEnd()) {
        switch (leser.readNext()) {
        case QXmlStreamReader::StartElement:
            if (leser.qualifiedName() == u"si")
                laufend = QString();
            else if (leser.qualifiedName() == u"t") {
                text.clear();
                inT = true;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inT)
                text += leser.text();
            break;
        case QXmlStreamReader::EndElement:
            if (leser.qualifiedName() == u"t") {
                laufend = laufend.value_or(QString()) + text;
                text.clear();
                inT = false;
            } else if (leser.qualifiedName() == u"si") {
                werte.append(laufend.value_or(QString()));
                laufend.reset();
            }
            break;
        default:
            break;
        }
    }
    if (leser.hasError())
        throw LeseFehler::keinXLSX();
    return werte;
}

QSet<int> datumsStile(const QByteArray& xml)
{
    XmlLeser xmlLeser(xml);
    QXmlStreamReader& leser = xmlLeser.leser;
    QSet<int> stile;
    QSet<int> eigene;
    bool inZellstilen = false;
    int stilnummer = 0;
    while (!leser.atEnd()) {
        const auto art = leser.readNext();
        if (art == QXmlStreamReader::StartElement) {
            const auto name = leser.qualifiedName();
            const auto attribute = leser.attributes();
            if (name == u"numFmt") {
                const auto id = ganzzahl(attribute.value(QStringLiteral("numFmtId")));
                if (id && attribute.hasAttribute(QStringLiteral("formatCode"))
                    && istDatumsformat(attribute.value(QStringLiteral("formatCode"))))
                    eigene.insert(*id);
            } else if (name == u"cellXfs") {
                inZellstilen = true;
                stilnummer = 0;
            } else if (name == u"xf" && inZellstilen) {
                const int id = ganzzahl(attribute.value(QStringLiteral("numFmtId"))).value_or(0);
                if (eingebauteDatumsformate.contains(id) || eigene.contains(id))
                    stile.insert(stilnummer);
                ++stilnummer;
            }
        } else if (art == QXmlStreamReader::EndElement && leser.qualifiedName() == u"cellXfs") {
            inZellstilen = false;
        }
    }
    if (leser.hasError())
        throw LeseFehler::keinXLSX();
    return stile;
}

bool istDatumsformat(QStringView code)
{
    bool inAnfuehrung = false;
    bool inKlammern = false;
    std::optional<QChar> vorher;
    for (const QChar c : code) {
        if (c == u'"')
            inAnfuehrung = !inAnfuehrung;
        else if (c == u'[')
            inKlammern = true;
        else if (c == u']')
            inKlammern = false;
        else if (inAnfuehrung || inKlammern) {
        } else if (vorher == u'\\') {
            vorher.reset();
            continue;
        } else {
            const QChar klein = c.toLower();
            if (klein == u'd' || klein == u'm' || klein == u'y' || klein == u'h' || klein == u's')
                return true;
        }
        vorher = c;
    }
    return false;
}

QString datumText(double seriennummer, const QString& text)
{
    // Years 1 to 9999 lie well within these bounds; anything outside stays text.
    if (!std::isfinite(seriennummer) || std::abs(seriennummer) > 3'000'000.0)
        return text.isEmpty() ? QString::number(seriennummer) : text;
    const QDate tag = bezugstag.addDays(qint64(std::floor(seriennummer)));
    if (!tag.isValid() || tag.year() < 1 || tag.year() > 9999)
        return text.isEmpty() ? QString::number(seriennummer) : text;
    return QStringLiteral("%1.%2.%3")
        .arg(tag.day(), 2, 10, QChar(u'0'))
        .arg(tag.month(), 2, 10, QChar(u'0'))
        .arg(tag.year(), 4, 10, QChar(u'0'));
}

QString zahlText(const QString& text)
{
    // Most cells hold a plain decimal ("-12.5"), which needs no exponent handling.
    {
        const QStringView t = text.startsWith(u'-') ? QStringView(text).sliced(1) : QStringView(text);
        const qsizetype punkt = t.indexOf(u'.');
        const QStringView ganz = punkt < 0 ? t : t.first(punkt);
        const QStringView bruch = punkt < 0 ? QStringView() : t.sliced(punkt + 1);
        if (!ganz.isEmpty() && ganz.size() <= 30 && bruch.size() <= 30
            && std::all_of(ganz.begin(), ganz.end(), istZiffer) && std::all_of(bruch.begin(), bruch.end(), istZiffer)
            && (punkt < 0 || !bruch.isEmpty())) {
            if (const auto wert = Decimal::parse(text))
                return CSV::decimalString(*wert);
        }
    }
    static const QRegularExpression muster(
        QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?$"));
    const auto treffer = muster.match(text);
    if (!treffer.hasMatch() || (treffer.captured(2).isEmpty() && treffer.captured(3).isEmpty()))
        return text;
    // Plain decimal text from mantissa and exponent, so that the value is read exactly.
    QString ziffern = treffer.captured(2) + treffer.captured(3);
    qsizetype punkt = treffer.captured(2).size() + treffer.captured(4).toInt();
    if (punkt < -40 || punkt > 60 || ziffern.size() > 60)
        return text;
    if (punkt <= 0) {
        ziffern.prepend(QString(-punkt + 1, u'0'));
        punkt = 1;
    }
    if (punkt > ziffern.size())
        ziffern.append(QString(punkt - ziffern.size(), u'0'));
    QString plain = treffer.captured(1) == u"-" ? QStringLiteral("-") : QString();
    plain += ziffern.left(punkt);
    if (punkt < ziffern.size())
        plain += u'.' + ziffern.mid(punkt);
    const auto wert = Decimal::parse(plain);
    return wert ? CSV::decimalString(*wert) : text;
}

Zeilen tabelle(const QByteArray& blatt, const QStringList& zeichenketten, const QSet<int>& datumsstile)
{
    XmlLeser xmlLeser(blatt);
    QXmlStreamReader& leser = xmlLeser.leser;
    // Finished rows keep only their filled cells until the whole sheet is known to stay
    // within the cell limit: a sheet of rows padded out to column XFD is refused before its
    // empty cells take hundreds of megabytes.
    struct Zeile
    {
        qsizetype laenge = 0;
        QList<std::pair<qsizetype, QString>> gefuellt;
    };
    QList<Zeile> duenn;
    QStringList zeile;
    qint64 spalte = 0;
    // The cell's t attribute; any other kind (none, "n", "d") is read as a number.
    enum class Art { zahl, geteilt, text, wahrheit, fehler };
    Art art = Art::zahl;
    std::optional<int> stil;
    QString text;
    bool inWert = false;
    qint64 zellen = 0;

    const auto setze = [&](const QString& wert) {
        if (spalte <= 0) {
            if (++zellen > meisteZellen)
                throw LeseFehler::zuGross();
            zeile.append(wert);
            return;
        }
        if (spalte > letzteSpalte)
            throw LeseFehler::keinXLSX();
        if (zeile.size() < spalte - 1) {
            zellen += spalte - 1 - zeile.size();
            if (zellen > meisteZellen)
                throw LeseFehler::zuGross();
            while (zeile.size() < spalte - 1)
                zeile.append(QString());
        }
        if (zeile.size() == spalte - 1) {
            if (++zellen > meisteZellen)
                throw LeseFehler::zuGross();
            zeile.append(wert);
        } else {
            zeile[spalte - 1] = wert;
        }
    };
    const auto deute = [&](const QString& roh) -> QString {
        const QString t = roh.trimmed();
        if (art == Art::geteilt) {
            const auto index = ganzzahl(t);
            if (index && *index >= 0 && *index < zeichenketten.size() && !t.startsWith(u'-') && !t.startsWith(u'+'))
                return zeichenketten[*index];
            return t;
        }
        if (art == Art::text)
            return roh;
        if (art == Art::wahrheit)
            return t == u"1" ? QStringLiteral("WAHR") : QStringLiteral("FALSCH");
        if (art == Art::fehler)
            return t;
        bool ok = false;
        const double zahl = t.toDouble(&ok);
        if (!ok)
            return t;
        if (stil && datumsstile.contains(*stil))
            return datumText(zahl, t);
        return zahlText(t);
    };

    while (!leser.atEnd()) {
        const auto token = leser.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = leser.qualifiedName();
            if (name == u"row") {
                zeile.clear();
            } else if (name == u"c") {
                const auto a = leser.attributes();
                const QStringView t = a.value(QStringLiteral("t"));
                art = t == u"s"                        ? Art::geteilt
                    : t == u"inlineStr" || t == u"str" ? Art::text
                    : t == u"b"                        ? Art::wahrheit
                    : t == u"e"                        ? Art::fehler
                                                       : Art::zahl;
                stil = ganzzahl(a.value(QStringLiteral("s")));
                spalte = a.hasAttribute(QStringLiteral("r")) ? XLSX::spalte(a.value(QStringLiteral("r"))) : 0;
                if (spalte > letzteSpalte)
                    throw LeseFehler::keinXLSX();
                text.resize(0);
            } else if (name == u"v" || name == u"t") {
                inWert = true;
                text.resize(0);
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (inWert)
                text += leser.text();
        } else if (token == QXmlStreamReader::EndElement) {
            const auto name = leser.qualifiedName();
            if (name == u"v" || name == u"t") {
                inWert = false;
                setze(deute(text));
                text.resize(0);
            } else if (name == u"c") {
                if (spalte > 0 && zeile.size() < spalte)
                    setze(QString());
            } else if (name == u"row") {
                Zeile z;
                z.laenge = zeile.size();
                z.gefuellt.reserve(zeile.size());
                for (qsizetype i = 0; i < zeile.size(); ++i) {
                    if (!zeile[i].isEmpty())
                        z.gefuellt.append({ i, std::move(zeile[i]) });
                }
                duenn.append(std::move(z));
                zeile.clear();
            }
        }
    }
    if (leser.hasError())
        throw LeseFehler::keinXLSX();
    Zeilen zeilen;
    zeilen.reserve(duenn.size());
    for (Zeile& z : duenn) {
        QStringList voll(z.laenge);
        for (auto& [i, wert] : z.gefuellt)
            voll[i] = std::move(wert);
        zeilen.append(std::move(voll));
        z = Zeile();
    }
    return zeilen;
}

Zeilen lies(const QByteArray& archiv)
{
    QList<Zip::Eintrag> liste;
    try {
        liste = Zip::eintraege(archiv);
    } catch (const Zip::ZipFehler&) {
        throw LeseFehler::keinXLSX();
    }
    const auto finde = [&](const QString& name) -> const Zip::Eintrag* {
        for (const Zip::Eintrag& e : liste) {
            if (e.name == name)
                return &e;
        }
        return nullptr;
    };
    if (!finde(QStringLiteral("[Content_Types].xml")))
        throw LeseFehler::keinXLSX();
    const Zip::Eintrag* blatt = nullptr;
    for (const Zip::Eintrag& e : liste) {
        if (e.name.startsWith(u"xl/worksheets/") && e.name.endsWith(u".xml") && (!blatt || e.name < blatt->name))
            blatt = &e;
    }
    if (!blatt)
        throw LeseFehler::keinBlatt();

    // A present but unreadable shared-strings or styles part would show indexes instead of
    // texts or numbers instead of days: refused rather than read wrongly.
    QStringList zeichenketten;
    QSet<int> stile;
    try {
        if (const auto* e = finde(QStringLiteral("xl/sharedStrings.xml")))
            zeichenketten = gemeinsameZeichenketten(Zip::inhalt(archiv, *e));
        if (const auto* e = finde(QStringLiteral("xl/styles.xml")))
            stile = datumsStile(Zip::inhalt(archiv, *e));
    } catch (const Zip::ZipFehler&) {
        throw LeseFehler::keinXLSX();
    }
    const Zeilen zeilen = tabelle(Zip::inhalt(archiv, *blatt), zeichenketten, stile);
    if (zeilen.isEmpty())
        throw LeseFehler::leer();
    return zeilen;
}

Zeilen lies(const QString& datei)
{
    return lies(Dateien::lies(datei, groessteDatei));
}

QString csv(const Zeilen& zeilen)
{
    QString aus;
    for (const QStringList& z : zeilen) {
        aus += CSV::line(z);
        aus += u'\n';
    }
    return zeilen.isEmpty() ? QStringLiteral("\n") : aus;
}

} // namespace pq::XLSX
