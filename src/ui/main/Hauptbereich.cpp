#include "ui/main/Hauptbereich.h"
#include "ui/categories/KategorienUebersicht.h"
#include "ui/categories/Kategorieumsaetze.h"

#include "app/AppConfig.h"
#include "app/Sperrhinweis.h"
#include "fints/dialog/FinTSDienst.h"
#include "model/Category.h"
#include "model/Gleichstand.h"
#include "model/Uuid.h"
#include "model/Vorlagenbaum.h"
#include "platform/Hintergrundauftrag.h"
#include "platform/NachErfolg.h"
#include "platform/Schluesselbund.h"
#include "platform/Systemdienste.h"
#include "platform/UserError.h"
#include "reports/KategorienDruck.h"
#include "reports/KontenDruck.h"
#include "store/AccountStore.h"
#include "store/Kontoauszugsablage.h"
#include "store/PayPalZugang.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/UmsatzBearbeiten.h"
#include "ui/common/Arbeitsplatz.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Menueknopf.h"
#include "ui/common/Symbolbild.h"
#include "ui/exchange/ImportLesen.h"
#include "ui/exchange/KontoauszuegeView.h"
#include "ui/orders/AuftragsListe.h"
#include "ui/reports/Berichtsdruck.h"
#include "ui/sidebar/KontenUebersichtView.h"
#include "ui/sidebar/SidebarView.h"
#include "ui/sidebar/VorlagenordnerView.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {
namespace {

QString titelDer(const Detailwahl& wahl, const AccountStore& store)
{
    using S = Detailwahl::Seite;
    switch (wahl.seite) {
    case S::ausgangskorb:
        return QStringLiteral("Ausgangskorb");
    case S::geplant:
        return QStringLiteral("Geplant");
    case S::vorlage:
        for (const Vorlage& v : store.vorlagen()) {
            if (v.id == wahl.id)
                return v.name;
        }
        return QStringLiteral("Vorlage");
    case S::kontoauszuege:
    case S::kontoauszuegeFuer:
        return QStringLiteral("Kontoauszüge");
    case S::kategorien:
        return QStringLiteral("Alle Kategorien");
    case S::unkategorisiert:
        return QStringLiteral("Unkategorisiert");
    case S::kategorie:
        if (const auto c = store.category(wahl.id))
            return c->name;
        return {};
    case S::konto:
        for (const BankAccount& k : store.accounts()) {
            if (k.id == wahl.id)
                return k.displayName;
        }
        return {};
    case S::gruppe:
    case S::leer:
        break;
    }
    return {};
}

QIcon symbol(const QString& name, const QWidget& w)
{
    return QIcon(Symbolbild::pixmap(name, 16, w.palette().color(QPalette::ButtonText)));
}

// A store call refused because the database is locked: it ends with that failure.
template <class T> QFuture<T> hbGesperrt()
{
    QPromise<T> p;
    p.start();
    p.setException(std::make_exception_ptr(UserError(QStringLiteral("Die Datenbank ist gesperrt."))));
    p.finish();
    return p.future();
}

const QString hbImportVerworfen
    = QStringLiteral("Der Import wurde beim Sperren verworfen; es wurden keine Umsätze übernommen.");

} // namespace

