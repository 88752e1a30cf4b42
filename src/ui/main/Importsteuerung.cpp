/*
 * Runs file imports from choosing the file to handing the postings to the store, and also hosts
 * the MoneyMoney take-over sheet. A request in UIState opens the file chooser; importiere reads
 * the file in a background job, and the result lands in m_felder as a preview, a column assignment
 * to make, or an error. Each change goes through aendere, whose felderGeaendert signal lets the
 * sheets built in baueBlaetter open or close by their field. m_importLauf numbers the reads, so a
 * result from a read that was cancelled or replaced is ignored; a lock of the main area clears all
 * fields, and every step checks that the store is still unlocked.
 */
#include "ui/main/Importsteuerung.h"

#include "app/Sperrhinweis.h"
#include "app/UIState.h"
#include "platform/Abgebrochen.h"
#include "platform/Hintergrundauftrag.h"
#include "platform/UserError.h"
#include "store/AccountStore.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Dateidialog.h"
#include "ui/common/Klartext.h"
#include "ui/main/Hauptbereich.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTimer>

namespace pq {
namespace {

// Shown both when a lock discards open import state and when an import is confirmed while the
// database is locked.
const QString imVerworfen
    = QStringLiteral("Der Import wurde beim Sperren verworfen; es wurden keine Umsätze übernommen.");

// A store call refused because the database is locked: it ends with that failure.
template <class T> QFuture<T> imGesperrt()
{
    // The promise is started, failed and finished before the future is returned, so a caller
    // waiting on it gets the UserError at once instead of a pending result.
    QPromise<T> p;
    p.start();
    p.setException(std::make_exception_ptr(UserError(QStringLiteral("Die Datenbank ist gesperrt."))));
    p.finish();
    return p.future();
}

} // namespace

// Parented to the main area, so it is destroyed with it; m_zustand is that area's shared state.
Importsteuerung::Importsteuerung(AccountStore& store, UIState& ui, Hauptbereich& bereich)
    : QObject(&bereich)
    , m_store(store)
    , m_ui(ui)
    , m_bereich(bereich)
    , m_zustand(bereich.zustand())
{
    connect(&ui, &UIState::zeigeImportChanged, this, [this] {
        // Only a set request opens the chooser; the flag is reset at once so the same request can
        // come again, and a nested call the reset may trigger ends at this check.
        if (!m_ui.zeigeImport())
            return;
        m_ui.setzeZeigeImport(false);
        oeffneImport();
    });
    connect(&bereich, &Hauptbereich::wirdGesperrt, this, &Importsteuerung::verwirfBeimSperren);
    baueBlaetter();
    baueMoneyMoneyBlatt();
}

Importsteuerung::~Importsteuerung() = default;

void Importsteuerung::verwirfBeimSperren()
{
    const Felder& f = m_felder;
    // Counts as open: a read in progress, a preview, a pending column assignment or queued further
    // previews; an error sheet alone brings no notice.
    const bool importOffen = m_importLaeuft || f.importErgebnis || f.zumZuordnen || !f.weitereImporte.isEmpty();
    // A read still running then brings its postings to nobody, and stops.
    ++m_importLauf;
    m_importLaeuft = false;
    stoppeLeser();
    // Told once the database is open again.
    if (importOffen)
        m_zustand.melde(Sperrhinweis::titel(), imVerworfen);
    // Every field is cleared, so each open sheet closes.
    aendere([](Felder& x) { x = {}; });
}

void Importsteuerung::aendere(const std::function<void(Felder&)>& aenderung)
{
    // Every field change goes through here so the sheets following felderGeaendert see each one;
    // the signal fires even when the change left the fields as they were.
    aenderung(m_felder);
    Q_EMIT felderGeaendert();
}

void Importsteuerung::oeffneImport()
{
    // In any phase other than unlocked the request is dropped; UIState's flag was already reset.
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    // The guard lets the chooser outlive this object: a path chosen after it is destroyed is
    // ignored, and an empty path is ignored too.
    QPointer<Importsteuerung> selbst(this);
    // A file chosen after a lock is not read (`importiere` refuses).
    auto gewaehlt = [selbst](const QString& pfad) {
        if (selbst && !pfad.isEmpty())
            selbst->importiere(pfad);
    };
    // An injected chooser, when set, replaces the dialog entirely.
    if (m_dateiwaehler) {
        m_dateiwaehler(*m_bereich.window(), Dateiimport::filter(), gewaehlt);
        return;
    }
    auto* dialog = new QFileDialog(m_bereich.window(), QStringLiteral("Umsätze importieren"));
    dialog->setObjectName(QStringLiteral("importdialog"));
    // The dialog deletes itself once closed; open() shows it window-modal without blocking here.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own, as every file dialog of the program: the same on every desktop, in German.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    Dateidialog::richteEin(*dialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(Dateiimport::filter());
    connect(dialog, &QFileDialog::fileSelected, this, gewaehlt);
    dialog->open();
}

void Importsteuerung::importiere(const QString& pfad)
{
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    // The categories are copied here so the worker reads its own copy; only the file name is kept,
    // for the progress sheet.
    const QList<Category> kategorien = m_store.categories();
    m_importDatei = QFileInfo(pfad).fileName();
    liesImHintergrund([pfad, kategorien] { return Dateiimport::lies(pfad, kategorien); });
}

void Importsteuerung::liesImHintergrund(std::function<Dateiimport::Gelesen()> lesen)
{
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    using Auftrag = Hintergrundauftrag<Dateiimport::Gelesen>;
    // Each read takes a new run number; the completion handler drops its result unless that number
    // is still current, which is how cancelling, locking and a newer read silence an older one.
    const int lauf = ++m_importLauf;
    m_importLaeuft = true;
    QPointer<Importsteuerung> selbst(this);
    auto fertig = [selbst, lauf](const Auftrag::Ausgang& ausgang) {
        if (!selbst)
            return;
        // The open-reader count falls for every finished job, current or not, before the run
        // check.
        --selbst->m_offeneLeser;
        if (lauf != selbst->m_importLauf)
            return;
        selbst->m_importLaeuft = false;
        selbst->aendere([](Felder& f) { f.importLiest.reset(); });
        try {
            // hole either yields the read result or throws the job's failure; a UserError shows
            // its own text, any other exception a generic one.
            selbst->zeigeGelesen(ausgang.hole());
        } catch (const UserError& fehler) {
            selbst->aendere([&](Felder& f) { f.importFehler = fehler.text(); });
        } catch (const std::exception&) {
            selbst->aendere([](Felder& f) { f.importFehler = QStringLiteral("Die Datei ließ sich nicht lesen."); });
        }
    };
    // A read still running is dropped and stopped, not waited for; finished ones are let go.
    stoppeLeser();
    // Older jobs are only told to stop; just the finished ones are freed, so a job still winding
    // down stays owned here until it ends.
    std::erase_if(m_importe, [](const std::unique_ptr<Auftrag>& a) { return a->fertig(); });
    // The readers look at the job's stop between their rows and chunks (Stoppbereich), so a
    // cancelled read ends at once instead of holding up the program's end.
    m_importe.push_back(std::make_unique<Auftrag>(
        [lesen = std::move(lesen)](std::stop_token stopp) {
            const Stoppbereich bereich(stopp);
            return lesen();
        },
        this, fertig));
    ++m_offeneLeser;
    // A read that takes longer than a moment shows that it works, and can be called off.
    // Without its sheet the read goes on unseen: a sheet that cannot open would call it off.
    QTimer::singleShot(m_lesenZeigenNach, this, [this, lauf] {
        if (lauf == m_importLauf && m_importLaeuft && m_fabriken.importLesen)
            aendere([&](Felder& f) { f.importLiest = m_importDatei; });
    });
}

void Importsteuerung::importAbbrechen()
{
    // The read's result goes to nobody, and the reader stops at its next row or chunk.
    ++m_importLauf;
    // Same steps as on a lock, but the other fields stay and no notice is given.
    m_importLaeuft = false;
    stoppeLeser();
    aendere([](Felder& f) { f.importLiest.reset(); });
}

void Importsteuerung::stoppeLeser()
{
    for (const auto& auftrag : m_importe)
        auftrag->stoppe();
}

void Importsteuerung::zeigeGelesen(Dateiimport::Gelesen gelesen)
{
    // A result arriving after a lock is dropped here as well.
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    aendere([&](Felder& f) {
        f.weitereImporte.clear();
        // A file that needs a column assignment drops any preview suggestion and opens the
        // assignment sheet instead of a preview.
        if (gelesen.zuordnen) {
            f.importVorschlag.reset();
            f.zumZuordnen = std::move(gelesen.zuordnen);
            f.zuordnenHinweis = gelesen.hinweis;
            return;
        }
        // With no previews nothing opens; the queue was already emptied above.
        if (gelesen.vorschauen.isEmpty())
            return;
        // Only the first preview opens; the others wait in weitereImporte for
        // zeigeNaechstenImport.
        Dateiimport::Vorschau erste = gelesen.vorschauen.takeFirst();
        f.weitereImporte = std::move(gelesen.vorschauen);
        f.importVorschlag = erste.vorschlag;
        f.importWaehrung = erste.waehrung;
        f.importErgebnis = std::move(erste.ergebnis);
    });
}

void Importsteuerung::zeigeNaechstenImport()
{
    // Closing one preview of a file with several accounts opens the next.
    QPointer<Importsteuerung> selbst(this);
    // Runs on a later event-loop turn, after the current close has been handled, and opens the
    // next preview only if none is showing and one is waiting.
    QTimer::singleShot(0, this, [selbst] {
        if (!selbst || selbst->m_felder.importErgebnis || selbst->m_felder.weitereImporte.isEmpty())
            return;
        selbst->aendere([](Felder& f) {
            Dateiimport::Vorschau v = f.weitereImporte.takeFirst();
            f.importVorschlag = v.vorschlag;
            f.importWaehrung = v.waehrung;
            f.importErgebnis = std::move(v.ergebnis);
        });
    });
}

void Importsteuerung::baueBlaetter()
{
    using F = Felder;
    // The sheets read the fields through this pointer each time they are asked, so their open
    // state and content follow m_felder.
    const Felder* f = &m_felder;
    const auto blatt = m_bereich.blattbauer(this, &Importsteuerung::felderGeaendert);
    blatt(
        QStringLiteral("importVorschau"), [f] { return f->importErgebnis.has_value(); },
        [this] {
            aendere([](F& x) { x.importErgebnis.reset(); });
            zeigeNaechstenImport();
        },
        [this, f](QWidget& eltern) -> QDialog* {
            // Without a factory or a result no dialog is built.
            if (!m_fabriken.importVorschau || !f->importErgebnis)
                return nullptr;
            const QList<Posting> umsaetze = f->importErgebnis->umsaetze;
            // The currency is the suggestion's when the file proposed an account, otherwise the
            // first account's, and EUR when there are no accounts.
            QString waehrung = QStringLiteral("EUR");
            if (f->importVorschlag)
                waehrung = f->importWaehrung;
            else if (!m_store.accounts().isEmpty())
                waehrung = m_store.accounts().first().currencyCode;
            auto uebernehmen
                = [this, umsaetze](const std::optional<QString>& ziel, const std::optional<BankAccount>& neuesKonto,
                      const QList<Category>& neueKategorien, const std::optional<Decimal>& kontostand) {
                      // Confirmation can come after a lock; then nothing is imported and the
                      // caller gets a failed future.
                      if (m_store.phase() != AccountStore::Phase::unlocked) {
                          m_zustand.melde(Sperrhinweis::titel(), imVerworfen);
                          return imGesperrt<int>();
                      }
                      return m_store.importPostings(umsaetze, ziel, neuesKonto, neueKategorien, kontostand);
                  };
            return m_fabriken.importVorschau(
                eltern, *f->importErgebnis, m_store.accounts(), waehrung, f->importVorschlag, uebernehmen, [this] {
                    aendere([](F& x) { x.importErgebnis.reset(); });
                    zeigeNaechstenImport();
                });
        });
    blatt(
        QStringLiteral("spaltenzuordnung"), [f] { return f->zumZuordnen.has_value(); },
        [this] { aendere([](F& x) { x.zumZuordnen.reset(); }); },
        [this, f](QWidget& eltern) -> QDialog* {
            // An empty row set has no first row to pass, so no dialog is built.
            if (!m_fabriken.spaltenzuordnung || !f->zumZuordnen || f->zumZuordnen->isEmpty())
                return nullptr;
            // The rows are copied so the callback still has them after the fields are cleared; the
            // first row is passed apart from the rest.
            const CSV::Zeilen zeilen = *f->zumZuordnen;
            auto uebernehmen = [this, zeilen, hinweis = f->zuordnenHinweis](
                                   const Spaltenzuordnung::Zuordnung& zuordnung) {
                // A confirmation after a lock is ignored.
                if (m_store.phase() != AccountStore::Phase::unlocked)
                    return;
                // All rows are read on a worker, as the file was; the preview follows.
                aendere([](F& x) { x.zumZuordnen.reset(); });
                // The re-read goes through liesImHintergrund, so it gets a new run number and the
                // same cancel, lock and error handling as a file read.
                liesImHintergrund([zeilen, zuordnung, hinweis, kategorien = m_store.categories()] {
                    Dateiimport::Vorschau v;
                    v.ergebnis = MoneyMoneyImport::parse(zeilen, zuordnung, kategorien);
                    v.ergebnis.hinweis = hinweis;
                    Dateiimport::Gelesen g;
                    g.vorschauen.append(std::move(v));
                    return g;
                });
            };
            return m_fabriken.spaltenzuordnung(eltern, zeilen.first(), zeilen.mid(1), uebernehmen,
                [this] { aendere([](F& x) { x.zumZuordnen.reset(); }); });
        });
    blatt(
        QStringLiteral("importLiest"), [f] { return f->importLiest.has_value(); }, [this] { importAbbrechen(); },
        [this, f](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.importLesen)
                return nullptr;
            // The progress sheet shows the file name kept by importiere.
            return m_fabriken.importLesen(eltern, f->importLiest.value_or(QString()));
        });
    blatt(
        QStringLiteral("importFehler"), [f] { return f->importFehler.has_value(); },
        [this] { aendere([](F& x) { x.importFehler.reset(); }); },
        [this, f](QWidget& eltern) -> QDialog* {
            // Built here rather than by a factory, so errors show even without injected factories;
            // OK is both the default and the escape button, so Enter and Esc both close it.
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Import nicht möglich"),
                QStringLiteral("Import nicht möglich"), QMessageBox::NoButton, &eltern);
            box->setInformativeText(f->importFehler.value_or(QString()));
            Klartext::setze(*box);
            QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            ok->setObjectName(QStringLiteral("ok"));
            box->setDefaultButton(ok);
            box->setEscapeButton(ok);
            return box;
        });
}

