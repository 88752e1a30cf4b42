/*
 * Builds and refreshes the own-account transfer window over an UmbuchungModell. Widgets are built
 * first, then the model is bound so that each change runs zeige, which reads the model and
 * rewrites the widgets. A stacked widget holds the form as page 0 and the no-target panel as page
 * 1, and zeige picks the page by whether the source account has possible targets. User input flows
 * the other way: the target box, the amount and purpose rows, the TAN picker and the outbox toggle
 * write into the model.
 */
#include "ui/orders/UmbuchungFenster.h"

#include "ui/common/AuftragsFeld.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/Leerzustand.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/Auftragszeilen.h"
#include "ui/orders/Formularbindung.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pq {

UmbuchungFenster::UmbuchungFenster(Auftragsargumente argumente, QWidget* parent)
    : UmbuchungFenster(new UmbuchungModell(std::move(argumente)), parent)
{
}

UmbuchungFenster::UmbuchungFenster(UmbuchungModell* modell, QWidget* parent)
    : Auftragsdialog(QStringLiteral("umbuchung"), QStringLiteral("Umbuchung"), breite, parent)
    , m_modell(modell)
{
    // Must come before bindeModell, because the refresh callback reads m_stapel, m_ziel and the
    // other widgets that baue creates.
    baue();
    bindeModell(
        *m_modell, [this] { zeige(); }, m_zahlung.betrag);
}

void UmbuchungFenster::baue()
{
    UmbuchungModell* m = m_modell;
    baueKopf(*m, QStringLiteral("Umbuchung"), QStringLiteral("Zu belastendes Konto"));

    m_stapel = new QStackedWidget(this);
    QVBoxLayout* form = nullptr;
    m_eingabe = Auftragszeilen::formular(m_stapel, form);

    QVBoxLayout* zeilen = nullptr;
    Karte* karte = Auftragszeilen::karte(m_eingabe, QStringLiteral("eingabeKarte"), zeilen);
    m_ziel = new QComboBox;
    m_ziel->setObjectName(QStringLiteral("ziel"));
    m_ziel->setAccessibleName(QStringLiteral("Zielkonto"));
    // activated fires only on a user's choice, not when zeige refills the box. The placeholder
    // item carries no data, so choosing it clears the target.
    connect(m_ziel, &QComboBox::activated, m, [this, m](int index) {
        const QVariant id = m_ziel->itemData(index);
        m->ziel = id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt;
        m->geaendert();
    });
    zeilen->addWidget(new AuftragsFeld(QStringLiteral("Zielkonto"), m_ziel, karte));
    Auftragszeilen::betragzeile(m_zahlung, *m, karte, zeilen);
    Auftragszeilen::zweckzeile(m_zahlung, *m, karte, zeilen, 70, true);
    form->addWidget(karte);
    form->addWidget(Auftragszeilen::tanKarte(m_tan, m_eingabe));
    bindeTan(m_tan, m);
    // The first page added is index 0, which zeige shows when a target exists.
    m_stapel->addWidget(m_eingabe);

    // At most 460 wide, 20 above and below.
    auto* leer = new QWidget(m_stapel);
    auto* leerSpalte = new QHBoxLayout(leer);
    leerSpalte->setContentsMargins(16, 20, 16, 20);
    m_keinZiel = new Leerzustand(QStringLiteral("arrow.left.arrow.right.circle"), leer);
    m_keinZiel->setObjectName(QStringLiteral("keinZiel"));
    m_keinZiel->setMaximumWidth(460);
    leerSpalte->addWidget(m_keinZiel);
    m_stapel->addWidget(leer);
    // The form is the current page at this point, so the panel's height is ignored until zeige
    // switches to it.
    leer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    baueFuss(m_stapel);
    // Runs after baueFuss because the menu hangs on the footer's gear button.
    baueMenue();
}

void UmbuchungFenster::baueMenue()
{
    UmbuchungModell* m = m_modell;
    QMenu* menue = fusszeile()->zahnrad();
    m_ausgangskorb
        = bindeAblageSchalter(*menue, m, QStringLiteral("Im Ausgangskorb speichern"), &UmbuchungModell::inAusgangskorb);
    baueVorlagen(bindeVorlagenEintrag(*menue, m));
}

void UmbuchungFenster::zeige()
{
    const UmbuchungModell& m = *m_modell;
    const bool mitZiel = m.hatZiel();
    if (m_stapel->currentIndex() != (mitZiel ? 0 : 1)) {
        // The window takes the height of the page shown, not of the taller one.
        m_stapel->setCurrentIndex(mitZiel ? 0 : 1);
        for (int i = 0; i < m_stapel->count(); ++i)
            m_stapel->widget(i)->setSizePolicy(
                QSizePolicy::Preferred, i == m_stapel->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        // Dropping the minimum first lets the window shrink, for example from the form down to the
        // shorter panel.
        if (isVisible()) {
            setMinimumHeight(0);
            mindestensSoHoch();
            resize(width(), minimumHeight());
        }
    }
    m_keinZiel->setzeText(QStringLiteral("Keine Umbuchung möglich"), m.keinZielText());
    {
        // The box is cleared and refilled on each refresh from the current source's targets,
        // without emitting signals.
        const QSignalBlocker still(m_ziel);
        m_ziel->clear();
        m_ziel->addItem(QStringLiteral("– Konto wählen –"));
        for (const BankAccount& k : m.moeglicheZiele())
            m_ziel->addItem(UmbuchungModell::zielTitel(k), k.id);
        // findData gives -1 when the stored target is not in the list, for example after a source
        // change, and max turns that into 0, the placeholder.
        m_ziel->setCurrentIndex(m.ziel ? std::max(0, m_ziel->findData(*m.ziel)) : 0);
    }
    Auftragszeilen::zeige(m_zahlung, m);
    Auftragszeilen::zeigeTan(*m_tan, m.tanVerfahren);
    if (m_ausgangskorb) {
        const QSignalBlocker still(m_ausgangskorb);
        m_ausgangskorb->setChecked(m.inAusgangskorb);
        // Saving to the outbox is hidden while no target is possible.
        m_ausgangskorb->setVisible(mitZiel);
    }
    zeigeGeruest();
}

} // namespace pq

#include "moc_UmbuchungFenster.cpp"