Hauptbereich::Hauptbereich(AccountStore& store, UIState& ui, Einstellungen& einstellungen, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_store(store)
    , m_ui(ui)
    , m_einstellungen(einstellungen)
    , m_zustand(store, ui)
    , m_schluesselbund(&Schluesselbund::system())
    , m_sichern(&Sichern::system())
    , m_arbeitsplatz(&Arbeitsplatz::system())
{
    setObjectName(QStringLiteral("inhalt"));
    setChildrenCollapsible(false);
    m_seitenleiste = new SidebarView(einstellungen, this);
    m_seitenleiste->setMinimumWidth(240);
    m_seitenleiste->setMaximumWidth(420);
    addWidget(m_seitenleiste);
    addWidget(baueDetailspalte());
    setStretchFactor(1, 1);
    setSizes({ 300, 700 });

    m_seitenleiste->setzeAuszugsaktionen(
        [this] { m_zustand.aendere([](Hauptzustand::Felder& f) { f.zeigtAuszugseinstellungen = true; }); },
        [this](const std::optional<BankAccount>& konto) {
            m_arbeitsplatz->zeigeImDateimanager(Kontoauszugsablage::bereiteVor(konto, m_zustand.programmordner()));
        });
    connect(m_seitenleiste, &SidebarView::gewaehlt, this,
        [this](const SidebarItem& item) { m_zustand.setzeSelection(item); });

    connect(&m_zustand, &Hauptzustand::selectionChanged, this, [this] {
        m_seitenleiste->setzeAuswahl(m_zustand.selection());
        aktualisiereDetail();
    });
    connect(&m_zustand, &Hauptzustand::kontoImAbrufChanged, this, [this] {
        m_seitenleiste->modell().setzeImAbruf(m_zustand.kontoImAbruf());
        // A fetch that moved on may have filed statements.
        m_zustand.liesAuszuege();
    });
    connect(&m_zustand, &Hauptzustand::auszuegeChanged, this, &Hauptbereich::aktualisiereSeitenleiste);
    connect(&store, &AccountStore::rootChanged, this, [this] {
        m_zustand.liesAuszuege();
        aktualisiereSeitenleiste();
        aktualisiereDetail();
    });
    for (auto signal : { &AccountStore::categoriesChanged, &AccountStore::auftraegeChanged,
             &AccountStore::vorlagenChanged, &AccountStore::vorlagenordnerChanged }) {
        connect(&store, signal, this, [this] {
            aktualisiereSeitenleiste();
            aktualisiereDetail();
        });
    }
    connect(&store, &AccountStore::showingSampleDataChanged, this,
        [this] { m_band->setVisible(m_store.showingSampleData()); });
    // A lock hides the data: no sheet may stay open over the unlock face with a balance or a
    // half-finished bank dialogue. Clearing the fields closes each sheet through its control.
    connect(&store, &AccountStore::phaseChanged, this, [this] {
        if (m_store.phase() != AccountStore::Phase::unlocked) {
            const Hauptzustand::Felder& f = m_zustand.felder();
            const bool importOffen
                = m_importLaeuft || f.importErgebnis || f.zumZuordnen || !f.weitereImporte.isEmpty();
            // A read still running then brings its postings to nobody.
            ++m_importLauf;
            m_importLaeuft = false;
            schliesseBlaetter();
            // Told once the database is open again.
            if (importOffen)
                m_zustand.melde(Sperrhinweis::titel(), hbImportVerworfen);
        }
    });
    connect(&ui, &UIState::zeigeImportChanged, this, [this] {
        if (!m_ui.zeigeImport())
            return;
        m_ui.setzeZeigeImport(false);
        oeffneImport();
    });
    baueDialoge();
    m_zustand.liesAuszuege();
    aktualisiereSeitenleiste();
    aktualisiereDetail();
}

Hauptbereich::~Hauptbereich() = default;

void Hauptbereich::schliesseBlaetter()
{
    m_zustand.aendere([](Hauptzustand::Felder& f) { f = Hauptzustand::Felder {}; });
    // The sheets whose flags the menu sets (export, reports, take-over) as well.
    for (Blattsteuerung* blatt : std::as_const(m_blaetter))
        blatt->schliesse();
    if (m_kontoseite) {
        KontoseiteModell& seite = m_kontoseite->modell();
        seite.setzeHinweis(std::nullopt);
        seite.setzeAuftragsfenster(std::nullopt);
        seite.setzeUmsatzfenster(std::nullopt);
        seite.setzeUmsatzZumLoeschen(std::nullopt);
    }
}

QWidget* Hauptbereich::baueDetailspalte()
{
    auto* spalte = new QWidget(this);
    spalte->setObjectName(QStringLiteral("detailspalte"));
    auto* layout = new QVBoxLayout(spalte);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_werkzeuge = new QToolBar(spalte);
    m_werkzeuge->setObjectName(QStringLiteral("detailwerkzeuge"));
    m_werkzeuge->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* abstand = new QWidget(m_werkzeuge);
    abstand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_werkzeuge->addWidget(abstand);
    QAction* kategorien
        = m_werkzeuge->addAction(symbol(Category::symbolNameOutline(), *this), QStringLiteral("Kategorien"));
    kategorien->setObjectName(QStringLiteral("werkzeugKategorien"));
    kategorien->setToolTip(QStringLiteral("Kategorien anlegen, umbenennen, einfärben und Regeln pflegen"));
    connect(kategorien, &QAction::triggered, this,
        [this] { m_zustand.aendere([](Hauptzustand::Felder& f) { f.showingCategories = true; }); });
    QAction* empfaenger
        = m_werkzeuge->addAction(symbol(QStringLiteral("person.text.rectangle"), *this), QStringLiteral("Empfänger"));
    empfaenger->setObjectName(QStringLiteral("werkzeugEmpfaenger"));
    empfaenger->setToolTip(QStringLiteral("Empfängerliste öffnen: Namen, IBAN und Bank nachsehen oder ändern"));
    connect(empfaenger, &QAction::triggered, this, [this] {
        if (m_fensteroeffner)
            m_fensteroeffner(QStringLiteral("empfaenger"));
    });
    auto* hinzufuegen = new Menueknopf(m_werkzeuge);
    hinzufuegen->setObjectName(QStringLiteral("werkzeugHinzufuegen"));
    hinzufuegen->setText(QStringLiteral("Hinzufügen"));
    hinzufuegen->setIcon(symbol(QStringLiteral("plus"), *this));
    hinzufuegen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    hinzufuegen->setToolTip(
        QStringLiteral("Bank einrichten, PayPal anbinden, ein Konto von Hand anlegen oder eine Gruppe hinzufügen"));
    auto* menue = new QMenu(hinzufuegen);
    menue->addAction(QStringLiteral("Bank mit FinTS einrichten …"), this,
        [this] { m_zustand.aendere([](Hauptzustand::Felder& f) { f.showingWizard = true; }); });
    menue->addAction(QStringLiteral("PayPal-Konto hinzufügen …"), this, [this] {
        m_zustand.aendere([](Hauptzustand::Felder& f) { f.kontoAnlegen = Kontovorgabe { QStringLiteral("PayPal") }; });
    });
    menue->addAction(
        QStringLiteral("Konto von Hand anlegen …"), this, [this] { m_zustand.kontoaktionen().kontoAnlegen(); });
    menue->addSeparator();
    menue->addAction(QStringLiteral("Kontengruppe hinzufügen …"), this,
        [this] { m_zustand.kontoaktionen().gruppeAnlegen(std::nullopt); });
    hinzufuegen->setMenu(menue);
    m_werkzeuge->addWidget(hinzufuegen);
    layout->addWidget(m_werkzeuge);

    // The place of the maker's messages stays hidden until one comes.
    m_meldungsplatz = new QWidget(spalte);
    m_meldungsplatz->setObjectName(QStringLiteral("meldungsband"));
    auto* platz = new QVBoxLayout(m_meldungsplatz);
    platz->setContentsMargins(8, 8, 8, 0);
    m_meldungsplatz->hide();
    layout->addWidget(m_meldungsplatz);

    m_detail = new QStackedWidget(spalte);
    m_detail->setObjectName(QStringLiteral("detailbereich"));
    m_leer = baueLeerenAnfang();
    m_detail->addWidget(m_leer);
    m_platzhalter = new QLabel(m_detail);
    m_platzhalter->setObjectName(QStringLiteral("seitentitel"));
    m_platzhalter->setAlignment(Qt::AlignCenter);
    m_platzhalter->setTextFormat(Qt::PlainText);
    QFont gross = m_platzhalter->font();
    gross.setPointSizeF(gross.pointSizeF() * 1.5);
    gross.setWeight(QFont::DemiBold);
    m_platzhalter->setFont(gross);
    m_detail->addWidget(m_platzhalter);
    m_uebersicht = new KontenUebersichtView(
        new KontenUebersichtModell(
            m_einstellungen, [this](const QString& id) { m_zustand.setzeSelection(SidebarItem::account(id)); }),
        m_detail);
    m_detail->addWidget(m_uebersicht);
    m_kontoseite = baueKontoseite(m_detail);
    m_detail->addWidget(m_kontoseite);
    layout->addWidget(m_detail, 1);

    m_band = new QLabel(
        QStringLiteral("Beispieldaten – es ist noch keine Bank eingerichtet. Nichts davon wird gespeichert."), spalte);
    m_band->setObjectName(QStringLiteral("beispielband"));
    m_band->setWordWrap(true);
    m_band->setContentsMargins(8, 8, 8, 8);
    m_band->setAutoFillBackground(true);
    Design::alsSekundaertext(*m_band);
    m_band->setVisible(m_store.showingSampleData());
    layout->addWidget(m_band);
    return spalte;
}

QWidget* Hauptbereich::baueLeerenAnfang()
{
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("leererAnfang"));
    auto* aussen = new QVBoxLayout(seite);
    aussen->addStretch();
    auto baueKopf = [&](QWidget* teil, const QString& titel) {
        auto* layout = new QVBoxLayout(teil);
        auto* bild = new QLabel(teil);
        bild->setAlignment(Qt::AlignCenter);
        bild->setPixmap(Symbolbild::pixmap(QStringLiteral("building.columns"), 40, Design::sekundaerText(*seite)));
        layout->addWidget(bild);
        auto* kopf = new QLabel(titel, teil);
        kopf->setObjectName(QStringLiteral("leerTitel"));
        kopf->setAlignment(Qt::AlignCenter);
        QFont f = kopf->font();
        f.setPointSizeF(f.pointSizeF() * 1.4);
        f.setWeight(QFont::DemiBold);
        kopf->setFont(f);
        layout->addWidget(kopf);
        return layout;
    };
    m_leerMitKonto = new QWidget(seite);
    baueKopf(m_leerMitKonto, QStringLiteral("Kein Konto gewählt"));
    aussen->addWidget(m_leerMitKonto, 0, Qt::AlignHCenter);

    m_leerOhneKonto = new QWidget(seite);
    m_leerOhneKonto->setMaximumWidth(520);
    QVBoxLayout* ohne = baueKopf(m_leerOhneKonto, QStringLiteral("Noch kein Konto"));
    auto* text = new QLabel(QStringLiteral("Richte eine Bank ein, um Umsätze abzurufen – oder lege ein Konto von Hand "
                                           "an, etwa eine Bargeldkasse oder ein Konto bei einem Haus ohne FinTS. "
                                           "Vorhandene Umsätze lassen sich auch aus einer CSV-Datei übernehmen."),
        m_leerOhneKonto);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    Design::alsSekundaertext(*text);
    ohne->addWidget(text);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    struct Knopf
    {
        const char* name;
        QString text;
        std::function<void()> aktion;
    };
    const QList<Knopf> liste {
        { "bankEinrichten", QStringLiteral("Bank einrichten …"),
            [this] { m_zustand.aendere([](Hauptzustand::Felder& f) { f.showingWizard = true; }); } },
        { "kontoHinzufuegen", QStringLiteral("Konto hinzufügen …"),
            [this] {
                m_zustand.aendere(
                    [](Hauptzustand::Felder& f) { f.kontoAnlegen = Kontovorgabe { QStringLiteral("Bargeld") }; });
            } },
        { "umsaetzeImportieren", QStringLiteral("Umsätze importieren …"), [this] { m_ui.setzeZeigeImport(true); } },
        { "kontenDrucken", QStringLiteral("Konten drucken …"), [this] { m_ui.setzeZeigeKontenbericht(true); } },
        { "kategorienDrucken", QStringLiteral("Kategorien drucken …"),
            [this] { m_ui.setzeZeigeKategorienbericht(true); } },
    };
    // Five buttons do not fit one line of 520 points: two rows.
    auto* zweite = new QHBoxLayout;
    zweite->addStretch();
    for (int i = 0; i < liste.size(); ++i) {
        auto* knopf = new QPushButton(liste[i].text, m_leerOhneKonto);
        knopf->setObjectName(QString::fromLatin1(liste[i].name));
        if (i == 0)
            knopf->setDefault(true);
        connect(knopf, &QPushButton::clicked, this, liste[i].aktion);
        (i < 2 ? knoepfe : zweite)->addWidget(knopf);
    }
    knoepfe->addStretch();
    zweite->addStretch();
    ohne->addLayout(knoepfe);
    ohne->addLayout(zweite);
    // Centred by stretches, not by alignment: an aligned widget gets only its size hint, and the
    // wrapped description then too little height for its lines in a narrow window.
    auto* mitte = new QHBoxLayout;
    mitte->addStretch(1);
    mitte->addWidget(m_leerOhneKonto, 20);
    mitte->addStretch(1);
    aussen->addLayout(mitte);
    aussen->addStretch();
    return seite;
}

QDialog* Hauptbereich::frage(
    QWidget& eltern, const QString& titel, const QString& text, const QString& knopf, std::function<void()> bestaetigt)
{
    auto* box = new QMessageBox(QMessageBox::Warning, titel, titel, QMessageBox::NoButton, &eltern);
    box->setInformativeText(text);
    Klartext::setze(*box);
    QPushButton* ja = box->addButton(knopf, QMessageBox::DestructiveRole);
    ja->setObjectName(QStringLiteral("bestaetigen"));
    QPushButton* nein = box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    nein->setObjectName(QStringLiteral("abbrechen"));
    box->setDefaultButton(nein);
    box->setEscapeButton(nein);
    // Before the box finishes, which clears the field the action reads.
    connect(box, &QMessageBox::buttonClicked, this, [ja, bestaetigt = std::move(bestaetigt)](QAbstractButton* knopf) {
        if (knopf == ja)
            bestaetigt();
    });
    return box;
}

