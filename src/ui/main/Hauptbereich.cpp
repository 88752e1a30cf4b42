#include "ui/main/Hauptbereich.h"

#include "app/AppConfig.h"
#include "fints/dialog/FinTSDienst.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/UmsatzBearbeiten.h"
#include "model/Category.h"
#include "platform/Schluesselbund.h"
#include "platform/Systemdienste.h"
#include "store/AccountStore.h"
#include "store/Kontoauszugsablage.h"
#include "store/PayPalZugang.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/Menueknopf.h"
#include "ui/common/Symbolbild.h"
#include "ui/sidebar/KontenUebersichtView.h"
#include "ui/sidebar/SidebarView.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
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

} // namespace

Hauptbereich::Hauptbereich(AccountStore& store, UIState& ui, Einstellungen& einstellungen, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_store(store)
    , m_ui(ui)
    , m_einstellungen(einstellungen)
    , m_zustand(store, ui)
    , m_schluesselbund(&Schluesselbund::system())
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
            Systemdienste::zeigeImDateimanager(Kontoauszugsablage::bereiteVor(konto, m_zustand.programmordner()));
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
        if (m_store.phase() != AccountStore::Phase::unlocked)
            schliesseBlaetter();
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
    box->setTextFormat(Qt::PlainText);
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
    auto* blatt = new Blattsteuerung(*this, std::move(gesetzt), std::move(leeren), [name, fabrik](QWidget& eltern) {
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
                selbst->m_store.lege(konto, gruppe)
                    .then(selbst.data(), [selbst, konto](const std::optional<QString>& fehler) {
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
}

void Hauptbereich::aktualisiereSeitenleiste()
{
    SidebarModell::Eingaben e;
    e.root = m_store.root();
    e.categories = m_store.categories();
    e.ausgangskorb = int(m_store.ausgangskorb().size());
    e.geplant = int(m_store.daueraufraege().size());
    e.vorlagenLeer = m_store.vorlagen().isEmpty() && m_store.vorlagenordner().isEmpty();
    e.auszuege = m_zustand.auszugsbestand();
    e.imAbruf = m_zustand.kontoImAbruf();
    m_seitenleiste->setzeAktionen(m_zustand.kontoaktionen(), m_zustand.bearbeitungsaktionen());
    m_seitenleiste->setzeEingaben(e);
}

void Hauptbereich::aktualisiereDetail()
{
    const Detailwahl wahl = m_zustand.detailseite();
    using S = Detailwahl::Seite;
    if (wahl.seite == S::gruppe) {
        if (const auto gruppe = m_store.root().gruppe(wahl.id)) {
            if (!(m_uebersicht->modell().gruppe() == *gruppe))
                m_uebersicht->modell().setzeGruppe(*gruppe);
        }
        m_detail->setCurrentWidget(m_uebersicht);
    } else if (wahl.seite == S::leer) {
        const bool mitKonten = !m_store.accounts().isEmpty();
        m_leerMitKonto->setVisible(mitKonten);
        m_leerOhneKonto->setVisible(!mitKonten);
        m_detail->setCurrentWidget(m_leer);
    } else if (const auto konto = wahl.seite == S::konto ? m_zustand.selectedAccount() : std::nullopt) {
        zeigeKonto(*konto);
        m_detail->setCurrentWidget(m_kontoseite);
    } else {
        // The pages of these kinds come with their own parts of the program.
        m_platzhalter->setText(titelDer(wahl, m_store));
        m_detail->setCurrentWidget(m_platzhalter);
    }
}

Kontoseite* Hauptbereich::baueKontoseite(QWidget* eltern)
{
    KontoseiteModell::Aktionen a;
    a.assign
        = [this](const QString& umsatz, const std::optional<QString>& kategorie) { m_store.assign(kategorie, umsatz); };
    a.markiereGesehen = [this](const QString& konto) { m_store.markSeen(konto); };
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
    a.speichereVorlage
        = [this](const QString& name, const std::optional<QString>& ordnerID, const Zahlungsauftrag& auftrag) {
              Vorlage v;
              v.name = name;
              v.ordnerID = ordnerID;
              v.auftrag = auftrag;
              m_store.lege(v);
          };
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

void Hauptbereich::setzeKontodrucker(Kontodrucker* drucker)
{
    m_kontoseite->modell().setzeDrucker(drucker);
}

} // namespace pq

#include "moc_Hauptbereich.cpp"
