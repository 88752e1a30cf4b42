/*
 * Builds the take-over dialog around a MoneyMoneyUebernahmeModell it owns: a header, a three-page
 * stack (waiting, message, account list with options) and a footer with status, busy bar and
 * buttons. Widgets pass user actions to the model's setters. Every geaendert from the model calls
 * zeige, which picks the page and writes the model's state back into the widgets under signal
 * blockers. The account rows are built once, the first time a non-empty list is shown; later
 * updates only resync their check boxes.
 */
#include "ui/exchange/MoneyMoneyUebernahmeView.h"

#include "model/Geldformat.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/Symbolbild.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pq {

namespace {

// A busy indicator from Design, fixed at the given width and 8 px high.
QProgressBar* mmvDreher(QWidget* eltern, int breite)
{
    QProgressBar* p = Design::beschaeftigt(eltern);
    p->setFixedSize(breite, 8);
    return p;
}

// Centred, wrapping plain secondary text for explanatory notes.
Fliesstext* mmvHinweis(const QString& text, QWidget* eltern)
{
    auto* t = new Fliesstext(text, eltern);
    t->setTextFormat(Qt::PlainText);
    t->setAlignment(Qt::AlignCenter);
    Design::alsSekundaertext(*t);
    return t;
}

} // namespace