QDialog* Hauptbereich::namensfrage(QWidget& eltern)
{
    auto* dialog = new QDialog(&eltern);
    dialog->setWindowTitle(QStringLiteral("Kontengruppe hinzufügen"));
    auto* layout = new QVBoxLayout(dialog);
    auto* titel = new QLabel(QStringLiteral("Kontengruppe hinzufügen"), dialog);
    QFont f = titel->font();
    f.setWeight(QFont::DemiBold);
    titel->setFont(f);
    layout->addWidget(titel);
    auto* text = new QLabel(Hauptzustand::gruppeAnlegenText(m_zustand.felder().neueGruppeIn, m_store.root()), dialog);
    text->setObjectName(QStringLiteral("text"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto* name = new QLineEdit(m_zustand.felder().neuerGruppenname, dialog);
    name->setObjectName(QStringLiteral("name"));
    name->setPlaceholderText(QStringLiteral("Name"));
    name->setAccessibleName(QStringLiteral("Name"));
    layout->addWidget(name);
    auto* knoepfe = new QDialogButtonBox(dialog);
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    QPushButton* anlegen = knoepfe->addButton(QStringLiteral("Anlegen"), QDialogButtonBox::AcceptRole);
    anlegen->setObjectName(QStringLiteral("anlegen"));
    anlegen->setDefault(true);
    layout->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(anlegen, &QPushButton::clicked, this, [this, name, dialog] {
        const QString text = name->text();
        dialog->accept();
        m_zustand.gruppeAnlegenBestaetigt(text);
    });
    return dialog;
}

void Hauptbereich::baueBlatt(const QString& name, std::function<bool()> gesetzt, std::function<void()> leeren,
    std::function<QDialog*(QWidget&)> fabrik)
{
    // No sheet of the split view opens while the database is locked; its field is cleared.
    auto* blatt = new Blattsteuerung(*this, std::move(gesetzt), std::move(leeren), [this, name, fabrik](QWidget& eltern) {
        if (m_store.phase() != AccountStore::Phase::unlocked)
            return static_cast<QDialog*>(nullptr);
        QDialog* dialog = fabrik(eltern);
        if (dialog)
            dialog->setObjectName(name);
        return dialog;
    });
    m_blaetter.insert(name, blatt);
    blatt->folgt(&m_zustand, &Hauptzustand::felderGeaendert);
}

QDialog* Hauptbereich::dialog(const QString& name) const
{
    const Blattsteuerung* blatt = m_blaetter.value(name);
    return blatt ? blatt->dialog() : nullptr;
}

void Hauptbereich::baueDialoge()
{
    using F = Hauptzustand::Felder;
    auto leere
        = [this](std::function<void(F&)> aenderung) { return [this, aenderung] { m_zustand.aendere(aenderung); }; };
    const Hauptzustand::Felder* f = &m_zustand.felder();

    baueBlatt(
        QStringLiteral("umsaetzeLoeschen"), [f] { return f->kontoZumLeeren.has_value(); },
        leere([](F& x) { x.kontoZumLeeren.reset(); }),
        [this, f](QWidget& eltern) {
            return frage(eltern,
                QStringLiteral("Umsätze von „") + (f->kontoZumLeeren ? f->kontoZumLeeren->displayName : QString())
                    + QStringLiteral("“ löschen?"),
                Hauptzustand::umsaetzeLoeschenText(f->kontoZumLeeren), QStringLiteral("Löschen"),
                [this] { m_zustand.leerenBestaetigt(); });
        });
    baueBlatt(
        QStringLiteral("kontoEntfernen"), [f] { return f->kontoZumEntfernen.has_value(); },
        leere([](F& x) { x.kontoZumEntfernen.reset(); }),
        [this, f](QWidget& eltern) {
            return frage(eltern,
                QStringLiteral("Konto „") + (f->kontoZumEntfernen ? f->kontoZumEntfernen->displayName : QString())
                    + QStringLiteral("“ entfernen?"),
                Hauptzustand::kontoEntfernenText(f->kontoZumEntfernen), QStringLiteral("Entfernen"),
                [this] { m_zustand.kontoEntfernenBestaetigt(); });
        });
    baueBlatt(
        QStringLiteral("gruppeEntfernen"), [f] { return f->gruppeZumEntfernen.has_value(); },
        leere([](F& x) { x.gruppeZumEntfernen.reset(); }),
        [this, f](QWidget& eltern) {
            return frage(eltern,
                QStringLiteral("Bereich „") + (f->gruppeZumEntfernen ? f->gruppeZumEntfernen->name : QString())
                    + QStringLiteral("“ entfernen?"),
                Hauptzustand::gruppeEntfernenText(f->gruppeZumEntfernen), QStringLiteral("Entfernen"),
                [this] { m_zustand.gruppeEntfernenBestaetigt(); });
        });
    baueBlatt(
        QStringLiteral("gruppeAnlegen"), [f] { return f->zeigtGruppeAnlegen; },
        leere([](F& x) { x.zeigtGruppeAnlegen = false; }), [this](QWidget& eltern) { return namensfrage(eltern); });
    baueVorlagendialoge();
    baueImportdialoge();
    baueAusgabedialoge();
    baueAuszugsblaetter();

    // The editors' sheets come from factories of later parts of the program.
    auto schliessen = [leere](std::function<void(F&)> aenderung) { return leere(std::move(aenderung)); };
    baueBlatt(
        QStringLiteral("kontoAnlegen"), [f] { return f->kontoAnlegen.has_value(); },
        leere([](F& x) { x.kontoAnlegen.reset(); }),
        [this, f, schliessen](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.kontoAnlegen || !f->kontoAnlegen)
                return nullptr;
            QStringList gruppen;
            for (const AccountGroup& g : m_store.root().groups)
                gruppen.append(g.name);
            QPointer<Hauptbereich> selbst(this);
            auto anlegen = [selbst](const BankAccount& konto, const QString& gruppe) {
                if (!selbst)
                    return;
                nachErfolg(selbst->m_store.lege(konto, gruppe), selbst.data(),
                    [selbst, konto](const std::optional<QString>& fehler) {
                        if (!selbst)
                            return;
                        if (fehler)
                            selbst->m_zustand.melde(QStringLiteral("Nicht angelegt"), *fehler);
                        else if (konto.istPayPal())
                            selbst->m_zustand.aendere([&](F& x) { x.paypalZugangFuer = konto; });
                    });
            };
            return m_fabriken.kontoAnlegen(eltern, gruppen, f->kontoAnlegen->kontoart, m_store.accounts(), anlegen,
                schliessen([](F& x) { x.kontoAnlegen.reset(); }));
        });
    baueBlatt(
        QStringLiteral("paypalZugang"), [f] { return f->paypalZugangFuer.has_value(); },
        leere([](F& x) { x.paypalZugangFuer.reset(); }),
        [this, f, schliessen](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.paypalZugang || !f->paypalZugangFuer)
                return nullptr;
            const BankAccount konto = *f->paypalZugangFuer;
            return m_fabriken.paypalZugang(
                eltern, konto.displayName, PayPalZugang::lies(konto.id, *m_schluesselbund),
                [this, konto](const PayPal::Zugang& zugang) { sichereZugang(konto, zugang); },
                schliessen([](F& x) { x.paypalZugangFuer.reset(); }));
        });
    baueBlatt(
        QStringLiteral("gruppeBearbeiten"), [f] { return f->gruppeZumBearbeiten.has_value(); },
        leere([](F& x) { x.gruppeZumBearbeiten.reset(); }),
        [this, f, schliessen](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.gruppeBearbeiten || !f->gruppeZumBearbeiten)
                return nullptr;
            return m_fabriken.gruppeBearbeiten(
                eltern, *f->gruppeZumBearbeiten, [this](const AccountGroup& g) { return m_store.updateGroup(g); },
                schliessen([](F& x) { x.gruppeZumBearbeiten.reset(); }));
        });
    baueBlatt(
        QStringLiteral("kontoBearbeiten"), [f] { return f->kontoZumBearbeiten.has_value(); },
        leere([](F& x) { x.kontoZumBearbeiten.reset(); }),
        [this, f, schliessen](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.kontoBearbeiten || !f->kontoZumBearbeiten)
                return nullptr;
            // The edited fields go onto the account as stored when saving, not the copy taken
            // here: a fetch merged while the sheet is open keeps what it brought.
            const QString id = f->kontoZumBearbeiten->id;
            return m_fabriken.kontoBearbeiten(
                eltern, *f->kontoZumBearbeiten,
                [this, id](const Kontoeinstellungen& e) { return m_store.updateAccountSettings(id, e); },
                schliessen([](F& x) { x.kontoZumBearbeiten.reset(); }));
        });
    baueBlatt(
        QStringLiteral("auszugseinstellungen"), [f] { return f->zeigtAuszugseinstellungen; },
        leere([](F& x) { x.zeigtAuszugseinstellungen = false; }),
        [this, schliessen](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.auszugseinstellungen)
                return nullptr;
            return m_fabriken.auszugseinstellungen(
                eltern, m_store.accounts(), [this](const QString& id, bool wert) { setzeAuszugsabruf(id, wert); },
                schliessen([](F& x) { x.zeigtAuszugseinstellungen = false; }));
        });
    baueBlatt(
        QStringLiteral("kategorien"), [f] { return f->showingCategories; },
        leere([](F& x) { x.showingCategories = false; }),
        [this, schliessen](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.kategorien)
                return nullptr;
            Blattfabriken::Kategorieaktionen k;
            k.add = [this](const QString& name, const QString& farbe) { return m_store.addCategory(name, farbe); };
            k.update = [this](const Category& c) { return m_store.updateCategory(c); };
            k.remove = [this](const QString& id) { return m_store.deleteCategory(id); };
            k.usageCount = [this](const QString& id) { return m_store.postingCount(id); };
            k.applyRules = [this] { return m_store.applyRules(); };
            return m_fabriken.kategorien(
                eltern, m_store.categories(), std::move(k), schliessen([](F& x) { x.showingCategories = false; }));
        });
    baueBlatt(
        QStringLiteral("bankassistent"), [f] { return f->showingWizard || f->zugangErneuern.has_value(); },
        leere([](F& x) {
            x.showingWizard = false;
            x.zugangErneuern.reset();
        }),
        [this, f, schliessen](QWidget& eltern) -> QDialog* {
            // The wizard's dialogue asks through the one prompt, which a running action holds.
            if (!m_fabriken.bankassistent || !m_bankaktionen.tan
                || (m_bankaktionen.weigere && m_bankaktionen.weigere()))
                return nullptr;
            // "Zugangsdaten bearbeiten …": the login the account is fetched with is renewed.
            std::optional<Bankzugang> bisher;
            if (f->zugangErneuern) {
                FinTSDienst::Umgebung umgebung;
                umgebung.schluesselbund = m_schluesselbund;
                umgebung.einstellungen = &m_einstellungen;
                bisher = FinTSDienst::zugangFuer(*f->zugangErneuern, umgebung);
            }
            QPointer<Hauptbereich> selbst(this);
            auto fertig = [selbst, erneuert = bisher.has_value()](const BankEinrichtung& einrichtung) {
                if (!selbst)
                    return;
                // The sheet closes first; the take-over runs with the window back to normal.
                selbst->m_zustand.aendere([](F& x) {
                    x.showingWizard = false;
                    x.zugangErneuern.reset();
                });
                QTimer::singleShot(0, selbst.data(), [selbst, einrichtung, erneuert] {
                    if (!selbst)
                        return;
                    if (erneuert && einrichtung.konten.isEmpty()) {
                        selbst->m_zustand.melde(QStringLiteral("Zugangsdaten erneuert"),
                            QStringLiteral("Die Zugangsdaten für „")
                                + einrichtung.zugang.institut.value_or(einrichtung.bank.name)
                                + QStringLiteral("“ sind im Schlüsselbund hinterlegt."));
                    } else if (selbst->m_bankaktionen.uebernehme) {
                        selbst->m_bankaktionen.uebernehme(einrichtung);
                    }
                });
            };
            return m_fabriken.bankassistent(eltern, AppConfig::fintsProductID(), *m_bankaktionen.tan,
                m_store.accounts(), bisher, fertig, schliessen([](F& x) {
                    x.showingWizard = false;
                    x.zugangErneuern.reset();
                }));
        });
}

