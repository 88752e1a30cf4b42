#include "store/Kontoauszugsablage.h"

#include "model/Sha256.h"
#include "platform/Dateien.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace pq::Kontoauszugsablage {

namespace {

QString statementsOrdner(const QString& in)
{
    return Programmordner::ordner(Programmordner::Art::kontoauszuege, in);
}

bool hatBuchstabeOderZiffer(const QString& text)
{
    const QList<uint> zeichen = text.toUcs4();
    return std::any_of(zeichen.begin(), zeichen.end(), [](uint c) { return QChar::isLetterOrNumber(c); });
}

// Compares by Unicode scalar values of the canonical (NFC) forms, case-sensitively.
bool namensfolge(const Datei& a, const Datei& b)
{
    const QList<uint> x = a.name().normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.name().normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end());
}

// A PDF counts as filed when a file holds the same bytes, or when a file's name ends in
// "-" and its fingerprint (as a copy renamed by hand may): both go into `abdruecke`.
void merke(QSet<QString>& abdruecke, const QString& name, const std::optional<QByteArray>& inhalt)
{
    const QString stamm = name.chopped(4); // without ".pdf"
    if (stamm.size() >= 9 && stamm.at(stamm.size() - 9) == u'-')
        abdruecke.insert(stamm.right(8));
    if (inhalt)
        abdruecke.insert(fingerabdruck(*inhalt));
}

// What marks the PDFs filed in the folder `in` as there, read once per filing.
QSet<QString> fingerabdruecke(const QString& in)
{
    QSet<QString> abdruecke;
    const QDir verzeichnis(in);
    for (const QString& name : verzeichnis.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (!name.endsWith(QStringLiteral(".pdf")))
            continue;
        QFile datei(verzeichnis.filePath(name));
        merke(abdruecke, name, datei.open(QIODevice::ReadOnly) ? std::optional(datei.readAll()) : std::nullopt);
    }
    return abdruecke;
}

} // namespace

QString Datei::name() const
{
    return QFileInfo(url).completeBaseName();
}

QString unbedenklich(const QString& text)
{
    static const QString verboten = QStringLiteral("/:\\?%*|\"<>");
    QString ergebnis = text;
    for (QChar& c : ergebnis)
        if (verboten.contains(c))
            c = u'-';
    return ergebnis.trimmed();
}

QString ordnername(const BankAccount& fuer)
{
    const QString sicher = unbedenklich(fuer.displayName).normalized(QString::NormalizationForm_C);
    if (hatBuchstabeOderZiffer(sicher) && !sicher.contains(QChar(u'\0')))
        return sicher;
    // The id ("bank code:account") is used as it is, except for what no folder name may
    // hold on this system: a slash would lead into another folder, a NUL cuts the name.
    QString id = fuer.id.normalized(QString::NormalizationForm_C);
    id.replace(u'/', u'-').replace(QChar(u'\0'), u'-');
    if (id.isEmpty() || id == QStringLiteral(".") || id == QStringLiteral(".."))
        id.replace(u'.', u'-');
    return id.isEmpty() ? QStringLiteral("-") : id;
}

QString ordner(const BankAccount& fuer, const QString& in)
{
    return statementsOrdner(in) + u'/' + ordnername(fuer);
}

QString bereiteVor(const std::optional<BankAccount>& fuer, const QString& in)
{
    const QString pfad = fuer ? ordner(*fuer, in) : statementsOrdner(in);
    Dateien::legeOrdnerAn(pfad);
    return pfad;
}

QString dateiname(const QDateTime& am, std::optional<int> nummer, std::optional<int> jahr)
{
    if (nummer && jahr && *nummer >= 1 && *jahr >= 1)
        return QStringLiteral("Kontoauszug %1-%2.pdf").arg(*jahr, 4, 10, QChar(u'0')).arg(*nummer, 3, 10, QChar(u'0'));
    const QDate tag = am.toLocalTime().date();
    return QStringLiteral("Kontoauszug %1-%2-%3.pdf")
        .arg(tag.year(), 4, 10, QChar(u'0'))
        .arg(tag.month(), 2, 10, QChar(u'0'))
        .arg(tag.day(), 2, 10, QChar(u'0'));
}

QString fingerabdruck(const QByteArray& bytes)
{
    return Sha256::hex(bytes).left(8);
}

QString freierName(const QString& vorschlag, const QString& in)
{
    const QDir verzeichnis(in);
    auto frei = [&](const QString& name) { return !Dateien::vorhanden(verzeichnis.filePath(name)); };
    if (frei(vorschlag))
        return vorschlag;
    QString stamm = vorschlag;
    stamm.remove(QStringLiteral(".pdf"));
    for (int n = 2; n <= 99; ++n) {
        const QString name = stamm + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").pdf");
        if (frei(name))
            return name;
    }
    // The fingerprint name may be taken as well; an existing file is never replaced.
    const QString mitAbdruck = stamm + u' ' + fingerabdruck(vorschlag.toUtf8());
    if (frei(mitAbdruck + QStringLiteral(".pdf")))
        return mitAbdruck + QStringLiteral(".pdf");
    for (int n = 2;; ++n) {
        const QString name = mitAbdruck + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").pdf");
        if (frei(name))
            return name;
    }
}

QStringList lege(
    const QList<FinTS::Kontoauszug>& auszuege, const BankAccount& zu, const QDateTime& am, const QString& in)
{
    const QString verzeichnis = ordner(zu, in);
    if (!Dateien::legeOrdnerAn(verzeichnis))
        throw DateiFehler::ordnerFehlt(verzeichnis);
    // The folder is read once; each file written joins it, so that a statement repeated
    // in the list is filed once.
    QSet<QString> abdruecke = fingerabdruecke(verzeichnis);
    QStringList abgelegt;
    for (const FinTS::Kontoauszug& auszug : auszuege) {
        if (!auszug.istPDF() || abdruecke.contains(fingerabdruck(auszug.pdf)))
            continue;
        const QString name = freierName(dateiname(am, auszug.nummer, auszug.jahr), verzeichnis);
        const QString pfad = verzeichnis + u'/' + name;
        Dateien::schreibeAtomar(pfad, auszug.pdf);
        merke(abdruecke, name, auszug.pdf);
        abgelegt.append(pfad);
    }
    return abgelegt;
}

QList<Datei> vorhandene(const BankAccount& fuer, const QString& in)
{
    QList<Datei> ergebnis;
    const QDir verzeichnis(ordner(fuer, in));
    for (const QFileInfo& info : verzeichnis.entryInfoList(QDir::Files)) {
        if (info.suffix().toLower() != QStringLiteral("pdf"))
            continue;
        ergebnis.append({ info.absoluteFilePath(), info.lastModified().toUTC(), info.size() });
    }
    std::sort(ergebnis.begin(), ergebnis.end(), namensfolge);
    return ergebnis;
}

} // namespace pq::Kontoauszugsablage