MoneyMoneyUebernahmeView::MoneyMoneyUebernahmeView(MoneyMoneyUebernahmeModell::Eingaben eingaben, QWidget* parent)
    : QDialog(parent)
{
    // The model is a child of the dialog and goes with it. Runs it starts may live on if Eingaben
    // names another owner.
    m_modell = new MoneyMoneyUebernahmeModell(std::move(eingaben), this);
    setWindowTitle(QStringLiteral("Aus MoneyMoney übernehmen"));
    setFixedSize(620, 560);
    auto* haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    haupt->setSpacing(0);

    auto* titel = new QLabel(QStringLiteral("Aus MoneyMoney übernehmen"), this);
    titel->setObjectName(QStringLiteral("titel"));
    Design::alsTitel(*titel, Design::Schrift::seitenTitel);
    auto* kopf = new QHBoxLayout;
    kopf->setContentsMargins(20, 20, 20, 12);
    kopf->addWidget(titel, 1);
    haupt->addLayout(kopf);

    // Page order matters: waiting is 0, message is 1 and list is 2, and zeige selects the list by
    // index 2.
    m_stapel = new QStackedWidget(this);
    haupt->addWidget(m_stapel, 1);

    // Waiting.
    m_warten = new QWidget(m_stapel);
    {
        auto* s = new QVBoxLayout(m_warten);
        s->setContentsMargins(40, 0, 40, 0);
        s->setSpacing(10);
        s->addStretch(1);
        s->addWidget(mmvDreher(m_warten, 120), 0, Qt::AlignHCenter);
        auto* frage = new QLabel(QStringLiteral("MoneyMoney wird gefragt …"), m_warten);
        Design::alsSekundaertext(*frage);
        s->addWidget(frage, 0, Qt::AlignHCenter);
        auto* erklaerung = mmvHinweis(QStringLiteral("Beim ersten Mal fragt das System, ob Pennyquill MoneyMoney "
                                                     "steuern darf. Die Datenbank muss dort geöffnet sein."),
            m_warten);
        Design::alsHinweis(*erklaerung);
        s->addWidget(erklaerung);
        s->addStretch(1);
    }
    m_stapel->addWidget(m_warten);

    // A message.
    m_meldungsblatt = new QWidget(m_stapel);
    {
        auto* s = new QVBoxLayout(m_meldungsblatt);
        s->setContentsMargins(40, 0, 40, 0);
        s->setSpacing(10);
        s->addStretch(1);
        auto* symbol = new QLabel(m_meldungsblatt);
        symbol->setPixmap(Symbolbild::pixmap(
            QStringLiteral("exclamationmark.triangle"), 40, Design::sekundaerText(*m_meldungsblatt)));
        symbol->setAlignment(Qt::AlignCenter);
        s->addWidget(symbol);
        // zeige fills this with the model's error text. Plain text keeps any markup in a message
        // literal.
        m_meldungstext = new Fliesstext(QString(), m_meldungsblatt);
        m_meldungstext->setObjectName(QStringLiteral("meldung"));
        m_meldungstext->setTextFormat(Qt::PlainText);
        m_meldungstext->setAlignment(Qt::AlignCenter);
        s->addWidget(m_meldungstext);
        s->addStretch(1);
    }
    m_stapel->addWidget(m_meldungsblatt);

    // The list and the options.
    auto* listenseite = new QWidget(m_stapel);
    {
        auto* s = new QVBoxLayout(listenseite);
        s->setContentsMargins(0, 0, 0, 0);
        s->setSpacing(0);
        auto* bereich = new QScrollArea(listenseite);
        bereich->setObjectName(QStringLiteral("konten"));
        bereich->setWidgetResizable(true);
        bereich->setFrameShape(QFrame::NoFrame);
        bereich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // baueZeilen adds the rows to m_zeilen. The scroll area sizes the list to its width and
        // scrolls only vertically.
        m_liste = new QWidget(bereich);
        m_zeilen = new QVBoxLayout(m_liste);
        m_zeilen->setContentsMargins(20, 4, 20, 4);
        m_zeilen->setSpacing(4);
        bereich->setWidget(m_liste);
        s->addWidget(bereich, 1);
        s->addWidget(Design::trennlinie(listenseite));
        m_formular = new QWidget(listenseite);
        auto* form = new QVBoxLayout(m_formular);
        form->setContentsMargins(20, 10, 20, 10);
        form->setSpacing(8);
        m_alles = new QCheckBox(QStringLiteral("Alle Umsätze holen"), m_formular);
        m_alles->setObjectName(QStringLiteral("alles"));
        form->addWidget(m_alles);
        m_abZeile = new QWidget(m_formular);
        auto* abReihe = new QHBoxLayout(m_abZeile);
        abReihe->setContentsMargins(0, 0, 0, 0);
        auto* abLabel = new QLabel(QStringLiteral("Erst ab:"), m_abZeile);
        m_ab = new QDateEdit(m_abZeile);
        m_ab->setObjectName(QStringLiteral("ab"));
        m_ab->setCalendarPopup(true);
        m_ab->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        abLabel->setBuddy(m_ab);
        abReihe->addWidget(abLabel);
        abReihe->addWidget(m_ab);
        abReihe->addStretch(1);
        form->addWidget(m_abZeile);
        s->addWidget(m_formular);
        // Both editors write to the model, which ignores unchanged or invalid values; zeige writes
        // back with signals blocked.
        connect(m_alles, &QCheckBox::toggled, m_modell, &MoneyMoneyUebernahmeModell::setzeAlles);
        connect(m_ab, &QDateEdit::dateChanged, m_modell, &MoneyMoneyUebernahmeModell::setzeAb);
    }
    m_stapel->addWidget(listenseite);

    haupt->addWidget(Design::trennlinie(this));
    auto* fuss = new QHBoxLayout;
    fuss->setContentsMargins(16, 16, 16, 16);
    fuss->setSpacing(8);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    Design::alsSekundaertext(*m_status);
    fuss->addWidget(m_status, 1);
    m_laeuft = mmvDreher(this, 60);
    fuss->addWidget(m_laeuft);
    m_schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    m_schliessen->setObjectName(QStringLiteral("schliessen"));
    m_schliessen->setAutoDefault(false);
    fuss->addWidget(m_schliessen);
    m_uebernehmen = new QPushButton(QStringLiteral("Übernehmen"), this);
    m_uebernehmen->setObjectName(QStringLiteral("uebernehmen"));
    // As the default button, it lets Return start the take-over while it is enabled. Schließen is
    // not an auto-default button, so it never takes Return.
    m_uebernehmen->setDefault(true);
    fuss->addWidget(m_uebernehmen);
    haupt->addLayout(fuss);
    connect(m_schliessen, &QPushButton::clicked, m_modell, &MoneyMoneyUebernahmeModell::schliessen);
    connect(m_uebernehmen, &QPushButton::clicked, m_modell, &MoneyMoneyUebernahmeModell::starten);

    // This is connected before lade so that the load's geaendert reaches zeige. The first zeige
    // shows the waiting page, since there are no entries and no error yet.
    connect(m_modell, &MoneyMoneyUebernahmeModell::geaendert, this, &MoneyMoneyUebernahmeView::zeige);
    zeige();
    m_modell->lade();
}

// Names the visible page from the stack's current widget; any page other than waiting and message
// counts as the list.
QString MoneyMoneyUebernahmeView::inhalt() const
{
    if (m_stapel->currentWidget() == m_warten)
        return QStringLiteral("warten");
    if (m_stapel->currentWidget() == m_meldungsblatt)
        return QStringLiteral("meldung");
    return QStringLiteral("liste");
}

QCheckBox* MoneyMoneyUebernahmeView::haken(const QString& kennung) const
{
    // Searches the list recursively by the row's object name. Groups have no box, so for them the
    // result is null.
    return m_liste->findChild<QCheckBox*>(QStringLiteral("haken:") + kennung);
}