void Hauptbereich::setzeAuszugsabruf(const QString& id, bool wert)
{
    for (const BankAccount& konto : m_store.accounts()) {
        if (konto.id != id)
            continue;
        BankAccount kopie = konto;
        kopie.holeKontoauszuege = wert;
        m_store.updateAccount(kopie);
        return;
    }
}

// ---- statements and the take-over from MoneyMoney

void Hauptbereich::baueAuszugsblaetter()
{
    // Statements filed by a fetch show on the archive page at once.
    connect(&m_zustand, &Hauptzustand::auszuegeChanged, this, [this] {
        if (m_auszugsseite && m_detail->currentWidget() == m_auszugsseite)
            aktualisiereDetail();
    });
    baueBlatt(
        QStringLiteral("moneyMoney"), [this] { return m_ui.zeigeMoneyMoney(); },
        [this] { m_ui.setzeZeigeMoneyMoney(false); },
        [this](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.moneyMoney)
                return nullptr;
            // The take-over lands in the store from the main window, also after the sheet closed.
            return m_fabriken.moneyMoney(
                eltern, m_store.accounts(), m_store.categories(),
                [this](const QList<MoneyMoneyUebernahme>& eintraege, const QList<Category>& neueKategorien) {
                    if (m_store.phase() != AccountStore::Phase::unlocked) {
                        m_zustand.melde(Sperrhinweis::titel(),
                            QStringLiteral("Die Übernahme aus MoneyMoney wurde beim Sperren verworfen; es wurde "
                                           "nichts übernommen."));
                        return hbGesperrt<AccountStore::Uebernommen>();
                    }
                    return m_store.uebernimmAusMoneyMoney(eintraege, neueKategorien);
                },
                [this] { m_ui.setzeZeigeMoneyMoney(false); });
        });
    // A lock closes the take-over sheet with the others; a take-over already reading goes on,
    // and what it brings while the database is locked is dropped.
    m_blaetter.value(QStringLiteral("moneyMoney"))->folgt(&m_ui, &UIState::zeigeMoneyMoneyChanged);
}

void Hauptbereich::verwendeArbeitsplatz(Arbeitsplatz& arbeitsplatz)
{
    m_arbeitsplatz = &arbeitsplatz;
    if (!m_auszugsseite)
        return;
    // The page is made anew with it when it shows next.
    const bool gezeigt = m_detail->currentWidget() == m_auszugsseite;
    delete m_auszugsseite;
    m_auszugsseite = nullptr;
    if (gezeigt)
        aktualisiereDetail();
}

void Hauptbereich::zeigeAuszuege(const Detailwahl& wahl)
{
    if (!m_auszugsseite) {
        KontoauszuegeView::Eingaben e;
        e.ordner = m_zustand.programmordner();
        e.arbeitsplatz = m_arbeitsplatz;
        e.einstellungen
            = [this] { m_zustand.aendere([](Hauptzustand::Felder& f) { f.zeigtAuszugseinstellungen = true; }); };
        m_auszugsseite = new KontoauszuegeView(std::move(e), m_detail);
        m_detail->addWidget(m_auszugsseite);
    }
    std::optional<QString> nurKonto;
    if (wahl.seite == Detailwahl::Seite::kontoauszuegeFuer)
        nurKonto = wahl.id;
    m_auszugsseite->setzeOrdner(m_zustand.programmordner());
    m_auszugsseite->setze(m_store.accounts(), nurKonto);
    m_detail->setCurrentWidget(m_auszugsseite);
}

void Hauptbereich::sichereZugang(const BankAccount& konto, const PayPal::Zugang& zugang)
{
    try {
        PayPalZugang::sichere(zugang, konto.id, *m_schluesselbund);
    } catch (const UserError& fehler) {
        m_zustand.melde(QStringLiteral("Nicht gesichert"), fehler.text());
        return;
    }
    // The sheet closes first; the fetch of the account follows a moment later.
    QPointer<Hauptbereich> selbst(this);
    QTimer::singleShot(400, this, [selbst, konto] {
        if (selbst)
            selbst->m_zustand.aktualisiere({ konto });
    });
}

void Hauptbereich::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    m_zustand.waehleStart();
    // Without a selection the page was left until now (the start selection above, when it
    // chose one, has shown its page already).
    if (!m_zustand.selection())
        aktualisiereDetail();
}

void Hauptbereich::aktualisiereSeitenleiste()
{
    SidebarModell::Eingaben e;
    e.root = m_store.root();
    e.categories = m_store.categories();
    e.ausgangskorb = int(m_store.ausgangskorb().size());
    e.geplant = int(m_store.daueraufraege().size());
    e.vorlagenLeer = m_store.vorlagen().isEmpty() && m_store.vorlagenordner().isEmpty();
    e.vorlagen = m_store.vorlagen();
    e.vorlagenordner = m_store.vorlagenordner();
    e.auszuege = m_zustand.auszugsbestand();
    e.imAbruf = m_zustand.kontoImAbruf();
    m_seitenleiste->setzeAktionen(m_zustand.kontoaktionen(), m_zustand.bearbeitungsaktionen());
    Vorlagenaktionen vorlagenaktionen = m_zustand.vorlagenaktionen();
    if (m_fabriken.sammellastschrift)
        vorlagenaktionen.sammellastschrift = [this](const Vorlagenordner& ordner) {
            m_zustand.aendere([&](Hauptzustand::Felder& f) { f.sammelordner = ordner; });
        };
    m_seitenleiste->setzeVorlagenaktionen(vorlagenaktionen);
    m_seitenleiste->setzeEingaben(e);
}

void Hauptbereich::aktualisiereDetail()
{
    // Hidden and without a selection (the tree of an unlock arrives before the area shows), the
    // start selection made on showing decides the page: none is built that it would cover.
    if (!isVisible() && !m_zustand.selection())
        return;
    const Detailwahl wahl = m_zustand.detailseite();
    using S = Detailwahl::Seite;
    const std::optional<Vorlage> vorlage = wahl.seite == S::vorlage ? m_zustand.gewaehlteVorlage() : std::nullopt;
    if (!vorlage)
        verwirfVorlagenseite();
    if (wahl.seite != S::ausgangskorb && wahl.seite != S::geplant)
        verwirfAuftragsliste();
    if (vorlage) {
        zeigeVorlage(*vorlage);
    } else if (wahl.seite == S::gruppe) {
        if (const auto gruppe = m_store.root().gruppe(wahl.id)) {
            if (!gleicherStand(m_uebersicht->modell().gruppe(), *gruppe))
                m_uebersicht->modell().setzeGruppe(*gruppe);
        }
        m_detail->setCurrentWidget(m_uebersicht);
    } else if (wahl.seite == S::ausgangskorb || wahl.seite == S::geplant) {
        zeigeAuftragsliste(wahl.seite);
    } else if (wahl.seite == S::leer) {
        const bool mitKonten = !m_store.accounts().isEmpty();
        m_leerMitKonto->setVisible(mitKonten);
        m_leerOhneKonto->setVisible(!mitKonten);
        m_detail->setCurrentWidget(m_leer);
    } else if (const auto konto = wahl.seite == S::konto ? m_zustand.selectedAccount() : std::nullopt) {
        zeigeKonto(*konto);
        m_detail->setCurrentWidget(m_kontoseite);
    } else if (wahl.seite == S::kategorien) {
        if (m_kategorienSeite && m_detail->currentWidget() == m_kategorienSeite) {
            m_kategorienSeite->modell().setzeDaten(m_store.categories(), m_store.accounts());
            return;
        }
        delete m_kategorienSeite;
        m_kategorienSeite = new KategorienUebersicht(m_store.categories(), m_store.accounts(), m_ui, m_einstellungen,
            [this](const std::optional<QString>& id) {
                m_zustand.setzeSelection(
                    id ? SidebarItem::category(*id) : SidebarItem::nur(SidebarItem::Art::unkategorisiert));
            },
            {}, m_detail);
        m_detail->addWidget(m_kategorienSeite);
        m_detail->setCurrentWidget(m_kategorienSeite);
    } else if (const auto kategorie = wahl.seite == S::kategorie ? m_store.category(wahl.id) : std::nullopt;
               kategorie || wahl.seite == S::unkategorisiert) {
        zeigeKategorieumsaetze(kategorie);
    } else if (wahl.seite == S::kontoauszuege || wahl.seite == S::kontoauszuegeFuer) {
        zeigeAuszuege(wahl);
    } else {
        // The pages of these kinds come with their own parts of the program.
        m_platzhalter->setText(titelDer(wahl, m_store));
        m_detail->setCurrentWidget(m_platzhalter);
    }
}

