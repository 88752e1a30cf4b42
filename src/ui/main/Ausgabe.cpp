#include "ui/main/Ausgabe.h"

#include "formats/files/CSVExport.h"
#include "formats/files/XLSXExport.h"
#include "platform/Dateien.h"
#include "platform/UserError.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace pq {

namespace {

class SystemSichern final : public Sichern
{
public:
    void zeige(QWidget& eltern, const QByteArray& daten, const QString& name, const Dateityp& typ) override
    {
        auto* dialog = new QFileDialog(&eltern, QStringLiteral("Sichern"));
        dialog->setObjectName(QStringLiteral("sichern"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilters({ typ.beschreibung + QStringLiteral(" (*.") + typ.endung + u')' });
        dialog->setDefaultSuffix(typ.endung);
        dialog->selectFile(Sichern::dateiname(name, typ));
        QPointer<QWidget> fenster(&eltern);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [daten, fenster](const QString& pfad) {
            try {
                Dateien::schreibeAtomar(pfad, daten);
            } catch (const UserError& fehler) {
                auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Die Datei ließ sich nicht sichern."),
                    QStringLiteral("Die Datei ließ sich nicht sichern."), QMessageBox::Ok, fenster);
                box->setInformativeText(QFileInfo(pfad).fileName() + QStringLiteral(": ") + fehler.text());
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->open();
            }
        });
        dialog->open();
    }
};

} // namespace

QString Sichern::dateiname(const QString& name, const Dateityp& typ)
{
    QString n = name.trimmed();
    for (QChar& c : n) {
        if (c == u'/' || c == u':' || c == u'\\')
            c = u'-';
    }
    if (n.isEmpty())
        n = QStringLiteral("Ohne Titel");
    const QString endung = u'.' + typ.endung;
    if (!n.endsWith(endung, Qt::CaseInsensitive))
        n += endung;
    return n;
}

Sichern& Sichern::system()
{
    static SystemSichern sichern;
    return sichern;
}

Dateityp Exportformat::typ() const
{
    switch (art) {
    case Art::camt:
        return Dateityp::xml();
    case Art::mt940:
        return Dateityp::sta();
    case Art::ofx:
        return Dateityp::ofx();
    case Art::csv:
        return Dateityp::csv();
    case Art::xlsx:
        return Dateityp::xlsx();
    }
    return Dateityp::csv();
}

namespace Ausgabe {

QList<BankAccount> gewaehlteKonten(const QList<BankAccount>& alle, const QSet<QString>& ids)
{
    QList<BankAccount> konten;
    for (const BankAccount& k : alle) {
        if (ids.contains(k.id))
            konten.append(k);
    }
    return konten;
}

QByteArray exportdaten(const Exportformat& format, const QList<BankAccount>& konten, const QList<Category>& kategorien,
    const QDateTime& jetzt)
{
    switch (format.art) {
    case Exportformat::Art::camt:
        return Camt053Export::daten(konten, format.camt, jetzt);
    case Exportformat::Art::mt940:
        return MT940Export::daten(konten, format.mt940);
    case Exportformat::Art::ofx:
        return OFXExport::daten(konten, format.ofx, jetzt);
    case Exportformat::Art::csv:
        return CSVExport::text(konten, kategorien).toUtf8();
    case Exportformat::Art::xlsx:
        return XLSXExport::daten(konten, kategorien, jetzt);
    }
    return {};
}

} // namespace Ausgabe
} // namespace pq
