/*
 * Builds the proposed file name and the dialog filter for a file type, then drives one save.
 * SystemSichern::zeige hands both to Arbeitsplatz::waehleSpeicherort and continues in the callback
 * it passes. That callback adds the extension when the chosen name lacks it, and asks through
 * frageVorDemErsetzen only when the added extension hits an existing file. It then writes through
 * schreibe. The parent is held as a QPointer, so a window closed in between gets no question or
 * alert, and the optional Fertig callback hears how each branch ended.
 */
#include "ui/common/Sichern.h"

#include "platform/Dateien.h"
#include "platform/UserError.h"
#include "ui/common/Arbeitsplatz.h"
#include "ui/common/Sperrwache.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace pq {

QString Dateityp::filter() const
{
    if (endung.isEmpty())
        return beschreibung + QStringLiteral(" (*)");
    return beschreibung + QStringLiteral(" (*.") + endung + u')';
}

QString Sichern::dateiname(const QString& name, const Dateityp& typ)
{
    QString n = name.trimmed();
    for (QChar& c : n) {
        if (c == u'/' || c == u':' || c == u'\\')
            c = u'-';
    }
    // Trimming runs before the replacement, so a name such as " / " ends as "-" rather than "Ohne
    // Titel"; only a name that is empty or blank after trimming gets the default.
    if (n.isEmpty())
        n = QStringLiteral("Ohne Titel");
    if (typ.endung.isEmpty())
        return n;
    const QString endung = u'.' + typ.endung;
    if (!n.endsWith(endung, Qt::CaseSensitive))
        n += endung;
    return n;
}

// A function-local static, built on the first call, bound to Arbeitsplatz::system() from then on
// and shared by every caller.
Sichern& Sichern::system()
{
    static SystemSichern sichern(Arbeitsplatz::system());
    return sichern;
}

SystemSichern::SystemSichern(Arbeitsplatz& arbeitsplatz)
    : m_arbeitsplatz(arbeitsplatz)
{
}

// Same as the five-argument form with an empty Fertig, so the caller hears nothing back.
void SystemSichern::zeige(QWidget& eltern, const QByteArray& daten, const QString& name, const Dateityp& typ)
{
    zeige(eltern, daten, name, typ, {});
}

// Only the file-name part is checked, so a dot in a directory does not count: "/tmp/a.b/bericht"
// with csv gives "/tmp/a.b/bericht.csv", while "bericht.csv" stays as it is. An empty extension
// leaves every path unchanged.
QString SystemSichern::mitEndung(const QString& pfad, const Dateityp& typ)
{
    if (typ.endung.isEmpty() || QFileInfo(pfad).fileName().endsWith(u'.' + typ.endung, Qt::CaseSensitive))
        return pfad;
    return pfad + u'.' + typ.endung;
}

void SystemSichern::zeige(
    QWidget& eltern, const QByteArray& daten, const QString& name, const Dateityp& typ, Fertig fertig)
{
    // The answer comes through a callback; the QPointer lets the callbacks see whether the parent
    // was destroyed in between.
    QPointer<QWidget> fenster(&eltern);
    // daten, typ and fertig are captured by value, so they stay valid however long the choice
    // takes.
    m_arbeitsplatz.waehleSpeicherort(eltern, dateiname(name, typ), { typ.filter() }, typ.endung,
        [fenster, daten, typ, fertig = std::move(fertig)](const std::optional<QString>& gewaehlt) {
            // No choice or an empty path counts as cancelled.
            if (!gewaehlt || gewaehlt->isEmpty()) {
                if (fertig)
                    fertig(false);
                return;
            }
            const QString pfad = mitEndung(*gewaehlt, typ);
            // The dialog asked about the name it gave back; a file under the name with the
            // extension added only now has not been asked about.
            if (pfad != *gewaehlt && QFileInfo::exists(pfad) && fenster) {
                // The question needs a live parent; with the window gone the check is skipped and
                // the file is written without asking.
                frageVorDemErsetzen(*fenster, pfad, [fenster, daten, pfad, fertig](bool ersetzen) {
                    if (ersetzen)
                        schreibe(fenster, daten, pfad, fertig);
                    else if (fertig)
                        fertig(false);
                });
                return;
            }
            schreibe(fenster, daten, pfad, fertig);
        });
}

QMessageBox* SystemSichern::frageVorDemErsetzen(QWidget& eltern, const QString& pfad, std::function<void(bool)> antwort)
{
    // Title and text are the same; plain text keeps characters of a file name from being read as
    // markup.
    const QString titel = QStringLiteral("„") + QFileInfo(pfad).fileName() + QStringLiteral("“ gibt es schon.");
    auto* frage = new QMessageBox(QMessageBox::Warning, titel, titel, QMessageBox::NoButton, &eltern);
    frage->setObjectName(QStringLiteral("sichernErsetzen"));
    frage->setTextFormat(Qt::PlainText);
    frage->setInformativeText(QStringLiteral("Soll die vorhandene Datei ersetzt werden?"));
    QPushButton* ersetzen = frage->addButton(QStringLiteral("Ersetzen"), QMessageBox::DestructiveRole);
    ersetzen->setObjectName(QStringLiteral("ersetzen"));
    QPushButton* abbrechen = frage->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    // Abbrechen is both default and escape button, so Enter or Esc keeps the existing file.
    frage->setDefaultButton(abbrechen);
    frage->setEscapeButton(abbrechen);
    frage->setWindowModality(Qt::WindowModal);
    // The box deletes itself once closed, so the returned pointer goes stale then.
    frage->setAttribute(Qt::WA_DeleteOnClose);
    // This text is what Sperrwache reports as dropped when a lock closes the question.
    frage->setProperty(Sperrwache::verlust(),
        QString(QStringLiteral("„") + QFileInfo(pfad).fileName() + QStringLiteral("“ wurde nicht gesichert.")));
    // finished also fires when the box closes another way, such as Esc or a lock's reject; the
    // answer is true only when Ersetzen was the clicked button.
    QPointer<QMessageBox> box(frage);
    QObject::connect(frage, &QMessageBox::finished, frage,
        [box, ersetzen, antwort = std::move(antwort)](int) { antwort(box && box->clickedButton() == ersetzen); });
    // open() shows the box without blocking; the answer arrives through finished.
    frage->open();
    return frage;
}

void SystemSichern::schreibe(const QPointer<QWidget>& fenster, const QByteArray& daten, const QString& pfad, Fertig fertig)
{
    try {
        // Failure arrives as a thrown UserError; only that type is caught here.
        Dateien::schreibeAtomar(pfad, daten);
    } catch (const UserError& fehler) {
        // Without a window there is nowhere to show the alert, so the failure goes only to Fertig.
        if (!fenster) {
            if (fertig)
                fertig(false);
            return;
        }
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Die Datei ließ sich nicht sichern."),
            QStringLiteral("Die Datei ließ sich nicht sichern."), QMessageBox::NoButton, fenster);
        box->setObjectName(QStringLiteral("sichernFehler"));
        box->setTextFormat(Qt::PlainText);
        // The error's own reason follows the file name, as in "bericht.csv: " plus the reason.
        box->setInformativeText(QFileInfo(pfad).fileName() + QStringLiteral(": ") + fehler.text());
        QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
        box->setWindowModality(Qt::WindowModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Fertig(false) waits until the alert has been dismissed.
        QObject::connect(box, &QMessageBox::finished, box, [fertig](int) {
            if (fertig)
                fertig(false);
        });
        box->open();
        return;
    }
    if (fertig)
        fertig(true);
}

} // namespace pq