void Hauptbereich::setzeOhneNeues(const QHash<QString, QDateTime>& ohneNeues)
{
    if (m_kontoseite)
        m_kontoseite->modell().setzeOhneNeues(ohneNeues);
}

Kontoseite* Hauptbereich::baueKontoseite(QWidget* eltern)
{
    KontoseiteModell::Aktionen a;
    a.assign
        = [this](const QString& umsatz, const std::optional<QString>& kategorie) { m_store.assign(kategorie, umsatz); };
    a.markiereGesehen = [this](const QString& konto) { m_store.markSeen(konto); };
    a.vorbereiteteUmsaetze
        = [this](const BankAccount& konto, const QTimeZone& zone) { return m_store.vorbereiteteUmsaetze(konto, zone); };
    // The page names its own account: a sheet still open when the selection moves on keeps
    // acting on the account it was opened for.
    a.erfasseUmsatz = [this](const QString& konto, const Posting& umsatz) { m_store.erfasse(umsatz, konto); };
    a.aendereUmsatz = [this](const QString& konto, const Posting& umsatz) { m_store.aendere(umsatz, konto); };
    a.loescheUmsatz = [this](const QString& konto, const QString& umsatz) { m_store.entferneUmsatz(umsatz, konto); };
    a.rufePayPalAb = [this](const BankAccount& konto) { m_zustand.aktualisiere({ konto }); };
    a.bankAbrufen = [this](const BankAccount& konto) { m_zustand.aktualisiere({ konto }); };
    a.oeffneFenster = [this](const QString& id, const std::optional<QString>& wert) {
        if (m_wertfensteroeffner)
            m_wertfensteroeffner(id, wert);
    };
    a.speichereVorlage = [this](const QString& name, const std::optional<QString>& ordnerID,
                             const Zahlungsauftrag& auftrag) { m_zustand.vorlageAblegen(name, ordnerID, auftrag); };
    a.speichereAuftrag = [this](const Zahlungsauftrag& auftrag) { m_store.legeInAusgangskorb(auftrag); };
    a.auftragAbsenden = [this](const Zahlungsauftrag& auftrag) {
        if (m_bankaktionen.erteile)
            m_bankaktionen.erteile(auftrag);
    };
    auto* seite = new Kontoseite(new KontoseiteModell(m_ui, m_einstellungen, std::move(a)), eltern);
    Kontoseite::Fabriken fabriken;
    // The editor stores into the account it was opened for, whatever is selected by then.
    fabriken.umsatzeditor = [this](QWidget& fenster, KontoseiteModell& m) -> QDialog* {
        const KontoseiteModell::Umsatzfenster& f = *m.umsatzfenster();
        return new UmsatzBearbeiten(
            m_store, f.kontoID, f.aendern ? std::optional<QString>(f.aendern->id) : std::nullopt, &fenster);
    };
    fabriken.auftragsfenster = [this](QWidget& fenster, KontoseiteModell& m, Zahlungsauftrag::Art art) -> QDialog* {
        const auto fabrik = m_auftragsfenster.value(int(art));
        if (!fabrik || !m.hatKonto())
            return nullptr;
        return fabrik(fenster, auftragsargumente(m.konto()));
    };
    seite->setzeFabriken(std::move(fabriken));
    // Ctrl+P and Ctrl++ belong to the window; the page enables them while it is shown.
    addAction(seite->druckaktion());
    addAction(seite->erfassenaktion());
    connect(&m_zustand, &Hauptzustand::umsatzErfassenGewuenscht, seite, [seite](const QString& kontoID) {
        if (seite->modell().hatKonto() && seite->modell().konto().id == kontoID)
            seite->modell().umsatzErfassen();
    });
    return seite;
}

void Hauptbereich::zeigeKonto(const BankAccount& konto)
{
    KontoseiteModell& m = m_kontoseite->modell();
    m.setzeKategorien(m_store.categories());
    m.setzeAlleKonten(m_store.accounts());
    m.setzeEmpfaengerbuch(m_store.empfaenger());
    m.setzeVorlagenordner(m_store.vorlagenordner());
    m.setzeKonto(konto);
}

void Hauptbereich::zeigeKategorieumsaetze(const std::optional<Category>& kategorie)
{
    const auto id = [](const std::optional<Category>& k) { return k ? std::optional<QString>(k->id) : std::nullopt; };
    if (!m_kategorieumsaetze || id(m_kategorieumsaetze->modell().kategorie()) != id(kategorie)) {
        if (m_kategorieumsaetze) {
            removeAction(m_kategorieumsaetze->druckaktion());
            delete m_kategorieumsaetze;
        }
        auto* modell = new KategorieumsaetzeModell(kategorie, m_ui, m_einstellungen,
            [this](const QString& umsatz, const std::optional<QString>& ziel) { m_store.assign(ziel, umsatz); });
        modell->setzeDrucker(m_kontodrucker);
        m_kategorieumsaetze = new Kategorieumsaetze(modell, m_detail);
        // Ctrl+P belongs to the window; the page enables it while it is shown.
        addAction(m_kategorieumsaetze->druckaktion());
        m_detail->addWidget(m_kategorieumsaetze);
    }
    KategorieumsaetzeModell& m = m_kategorieumsaetze->modell();
    m.setzeKategorien(m_store.categories());
    // Gathers the postings again only when the accounts changed.
    m.setzeKonten(m_store.accounts());
    m_detail->setCurrentWidget(m_kategorieumsaetze);
}

void Hauptbereich::setzeBlattfabriken(Blattfabriken fabriken)
{
    m_fabriken = std::move(fabriken);
    aktualisiereSeitenleiste();
}

void Hauptbereich::setzeAuftragsfenster(Zahlungsauftrag::Art art, Auftragsfabrik fabrik)
{
    m_auftragsfenster.insert(int(art), std::move(fabrik));
}

Auftragsargumente Hauptbereich::auftragsargumente(const BankAccount& konto)
{
    Auftragsargumente a;
    // Orders go out from accounts a bank keeps.
    for (const BankAccount& k : m_store.accounts()) {
        if (!k.istOffline() && !k.istAufgeloest())
            a.konten.append(k);
    }
    a.vorauswahl = konto.id;
    a.empfaengerbuch = m_store.empfaenger();
    a.vorlagenordner = m_store.vorlagenordner();
    const KontoseiteModell::Aktionen& aktionen = m_kontoseite->modell().aktionen();
    a.alsVorlage = aktionen.speichereVorlage;
    a.speichern = aktionen.speichereAuftrag;
    if (m_bankaktionen.erteile)
        a.absenden = aktionen.auftragAbsenden;
    return a;
}

Auftragsargumente Hauptbereich::auftragsargumente(
    const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> beimSchliessen)
{
    Auftragsargumente a;
    a.konten = m_store.accounts();
    a.vorauswahl = auftrag.kontoID;
    a.vorlage = auftrag;
    // Older files kept the bank's id in templates of held standing orders.
    if (ausVorlage)
        a.vorlage->bankauftrag.reset();
    a.empfaengerbuch = m_store.empfaenger();
    a.vorlagenordner = m_store.vorlagenordner();
    a.ausVorlage = ausVorlage;
    a.alsVorlage = [this](const QString& name, const std::optional<QString>& ordnerID, const Zahlungsauftrag& z) {
        m_zustand.vorlageAblegen(name, ordnerID, z);
    };
    // From a template every save files a copy under a new id. The send that follows a save
    // hands the bank that copy, so the copy leaves the outbox once the bank has it and the
    // template's own id never reaches the bank.
    auto kopie = std::make_shared<std::optional<Zahlungsauftrag>>();
    if (ausVorlage) {
        a.speichern = [this, kopie](const Zahlungsauftrag& z) {
            Zahlungsauftrag neu = z;
            neu.id = Uuid::neu();
            neu.erstelltAm = QDateTime::currentDateTimeUtc();
            neu.bankauftrag.reset();
            *kopie = neu;
            m_store.legeInAusgangskorb(neu);
        };
    } else {
        a.speichern = [this](const Zahlungsauftrag& z) { m_store.aktualisiere(z); };
    }
    const Zahlungsauftrag::Art art = auftrag.artOderUeberweisung();
    const bool sendbar = art == Zahlungsauftrag::Art::ueberweisung || art == Zahlungsauftrag::Art::umbuchung
        || art == Zahlungsauftrag::Art::dauerauftrag;
    if (sendbar && m_bankaktionen.erteile) {
        a.absenden = [this, kopie, ausVorlage](const Zahlungsauftrag& z) {
            if (!m_bankaktionen.erteile)
                return;
            if (ausVorlage) {
                // The windows save before they send; without that copy nothing goes out, so
                // the template's own order never reaches the bank.
                if (!*kopie)
                    return;
                const Zahlungsauftrag gesendet = **kopie;
                kopie->reset();
                m_bankaktionen.erteile(gesendet);
                return;
            }
            m_bankaktionen.erteile(z);
        };
    }
    // Only a stored standing order can be held at the bank; a template's order never is, so
    // its window never offers the change, and a call from it reaches no bank.
    if (art == Zahlungsauftrag::Art::dauerauftrag && m_bankaktionen.aendereBeiDerBank)
        a.aendern = [this, ausVorlage](const Zahlungsauftrag& z) {
            if (!ausVorlage && m_bankaktionen.aendereBeiDerBank)
                m_bankaktionen.aendereBeiDerBank(z);
        };
    a.close = std::move(beimSchliessen);
    return a;
}