void Importsteuerung::baueMoneyMoneyBlatt()
{
    // This sheet opens and closes with UIState's MoneyMoney flag instead of the import fields.
    m_bereich
        .baueBlatt(
            QStringLiteral("moneyMoney"), [this] { return m_ui.zeigeMoneyMoney(); },
            [this] { m_ui.setzeZeigeMoneyMoney(false); },
            [this](QWidget& eltern) -> QDialog* {
                // Without a factory no dialog is built.
                if (!m_fabriken.moneyMoney)
                    return nullptr;
                // The take-over lands in the store from the main window, also after the sheet closed.
                return m_fabriken.moneyMoney(
                    eltern, m_store.accounts(), m_store.categories(),
                    [this](const QList<MoneyMoneyUebernahme>& eintraege, const QList<Category>& neueKategorien) {
                        // A take-over confirmed after a lock brings a notice and a failed future
                        // instead of changes to the store.
                        if (m_store.phase() != AccountStore::Phase::unlocked) {
                            m_zustand.melde(Sperrhinweis::titel(),
                                QStringLiteral("Die Übernahme aus MoneyMoney wurde beim Sperren verworfen; es wurde "
                                               "nichts übernommen."));
                            return imGesperrt<AccountStore::Uebernommen>();
                        }
                        return m_store.uebernimmAusMoneyMoney(eintraege, neueKategorien);
                    },
                    [this] { m_ui.setzeZeigeMoneyMoney(false); });
            })
        // A lock closes the take-over sheet with the others; a take-over already reading goes
        // on, and what it brings while the database is locked is dropped.
        .folgt(&m_ui, &UIState::zeigeMoneyMoneyChanged);
}

} // namespace pq

#include "moc_Importsteuerung.cpp"