void MoneyMoneyUebernahmeView::baueZeilen()
{
    const MoneyMoneyUebernahmeModell& m = *m_modell;
    // Storing the count marks the rows as built, so zeige does not build them again.
    m_gebauteZeilen = int(m.eintraege().size());
    for (qsizetype i = 0; i < m.eintraege().size(); ++i) {
        const MoneyMoneyBruecke::Eintrag& e = m.eintraege()[i];
        auto* zeile = new QWidget(m_liste);
        zeile->setObjectName(QStringLiteral("zeile:") + e.kennung);
        auto* h = new QHBoxLayout(zeile);
        // Each level beyond the first indents by 16 px: level 3 gives 32 px, and levels 0 and 1
        // get none.
        h->setContentsMargins(16 * std::max(0, e.einrueckung - 1), 2, 0, 2);
        h->setSpacing(8);
        if (e.istGruppe) {
            auto* ordner = new QLabel(zeile);
            ordner->setObjectName(QStringLiteral("ordner"));
            ordner->setPixmap(Symbolbild::pixmap(QStringLiteral("folder"), 16, Design::sekundaerText(*zeile)));
            ordner->setFixedWidth(16);
            h->addWidget(ordner);
        } else {
            auto* haken = new QCheckBox(zeile);
            haken->setObjectName(QStringLiteral("haken:") + e.kennung);
            haken->setAccessibleName(e.name);
            // The identifier is copied so that the lambda keeps its own value rather than
            // referring into the model's list.
            const QString kennung = e.kennung;
            connect(haken, &QCheckBox::toggled, m_modell,
                [this, kennung](bool wert) { m_modell->setzeAngehakt(kennung, wert); });
            h->addWidget(haken);
        }
        auto* spalte = new QVBoxLayout;
        spalte->setSpacing(1);
        auto* name = new QLabel(zeile);
        name->setTextFormat(Qt::PlainText);
        name->setText(e.name);
        if (e.istGruppe) {
            QFont fett = name->font();
            fett.setWeight(QFont::DemiBold);
            name->setFont(fett);
        }
        spalte->addWidget(name);
        auto* detail = new QLabel(zeile);
        detail->setObjectName(QStringLiteral("detail"));
        detail->setTextFormat(Qt::PlainText);
        detail->setText(m.detail(i));
        Design::alsBeschriftung(*detail);
        Design::alsSekundaertext(*detail);
        spalte->addWidget(detail);
        h->addLayout(spalte, 1);
        // A balance appears only for accounts that have one, formatted in the entry's currency.
        if (!e.istGruppe && e.saldo) {
            auto* saldo = new QLabel(zeile);
            saldo->setObjectName(QStringLiteral("saldo"));
            saldo->setTextFormat(Qt::PlainText);
            saldo->setText(formattedMoney(*e.saldo, e.waehrung));
            Design::alsSekundaertext(*saldo);
            h->addWidget(saldo);
        }
        m_zeilen->addWidget(zeile);
    }
    // The trailing stretch keeps a short list at the top of the scroll area.
    m_zeilen->addStretch(1);
}

void MoneyMoneyUebernahmeView::zeige()
{
    const MoneyMoneyUebernahmeModell& m = *m_modell;
    // An error wins over everything else. An empty list without an error means the load is still
    // pending.
    if (m.fehler()) {
        m_meldungstext->setText(*m.fehler());
        m_stapel->setCurrentWidget(m_meldungsblatt);
    } else if (m.eintraege().isEmpty()) {
        m_stapel->setCurrentWidget(m_warten);
    } else {
        if (m_gebauteZeilen < 0)
            baueZeilen();
        for (const MoneyMoneyBruecke::Eintrag& e : m.eintraege()) {
            // Only boxes that differ are touched, and with their signals blocked, so the resync
            // does not call setzeAngehakt.
            if (QCheckBox* h = haken(e.kennung); h && h->isChecked() != m.gewaehlt().contains(e.kennung)) {
                const QSignalBlocker sperre(h);
                h->setChecked(m.gewaehlt().contains(e.kennung));
            }
        }
        m_stapel->setCurrentIndex(2);
    }
    {
        // Blocked so that writing the model's values back does not re-enter setzeAlles or setzeAb.
        const QSignalBlocker a(m_alles);
        m_alles->setChecked(m.alles());
        const QSignalBlocker b(m_ab);
        m_ab->setDate(m.ab());
    }
    m_abZeile->setVisible(!m.alles());
    // The form is 58 px high with only the check box and 96 px when the date row is shown.
    m_formular->setFixedHeight(m.alles() ? 58 : 96);
    m_status->setText(m.status());
    // The small busy bar shows only while a run is in progress.
    m_laeuft->setVisible(m.laeuft());
    // Übernehmen is enabled only when no run is going and at least one account is ticked.
    m_uebernehmen->setEnabled(m.uebernehmenAktiv());
}

// QDialog::reject is not called, so the dialog closes only if the model's close callback closes
// it.
void MoneyMoneyUebernahmeView::reject()
{
    // Escape is "Schließen": a running take-over goes on without the sheet.
    m_modell->schliessen();
}

} // namespace pq

#include "moc_MoneyMoneyUebernahmeView.cpp"