QDialog* Hauptbereich::auftragsfenster(
    QWidget& eltern, const Zahlungsauftrag& auftrag, bool ausVorlage, std::function<void()> beimSchliessen)
{
    const auto fabrik = m_auftragsfenster.value(int(auftrag.artOderUeberweisung()));
    if (!fabrik)
        return nullptr;
    return fabrik(eltern, auftragsargumente(auftrag, ausVorlage, std::move(beimSchliessen)));
}

void Hauptbereich::verwirfAuftragsliste()
{
    if (!m_auftragsliste)
        return;
    m_detail->removeWidget(m_auftragsliste);
    m_auftragsliste->hide();
    // Later: this may run inside one of the page's own dialogs.
    m_auftragsliste->deleteLater();
    m_auftragsliste = nullptr;
    m_auftragslisteFuer = Detailwahl::Seite::leer;
}

void Hauptbereich::zeigeAuftragsliste(Detailwahl::Seite seite)
{
    const bool korb = seite == Detailwahl::Seite::ausgangskorb;
    if (!m_auftragsliste || m_auftragslisteFuer != seite) {
        verwirfAuftragsliste();
        AuftragsListeModell::Aktionen a;
        a.loeschen = [this](const QSet<QString>& ids) { m_store.entferneAusAusgangskorb(ids); };
        a.bearbeiten = [this](const Zahlungsauftrag& z) {
            m_zustand.aendere([z](Hauptzustand::Felder& f) { f.auftragZumBearbeiten = z; });
        };
        // The bank actions are looked up at the time of the click: they are set after the page.
        if (korb)
            a.absenden = [this](const Zahlungsauftrag& z) {
                if (m_bankaktionen.erteile)
                    m_bankaktionen.erteile(z);
            };
        else
            a.beiDerBankLoeschen = [this](const Zahlungsauftrag& z) {
                if (m_bankaktionen.loescheBeiDerBank)
                    m_bankaktionen.loescheBeiDerBank(z);
            };
        auto* modell = korb
            ? new AuftragsListeModell(QStringLiteral("Ausgangskorb"), QStringLiteral("tray.and.arrow.up"),
                  QStringLiteral("Im Überweisungsfenster über das Zahnrad „Im Ausgangskorb speichern“ wählen, dann "
                                 "landet der Auftrag hier."),
                  std::move(a))
            : new AuftragsListeModell(QStringLiteral("Geplant"), QStringLiteral("clock"),
                  QStringLiteral("Daueraufträge, die noch nicht an die Bank gegangen sind. Im Dauerauftragsfenster "
                                 "über das Zahnrad ablegen."),
                  std::move(a));
        m_auftragsliste = new AuftragsListe(modell, m_detail);
        m_auftragslisteFuer = seite;
        m_detail->addWidget(m_auftragsliste);
    }
    m_auftragsliste->modell().setzeAuftraege(korb ? m_store.ausgangskorb() : m_store.daueraufraege(), m_store.accounts());
    m_detail->setCurrentWidget(m_auftragsliste);
}

QDialog* Hauptbereich::vorlagenfenster() const
{
    return m_vorlagenseite ? m_vorlagenseite->findChild<QDialog*>(QStringLiteral("vorlagenfenster")) : nullptr;
}

void Hauptbereich::verwirfVorlagenseite()
{
    if (!m_vorlagenseite)
        return;
    if (m_vorlagenseiteAktiv)
        *m_vorlagenseiteAktiv = false;
    m_detail->removeWidget(m_vorlagenseite);
    m_vorlagenseite->hide();
    // Later: this may run inside the window's own close action.
    m_vorlagenseite->deleteLater();
    m_vorlagenseite = nullptr;
    m_vorlagenseiteFuer.clear();
}

void Hauptbereich::zeigeVorlage(const Vorlage& vorlage)
{
    if (m_vorlagenseite && m_vorlagenseiteFuer == vorlage.id) {
        // The same template: the window keeps what the user typed; only the title follows.
        if (auto* titel = m_vorlagenseite->findChild<QLabel*>(QStringLiteral("vorlagentitel")))
            titel->setText(QStringLiteral("Vorlage für ") + vorlage.name);
        m_detail->setCurrentWidget(m_vorlagenseite);
        return;
    }
    verwirfVorlagenseite();
    auto* seite = new QScrollArea(m_detail);
    seite->setObjectName(QStringLiteral("vorlagenseite"));
    seite->setWidgetResizable(true);
    seite->setFrameShape(QFrame::NoFrame);
    // The page scrolls only up and down.
    seite->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inhalt = new QWidget(seite);
    auto* stapel = new QVBoxLayout(inhalt);
    stapel->setContentsMargins(0, 16, 0, 16);
    stapel->setSpacing(24);
    stapel->addStretch(1);
    auto* kopf = new QHBoxLayout;
    kopf->addStretch(1);
    auto* symbolbild = new QLabel(inhalt);
    QFont schrift = symbolbild->font();
    schrift.setPointSizeF(schrift.pointSizeF() * 1.35);
    schrift.setWeight(QFont::DemiBold);
    symbolbild->setPixmap(Symbolbild::pixmap(symbolName(vorlage.art()), 20, palette().color(QPalette::Text)));
    kopf->addWidget(symbolbild);
    auto* titel = new QLabel(QStringLiteral("Vorlage für ") + vorlage.name, inhalt);
    titel->setObjectName(QStringLiteral("vorlagentitel"));
    titel->setTextFormat(Qt::PlainText);
    titel->setFont(schrift);
    kopf->addWidget(titel);
    kopf->addStretch(1);
    stapel->addLayout(kopf);

    m_vorlagenseiteAktiv = std::make_shared<bool>(true);
    QPointer<Hauptbereich> selbst(this);
    auto schliessen = [selbst, aktiv = m_vorlagenseiteAktiv] {
        if (selbst && *aktiv)
            selbst->m_zustand.zurueckZumKonto();
    };
    if (QDialog* fenster = auftragsfenster(*inhalt, vorlage.auftrag, true, schliessen)) {
        // Embedded in the page, not a window of its own.
        fenster->setWindowFlags(Qt::Widget);
        fenster->setObjectName(QStringLiteral("vorlagenfenster"));
        auto* zeile = new QHBoxLayout;
        zeile->addStretch(1);
        zeile->addWidget(fenster);
        zeile->addStretch(1);
        stapel->addLayout(zeile);
        fenster->show();
    }
    stapel->addStretch(1);
    // Never narrower than the window and the vertical scroll bar: the window keeps its own width.
    seite->setMinimumWidth(inhalt->minimumSizeHint().width()
        + seite->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, seite));
    seite->setWidget(inhalt);
    m_detail->addWidget(seite);
    m_vorlagenseite = seite;
    m_vorlagenseiteFuer = vorlage.id;
    m_detail->setCurrentWidget(seite);
}

void Hauptbereich::baueVorlagendialoge()
{
    using F = Hauptzustand::Felder;
    auto leere
        = [this](std::function<void(F&)> aenderung) { return [this, aenderung] { m_zustand.aendere(aenderung); }; };
    const Hauptzustand::Felder* f = &m_zustand.felder();

    // The window of a stored order from the outbox or the planned orders: saving replaces the
    // order in place.
    baueBlatt(
        QStringLiteral("auftragBearbeiten"), [f] { return f->auftragZumBearbeiten.has_value(); },
        leere([](F& x) { x.auftragZumBearbeiten.reset(); }),
        [this, f](QWidget& eltern) -> QDialog* {
            if (!f->auftragZumBearbeiten)
                return nullptr;
            QPointer<Hauptbereich> selbst(this);
            return auftragsfenster(eltern, *f->auftragZumBearbeiten, false, [selbst] {
                if (selbst)
                    selbst->m_zustand.aendere([](F& x) { x.auftragZumBearbeiten.reset(); });
            });
        });
    // The batch direct debit of a folder's templates: its orders go into the outbox one by one.
    baueBlatt(
        QStringLiteral("sammellastschrift"), [f] { return f->sammelordner.has_value(); },
        leere([](F& x) { x.sammelordner.reset(); }),
        [this, f](QWidget& eltern) -> QDialog* {
            if (!f->sammelordner || !m_fabriken.sammellastschrift)
                return nullptr;
            const Vorlagenordner ordner = *f->sammelordner;
            QPointer<Hauptbereich> selbst(this);
            return m_fabriken.sammellastschrift(
                eltern, ordner, Vorlagenbaum::vorlagen(ordner.id, m_store.vorlagen()), m_store.accounts(), std::nullopt,
                [selbst](const QList<Zahlungsauftrag>& auftraege) {
                    if (!selbst || selbst->m_store.phase() != AccountStore::Phase::unlocked)
                        return;
                    for (const Zahlungsauftrag& a : auftraege)
                        selbst->m_store.legeInAusgangskorb(a);
                },
                [selbst] {
                    if (selbst)
                        selbst->m_zustand.aendere([](F& x) { x.sammelordner.reset(); });
                });
        });
    baueBlatt(
        QStringLiteral("ordnerAnlegen"), [f] { return f->ordnerAbfrage.has_value(); },
        leere([](F& x) { x.ordnerAbfrage.reset(); }),
        [this, f](QWidget& eltern) {
            return ordnernamensfrage(eltern, f->ordnerAbfrage ? f->ordnerAbfrage->titel : QString(),
                [this](const QString& name) { m_zustand.ordnerAnlegenBestaetigt(name); });
        });
    baueBlatt(
        QStringLiteral("vorlageUmbenennen"), [f] { return f->vorlageZumUmbenennen.has_value(); },
        leere([](F& x) { x.vorlageZumUmbenennen.reset(); }),
        [this](QWidget& eltern) {
            return ordnernamensfrage(eltern, QStringLiteral("Vorlage umbenennen"),
                [this](const QString& name) { m_zustand.vorlageUmbenennenBestaetigt(name); });
        });
    baueBlatt(
        QStringLiteral("ordnerEntfernen"), [f] { return f->ordnerZumEntfernen.has_value(); },
        leere([](F& x) { x.ordnerZumEntfernen.reset(); }),
        [this, f](QWidget& eltern) {
            return frage(eltern,
                QStringLiteral("Ordner „") + (f->ordnerZumEntfernen ? f->ordnerZumEntfernen->name : QString())
                    + QStringLiteral("“ entfernen?"),
                QStringLiteral("Der Ordner wird mit allen Unterordnern und den darin liegenden Vorlagen entfernt. "
                               "Aufträge und Umsätze bleiben unberührt."),
                QStringLiteral("Entfernen"), [this] { m_zustand.ordnerEntfernenBestaetigt(); });
        });
    baueBlatt(
        QStringLiteral("ordnerBearbeiten"), [f] { return f->ordnerZumBearbeiten.has_value(); },
        leere([](F& x) { x.ordnerZumBearbeiten.reset(); }),
        [this, f](QWidget& eltern) -> QDialog* {
            if (!f->ordnerZumBearbeiten)
                return nullptr;
            return new VorlagenordnerView(
                *f->ordnerZumBearbeiten, [this](const Vorlagenordner& o) { m_zustand.ordnerBearbeitet(o); },
                [this] { m_zustand.aendere([](F& x) { x.ordnerZumBearbeiten.reset(); }); }, &eltern);
        });
}

QDialog* Hauptbereich::ordnernamensfrage(
    QWidget& eltern, const QString& titeltext, std::function<void(const QString&)> bestaetigt)
{
    auto* dialog = new QDialog(&eltern);
    dialog->setWindowTitle(titeltext);
    auto* layout = new QVBoxLayout(dialog);
    auto* titel = new QLabel(titeltext, dialog);
    titel->setObjectName(QStringLiteral("titel"));
    titel->setTextFormat(Qt::PlainText);
    QFont f = titel->font();
    f.setWeight(QFont::DemiBold);
    titel->setFont(f);
    layout->addWidget(titel);
    auto* name = new QLineEdit(m_zustand.felder().ordnername, dialog);
    name->setObjectName(QStringLiteral("name"));
    name->setPlaceholderText(QStringLiteral("Name"));
    name->setAccessibleName(QStringLiteral("Name"));
    name->setMinimumWidth(260);
    layout->addWidget(name);
    auto* knoepfe = new QDialogButtonBox(dialog);
    QPushButton* abbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    abbrechen->setObjectName(QStringLiteral("abbrechen"));
    QPushButton* sichern = knoepfe->addButton(QStringLiteral("Sichern"), QDialogButtonBox::AcceptRole);
    sichern->setObjectName(QStringLiteral("sichern"));
    sichern->setDefault(true);
    layout->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The action reads the request before the dialog's end clears it; clearing it closes the dialog.
    connect(sichern, &QPushButton::clicked, this, [name, dialog, bestaetigt = std::move(bestaetigt)] {
        const QString text = name->text();
        QPointer<QDialog> offen(dialog);
        bestaetigt(text);
        if (offen && offen->isVisible())
            offen->accept();
    });
    return dialog;
}

void Hauptbereich::oeffneImport()
{
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    QPointer<Hauptbereich> selbst(this);
    // A file chosen after a lock is not read (`importiere` refuses).
    auto gewaehlt = [selbst](const QString& pfad) {
        if (selbst && !pfad.isEmpty())
            selbst->importiere(pfad);
    };
    if (m_dateiwaehler) {
        m_dateiwaehler(*window(), Dateiimport::filter(), gewaehlt);
        return;
    }
    auto* dialog = new QFileDialog(window(), QStringLiteral("Umsätze importieren"));
    dialog->setObjectName(QStringLiteral("importdialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(Dateiimport::filter());
    connect(dialog, &QFileDialog::fileSelected, this, gewaehlt);
    dialog->open();
}

void Hauptbereich::importiere(const QString& pfad)
{
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    const QList<Category> kategorien = m_store.categories();
    m_importDatei = QFileInfo(pfad).fileName();
    liesImHintergrund([pfad, kategorien] { return Dateiimport::lies(pfad, kategorien); });
}

void Hauptbereich::liesImHintergrund(std::function<Dateiimport::Gelesen()> lesen)
{
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    using Auftrag = Hintergrundauftrag<Dateiimport::Gelesen>;
    const int lauf = ++m_importLauf;
    m_importLaeuft = true;
    QPointer<Hauptbereich> selbst(this);
    auto fertig = [selbst, lauf](const Auftrag::Ausgang& ausgang) {
        if (!selbst || lauf != selbst->m_importLauf)
            return;
        selbst->m_importLaeuft = false;
        selbst->m_zustand.aendere([](Hauptzustand::Felder& f) { f.importLiest.reset(); });
        try {
            selbst->zeigeGelesen(ausgang.hole());
        } catch (const UserError& fehler) {
            selbst->m_zustand.aendere([&](Hauptzustand::Felder& f) { f.importFehler = fehler.text(); });
        } catch (const std::exception&) {
            selbst->m_zustand.aendere(
                [](Hauptzustand::Felder& f) { f.importFehler = QStringLiteral("Die Datei ließ sich nicht lesen."); });
        }
    };
    // A read still running is dropped, not waited for; finished ones are let go.
    std::erase_if(m_importe, [](const std::unique_ptr<Auftrag>& a) { return a->fertig(); });
    m_importe.push_back(
        std::make_unique<Auftrag>([lesen = std::move(lesen)](std::stop_token) { return lesen(); }, this, fertig));
    // A read that takes longer than a moment shows that it works, and can be called off.
    QTimer::singleShot(m_lesenZeigenNach, this, [this, lauf] {
        if (lauf == m_importLauf && m_importLaeuft)
            m_zustand.aendere([&](Hauptzustand::Felder& f) { f.importLiest = m_importDatei; });
    });
}

void Hauptbereich::importAbbrechen()
{
    // The read's result goes to nobody; the reader, which cannot be interrupted, ends on its own.
    ++m_importLauf;
    m_importLaeuft = false;
    for (const auto& auftrag : m_importe)
        auftrag->stoppe();
    m_zustand.aendere([](Hauptzustand::Felder& f) { f.importLiest.reset(); });
}

void Hauptbereich::zeigeGelesen(Dateiimport::Gelesen gelesen)
{
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    m_zustand.aendere([&](Hauptzustand::Felder& f) {
        f.weitereImporte.clear();
        if (gelesen.zuordnen) {
            f.importVorschlag.reset();
            f.zumZuordnen = std::move(gelesen.zuordnen);
            f.zuordnenHinweis = gelesen.hinweis;
            return;
        }
        if (gelesen.vorschauen.isEmpty())
            return;
        Dateiimport::Vorschau erste = gelesen.vorschauen.takeFirst();
        f.weitereImporte = std::move(gelesen.vorschauen);
        f.importVorschlag = erste.vorschlag;
        f.importWaehrung = erste.waehrung;
        f.importErgebnis = std::move(erste.ergebnis);
    });
}

void Hauptbereich::zeigeNaechstenImport()
{
    // Closing one preview of a file with several accounts opens the next.
    QPointer<Hauptbereich> selbst(this);
    QTimer::singleShot(0, this, [selbst] {
        if (!selbst || selbst->m_zustand.felder().importErgebnis || selbst->m_zustand.felder().weitereImporte.isEmpty())
            return;
        selbst->m_zustand.aendere([](Hauptzustand::Felder& f) {
            Dateiimport::Vorschau v = f.weitereImporte.takeFirst();
            f.importVorschlag = v.vorschlag;
            f.importWaehrung = v.waehrung;
            f.importErgebnis = std::move(v.ergebnis);
        });
    });
}

void Hauptbereich::baueImportdialoge()
{
    using F = Hauptzustand::Felder;
    const Hauptzustand::Felder* f = &m_zustand.felder();
    baueBlatt(
        QStringLiteral("importVorschau"), [f] { return f->importErgebnis.has_value(); },
        [this] {
            m_zustand.aendere([](F& x) { x.importErgebnis.reset(); });
            zeigeNaechstenImport();
        },
        [this, f](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.importVorschau || !f->importErgebnis)
                return nullptr;
            const QList<Posting> umsaetze = f->importErgebnis->umsaetze;
            QString waehrung = QStringLiteral("EUR");
            if (f->importVorschlag)
                waehrung = f->importWaehrung;
            else if (!m_store.accounts().isEmpty())
                waehrung = m_store.accounts().first().currencyCode;
            auto uebernehmen
                = [this, umsaetze](const std::optional<QString>& ziel, const std::optional<BankAccount>& neuesKonto,
                      const QList<Category>& neueKategorien, const std::optional<Decimal>& kontostand) {
                      if (m_store.phase() != AccountStore::Phase::unlocked) {
                          m_zustand.melde(Sperrhinweis::titel(), hbImportVerworfen);
                          return hbGesperrt<int>();
                      }
                      return m_store.importPostings(umsaetze, ziel, neuesKonto, neueKategorien, kontostand);
                  };
            return m_fabriken.importVorschau(
                eltern, *f->importErgebnis, m_store.accounts(), waehrung, f->importVorschlag, uebernehmen, [this] {
                    m_zustand.aendere([](F& x) { x.importErgebnis.reset(); });
                    zeigeNaechstenImport();
                });
        });
    baueBlatt(
        QStringLiteral("spaltenzuordnung"), [f] { return f->zumZuordnen.has_value(); },
        [this] { m_zustand.aendere([](F& x) { x.zumZuordnen.reset(); }); },
        [this, f](QWidget& eltern) -> QDialog* {
            if (!m_fabriken.spaltenzuordnung || !f->zumZuordnen || f->zumZuordnen->isEmpty())
                return nullptr;
            const CSV::Zeilen zeilen = *f->zumZuordnen;
            auto uebernehmen = [this, zeilen, hinweis = f->zuordnenHinweis](
                                   const Spaltenzuordnung::Zuordnung& zuordnung) {
                if (m_store.phase() != AccountStore::Phase::unlocked)
                    return;
                // All rows are read on a worker, as the file was; the preview follows.
                m_zustand.aendere([](F& x) { x.zumZuordnen.reset(); });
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
                [this] { m_zustand.aendere([](F& x) { x.zumZuordnen.reset(); }); });
        });
    baueBlatt(
        QStringLiteral("importLiest"), [f] { return f->importLiest.has_value(); }, [this] { importAbbrechen(); },
        [f](QWidget& eltern) -> QDialog* { return new ImportLesen(f->importLiest.value_or(QString()), &eltern); });
    baueBlatt(
        QStringLiteral("importFehler"), [f] { return f->importFehler.has_value(); },
        [this] { m_zustand.aendere([](F& x) { x.importFehler.reset(); }); },
        [this, f](QWidget& eltern) -> QDialog* {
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

void Hauptbereich::baueAusgabedialoge()
{
    using F = Hauptzustand::Felder;
    const Hauptzustand::Felder* f = &m_zustand.felder();
    // The chosen accounts live only while the sheet is open; the format stays.
    connect(&m_ui, &UIState::zeigeExportChanged, this, [this] {
        if (!m_ui.zeigeExport() && !m_zustand.felder().exportKonten.isEmpty())
            m_zustand.aendere([](F& x) { x.exportKonten.clear(); });
    });
    baueBlatt(
        QStringLiteral("export"), [this] { return m_ui.zeigeExport(); }, [this] { m_ui.setzeZeigeExport(false); },
        [this, f](QWidget& eltern) -> QDialog* {
            if (!m_ausgabefabriken.exportieren)
                return nullptr;
            Exportbindung b;
            b.gewaehlt = f->exportKonten;
            b.format = f->exportFormat;
            b.setzeGewaehlt = [this](const QSet<QString>& k) { m_zustand.aendere([&](F& x) { x.exportKonten = k; }); };
            b.setzeFormat = [this](const Exportformat& e) { m_zustand.aendere([&](F& x) { x.exportFormat = e; }); };
            b.exportieren = [this] {
                // Closing the sheet empties the choice at once: take it first.
                const QSet<QString> konten = m_zustand.felder().exportKonten;
                const Exportformat format = m_zustand.felder().exportFormat;
                m_ui.setzeZeigeExport(false);
                exportVorbereiten(konten, format);
            };
            b.close = [this] { m_ui.setzeZeigeExport(false); };
            const std::optional<BankAccount> konto = m_zustand.selectedAccount();
            return m_ausgabefabriken.exportieren(
                eltern, m_store.root(), konto ? std::optional(konto->id) : std::nullopt, std::move(b));
        });
    m_blaetter.value(QStringLiteral("export"))->folgt(&m_ui, &UIState::zeigeExportChanged);

    auto kontenZu = [this] {
        // The menu's flag first: a sheet that cannot open clears the field next, and that ends it.
        m_ui.setzeZeigeKontenbericht(false);
        m_zustand.aendere([](F& x) { x.zeigtKontenbericht = false; });
    };
    baueBlatt(
        QStringLiteral("kontenbericht"), [this, f] { return f->zeigtKontenbericht || m_ui.zeigeKontenbericht(); },
        kontenZu,
        [this, kontenZu](QWidget& eltern) -> QDialog* {
            if (!m_ausgabefabriken.kontenbericht)
                return nullptr;
            return m_ausgabefabriken.kontenbericht(
                eltern, m_store.root(),
                [this, kontenZu](const Kontenbericht::Bericht& bericht, Berichtsausgabe ausgabe) {
                    kontenZu();
                    berichtAusgeben(bericht, ausgabe);
                },
                kontenZu);
        });
    m_blaetter.value(QStringLiteral("kontenbericht"))->folgt(&m_ui, &UIState::zeigeKontenberichtChanged);

    auto kategorienZu = [this] {
        // The menu's flag first: a sheet that cannot open clears the field next, and that ends it.
        m_ui.setzeZeigeKategorienbericht(false);
        m_zustand.aendere([](F& x) { x.zeigtKategorienbericht = false; });
    };
    baueBlatt(
        QStringLiteral("kategorienbericht"),
        [this, f] { return f->zeigtKategorienbericht || m_ui.zeigeKategorienbericht(); }, kategorienZu,
        [this, kategorienZu](QWidget& eltern) -> QDialog* {
            if (!m_ausgabefabriken.kategorienbericht)
                return nullptr;
            return m_ausgabefabriken.kategorienbericht(
                eltern, m_store.categories(), m_store.accounts(),
                [this, kategorienZu](const Kategorienbericht::Bericht& bericht, Berichtsausgabe ausgabe) {
                    kategorienZu();
                    berichtAusgeben(bericht, ausgabe);
                },
                kategorienZu);
        });
    m_blaetter.value(QStringLiteral("kategorienbericht"))->folgt(&m_ui, &UIState::zeigeKategorienberichtChanged);
}

void Hauptbereich::exportVorbereiten(const QSet<QString>& konten, const Exportformat& format)
{
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    // Built now, on this thread; with no account chosen the writer still makes a file.
    const QByteArray daten
        = Ausgabe::exportdaten(format, Ausgabe::gewaehlteKonten(m_store.accounts(), konten), m_store.categories());
    sichereSpaeter(daten, Ausgabe::exportname(), Ausgabe::dateityp(format));
}

void Hauptbereich::sichereSpaeter(const QByteArray& daten, const QString& name, const Dateityp& typ)
{
    // After the action that closed the sheet has finished.
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    QPointer<Hauptbereich> selbst(this);
    QTimer::singleShot(0, this, [selbst, daten, name, typ] {
        if (!selbst || !selbst->m_sichern)
            return;
        // Locked in the meantime: the data go unwritten, and the user hears of it.
        if (selbst->m_store.phase() != AccountStore::Phase::unlocked) {
            selbst->m_zustand.melde(Sperrhinweis::titel(),
                QStringLiteral("„") + Sichern::dateiname(name, typ) + QStringLiteral("“ wurde nicht gesichert."));
            return;
        }
        selbst->m_sichern->zeige(*selbst->window(), daten, name, typ);
    });
}

void Hauptbereich::zeigeSichern(const QByteArray& daten, const Dateityp& typ)
{
    sichereSpaeter(daten, m_zustand.felder().berichtName, typ);
}

template <class Bericht>
void Hauptbereich::gibAus(const Bericht& bericht, Berichtsausgabe ausgabe,
    const std::function<void(const Bericht&)>& drucken,
    const std::function<std::optional<QByteArray>(const Bericht&)>& pdf,
    const std::function<QString(const Bericht&)>& csv)
{
    if (m_store.phase() != AccountStore::Phase::unlocked)
        return;
    m_zustand.aendere([&](Hauptzustand::Felder& x) { x.berichtName = bericht.titel; });
    switch (ausgabe) {
    case Berichtsausgabe::drucken:
        if (drucken)
            drucken(bericht);
        return;
    case Berichtsausgabe::pdf:
        // A PDF that cannot be made ends the output without a message.
        if (const std::optional<QByteArray> daten = pdf(bericht))
            zeigeSichern(*daten, Dateityp::pdf());
        return;
    case Berichtsausgabe::csv:
        zeigeSichern(csv(bericht).toUtf8(), Dateityp::csv());
        return;
    }
}

void Hauptbereich::berichtAusgeben(const Kontenbericht::Bericht& bericht, Berichtsausgabe ausgabe)
{
    gibAus<Kontenbericht::Bericht>(bericht, ausgabe,
        m_drucker.konten ? m_drucker.konten : std::function<void(const Kontenbericht::Bericht&)>(&KontenDruck::drucken),
        &KontenDruck::pdf, &Kontenbericht::csv);
}

void Hauptbereich::berichtAusgeben(const Kategorienbericht::Bericht& bericht, Berichtsausgabe ausgabe)
{
    gibAus<Kategorienbericht::Bericht>(bericht, ausgabe,
        m_drucker.kategorien ? m_drucker.kategorien
                             : std::function<void(const Kategorienbericht::Bericht&)>(&KategorienDruck::drucken),
        &KategorienDruck::pdf, &Kategorienbericht::csv);
}

void Hauptbereich::setzeKontodrucker(Kontodrucker* drucker)
{
    m_kontodrucker = drucker;
    m_kontoseite->modell().setzeDrucker(drucker);
    if (m_kategorieumsaetze)
        m_kategorieumsaetze->modell().setzeDrucker(drucker);
}

} // namespace pq

#include "moc_Hauptbereich.cpp"
